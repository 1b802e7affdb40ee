// The inventory's view-model: attunement places, the load, coins, removing from a
// stack, equipping and the add panel, with what each change stored.
#include "core/appstate.h"
#include "shell/screens/inventory/inventoryviewmodel.h"

#include "booted_app.h"

using namespace vm;
using namespace vm::ui;

namespace {
QVariantMap row(RowsModel* m, const QString& ref) {
    for (const auto& r : m->rows())
        if (r.value("ref").toString() == ref) return r;
    return {};
}
}  // namespace

TEST(InventoryScreen, AttunementCoinsStacksAndAdding) {
    BootedApp booted;
    InventoryViewModel vm(&booted.app);
    vm.setHeroId("corvus");  // ring of protection and rod of the pact attuned
    const auto& inv = [&]() -> const Character& { return *booted.state().find("corvus"); };
    EXPECT_EQ(vm.attunement().value("used").toInt(), 2);

    // A third attuned item fills the places; a fourth cannot be attuned.
    vm.add("cloak-of-protection");
    vm.toggleAttuned("cloak-of-protection");
    EXPECT_EQ(vm.attunement().value("used").toInt(), 3);
    vm.add("amulet-of-health");
    ASSERT_FALSE(row(vm.items(), "amulet-of-health").isEmpty());
    EXPECT_FALSE(row(vm.items(), "amulet-of-health").value("canAttune").toBool());
    vm.toggleAttuned("amulet-of-health");
    EXPECT_FALSE(inv().inventoryEntry("amulet-of-health")->attuned);
    EXPECT_TRUE(row(vm.items(), "ring-of-protection").value("canAttune").toBool());  // un-attuning works

    // Coins: typed and stepped.
    vm.setCoin("gp", "12.7");
    EXPECT_EQ(inv().money->gp, 12);
    vm.setCoin("gp", "двенадцать");
    EXPECT_EQ(inv().money->gp, 12);
    EXPECT_FALSE(vm.coinError().isEmpty());
    vm.setCoin("gp", "-5");
    EXPECT_EQ(inv().money->gp, 0);
    EXPECT_TRUE(vm.coinError().isEmpty());
    vm.stepCoin("gp", -1);
    EXPECT_EQ(inv().money->gp, 0);
    vm.stepCoin("sp", 1);
    EXPECT_EQ(inv().money->sp, 9);

    // Removing one of a stack.
    EXPECT_EQ(row(vm.items(), "dagger").value("name").toString(), QString::fromUtf8("Кинжал ×2"));
    vm.removeOne("dagger");
    EXPECT_EQ(row(vm.items(), "dagger").value("name").toString(), QString::fromUtf8("Кинжал"));
    vm.removeOne("dagger");
    EXPECT_TRUE(row(vm.items(), "dagger").isEmpty());

    // Equipping and the add panel.
    vm.add("longsword");
    vm.setEquipped("longsword", true);
    EXPECT_TRUE(inv().inventoryEntry("longsword")->equipped);
    vm.setAddOpen(true);
    vm.setSearch(QString::fromUtf8("длинный меч"));
    ASSERT_EQ(vm.found()->count(), 1);
    EXPECT_TRUE(vm.found()->get(0).value("carried").toBool());
    vm.add("longsword");
    EXPECT_EQ(inv().inventoryEntry("longsword")->quantity(), 2);
    EXPECT_TRUE(vm.carry().value("text").toString().endsWith(QString::fromUtf8(" / 135 фнт")));  // STR 9 × 15
}
