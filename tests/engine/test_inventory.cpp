// The inventory's rules: kinds, proficiencies from classes and feats, coins typed by
// hand, attunement places, removal and the add panel's search.
#include "engine/combat.h"
#include "engine/inventory.h"

#include "test_sheet_support.h"

#include <gtest/gtest.h>

using namespace vm;
using namespace sheet_test;

TEST(Inventory, KindsCoinsAndAttunement) {
    EXPECT_EQ(inventoryKind("consumable").label, "Расходник");
    EXPECT_FALSE(inventoryKind("gear").wearable);
    EXPECT_TRUE(inventoryKind("ring").wearable);
    // A kind that is not known is labelled with its own id instead of an empty text.
    EXPECT_EQ(inventoryKind("relic").label, "relic");

    // Unreadable text is no amount at all, so a typo never wipes the purse; an
    // emptied field is 0.
    const std::pair<const char*, std::optional<int>> coins[] = {
        {"12.7", 12}, {"12,7", 12}, {"-5", 0}, {"+7", 7}, {" 42 ", 42}, {"", 0}, {"  ", 0}, {"abc", std::nullopt},
        {"12abc", std::nullopt}, {"1e3", 1000}, {"12.", 12}, {"-", std::nullopt}, {"99999999999", kMaxCoins}};
    // Fractions are cut off and not rounded, with a point or a comma: 12.7 gives 12. A negative
    // amount becomes 0, and one above the limit becomes kMaxCoins. A lone "-" is unreadable,
    // unlike an empty field.
    for (const auto& [text, amount] : coins) EXPECT_EQ(coinAmount(text), amount) << text;

    InventoryEntry attuned, loose;
    attuned.attuned = true;
    // The numbers are the places in use and the places there are.
    EXPECT_TRUE(canToggleAttunement(attuned, 3, 3));  // un-attuning always works
    EXPECT_FALSE(canToggleAttunement(loose, 3, 3));   // no fourth place
    EXPECT_TRUE(canToggleAttunement(loose, 2, 3));
}

TEST(Inventory, RemoveSearchAndProficiencies) {
    Library lib = baseLibrary();
    std::vector<InventoryEntry> inv = characterFromJson(Json{{"inventory", {{{"ref", "dagger"}, {"qty", 3}}}}}).inventory;
    inv = inventoryLessOne(inv, "dagger");
    ASSERT_EQ(inv.size(), 1u);
    EXPECT_EQ(inv[0].quantity(), 2);
    // Each call takes one piece, 2 to 1 to 0, and at 0 the entry itself goes away instead of
    // staying with a quantity of 0.
    inv = inventoryLessOne(inventoryLessOne(inv, "dagger"), "dagger");
    EXPECT_TRUE(inv.empty());

    // Counting from 100 keeps every number at three digits, so the order by name is also the order
    // by number.
    for (int i = 0; i < 50; ++i)
        put(lib, TemplateKind::Item, Json{{"id", "hb-stone-" + std::to_string(i)}, {"name", "Камень " + std::to_string(100 + i)}});
    const auto stones = searchItems(lib, "камень");
    // 50 items match, but the list stops at 40.
    ASSERT_EQ(stones.size(), 40u);
    EXPECT_EQ(stones.front()->name, "Камень 100");

    put(lib, TemplateKind::Feat, Json{{"id", "hb-armored"}, {"name", "Бронированный"}, {"text", "."},
                                      {"grants", {"средние доспехи", "воинское оружие"}}});
    const Character c = hero("human", {{"wizard", 1}}, abilities(10, 10, 10, 10, 10, 10), Json{{"feats", {"hb-armored"}}});
    // The feat has a single list of grants, so each one must be sorted into armour or weapons by
    // its text. The last check makes sure that armour does not end up among the weapons as well.
    const Proficiencies p = inventoryProficiencies(c, lib);
    EXPECT_NE(std::find(p.armor.begin(), p.armor.end(), "Средние доспехи"), p.armor.end());
    EXPECT_NE(std::find(p.weapons.begin(), p.weapons.end(), "Воинское оружие"), p.weapons.end());
    EXPECT_EQ(std::find(p.weapons.begin(), p.weapons.end(), "Средние доспехи"), p.weapons.end());
}
