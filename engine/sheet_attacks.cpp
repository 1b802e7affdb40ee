// The hero's attacks: one per equipped weapon, else the unarmed strike.
#include "engine/sheet.h"

#include "engine/fighting_styles.h"
#include "engine/sheet_text.h"
#include "engine/text/regex.h"

#include <algorithm>

namespace vm {

using sheet_detail::foldRu;

namespace {

std::string withModifier(const std::string& dice, int mod) {
    if (mod == 0) return dice;
    return dice + (mod > 0 ? "+" : "-") + std::to_string(mod > 0 ? mod : -mod);
}

// Martial Arts: the die of the class whose progression grants "martial-arts" by
// its level (1d4, 1d6 from 5, 1d8 from 11, 1d10 from 17); 0 without the feature or
// in armour or with a shield, where it does not work.
int martialArtsDie(const Character& c, const Library& lib) {
    int level = 0;
    for (const auto& e : c.classes) {
        const ClassTemplate* cls = lib.cls(e.ref);
        if (!cls) continue;
        for (const auto& [at, features] : cls->progression)
            if (at <= e.level && std::any_of(features.begin(), features.end(),
                                             [](const ClassFeature& f) { return f.id == "martial-arts"; }))
                level = std::max(level, e.level);
    }
    if (level == 0) return 0;
    for (const auto& e : c.inventory) {
        if (!e.equipped) continue;
        const ItemTemplate* item = lib.item(e.ref);
        if (item && (item->kind == "armor" || item->kind == "shield")) return 0;
    }
    return level >= 17 ? 10 : level >= 11 ? 8 : level >= 5 ? 6 : 4;
}

// Monk weapons: the shortsword and simple melee weapons that are neither two-handed
// nor heavy.
bool monkWeapon(const std::string& ref, const WeaponData& w) {
    if (ref == "shortsword") return true;
    if (w.category != "simple" || w.reach != "melee") return false;
    return std::none_of(w.properties.begin(), w.properties.end(), [](const std::string& p) {
        const std::string f = foldRu(p);
        return f.find("двуручн") != std::string::npos || f.find("тяжел") != std::string::npos;
    });
}

// "1d4" when the weapon's single die is smaller than the martial-arts die.
std::string martialDamage(const std::string& dice, int die) {
    static const text::Regex kOneDie{R"(^1[dдк](\d+)$)"};
    const auto m = kOneDie.search(dice);
    if (!m || std::stoi(std::string((*m)[1])) >= die) return dice;  // 2d6 and larger dice stay
    return "1d" + std::to_string(die);
}

}  // namespace

std::vector<Attack> computeAttacks(const Character& c, const Sheet& sheet, const Library& lib) {
    // The property shows the die as the texts do ("универсальное (1к8)"); the attack
    // line keeps Latin "d" like the weapon's own damage.
    static const text::Regex kVersatile{R"(универсальн[а-яё]*\s*\((\d*)[dдк](\d+)\))"};
    static const text::Regex kRange{R"(\((\d+\s*\/\s*\d+)\))"};
    std::vector<Attack> out;
    const int strMod = sheet.abilityMods[0], dexMod = sheet.abilityMods[1];
    const int martialDie = martialArtsDie(c, lib);
    bool archery = false, dueling = false;
    for (const FightingStyle* s : chosenFightingStyles(c)) {
        archery = archery || s->id == "archery";
        dueling = dueling || s->id == "dueling";
    }
    // Dueling asks for one weapon in hand: one equipped weapon, held in one hand.
    int weapons = 0;
    for (const auto& e : c.inventory)
        if (const ItemTemplate* item = e.equipped ? lib.item(e.ref) : nullptr; item && item->weapon) ++weapons;
    for (const auto& e : c.inventory) {
        if (!e.equipped) continue;
        const Template* t = lib.get(TemplateKind::Item, e.ref);
        const ItemTemplate* item = t ? t->as<ItemTemplate>() : nullptr;
        if (!item || item->kind != "weapon" || !item->weapon) continue;
        const WeaponData& w = *item->weapon;
        bool finesse = false;
        for (const auto& p : w.properties)
            if (foldRu(p).find("фехтовальн") != std::string::npos) finesse = true;
        const bool martial = martialDie > 0 && monkWeapon(e.ref, w);
        bool useDex = finesse || martial ? dexMod > strMod : w.reach == "ranged";
        const int mod = useDex ? dexMod : strMod;

        Attack a;
        a.ref = e.ref;
        a.name = t->name;
        a.ability = useDex ? "dex" : "str";
        SourcedValueBuilder b;
        b.addAlways(useDex ? "ЛОВ" : "СИЛ", mod).add("БМ", sheet.proficiencyBonus);
        if (archery && w.reach == "ranged") b.add("Боевой стиль: Стрельба", 2);
        b.add("магическое оружие", w.bonus);
        a.attack = std::move(b).build();
        const bool twoHanded = std::any_of(w.properties.begin(), w.properties.end(), [](const std::string& p) {
            return foldRu(p).find("двуручн") != std::string::npos;
        });
        const int duel = dueling && weapons == 1 && w.reach == "melee" && !twoHanded ? 2 : 0;
        a.damage = withModifier(martial ? martialDamage(w.damage, martialDie) : w.damage, mod + duel + w.bonus);
        for (const auto& p : w.properties)
            if (auto m = kVersatile.search(p)) {
                a.damageVersatile = withModifier(std::string((*m)[1]) + "d" + std::string((*m)[2]), mod + w.bonus);
                break;
            }
        a.damageType = w.damageType;
        if (w.range && !w.range->empty()) {
            a.range = w.range;
        } else {
            for (const auto& p : w.properties)
                if (auto m = kRange.search(p)) {
                    a.range = std::string((*m)[1]);
                    break;
                }
        }
        a.properties = w.properties;
        out.push_back(std::move(a));
    }
    if (out.empty()) {
        Attack a;
        a.name = "Безоружный удар";
        const bool useDex = martialDie > 0 && dexMod > strMod;
        const int mod = useDex ? dexMod : strMod;
        a.ability = useDex ? "dex" : "str";
        SourcedValueBuilder b;
        b.addAlways(useDex ? "ЛОВ" : "СИЛ", mod).add("БМ", sheet.proficiencyBonus);
        a.attack = std::move(b).build();
        a.damage = martialDie > 0 ? withModifier("1d" + std::to_string(martialDie), mod) : std::to_string(std::max(1, 1 + strMod));
        a.damageType = "дробящий";
        out.push_back(std::move(a));
    }
    return out;
}


}  // namespace vm
