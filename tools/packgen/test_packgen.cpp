// Tests of the content pack converter on small hand-made records.
#include "packgen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

using packgen::Json;

namespace {

// Substring search over collected messages, so a test can pin an id or one telling word without
// fixing the whole wording of a line. An empty list gives false, which makes the positive checks
// fail when the converter stays silent.
bool anyContains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

}  // namespace

// Each row pairs the English phrase with the exact Russian text, or with nullopt where the reader
// has to refuse. The refused rows matter as much as the others: buildPack relies on nullopt to
// notice a phrase it cannot translate. EXPECT is used in the loops, so one bad row does not hide
// the rest.
TEST(PackgenFields, SpellTimesRangesAndDurations) {
    struct Case { std::string en; std::optional<std::string> ru; };
    // Minutes and hours use abbreviations that do not inflect, so "1 minute" and "10 minutes"
    // share the word "мин". "2 actions" looks close to an accepted phrase and is still refused:
    // the number is not passed through freely.
    for (const auto& c : std::vector<Case>{
             {"1 action", "1 действие"}, {"1 bonus action", "1 бонусное действие"},
             {"1 reaction", "1 реакция"}, {"10 minutes", "10 мин"}, {"1 minute", "1 мин"},
             {"24 hours", "24 ч"}, {"2 actions", std::nullopt}, {"1 turn", std::nullopt}})
        EXPECT_EQ(packgen::castingTimeRu(c.en), c.ru) << c.en;
    // Miles are written out and need three Russian forms: 1 миля, 3 мили, 500 миль. Feet use the
    // fixed abbreviation "фт". "Self (15-foot cone)" is refused although it starts with a known
    // word, so a reader that matched just the beginning would fail here.
    for (const auto& c : std::vector<Case>{
             {"Self", "На себя"}, {"Touch", "Касание"}, {"90 feet", "90 фт"}, {"1 mile", "1 миля"},
             {"3 miles", "3 мили"}, {"500 miles", "500 миль"}, {"Sight", "Видимость"},
             {"Special", "Особая"}, {"Unlimited", "Неогранич."}, {"Self (15-foot cone)", std::nullopt}})
        EXPECT_EQ(packgen::rangeRu(c.en), c.ru) << c.en;

    // `conc` is an input, the concentration flag of the spell record. The same English text can
    // therefore succeed or fail: "Up to 1 minute" gives "До 1 мин" with true and nullopt with
    // false.
    struct Dur { std::string en; bool conc; std::optional<std::string> ru; };
    for (const auto& c : std::vector<Dur>{
             {"Instantaneous", false, "Мгновенная"}, {"1 round", false, "1 раунд"},
             {"10 days", false, "10 дн"}, {"8 hours", false, "8 ч"},
             {"Until dispelled", false, "Пока не рассеяно"}, {"Up to 1 minute", true, "До 1 мин"},
             {"Up to 24 hours", true, "До 24 ч"},
             // "Up to" and the concentration flag must agree.
             {"Up to 1 minute", false, std::nullopt}, {"1 minute", true, std::nullopt},
             {"Until dispelled or triggered", false, std::nullopt}})
        EXPECT_EQ(packgen::durationRu(c.en, c.conc), c.ru) << c.en;
}

// The number decides the form of the noun: 1 миля, 3 мили, 5 миль, and the fraction 1.5 takes
// "мили" with a decimal comma. "ft/round" is cut down to plain feet. An unknown unit or a missing
// quantity gives nullopt, not a half-filled phrase.
TEST(PackgenFields, VehicleSpeedsAndCapacities) {
    struct Case {
        packgen::Json speed;
        std::optional<std::string> ru;
    };
    // A braced list of pairs that start with a string becomes a JSON object in nlohmann, which is
    // why the speeds need one more brace level than the other tables. The quantity is an integer
    // in some rows and a floating number in one, and the reader has to take both.
    for (const auto& c : std::vector<Case>{{{{"quantity", 60}, {"unit", "ft/round"}}, "60 фт"},
                                           {{{"quantity", 1}, {"unit", "mph"}}, "1 миля в час"},
                                           {{{"quantity", 3}, {"unit", "mph"}}, "3 мили в час"},
                                           {{{"quantity", 1.5}, {"unit", "mph"}}, "1,5 мили в час"},
                                           {{{"quantity", 5}, {"unit", "mph"}}, "5 миль в час"},
                                           {{{"quantity", 5}, {"unit", "leagues"}}, std::nullopt},
                                           {{{"unit", "mph"}}, std::nullopt}})
        EXPECT_EQ(packgen::vehicleSpeedRu(c.speed), c.ru) << c.speed.dump();
    // The thousands comma has to go: "1,320 lb." becomes "1320 фнт", since a comma kept in Russian
    // text would read as a decimal sign. Text without a number is refused.
    EXPECT_EQ(packgen::capacityRu("1,320 lb."), std::optional<std::string>("1320 фнт"));
    EXPECT_EQ(packgen::capacityRu("480 lb."), std::optional<std::string>("480 фнт"));
    EXPECT_EQ(packgen::capacityRu("a lot"), std::nullopt);
}

// The proficiency bonus starts at 2 and grows by one per band of four ratings: 5 to 8 give 3, 9 to
// 12 give 4, up to 29 and 30 with 9. The rows hold both ends of each band above the first, so an
// off-by-one at either edge is caught. The fractions 1/8, 1/4 and 1/2 are exact in binary, so they
// can be compared without a tolerance.
TEST(PackgenFields, ChallengeAndProficiency) {
    struct Case { double cr; const char* text; int prof; };
    for (const auto& c : std::vector<Case>{
             {0, "0", 2}, {0.125, "1/8", 2}, {0.25, "1/4", 2}, {0.5, "1/2", 2}, {4, "4", 2},
             {5, "5", 3}, {8, "8", 3}, {9, "9", 4}, {12, "12", 4}, {13, "13", 5}, {16, "16", 5},
             {17, "17", 6}, {20, "20", 6}, {21, "21", 7}, {24, "24", 7}, {25, "25", 8},
             {28, "28", 8}, {29, "29", 9}, {30, "30", 9}}) {
        EXPECT_EQ(packgen::crText(c.cr), c.text);
        EXPECT_EQ(packgen::proficiencyForCr(c.cr), c.prof) << c.cr;
    }
    // The Latin "d" turns into the Cyrillic "к" and blanks around the sign are dropped, so "4d8 -
    // 4" gives "4к8-4". The two letters are different characters; a search for a Latin "k" would
    // not find the result.
    EXPECT_EQ(packgen::hitDiceRu("18d10+36"), "18к10+36");
    EXPECT_EQ(packgen::hitDiceRu("4d8 - 4"), "4к8-4");
}

// The walking speed comes first and carries no label, the other modes are named, and hovering is
// appended at the end when its flag is true. A walking speed of zero is still printed, while a
// missing one is simply left out, as the "0 ft." and "fly" rows show.
TEST(PackgenFields, Speeds) {
    struct Case { const char* json; std::optional<std::string> ru; };
    // The inputs are JSON text and Json is an ordered type, so the parsed object keeps the order
    // written here. That is what makes the row with shuffled modes a real test of the fixed output
    // order. An unknown mode, a remark after the number and an empty object are each refused as a
    // whole, so no known part of them slips through.
    for (const auto& c : std::vector<Case>{
             {R"J({"walk":"10 ft.","swim":"40 ft."})J", "10 фт, плавание 40 фт"},
             {R"J({"fly":"90 ft.","hover":true})J", "полёт 90 фт, парит"},
             {R"J({"walk":"0 ft.","fly":"40 ft.","hover":true})J", "0 фт, полёт 40 фт, парит"},
             {R"J({"swim":"40 ft."})J", "плавание 40 фт"},
             // Fixed order whatever the data's order.
             {R"J({"swim":"40 ft.","fly":"60 ft.","climb":"20 ft.","burrow":"10 ft.","walk":"30 ft."})J",
              "30 фт, копание 10 фт, лазание 20 фт, полёт 60 фт, плавание 40 фт"},
             {R"J({"walk":"30 ft.","hover":false})J", "30 фт"},
             {R"J({"walk":"30 ft.","teleport":"30 ft."})J", std::nullopt},
             {R"J({"walk":"30 ft. (60 ft. in bear form)"})J", std::nullopt},
             {R"J({})J", std::nullopt}})
        EXPECT_EQ(packgen::speedRu(Json::parse(c.json)), c.ru) << c.json;
}

// The Russian rarity agrees in gender with the item word: необычный for a "предмет", необычное for
// "Оружие", необычная for a "палочка". A new item word therefore needs its gender as well as its
// translation. Plural and singular headings ("Wondrous Items", "Wondrous item") have to give the
// same line.
TEST(PackgenFields, MagicItemCategoryLines) {
    struct Case { const char* en; const char* kind; const char* ru; bool attune; };
    // Armour and weapon lines get the kind "wondrous" at this level. The real kind appears later,
    // when the item is joined with its base: in the build test below "elven-chain" ends up as
    // "armor" and "weapon" as "weapon". A change of the kind here has to be checked against that
    // step.
    for (const auto& c : std::vector<Case>{
             {"Wondrous item, uncommon (requires attunement)", "wondrous",
              "Чудесный предмет, необычный (требует настройки)", true},
             {"Wondrous Items, rare (requires attunement)", "wondrous", "Чудесный предмет, редкий (требует настройки)", true},
             {"Armor (medium or heavy, but not hide), uncommon", "wondrous",
              "Доспех (средний или тяжёлый, кроме шкурного), необычный", false},
             {"Weapon (any), uncommon (+1), rare (+2), or very rare (+3)", "wondrous",
              "Оружие (любое), необычное (+1), редкое (+2) или очень редкое (+3)", false},
             {"Potion, very rare", "consumable", "Зелье, очень редкое", false},
             {"Ring, very rare (requires attunement outdoors at night)", "ring",
              "Кольцо, очень редкое (требует настройки под открытым небом ночью)", true},
             {"Staff, rare (requires attunement by a bard, cleric, druid, sorcerer, warlock, or wizard)", "focus",
              "Посох, редкий (требует настройки бардом, жрецом, друидом, чародеем, колдуном или волшебником)", true},
             {"Wand, uncommon (requires attunement by a spellcaster)", "focus",
              "Волшебная палочка, необычная (требует настройки заклинателем)", true},
             {"Rod, legendary (requires attunement)", "focus", "Жезл, легендарный (требует настройки)", true},
             {"Wondrous item, rare (silver or brass), very rare (bronze) or legendary (iron)", "wondrous",
              "Чудесный предмет, редкий (серебряный или латунный), очень редкий (бронзовый) или легендарный (железный)", false},
             {"Wondrous item, artifact (requires attunement)", "wondrous", "Чудесный предмет, артефакт (требует настройки)", true},
             {"Wondrous item, legendary (requires attunement by a creature of evil alignment)", "wondrous",
              "Чудесный предмет, легендарный (требует настройки существом злого мировоззрения)", true}}) {
        // Declared inside the loop, so the reason shown with a failed row was written by that
        // row's own call.
        std::string why;
        auto line = packgen::categoryLineRu(c.en, why);
        // This has to be ASSERT: the lines after it dereference the optional, which would be
        // undefined for an empty one. The price is that the first refused row ends the whole test.
        ASSERT_TRUE(line) << c.en << ": " << why;
        EXPECT_EQ(line->kind, c.kind) << c.en;
        EXPECT_EQ(line->line, c.ru);
        EXPECT_EQ(line->attunement, c.attune) << c.en;
    }
    // Words the converter has no Russian for are refused, not passed through.
    for (const char* en : {"Trinket, rare", "Weapon (any polearm), rare", "Ring, mythic",
                           "Staff, rare (requires attunement by a necromancer)", "Ring (requires attunement)"}) {
        // A fresh string per row makes the second check meaningful, because a reason left over
        // from the row before could otherwise satisfy it. The rows cover an unknown item word, an
        // unknown bracket, an unknown rarity, an unknown attunement condition and a line with no
        // rarity.
        std::string why;
        EXPECT_FALSE(packgen::categoryLineRu(en, why)) << en;
        EXPECT_FALSE(why.empty()) << en;
    }
}

// magicBase reads two sources: the category line, which is the first string of "desc", and the
// text after it. A bonus in the line's brackets counts first, as in "rare (+1), very rare (+2)",
// which gives 1. Without one, the text has to grant the bonus to the right thing: AC for armour,
// attack and damage rolls for a weapon.
TEST(PackgenFields, MagicItemBasesAndBonuses) {
    // For a row with a nullopt base the loop stops before it compares `bonus` and `any`, so their
    // values in those rows are fillers.
    struct Case {
        const char* line;
        const char* text;
        std::optional<std::string> base;  // nullopt: no armour or weapon
        int bonus;
        bool any;
    };
    // "any" marks a choice the converter made: "any axe" reads as a battleaxe, while "any sword",
    // "any axe or sword" and a bare "any" read as a longsword. A named item such as "javelin"
    // leaves it false. Staffs are recognised by their text, since the line says just "Staff": a
    // text with "as a magic quarterstaff" gives a base, one about spells does not. Ammunition has
    // no base either, although its line starts with "Weapon".
    for (const auto& c : std::vector<Case>{
             {"Armor (chain shirt), rare", "You gain a +1 bonus to AC while you wear this armor.", "chain-shirt", 1, false},
             {"Armor (plate), very rare", "While wearing this armor, you gain a +2 bonus to AC.", "plate-armor", 2, false},
             {"Armor (studded leather), rare", "you gain a +1 bonus to Armor Class", "studded-leather-armor", 1, false},
             // The first of the listed bonuses; any armour reads as plate.
             {"Armor (light, medium, or heavy), rare (+1), very rare (+2), or legendary (+3)", "…", "plate-armor", 1, true},
             {"Armor (medium or heavy, but not hide), uncommon", "Critical hits become normal hits.", "plate-armor", 0, true},
             // A bonus only against some attacks is no AC bonus.
             {"Armor (shield), rare (requires attunement)", "You gain a +2 bonus to AC against ranged attacks.", "shield",
              0, false},
             {"Weapon (any axe), rare (requires attunement)", "You gain a +1 bonus to Attack and Damage Rolls made with it.",
              "battleaxe", 1, true},
             {"Weapon (any sword that deals slashing damage), legendary", "a +3 bonus to attack and damage rolls",
              "longsword", 3, true},
             {"Weapon (any axe or sword), rare", "…", "longsword", 0, true},
             {"Weapon (any), uncommon (+1), rare (+2), or very rare (+3)", "…", "longsword", 1, true},
             {"Weapon (javelin), uncommon", "This javelin is a magic weapon.", "javelin", 0, false},
             // An armour bonus of a weapon's text is not the weapon's.
             {"Weapon (any sword), legendary", "you gain a +2 bonus to AC", "longsword", 0, true},
             {"Staff, very rare (requires attunement)",
              "This staff can be wielded as a magic quarterstaff that grants a +3 bonus to attack and damage rolls.",
              "quarterstaff", 3, false},
             {"Staff, rare", "The staff can also be used as a magic quarterstaff.", "quarterstaff", 0, false},
             {"Staff, rare (requires attunement by a druid)", "You can cast spells from it.", std::nullopt, 0, false},
             {"Weapon (any ammunition), uncommon (+1), rare (+2), or very rare (+3)", "…", std::nullopt, 0, false},
             {"Weapon (arrow), very rare", "…", std::nullopt, 0, false},
             {"Wondrous item, rare", "You gain a +1 bonus to AC.", std::nullopt, 0, false}}) {
        std::string why;
        // The inner braces hold two plain strings and so become an array, while the outer ones
        // hold a pair with a key and become an object: {"desc": [line, text]}. That is the shape
        // of a data set record, with the category line in first place.
        auto got = packgen::magicBase(Json{{"desc", {c.line, c.text}}}, why);
        // `why` must be empty for the nullopt rows too. An empty reason says that the item is no
        // armour or weapon, a filled one that the converter could not place it, and the callers
        // have nothing else to tell the two apart.
        EXPECT_TRUE(why.empty()) << c.line << ": " << why;
        // Both sides have to agree on presence before anything is dereferenced. After this check
        // and the `continue` below, `got` and `c.base` are both known to hold a value.
        ASSERT_EQ(got.has_value(), c.base.has_value()) << c.line;
        if (!got) continue;
        EXPECT_EQ(got->base, *c.base) << c.line;
        EXPECT_EQ(got->bonus, c.bonus) << c.line;
        EXPECT_EQ(got->any, c.any) << c.line;
    }
    // A bracket the converter cannot place is an error, not a plain item.
    std::string why;
    // This call must return nullopt like the ammunition rows above, but with a reason. The reason
    // has to quote the bracket itself, so that a person reading the error can find the phrase to
    // add.
    EXPECT_FALSE(packgen::magicBase(Json{{"desc", {"Weapon (any polearm), rare", "…"}}}, why));
    EXPECT_NE(why.find("any polearm"), std::string::npos) << why;
}

// These checks guard the Russian tables against leftover English and look-alike letters. The first
// group counts words in a row: in "Tenser's Floating Disk" the apostrophe does not split a word,
// so the run is 3, and purely Russian text gives 0.
TEST(PackgenFields, TextChecks) {
    EXPECT_EQ(packgen::longestLatinRun("Огненный шар наносит 8к6 урона огнём."), 0);
    EXPECT_EQ(packgen::longestLatinRun("Заклинание Tenser's Floating Disk создаёт диск"), 3);
    EXPECT_EQ(packgen::longestLatinRun("бросок d20 и d8 d6"), 0);  // dice tokens are not words
    EXPECT_EQ(packgen::longestLatinRun("The target must succeed"), 4);
    // The Latin "c" in this word looks the same as the Cyrillic one, so a reader cannot spot it by
    // eye. The check returns the whole word, not the letter, to make it easy to find in a table.
    // In the next row "d20" stands apart from the Russian words and must not count as a mix.
    EXPECT_EQ(packgen::mixedScriptWord("Сила и Ловкоcть"), std::optional<std::string>("Ловкоcть"));  // Latin c
    EXPECT_EQ(packgen::mixedScriptWord("Сила и Ловкость, d20"), std::nullopt);
    // Here the "o" is the Latin one. The next row holds the other side: "Ё", the long dash and
    // digits must not be taken for Latin letters.
    EXPECT_TRUE(packgen::hasLatinLetter("Кoт"));
    EXPECT_FALSE(packgen::hasLatinLetter("Ёж — 5 фт"));
}

namespace {

// Intelligence, Wisdom and Charisma stay at 10, a modifier of 0, so the three parameters alone
// decide which ability a case can match.
Json abilities(int str, int dex, int con) {
    return Json{{"str", str}, {"dex", dex}, {"con", con}, {"int", 10}, {"wis", 10}, {"cha", 10}};
}

// One damage part in the nested shape of the data set. The dice text is passed on as given, with
// its blanks, since "1d4 - 1" and "1d4-1" both have to be understood.
Json dmg(const char* type, const char* dice) {
    return Json{{"damage_type", {{"index", type}}}, {"damage_dice", dice}};
}

}  // namespace

// actionStats tries to explain each printed number by the creature's own scores and writes an
// ability reference if that works, else the bare number. Aboleth: STR 21 is +5, plus proficiency 4
// is the printed +9, so the attack becomes "str". The damage constant 5 equals the same modifier,
// so it becomes "2d6 + str". CON 15 is +2, and 8 + 4 + 2 is the printed DC 14, so the save becomes
// "con".
TEST(PackgenStats, FourRules) {
    // `name` is passed as the place name for diagnostics and labels a failure. `expected` lists
    // the stats in output order: attack first, then the damage parts in data order, then the
    // saving throw.
    struct Case {
        const char* name;
        Json action;
        Json abilities;
        int prof;
        Json expected;
    };
    // The ability tested comes from the attack wording, not from the best fit. The air elemental
    // has DEX 20, and 5 + 3 would give its +8, but a melee attack is tried with STR: 2 + 3 = 5, so
    // the bonus stays flat. The thrown dagger is tried with DEX, so its damage of -1 stays a
    // number although STR 8 gives -1 too. The breath has 8 + 5 + 6 = 19 against a printed 18, so
    // the DC is written flat, as a number where a flat attack is signed text.
    std::vector<Case> cases = {
        // Attack matches STR + proficiency; one damage part carries the STR bonus,
        // another has none; the save DC matches 8 + prof + CON.
        {"aboleth tentacle",
         Json{{"desc", "Melee Weapon Attack: +9 to hit"}, {"attack_bonus", 9},
              {"damage", Json::array({dmg("bludgeoning", "2d6+5"), dmg("acid", "1d12")})},
              {"dc", {{"dc_type", {{"index", "con"}}}, {"dc_value", 14}}}},
         abilities(21, 9, 15), 4,
         Json::parse(R"J([{"kind":"attack","label":"Атака","ability":"str"},
                         {"kind":"damage","label":"Урон (дробящий)","formula":"2d6 + str"},
                         {"kind":"damage","label":"Урон (кислота)","formula":"1d12"},
                         {"kind":"save","label":"Спасбросок","ability":"con"}])J")},
        // STR + proficiency falls short of the bonus: flat attack and a plain bonus.
        {"air elemental slam",
         Json{{"desc", "Melee Weapon Attack: +8 to hit"}, {"attack_bonus", 8},
              {"damage", Json::array({dmg("bludgeoning", "2d8+5")})}},
         abilities(14, 20, 14), 3,
         Json::parse(R"J([{"kind":"flat","label":"Атака","value":"+8"},
                         {"kind":"damage","label":"Урон (дробящий)","formula":"2d8+5"}])J")},
        // "Melee or Ranged" tests DEX; a negative bonus that is not the modifier.
        {"thrown dagger",
         Json{{"desc", "Melee or Ranged Weapon Attack: +4 to hit"}, {"attack_bonus", 4},
              {"damage", Json::array({dmg("piercing", "1d4-1")})}},
         abilities(8, 14, 10), 2,
         Json::parse(R"J([{"kind":"attack","label":"Атака","ability":"dex"},
                         {"kind":"damage","label":"Урон (колющий)","formula":"1d4-1"}])J")},
        // A negative bonus equal to the modifier is written as the ability.
        {"weak bite",
         Json{{"desc", "Melee Weapon Attack: +1 to hit"}, {"attack_bonus", 1},
              {"damage", Json::array({dmg("piercing", "1d4 - 1")})}},
         abilities(8, 10, 10), 2,
         Json::parse(R"J([{"kind":"attack","label":"Атака","ability":"str"},
                         {"kind":"damage","label":"Урон (колющий)","formula":"1d4 + str"}])J")},
        // Fixed damage stays a bare number; a ranged spell attack tests DEX.
        {"fixed damage",
         Json{{"desc", " Ranged Spell Attack: +4 to hit"}, {"attack_bonus", 4},
              {"damage", Json::array({dmg("fire", "1")})}},
         abilities(10, 14, 10), 2,
         Json::parse(R"J([{"kind":"attack","label":"Атака","ability":"dex"},
                         {"kind":"damage","label":"Урон (огонь)","formula":"1"}])J")},
        // Saving throw only, with a DC that the creature's own numbers do not give.
        {"breath",
         Json{{"desc", "The dragon exhales"}, {"damage", Json::array({dmg("cold", "12d8")})},
              {"dc", {{"dc_type", {{"index", "con"}}}, {"dc_value", 18}}}},
         abilities(10, 10, 22), 5,
         Json::parse(R"J([{"kind":"damage","label":"Урон (холод)","formula":"12d8"},
                         {"kind":"flat","label":"СЛ спасброска (ТЕЛ)","value":18}])J")},
        // A choice of grips: the first option stands for the part.
        {"versatile spear",
         Json{{"desc", "Melee Weapon Attack: +4 to hit"}, {"attack_bonus", 4},
              {"damage", Json::array({Json{{"choose", 1}, {"type", "damage"},
                                           {"from", {{"options", Json::array({dmg("piercing", "1d6+2"),
                                                                               dmg("piercing", "1d8+2")})}}}}})}},
         abilities(14, 10, 10), 2,
         Json::parse(R"J([{"kind":"attack","label":"Атака","ability":"str"},
                         {"kind":"damage","label":"Урон (колющий)","formula":"1d6 + str"}])J")},
        // Nothing to derive.
        {"multiattack", Json{{"desc", "The creature makes two attacks."}}, abilities(10, 10, 10), 2,
         Json::array()},
    };
    for (const auto& c : cases) {
        // A new collector per case, so the check for no errors below speaks of this action alone.
        packgen::Diagnostics diag;
        Json got = packgen::actionStats(c.action, c.abilities, c.prof, diag, c.name);
        // The whole array is compared, so a stat too many or in another order fails as surely as a
        // wrong value. The dump shows the real result next to the case name.
        EXPECT_EQ(got, c.expected) << c.name << "\n" << got.dump();
        EXPECT_TRUE(diag.errors.empty()) << c.name;
    }
}

// An attack bonus needs wording that says which kind of attack it is, or the ability to test stays
// unknown. What happens without it depends on the value: zero is treated as a harmless leftover of
// the data, anything else as an error.
TEST(PackgenStats, AttackBonusWithoutAttackKind) {
    packgen::Diagnostics diag;
    Json ink{{"desc", "A cloud of ink spreads."}, {"attack_bonus", 0}};
    EXPECT_EQ(packgen::actionStats(ink, abilities(10, 10, 10), 2, diag, "ink"), Json::array());
    EXPECT_TRUE(diag.errors.empty());
    // Zero leaves exactly one note, so the skipped value can still be seen in the report without
    // stopping the pack.
    EXPECT_EQ(diag.notes.size(), 1u);

    // The same collector is used again. That works because it was just shown to hold no errors, so
    // a match below can come from this call alone. The text must name "odd", the place passed in.
    Json odd{{"desc", "Something strange."}, {"attack_bonus", 5}};
    packgen::actionStats(odd, abilities(10, 10, 10), 2, diag, "odd");
    EXPECT_TRUE(anyContains(diag.errors, "odd"));

    // The attack itself is fine here, STR 14 gives 2 and 2 + 2 is the printed +4, which leaves the
    // damage type as the part that cannot be placed. The second collector keeps the earlier error
    // out of the result.
    packgen::Diagnostics diag2;
    Json unknownType{{"desc", "Melee Weapon Attack: +4 to hit"}, {"attack_bonus", 4},
                     {"damage", Json::array({dmg("sonic", "1d6")})}};
    packgen::actionStats(unknownType, abilities(14, 10, 10), 2, diag2, "sonic");
    EXPECT_TRUE(anyContains(diag2.errors, "sonic"));
}

// ---------------------------------------------------------------------------
// Whole conversion on a miniature data set.

namespace {

// The error test further down changes these records by position: monsters[1] is the drake,
// equipment[1], [2], [5] and [6] are the abacus, the hand crossbow, the trident and the chain
// shirt, and magicItems[1] and [4] are the cloak and the elven chain. Add new records at the end
// of their array, or those cases spoil the wrong record. The totals in the build tests change with
// each addition.
packgen::SrdData miniSrd() {
    packgen::SrdData d;
    // The three spells cover different paths. "acid-arrow" has a damage table per slot level and
    // an "M" component with no material sentence. "fire-bolt" is compiled in and has to be
    // skipped. "alarm" is a ritual with a material sentence, which its Russian entry then has to
    // translate.
    d.spells = Json::parse(R"J([
      {"index":"acid-arrow","name":"Acid Arrow","level":2,"school":{"index":"evocation"},
       "classes":[{"index":"wizard"}],"casting_time":"1 action","range":"90 feet",
       "components":["V","S","M"],"duration":"Instantaneous","concentration":false,"ritual":false,
       "damage":{"damage_type":{"index":"acid"},"damage_at_slot_level":{"2":"4d4","3":"5d4"}},
       "desc":["..."]},
      {"index":"fire-bolt","name":"Fire Bolt","level":0,"school":{"index":"evocation"},
       "classes":[{"index":"wizard"}],"casting_time":"1 action","range":"120 feet",
       "components":["V","S"],"duration":"Instantaneous","concentration":false,"ritual":false},
      {"index":"alarm","name":"Alarm","level":1,"school":{"index":"abjuration"},
       "classes":[{"index":"ranger"},{"index":"wizard"}],"casting_time":"1 minute","range":"30 feet",
       "components":["V","S","M"],"material":"A tiny bell and a piece of fine silver wire.",
       "duration":"8 hours","concentration":false,"ritual":true}
    ])J");
    // The wolf is a stub without scores or hit points: as a compiled-in creature it must be
    // skipped before such fields are read. The drake fills nearly each stat block line once. Its
    // bite is consistent, STR 16 is +3 and 3 + 2 gives +5. The swarm has no proficiency bonus, no
    // defence lists and no reactions, so it tests what happens when optional fields are absent.
    d.monsters = Json::parse(R"J([
      {"index":"wolf","name":"Wolf","type":"beast","size":"Medium"},
      {"index":"test-drake","name":"Drake","type":"dragon","size":"Large","armor_class":[{"type":"natural","value":15}],
       "hit_points":52,"hit_points_roll":"7d10+14","speed":{"walk":"30 ft.","fly":"60 ft."},
       "strength":16,"dexterity":10,"constitution":14,"intelligence":6,"wisdom":10,"charisma":8,
       "challenge_rating":2,"proficiency_bonus":2,"xp":450,"alignment":"chaotic evil",
       "proficiencies":[{"value":4,"proficiency":{"index":"saving-throw-dex"}},
                        {"value":6,"proficiency":{"index":"skill-sleight-of-hand"}}],
       "damage_vulnerabilities":["cold"],
       "damage_resistances":["bludgeoning, piercing, and slashing from nonmagical weapons that aren't silvered"],
       "damage_immunities":["fire"],"condition_immunities":[{"index":"frightened"}],
       "senses":{"darkvision":"60 ft.","passive_perception":12},"languages":"Draconic, understands Common but can't speak",
       "special_abilities":[{"name":"Keen Smell","desc":"..."}],
       "actions":[{"name":"Multiattack","desc":"Two bites."},
                  {"name":"Bite","desc":"Melee Weapon Attack: +5 to hit","attack_bonus":5,
                   "damage":[{"damage_type":{"index":"piercing"},"damage_dice":"1d10+3"}]}],
       "reactions":[{"name":"Parry","desc":"The drake adds 2 to its AC."}],
       "legendary_actions":[{"name":"Tail","desc":"...","attack_bonus":5,
                   "damage":[{"damage_type":{"index":"bludgeoning"},"damage_dice":"1d8+3"}]}]},
      {"index":"swarm-of-gnats","name":"Swarm","type":"swarm of Tiny beasts","size":"Medium",
       "armor_class":[{"type":"dex","value":12}],"hit_points":22,"hit_points_roll":"5d8",
       "speed":{"walk":"0 ft.","fly":"30 ft."},"strength":3,"dexterity":14,"constitution":10,
       "intelligence":1,"wisdom":10,"charisma":2,"challenge_rating":0.25,"xp":50,"alignment":"unaligned",
       "senses":{"blindsight":"10 ft.","passive_perception":10},"languages":"","actions":[]}
    ])J");
    // The club, the chain shirt, the longsword and the shield are compiled in, so they never
    // become pack records. The last three have to be complete all the same, because the magic
    // items further down are built on their numbers. The splint armour is a twin of a compiled-in
    // record under another id.
    d.equipment = Json::parse(R"J([
      {"index":"club","equipment_category":{"index":"weapon"}},
      {"index":"abacus","equipment_category":{"index":"adventuring-gear"},"cost":{"quantity":2,"unit":"gp"},"weight":2},
      {"index":"crossbow-hand","equipment_category":{"index":"weapon"},"weapon_category":"Martial",
       "weapon_range":"Ranged","cost":{"quantity":75,"unit":"gp"},"weight":3,
       "damage":{"damage_dice":"1d6","damage_type":{"index":"piercing"}},"range":{"normal":30,"long":120},
       "properties":[{"index":"ammunition"},{"index":"light"},{"index":"loading"}]},
      {"index":"splint-armor","equipment_category":{"index":"armor"},"armor_category":"Heavy",
       "armor_class":{"base":17,"dex_bonus":false},"str_minimum":15,"stealth_disadvantage":true,
       "cost":{"quantity":200,"unit":"gp"},"weight":60},
      {"index":"ink-pen","equipment_category":{"index":"adventuring-gear"},"cost":{"quantity":2,"unit":"cp"},
       "desc":["A wooden stick with a nib."]},
      {"index":"trident","equipment_category":{"index":"weapon"},"weapon_category":"Martial",
       "weapon_range":"Melee","cost":{"quantity":5,"unit":"gp"},"weight":4,
       "damage":{"damage_dice":"1d6","damage_type":{"index":"piercing"}},"range":{"normal":5},
       "properties":[{"index":"thrown"},{"index":"versatile"}],"throw_range":{"normal":20,"long":60},
       "two_handed_damage":{"damage_dice":"1d8","damage_type":{"index":"piercing"}}},
      {"index":"chain-shirt","equipment_category":{"index":"armor"},"armor_category":"Medium",
       "armor_class":{"base":13,"dex_bonus":true,"max_bonus":2},"str_minimum":0,"stealth_disadvantage":false,
       "cost":{"quantity":50,"unit":"gp"},"weight":20},
      {"index":"longsword","equipment_category":{"index":"weapon"},"weapon_category":"Martial",
       "weapon_range":"Melee","cost":{"quantity":15,"unit":"gp"},"weight":3,
       "damage":{"damage_dice":"1d8","damage_type":{"index":"slashing"}},
       "properties":[{"index":"versatile"}],"two_handed_damage":{"damage_dice":"1d10","damage_type":{"index":"slashing"}}},
      {"index":"shield","equipment_category":{"index":"armor"},"armor_category":"Shield",
       "armor_class":{"base":2,"dex_bonus":false},"cost":{"quantity":10,"unit":"gp"},"weight":6}
    ])J");
    // One record per rule: a compiled-in potion, a plain wondrous item, a variant of it that is
    // skipped, a rarity that varies, three magic arms with different bases and a twin. The
    // shield's bonus holds against ranged attacks alone, which must not reach its armour class.
    d.magicItems = Json::parse(R"J([
      {"index":"potion-of-healing","variant":false,"rarity":{"name":"Common"},"desc":["Potion, common"]},
      {"index":"cloak-of-the-bat","variant":false,"rarity":{"name":"Rare"},
       "desc":["Wondrous item, rare (requires attunement)","..."]},
      {"index":"cloak-of-the-bat-2","variant":true,"rarity":{"name":"Rare"},"desc":["Wondrous item, rare"]},
      {"index":"belt-of-giant-strength","variant":false,"rarity":{"name":"Varies"},
       "desc":["Wondrous item, rarity varies (requires attunement)","..."]},
      {"index":"elven-chain","variant":false,"rarity":{"name":"Rare"},
       "desc":["Armor (chain shirt), rare","You gain a +1 bonus to AC while you wear this armor."]},
      {"index":"weapon","variant":false,"rarity":{"name":"Varies"},
       "desc":["Weapon (any), uncommon (+1), rare (+2), or very rare (+3)","You have a bonus."]},
      {"index":"arrow-catching-shield","variant":false,"rarity":{"name":"Rare"},
       "desc":["Armor (shield), rare (requires attunement)",
               "You gain a +2 bonus to AC against ranged attacks while you wield this shield."]},
      {"index":"stone-of-good-luck-luckstone","variant":false,"rarity":{"name":"Uncommon"},
       "desc":["Wondrous item, uncommon (requires attunement)","..."]}
    ])J");
    return d;
}

// Complete tables for the records the pack should contain, so buildPack reports no error until a
// test spoils something. The twin luckstone has no entry, which shows that a dropped record needs
// no text.
packgen::RuTables miniRu() {
    packgen::RuTables t;
    t.spells = Json::parse(R"J({
      "acid-arrow":{"name":"Кислотная стрела","text":"Стрела кислоты: 4к4 урона кислотой."},
      "alarm":{"name":"Тревога","material":"крошечный колокольчик и серебряная проволочка",
               "text":"Вы ставите магическую сигнализацию на 8 часов."}})J");
    // A description is needed when the data record has a text of its own: "ink-pen" has one, while
    // "abacus" passes with a name alone. The last entry belongs to a skipped variant and is there
    // to be reported as unused. The entry for the splint armour must not be reported.
    t.items = Json::parse(R"J({
      "abacus":{"name":"Счёты"},
      "crossbow-hand":{"name":"Ручной арбалет"},
      "splint-armor":{"name":"Наборный доспех"},
      "trident":{"name":"Трезубец"},
      "elven-chain":{"name":"Эльфийская кольчуга","description":"Бонус +1 к КД."},
      "weapon":{"name":"Оружие +1, +2 или +3","description":"Бонус к атаке и урону."},
      "arrow-catching-shield":{"name":"Щит ловли стрел","description":"Бонус +2 к КД против дальнобойных атак."},
      "ink-pen":{"name":"Перо для письма","description":"Деревянная палочка с металлическим пером."},
      "cloak-of-the-bat":{"name":"Плащ летучей мыши","description":"Пока вы носите плащ, вы летаете в темноте."},
      "belt-of-giant-strength":{"name":"Пояс силы великана","description":"Пока пояс на вас, ваша Сила меняется."},
      "cloak-of-the-bat-2":{"name":"Лишняя запись"}})J");
    // The Russian lists are joined to the data set's by position, so their order and length have
    // to match: "Мультиатака" stands for the first action, "Укус" for the second. The text alone
    // would not show a swapped pair, since just the counts can be checked.
    t.creatures = Json::parse(R"J({
      "test-drake":{"name":"Дрейк","traits":[{"name":"Острый нюх","text":"Преимущество на проверки по запаху."}],
        "actions":[{"name":"Мультиатака","text":"Две атаки укусом."},{"name":"Укус","text":"Рукопашная атака: +5."}],
        "reactions":[{"name":"Парирование","text":"Дрейк добавляет 2 к КД."}],
        "legendary":[{"name":"Хвост","text":"Дрейк бьёт хвостом."}]},
      "swarm-of-gnats":{"name":"Рой мошек","traits":[],"actions":[],"legendary":[]}})J");
    // Set by hand because these tables do not come from loadRu. The two names differ on purpose:
    // creature texts are spread over several files.
    t.creatureFile = {{"test-drake", "creatures-1.json"}, {"swarm-of-gnats", "creatures-2.json"}};
    return t;
}

// Returns a pointer into `list`, valid as long as that JSON value lives and is not changed, or
// nullptr when the id is absent. Each record has to have an "id", because a constant JSON object
// may not be indexed with a missing key.
const Json* findById(const Json& list, const std::string& id) {
    for (const auto& r : list)
        if (r["id"] == id) return &r;
    return nullptr;
}

}  // namespace

// The reference run: with complete tables nothing may be reported as an error and the records have
// to come out in their final form. Several results are compared through dump(), which covers the
// order of the fields as well as their values. The pointers used below lead into `pack`, so it
// must stay alive and unchanged to the end of the test.
TEST(PackgenBuild, CompleteTablesGiveEveryRecord) {
    packgen::Diagnostics diag;
    Json pack = packgen::buildPack(miniSrd(), miniRu(), diag);
    // The first error is printed for a quick diagnosis. The inner test is needed because the
    // message may not index an empty vector.
    EXPECT_TRUE(diag.errors.empty()) << (diag.errors.empty() ? "" : diag.errors[0]);
    // The unused variant entry is reported, not an error.
    EXPECT_TRUE(anyContains(diag.notes, "cloak-of-the-bat-2"));

    const Json& t = pack["templates"];
    // The keys are collected in iteration order, which for this JSON type is the order of
    // insertion. The test thus fixes the sequence of the sections in the written file and also
    // rules out a fourth one.
    std::vector<std::string> keys;
    for (auto it = t.begin(); it != t.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"spells", "creatures", "items"}));
    // Core ids (fire-bolt, wolf, club, potion-of-healing) and variants stay out.
    EXPECT_EQ(t["spells"].size(), 2u);
    EXPECT_EQ(t["creatures"].size(), 2u);
    // Compiled-in twins (splint-armor, the luckstone) stay out too.
    EXPECT_EQ(t["items"].size(), 9u);
    // The nine items follow from seventeen records: nine of equipment and eight magic ones. Five
    // are compiled in, two are twins and one is a variant, so eight fall away.
    EXPECT_FALSE(findById(t["items"], "splint-armor"));
    EXPECT_FALSE(findById(t["items"], "stone-of-good-luck-luckstone"));
    EXPECT_FALSE(anyContains(diag.notes, "splint-armor")) << "a twin's table entry is not reported as unused";

    // The spell is second level, so the damage formula is the "2" entry of the slot table, "4d4",
    // and not the "3" entry. The formula keeps its Latin "d" because it is data to be rolled,
    // while the text written for people uses "4к4".
    const Json* arrow = findById(t["spells"], "acid-arrow");
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->dump(), Json::parse(R"J({"id":"acid-arrow","name":"Кислотная стрела","level":2,
        "school":"evocation","classes":["wizard"],"tags":["урон"],"castingTime":"1 действие",
        "range":"90 фт","components":"В, С, М","duration":"Мгновенная","damageFormula":"4d4",
        "scaling":{"mode":"slot"},"text":"Стрела кислоты: 4к4 урона кислотой.","source":"SRD"})J").dump());
    const Json* alarm = findById(t["spells"], "alarm");
    ASSERT_TRUE(alarm);
    // No damage in the record means no "урон" tag, so the ritual tag stands alone.
    EXPECT_EQ((*alarm)["tags"], Json::array({"ритуал"}));
    EXPECT_EQ((*alarm)["ritual"], true);
    // A false flag is left out of the record instead of being written as false. Readers of the
    // pack have to treat a missing key as false, as the data set tests below do with value().
    EXPECT_FALSE(alarm->contains("concentration"));
    EXPECT_EQ((*alarm)["material"], "крошечный колокольчик и серебряная проволочка");

    const Json* drake = findById(t["creatures"], "test-drake");
    ASSERT_TRUE(drake);
    EXPECT_EQ((*drake)["icon"], "ra-dragon");
    EXPECT_EQ((*drake)["hitDice"], "7к10+14");
    // The walking speed without a label, then the flight with one, joined by a comma: the result
    // of speedRu for this record.
    EXPECT_EQ((*drake)["speed"], "30 фт, полёт 60 фт");
    // The stat block lines, in the record's field order.
    Json lines = *drake;
    // The fields taken away are covered elsewhere or need no check here. What remains is compared
    // as a whole, so a new field in the creature record makes this test fail until it is added
    // either to this list or to the expected text.
    for (const char* k : {"id", "name", "kind", "icon", "size", "cr", "ac", "hp", "hitDice", "speed", "proficiency",
                          "abilities", "traits", "actions", "source"})
        lines.erase(k);
    // Each line comes from another reader: alignment, saves and skills by key, the defence lists
    // phrase by phrase, senses and languages as one text. The skill index "skill-sleight-of-hand"
    // arrives as "sleightOfHand". The conditions stay English ids, since they refer to records and
    // are not shown text.
    EXPECT_EQ(lines.dump(), Json::parse(R"J({"alignment":"хаотично-злой","saves":{"dex":4},
        "skills":{"sleightOfHand":6},"damageVulnerabilities":["холод"],
        "damageResistances":["дробящий, колющий и рубящий урон от немагического оружия, кроме посеребрённого"],
        "damageImmunities":["огонь"],"conditionImmunities":["frightened"],
        "senses":"тёмное зрение 60 фт, пассивная Внимательность 12",
        "languages":"Драконий, понимает Общий, но не говорит","xp":450})J").dump());
    const Json& acts = (*drake)["actions"];
    // The two actions, the reaction and the legendary action share one list in that order and are
    // told apart by "kind". ASSERT protects the indexing that follows.
    ASSERT_EQ(acts.size(), 4u);
    // The multiattack has no numbers to derive. The empty result of actionStats is not written, so
    // the key is absent.
    EXPECT_FALSE(acts[0].contains("stats"));
    // The bite's +5 is STR 16, +3, plus proficiency 2, so it becomes an ability attack and not a
    // flat one.
    EXPECT_EQ(acts[1]["stats"][0]["kind"], "attack");
    EXPECT_EQ(acts[2].dump(), R"J({"name":"Парирование","kind":"reaction","text":"Дрейк добавляет 2 к КД."})J");
    // The data record gives this action an attack bonus and damage, and both would fit the drake's
    // Strength. Their absence below is therefore a rule of the converter and not a lack of data.
    EXPECT_EQ(acts[3]["name"], "Хвост");
    EXPECT_EQ(acts[3]["kind"], "legendary");
    EXPECT_FALSE(acts[3].contains("stats"));  // legendary actions stay text only

    const Json* swarm = findById(t["creatures"], "swarm-of-gnats");
    ASSERT_TRUE(swarm);
    // The type "swarm of Tiny beasts" becomes one word, and no icon belongs to it. The checks that
    // follow show how empty things are handled: empty lists, an empty language text and missing
    // proficiencies leave no key behind.
    EXPECT_EQ((*swarm)["kind"], "Рой");
    EXPECT_FALSE(swarm->contains("icon"));
    EXPECT_FALSE(swarm->contains("traits"));
    EXPECT_FALSE(swarm->contains("actions"));
    EXPECT_EQ((*swarm)["cr"], "1/4");
    EXPECT_EQ((*swarm)["senses"], "слепое зрение 10 фт, пассивная Внимательность 10");
    EXPECT_FALSE(swarm->contains("languages"));  // none in the data
    EXPECT_FALSE(swarm->contains("saves"));

    const Json* xbow = findById(t["items"], "crossbow-hand");
    ASSERT_TRUE(xbow);
    // The property words keep the order of the data. A ranged weapon states its distance in a
    // "range" field of its own, "30/120", where the trident below carries its throwing distance
    // inside the property word.
    EXPECT_EQ(xbow->dump(), Json::parse(R"J({"id":"crossbow-hand","name":"Ручной арбалет","source":"SRD",
        "weight":3,"cost":"75 зм","kind":"weapon","weapon":{"category":"martial","reach":"ranged",
        "damage":"1d6","damageType":"колющий","properties":["боеприпасы","лёгкое","заряжаемое"],
        "range":"30/120"}})J").dump());
    // A thrown melee weapon names its throwing range, a versatile one its two-handed die.
    EXPECT_EQ((*findById(t["items"], "trident"))["weapon"].dump(), Json::parse(R"J({"category":"martial",
        "reach":"melee","damage":"1d6","damageType":"колющий",
        "properties":["метательное (20/60)","универсальное (1к8)"]})J").dump());
    // Magic armour and weapons on their base items (compiled-in ids serve as bases),
    // the bonus in the base AC, the shield's modifier and the weapon block.
    EXPECT_EQ(findById(t["items"], "elven-chain")->dump(), Json::parse(R"J({"id":"elven-chain",
        "name":"Эльфийская кольчуга","kind":"armor","rarity":"редкий","weight":20,
        "description":"Доспех (кольчужная рубаха), редкий\nБонус +1 к КД.","source":"SRD",
        "armor":{"type":"medium","baseAC":14,"dexCap":2}})J").dump());
    const Json* weapon = findById(t["items"], "weapon");
    // "Weapon (any)" is read as a longsword and takes the first listed bonus, 1. The base record
    // is compiled in and absent from the pack, yet its damage, its property and its two-handed die
    // arrive here. The bonus is kept apart from the dice, so "1d8" stays unchanged.
    ASSERT_TRUE(weapon);
    EXPECT_EQ((*weapon)["kind"], "weapon");
    EXPECT_EQ((*weapon)["weapon"].dump(), Json::parse(R"J({"category":"martial","reach":"melee","damage":"1d8",
        "damageType":"рубящий","properties":["универсальное (1к10)"],"bonus":1})J").dump());
    const Json* shield = findById(t["items"], "arrow-catching-shield");
    ASSERT_TRUE(shield);
    EXPECT_EQ((*shield)["kind"], "shield");
    // The weight comes from the base shield, as the magic item record has none. The armour class
    // of 2 in the next check is likewise the base value plus a bonus of 0.
    EXPECT_EQ((*shield)["weight"], 6);
    EXPECT_EQ((*shield)["modifiers"], Json::parse(R"J([{"target":{"kind":"ac"},"value":2}])J"))
        << "a bonus only against ranged attacks is not the shield's AC";
    EXPECT_EQ((*findById(t["items"], "ink-pen"))["cost"], "2 мм");
    const Json* cloak = findById(t["items"], "cloak-of-the-bat");
    ASSERT_TRUE(cloak);
    // The description starts with the translated category line, then a line break, then the
    // table's own text. The table must therefore not repeat the category.
    EXPECT_EQ((*cloak)["description"],
              "Чудесный предмет, редкий (требует настройки)\nПока вы носите плащ, вы летаете в темноте.");
    EXPECT_EQ((*cloak)["requiresAttunement"], true);
    const Json* belt = findById(t["items"], "belt-of-giant-strength");
    ASSERT_TRUE(belt);
    // The rarity "Varies" names no single rarity, so the field is left out. The item is still
    // complete and present.
    EXPECT_FALSE(belt->contains("rarity"));
}

// Each case starts from the complete data, damages one thing and expects two results: an error
// that says what is wrong and for which id, and no such record in the pack. The changes hit both
// sides, missing or bad Russian text as well as data the converter has no word for.
TEST(PackgenBuild, ProblemsAreReportedAndTheRecordLeftOut) {
    struct Case {
        const char* what;
        // Receives the case's own copies by reference and changes them in place. A parameter the
        // case does not need is left without a name.
        std::function<void(packgen::SrdData&, packgen::RuTables&)> spoil;
        const char* id;       // the record that must be left out
        const char* message;  // a part of the error
    };
    // The `message` parts are pieces of the converter's own Russian messages or the unknown word
    // itself. Rewording a message in the converter means changing them here too. The records are
    // addressed by position in miniSrd().
    std::vector<Case> cases = {
        {"missing spell entry", [](auto&, auto& ru) { ru.spells.erase("alarm"); }, "alarm", "spells.json: нет записи"},
        {"missing spell text", [](auto&, auto& ru) { ru.spells["alarm"].erase("text"); }, "alarm", "текста"},
        {"missing item description", [](auto&, auto& ru) { ru.items["ink-pen"].erase("description"); },
         "ink-pen", "description"},
        {"English left in a text",
         [](auto&, auto& ru) { ru.spells["alarm"]["text"] = "Вы ставите сигнализацию. The alarm alerts you."; },
         "alarm", "английская фраза"},
        {"Latin letter inside a Russian word",
         [](auto&, auto& ru) { ru.items["abacus"]["name"] = "Cчёты"; }, "abacus", "не русское"},
        {"too few creature actions",
         [](auto&, auto& ru) { ru.creatures["test-drake"]["actions"].erase(1); }, "test-drake", "в SRD 2"},
        {"legendary list missing",
         [](auto&, auto& ru) { ru.creatures["test-drake"].erase("legendary"); }, "test-drake", "legendary"},
        {"unknown creature type",
         [](auto& srd, auto&) { srd.monsters[1]["type"] = "titan"; }, "test-drake", "titan"},
        {"unknown equipment category",
         [](auto& srd, auto&) { srd.equipment[1]["equipment_category"]["index"] = "trade-goods"; }, "abacus",
         "trade-goods"},
        {"unknown category line",
         [](auto& srd, auto&) { srd.magicItems[1]["desc"][0] = "Trinket, rare"; }, "cloak-of-the-bat", "Trinket"},
        {"missing armour class",
         [](auto& srd, auto&) { srd.monsters[1].erase("armor_class"); }, "test-drake", "КД"},
        {"missing material component",
         [](auto&, auto& ru) { ru.spells["alarm"].erase("material"); }, "alarm", "material"},
        {"material the data set does not have",
         [](auto&, auto& ru) { ru.spells["acid-arrow"]["material"] = "лист ревеня"; }, "acid-arrow", "material"},
        {"reaction list missing",
         [](auto&, auto& ru) { ru.creatures["test-drake"].erase("reactions"); }, "test-drake", "reactions"},
        {"unknown alignment",
         [](auto& srd, auto&) { srd.monsters[1]["alignment"] = "chaotic stupid"; }, "test-drake", "chaotic stupid"},
        {"unknown damage resistance",
         [](auto& srd, auto&) { srd.monsters[1]["damage_resistances"].push_back("damage from dragons"); },
         "test-drake", "damage from dragons"},
        {"unknown condition",
         [](auto& srd, auto&) { srd.monsters[1]["condition_immunities"].push_back(Json{{"index", "dazed"}}); },
         "test-drake", "dazed"},
        {"unknown sense",
         [](auto& srd, auto&) { srd.monsters[1]["senses"]["echolocation"] = "60 ft."; }, "test-drake", "чувства"},
        {"unknown language",
         [](auto& srd, auto&) { srd.monsters[1]["languages"] = "Draconic, Klingon"; }, "test-drake", "Klingon"},
        {"unknown proficiency",
         [](auto& srd, auto&) {
             // The double braces around "index" are needed: they make an object with one key. A
             // single pair would become an array of two strings, and the case would test a broken
             // shape instead of an unknown skill.
             srd.monsters[1]["proficiencies"].push_back(Json{{"value", 2}, {"proficiency", {{"index", "skill-cooking"}}}});
         },
         "test-drake", "skill-cooking"},
        {"unknown weapon property",
         [](auto& srd, auto&) { srd.equipment[2]["properties"].push_back(Json{{"index", "silvered"}}); },
         "crossbow-hand", "silvered"},
        {"thrown weapon without a throwing range",
         [](auto& srd, auto&) { srd.equipment[5].erase("throw_range"); }, "trident", "дистанции броска"},
        {"magic armour on an unknown base",
         [](auto& srd, auto&) { srd.magicItems[4]["desc"][0] = "Armor (bone), rare"; }, "elven-chain", "bone"},
        {"base item missing from the data set",
         [](auto& srd, auto&) { srd.equipment.erase(6); }, "elven-chain", "chain-shirt"},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so the damage of one case cannot leak into the next. `spoil`
        // has to run before buildPack.
        packgen::SrdData srd = miniSrd();
        packgen::RuTables ru = miniRu();
        c.spoil(srd, ru);
        packgen::Diagnostics diag;
        Json pack = packgen::buildPack(srd, ru, diag);
        // Errors are searched for the message and for the id, so a report that does not say which
        // record it means is not accepted.
        EXPECT_TRUE(anyContains(diag.errors, c.message)) << c.what;
        EXPECT_TRUE(anyContains(diag.errors, c.id)) << c.what;
        // The case list mixes spells, creatures and items, so the id is looked for in the three
        // sections without saying which one it belongs to.
        bool present = false;
        for (const char* kind : {"spells", "creatures", "items"})
            present = present || findById(pack["templates"][kind], c.id) != nullptr;
        EXPECT_FALSE(present) << c.what;
    }
}

// With empty tables the counters equal the number of records the pack should hold: 2 spells, 9
// items and 2 creatures. Compiled-in records, variants and twins need no text and must not be
// counted, which is why these figures match the sizes in the complete run.
TEST(PackgenBuild, MissingTextsAreCountedPerTable) {
    packgen::RuTables ru;  // nothing written yet
    packgen::Diagnostics diag;
    Json pack = packgen::buildPack(miniSrd(), ru, diag);
    // The brackets add a zero for a key that does not exist, so a table that was never counted
    // shows up as 0 against the expected number.
    EXPECT_EQ(diag.missingByTable["spells.json"], 2);
    EXPECT_EQ(diag.missingByTable["items.json"], 9);
    // Creature texts live in several files, and a slug without an entry has no known file. The
    // count therefore goes under a pattern and not under a file name.
    EXPECT_EQ(diag.missingByTable["creatures-*.json"], 2);
    // The section itself exists but holds nothing: a record without its text is left out, not
    // written with an empty name.
    EXPECT_TRUE(pack["templates"]["spells"].empty());
}

// ---------------------------------------------------------------------------
// The committed pack against the whole data set: every creature and every spell.

namespace {

// The folder is a macro set by the build, so the tests can be run from another working directory.
const std::filesystem::path kSrdDir = VELMORA_SRD_DATA_DIR;

// Read and parsed at the first call and kept until the program ends. The tests below store
// pointers into this value, which is sound because it is static and constant.
const Json& committedPack() {
    static const Json pack = [] {
        std::ifstream in(std::filesystem::path(VELMORA_SOURCE_DIR) / "packs" / "srd-5e.json", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // The last argument turns off exceptions: a missing file gives empty text, and that or
        // broken JSON ends as a "discarded" value. A test has to ask is_discarded() before it
        // trusts the content.
        return Json::parse(ss.str(), nullptr, false);
    }();
    return pack;
}

// Loaded at the first call, which throws when a file is missing. Tests therefore call
// haveSrdData() first and skip if it says no.
const packgen::SrdData& srdData() {
    static const packgen::SrdData d = packgen::loadSrd(kSrdDir);
    return d;
}

// The monster file stands for the whole data set here. If it is there and another file is missing,
// loadSrd throws and the test fails instead of being skipped.
bool haveSrdData() { return std::filesystem::exists(kSrdDir / "5e-SRD-Monsters.json"); }

// The defence list of a data set record mapped through the converter's phrases.
Json mappedDefences(const Json& list) {
    Json out = Json::array();
    for (const auto& d : list) {
        // A phrase the converter refuses becomes "?" plus the English text. This can equal no
        // Russian phrase in the pack, so the comparison fails and shows which phrase was not
        // understood.
        auto ru = packgen::damageDefenceRu(d.get<std::string>());
        out.push_back(ru ? Json(*ru) : Json("?" + d.get<std::string>()));
    }
    return out;
}

// Counts the entries of one kind in the shared action list. Each entry needs a "kind" key.
int countKind(const Json& actions, const char* kind) {
    return static_cast<int>(std::count_if(actions.begin(), actions.end(), [&](const Json& a) { return a["kind"] == kind; }));
}

// "1,000 gp", "25gp" -> {"1000", "25"}.
std::vector<std::string> goldAmounts(const std::string& en) {
    // The pattern takes digits with thousands commas, then optional blanks, then "gp". Commas are
    // removed afterwards because the Russian texts write the amount without them: "1,000 gp" is
    // looked up as "1000 зм".
    static const std::regex gp(R"(([\d,]+)\s*gp)");
    std::vector<std::string> out;
    for (std::sregex_iterator it(en.begin(), en.end(), gp), end; it != end; ++it) {
        std::string n = (*it)[1].str();
        n.erase(std::remove(n.begin(), n.end(), ','), n.end());
        out.push_back(n);
    }
    return out;
}

// The ability modifier is (score - 10) / 2 rounded down, but integer division rounds towards zero.
// Scores below 10 therefore take a separate formula: 9 gives -((11 - 9) / 2) = -1, where the plain
// one would give 0. It is written out here so that the pack is not checked with the converter's
// own arithmetic.
int modifier(int score) { return score >= 10 ? (score - 10) / 2 : -((11 - score) / 2); }

// Replaces each Latin "d" by the Cyrillic "к". The new letter takes two bytes in UTF-8 and neither
// equals "d", so the search can go on from the same position without finding its own replacement.
std::string diceKa(std::string s) {
    for (std::size_t at = s.find('d'); at != std::string::npos; at = s.find('d', at)) s.replace(at, 1, "к");
    return s;
}

// What the sheet makes of one action's stats: the attack bonus, each damage part as
// dice and a signed constant ("2d6+5", "7"), and the saving throw with its DC.
struct ActionNumbers {
    // Empty means that the action makes no attack, which is not the same as an attack with a bonus
    // of 0. The comparison of the two sides depends on this difference.
    std::optional<int> attack;
    std::vector<std::string> damage;
    // Ability key and DC, such as "con" and 14. Both ways of storing a save, by ability and as a
    // flat number, are brought to this form so that they can be compared with the data set.
    std::optional<std::pair<std::string, int>> save;
};

// Turns the stored stats back into plain numbers, as the sheet would, while dataSetNumbers does
// the same for the source record. Equal results prove that replacing a printed number by an
// ability reference lost nothing. Problems are reported through ADD_FAILURE, and the loop goes on.
ActionNumbers resolveStats(const Json& stats, const Json& abilities, int proficiency) {
    ActionNumbers out;
    auto mod = [&](const std::string& a) { return modifier(abilities.at(a).get<int>()); };
    // The order of the branches matters: a flat entry is an attack if its label says so, and that
    // is tested before the general flat branch, which takes the rest as a save DC.
    for (const Json& st : stats) {
        const std::string kind = st["kind"];
        if (kind == "attack") {
            // The ability modifier plus proficiency: STR 21 with proficiency 4 gives 5 + 4 = 9.
            out.attack = mod(st["ability"]) + proficiency;
        } else if (kind == "flat" && st["label"] == "Атака") {
            // A flat attack is stored as signed text. std::stoi accepts the leading plus, so "+8"
            // becomes 8.
            out.attack = std::stoi(st["value"].get<std::string>());
        } else if (kind == "damage") {
            std::string f = st["formula"];
            // The blanks tell the two forms apart: "2d6 + str" has them and refers to an ability,
            // "2d8+5" has none and passes through unchanged.
            static const std::regex withAbility(R"(^(\S+) \+ (\w+)$)");
            std::smatch m;
            if (std::regex_match(f, m, withAbility)) {
                // The match points into `f`, so the ability has to be read before `f` is
                // overwritten. A positive modifier needs its own plus sign, a negative one brings
                // its minus along, and zero adds nothing. "1d4 + str" with STR 8 thus becomes
                // "1d4-1".
                const int n = mod(m[2].str());
                f = m[1].str() + (n > 0 ? "+" + std::to_string(n) : n < 0 ? std::to_string(n) : "");
            }
            out.damage.push_back(f);
        } else if (kind == "save") {
            const std::string a = st["ability"];
            // The usual rule for a creature's DC, 8 + proficiency + modifier: with proficiency 4
            // and CON 15 it is 8 + 4 + 2 = 14.
            out.save = std::make_pair(a, 8 + proficiency + mod(a));
        } else if (kind == "flat") {
            // "СЛ спасброска (ТЕЛ)": the ability is checked through the label's short name.
            static const std::map<std::string, std::string> shortNames = {
                {"СИЛ", "str"}, {"ЛОВ", "dex"}, {"ТЕЛ", "con"}, {"ИНТ", "int"}, {"МДР", "wis"}, {"ХАР", "cha"}};
            // The label is the one place where a flat DC names its ability, so the short name in
            // the brackets is cut out and mapped back to a key. A label of another shape or with
            // an unknown short name fails the test.
            static const std::regex label(R"(^СЛ спасброска \((.+)\)$)");
            std::smatch m;
            const std::string l = st["label"];
            if (std::regex_match(l, m, label) && shortNames.count(m[1].str()))
                out.save = std::make_pair(shortNames.at(m[1].str()), st["value"].get<int>());
            else
                ADD_FAILURE() << "unknown flat stat " << st.dump();
        } else {
            // An unknown kind must not be skipped in silence, or a new sort of stat would go
            // unchecked.
            ADD_FAILURE() << "unknown stat kind " << kind;
        }
    }
    return out;
}

// The same numbers as the data set states them for one action.
ActionNumbers dataSetNumbers(const Json& action) {
    ActionNumbers out;
    // A zero bonus is an attack only where the text says so (a rat's bite, not an
    // octopus's ink cloud).
    if (action.contains("attack_bonus") &&
        (action["attack_bonus"].get<int>() != 0 || action.value("desc", "").find("Attack:") != std::string::npos))
        out.attack = action["attack_bonus"].get<int>();
    // The action's own DC has priority. If there is none, the loop below takes the first one found
    // on a damage part.
    const Json* dc = action.contains("dc") ? &action["dc"] : nullptr;
    // A named constant keeps the loop's range a reference to the data itself. With a temporary
    // array in its place the range would be a copy that ends with the loop, and `dc`, which can
    // point into a part and is read after the loop, would be left dangling.
    static const Json none = Json::array();
    for (const Json& part0 : action.contains("damage") ? action["damage"] : none) {
        // A choice between damage options, such as a weapon used with one or two hands, is
        // represented by its first option. actionStats makes the same choice, and both have to
        // agree.
        const Json& part = part0.contains("choose") ? part0["from"]["options"][0] : part0;
        std::string d = part["damage_dice"];
        // The dice are brought to the form that resolveStats gives: no blanks and no zero
        // constant. "2d6 + 0" becomes "2d6", just as an ability modifier of 0 adds nothing there.
        d.erase(std::remove(d.begin(), d.end(), ' '), d.end());
        if (d.size() > 2 && (d.ends_with("+0") || d.ends_with("-0"))) d.resize(d.size() - 2);
        out.damage.push_back(d);
        if (!dc && part.contains("dc")) dc = &part["dc"];
    }
    if (dc) out.save = std::make_pair((*dc)["dc_type"]["index"].get<std::string>(), (*dc)["dc_value"].get<int>());
    return out;
}

// Written separately from packgen::crText, so the pack is not compared with the function that
// produced it. The three fractions are exact in binary and can be compared directly; other ratings
// are taken as whole numbers.
std::string crOf(double cr) {
    if (cr == 0.125) return "1/8";
    if (cr == 0.25) return "1/4";
    if (cr == 0.5) return "1/2";
    return std::to_string(static_cast<int>(cr));
}

}  // namespace

// Walks the data set, not the pack, so a creature that is missing from the pack is found. Most
// fields are compared with values read from the data here. Speed, senses, languages, alignment and
// defences go through the converter's readers, whose wording is tested on its own.
TEST(PackgenSrd, EveryCreatureCarriesTheDataSetsStatBlock) {
    // Has to come before the first call of srdData(), which would throw without the files.
    // GTEST_SKIP leaves the test at once and marks it as skipped, not as passed.
    if (!haveSrdData()) GTEST_SKIP() << "no SRD data set in " << kSrdDir;
    // A missing or broken pack file arrives as a discarded value, and indexing it would throw.
    // This check gives a plain failure instead.
    ASSERT_FALSE(committedPack().is_discarded());
    // Index by id for quick lookup. The pointers lead into the static pack and stay valid for the
    // whole run.
    std::map<std::string, const Json*> pack;
    for (const auto& c : committedPack()["templates"]["creatures"]) pack[c["id"]] = &c;

    int compared = 0, withResistances = 0, withReactions = 0, withLegendary = 0;
    for (const Json& m : srdData().monsters) {
        const std::string id = m.at("index");
        if (packgen::coreCreatureIds().count(id)) continue;
        // Must be ASSERT: the brackets in the next line would add a null pointer for an unknown
        // id, and it would be dereferenced at once.
        ASSERT_TRUE(pack.count(id)) << id << " is not in the pack";
        const Json& c = *pack[id];
        ++compared;

        // A value that is not in these tables makes at() throw, so a new size or type in the data
        // ends the test instead of passing unnoticed. The tables are static because they sit
        // inside the loop.
        static const std::map<std::string, std::string> sizes = {
            {"Tiny", "Крошечное"}, {"Small", "Маленькое"}, {"Medium", "Среднее"},
            {"Large", "Большое"}, {"Huge", "Огромное"}, {"Gargantuan", "Громадное"}};
        static const std::map<std::string, std::string> types = {
            {"beast", "Зверь"}, {"humanoid", "Гуманоид"}, {"dragon", "Дракон"}, {"monstrosity", "Чудовище"},
            {"fiend", "Исчадие"}, {"undead", "Нежить"}, {"elemental", "Элементаль"}, {"construct", "Конструкт"},
            {"giant", "Великан"}, {"plant", "Растение"}, {"celestial", "Небожитель"}, {"aberration", "Аберрация"},
            {"fey", "Фея"}, {"ooze", "Слизь"}, {"swarm of Tiny beasts", "Рой"}};
        EXPECT_EQ(c["size"], sizes.at(m.at("size"))) << id;
        EXPECT_EQ(c["kind"], types.at(m.at("type"))) << id;
        EXPECT_EQ(c["cr"], crOf(m.at("challenge_rating").get<double>())) << id;
        EXPECT_EQ(c["proficiency"], m.at("proficiency_bonus")) << id;
        // A creature can list several armour classes; the first one is the one the pack carries.
        EXPECT_EQ(c["ac"], m.at("armor_class")[0]["value"]) << id;
        EXPECT_EQ(c["hp"], m.at("hit_points")) << id;
        EXPECT_EQ(c["hitDice"], diceKa(m.at("hit_points_roll"))) << id;
        // A refused reading becomes "?", which matches no real speed. The same device is used for
        // the alignment, the senses and the languages below.
        EXPECT_EQ(c["speed"], packgen::speedRu(m.at("speed")).value_or("?")) << id;
        const Json abilities = {{"str", m.at("strength")}, {"dex", m.at("dexterity")}, {"con", m.at("constitution")},
                                {"int", m.at("intelligence")}, {"wis", m.at("wisdom")}, {"cha", m.at("charisma")}};
        EXPECT_EQ(c["abilities"], abilities) << id;
        // Each action's numbers as the sheet rolls them are the data set's.
        {
            // Reactions and legendary actions are in the same pack list, so the ordinary actions
            // are picked out first. Without that, the pairing by position with the data set's
            // actions would go wrong.
            std::vector<const Json*> own;
            if (c.contains("actions"))
                for (const auto& a : c["actions"])
                    if (a["kind"] == "action") own.push_back(&a);
            const Json srdActions = m.value("actions", Json::array());
            // Stops at the shorter of the two lists to stay in range. A difference in length is
            // still caught by the count of the "action" kind further down.
            for (std::size_t i = 0; i < own.size() && i < srdActions.size(); ++i) {
                const std::string where = id + " " + srdActions[i].value("name", "");
                const ActionNumbers want = dataSetNumbers(srdActions[i]);
                // An action without "stats" is read as an empty list, which gives no attack, no
                // damage and no save. That has to equal what the data states, so a forgotten stat
                // is found as well.
                const ActionNumbers got = resolveStats(own[i]->value("stats", Json::array()), c["abilities"],
                                                       c["proficiency"].get<int>());
                EXPECT_EQ(got.attack, want.attack) << where;
                EXPECT_EQ(got.damage, want.damage) << where;
                EXPECT_EQ(got.save, want.save) << where;
            }
        }

        // The data keeps saves and skills in one list of proficiencies, the pack in two objects.
        // The list is split here with the converter's key readers, and an index that is neither
        // fails the test.
        Json saves = Json::object(), skills = Json::object();
        for (const auto& p : m.at("proficiencies")) {
            const std::string index = p["proficiency"]["index"];
            if (auto a = packgen::saveKey(index)) saves[*a] = p["value"];
            else if (auto k = packgen::skillKey(index)) skills[*k] = p["value"];
            else ADD_FAILURE() << id << ": proficiency " << index << " has no place";
        }
        // The pack leaves out empty groups, so a missing key is read as an empty object or array.
        // This pattern is repeated for the optional fields that follow.
        EXPECT_EQ(c.value("saves", Json::object()), saves) << id;
        EXPECT_EQ(c.value("skills", Json::object()), skills) << id;
        EXPECT_EQ(c["xp"], m.at("xp")) << id;
        EXPECT_EQ(c.value("damageVulnerabilities", Json::array()), mappedDefences(m.at("damage_vulnerabilities"))) << id;
        EXPECT_EQ(c.value("damageResistances", Json::array()), mappedDefences(m.at("damage_resistances"))) << id;
        EXPECT_EQ(c.value("damageImmunities", Json::array()), mappedDefences(m.at("damage_immunities"))) << id;
        Json conditions = Json::array();
        for (const auto& ci : m.at("condition_immunities")) conditions.push_back(ci["index"]);
        EXPECT_EQ(c.value("conditionImmunities", Json::array()), conditions) << id;
        EXPECT_EQ(c.value("alignment", ""), packgen::alignmentRu(m.at("alignment").get<std::string>()).value_or("?")) << id;
        EXPECT_EQ(c.value("senses", ""), packgen::sensesRu(m.at("senses")).value_or("?")) << id;
        // An empty language text stays empty in languagesRu, and the missing pack field is also
        // read as "", so creatures without languages compare equal.
        EXPECT_EQ(c.value("languages", ""), packgen::languagesRu(m.at("languages").get<std::string>()).value_or("?")) << id;

        const Json actions = c.value("actions", Json::array());
        // The data leaves these two lists out for creatures that have none, so the size is read
        // after a check for the key.
        const std::size_t reactions = m.contains("reactions") ? m.at("reactions").size() : 0;
        const std::size_t legendary = m.contains("legendary_actions") ? m.at("legendary_actions").size() : 0;
        EXPECT_EQ(countKind(actions, "action"), static_cast<int>(m.value("actions", Json::array()).size())) << id;
        EXPECT_EQ(countKind(actions, "reaction"), static_cast<int>(reactions)) << id;
        EXPECT_EQ(countKind(actions, "legendary"), static_cast<int>(legendary)) << id;
        // A comparison gives 0 or 1, so these lines count the creatures that have the feature. The
        // totals are checked after the loop.
        withResistances += !m.at("damage_resistances").empty();
        withReactions += reactions > 0;
        withLegendary += legendary > 0;
    }
    // The number of data set creatures that are not compiled in. It has to be changed when the
    // data set or the compiled-in list changes.
    EXPECT_EQ(compared, 311);
    // The data set's own counts, so a test that compares nothing cannot pass.
    EXPECT_GT(withResistances, 60);
    EXPECT_EQ(withReactions, 12);
    EXPECT_GT(withLegendary, 20);

    // A few facts read off the printed stat blocks.
    const Json& pit = *pack["pit-fiend"];
    // These expected values are written out by hand, so they hold even if the converter's readers
    // and the pack were wrong in the same way.
    EXPECT_EQ(pit["damageImmunities"], Json::parse(R"(["огонь","яд"])"));
    EXPECT_EQ(pit["conditionImmunities"], Json::parse(R"(["poisoned"])"));
    EXPECT_EQ(pit["saves"], Json::parse(R"({"dex":8,"con":13,"wis":10})"));
    EXPECT_EQ(pit["xp"], 25000);
    // back() works because reactions follow the ordinary actions in the list.
    EXPECT_EQ((*pack["knight"])["actions"].back()["name"], "Парирование");
}

// Checks what a translator can easily lose: that a material is named at all, its price, and
// whether the spell uses it up. The wording itself is not compared.
TEST(PackgenSrd, EverySpellWithAMaterialComponentNamesIt) {
    if (!haveSrdData()) GTEST_SKIP() << "no SRD data set in " << kSrdDir;
    std::map<std::string, const Json*> pack;
    for (const auto& s : committedPack()["templates"]["spells"]) pack[s["id"]] = &s;
    int withMaterial = 0;
    for (const Json& s : srdData().spells) {
        const std::string id = s["index"];
        if (packgen::coreSpellIds().count(id)) continue;
        ASSERT_TRUE(pack.count(id)) << id;
        const Json& rec = *pack[id];
        // Spells without a material sentence have no such key, so an empty text stands for "none".
        // For them the pack must not invent one.
        const std::string en = s.value("material", "");
        if (en.empty()) {
            EXPECT_FALSE(rec.contains("material")) << id;
            continue;
        }
        ++withMaterial;
        const std::string ru = rec.value("material", "");
        ASSERT_FALSE(ru.empty()) << id << ": no material";
        // The letter searched for is the Cyrillic "М", the form in which the pack writes the
        // component.
        EXPECT_NE(rec.value("components", "").find("М"), std::string::npos) << id;
        // Prices and consumption survive the translation.
        for (const auto& amount : goldAmounts(en))
            EXPECT_NE(ru.find(amount + " зм"), std::string::npos) << id << ": " << amount << " gp lost in «" << ru << "»";
        // "consume" also finds "consumes" and "consumed". The comparison works in both directions:
        // a Russian text may neither forget that the material is used up nor claim it without
        // ground.
        const bool consumed = en.find("consume") != std::string::npos;
        EXPECT_EQ(ru.find("расходует") != std::string::npos, consumed) << id << ": «" << ru << "»";
    }
    // The exact number shows that the loop really met the spells with materials. A renamed key in
    // the data would make it drop to zero.
    EXPECT_EQ(withMaterial, 120);
    // One complete phrase is pinned by hand, with its price and its second component.
    EXPECT_EQ((*pack["identify"])["material"], "жемчужина стоимостью не менее 100 зм и совиное перо");
}

// Every structured field of every pack spell against the data set. The Russian
// time, range and duration phrases come from the converter's own readers, which are
// tested above on their own; the rest is read off the data set here.
TEST(PackgenSrd, EverySpellsFieldsAreTheDataSets) {
    if (!haveSrdData()) GTEST_SKIP() << "no SRD data set in " << kSrdDir;
    std::map<std::string, const Json*> pack;
    for (const auto& s : committedPack()["templates"]["spells"]) pack[s["id"]] = &s;
    // Counts the compared spells. After the loop it is held against the size of the pack, which
    // uncovers pack spells that the data set does not have.
    int compared = 0;
    for (const Json& s : srdData().spells) {
        const std::string id = s["index"];
        if (packgen::coreSpellIds().count(id)) continue;
        ASSERT_TRUE(pack.count(id)) << id;
        const Json& rec = *pack[id];
        ++compared;
        EXPECT_EQ(rec["level"], s["level"]) << id;
        EXPECT_EQ(rec["school"], s["school"]["index"]) << id;
        // The class ids are collected in the order of the data, and the pack has to keep that
        // order.
        Json classes = Json::array();
        for (const auto& c : s["classes"]) classes.push_back(c["index"]);
        EXPECT_EQ(rec["classes"], classes) << id;
        // Read once and used twice: as a field of its own and as the second argument of
        // durationRu, which refuses a duration that does not fit the flag.
        const bool concentration = s["concentration"].get<bool>();
        EXPECT_EQ(rec.value("concentration", false), concentration) << id;
        EXPECT_EQ(rec.value("ritual", false), s["ritual"].get<bool>()) << id;
        EXPECT_EQ(rec["castingTime"], packgen::castingTimeRu(s["casting_time"].get<std::string>()).value_or("?")) << id;
        EXPECT_EQ(rec["range"], packgen::rangeRu(s["range"].get<std::string>()).value_or("?")) << id;
        EXPECT_EQ(rec["duration"], packgen::durationRu(s["duration"].get<std::string>(), concentration).value_or("?"))
            << id;
        // Builds the expected text letter by letter with commas between. The letters are Cyrillic,
        // "В, С, М", and an unknown one becomes "?", which then fails the comparison.
        std::string components;
        for (const auto& c : s["components"])
            components += (components.empty() ? "" : ", ") +
                          std::string(c == "V" ? "В" : c == "S" ? "С" : c == "M" ? "М" : "?");
        EXPECT_EQ(rec["components"], components) << id;
        // The damage dice at the spell's own level (a cantrip's at the first step).
        Json damage;
        if (s.contains("damage")) {
            const Json& d = s["damage"];
            // Damage grows either with the spell slot or, for cantrips, with the character's
            // level. A record has one of the two tables.
            const Json& table = d.contains("damage_at_slot_level") ? d["damage_at_slot_level"] : d["damage_at_character_level"];
            const std::string level = std::to_string(s["level"].get<int>());
            // JSON keys are text, so the level is turned into a string first. A second-level spell
            // takes the entry "2". A cantrip has level 0, no such key exists, and the first entry
            // is taken.
            damage = table.contains(level) ? table[level] : table.begin().value();
        }
        // Both sides are null when the spell deals no damage, so a formula that appears from
        // nowhere fails too. The save in the next line works the same way.
        EXPECT_EQ(rec.value("damageFormula", Json()), damage) << id;
        EXPECT_EQ(rec.value("save", Json()), s.contains("dc") ? s["dc"]["dc_type"]["index"] : Json()) << id;
    }
    // Each counted spell was found in the pack, so equal numbers mean that the pack holds no
    // further spells.
    EXPECT_EQ(compared, static_cast<int>(committedPack()["templates"]["spells"].size()));
    EXPECT_EQ(compared, 198);
}

// Every mundane item the pack carries against its data set equipment record, and
// every magic item's kind, rarity and attunement.
TEST(PackgenSrd, EveryItemsFieldsAreTheDataSets) {
    if (!haveSrdData()) GTEST_SKIP() << "no SRD data set in " << kSrdDir;
    std::map<std::string, const Json*> pack;
    for (const auto& i : committedPack()["templates"]["items"]) pack[i["id"]] = &i;
    // Unknown property, damage or coin names make at() throw. That is intended for the mapping: a
    // new word in the data must not pass unchecked.
    const std::map<std::string, std::string> properties = {
        {"two-handed", "двуручное"}, {"heavy", "тяжёлое"}, {"thrown", "метательное"}, {"ammunition", "боеприпасы"},
        {"reach", "досягаемость"}, {"light", "лёгкое"}, {"loading", "заряжаемое"}, {"monk", "монашеское"},
        {"finesse", "фехтовальное"}, {"special", "особое"}, {"versatile", "универсальное"}};
    const std::map<std::string, std::string> damageTypes = {
        {"bludgeoning", "дробящий"}, {"piercing", "колющий"}, {"slashing", "рубящий"}};
    const std::map<std::string, std::string> units = {{"gp", "зм"}, {"sp", "см"}, {"cp", "мм"}};
    // Joins a normal and a long distance: 30 and 120 become "30/120". Both values have to be
    // present, so it is called just for ranges that have a long distance.
    auto span = [](const Json& r) { return std::to_string(r["normal"].get<int>()) + "/" + std::to_string(r["long"].get<int>()); };

    int mundane = 0, weapons = 0, packs = 0;
    for (const Json& e : srdData().equipment) {
        const std::string id = e["index"];
        // Skips what the program already holds, under the same id or, for twins, under another
        // one. The pack must contain the rest.
        if (packgen::coreItemIds().count(id) || packgen::droppedTwinIds().count(id)) continue;
        ASSERT_TRUE(pack.count(id)) << id;
        const Json& rec = *pack[id];
        ++mundane;
        EXPECT_EQ(rec.value("weight", Json()), e.value("weight", Json())) << id;
        // Mounts and vehicles keep their speed and carrying capacity.
        EXPECT_EQ(rec.contains("speed"), e.contains("speed")) << id;
        // Speeds in feet can be checked directly. For those in miles per hour, which need
        // inflected words, just the presence is compared here; the wording is covered by the test
        // of vehicle speeds.
        if (e.contains("speed") && e["speed"]["unit"] == "ft/round") {
            EXPECT_EQ(rec["speed"], std::to_string(e["speed"]["quantity"].get<int>()) + " фт") << id;
        }
        EXPECT_EQ(rec.contains("capacity"), e.contains("capacity")) << id;
        // Ammunition: the weight and cost are those of the data set's bundle.
        EXPECT_EQ(rec.value("bundle", Json()), e.value("quantity", 1) > 1 ? e["quantity"] : Json()) << id;
        // The amount and the Russian coin, "2 gp" as "2 зм". The item's cost is required, and an
        // unknown coin makes at() throw.
        EXPECT_EQ(rec["cost"], std::to_string(e["cost"]["quantity"].get<int>()) + " " + units.at(e["cost"]["unit"])) << id;
        const std::string category = e["equipment_category"]["index"];
        if (category == "weapon") {
            ++weapons;
            ASSERT_EQ(rec["kind"], "weapon") << id;
            const Json& w = rec["weapon"];
            std::string cat = e["weapon_category"], reach = e["weapon_range"];
            // The data writes "Martial" and "Ranged", the pack uses lower case ids.
            std::transform(cat.begin(), cat.end(), cat.begin(), ::tolower);
            std::transform(reach.begin(), reach.end(), reach.begin(), ::tolower);
            EXPECT_EQ(w["category"], cat) << id;
            EXPECT_EQ(w["reach"], reach) << id;
            // A weapon that deals no damage gets a dash as its dice and an empty damage type, so
            // the block keeps the same fields for such weapons.
            EXPECT_EQ(w["damage"], e.contains("damage") ? e["damage"]["damage_dice"] : Json("—")) << id;
            EXPECT_EQ(w["damageType"], e.contains("damage") ? damageTypes.at(e["damage"]["damage_type"]["index"]) : "")
                << id;
            Json props = Json::array();
            for (const auto& pr : e.value("properties", Json::array())) {
                const std::string index = pr["index"];
                std::string word = properties.at(index);
                // A melee weapon names its throwing distance inside the word, "метательное
                // (20/60)". For a ranged one the distance is in the "range" field, so the word
                // stays bare.
                if (index == "thrown" && reach == "melee") word += " (" + span(e["throw_range"]) + ")";
                // The two-handed die is added to the word with the Cyrillic letter: "1d10" gives
                // "универсальное (1к10)".
                if (index == "versatile") word += " (" + diceKa(e["two_handed_damage"]["damage_dice"]) + ")";
                props.push_back(word);
            }
            EXPECT_EQ(w["properties"], props) << id;
            // A ranged weapon must have a range and a melee weapon must have none; null stands for
            // the missing field on both sides.
            EXPECT_EQ(w.value("range", Json()), reach == "ranged" ? Json(span(e["range"])) : Json()) << id;
        } else if (category == "armor") {
            // All armour and shields are compiled in; the twins test compares them.
            ADD_FAILURE() << id << ": armour in the pack";
        } else {
            EXPECT_EQ(rec["kind"], "gear") << id;
        }
        // A pack holds the data set's items in its order; a compiled-in twin by its own id.
        Json contents = Json::array();
        for (const auto& c : e.value("contents", Json::array())) {
            std::string ref = c["item"]["index"];
            // A pack of equipment may name an item that was dropped as a twin. The reference then
            // has to lead to the compiled-in id, or it would point at nothing.
            if (auto twin = packgen::droppedTwinIds().find(ref); twin != packgen::droppedTwinIds().end()) ref = twin->second;
            Json entry{{"ref", ref}};
            // A quantity of 1 is the default and is not written.
            if (c["quantity"] != 1) entry["qty"] = c["quantity"];
            contents.push_back(entry);
            // Each reference has to end at a record that exists, either in this pack or among the
            // compiled-in ones.
            EXPECT_TRUE(pack.count(ref) || packgen::coreItemIds().count(ref)) << id << " holds unknown " << ref;
        }
        EXPECT_EQ(rec.value("contents", Json::array()), contents) << id;
        if (!contents.empty()) ++packs;
    }
    EXPECT_GT(weapons, 10);
    // An exact count, so that a lost "contents" field on both sides cannot pass as agreement.
    EXPECT_EQ(packs, 7);

    // "Varies" is missing from this table on purpose. Such items must have no rarity field, and
    // the comparison below then expects null.
    const std::map<std::string, std::string> rarities = {
        {"Common", "обычный"}, {"Uncommon", "необычный"}, {"Rare", "редкий"}, {"Very Rare", "очень редкий"},
        {"Legendary", "легендарный"}, {"Artifact", "артефакт"}};
    // Keyed by the data set's category. Armour, weapons and staffs are absent because their kind
    // depends on the base item. Magic ammunition counts as wondrous, as it has no weapon block.
    const std::map<std::string, std::string> kinds = {
        {"wondrous-items", "wondrous"}, {"ring", "ring"}, {"potion", "consumable"}, {"wand", "focus"},
        {"rod", "focus"}, {"ammunition", "wondrous"}};
    int magic = 0;
    for (const Json& g : srdData().magicItems) {
        const std::string id = g["index"];
        // Variants are the single steps of an item that the pack carries once, so they are skipped
        // along with compiled-in items and twins.
        if (g.value("variant", false) || packgen::coreItemIds().count(id) || packgen::droppedTwinIds().count(id))
            continue;
        ASSERT_TRUE(pack.count(id)) << id;
        const Json& rec = *pack[id];
        ++magic;
        const std::string rarity = g["rarity"]["name"];
        EXPECT_EQ(rec.value("rarity", Json()), rarities.count(rarity) ? Json(rarities.at(rarity)) : Json()) << id;
        const std::string line = g["desc"][0];
        // The attunement is read from the printed category line, the first string of "desc", and a
        // missing flag in the pack counts as false.
        EXPECT_EQ(rec.value("requiresAttunement", false), line.find("requires attunement") != std::string::npos) << id;
        // Armour, weapons and staffs: the test of magic arms above.
        if (auto k = kinds.find(g["equipment_category"]["index"]); k != kinds.end()) {
            EXPECT_EQ(rec["kind"], k->second) << id;
        }
    }
    // Each counted item was found under its id, so the equal totals show that the pack holds no
    // item from elsewhere.
    EXPECT_EQ(mundane + magic, static_cast<int>(pack.size()));
}

// Every magic armour and weapon of the data set against its base item as the data
// set gives it. The base and the bonus are read off the printed items here, not
// taken from the converter.
TEST(PackgenSrd, EveryMagicArmourAndWeaponCarriesItsBaseItem) {
    if (!haveSrdData()) GTEST_SKIP() << "no SRD data set in " << kSrdDir;
    // What a reader of the printed item would expect. The last three members describe departures
    // from the base and have defaults, so most rows need just the base and the bonus.
    struct Expect {
        const char* base;
        int bonus;
        const char* damageType = nullptr;  // another damage type than the base's
        bool finesse = false;              // gains the finesse property
        bool unburdened = false;           // no Strength or stealth penalty
    };
    // For a category that allows several items the row holds the converter's fixed reading: plate
    // armour for armour, a longsword for swords and a battleaxe for the axe. Changing that choice
    // in the converter means changing these rows. A bonus of 0 covers items with no bonus and
    // those whose bonus holds under a condition.
    const std::map<std::string, Expect> table = {
        {"adamantine-armor", {"plate-armor", 0}}, {"animated-shield", {"shield", 0}}, {"armor", {"plate-armor", 1}},
        {"armor-of-invulnerability", {"plate-armor", 0}}, {"armor-of-resistance", {"plate-armor", 0}},
        {"armor-of-vulnerability", {"plate-armor", 0}}, {"arrow-catching-shield", {"shield", 0}},
        {"demon-armor", {"plate-armor", 1}}, {"dragon-scale-mail", {"scale-mail", 1}},
        {"dwarven-plate", {"plate-armor", 2}}, {"elven-chain", {"chain-shirt", 1}},
        {"glamoured-studded-leather-armor", {"studded-leather-armor", 1}},
        {"mithral-armor", {"plate-armor", 0, nullptr, false, true}}, {"plate-armor-of-etherealness", {"plate-armor", 0}},
        {"shield-of-missile-attraction", {"shield", 0}}, {"spellguard-shield", {"shield", 0}},
        {"berserker-axe", {"battleaxe", 1}}, {"dagger-of-venom", {"dagger", 1}}, {"dancing-sword", {"longsword", 0}},
        {"defender", {"longsword", 3}}, {"dragon-slayer", {"longsword", 1}}, {"dwarven-thrower", {"warhammer", 3}},
        {"flame-tongue", {"longsword", 0}}, {"frost-brand", {"longsword", 0}}, {"giant-slayer", {"longsword", 1}},
        {"hammer-of-thunderbolts", {"maul", 1}}, {"holy-avenger", {"longsword", 3}},
        {"javelin-of-lightning", {"javelin", 0}}, {"luck-blade", {"longsword", 1}}, {"mace-of-disruption", {"mace", 0}},
        {"mace-of-smiting", {"mace", 1}}, {"mace-of-terror", {"mace", 0}}, {"nine-lives-stealer", {"longsword", 2}},
        {"oathbow", {"longbow", 0}}, {"scimitar-of-speed", {"scimitar", 2}},
        {"sun-blade", {"longsword", 2, "излучение", true}}, {"sword-of-life-stealing", {"longsword", 0}},
        {"sword-of-sharpness", {"longsword", 0}}, {"sword-of-wounding", {"longsword", 0}},
        {"trident-of-fish-command", {"trident", 0}}, {"vicious-weapon", {"longsword", 0}},
        {"vorpal-sword", {"longsword", 3}}, {"weapon", {"longsword", 1}},
        {"staff-of-charming", {"quarterstaff", 0}}, {"staff-of-power", {"quarterstaff", 2}},
        {"staff-of-striking", {"quarterstaff", 3}}, {"staff-of-the-magi", {"quarterstaff", 2}},
        {"staff-of-the-woodlands", {"quarterstaff", 2}}, {"staff-of-thunder-and-lightning", {"quarterstaff", 2}},
        {"staff-of-withering", {"quarterstaff", 0}}};

    // The table holds exactly the data set's magic armour and weapons (ammunition is
    // no weapon the sheet attacks with) and its staffs that are quarterstaffs.
    std::set<std::string> inData, inTable;
    std::map<std::string, const Json*> magic, equipment;
    // Base items are looked up in the data set and not in the pack, because many of them are
    // compiled in and absent from it.
    for (const Json& e : srdData().equipment) equipment[e["index"]] = &e;
    for (const Json& g : srdData().magicItems) {
        const std::string id = g["index"];
        if (g.value("variant", false) || packgen::coreItemIds().count(id)) continue;
        magic[id] = &g;
        std::string text;
        for (const auto& d : g["desc"]) text += d.get<std::string>() + "\n";
        const std::string category = g["equipment_category"]["index"];
        // Staffs count only if their text says they can be used as a magic quarterstaff. That is
        // the same phrase by which the converter gives a staff a weapon block.
        if (category == "armor" || category == "weapon" ||
            (category == "staff" && text.find("as a magic quarterstaff") != std::string::npos))
            inData.insert(id);
    }
    for (const auto& [id, e] : table) inTable.insert(id);
    // Comparing the sets finds errors in both directions: an item of the data that has no row and
    // a row whose item is gone.
    EXPECT_EQ(inTable, inData);
    EXPECT_EQ(inData.size(), 50u);

    std::map<std::string, const Json*> pack;
    for (const auto& i : committedPack()["templates"]["items"]) pack[i["id"]] = &i;
    static const std::map<std::string, std::string> damageTypes = {
        {"slashing", "рубящий"}, {"piercing", "колющий"}, {"bludgeoning", "дробящий"}};
    static const std::map<std::string, std::string> propertyWords = {
        {"two-handed", "двуручное"}, {"heavy", "тяжёлое"}, {"thrown", "метательное"}, {"ammunition", "боеприпасы"},
        {"reach", "досягаемость"}, {"light", "лёгкое"}, {"loading", "заряжаемое"}, {"monk", "монашеское"},
        {"finesse", "фехтовальное"}, {"versatile", "универсальное"}};
    auto span = [](const Json& r) { return std::to_string(r["normal"].get<int>()) + "/" + std::to_string(r["long"].get<int>()); };
    for (const auto& [id, e] : table) {
        // Adds the item's id to each failure message of this pass, since the checks below do not
        // repeat it.
        SCOPED_TRACE(id);
        ASSERT_TRUE(pack.count(id)) << "not in the pack";
        ASSERT_TRUE(equipment.count(e.base)) << e.base;
        const Json& rec = *pack[id];
        const Json& base = *equipment[e.base];
        // The data set names the bonus ("+2 bonus", or "(+1)" in the category line).
        std::string text;
        for (const auto& d : (*magic[id])["desc"]) text += d.get<std::string>() + "\n";
        // Confirms that the bonus in the table is really printed in the item's text. Rows with 0
        // are left out, because their text may still name a bonus that holds only under a
        // condition.
        if (e.bonus) {
            EXPECT_TRUE(text.find("+" + std::to_string(e.bonus) + " bonus") != std::string::npos ||
                        text.find("(+" + std::to_string(e.bonus) + ")") != std::string::npos);
        }
        EXPECT_EQ(rec.value("weight", Json()), base["weight"]);

        if (base["equipment_category"]["index"] == "armor") {
            // The bonus is added to the base value: chain shirt 13 + 1 = 14, plate 18 + 2 = 20 for
            // the dwarven one.
            const int ac = base["armor_class"]["base"].get<int>() + e.bonus;
            // A shield has no armour block. Its armour class is a modifier that adds to the
            // wearer's, so the remaining armour checks do not apply and the pass ends here.
            if (base["armor_category"] == "Shield") {
                EXPECT_EQ(rec["kind"], "shield");
                EXPECT_FALSE(rec.contains("armor"));
                EXPECT_EQ(rec["modifiers"], Json::parse(R"J([{"target":{"kind":"ac"},"value":)J" + std::to_string(ac) + "}]"));
                continue;
            }
            EXPECT_EQ(rec["kind"], "armor");
            ASSERT_TRUE(rec.contains("armor"));
            const Json& a = rec["armor"];
            std::string type = base["armor_category"];
            // Turns the first letter into lower case by its distance in ASCII: "Medium" becomes
            // "medium". It works because the data writes these words with a capital.
            type[0] = static_cast<char>(type[0] - 'A' + 'a');
            EXPECT_EQ(a["type"], type);
            EXPECT_EQ(a["baseAC"], ac);
            // The cap on the Dexterity bonus has three forms: null for light armour, a number for
            // medium and no key for heavy. Null and a missing key are therefore different
            // statements, and contains() is needed to tell them apart.
            if (type == "light") { EXPECT_TRUE(a.contains("dexCap") && a["dexCap"].is_null()); }
            if (type == "medium") { EXPECT_EQ(a["dexCap"], base["armor_class"].value("max_bonus", 2)); }
            if (type == "heavy") { EXPECT_FALSE(a.contains("dexCap")); }
            // Plate demands a Strength score and hinders stealth. The item marked `unburdened` is
            // built on plate but drops both, so a value copied straight from the base would fail.
            const int strength = e.unburdened ? 0 : base.value("str_minimum", 0);
            EXPECT_EQ(a.value("strength", 0), strength);
            EXPECT_EQ(a.value("stealthDisadvantage", false), !e.unburdened && base.value("stealth_disadvantage", false));
            EXPECT_FALSE(rec.contains("weapon"));
            continue;
        }
        EXPECT_EQ(rec["kind"], "weapon");
        ASSERT_TRUE(rec.contains("weapon"));
        const Json& w = rec["weapon"];
        EXPECT_EQ(w["category"], base["weapon_category"] == "Simple" ? "simple" : "martial");
        EXPECT_EQ(w["reach"], base["weapon_range"] == "Melee" ? "melee" : "ranged");
        EXPECT_EQ(w["damage"], base["damage"]["damage_dice"]);
        // The damage type is the base item's unless the row names another. The sun blade is a
        // longsword in its dice but deals "излучение".
        EXPECT_EQ(w["damageType"], e.damageType ? e.damageType : damageTypes.at(base["damage"]["damage_type"]["index"]));
        std::vector<std::string> expected;
        for (const auto& p : base["properties"]) {
            const std::string index = p["index"];
            std::string word = propertyWords.at(index);
            // The same rules for property words as in the test of mundane items, so a magic weapon
            // reads like its base.
            if (index == "thrown" && base["weapon_range"] == "Melee") word += " (" + span(base["throw_range"]) + ")";
            if (index == "versatile") {
                std::string dice = base["two_handed_damage"]["damage_dice"];
                word += " (" + dice.replace(dice.find('d'), 1, "к") + ")";
            }
            expected.push_back(word);
        }
        // The gained property comes after those of the base; the order counts, as the lists are
        // compared element by element.
        if (e.finesse) expected.push_back("фехтовальное");
        EXPECT_EQ(w["properties"], Json(expected));
        if (base["weapon_range"] == "Ranged") {
            EXPECT_EQ(w.value("range", ""), span(base["range"]));
        } else {
            EXPECT_FALSE(w.contains("range"));
        }
        // A bonus of 0 is not written, so a missing field and 0 are the same here. The bonus stays
        // apart from the dice checked above.
        EXPECT_EQ(w.value("bonus", 0), e.bonus);
    }
}

// The items the pack leaves out are the same things as the compiled-in records that
// stand for them: the kept record has the data set's kind, weight and armour or
// weapon numbers, so a hero pointed at it loses nothing.
TEST(PackgenSrd, LeftOutTwinsMatchTheirCompiledInRecords) {
    if (!haveSrdData()) GTEST_SKIP() << "no SRD data set in " << kSrdDir;
    // The compiled-in records are read from their source file in the tree, not through the
    // converter, which knows them by id alone.
    std::ifstream in(std::filesystem::path(VELMORA_SOURCE_DIR) / "engine" / "data" / "items.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const Json core = Json::parse(ss.str(), nullptr, false);
    // Also covers a missing or broken file: parsing then gives a discarded value, which is no
    // array.
    ASSERT_TRUE(core.is_array());
    std::map<std::string, const Json*> coreById, data;
    // These pointers lead into `core`, which lives to the end of the test, and those in `data`
    // into the static data set. Equipment and magic items share one map because a twin can come
    // from either.
    for (const auto& r : core) coreById[r["id"]] = &r;
    for (const Json& e : srdData().equipment) data[e["index"]] = &e;
    for (const Json& g : srdData().magicItems) data[g["index"]] = &g;

    // A fixed number, so that an entry added or removed in the table is a conscious step. The boot
    // code keeps the same table, and the two have to change together.
    EXPECT_EQ(packgen::droppedTwinIds().size(), 11u);
    int armour = 0;
    for (const auto& [id, kept] : packgen::droppedTwinIds()) {
        SCOPED_TRACE(id);
        // The rule for a pair: the kept id is compiled in and the dropped one is not. If both
        // were, the entry would have no purpose; if neither were, stored references would lead
        // nowhere.
        EXPECT_TRUE(packgen::coreItemIds().count(kept)) << kept;
        EXPECT_FALSE(packgen::coreItemIds().count(id));
        ASSERT_TRUE(coreById.count(kept)) << kept << " is not compiled in";
        ASSERT_TRUE(data.count(id)) << "not in the data set";
        const Json& rec = *coreById[kept];
        const Json& item = *data[id];
        // Only magic items have a rarity in the data, so it serves to tell them from equipment.
        // They have no block to compare, and the pass ends after the kind.
        if (item.contains("rarity")) {  // a magic item: the luckstone
            EXPECT_EQ(rec["kind"], "wondrous");
            continue;
        }
        EXPECT_EQ(rec.value("weight", Json()), item["weight"]);
        std::vector<std::string> problems;
        // The numbers of the data set item go through the converter's own equipment reader, so the
        // kept record is compared with what the pack would have contained.
        auto block = packgen::equipmentBlock(item, problems);
        ASSERT_TRUE(block) << (problems.empty() ? "" : problems[0]);
        // Gear may be told apart further in the compiled-in data (rations are consumed).
        if (block->kind == "gear") {
            EXPECT_TRUE(rec["kind"] == "gear" || rec["kind"] == "consumable") << rec["kind"];
        } else {
            EXPECT_EQ(rec["kind"], block->kind);
        }
        if (block->kind == "armor") {
            ++armour;
            const Json& a = rec["armor"];
            EXPECT_EQ(a["type"], block->block["type"]);
            EXPECT_EQ(a["baseAC"], item["armor_class"]["base"]);
            // A missing strength in the kept record counts as 0, the value the data gives for
            // armour without a requirement.
            EXPECT_EQ(a.value("strength", 0), item["str_minimum"]);
            EXPECT_EQ(a.value("stealthDisadvantage", false), item["stealth_disadvantage"]);
        }
        if (block->kind == "weapon") {
            const Json& w = rec["weapon"];
            EXPECT_EQ(w["damage"], item["damage"]["damage_dice"]);
            EXPECT_EQ(w["damageType"], block->block["damageType"]);
            // Both sides fall back to an empty text, so a melee weapon without a range compares
            // equal and a range on one side alone does not.
            EXPECT_EQ(w.value("range", ""), block->block.value("range", ""));
        }
    }
    // Guards against a twin that stops being recognised as armour, which would skip the checks in
    // that branch without a failure.
    EXPECT_EQ(armour, 7);
}

// The wording of the readers on single phrases. The data set test above uses the same readers to
// build its expected values and so cannot find a wrong translation; this one can. Each group ends
// with a phrase that must be refused as a whole.
TEST(PackgenFields, StatBlockLines) {
    struct Case {
        std::string en;
        std::optional<std::string> ru;
    };
    for (const auto& c : std::vector<Case>{{"lawful evil", "законно-злой"},
                                           {"unaligned", "без мировоззрения"},
                                           {"any non-good alignment", "любое недоброе мировоззрение"},
                                           {"lawful stupid", std::nullopt}})
        EXPECT_EQ(packgen::alignmentRu(c.en), c.ru) << c.en;
    // An empty text is a valid answer and not a refusal, so it must come back as "" and not as
    // nullopt. The long rows show that commas do two jobs: they separate languages, and they also
    // stand inside "understands A, B, and C but can't speak". A plain split at commas would tear
    // that phrase apart.
    for (const auto& c : std::vector<Case>{
             {"", ""},
             {"Common, Draconic", "Общий, Драконий"},
             {"Infernal, telepathy 120 ft.", "Инфернальный, телепатия 120 фт"},
             {"understands Abyssal, Common, and Infernal but can't speak",
              "понимает язык Бездны, Общий и Инфернальный, но не говорит"},
             {"understands Abyssal, Celestial, Infernal, and Primordial but can't speak, telepathy 120 ft.",
              "понимает язык Бездны, Небесный, Инфернальный и Первичный, но не говорит, телепатия 120 фт"},
             {"Giant Eagle, understands Common and Auran but can't speak",
              "язык гигантских орлов, понимает Общий и Ауран, но не говорит"},
             {"any one language (usually Common)", "один любой язык (обычно Общий)"},
             {"Druidic plus any two languages", "Друидический и два любых языка"},
             {"Common, Klingon", std::nullopt}})
        EXPECT_EQ(packgen::languagesRu(c.en), c.ru) << c.en;
    // Here `en` holds a JSON object as text. The passive score is printed last even where the data
    // names it first, and the remark about blindness beyond the radius is translated, not dropped.
    // An unknown sense refuses the whole line.
    for (const auto& c : std::vector<Case>{
             {R"J({"darkvision":"120 ft.","passive_perception":20})J", "тёмное зрение 120 фт, пассивная Внимательность 20"},
             {R"J({"passive_perception":9,"blindsight":"30 ft. (blind beyond this radius)","tremorsense":"60 ft."})J",
              "слепое зрение 30 фт (за пределами этого радиуса ничего не видит), чувство вибрации 60 фт, "
              "пассивная Внимательность 9"},
             {R"J({"sonar":"60 ft.","passive_perception":9})J", std::nullopt}})
        EXPECT_EQ(packgen::sensesRu(Json::parse(c.en)), c.ru) << c.en;
    // Single types are found whatever the case of their letters, as "Lightning" shows. A qualified
    // phrase is translated as a whole, with the exception for the material at its end.
    for (const auto& c : std::vector<Case>{
             {"fire", "огонь"},
             {"Lightning", "молния"},
             {"piercing and slashing from nonmagical weapons that aren't adamantine",
              "колющий и рубящий урон от немагического оружия, кроме адамантинового"},
             {"damage from dragons", std::nullopt}})
        EXPECT_EQ(packgen::damageDefenceRu(c.en), c.ru) << c.en;
    // The prefix decides which reader is responsible: an index of the other kind gives nullopt
    // even if the word after it is known. That lets a caller try one reader after the other in
    // either order.
    EXPECT_EQ(packgen::saveKey("saving-throw-wis"), "wis");
    EXPECT_EQ(packgen::saveKey("skill-history"), std::nullopt);
    // The words after the prefix are joined into one key with inner capitals, "animal-handling" to
    // "animalHandling". An unknown skill is refused and not converted by rule.
    EXPECT_EQ(packgen::skillKey("skill-animal-handling"), "animalHandling");
    EXPECT_EQ(packgen::skillKey("skill-cooking"), std::nullopt);
}
