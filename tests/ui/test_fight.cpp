// The three fight cards of the combat sheet (battle tracker, quick-access belt,
// conditions) and the companions screen, over a booted app: what each action
// stored, what the cards show, and what the roll log got.
#include "core/character.h"
#include "shell/rolls.h"
#include "shell/screens/combat/combatviewmodel.h"
#include "shell/screens/companions/companionsviewmodel.h"
#include "tests/support/dice.h"

#include "booted_app.h"
#include "combat_fixture.h"

#include <QAbstractItemModelTester>

using namespace vm;
using namespace vm::ui;

namespace {

// Plays out fights and companion changes through the view-models, then compares three things: the
// stored play state, the rows shown and the roll log. A test sets up a hero with a given state,
// loads fixed dice before an action that rolls, acts, and reads the state again. effectsOf turns
// the stored effects into name and rounds pairs, with no stored list read as empty, and column
// takes one role from the rows, so whole lists can be compared, order included. The companions
// tests have their own fixture, which replaces Corvus's companions.
std::vector<std::pair<std::string, int>> effectsOf(const PlayState& st) {
    std::vector<std::pair<std::string, int>> out;
    if (st.effects)
        for (const auto& e : *st.effects) out.emplace_back(e.name, e.rounds);
    return out;
}

QStringList column(RowsModel* m, const char* role) {
    QStringList out;
    for (const auto& r : m->rows()) out << r.value(role).toString();
    return out;
}

}  // namespace

// Each case plays one full round: start, pass to the enemy, take the typed damage, and be back on
// the player's turn in round 2.
TEST(BattleTracker, TurnsAndTheEnemysDamage) {
    struct Case {
        const char* field;
        int hp;
        int dc;  // the concentration check the blow raised
    };
    // Empty, 0 and negative fields only pass the turn; a fraction is cut; a blow to
    // 0 ends the concentration without a check.
    const Case cases[] = {{"", 20, 0}, {"0", 20, 0}, {"-3", 20, 0}, {"2.9", 18, 10}, {"24", 0, 0}};
    // For "2.9" the damage is 2, so 20 becomes 18 and the check is at DC 10. For "24" the hit
    // points stop at 0 and not at -4. A dc of 0 means that no check is pending.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // A new fixture for each case, so hit points, concentration and round start the same.
        CombatFixture f(Json{{"hp", 20}, {"concentration", "bless"}});
        BattleCard* b = f.vm.battle();
        EXPECT_EQ(b->title(), QString::fromUtf8("Бой"));
        b->passTurn();  // outside a fight: nothing
        EXPECT_FALSE(f.st().battle);

        b->start();
        EXPECT_EQ(b->title(), QString::fromUtf8("Бой · раунд 1"));
        EXPECT_EQ(b->turn(), "mine");
        b->passTurn();
        EXPECT_EQ(b->turn(), "enemy");
        b->setDamageText(QString::fromUtf8(c.field));
        b->takeDamage();
        EXPECT_EQ(f.st().hp, c.hp);
        EXPECT_EQ(f.pendingDC(), c.dc);
        // The undo appears only when hit points were lost, so the three cases that only pass the
        // turn must not show it.
        EXPECT_EQ(f.vm.hpCard().value("undoShown").toBool(), f.st().hp < 20);
        EXPECT_EQ(b->damageText(), "");
        EXPECT_EQ(b->turn(), "mine");
        EXPECT_EQ(b->round(), 2);
        // The card's round and the stored round are checked apart, since the card could show a
        // number that was never saved.
        EXPECT_EQ(f.st().battle->round, 2);
    }
}

TEST(BattleTracker, TimedEffects) {
    CombatFixture f;
    BattleCard* b = f.vm.battle();
    // Watches the model while it lives and checks its signals on each change. In Warning mode a
    // broken rule is logged and does not fail the test.
    QAbstractItemModelTester tester(b->effects(), QAbstractItemModelTester::FailureReportingMode::Warning);

    // Added outside a fight: the name trimmed, unreadable or empty rounds as 0.
    struct Add {
        const char* name;
        const char* rounds;
    };
    for (const Add& a : {Add{"  Тьма ", "3"}, Add{"Спешка", "1"}, Add{"Щит", ""}, Add{"Порча", "abc"}, Add{"Дым", "-4"},
                         Add{"   ", "5"}}) {
        b->setEffectName(QString::fromUtf8(a.name));
        b->setEffectRounds(QString::fromUtf8(a.rounds));
        // Only the trimmed name decides whether an effect can be added; unreadable rounds do not
        // block it.
        EXPECT_EQ(b->canAdd(), QString::fromUtf8(a.name).trimmed() != "");
        b->addEffect();
    }
    EXPECT_EQ(b->effectName(), "   ");  // a blank name adds nothing and stays as typed
    EXPECT_EQ(b->effectRounds(), "5");  // the rounds field keeps its value
    using E = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(effectsOf(f.st()), (E{{"Тьма", 3}, {"Спешка", 1}, {"Щит", 0}, {"Порча", 0}, {"Дым", 0}}));
    // Five effects were stored, and the three with 0 rounds count as expired. An expired effect
    // stays in the list until it is removed or the fight ends.
    EXPECT_EQ(b->effectsCaption(), QString::fromUtf8("Эффекты · 5 · истекло: 3"));
    EXPECT_EQ(column(b->effects(), "roundsText"),
              (QStringList{QString::fromUtf8("3 р."), QString::fromUtf8("1 р."), QString::fromUtf8("истёк"),
                           QString::fromUtf8("истёк"), QString::fromUtf8("истёк")}));

    // Edits: remove, minus at 0 stays 0, plus revives.
    b->removeEffect(4);
    // The higher index went first, so 3 still means "Порча". In the other order "Дым" would have
    // moved to 3 and index 4 would be gone.
    b->removeEffect(3);
    // "Щит" stands at 0 here. If minus took it to -1, the plus after it would give 0 and not the
    // expected 1.
    b->stepEffect(2, -1);
    b->stepEffect(2, +1);
    b->stepEffect(9, +1);  // no such effect
    EXPECT_EQ(effectsOf(f.st()), (E{{"Тьма", 3}, {"Спешка", 1}, {"Щит", 1}}));

    // A round: the player's turn passes without change, the enemy's ends the round.
    b->start();
    EXPECT_EQ(effectsOf(f.st()), (E{{"Тьма", 3}, {"Спешка", 1}, {"Щит", 1}}));  // kept at the start
    b->passTurn();
    EXPECT_EQ(effectsOf(f.st()), (E{{"Тьма", 3}, {"Спешка", 1}, {"Щит", 1}}));
    b->miss();
    // The enemy's turn ends the round and takes one from each effect: 3 to 2, and 1 to 0 twice.
    // Those at 0 are kept and shown as expired.
    EXPECT_EQ(effectsOf(f.st()), (E{{"Тьма", 2}, {"Спешка", 0}, {"Щит", 0}}));
    EXPECT_EQ(b->effectsCaption(), QString::fromUtf8("Эффекты · 3 · истекло: 2"));
    EXPECT_TRUE(f.row(b->effects(), "name", QString::fromUtf8("Спешка")).value("expired").toBool());
    b->stepEffect(1, +1);
    EXPECT_EQ(effectsOf(f.st())[1].second, 1);

    // Ending the fight takes every effect, expired or not.
    b->end();
    EXPECT_FALSE(f.st().battle);
    EXPECT_TRUE(effectsOf(f.st()).empty());
    EXPECT_EQ(b->effectsCaption(), QString::fromUtf8("Эффекты"));
    EXPECT_EQ(b->effects()->count(), 0);

    // The fields start afresh with another hero.
    b->setDamageText("7");
    b->setEffectName("x");
    b->setEffectRounds("2");
    // A change of hero clears what was typed. The rounds go back to their default of 10, not to an
    // empty field.
    f.vm.setHeroId("brynn");
    EXPECT_EQ(b->damageText(), "");
    EXPECT_EQ(b->effectName(), "");
    EXPECT_EQ(b->effectRounds(), "10");
}

TEST(QuickBelt, PotionsHealAndRunOut) {
    CombatFixture f(Json{{"hp", 5}, {"quickSlots", {"potion-of-healing", "", "rope-hempen", "gone-item", "rations"}}}, 14);
    Character hero = *f.booted.state().find("tess");
    // The entries are parsed from JSON, as stored heroes are, and taken out of a throwaway
    // character. They take effect only with the upsert below.
    hero.inventory.push_back(characterFromJson(Json{{"inventory", {{{"ref", "potion-of-healing"}, {"qty", 3}}}}}).inventory[0]);
    hero.inventory.push_back(characterFromJson(Json{{"inventory", {{{"ref", "rations"}}}}}).inventory[0]);
    hero.inventory.push_back(characterFromJson(Json{{"inventory", {{{"ref", "shield"}, {"qty", 2}}}}}).inventory[0]);
    f.booted.state().upsert(hero);
    QuickBelt* belt = f.vm.belt();
    QAbstractItemModelTester tester(belt->slots(), QAbstractItemModelTester::FailureReportingMode::Warning);

    // Reads the rows anew and returns a copy, so each call shows the belt as it is after the last
    // action.
    auto slot = [&](int i) { return belt->slots()->rows().at(i); };
    EXPECT_EQ(slot(0).value("count").toInt(), 3);
    EXPECT_EQ(slot(0).value("dice").toString(), QString::fromUtf8("2к4+2"));
    EXPECT_EQ(slot(0).value("tooltip").toString(), QString::fromUtf8("Использовать · лечение 2к4+2"));
    EXPECT_TRUE(slot(0).value("usable").toBool());
    EXPECT_FALSE(slot(1).value("filled").toBool());                   // empty
    EXPECT_FALSE(slot(3).value("filled").toBool());                   // its item left the Library
    EXPECT_EQ(slot(2).value("tooltip").toString(), QString::fromUtf8("Памятка — без действия"));
    EXPECT_FALSE(slot(2).value("usable").toBool());                   // a reminder only
    EXPECT_EQ(slot(4).value("tooltip").toString(), QString::fromUtf8("Использовать (списать заряд)"));

    // Three potions: each rolls 2к4+2 into the log and heals with the undo.
    f.dice({0.0, 0.0, 0.99, 0.99, 0.5, 0.5});
    // Each die value from 0 to 1 picks a side of the d4: 0.0 gives 1, 0.5 gives 3 and 0.99 gives
    // 4. With the +2 the three potions heal 1+1+2 = 4, 4+4+2 = 10 and 3+3+2 = 8.
    const int healed[] = {4, 10, 8};
    int hp = 5;
    for (int i = 0; i < 3; ++i) {
        belt->use(0);
        // The log keeps the full roll while the hit points stop at the maximum, so the two are
        // compared with different numbers.
        hp = std::min(f.max(), hp + healed[i]);
        EXPECT_EQ(f.st().hp, hp);
        EXPECT_EQ(f.last().label, "Зелье лечения");
        EXPECT_EQ(f.last().total, healed[i]);
        EXPECT_EQ(slot(0).value("count").toInt(), 2 - i);
    }
    EXPECT_TRUE(f.vm.hpCard().value("undoShown").toBool());
    // The last potion takes the whole inventory entry away; no entry with a quantity of 0 is left.
    EXPECT_EQ(f.booted.state().find("tess")->inventoryEntry("potion-of-healing"), nullptr);
    EXPECT_TRUE(slot(0).value("spent").toBool());
    EXPECT_FALSE(slot(0).value("usable").toBool());
    EXPECT_EQ(slot(0).value("ref").toString(), "potion-of-healing");  // the slot keeps its ref
    // The size is taken before the spent slot is used and serves again for the rations below, as
    // neither may add a record.
    const auto logged = f.booted.app.rolls()->log().records().size();
    belt->use(0);
    EXPECT_EQ(f.booted.app.rolls()->log().records().size(), logged);  // spent: nothing happens

    // A consumable without healing dice is taken away without a roll.
    belt->use(4);
    // The entry was given without a quantity, so one use is enough to remove it.
    EXPECT_EQ(f.booted.state().find("tess")->inventoryEntry("rations"), nullptr);
    EXPECT_EQ(f.booted.app.rolls()->log().records().size(), logged);

    // The picker offers what is carried and in no slot; one picker at a time.
    belt->togglePicker(1);
    EXPECT_EQ(column(belt->offers(), "ref"), (QStringList{"longsword", "shield"}));
    EXPECT_EQ(belt->offers()->rows().at(1).value("line").toString(), QString::fromUtf8("Щит · 2 шт.")) << "the kind in Russian, the count in pieces";
    // Opening the picker for another slot moves it there without closing the first by hand.
    belt->togglePicker(3);
    EXPECT_EQ(belt->pickerSlot(), 3);
    // Filling puts the shield in place of the item that left the Library and closes the picker; -1
    // means that none is open.
    belt->fill(3, "shield");
    EXPECT_EQ(belt->pickerSlot(), -1);
    EXPECT_EQ(f.st().quickSlots->at(3), "shield");
    // The shield now sits in slot 3, so it is no longer offered.
    belt->togglePicker(1);
    EXPECT_EQ(column(belt->offers(), "ref"), QStringList{"longsword"});
    belt->togglePicker(1);
    EXPECT_EQ(belt->pickerSlot(), -1);

    belt->clearSlot(3);
    // Slot 3 was just blanked and the last slot, with the used-up rations, goes. The new slot is
    // added empty, which makes five again with two blanks at the end.
    belt->removeLastSlot();
    belt->addSlot();
    EXPECT_EQ(*f.st().quickSlots, (std::vector<std::string>{"potion-of-healing", "", "rope-hempen", "", ""}));
}

TEST(ConditionsCard, SwitchedFromTheLibraryAndTheRollsFollow) {
    CombatFixture f(Json{{"hp", 30}, {"conditions", {"cursed-by-homebrew", "prone"}}});
    ConditionsCard* card = f.vm.conditions();
    EXPECT_EQ(column(card->active(), "conditionId"), QStringList{"prone"});  // the unknown id is not shown
    // The full list is filled only while editing; until then just the active conditions have rows.
    EXPECT_EQ(card->all()->count(), 0);
    card->setEditing(true);
    EXPECT_EQ(card->all()->count(), static_cast<int>(f.vm.library()->of(TemplateKind::Condition).size()));
    EXPECT_TRUE(f.row(card->all(), "conditionId", "prone").value("on").toBool());

    card->toggle("poisoned");
    card->toggle("prone");
    card->toggle("not-in-library");  // nothing
    // "prone" went and "poisoned" was added at the end. The id the Library does not know is hidden
    // from the card but must stay stored through each toggle.
    EXPECT_EQ(f.st().conditions, (std::vector<std::string>{"cursed-by-homebrew", "poisoned"}));
    EXPECT_EQ(f.row(card->active(), "conditionId", "poisoned").value("name").toString(), QString::fromUtf8("Отравлен"));
    EXPECT_FALSE(f.row(card->active(), "conditionId", "poisoned").value("text").toString().isEmpty());

    // A poisoned hero's attack rolls with disadvantage, and the detail says why.
    f.dice({0.95, 0.10});
    f.vm.rollAttack("longsword");
    EXPECT_NE(f.last().detail.find("помеха: отравлен"), std::string::npos) << f.last().detail;

    card->toggle("poisoned");
    // The same dice are loaded again, so only the condition differs between the two attacks.
    f.dice({0.95, 0.10});
    f.vm.rollAttack("longsword");
    EXPECT_EQ(f.last().detail.find("отравлен"), std::string::npos) << f.last().detail;
    EXPECT_EQ(f.st().conditions, std::vector<std::string>{"cursed-by-homebrew"});
}

namespace {

// Gives Corvus the listed companions and nothing else. booted is declared before vm because
// members are built in that order and vm takes the app's address.
struct CompanionsFixture {
    BootedApp booted;
    CompanionsViewModel vm{&booted.app};
    explicit CompanionsFixture(Json companions) {
        Character hero = *booted.state().find("corvus");
        hero.companions = characterFromJson(Json{{"companions", std::move(companions)}}).companions;
        booted.state().upsert(hero);
        vm.setHeroId("corvus");
    }
    // Looks the hero up on each call, so a check after a change reads the current list. The index
    // is that of the stored entry.
    const std::vector<CompanionEntry>& stored() { return *booted.state().find("corvus")->companions; }
    // The row here is the one shown, which differs from the stored index when an entry before it
    // is hidden.
    QVariantMap block(int row) { return vm.companions()->rows().at(row).value("block").toMap(); }
};

}  // namespace

TEST(Companions, HitPointsAndTheHiddenEntry) {
    // The first entry's creature is gone from the Library: hidden, stored, untouched.
    CompanionsFixture f(Json::array({{{"ref", "deleted-beast"}, {"hp", {{"current", 3}, {"max", 9}}}},
                                     {{"ref", "imp"}},
                                     {{"ref", "hadar-tentacle"}}}));
    QAbstractItemModelTester tester(f.vm.companions(), QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(f.vm.companions()->count(), 2);
    // Row 0 shows the imp, yet its index is 1, its place in the stored list. The calls that change
    // a companion take this index, so the hidden entry before it is never hit by mistake.
    EXPECT_EQ(f.vm.companions()->rows().at(0).value("index").toInt(), 1);
    // The imp is stored without hit points, so the card shows the creature's own 10 of 10.
    EXPECT_EQ(f.block(0).value("hpCurrent").toInt(), 10);
    EXPECT_EQ(f.block(0).value("hpMax").toInt(), 10);
    EXPECT_FALSE(f.block(1).value("hpKnown").toBool());

    // The first change is what writes hit points into the entry: the shown 10 becomes a stored 9
    // with a maximum of 10.
    f.vm.stepHp(1, -1);
    EXPECT_EQ(f.stored()[1].hp->current, 9);
    EXPECT_EQ(f.stored()[1].hp->max, 10);
    f.vm.stepHp(1, +1);
    // From 9 the first plus reaches 10, and this second one must stop there.
    f.vm.stepHp(1, +1);
    EXPECT_EQ(f.stored()[1].hp->current, 10);
    f.vm.stepHp(2, -1);  // no hit points: nothing stored
    EXPECT_FALSE(f.stored()[2].hp);

    // Typed amounts: a clear message for what does not read, nothing changed.
    struct Case {
        const char* amount;
        bool heal;
        bool accepted;
        int current;
    };
    // The cases run in order on one creature, so each starts where the last ended: 10 less 4 is 6,
    // plus 2 is 8, less 9999 stops at 0, and "1.5" heals 1. Do not reorder them without working
    // out the numbers again.
    const Case cases[] = {{"-5", false, false, 10},   {"1000000000", false, false, 10}, {"abc", true, false, 10},
                          {"", false, false, 10},     {"0", false, false, 10},         {"4", false, true, 6},
                          {" 2 ", true, true, 8},     {"9999", false, true, 0},        {"1.5", true, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        const QString message = f.vm.changeHp(1, QString::fromUtf8(c.amount), c.heal);
        EXPECT_EQ(message.isEmpty(), c.accepted) << message.toStdString();
        // changeHp returns an empty string on success and the message otherwise; a refused amount
        // must leave the hit points as they were.
        if (!c.accepted) {
            EXPECT_EQ(message, QString::fromUtf8("Введите целое число от 1 до 9999."));
        }
        EXPECT_EQ(f.stored()[1].hp->current, c.current);
    }
    EXPECT_EQ(f.stored()[0].hp->current, 3);  // the hidden entry kept its own

    // Takes the stored index again, so the imp goes and the hidden entry stays first.
    f.vm.remove(1);
    ASSERT_EQ(f.stored().size(), 2u);
    EXPECT_EQ(f.stored()[0].ref, "deleted-beast");
    EXPECT_EQ(f.stored()[1].ref, "hadar-tentacle");
}

TEST(Companions, PickerNameSummonedAndLink) {
    CompanionsFixture f(Json::array());
    EXPECT_EQ(f.vm.companions()->count(), 0);
    f.vm.setPickerOpen(true);
    f.vm.setSearch(QString::fromUtf8("ВОЛК"));
    const QStringList wolves = column(f.vm.found(), "name");
    // value(0) gives an empty string for an empty list, so a search that finds nothing fails here
    // without a crash.
    EXPECT_EQ(wolves.value(0), QString::fromUtf8("Волк"));  // by name in Russian collation
    EXPECT_TRUE(wolves.contains(QString::fromUtf8("Лютый волк")));
    for (const QString& name : wolves) EXPECT_TRUE(name.contains(QString::fromUtf8("волк"), Qt::CaseInsensitive)) << name.toStdString();
    EXPECT_TRUE(f.vm.found()->rows().at(0).value("line").toString().contains(QString::fromUtf8("ПО ")));
    f.vm.add("wolf");
    // Adding ends the pick: the list closes and the search text is cleared.
    EXPECT_FALSE(f.vm.pickerOpen());
    EXPECT_EQ(f.vm.search(), "");
    f.vm.add("wolf");  // the same creature twice
    f.vm.add("no-such-creature");
    // Each add of the same creature makes its own entry, while an unknown id adds none, so the
    // count is 2.
    ASSERT_EQ(f.stored().size(), 2u);

    f.vm.setName(0, QString::fromUtf8("  Серый  "));
    f.vm.setSummoned(0, true);
    f.vm.setLink(0, QString::fromUtf8("Слушается только Корвуса"));
    EXPECT_EQ(f.stored()[0].name, "Серый");
    EXPECT_EQ(f.stored()[0].summoned, true);
    EXPECT_EQ(f.stored()[0].link, "Слушается только Корвуса");
    EXPECT_EQ(f.block(0).value("displayName").toString(), QString::fromUtf8("Серый"));
    // The second wolf has no name of its own and falls back to the creature's, which shows that
    // the first one's name did not spread.
    EXPECT_EQ(f.block(1).value("displayName").toString(), QString::fromUtf8("Волк"));
    f.vm.setName(0, "   ");
    f.vm.setSummoned(0, false);
    f.vm.setLink(0, "");
    // A blank name, summoned off and an empty link are stored as no value at all, not as an empty
    // string or false.
    EXPECT_FALSE(f.stored()[0].name);
    EXPECT_FALSE(f.stored()[0].summoned);
    EXPECT_FALSE(f.stored()[0].link);
}
