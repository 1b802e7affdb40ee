// The compiled-in spells, items and creatures, read straight from their data files
// through the template reader: ids and order, the fields the rules engine computes
// from, and the agreement between the hand-written creature stats and their texts.
#include "core/samples.h"
#include "core/templates.h"
#include "engine/data/builtin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vm;

namespace {

using Strings = std::vector<std::string>;

// Reads a data file from the source tree named at build time by VELMORA_SOURCE_DIR and turns its
// array into templates in file order. The checks here are EXPECT because gtest's ASSERT needs a
// void function. A bad file is therefore reported by name and the function carries on, so a
// failure further down may follow from the first one.
std::vector<Template> load(TemplateKind kind, const std::string& file) {
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/engine/data/" + file);
    EXPECT_TRUE(in) << file;
    const Json doc = Json::parse(in);
    EXPECT_TRUE(doc.is_array()) << file;
    std::vector<Template> out;
    // The record order is kept because the id tests below compare whole sequences. A sort or a
    // filter here would make them fail even with correct data.
    for (const Json& rec : doc) out.push_back(parseTemplate(kind, rec));
    return out;
}

// A function-local static: the file is read on the first call and the same vector serves the later
// tests. It is const and lives to the end of the program, so pointers and references into it stay
// valid across tests. If loading throws, the static stays uninitialised and the next caller tries
// again.
const std::vector<Template>& spells() {
    static const auto v = load(TemplateKind::Spell, "spells.json");
    return v;
}
const std::vector<Template>& items() {
    static const auto v = load(TemplateKind::Item, "items.json");
    return v;
}
const std::vector<Template>& creatures() {
    static const auto v = load(TemplateKind::Creature, "creatures.json");
    return v;
}

// Linear search that returns the first record with the id, or nullptr. The pointer refers into the
// list passed in, so that list must outlive it; the cached lists above do. Callers test it with
// ASSERT_NE before use.
const Template* find(const std::vector<Template>& list, const std::string& id) {
    for (const auto& t : list)
        if (t.id == id) return &t;
    return nullptr;
}

template <class T>
const T& body(const std::vector<Template>& list, const std::string& id) {
    // For places where a missing record needs no separate check: the exception ends the running
    // test and gtest reports its message, which names the id. T has to be the template type that
    // belongs to the list, since the result of as is dereferenced straight away.
    const Template* t = find(list, id);
    if (!t) throw std::runtime_error("no record " + id);
    return *t->as<T>();
}

// Flattens a list to its ids without sorting or removing duplicates, so one comparison with an
// expected list catches a missing, extra, repeated or moved record.
Strings ids(const std::vector<Template>& list) {
    Strings out;
    for (const auto& t : list) out.push_back(t.id);
    return out;
}

// Russian texts never carry Latin letters (look-alikes such as a Latin "о" included).
bool hasLatin(const std::string& s) {
    // Works on bytes. In UTF-8 a Cyrillic letter is made of bytes from 0x80 up, which cannot fall
    // in the two ASCII ranges; reading them as unsigned keeps them from turning negative. Digits
    // and punctuation pass. Dice in a Russian text must therefore be written 2к6, because the
    // Latin d of 2d6 would be found.
    for (unsigned char c : s)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return false;
}

// Rounds down, not towards zero, which matters below 10: a score of 9 gives -0.5 and so -1, where
// integer division would give 0. A score of 19 gives 4.5 and so 4.
int abilityMod(int score) { return static_cast<int>(std::floor((score - 10) / 2.0)); }

// The ability keys as the data spells them. They are matched exactly, so another case or a full
// name such as "strength" counts as unknown.
const std::set<std::string> kAbilities = {"str", "dex", "con", "int", "wis", "cha"};
const std::set<std::string> kSchools = {"abjuration", "conjuration", "divination", "enchantment",
                                        "evocation",  "illusion",    "necromancy", "transmutation"};

}  // namespace

// ---------------------------------------------------------------- spells

TEST(BuiltinCore, SpellIdsByLevelInListedOrder) {
    // The position in the outer list is the spell level, with cantrips at 0. The file has to hold
    // the levels in this order and the spells of a level in the order given here, so a new spell
    // goes in the same place in both.
    const std::vector<Strings> byLevel = {
        {"eldritch-blast", "fire-bolt", "ray-of-frost", "sacred-flame", "vicious-mockery", "mage-hand",
         "prestidigitation", "minor-illusion", "light", "guidance", "acid-splash", "chill-touch", "shocking-grasp",
         "poison-spray", "true-strike", "mending", "message", "spare-the-dying", "thaumaturgy", "dancing-lights"},
        {"magic-missile", "cure-wounds", "healing-word", "shield", "burning-hands", "charm-person", "detect-magic",
         "faerie-fire", "thunderwave", "sleep", "bless", "mage-armor", "guiding-bolt", "inflict-wounds", "hunters-mark",
         "witch-bolt", "disguise-self", "feather-fall", "fog-cloud", "goodberry", "find-familiar", "sanctuary"},
        {"invisibility", "misty-step", "scorching-ray", "hold-person", "spiritual-weapon", "lesser-restoration", "aid",
         "darkness", "flaming-sphere", "shatter", "suggestion", "web", "pass-without-trace", "spike-growth",
         "see-invisibility", "zone-of-truth"},
        {"fireball", "counterspell", "fly", "hunger-of-hadar", "dispel-magic", "revivify", "lightning-bolt", "haste",
         "slow", "fear", "hypnotic-pattern", "spirit-guardians", "vampiric-touch", "animate-dead", "conjure-animals",
         "sleet-storm", "water-breathing"},
        {"banishment", "polymorph", "dimension-door", "greater-invisibility", "blight", "ice-storm", "wall-of-fire",
         "stoneskin", "freedom-of-movement", "phantasmal-killer", "death-ward", "stone-shape"},
        {"cone-of-cold", "hold-monster", "wall-of-force", "mass-cure-wounds", "flame-strike", "greater-restoration",
         "raise-dead", "cloudkill", "dominate-person", "telekinesis", "wall-of-stone", "scrying"},
        {"disintegrate", "heal", "chain-lightning", "sunbeam", "true-seeing", "mass-suggestion"},
        {"finger-of-death", "delayed-blast-fireball", "teleport", "regenerate", "resurrection", "plane-shift"},
        {"power-word-stun", "dominate-monster", "sunburst", "feeblemind", "earthquake"},
        {"wish", "meteor-swarm", "power-word-kill", "time-stop", "true-resurrection", "foresight", "mass-heal"},
    };
    Strings expected;
    for (const auto& level : byLevel) expected.insert(expected.end(), level.begin(), level.end());
    // ASSERT, because the loop below indexes spells() by positions taken from this table. With
    // lists of different length it could read past the end.
    ASSERT_EQ(ids(spells()), expected);
    ASSERT_EQ(spells().size(), 123u);

    // Runs on across the levels and is not reset: the 20 cantrips take 0 to 19, so the first level
    // 1 spell is at 20 and, after 22 of those, the first level 2 spell is at 42.
    std::size_t i = 0;
    for (int level = 0; level < static_cast<int>(byLevel.size()); ++level)
        for (std::size_t k = 0; k < byLevel[level].size(); ++k, ++i)
            EXPECT_EQ(spells()[i].as<SpellTemplate>()->level, level) << spells()[i].id;
}

TEST(BuiltinCore, SpellFieldsHoldTogether) {
    // Tags are compared as whole strings, so a new tag or a changed spelling has to be added here.
    // "AoE" is spelled with Latin letters, which is why the tags are held to this list and not to
    // the Latin check used for names and texts.
    const std::set<std::string> tagVocabulary = {"урон",         "лечение", "контроль",  "AoE",      "атака",
                                                 "концентрация", "ритуал",  "поддержка", "полезное", "защита"};
    const std::set<std::string> classIds = {"bard",     "cleric",   "druid",   "paladin",
                                            "ranger",   "sorcerer", "warlock", "wizard"};
    const std::set<std::string> castingTimes = {"1 действие", "1 бонусное действие", "1 реакция", "1 мин", "10 мин",
                                                "1 ч"};
    // Dice terms, fixed numbers and the spell modifier joined by " + ".
    const std::regex formula(R"(^(\d+d\d+|\d+|spellMod)( \+ (\d+d\d+|\d+|spellMod))*$)");
    // The letters are alternatives in a group, not a character class: std::regex works on bytes
    // here, and a class would match half of a two-byte Cyrillic letter. В may stand only first, so
    // "В, С, М" and "С, М" match while "С, В" does not.
    const std::regex components(R"(^(В|С|М)(, (С|М))*$)");

    for (const Template& t : spells()) {
        // Adds the spell id to failures inside this iteration. The messages below mostly print
        // just the faulty value, which would not tell which of the many records it came from.
        SCOPED_TRACE(t.id);
        const auto& s = *t.as<SpellTemplate>();
        // Compares the tag's characters, not its address, since the elements are std::string. It
        // refers to the current s, so it belongs inside the loop.
        auto tagged = [&](const char* tag) { return std::count(s.tags.begin(), s.tags.end(), tag) > 0; };
        // Two spells SRD 5.1 does not have are the program's own.
        EXPECT_EQ(t.source, t.id == "witch-bolt" || t.id == "hunger-of-hadar" ? "хоумбрю" : "SRD");
        EXPECT_FALSE(t.name.empty());
        EXPECT_FALSE(hasLatin(t.name));
        // ASSERT guards the dereferences below. When it fails it leaves the whole test, so the
        // spells after this one go unchecked until the record is repaired.
        ASSERT_TRUE(s.text.has_value());
        EXPECT_FALSE(s.text->empty());
        EXPECT_FALSE(hasLatin(*s.text));
        EXPECT_TRUE(kSchools.count(s.school));
        EXPECT_FALSE(s.classes.empty());
        for (const auto& c : s.classes) EXPECT_TRUE(classIds.count(c)) << c;
        EXPECT_TRUE(castingTimes.count(s.castingTime)) << s.castingTime;
        EXPECT_FALSE(s.range.empty());
        EXPECT_TRUE(std::regex_match(s.components, components)) << s.components;

        ASSERT_FALSE(s.tags.empty());
        for (const auto& tag : s.tags) EXPECT_TRUE(tagVocabulary.count(tag)) << tag;
        // An equality of two booleans, so it fails both for a flagged spell without the tag and
        // for a tagged spell without the flag. The ritual check after it works the same way.
        EXPECT_EQ(tagged("концентрация"), s.concentration);
        EXPECT_EQ(tagged("ритуал"), s.ritual);
        // A spell that needs concentration says so in its duration ("До 1 мин").
        EXPECT_EQ(s.duration.rfind("До ", 0) == 0, s.concentration) << s.duration;

        if (s.save) { EXPECT_TRUE(kAbilities.count(*s.save)) << *s.save; }
        if (s.damageFormula) {
            // The whole formula has to match, including the single spaces round the plus: "1d8 +
            // spellMod" passes and "1d8+spellMod" does not.
            EXPECT_TRUE(std::regex_match(*s.damageFormula, formula)) << *s.damageFormula;
            EXPECT_TRUE(tagged("урон") || tagged("лечение"));
        }
        // Healing also uses damageFormula, so the formula alone does not mean damage. For
        // cure-wounds, "1d8 + spellMod" with the healing tag makes the right side false, and the
        // damage tag must be absent. For eldritch-blast, "1d10" without the healing tag makes it
        // true. A healing spell may lack a formula, but a damage spell may not.
        EXPECT_EQ(tagged("урон"), s.damageFormula.has_value() && !tagged("лечение"));

        ASSERT_TRUE(s.scaling.has_value());
        // The mode follows from the level alone: level 0 must say "cantrip" and the higher levels
        // "slot". Moving a spell between cantrips and levelled spells means changing both fields.
        EXPECT_EQ(s.scaling->mode, s.level == 0 ? "cantrip" : "slot");
        // Every spell with a damage or healing formula tells how it grows.
        EXPECT_EQ(s.scaling->note.has_value(), s.damageFormula.has_value());
        if (s.scaling->note) { EXPECT_FALSE(hasLatin(*s.scaling->note)) << *s.scaling->note; }
    }
}

TEST(BuiltinCore, ConcentrationAndRitualSpells) {
    Strings rituals;
    int concentration = 0;
    for (const Template& t : spells()) {
        const auto& s = *t.as<SpellTemplate>();
        if (s.ritual) rituals.push_back(t.id);
        // The flag adds 0 or 1, so the sum is the number of concentration spells.
        concentration += s.concentration;
    }
    // Collected in file order and compared in that order: two level 1 spells, then one of level 3.
    EXPECT_EQ(rituals, (Strings{"detect-magic", "find-familiar", "water-breathing"}));
    // A fixed total catches a flag lost or gained together with its tag and duration, a change the
    // per-spell consistency test would accept. Adding a concentration spell means raising this
    // number.
    EXPECT_EQ(concentration, 44);
}

TEST(BuiltinCore, SpellsOtherContentReliesOn) {
    struct Row {
        std::string id, name;
        Strings classes;
        // An empty optional is an expectation too: std::nullopt demands that the spell has no
        // formula or no save, it does not mean "not checked".
        std::optional<std::string> damage, save;
        std::string castingTime;
        bool concentration;
    };
    const std::vector<Row> rows = {
        // agonizing-blast adds the spell modifier to this one; the card shows its attack bonus.
        {"eldritch-blast", "Мистический заряд", {"warlock"}, "1d10", std::nullopt, "1 действие", false},
        {"hunger-of-hadar", "Голод Хадара", {"warlock"}, "2d6", "dex", "1 действие", true},
        {"witch-bolt", "Ведьмин снаряд", {"sorcerer", "warlock", "wizard"}, "1d12", std::nullopt, "1 действие", true},
        {"cure-wounds", "Лечение ран", {"bard", "cleric", "druid", "paladin", "ranger"}, "1d8 + spellMod",
         std::nullopt, "1 действие", false},
        {"healing-word", "Лечащее слово", {"bard", "cleric", "druid"}, "1d4 + spellMod", std::nullopt,
         "1 бонусное действие", false},
        {"shield", "Щит", {"sorcerer", "wizard"}, std::nullopt, std::nullopt, "1 реакция", false},
        {"hold-person", "Удержание личности", {"bard", "cleric", "druid", "sorcerer", "warlock", "wizard"},
         std::nullopt, "wis", "1 действие", true},
        {"message", "Сообщение", {"bard", "sorcerer", "wizard"}, std::nullopt, std::nullopt, "1 действие", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        const Template* t = find(spells(), r.id);
        ASSERT_NE(t, nullptr);
        const auto& s = *t->as<SpellTemplate>();
        EXPECT_EQ(t->name, r.name);
        // Compares the lists in order, so the classes in the data must keep the alphabetical order
        // of the rows above.
        EXPECT_EQ(s.classes, r.classes);
        EXPECT_EQ(s.damageFormula, r.damage);
        EXPECT_EQ(s.save, r.save);
        EXPECT_EQ(s.castingTime, r.castingTime);
        EXPECT_EQ(s.concentration, r.concentration);
    }
    const auto& blast = body<SpellTemplate>(spells(), "eldritch-blast");
    EXPECT_EQ(blast.tags, (Strings{"урон", "атака"}));
    // Comparing an optional with a string is false when the optional is empty, so this checks both
    // that the note exists and its exact wording.
    EXPECT_EQ(blast.scaling->note, "Лучей: 1/2/3/4 на 1/5/11/17 ур.");
    const auto& cure = body<SpellTemplate>(spells(), "cure-wounds");
    EXPECT_EQ(cure.tags, (Strings{"лечение"}));
}

// ---------------------------------------------------------------- items

TEST(BuiltinCore, ItemIdsKindsAndBasics) {
    const Strings expected = {
        "padded", "leather", "studded-leather", "hide", "chain-shirt", "scale-mail", "breastplate", "half-plate",
        "ring-mail", "chain-mail", "splint", "plate", "shield",
        "club", "dagger", "handaxe", "mace", "quarterstaff", "spear", "light-crossbow", "shortbow", "shortsword",
        "rapier", "longsword", "battleaxe", "warhammer", "greatsword", "longbow",
        "backpack", "rations", "rope-hempen", "torch", "spellbook", "component-pouch", "arcane-focus",
        "potion-of-healing", "ring-of-protection", "cloak-of-protection", "studded-leather-plus-1",
        "half-plate-plus-1", "plate-plus-1", "shield-plus-1", "bracers-of-defense", "ring-of-resistance",
        "ring-of-free-action", "amulet-of-health", "headband-of-intellect", "gauntlets-of-ogre-power",
        "belt-of-hill-giant-strength", "stone-of-good-luck", "bag-of-holding", "boots-of-speed",
        "boots-of-elvenkind", "cloak-of-elvenkind", "winged-boots", "slippers-of-spider-climbing",
        "goggles-of-night", "eyes-of-the-eagle", "hat-of-disguise", "gem-of-brightness", "driftglobe",
        "immovable-rod", "pearl-of-power", "portable-hole", "sending-stones", "decanter-of-endless-water",
        "wand-of-magic-missiles", "wand-of-fireballs", "staff-of-healing", "staff-of-fire",
        "rod-of-the-pact-keeper-plus-1", "potion-of-greater-healing", "potion-of-superior-healing", "potion-of-supreme-healing",
        "potion-of-flying", "potion-of-giant-strength", "potion-of-invisibility", "spell-scroll"};
    ASSERT_EQ(ids(items()), expected);

    const std::set<std::string> kinds = {"armor", "shield", "weapon", "ring", "wondrous", "focus", "consumable", "gear"};
    const std::set<std::string> rarities = {"обычный", "необычный", "редкий", "очень редкий", "легендарный", "артефакт"};
    // A whole number, one space and a coin. Fractions, thousands separators and a missing space
    // are rejected.
    const std::regex cost(R"(^\d+ (зм|см|мм)$)");
    for (const Template& t : items()) {
        SCOPED_TRACE(t.id);
        const auto& it = *t.as<ItemTemplate>();
        // Items the SRD data set has no record for are the program's own (the generic
        // arcane focus, the +1 shield).
        const bool own = t.id == "driftglobe" || t.id == "sending-stones" || t.id == "rod-of-the-pact-keeper-plus-1" ||
                         t.id == "arcane-focus" || t.id == "shield-plus-1";
        EXPECT_EQ(t.source, own ? "хоумбрю" : "SRD 5.1");
        EXPECT_FALSE(hasLatin(t.name));
        EXPECT_TRUE(kinds.count(it.kind)) << it.kind;
        // Rarity and cost are optional, so their form is checked only when they are present.
        // Whether an item may lack both is decided at the end of the loop.
        if (it.rarity) { EXPECT_TRUE(rarities.count(*it.rarity)) << *it.rarity; }
        if (it.cost) { EXPECT_TRUE(std::regex_match(*it.cost, cost)) << *it.cost; }
        ASSERT_TRUE(it.description.has_value());
        EXPECT_FALSE(it.description->empty());
        EXPECT_FALSE(hasLatin(*it.description));
        // Only armour carries an armour block, only weapons a weapon block.
        EXPECT_EQ(it.armor.has_value(), it.kind == "armor");
        EXPECT_EQ(it.weapon.has_value(), it.kind == "weapon");
        // Magic items have a rarity; mundane ones a price.
        EXPECT_TRUE(it.rarity || it.cost || t.id == "potion-of-giant-strength" || t.id == "spell-scroll");
    }
}

TEST(BuiltinCore, NamesOtherContentReuses) {
    const std::map<std::string, std::string> names = {
        {"padded", "Стёганый доспех"},
        {"leather", "Кожаный доспех"},
        {"studded-leather", "Проклёпанный кожаный доспех"},
        {"hide", "Шкурный доспех"},
        {"half-plate", "Полулаты"},
        {"splint", "Наборный доспех"},
        {"plate", "Латы"},
        {"chain-mail", "Кольчуга"},
        {"shield", "Щит"},
        {"light-crossbow", "Лёгкий арбалет"},
        {"stone-of-good-luck", "Камень удачи"},
        {"amulet-of-health", "Амулет здоровья"},
    };
    // Names are matched letter for letter, so replacing ё with е in the data is a failure here.
    for (const auto& [id, name] : names) {
        const Template* t = find(items(), id);
        ASSERT_NE(t, nullptr) << id;
        EXPECT_EQ(t->name, name) << id;
    }
}

TEST(BuiltinCore, ArmourBlocks) {
    struct Row {
        std::string id, type;
        int baseAC;
        // Empty means that the Dexterity bonus has no cap, which differs from a cap of 0. In the
        // rows {} stands for that, and the light and heavy armours both use it. The defaults of
        // the next two fields let short rows leave them out.
        std::optional<int> dexCap;
        std::optional<int> strength = {};
        bool stealth = false;  // disadvantage on Dexterity (Stealth) checks
    };
    const std::vector<Row> rows = {
        {"padded", "light", 11, {}, {}, true},  {"leather", "light", 11, {}},     {"studded-leather", "light", 12, {}},
        {"hide", "medium", 12, 2},              {"chain-shirt", "medium", 13, 2}, {"scale-mail", "medium", 14, 2, {}, true},
        {"breastplate", "medium", 14, 2},       {"half-plate", "medium", 15, 2, {}, true},
        {"ring-mail", "heavy", 14, {}, {}, true}, {"chain-mail", "heavy", 16, {}, 13, true},
        {"splint", "heavy", 17, {}, 15, true},  {"plate", "heavy", 18, {}, 15, true},
        {"studded-leather-plus-1", "light", 13, {}},
        {"half-plate-plus-1", "medium", 16, 2, {}, true},
        {"plate-plus-1", "heavy", 19, {}, 15, true},
    };
    std::size_t withBlock = 0;
    // has_value adds 0 or 1, giving the number of items with an armour block. As the rows name
    // distinct ids and each one is required below to have such a block, equal counts mean that no
    // item outside the table has one.
    for (const Template& t : items()) withBlock += t.as<ItemTemplate>()->armor.has_value();
    EXPECT_EQ(withBlock, rows.size());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        const auto& it = body<ItemTemplate>(items(), r.id);
        ASSERT_TRUE(it.armor.has_value());
        EXPECT_EQ(it.armor->type, r.type);
        // An enchanted armour is expected to have the raised number here: studded leather goes
        // from 12 to 13, half plate from 15 to 16 and plate from 18 to 19.
        EXPECT_EQ(it.armor->baseAC, r.baseAC);
        EXPECT_EQ(it.armor->dexCap, r.dexCap);
        EXPECT_EQ(it.armor->strength, r.strength);
        EXPECT_EQ(it.armor->stealthDisadvantage, r.stealth);
        EXPECT_TRUE(it.modifiers.empty());  // the +1 is in the base, never added twice
    }
}

TEST(BuiltinCore, MachineUsableItemEffects) {
    struct Mod {
        std::string kind;
        std::optional<std::string> ability;
        double value;
    };
    struct Row {
        std::string id;
        std::vector<Mod> mods;
        bool attunement;
    };
    // A shield has no armour block, so its bonus is an "ac" modifier. The +1 shield is expected to
    // carry a single modifier of 3, not a 2 and a separate 1. For setAbilityScore the value is the
    // score itself, not an amount to add.
    const std::vector<Row> rows = {
        {"shield", {{"ac", {}, 2}}, false},
        {"shield-plus-1", {{"ac", {}, 3}}, false},
        {"ring-of-protection", {{"ac", {}, 1}, {"saveAll", {}, 1}}, true},
        {"cloak-of-protection", {{"ac", {}, 1}, {"saveAll", {}, 1}}, true},
        {"bracers-of-defense", {{"ac", {}, 2}}, true},
        {"stone-of-good-luck", {{"check", {}, 1}, {"saveAll", {}, 1}}, true},
        {"rod-of-the-pact-keeper-plus-1", {{"spellDC", {}, 1}, {"spellAttack", {}, 1}}, true},
        {"amulet-of-health", {{"setAbilityScore", "con", 19}}, true},
        {"headband-of-intellect", {{"setAbilityScore", "int", 19}}, true},
        {"gauntlets-of-ogre-power", {{"setAbilityScore", "str", 19}}, true},
        {"belt-of-hill-giant-strength", {{"setAbilityScore", "str", 21}}, true},
    };
    // Filled by the first loop and read by the second, which takes an item missing from it to have
    // no modifiers. A new item with modifiers therefore needs a row above.
    std::set<std::string> listed;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        listed.insert(r.id);
        const auto& it = body<ItemTemplate>(items(), r.id);
        EXPECT_EQ(it.requiresAttunement, r.attunement);
        // Must stop the test when the sizes differ, because the loop uses one index for both
        // lists. Modifiers are matched by position, so their order in the data matters as well.
        ASSERT_EQ(it.modifiers.size(), r.mods.size());
        for (std::size_t i = 0; i < r.mods.size(); ++i) {
            EXPECT_EQ(it.modifiers[i].target.kind, r.mods[i].kind);
            EXPECT_EQ(it.modifiers[i].target.ability, r.mods[i].ability);
            // The value is a variant. Checking the alternative first gives a plain failure here,
            // where std::get would throw on a value of another type.
            ASSERT_TRUE(std::holds_alternative<double>(it.modifiers[i].value));
            // Exact comparison of doubles is fine here, as the expected values are small whole
            // numbers with an exact representation.
            EXPECT_EQ(std::get<double>(it.modifiers[i].value), r.mods[i].value);
        }
    }
    // No other item carries a modifier; only the staff of fire grants a resistance.
    for (const Template& t : items()) {
        const auto& it = *t.as<ItemTemplate>();
        if (!listed.count(t.id)) { EXPECT_TRUE(it.modifiers.empty()) << t.id; }
        // Compares with an empty list for the other items, so a resistance added to one of them
        // fails even though no row mentions it.
        EXPECT_EQ(it.damageResistances, t.id == "staff-of-fire" ? Strings{"огонь"} : Strings{}) << t.id;
        EXPECT_TRUE(it.damageImmunities.empty() && it.conditionImmunities.empty()) << t.id;
    }
    EXPECT_TRUE(body<ItemTemplate>(items(), "staff-of-fire").requiresAttunement);
}

// Reads a weapon block the way the attack lines do: finesse, versatile die and range.
TEST(BuiltinCore, WeaponsReadByTheAttackRules) {
    // A stem without its ending, so it is found whatever the grammatical form of the property.
    const std::regex finesse("фехтовальн");
    // Takes the die from the brackets after the word, whatever its ending: "универсальное (1к8)"
    // gives "1к8". The letter here is the Cyrillic к, while the damage field uses the Latin d,
    // which is why the rows mix "1d6" and "1к8".
    const std::regex versatile(R"(универсальн\S*\s*\((\d*к\d+)\))");
    // Takes two numbers with a slash from brackets: "(20/60)" gives "20/60". Spaces round the
    // slash are accepted but stay in the result, so they would not equal the expected string.
    const std::regex pair(R"(\((\d+\s*/\s*\d+)\))");
    struct Row {
        std::string id, category, reach, damage, damageType;
        bool finesse;
        std::string versatile, range;
    };
    const std::vector<Row> rows = {
        {"club", "simple", "melee", "1d4", "дробящий", false, "", ""},
        {"dagger", "simple", "melee", "1d4", "колющий", true, "", "20/60"},
        {"handaxe", "simple", "melee", "1d6", "рубящий", false, "", "20/60"},
        {"mace", "simple", "melee", "1d6", "дробящий", false, "", ""},
        {"quarterstaff", "simple", "melee", "1d6", "дробящий", false, "1к8", ""},
        {"spear", "simple", "melee", "1d6", "колющий", false, "1к8", "20/60"},
        {"light-crossbow", "simple", "ranged", "1d8", "колющий", false, "", "80/320"},
        {"shortbow", "simple", "ranged", "1d6", "колющий", false, "", "80/320"},
        {"shortsword", "martial", "melee", "1d6", "колющий", true, "", ""},
        {"rapier", "martial", "melee", "1d8", "колющий", true, "", ""},
        {"longsword", "martial", "melee", "1d8", "рубящий", false, "1к10", ""},
        {"battleaxe", "martial", "melee", "1d8", "рубящий", false, "1к10", ""},
        {"warhammer", "martial", "melee", "1d8", "дробящий", false, "1к10", ""},
        {"greatsword", "martial", "melee", "2d6", "рубящий", false, "", ""},
        {"longbow", "martial", "ranged", "1d8", "колющий", false, "", "150/600"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        const Template* t = find(items(), r.id);
        ASSERT_NE(t, nullptr);
        const auto& w = *t->as<ItemTemplate>()->weapon;
        EXPECT_EQ(w.category, r.category);
        EXPECT_EQ(w.reach, r.reach);
        EXPECT_EQ(w.damage, r.damage);
        EXPECT_EQ(w.damageType, r.damageType);
        bool isFinesse = false;
        // A weapon's own range field has priority. Only when it is absent or empty is the range
        // looked for among the properties.
        std::string die, range = w.range.value_or("");
        for (const auto& p : w.properties) {
            std::smatch m;
            // Once set it stays set, so the position of the finesse property in the list does not
            // matter.
            isFinesse = isFinesse || std::regex_search(p, finesse);
            // The first match wins, for the die and for the range below. The match results point
            // into p, and the assignment copies the characters out before m is used again.
            if (die.empty() && std::regex_search(p, m, versatile)) die = m[1];
            if (range.empty() && std::regex_search(p, m, pair)) range = m[1];
        }
        EXPECT_EQ(isFinesse, r.finesse);
        EXPECT_EQ(die, r.versatile);
        EXPECT_EQ(range, r.range);
    }
}

// ---------------------------------------------------------------- creatures

TEST(BuiltinCore, CreatureIdsAndBasics) {
    const Strings expected = {"imp",    "hadar-tentacle", "wolf",     "dire-wolf", "brown-bear", "panther",
                              "giant-spider", "giant-eagle", "owl",   "pseudodragon", "sprite", "skeleton",
                              "zombie", "quasit",         "goblin",   "orc",       "bandit",     "kobold",
                              "ghoul",  "ogre",           "owlbear",  "cat",       "hawk",       "bat"};
    ASSERT_EQ(ids(creatures()), expected);

    const std::set<std::string> actionKinds = {"action", "bonus", "reaction", "passive"};
    const std::set<std::string> statKinds = {"attack", "save", "damage", "flat"};
    // Gathers the sizes seen over the loop. The checks after it ask whether particular sizes occur
    // at all, not which creature has them.
    std::set<std::string> sizes;
    int withSchool = 0;
    for (const Template& t : creatures()) {
        SCOPED_TRACE(t.id);
        const auto& c = *t.as<CreatureTemplate>();
        EXPECT_EQ(t.source, t.id == "hadar-tentacle" ? "хоумбрю" : "SRD 5.1");
        EXPECT_FALSE(hasLatin(t.name));
        EXPECT_FALSE(hasLatin(c.kind));
        ASSERT_TRUE(c.icon.has_value());
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the icon begins with "ra-".
        EXPECT_EQ(c.icon->rfind("ra-", 0), 0u);
        if (c.school) {
            ++withSchool;
            EXPECT_TRUE(kSchools.count(*c.school)) << *c.school;
        }
        sizes.insert(c.size);
        // The tentacle is an area effect without ability scores, hit points or a numeric armour
        // class. Its own test further down requires exactly that.
        if (t.id != "hadar-tentacle") {
            ASSERT_TRUE(c.abilities.has_value());
            EXPECT_EQ(c.abilities->size(), 6u);
            EXPECT_EQ(c.proficiency, 2);  // every one of them is of challenge 3 or lower
            EXPECT_TRUE(std::holds_alternative<int>(c.ac));
            EXPECT_TRUE(c.hp.has_value());
        }
        // Joins name and text so that one call covers both. An empty text fails as well, since the
        // whole condition has to be false.
        for (const auto& tr : c.traits) EXPECT_FALSE(tr.text.empty() || hasLatin(tr.name + tr.text)) << tr.name;
        ASSERT_FALSE(c.actions.empty());
        for (const auto& a : c.actions) {
            EXPECT_TRUE(actionKinds.count(a.kind)) << a.name;
            ASSERT_TRUE(a.text.has_value()) << a.name;
            EXPECT_FALSE(hasLatin(a.name + *a.text)) << a.name;
            for (const auto& st : a.stats) EXPECT_TRUE(statKinds.count(st.kind)) << a.name;
        }
    }
    EXPECT_EQ(withSchool, 19);
    // Set members are matched whole, so the longer size checked next does not satisfy this one;
    // both have to occur.
    EXPECT_TRUE(sizes.count("Крошечное"));
    EXPECT_TRUE(sizes.count("Крошечное исчадие"));  // the imp
}

// The attack bonus a stat line shows (ability modifier + proficiency, or the flat
// value) is the SRD's to-hit bonus.
TEST(BuiltinCore, CreatureAttackBonusesMatchTheSrd) {
    struct Row {
        std::string creature, action;
        int bonus;
    };
    const std::vector<Row> rows = {
        {"imp", "Жало (укус в облике зверя)", 5},
        {"wolf", "Укус", 4},
        {"dire-wolf", "Укус", 5},
        {"brown-bear", "Укус", 5},  // STR 19 would give +6: the SRD's +5 is kept as a flat value
        {"brown-bear", "Когти", 5},
        {"giant-spider", "Паутина (перезарядка 5–6)", 5},
        {"sprite", "Длинный меч", 2},
        {"sprite", "Короткий лук", 6},
        {"quasit", "Когти (укус в облике зверя)", 4},
        {"bandit", "Скимитар", 3},
        {"ghoul", "Укус", 2},
        {"ghoul", "Когти", 4},
        {"ogre", "Палица", 6},
        {"owlbear", "Клюв", 7},
        {"cat", "Когти", 0},
        {"hawk", "Когти", 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.creature + " / " + r.action);
        const auto& c = body<CreatureTemplate>(creatures(), r.creature);
        const CreatureAction* action = nullptr;
        // Finds the action by its full printed name, with any note in brackets. The pointer stays
        // valid after the loop because it refers into the cached creature list.
        for (const auto& a : c.actions)
            if (a.name == r.action) action = &a;
        ASSERT_NE(action, nullptr);
        ASSERT_FALSE(action->stats.empty());
        // The attack bonus has to be the first stat of the action; in a later place the label
        // check below fails.
        const ActionStat& st = action->stats.front();
        EXPECT_EQ(st.label, "Бонус атаки");
        if (st.kind == "attack") {
            ASSERT_TRUE(st.ability.has_value());
            // For example, a score of 16 gives 3, and with proficiency 2 the bonus is 5. The brown
            // bear's 19 would give 4 + 2 = 6, so its expected 5 can only come through the flat
            // branch.
            EXPECT_EQ(abilityMod(c.abilities->at(*st.ability)) + c.proficiency, r.bonus);
        } else {
            ASSERT_EQ(st.kind, "flat");
            ASSERT_TRUE(st.value.has_value());
            const std::string shown = std::get<std::string>(*st.value);
            // A flat value is text with its sign. to_string writes a minus by itself, so a plus is
            // added from zero up: 5 becomes "+5" and 0 becomes "+0".
            EXPECT_EQ(shown, (r.bonus >= 0 ? "+" : "") + std::to_string(r.bonus));
        }
    }
}

// Every stat line agrees with the action's own text: a damage formula over an ability
// matches the printed "XкY + N", a save stat gives the printed DC, a flat bonus is the
// printed one, and the number of damage lines matches the printed dice.
TEST(BuiltinCore, CreatureStatsAgreeWithTheirTexts) {
    const std::regex abilityFormula(R"(^(\d+)d(\d+) \+ (str|dex|con|int|wis|cha)$)");
    const std::regex diceFormula(R"(^(\d+)d(\d+)$)");
    const std::regex dc(R"(СЛ (\d+))");
    // Count the comparisons really made. Without them the test would also pass if the stats
    // vanished from the data or took a form that the branches below skip.
    int checkedDamage = 0, checkedSaves = 0;
    for (const Template& t : creatures()) {
        const auto& c = *t.as<CreatureTemplate>();
        // Without ability scores the modifier counts as 0, which lets the tentacle go through the
        // same loop as the others.
        auto mod = [&](const std::string& ab) { return c.abilities ? abilityMod(c.abilities->at(ab)) : 0; };
        for (const auto& a : c.actions) {
            SCOPED_TRACE(t.id + " / " + a.name);
            const std::string& text = *a.text;
            bool hasAttack = false;
            for (const auto& st : a.stats) {
                std::smatch m;
                // An attack bonus comes in two forms, computed from an ability or stored flat. A
                // flat stat counts only under this label, as other flat numbers may belong to
                // actions that are not attacks.
                if (st.kind == "attack" || (st.kind == "flat" && st.label == "Бонус атаки")) hasAttack = true;
                if (st.kind == "damage") {
                    ASSERT_TRUE(st.formula.has_value());
                    const std::string& f = *st.formula;
                    if (std::regex_match(f, m, abilityFormula)) {
                        // Rebuilds the dice as the text prints them. "2d6 + str" with a strength
                        // of 16 becomes "2к6 + 3", which must occur in the text letter for letter,
                        // spaces included.
                        const std::string printed = m[1].str() + "к" + m[2].str() + " + " + std::to_string(mod(m[3]));
                        EXPECT_NE(text.find(printed), std::string::npos) << f << " vs " << text;
                        ++checkedDamage;
                    } else if (std::regex_match(f, m, diceFormula)) {
                        EXPECT_NE(text.find(m[1].str() + "к" + m[2].str()), std::string::npos) << f;
                        ++checkedDamage;
                    } else {
                        // What remains has to be a plain whole number. Just its form is checked,
                        // not its presence in the text, so it does not add to checkedDamage.
                        EXPECT_TRUE(std::regex_match(f, std::regex(R"(^\d+$)"))) << f;
                    }
                } else if (st.kind == "save") {
                    ASSERT_TRUE(st.ability.has_value());
                    ASSERT_TRUE(std::regex_search(text, m, dc)) << text;
                    // The difficulty is 8 + proficiency + modifier: with proficiency 2 and a
                    // modifier of 1 the text must say 11. The search above takes the first number
                    // after "СЛ", so that is the one compared.
                    EXPECT_EQ(std::stoi(m[1]), 8 + c.proficiency + mod(*st.ability));
                    ++checkedSaves;
                } else if (st.kind == "flat") {
                    const std::string shown = std::get<std::string>(*st.value);
                    // The stored value already carries its sign, so "+5" is looked for as "бонус
                    // +5".
                    EXPECT_NE(text.find("бонус " + shown), std::string::npos) << shown;
                }
            }
            // An attack's stats always follow the text's kind of attack.
            EXPECT_EQ(hasAttack, text.find("атака оружием") != std::string::npos);
        }
    }
    EXPECT_GT(checkedDamage, 30);
    EXPECT_GT(checkedSaves, 8);
}

TEST(BuiltinCore, HadarTentacleIsTheSpellsEffect) {
    const Template* t = find(creatures(), "hadar-tentacle");
    ASSERT_NE(t, nullptr);
    const auto& c = *t->as<CreatureTemplate>();
    EXPECT_EQ(t->source, "хоумбрю");
    EXPECT_EQ(c.kind, "Вызвано · Голодная пустота");
    EXPECT_EQ(c.size, "Эффект области");
    EXPECT_EQ(c.cr, "—");
    // The armour class holds either a number or a text. The dash has to be stored as text, and
    // this check keeps the std::get below from throwing.
    ASSERT_TRUE(std::holds_alternative<std::string>(c.ac));
    EXPECT_EQ(std::get<std::string>(c.ac), "—");
    EXPECT_FALSE(c.abilities.has_value());
    EXPECT_EQ(c.proficiency, 0);
    EXPECT_FALSE(c.hp.has_value());
    ASSERT_EQ(c.actions.size(), 1u);
    const CreatureAction& a = c.actions.front();
    EXPECT_EQ(a.name, "Иссушение");
    EXPECT_EQ(a.kind, "passive");
    // ASSERT, because the lines below read element 0.
    ASSERT_EQ(a.stats.size(), 1u);
    EXPECT_EQ(a.stats[0].kind, "damage");
    EXPECT_EQ(a.stats[0].label, "Урон/ход");
    EXPECT_EQ(a.stats[0].formula, "2d6");
    // The spell it comes from deals the same dice.
    EXPECT_EQ(body<SpellTemplate>(spells(), "hunger-of-hadar").damageFormula, "2d6");
}

// ---------------------------------------------------------------- the built-in index

// The embedded files reach the built-in index whole and in order, and every id that
// other built-in records and the sample heroes use resolves there.
TEST(BuiltinCore, BuiltInIndexResolvesWhatOthersReferTo) {
    const BuiltinIndex& index = builtinIndex();
    // The index hands out pointers to its records, unlike the lists read from the files, so the
    // ids are collected separately. Order is kept, and the comparisons below therefore cover order
    // as well as content.
    auto indexIds = [&](TemplateKind k) {
        Strings out;
        for (const auto& t : index.of(k)) out.push_back(t->id);
        return out;
    };
    EXPECT_EQ(indexIds(TemplateKind::Spell), ids(spells()));
    EXPECT_EQ(indexIds(TemplateKind::Item), ids(items()));
    EXPECT_EQ(indexIds(TemplateKind::Creature), ids(creatures()));

    for (const auto& t : index.of(TemplateKind::Invocation)) {
        const auto& inv = *t->as<InvocationTemplate>();
        // Both the requirement and the spell inside it are optional, and an invocation without
        // them has nothing to resolve.
        if (inv.requires_ && inv.requires_->spell) { EXPECT_TRUE(index.spell(*inv.requires_->spell)) << t->id; }
        if (inv.spellDamage) { EXPECT_TRUE(index.spell(inv.spellDamage->spell)) << t->id; }
    }

    // Ids of the samples' own items. Heroes may carry these, and as they are not built in, the
    // inventory check below accepts a reference found in either place.
    std::set<std::string> homebrew;
    for (const Json& it : sampleHomebrewItems()) homebrew.insert(js::str(it, "id"));
    for (const Json& hero : sampleHeroes()) {
        SCOPED_TRACE(js::str(hero, "id"));
        const Json& choices = hero.at("choices");
        for (const char* list : {"knownSpells", "preparedSpells"})
            for (const auto& id : js::strings(choices, list)) EXPECT_TRUE(index.spell(id)) << id;
        // A hero who is not concentrating has no value here, and the check is skipped.
        if (auto conc = js::optString(hero.at("state"), "concentration")) { EXPECT_TRUE(index.spell(*conc)) << *conc; }
        for (const Json& entry : hero.at("inventory")) {
            const std::string ref = js::str(entry, "ref");
            EXPECT_TRUE(index.item(ref) || homebrew.count(ref)) << ref;
        }
        // A null result means there is no such list to go through, so a hero without companions
        // passes.
        if (const Json* companions = js::array(hero, "companions")) {
            for (const Json& c : *companions) EXPECT_TRUE(index.creature(js::str(c, "ref"))) << js::str(c, "ref");
        }
    }
}
