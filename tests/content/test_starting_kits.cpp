// The compiled-in classes' starting kits over the compiled-in records and the SRD
// pack: every item they name exists, every pick can be made, and the kit a fighter
// takes leaves the wizard worn, wielded and unpacked.
#include "core/builtin_packs.h"
#include "core/json.h"
#include "core/library.h"
#include "core/templates.h"
#include "engine/data/builtin.h"
#include "engine/combat.h"
#include "engine/sheet.h"
#include "engine/startkit.h"
#include "engine/wizard.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace vm;

namespace {

const Library& srdLibrary() {
    static const Library lib = [] {
        Library l = builtinIndex();
        const auto text = builtinPackText("srd-5e");
        const Json pack = Json::parse(text.value_or("{}"));
        for (const auto& r : pack["templates"]["items"]) l.of(TemplateKind::Item).put(makeTemplate(TemplateKind::Item, r));
        return l;
    }();
    return lib;
}

// The first offered item of every pick of the options taken.
void pickFirst(KitPicks& picks, const ClassTemplate& cls, const Library& lib) {
    for (const auto& row : kitRows(cls, lib, picks))
        for (const auto& item : row.options[static_cast<std::size_t>(row.chosen)].items)
            if (!item.key.empty() && !item.choices.empty()) picks.items[item.key] = item.choices.front().first;
}

}  // namespace

TEST(StartingKits, EveryClassKitNamesKnownItemsInEveryOption) {
    const Library& lib = srdLibrary();
    int classes = 0;
    for (const auto& t : builtinIndex().of(TemplateKind::Class).items()) {
        const ClassTemplate* cls = t->as<ClassTemplate>();
        ASSERT_TRUE(cls);
        SCOPED_TRACE(t->id);
        ASSERT_FALSE(cls->startingEquipment.empty());
        for (const auto& line : cls->startingEquipment)
            for (const auto& option : line.options)
                for (const auto& g : option.items) {
                    if (g.ref) {
                        EXPECT_TRUE(lib.item(*g.ref)) << *g.ref;
                    }
                    for (const auto& id : g.choose) EXPECT_TRUE(lib.item(id)) << id;
                }
        // Every option of every line, its picks made, gives items and leaves nothing open.
        for (std::size_t li = 0; li < cls->startingEquipment.size(); ++li)
            for (std::size_t oi = 0; oi < cls->startingEquipment[li].options.size(); ++oi) {
                KitPicks picks;
                picks.options[static_cast<int>(li)] = static_cast<int>(oi);
                pickFirst(picks, *cls, lib);
                EXPECT_EQ(kitOpenPicks(*cls, lib, picks), 0) << li << "." << oi;
                EXPECT_FALSE(kitItems(*cls, lib, picks).empty());
            }
        if (cls->toolChoices) {
            for (const auto& id : cls->toolChoices->from) EXPECT_TRUE(lib.item(id)) << id;
        }
        ++classes;
    }
    EXPECT_EQ(classes, 12);
}

// A fighter takes chain mail, a longsword and a battleaxe, the crossbow and the
// explorer's pack: AC 16 with DEX 10, an attack per weapon, the pack opened.
TEST(StartingKits, FighterLeavesTheWizardArmouredArmedAndPacked) {
    const Library& lib = srdLibrary();
    WizardDraft d;
    d.name = "Брам";
    wizardSetRace(d, lib, "human");
    wizardSetClass(d, lib, "fighter");
    EXPECT_EQ(wizardStepBlocker(d, lib, 1), "Стартовое снаряжение: выберите ещё 1.");
    ASSERT_TRUE(wizardSetKitOption(d, lib, 1, 1));
    EXPECT_FALSE(wizardSetKitItem(d, lib, kitSlotKey(1, 1, 0), "dagger")) << "not a martial weapon";
    ASSERT_TRUE(wizardSetKitItem(d, lib, kitSlotKey(1, 1, 0), "longsword"));
    ASSERT_TRUE(wizardSetKitItem(d, lib, kitSlotKey(1, 1, 1), "battleaxe"));
    ASSERT_TRUE(wizardSetKitOption(d, lib, 3, 1));
    EXPECT_EQ(wizardStepBlocker(d, lib, 1), "");
    d.scores = {15, 10, 14, 8, 12, 10};

    const Character c = wizardCharacter(d, lib, "c-1");
    std::map<std::string, std::pair<int, bool>> carried;
    for (const auto& e : c.inventory) carried[e.ref] = {e.quantity(), e.equipped};
    const std::map<std::string, std::pair<int, bool>> expected = {
        {"chain-mail", {1, true}},   {"longsword", {1, true}},      {"battleaxe", {1, true}},
        {"light-crossbow", {1, true}}, {"crossbow-bolt", {20, false}}, {"backpack", {1, false}},
        {"bedroll", {1, false}},     {"mess-kit", {1, false}},      {"tinderbox", {1, false}},
        {"torch", {10, false}},      {"rations", {10, false}},      {"waterskin", {1, false}},
        {"rope-hempen", {1, false}}};
    EXPECT_EQ(carried, expected);

    const Sheet sheet = computeSheet(c, lib);
    EXPECT_EQ(sheet.armorClass.value, 16);
    std::vector<std::string> attacks;
    for (const auto& a : computeAttacks(c, sheet, lib)) attacks.push_back(a.ref);
    EXPECT_EQ(attacks, (std::vector<std::string>{"longsword", "battleaxe", "light-crossbow"}));

    // Option (a) of the weapons: a martial weapon and a shield; the shield is worn.
    wizardSetKitOption(d, lib, 1, 0);
    wizardSetKitItem(d, lib, kitSlotKey(1, 0, 0), "longsword");
    const Character shielded = wizardCharacter(d, lib, "c-2");
    EXPECT_EQ(computeSheet(shielded, lib).armorClass.value, 18);
}

// Gold replaces the class's and the background's equipment and purse.
TEST(StartingKits, GoldInsteadOfEquipment) {
    const Library& lib = srdLibrary();
    struct Case {
        StartingGold gold;
        int average;
        std::string text;
    };
    for (const auto& c : std::vector<Case>{{{"5к4", 10}, 125, "5к4 × 10 зм"},
                                            {{"5к4", 1}, 12, "5к4 зм"},
                                            {{"2к4", 10}, 50, "2к4 × 10 зм"},
                                            {{"3к4", 10}, 75, "3к4 × 10 зм"}}) {
        EXPECT_EQ(startingGoldAverage(c.gold), c.average) << c.text;
        EXPECT_EQ(startingGoldText(c.gold), c.text);
    }
    // A die that always shows 1: 5 × 10.
    const GoldRoll low = rollStartingGold({"5к4", 10}, [] { return 0.0; });
    EXPECT_EQ(low.gold, 50);
    EXPECT_EQ(low.detail, "5к4: 1+1+1+1+1 = 5 × 10 = 50 зм");

    WizardDraft d;
    d.name = "Лира";
    wizardSetRace(d, lib, "human");
    wizardSetClass(d, lib, "rogue");
    wizardSetBackground(d, "acolyte");
    wizardSetStartingGold(d, true);
    ASSERT_TRUE(wizardRollGold(d, lib, seededRandomSource(7)));
    ASSERT_TRUE(d.gold);
    EXPECT_GE(*d.gold, 40);
    EXPECT_LE(*d.gold, 160);
    const Character c = wizardCharacter(d, lib, "c-3");
    EXPECT_TRUE(c.inventory.empty());
    ASSERT_TRUE(c.money);
    EXPECT_EQ(c.money->gp, d.gold);
    EXPECT_EQ(c.choices.gearGranted, std::optional<bool>(true)) << "the hero page adds no purse later";
    // Choosing another class forgets the roll.
    wizardSetClass(d, lib, "wizard");
    EXPECT_FALSE(d.gold);
}

// Bundles open recursively with their counts multiplied; the same item met twice is
// one entry; a bundle that holds itself stops instead of looping.
TEST(StartingKits, BundlesOpenIntoWhatTheyHold) {
    Library lib;
    for (const char* r : {R"({"id":"kit","name":"Набор","kind":"gear","contents":[{"ref":"pouch","qty":2},{"ref":"torch"},{"ref":"loop"}]})",
                          R"({"id":"pouch","name":"Кисет","kind":"gear","contents":[{"ref":"torch","qty":3}]})",
                          R"({"id":"loop","name":"Петля","kind":"gear","contents":[{"ref":"loop"},{"ref":"gone"}]})",
                          R"({"id":"torch","name":"Факел","kind":"gear"})"})
        lib.of(TemplateKind::Item).put(makeTemplate(TemplateKind::Item, Json::parse(r)));
    const auto opened = openBundles({{"kit", 2}, {"torch", 1}}, lib);
    EXPECT_EQ(opened, (std::vector<GearItem>{{"torch", 15}, {"loop", 2}}));
}

// Ammunition is sold and weighed by the bundle the SRD prices: a hero's stored count
// is pieces, so 20 arrows weigh one pound and 20 bolts a pound and a half.
TEST(StartingKits, AmmunitionWeighsByItsBundle) {
    const Library& lib = srdLibrary();
    struct Case {
        const char* id;
        int count, bundle;
        double pounds;
    };
    for (const auto& k : std::vector<Case>{{"arrow", 20, 20, 1.0}, {"crossbow-bolt", 20, 20, 1.5},
                                           {"sling-bullet", 40, 20, 3.0}, {"blowgun-needle", 50, 50, 1.0}}) {
        SCOPED_TRACE(k.id);
        const ItemTemplate* item = lib.item(k.id);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->bundle, std::optional<int>(k.bundle));
        Character c = characterFromJson(Json{{"id", "c"}, {"name", "Лучник"}, {"race", "human"},
                                             {"classes", Json::array({Json{{"ref", "fighter"}, {"level", 1}}})},
                                             {"inventory", Json::array({Json{{"ref", k.id}, {"qty", k.count}}})}});
        EXPECT_DOUBLE_EQ(computeSheet(c, lib).carry.value, k.pounds);
    }
    EXPECT_FALSE(lib.item("longsword")->bundle);
    // The supreme potion of healing, and the artifact among the magic items.
    const ItemTemplate* supreme = lib.item("potion-of-supreme-healing");
    ASSERT_TRUE(supreme);
    EXPECT_EQ(consumableHealFormula(*supreme), std::optional<std::string>("10к4+20"));
    ASSERT_TRUE(lib.item("orb-of-dragonkind"));
    EXPECT_EQ(lib.item("orb-of-dragonkind")->rarity, std::optional<std::string>("артефакт"));
}
