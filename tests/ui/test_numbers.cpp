// Every number field of the program reads typed text the same way: the same eight
// inputs go into each field's own action, and each gives its reading (a fraction
// read down to its whole part, never a multiple: "2,9" is 2, not 29).
#include "core/character.h"
#include "shell/screens/combat/battlecard.h"
#include "shell/screens/combat/combatviewmodel.h"
#include "shell/screens/companions/companionsviewmodel.h"
#include "shell/screens/editors/editorviewmodel.h"
#include "shell/screens/inventory/inventoryviewmodel.h"

#include "booted_app.h"
#include "combat_fixture.h"

#include <functional>

using namespace vm;
using namespace vm::ui;

namespace {

// The fourth entry is the typographic minus U+2212 followed by 3, split into two literals because
// a hex escape would otherwise swallow the "3" as another hex digit. "2к6" has a Cyrillic letter,
// and the last entry is a hundred nines, too long for a 64-bit integer. The position matters: a
// new input needs a new expected value at the same place in each field's list.
const QString kInputs[] = {QStringLiteral("2,9"), QStringLiteral("2.9"), QStringLiteral(" 2 "),
                           QString::fromUtf8("\xE2\x88\x92" "3"), QString::fromUtf8("2к6"), QString(),
                           QStringLiteral("1e9"), QString(100, QLatin1Char('9'))};

// One field: what it did with the typed text, as a short line.
struct Field {
    const char* name;
    // Builds its own fixture on each call, so a reading starts from the same hero and does not
    // depend on the inputs before it.
    std::function<std::string(const QString&)> read;
    std::vector<std::string> expected;  // one per input, in kInputs order
};

std::string n(long long v) { return std::to_string(v); }

}  // namespace

TEST(NumberFields, EveryFieldReadsTypedTextTheSameWay) {
    const Field fields[] = {
        {"hit-point damage",
         [](const QString& t) {
             // From 30 hit points a reading of 2 leaves 28. The minus amount, "2к6" and the empty
             // text leave 30, and the two huge amounts stop at 0 instead of going below it.
             CombatFixture f(Json{{"hp", 30}});
             f.vm.damage(t);
             return n(f.st().hp);
         },
         {"28", "28", "28", "30", "30", "30", "0", "0"}},
        {"hit-point healing",
         [](const QString& t) {
             // Starting at 1 of 49, a reading of 2 gives 3, text that is not accepted leaves 1,
             // and the huge amounts stop at the maximum.
             CombatFixture f(Json{{"hp", 1}}, 16, "fighter");
             f.vm.heal(t);
             return n(f.st().hp) + "/" + n(f.max());
         },
         {"3/49", "3/49", "3/49", "1/49", "1/49", "1/49", "49/49", "49/49"}},
        {"the enemy's damage",
         [](const QString& t) {
             CombatFixture f(Json{{"hp", 30}});
             BattleCard* b = f.vm.battle();
             // The battle must be started and the turn passed before damage is taken. The amount
             // is stored by setDamageText and applied by takeDamage, with the same results as the
             // plain damage field.
             b->start();
             b->passTurn();
             b->setDamageText(t);
             b->takeDamage();
             return n(f.st().hp);
         },
         {"28", "28", "28", "30", "30", "30", "0", "0"}},
        {"effect rounds",
         [](const QString& t) {
             CombatFixture f;
             BattleCard* b = f.vm.battle();
             b->setEffectName(QString::fromUtf8("Тьма"));
             b->setEffectRounds(t);
             b->addEffect();
             // The effect just added is the last one. Text that gives no amount still adds the
             // effect, with 0 rounds, and a huge number is cut to kMaxTypedAmount.
             return n(f.st().effects->back().rounds);
         },
         {"2", "2", "2", "0", "0", "0", n(kMaxTypedAmount), n(kMaxTypedAmount)}},
        {"companion hit points",
         [](const QString& t) {
             BootedApp booted;
             Character hero = *booted.state().find("corvus");
             hero.companions = characterFromJson(Json{{"companions", Json::array({{{"ref", "imp"}}})}}).companions;
             booted.state().upsert(hero);
             CompanionsViewModel vm(&booted.app);
             vm.setHeroId("corvus");
             const QString message = vm.changeHp(0, t, false);
             const auto& e = booted.state().find("corvus")->companions->front();
             // An empty message means the change was made, so the hit points are the reading;
             // otherwise the message is. Here an amount outside 1 to 9999 is refused, not cut down
             // as in the fields above. A result of -1 would mean that the companion has no hit
             // points of its own.
             return message.isEmpty() ? n(e.hp ? e.hp->current : -1) : message.toStdString();
         },
         {"8", "8", "8", "Введите целое число от 1 до 9999.", "Введите целое число от 1 до 9999.",
          "Введите целое число от 1 до 9999.", "Введите целое число от 1 до 9999.", "Введите целое число от 1 до 9999."}},
        {"coins",
         [](const QString& t) {
             BootedApp booted;
             InventoryViewModel vm(&booted.app);
             vm.setHeroId("corvus");
             // A first amount of 7 tells a kept value (7) from an emptied one (0). The " !" added
             // below marks that an error was shown.
             vm.setCoin("gp", QStringLiteral("7"));
             vm.setCoin("gp", t);
             return n(booted.state().find("corvus")->money->gp.value_or(0)) + (vm.coinError().isEmpty() ? "" : " !");
         },
         // An emptied field is 0; "2к6" is no number and keeps the 7.
         {"2", "2", "2", "0", "7 !", "0", "999999999", "999999999"}},
        {"creature hit points (editor)",
         [](const QString& t) {
             BootedApp booted;
             EditorViewModel e(&booted.app, nullptr);
             e.setKind("creature");
             e.set("name", QString::fromUtf8("Болотник"));
             e.set("hp", t);
             // An error is returned before save is tried. The dash stands for a creature saved
             // without hit points, which is what empty text gives.
             if (!e.errors().value("hp").toString().isEmpty()) return e.errors().value("hp").toString().toStdString();
             if (!e.save()) return std::string("not saved");
             const auto* c = booted.app.library()->creature(e.savedId().toStdString());
             return c && c->hp ? n(*c->hp) : std::string("—");
         },
         {"2", "2", "2", "Введите число не меньше 0.", "Введите число.", "—", "1000000000", "1000000000"}},
        {"race ability bonus (editor)",
         [](const QString& t) {
             BootedApp booted;
             EditorViewModel e(&booted.app, nullptr);
             e.setKind("race");
             e.set("name", QString::fromUtf8("Болотник"));
             e.set("str", t);
             if (!e.errors().value("str").toString().isEmpty()) return e.errors().value("str").toString().toStdString();
             if (!e.save()) return std::string("not saved");
             const auto* r = booted.app.library()->race(e.savedId().toStdString());
             if (!r || !r->abilityBonuses.count("str")) return std::string("—");
             // A bonus may be negative, so here the minus sign is read and gives -3, while hit
             // points refuse it.
             return n(r->abilityBonuses.at("str"));
         },
         {"2", "2", "2", "-3", "Введите число.", "—", "1000000000", "1000000000"}},
    };
    // The expected lists are indexed without a bounds check, so each needs eight values. The input
    // is cut to 12 characters in the failure message because of the hundred nines.
    for (const Field& f : fields)
        for (std::size_t i = 0; i < std::size(kInputs); ++i)
            EXPECT_EQ(f.read(kInputs[i]), f.expected[i]) << f.name << " «" << kInputs[i].left(12).toStdString() << "»";
}
