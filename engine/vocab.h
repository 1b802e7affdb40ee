#pragma once
// The fixed vocabulary of the rules: abilities, skills, damage types, and the small
// number rules built on them (ability modifier, proficiency bonus, signed text).
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vm {

struct AbilityInfo {
    std::string_view key;   // str, dex, con, int, wis, cha
    std::string_view ru;    // short label: "СИЛ"
    std::string_view full;  // full name: "Сила"
};

// The six abilities, always in this order.
inline constexpr std::array<AbilityInfo, 6> kAbilities = {{
    {"str", "СИЛ", "Сила"},
    {"dex", "ЛОВ", "Ловкость"},
    {"con", "ТЕЛ", "Телосложение"},
    {"int", "ИНТ", "Интеллект"},
    {"wis", "МДР", "Мудрость"},
    {"cha", "ХАР", "Харизма"},
}};

struct SkillInfo {
    std::string_view key;      // acrobatics, animalHandling, ...
    std::string_view ability;  // governing ability key
    std::string_view ru;       // "Акробатика"
};

// The eighteen skills, always in this order.
inline constexpr std::array<SkillInfo, 18> kSkills = {{
    {"acrobatics", "dex", "Акробатика"},
    {"animalHandling", "wis", "Уход за животными"},
    {"arcana", "int", "Магия"},
    {"athletics", "str", "Атлетика"},
    {"deception", "cha", "Обман"},
    {"history", "int", "История"},
    {"insight", "wis", "Проницательность"},
    {"intimidation", "cha", "Запугивание"},
    {"investigation", "int", "Анализ"},
    {"medicine", "wis", "Медицина"},
    {"nature", "int", "Природа"},
    {"perception", "wis", "Внимательность"},
    {"performance", "cha", "Выступление"},
    {"persuasion", "cha", "Убеждение"},
    {"religion", "int", "Религия"},
    {"sleightOfHand", "dex", "Ловкость рук"},
    {"stealth", "dex", "Скрытность"},
    {"survival", "wis", "Выживание"},
}};

struct DamageTypeInfo {
    std::string_view key;    // fire, cold, ...
    std::string_view ru;     // display name: "огонь"
    std::string_view roots;  // recognition pattern (case-insensitive, unanchored)
};

// The thirteen damage types; the order is the tie-break of recognition.
inline constexpr std::array<DamageTypeInfo, 13> kDamageTypes = {{
    {"fire", "огонь", "огн|огон|пламен"},
    {"cold", "холод", "холод|мороз|льд|(?:^|[^а-яёa-z])лед"},
    {"lightning", "молния", "молни|электрич|разряд"},
    {"acid", "кислота", "кислот|(?:^|[^а-яёa-z])едк"},
    {"poison", "яд", "(?:^|[^а-яёa-z])(?:ядо?|отрав|токсич)"},
    {"psychic", "психический", "психическ|психик|ментальн"},
    {"necrotic", "некротический", "некротич|некроз|тлен"},
    {"radiant", "излучение", "излучен|сияни|лучист|радиант"},
    {"force", "силовое поле", R"(силово|силов[ао]е\s*пол)"},
    {"thunder", "гром", "(?:^|[^а-яёa-z])гром|звук"},
    {"bludgeoning", "дробящий", "дробящ|дроблен|дробящий"},
    {"piercing", "колющий", "колющ|прокал|пронз"},
    {"slashing", "рубящий", "рубящ|режущ|секущ"},
}};

struct SchoolInfo {
    std::string_view key;  // abjuration, ...
    std::string_view ru;   // "Ограждение"
};

// The eight schools of magic in their table order.
inline constexpr std::array<SchoolInfo, 8> kSchools = {{
    {"abjuration", "Ограждение"},  {"conjuration", "Вызов"},     {"divination", "Прорицание"},
    {"enchantment", "Очарование"}, {"evocation", "Воплощение"},  {"illusion", "Иллюзия"},
    {"necromancy", "Некромантия"}, {"transmutation", "Преобразование"},
}};
const SchoolInfo* findSchool(std::string_view key);

// The words a spell tag shows. Tags are stored as written (homebrew spells and the
// spell book's filter match on them); "AoE" is shown as "по площади", every other
// tag as it is.
std::string_view spellTagLabel(std::string_view tag);

struct CoinInfo {
    std::string_view key;  // pp, gp, ep, sp, cp
    std::string_view ru;   // "зм"
};

// The five coins, most valuable first, with the short names every screen uses.
inline constexpr std::array<CoinInfo, 5> kCoins = {{
    {"pp", "пм"}, {"gp", "зм"}, {"ep", "эм"}, {"sp", "см"}, {"cp", "мм"},
}};

// A purse's amounts in kCoins order (a hero's money or a background's purse).
template <class Purse>
std::array<int, 5> coinAmounts(const Purse& p) {
    return {p.pp.value_or(0), p.gp.value_or(0), p.ep.value_or(0), p.sp.value_or(0), p.cp.value_or(0)};
}
// The non-zero coins as "15 зм", joined by `sep`; empty when there are none.
std::string coinsText(const std::array<int, 5>& amounts, std::string_view sep);

// Index in kAbilities / kSkills / kDamageTypes, or -1 for an unknown key.
int abilityIndex(std::string_view key);
int skillIndex(std::string_view key);
int damageTypeIndex(std::string_view key);
const AbilityInfo* findAbility(std::string_view key);
const SkillInfo* findSkill(std::string_view key);
const DamageTypeInfo* findDamageType(std::string_view key);
inline bool isAbilityKey(std::string_view key) { return abilityIndex(key) >= 0; }
inline bool isSkillKey(std::string_view key) { return skillIndex(key) >= 0; }

// floor((score - 10) / 2): 10 -> 0, 9 -> -1, 1 -> -5, 20 -> +5.
int abilityModifier(int score);

// 2 + floor((max(1, level) - 1) / 4): levels 0-4 -> 2, 5-8 -> 3, ... 17-20 -> 6.
int proficiencyBonusForLevel(int level);

// "+3", "+0", "-2". The double form writes fractions as the shortest decimal
// with a point ("+2.5").
std::string formatSigned(int n);
std::string formatSigned(double n);

// The shortest text of a number that reads back to it: "7", "2.5", "-0.25".
std::string formatNumber(double n);

// The key of the first damage type whose pattern matches the text, if any.
std::optional<std::string_view> detectDamageType(std::string_view text);

}  // namespace vm
