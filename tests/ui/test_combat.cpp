// The combat sheet's view-model over a booted app: every action of the table with
// scripted dice, what it stored and what it wrote to the roll log.
#include "core/character.h"
#include "engine/sheet.h"
#include "shell/rolls.h"
#include "shell/screens/combat/combatviewmodel.h"
#include "tests/support/dice.h"

#include "booted_app.h"
#include "combat_fixture.h"

#include <functional>
#include <stdexcept>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>

using namespace vm;
using namespace vm::ui;

namespace {

// The roll log writes a negative modifier with the typographic minus sign U+2212, so an expected
// detail built with an ASCII hyphen would not match.
const std::string kMinus = "\u2212";

}  // namespace

// Each row of the table gets a hero of its own, plays its steps through the view-model and is then
// judged three ways: by the stored state, by what the hit point card shows and by the
// concentration check left waiting.
TEST(Combat, DamageHealingAndUndo) {
    using Step = std::pair<const char*, const char*>;  // action, amount text
    // The rows are filled by position, so the order of the fields matters. A dc of 0 stands for no
    // check waiting, and undoHp is compared only in rows where undoShown is true.
    struct Case {
        const char* what;
        Json state;
        std::vector<Step> steps;
        int hp, temp, dc;
        bool undoShown;
        int undoHp;
    };
    // With 7 damage the 5 temporary points go first and the other 2 come off 10, leaving 8. The DC
    // is half the whole blow but at least 10: 7 gives 10, while 30 gives 15.
    const Json concentrating{{"hp", 10}, {"tempHp", 5}, {"concentration", "bless"}};
    const Case cases[] = {
        {"temporary hit points first; the check counts the whole blow", concentrating, {{"damage", "7"}}, 8, 0, 10, true, 10},
        {"a hard blow raises the DC", Json{{"hp", 999}, {"concentration", "bless"}}, {{"damage", "30"}}, 969, 0, 15, true, 999},
        {"no concentration, no check", Json{{"hp", 10}}, {{"damage", "4"}}, 6, 0, 0, true, 10},
        {"a fraction is cut", Json{{"hp", 10}}, {{"damage", "2,7"}}, 8, 0, 0, true, 10},
        {"unreadable amounts change nothing", Json{{"hp", 10}},
         {{"damage", ""}, {"damage", "abc"}, {"heal", "0"}, {"damage", "-3"}}, 10, 0, 0, false, 0},
        {"healing on full hit points leaves nothing to undo", Json{{"hp", 999}}, {{"heal", "5"}}, 999, 0, 0, false, 999},
        {"undo brings the blow back and takes back its check", concentrating, {{"damage", "7"}, {"undo", ""}}, 10, 5, 0, false, 0},
        {"minus one and plus one", Json{{"hp", 10}}, {{"damageOne", ""}, {"damageOne", ""}, {"healOne", ""}}, 9, 0, 0, true, 8},
    };
    // A new fixture for each row keeps an undo snapshot or a waiting check from leaking into the
    // next one.
    for (const auto& c : cases) {
        CombatFixture f(c.state);
        // An action is picked by its name; a new name in the table needs a branch here, or its
        // step does nothing.
        for (const auto& [action, text] : c.steps) {
            const std::string a = action;
            if (a == "damage") f.vm.damage(text);
            else if (a == "heal") f.vm.heal(text);
            else if (a == "undo") f.vm.undo();
            else if (a == "damageOne") f.vm.damageOne();
            else if (a == "healOne") f.vm.healOne();
        }
        // The stored value and the displayed one are compared separately, so a card that lags
        // behind the store is caught as well.
        EXPECT_EQ(f.st().hp, c.hp) << c.what;
        EXPECT_EQ(f.hp(), c.hp) << c.what;
        // Temporary hit points are optional in the state; an absent value counts as 0.
        EXPECT_EQ(f.st().tempHp.value_or(0), c.temp) << c.what;
        EXPECT_EQ(f.pendingDC(), c.dc) << c.what;
        EXPECT_EQ(f.vm.hpCard().value("undoShown").toBool(), c.undoShown) << c.what;
        if (c.undoShown) {
            // The offer names the hit points before the latest change. In the last row they run
            // 10, 9, 8, 9, so the undo would lead back to 8.
            EXPECT_EQ(f.vm.hpCard().value("undoHp").toInt(), c.undoHp) << c.what;
        }
    }
}

// A blow to 0 makes the hero unconscious and ends its concentration (named, with
// no check to roll); healing wakes it; the undo puts the spell and the conditions back.
TEST(Combat, FallingToZeroEndsConcentration) {
    // The hero is already prone, so the test can tell conditions added by the fall from those that
    // were there before and must survive.
    CombatFixture f(Json{{"hp", 5}, {"concentration", "bless"}, {"conditions", Json::array({"prone"})}});
    f.vm.damage("9");
    // 5 − 9 would be −4; hit points stop at 0.
    EXPECT_EQ(f.st().hp, 0);
    // The comparison is ordered: the new condition goes behind the existing one.
    EXPECT_EQ(f.st().conditions, (std::vector<std::string>{"prone", "unconscious"}));
    EXPECT_FALSE(f.st().concentration);
    // A blow of 9 would normally call for a check at DC 10, but the spell has already ended, so
    // nothing may be left to roll.
    EXPECT_EQ(f.pendingDC(), 0);
    EXPECT_TRUE(f.vm.concentration().value("droppedShown").toBool());
    EXPECT_EQ(f.vm.concentration().value("droppedSpell").toString(), QString::fromUtf8("Благословение"));
    // The reason shown to the player reads "0 hit points".
    EXPECT_EQ(f.vm.concentration().value("droppedReason").toString(), QString::fromUtf8("0 хитов"));
    f.vm.undo();
    EXPECT_EQ(f.st().hp, 5);
    EXPECT_EQ(f.st().conditions, std::vector<std::string>{"prone"});
    EXPECT_EQ(f.st().concentration, std::optional<std::string>("bless"));
    EXPECT_FALSE(f.vm.concentration().value("droppedShown").toBool());

    // At 0 a critical hit counts two failures; healing ends the unconsciousness.
    f.vm.damage("9");
    // The blow before this one took the hero from 5 to 0 and counts no failure itself. The total
    // of exactly 2 below therefore comes from the critical hit alone.
    f.vm.damageCritical("3");
    EXPECT_EQ(f.st().deathSaves->failures, 2);
    f.vm.heal("4");
    EXPECT_EQ(f.st().hp, 4);
    EXPECT_EQ(f.st().conditions, std::vector<std::string>{"prone"});
}

// At 0 hit points a blow changes no hit points at all, only the death saves. The undo must
// therefore notice and restore more than the hit point number.
TEST(Combat, UndoRestoresTheDeathSavesToo) {
    CombatFixture f(Json{{"hp", 0}, {"deathSaves", {{"successes", 1}, {"failures", 0}}}});
    f.vm.damage("1");
    EXPECT_EQ(f.st().deathSaves->failures, 1) << "a blow at 0 hit points is a failed save";
    // This stops the test when no undo is offered, since the checks after it would say nothing
    // without one.
    ASSERT_TRUE(f.vm.hpCard().value("undoShown").toBool()) << "the failure can be taken back";
    f.vm.undo();
    EXPECT_EQ(f.st().deathSaves->successes, 1);
    EXPECT_EQ(f.st().deathSaves->failures, 0);
    EXPECT_EQ(f.st().tempHp.value_or(0), 0);
}

// Every row starts from one success and one failure. A 20 brings the hero to 1 hit point and
// clears both counts, a 1 adds two failures (1 + 2 = 3), and otherwise 10 is the lowest success.
TEST(Combat, DeathSaveRolls) {
    struct Case {
        int d20;
        int hp, successes, failures;
        std::string detail;
        // The row for a 1 leaves this empty; the check in the loop expects "nat1" for that die
        // whatever the row says.
        std::optional<std::string> crit;
    };
    const Case cases[] = {
        {20, 1, 0, 0, "к20 20 — подъём, 1 хит!", "nat20"},
        {1, 0, 1, 3, "к20 1 — провал ×2", std::nullopt},
        {10, 0, 2, 1, "к20 10 — успех", std::nullopt},
        {9, 0, 1, 2, "к20 9 — провал", std::nullopt},
    };
    for (const auto& c : cases) {
        CombatFixture f(Json{{"hp", 0}, {"deathSaves", {{"successes", 1}, {"failures", 1}}}});
        // face(20, 20) is 19.5 / 20 = 0.975, the middle of the span belonging to that face, so
        // rounding cannot tip it to a neighbour.
        f.dice({face(c.d20, 20)});
        f.vm.rollDeathSave();
        EXPECT_EQ(f.st().hp, c.hp) << c.d20;
        // The saves may be absent once the hero is back up, which counts the same as zero
        // successes and zero failures.
        const DeathSaves s = f.st().deathSaves.value_or(DeathSaves{});
        EXPECT_EQ(s.successes, c.successes) << c.d20;
        EXPECT_EQ(s.failures, c.failures) << c.d20;
        EXPECT_EQ(f.last().label, "Спасбросок от смерти");
        EXPECT_EQ(f.last().kind, "death");
        // A death save adds no modifier: the total is the bare die.
        EXPECT_EQ(f.last().total, c.d20);
        EXPECT_EQ(f.last().detail, c.detail);
        EXPECT_EQ(f.last().crit, c.d20 == 1 ? std::optional<std::string>("nat1") : c.crit);
        EXPECT_EQ(f.booted.app.rolls()->log().stats().d20Count, 0) << "death saves stay out of the average";
    }
    // Three failures are final, so the card must report the hero as dead and refuse another roll.
    CombatFixture dead(Json{{"hp", 0}, {"deathSaves", {{"successes", 0}, {"failures", 3}}}});
    EXPECT_EQ(dead.vm.deathSaves().value("status").toString(), "dead");
    EXPECT_FALSE(dead.vm.deathSaves().value("canRoll").toBool());
}

// Clicking a pip sets the count to its number, except that clicking the last lit one lowers the
// count by one. With 2 successes, pip 2 gives 1; after that, pip 3 gives 3.
TEST(Combat, DeathSavePipsAndStabilising) {
    CombatFixture f(Json{{"hp", 0}, {"deathSaves", {{"successes", 2}, {"failures", 1}}}});
    f.vm.setDeathPip("successes", 2);
    EXPECT_EQ(f.st().deathSaves->successes, 1) << "the lit last pip goes out";
    f.vm.setDeathPip("successes", 3);
    EXPECT_EQ(f.st().deathSaves->successes, 3);
    // The third success makes the hero stable even when it was set by hand, and closes the roll.
    EXPECT_EQ(f.vm.deathSaves().value("status").toString(), "stable");
    EXPECT_EQ(f.vm.deathSaves().value("statusText").toString(), "Стабилизирован — без сознания, но вне опасности.");
    EXPECT_FALSE(f.vm.deathSaves().value("canRoll").toBool());

    CombatFixture g(Json{{"hp", 0}, {"deathSaves", {{"successes", 0}, {"failures", 2}}}});
    // Stabilising fills the successes from 0 straight to 3 without a die.
    g.vm.stabilize();
    EXPECT_EQ(g.st().deathSaves->successes, 3);
    EXPECT_EQ(g.st().deathSaves->failures, 2) << "stabilising keeps the failures";
}

// A blow leaves a DC waiting and the roll settles it with die plus Constitution modifier against
// that DC. Natural 1 and 20 have no special meaning here, unlike in a death save.
TEST(Combat, ConcentrationChecks) {
    struct Case {
        const char* what;
        // The Constitution score, not its modifier: 6 gives −2, 10 gives 0 and 30 gives +10.
        int con;
        const char* blow;
        int d20;
        bool kept;
    };
    const Case cases[] = {
        {"a natural 20 below the DC still fails", 6, "40", 20, false},  // 20 − 2 = 18 < 20
        {"a natural 1 at the DC holds", 30, "10", 1, true},            // 1 + 10 = 11 ≥ 10
        {"below the DC", 10, "10", 9, false},
        {"at the DC", 10, "10", 10, true},
    };
    for (const auto& c : cases) {
        // The large number of hit points keeps even the blow of 40 from dropping the hero to 0,
        // which would end the spell without a check.
        CombatFixture f(Json{{"hp", 999}, {"concentration", "bless"}}, c.con);
        f.vm.damage(c.blow);
        // The roll below needs a waiting check, so the test stops here if the blow left none.
        ASSERT_GT(f.pendingDC(), 0) << c.what;
        f.dice({face(c.d20, 20)});
        f.vm.rollConcentration();
        EXPECT_EQ(f.pendingDC(), 0) << "the check is settled either way: " << c.what;
        EXPECT_EQ(f.st().concentration.has_value(), c.kept) << c.what;
        EXPECT_EQ(f.vm.concentration().value("droppedShown").toBool(), !c.kept) << c.what;
        // A blow of 40 gives DC 20; one of 10 would give 5 and is raised to 10. The std::string
        // makes the comparison go by content, as two bare char pointers would be compared by
        // address.
        EXPECT_EQ(f.last().label, "Концентрация (СЛ " + std::to_string(c.blow == std::string("40") ? 20 : 10) + ")");
        if (!c.kept) {
            EXPECT_FALSE(f.vm.concentration().value("droppedSpell").toString().isEmpty());
            // A failed check remembers the lost spell, and restoring it must also clear the
            // notice.
            f.vm.restoreConcentration();
            EXPECT_EQ(f.st().concentration, "bless") << c.what;
            EXPECT_FALSE(f.vm.concentration().value("droppedShown").toBool());
        }
    }
    CombatFixture f(Json{{"hp", 999}, {"concentration", "bless"}});
    f.vm.dropConcentration();
    EXPECT_FALSE(f.st().concentration);
    EXPECT_FALSE(f.vm.concentration().value("droppedShown").toBool()) << "dropping on purpose remembers nothing";
}

TEST(Combat, HitDieWithANegativeConstitution) {
    // The second argument is the Constitution score; 6 makes each hit die heal two less than it
    // shows.
    CombatFixture f(Json{{"hp", 5}}, 6);  // CON −2
    // The lowest face gives 1 − 2 = −1. The healing is held at 0, so the hero must not lose a hit
    // point by resting.
    f.dice({face(1, 8)});
    f.vm.spendHitDie(8);
    EXPECT_EQ(f.st().hp, 5) << "1 − 2 heals nothing";
    EXPECT_EQ(f.st().hitDiceUsed->at(8), 1) << "the die is spent all the same";
    EXPECT_EQ(f.last().label, "Кость хитов к8");
    EXPECT_EQ(f.last().detail, "к8 1 " + kMinus + "2 ТЕЛ");
    EXPECT_EQ(f.last().total, 0);
    EXPECT_FALSE(f.vm.hpCard().value("undoShown").toBool()) << "hit dice take no undo snapshot";
    const QVariantMap row = f.vm.hitDice()->get(0);
    EXPECT_EQ(row.value("text").toString(), "Кости хитов · к8: 4/5");
    // One die of five is gone already; these four use up the rest. What they show does not matter,
    // only that none is left to spend.
    for (int i = 0; i < 4; ++i) f.vm.spendHitDie(8);
    EXPECT_FALSE(f.vm.hitDice()->get(0).value("canSpend").toBool());
}

TEST(Combat, AttacksCriticalsAndHints) {
    CombatFixture f(Json{{"hp", 999}, {"conditions", {"poisoned"}}});
    // In this mode the tester reports inconsistencies as warnings and lets the test go on.
    QAbstractItemModelTester tester(f.vm.attacks(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const QVariantMap sword = f.row(f.vm.attacks(), "key", "longsword");
    ASSERT_FALSE(sword.isEmpty());
    EXPECT_TRUE(sword.value("damageText").toString().contains(QStringLiteral("1к8"))) << "dice written with к";
    EXPECT_FALSE(sword.value("versatile").toString().isEmpty()) << "a longsword is versatile";

    // Poisoned: disadvantage, and the log says why; two natural 20s make a critical.
    f.dice({face(20, 20), face(20, 20), face(3, 8), face(5, 8)});
    f.vm.rollAttack("longsword");
    EXPECT_EQ(f.last().label, sword.value("name").toString().toStdString() + ": атака");
    // The detail must carry the word for disadvantage followed by its source.
    EXPECT_NE(f.last().detail.find(" · помеха: "), std::string::npos) << f.last().detail;
    EXPECT_EQ(f.last().crit, "nat20");
    EXPECT_TRUE(f.row(f.vm.attacks(), "key", "longsword").value("crit").toBool());
    f.vm.rollDamage("longsword", false);
    EXPECT_EQ(f.last().label, sword.value("name").toString().toStdString() + ": урон ✷крит");
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(f.last().detail.rfind("[3,5]", 0), 0u) << "both d8 of the doubled die: " << f.last().detail;
    // The critical is good for one damage roll; if the mark stayed, the next ordinary hit would be
    // doubled too.
    EXPECT_FALSE(f.row(f.vm.attacks(), "key", "longsword").value("crit").toBool()) << "the damage used it up";

    // A critical that is never followed by damage is cleared by the next attack.
    f.dice({face(20, 20), face(20, 20), face(12, 20), face(4, 20)});
    f.vm.rollAttack("longsword");
    f.vm.rollAttack("longsword");
    EXPECT_FALSE(f.row(f.vm.attacks(), "key", "longsword").value("crit").toBool());

    // The grappler's chip adds advantage to attacks while it is on.
    ASSERT_EQ(f.vm.chips()->count(), 1);
    const QString chip = f.vm.chips()->get(0).value("key").toString();
    EXPECT_EQ(chip, "grappler:0");
    f.vm.toggleChip(chip);
    EXPECT_TRUE(f.vm.chips()->get(0).value("on").toBool());
    // Both hints stay listed although they cancel out, so the player can see why a single die is
    // rolled.
    const auto hints = f.vm.attackHints();
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_EQ(hints[0].mode, "disadvantage");
    EXPECT_EQ(hints[1].mode, "advantage");
    // One number is enough here, because cancelled advantage and disadvantage draw only one d20.
    f.dice({face(6, 20)});
    f.vm.rollAttack("longsword");
    EXPECT_EQ(f.last().detail.rfind("к20 6 ", 0), 0u) << "advantage and disadvantage cancel: one die";
    EXPECT_TRUE(f.vm.checkHints("str").size() == 0 || f.vm.checkHints("str")[0].mode == "disadvantage");
}

TEST(Combat, ChecksSavesAndSkillsRollTheirNumbers) {
    CombatFixture f;
    // The sheet belongs to the view-model of f, which must therefore outlive each use of this
    // pointer, including the one at the end of the test.
    const Sheet* sh = f.vm.sheet();
    ASSERT_TRUE(sh);
    struct Case {
        std::function<void()> roll;
        std::string label;
        int modifier;
    };
    // Only the Wisdom check has its modifier written out. The others are read from the sheet,
    // which proves that a roll uses the very number the sheet shows.
    const Case cases[] = {
        {[&] { f.vm.rollAbility("wis"); }, "Проверка: Мудрость", 3},
        {[&] { f.vm.rollSave("wis"); }, "Спасбросок: Мудрость", static_cast<int>(sh->save("wis").value)},
        {[&] { f.vm.rollSkill("stealth"); }, "Скрытность", static_cast<int>(sh->skill("stealth").value)},
        {[&] { f.vm.rollSpellAttack(); }, "Атака заклинанием", static_cast<int>(sh->spellcasting[0].spellAttack.value)},
    };
    for (const auto& c : cases) {
        // With an 11 on the die the Wisdom check must total 11 + 3 = 14.
        f.dice({face(11, 20)});
        c.roll();
        EXPECT_EQ(f.last().label, c.label);
        EXPECT_EQ(f.last().total, 11 + c.modifier) << c.label;
    }
    // Rows are found by position: index 4 is Wisdom, and index 0 is a save the cleric is not
    // proficient in.
    EXPECT_TRUE(f.vm.saves()->get(4).value("proficient").toBool()) << "a cleric's Wisdom save";
    EXPECT_FALSE(f.vm.saves()->get(0).value("proficient").toBool());

    // A poisoned caster's spell attack rolls with disadvantage, like any attack: the
    // lower of the two dice counts.
    CombatFixture poisoned(Json{{"hp", 20}, {"conditions", Json::array({"poisoned"})}});
    poisoned.dice({face(17, 20), face(4, 20)});
    poisoned.vm.rollSpellAttack();
    // The modifier comes from the first hero's sheet; the two fixtures differ only in their state,
    // so it holds for the poisoned one as well.
    EXPECT_EQ(poisoned.last().total, 4 + static_cast<int>(sh->spellcasting[0].spellAttack.value));
}

TEST(Combat, ResourcesAndRests) {
    // Everything a long rest could touch starts out used or set, so the end of the test can tell
    // what it restores from what it leaves alone.
    CombatFixture f(Json{{"hp", 3}, {"tempHp", 2}, {"concentration", "bless"}, {"conditions", {"prone"}},
                         {"inspiration", true}, {"hitDiceUsed", {{"8", 4}}}});
    QAbstractItemModelTester tester(f.vm.resources(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const QVariantMap slot1 = f.row(f.vm.resources(), "key", "slot:1");
    ASSERT_EQ(slot1.value("total").toInt(), 4);
    const QVariantMap divinity = f.row(f.vm.resources(), "key", "res:channel-divinity");
    ASSERT_FALSE(divinity.isEmpty());
    EXPECT_EQ(slot1.value("pipName").toString(), QString::fromUtf8("ячейка 1-го круга")) << "a pip says what it counts";
    EXPECT_EQ(divinity.value("pipName").toString(), divinity.value("label").toString());
    f.vm.setUsed("slot:1", 4);  // the first pip of a full circle spends it whole
    EXPECT_EQ(f.st().slotsUsed->at(1), 4);
    EXPECT_EQ(f.vm.usedUndo().value("label").toString(), QString::fromUtf8("Ячейки, 1 круг"));
    f.vm.undoUsed();
    // An undone spending may leave either no record or a zero; both mean that nothing is used.
    EXPECT_TRUE(!f.st().slotsUsed || f.st().slotsUsed->at(1) == 0) << "one click takes it back";
    EXPECT_FALSE(f.vm.usedUndo().value("shown").toBool());
    f.vm.setUsed("slot:1", 2);
    // The third circle has two slots, so asking for 9 used stores 2.
    f.vm.setUsed("slot:3", 9);  // clamped to the circle's slots
    f.vm.setUsed("res:channel-divinity", 1);
    EXPECT_EQ(f.st().slotsUsed->at(1), 2);
    EXPECT_EQ(f.st().slotsUsed->at(3), 2);
    EXPECT_EQ(f.st().resourcesUsed->at("channel-divinity"), 1);

    // The three spendings above show what each rest gives back: the short one returns channel
    // divinity but neither slots nor hit points.
    f.vm.shortRest();
    EXPECT_EQ(f.st().resourcesUsed->at("channel-divinity"), 0) << "channel divinity comes back on a short rest";
    EXPECT_EQ(f.st().slotsUsed->at(1), 2) << "slots wait for a long rest";
    EXPECT_EQ(f.st().hp, 3);

    f.vm.longRest();
    EXPECT_FALSE(f.vm.usedUndo().value("shown").toBool()) << "a rest is no spending to take back";
    EXPECT_EQ(f.st().hp, f.max());
    EXPECT_EQ(f.st().tempHp.value_or(0), 0);
    EXPECT_TRUE(!f.st().slotsUsed || f.st().slotsUsed->empty());
    EXPECT_FALSE(f.st().concentration);
    EXPECT_EQ(f.st().conditions, std::vector<std::string>{"prone"}) << "conditions outlast a rest";
    EXPECT_EQ(f.st().inspiration, true);
    // Four of five dice were used; 5 / 2 = 2 come back, which leaves 4 − 2 = 2 used.
    EXPECT_EQ(f.st().hitDiceUsed->at(8), 2) << "half of five dice, rounded down, come back";

    // The rogue has an empty resource list, yet the long rest must still restore hit points and
    // hit dice.
    CombatFixture rogue(Json{{"hp", 10}, {"hitDiceUsed", {{"8", 4}}}}, 10, "rogue");
    EXPECT_EQ(rogue.vm.resources()->count(), 0) << "nothing to track";
    rogue.vm.longRest();
    EXPECT_EQ(rogue.st().hp, rogue.max()) << "a hero without resources rests all the same";
    EXPECT_EQ(rogue.st().hitDiceUsed->at(8), 2);
}

// The conditions card sets exhaustion as a level; its chip switches 0 and 1, the
// active chip carries the level, and a long rest lowers it by one.
TEST(Combat, ExhaustionIsSetAsALevel) {
    struct Step {
        const char* action;  // "set N", "chip", "long rest"
        int level;           // the stored level after it (0: none)
        const char* chip;    // the active chip's name ("" for none)
    };
    // The steps run on one hero, each from the level the last one left. Levels outside 0 to 6 are
    // refused rather than clamped: after "set 7" and "set -1" the level is still 4.
    const std::vector<Step> steps = {
        {"chip", 1, "Истощение 1"},      {"set 4", 4, "Истощение 4"}, {"set 7", 4, "Истощение 4"},
        {"set -1", 4, "Истощение 4"},    {"long rest", 3, "Истощение 3"}, {"chip", 0, ""},
        {"set 6", 6, "Истощение 6"},     {"set 0", 0, ""},
    };
    CombatFixture f(Json{{"hp", 20}});
    ConditionsCard* card = f.vm.conditions();
    for (const Step& s : steps) {
        const std::string a = s.action;
        if (a == "chip") card->toggle("exhaustion");
        else if (a == "long rest") f.vm.longRest();
        else card->setExhaustion(std::stoi(a.substr(4)));
        SCOPED_TRACE(a);
        EXPECT_EQ(f.st().exhaustion.value_or(0), s.level);
        EXPECT_EQ(card->exhaustion(), s.level);
        // Counting to exactly one also catches a condition that was added twice.
        const bool listed = std::count(f.st().conditions.begin(), f.st().conditions.end(), "exhaustion") == 1;
        EXPECT_EQ(listed, s.level > 0) << "the condition stays in step with the level";
        const QVariantMap chip = f.row(card->active(), "conditionId", "exhaustion");
        EXPECT_EQ(chip.value("name").toString().toStdString(), s.chip);
        EXPECT_EQ(card->exhaustionText().isEmpty(), s.level == 0);
    }
    // Taken while the last step has left the level at 0, so this is the full maximum. The halving
    // below is integer division and rounds down.
    const int whole = f.max();
    card->setExhaustion(4);
    EXPECT_EQ(f.max(), whole / 2) << "level 4 halves the maximum the hit point card shows";
}

TEST(Combat, WhatTheHeroCanDo) {
    CombatFixture f;
    QStringList rows;
    // Each row is flattened to "type:name", spells by id instead, so the order of the whole list
    // can be checked with plain string searches.
    for (const auto& r : f.vm.actions()->rows())
        rows << r.value("type").toString() + ":" + (r.value("type") == "spell" ? r.value("spellId").toString()
                                                                                  : r.value("name").toString());
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0], "header:Действие");
    EXPECT_EQ(rows[1], "spell:bless") << rows.join(", ").toStdString();
    EXPECT_TRUE(rows.contains("header:Бонусное"));
    // indexOf gives −1 for a missing entry, so this also fails when the spell is not listed at
    // all; the header's presence is checked just before.
    EXPECT_LT(rows.indexOf("header:Бонусное"), rows.indexOf("spell:healing-word")) << rows.join(", ").toStdString();
    EXPECT_FALSE(rows.contains("spell:nope")) << "unknown spells are skipped";
    // Within each group, spells come before features; every feature is listed.
    QString group;
    // Reset at each header, because the order of spells before features holds within a group and
    // not across the list.
    bool featureSeen = false;
    int features = 0;
    for (const QString& r : rows) {
        if (r.startsWith("header:")) {
            group = r;
            featureSeen = false;
        } else if (r.startsWith("feature:")) {
            featureSeen = true;
            ++features;
        } else {
            EXPECT_FALSE(featureSeen) << "spell after a feature in " << group.toStdString();
        }
    }
    EXPECT_GE(features, 3) << rows.join(", ").toStdString();
}

TEST(Combat, AnotherHeroStartsAfresh) {
    CombatFixture f(Json{{"hp", 999}, {"concentration", "bless"}});
    f.vm.damage("12");
    f.vm.setSourcesOn(false);
    f.vm.toggleChip("grappler:0");
    ASSERT_GT(f.pendingDC(), 0);
    // Going to another hero and back is what clears the view's own state: the waiting check, the
    // undo, the sources switch and the chips.
    f.vm.setHeroId("brynn");
    f.vm.setHeroId("tess");
    EXPECT_EQ(f.pendingDC(), 0);
    EXPECT_FALSE(f.vm.hpCard().value("undoShown").toBool());
    EXPECT_TRUE(f.vm.sourcesOn());
    EXPECT_FALSE(f.vm.chips()->get(0).value("on").toBool());
}

TEST(Combat, HitPointsFollowAGrowingMaximum) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    // Qt keeps references to argc and argv, so both are locals declared before the application
    // object and outlive it.
    QCoreApplication loop(argc, argv);  // the maximum is stored once the change has been told
    // The last maximum seen was 3, so the growth is max − 3. Added to 5 that gives max + 2, which
    // the cap brings down to max.
    CombatFixture f(Json{{"hp", 5}, {"hpMaxSeen", 3}});
    QCoreApplication::processEvents();
    ASSERT_GT(f.max(), 5);
    EXPECT_EQ(f.st().hpMaxSeen, f.max());
    EXPECT_EQ(f.st().hp, f.max()) << "5 raised by the growth, capped at the maximum";

    // The same growth must not lift a hero from 0, but the new maximum is recorded all the same.
    CombatFixture fallen(Json{{"hp", 0}, {"hpMaxSeen", 3}});
    QCoreApplication::processEvents();
    EXPECT_EQ(fallen.st().hp, 0) << "a fallen hero stays down";
    EXPECT_EQ(fallen.st().hpMaxSeen, fallen.max());
}

// A roll of too many dice logs nothing and says why until the next roll is made.
TEST(Combat, OversizedRollIsRefusedWithItsReason) {
    CombatFixture f(Json{{"hp", 999}});
    Rolls& rolls = *f.booted.app.rolls();
    // The limit applies to the whole formula: 999 + 2 = 1001 dice is over it, although each term
    // alone would pass.
    EXPECT_FALSE(rolls.freeRoll(QStringLiteral("999к6 + 2к6")));
    EXPECT_EQ(rolls.rowCount(), 0);
    EXPECT_EQ(rolls.error(), QStringLiteral("Слишком много костей в одном броске: 1001 (можно не больше 1000)"));
    // 600 dice are within the limit, so this roll is logged and clears the earlier reason.
    rolls.rollFormula(QStringLiteral("Урон"), QStringLiteral("600d6"));
    EXPECT_EQ(rolls.rowCount(), 1);
    EXPECT_TRUE(rolls.error().isEmpty());
}

TEST(Combat, ListsStayConsistentRowByRow) {
    // The model tester aborts the run on any inconsistency between what the lists
    // announce and what they hold.
    using Mode = QAbstractItemModelTester::FailureReportingMode;
    CombatFixture f(Json{{"hp", 999}});
    QAbstractItemModelTester rolls(f.booted.app.rolls(), Mode::Fatal);
    QAbstractItemModelTester actions(f.vm.actions(), Mode::Fatal);
    // A reset would also leave a consistent model, so the testers cannot notice one; the spy
    // counts them.
    QSignalSpy resets(f.booted.app.rolls(), &QAbstractItemModel::modelReset);
    f.dice({});
    // One roll more than the log keeps, so the oldest row has to go.
    for (int i = 0; i < 31; ++i) f.vm.rollAbility("str");
    EXPECT_EQ(f.booted.app.rolls()->rowCount(), 30);
    // The newest roll is in row 0, and ids go on counting past the rows that were dropped.
    EXPECT_EQ(f.booted.app.rolls()->data(f.booted.app.rolls()->index(0), Rolls::IdRole).toInt(), 31);
    f.booted.app.rolls()->clear();
    EXPECT_EQ(f.booted.app.rolls()->rowCount(), 0);
    EXPECT_EQ(resets.count(), 0) << "rows come and go one by one; the dock keeps its delegates";
    // A hero with other spells and features reshapes the list in place.
    f.booted.state().patchChoices("tess", Json{{"preparedSpells", Json::array()}});
    f.booted.state().patchChoices("tess", Json{{"preparedSpells", {"healing-word", "bless", "cure-wounds"}}});
    EXPECT_GT(f.vm.actions()->count(), 3);
}

// An exception that escapes an engine call (here from the dice the engine rolls)
// never leaves the view-model: the window turns into the error screen with the
// call and the message, and the stored hero is the one written before.
TEST(Combat, AnEngineExceptionBecomesTheErrorScreen) {
    using Call = std::function<void(vm::ui::CombatViewModel&)>;
    const struct {
        // The call's name as it must appear in the failure text.
        const char* where;
        // Prepares what the call needs, such as a waiting concentration check; empty when nothing
        // is needed.
        Call before;  // with fair dice
        Call call;    // with dice that throw
    } cases[] = {
        {"CombatViewModel::rollSave", {}, [](vm::ui::CombatViewModel& m) { m.rollSave("con"); }},
        {"CombatViewModel::rollSkill", {}, [](vm::ui::CombatViewModel& m) { m.rollSkill("athletics"); }},
        {"CombatViewModel::spendHitDie", {}, [](vm::ui::CombatViewModel& m) { m.spendHitDie(8); }},
        {"CombatViewModel::rollConcentration", [](vm::ui::CombatViewModel& m) { m.damage("5"); },
         [](vm::ui::CombatViewModel& m) { m.rollConcentration(); }},
    };
    for (const auto& c : cases) {
        CombatFixture f(vm::Json{{"hp", 20}, {"concentration", "bless"}});
        // The app lives inside f, so the global instance is set for this pass and cleared again
        // before f is destroyed.
        vm::ui::App::setInstance(&f.booted.app);
        // Calling an empty std::function would itself throw, hence the test first.
        if (c.before) c.before(f.vm);
        // Taken after the preparation, because the blow there changes the stored hero on purpose.
        const vm::Json stored = vm::characterToJson(*f.booted.state().find("tess"));
        // The return type is spelled out because the body only throws; it would otherwise be
        // deduced as void and not fit a source of numbers.
        f.booted.app.setRandomSource([]() -> double { throw std::runtime_error("кубик потерян"); });
        c.call(f.vm);
        const QString failure = f.booted.app.failure();
        EXPECT_TRUE(failure.contains(QString::fromUtf8(c.where))) << failure.toStdString();
        EXPECT_TRUE(failure.contains(QString::fromUtf8("кубик потерян"))) << failure.toStdString();
        // Comparing the whole character as JSON shows that the broken call left no half-made
        // change, such as a hit die spent without its healing.
        EXPECT_EQ(vm::characterToJson(*f.booted.state().find("tess")), stored) << c.where;
        vm::ui::App::setInstance(nullptr);
    }
}
