// The spellbook's view-model over a booted app: filters and their counts, the
// learn/prepare mode for a preparing, a knowing and a non-caster, the side panel's
// selection and the detail's status.
#include "core/appstate.h"
#include "shell/screens/spellbook/spellbookviewmodel.h"

#include "booted_app.h"

#include <QAbstractItemModelTester>

using namespace vm;
using namespace vm::ui;

namespace {

// Member order matters: vm is built from the address of booted.app, so booted must be declared
// first. It is then also destroyed last, after the view-model that points into it.
struct BookFixture {
    BootedApp booted;
    SpellbookViewModel vm{&booted.app};
    explicit BookFixture(const char* hero) { vm.setHeroId(QString::fromLatin1(hero)); }
    // Looks the hero up on each call, so a check made after pick() reads the stored choices and
    // not what the view-model shows. The id must name an existing hero, since the result of find
    // is dereferenced at once.
    const CharacterChoices& choices(const char* hero) { return booted.state().find(hero)->choices; }
    // Scans the rows that pass the current filters. A spell that is filtered out gives an empty
    // map, and its values then read as "" or false.
    QVariantMap spell(const QString& id) {
        for (const auto& r : vm.spells()->rows())
            if (r.value("spellId").toString() == id) return r;
        return {};
    }
    QStringList ids() {
        QStringList out;
        for (const auto& r : vm.spells()->rows()) out << r.value("spellId").toString();
        return out;
    }
};

QString u(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// Thorn starts with four entries in knownSpells: the cantrip guidance and three levelled spells.
// The test drives pick() in edit mode and checks each step twice, in the stored choices and in the
// texts shown.
TEST(Spellbook, PreparingCasterPreparesAndDrops) {
    BookFixture f("thorn");
    // In Warning mode a broken model signal is logged and the test goes on; it does not fail the
    // run.
    QAbstractItemModelTester tester(f.vm.spells(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(f.vm.subtitle(), u("SRD и хоумбрю — равноправно · статусы для Торн"));
    EXPECT_TRUE(f.vm.editBlock().value("shown").toBool());
    EXPECT_EQ(f.vm.editBlock().value("button").toString(), u("Подготовка после отдыха"));
    const int open = f.vm.openCount();

    f.vm.setEditMode(true);
    EXPECT_EQ(f.vm.editBlock().value("button").toString(), u("Готово"));
    // 3 counts cure-wounds, faerie-fire and lesser-restoration. Guidance is a cantrip and goes to
    // the separate cantrip counter below.
    EXPECT_EQ(f.vm.editBlock().value("counter").toString(), u("Подготовлено: 3 / 9"));
    EXPECT_EQ(f.vm.editBlock().value("cantrips").toString(), u("Заговоры: 1 / 3"));  // a druid 6
    EXPECT_FALSE(f.vm.editBlock().value("cantripsOver").toBool());
    // In edit mode under the default scope no row is "locked": wall-of-fire, which this druid gets
    // a level later, must not be offered for picking.
    for (const auto& r : f.vm.spells()->rows()) {
        const QString status = r.value("status").toString();
        EXPECT_TRUE(status == "open" || status == "known") << r.value("spellId").toString().toStdString();
    }
    EXPECT_EQ(f.spell("moonbeam").value("pick").toString(), u("Подготовить"));
    EXPECT_FALSE(f.spell("moonbeam").value("stats").toList().isEmpty());
    // A new pick goes to preparedSpells, while the spells Thorn began with stay in knownSpells.
    // Both lists feed the counter, so it moves from 3 to 4, and the open count drops by one.
    f.vm.pick("moonbeam");
    EXPECT_EQ(f.choices("thorn").preparedSpells, (std::vector<std::string>{"moonbeam"}));
    EXPECT_EQ(f.spell("moonbeam").value("status").toString(), "known");
    EXPECT_EQ(f.spell("moonbeam").value("pick").toString(), u("Убрать"));
    EXPECT_EQ(f.vm.editBlock().value("counter").toString(), u("Подготовлено: 4 / 9"));
    EXPECT_EQ(f.vm.openCount(), open - 1);
    f.vm.pick("cure-wounds");  // known: leaves the list
    EXPECT_EQ(f.choices("thorn").knownSpells, (std::vector<std::string>{"guidance", "faerie-fire", "lesser-restoration"}));

    f.vm.setEditMode(false);
    // A second pick in edit mode would remove moonbeam again, so the unchanged list proves that
    // the call was ignored.
    f.vm.pick("moonbeam");  // outside edit mode nothing happens
    EXPECT_EQ(f.choices("thorn").preparedSpells, (std::vector<std::string>{"moonbeam"}));
}

TEST(Spellbook, KnowingCasterAndNonCaster) {
    BookFixture f("corvus");
    EXPECT_EQ(f.vm.editBlock().value("button").toString(), u("Левел-ап / перевыбор"));
    f.vm.setEditMode(true);
    // A warlock 5 knows 6 spells and 3 cantrips.
    EXPECT_EQ(f.vm.editBlock().value("counter").toString(), u("Известно заклинаний: 5 / 6"));
    EXPECT_EQ(f.vm.editBlock().value("cantrips").toString(), u("Заговоры: 1 / 3"));
    const QString spell = "fear";
    // Stops here if the row is absent, because an empty map would make the label check below fail
    // for a misleading reason.
    ASSERT_FALSE(f.spell(spell).isEmpty());
    EXPECT_EQ(f.spell(spell).value("pick").toString(), u("Изучить"));
    f.vm.pick(spell);
    // A knowing caster's picks are appended to knownSpells, and preparedSpells stays unset. The
    // reference is used before the next pick; later checks look the choices up again.
    const auto& known = *f.choices("corvus").knownSpells;
    EXPECT_EQ(known.back(), spell.toStdString());
    EXPECT_FALSE(f.choices("corvus").preparedSpells);
    EXPECT_EQ(f.vm.editBlock().value("counter").toString(), u("Известно заклинаний: 6 / 6"));
    // Reaching the limit is not "over": 6 of 6 passes, 7 of 6 sets the flag and adds the warning
    // to the counter.
    EXPECT_FALSE(f.vm.editBlock().value("over").toBool());
    // One more goes over: warned, not blocked.
    f.vm.pick("fly");
    EXPECT_EQ(f.choices("corvus").knownSpells->back(), "fly");
    EXPECT_EQ(f.vm.editBlock().value("counter").toString(), u("Известно заклинаний: 7 / 6 · превышен лимит"));
    EXPECT_TRUE(f.vm.editBlock().value("over").toBool());

    BookFixture rogue("vex");
    EXPECT_FALSE(rogue.vm.editBlock().value("shown").toBool());
    // A hero without spellcasting cannot enter edit mode: the setter leaves it off.
    rogue.vm.setEditMode(true);
    EXPECT_FALSE(rogue.vm.editMode());
    EXPECT_EQ(rogue.vm.spells()->count(), 0);  // a rogue's classes name no spell list
    rogue.vm.setScope("all");
    // The lower bound also keeps the loop below from passing on an empty list.
    EXPECT_GT(rogue.vm.spells()->count(), 100);
    for (const auto& r : rogue.vm.spells()->rows()) {
        EXPECT_EQ(r.value("status").toString(), "locked");
        EXPECT_TRUE(r.value("stats").toList().isEmpty());  // off every list: no chips
    }
}

TEST(Spellbook, FiltersCountsAndSelection) {
    BookFixture f("thorn");
    f.vm.setScope("all");
    const int all = f.vm.spells()->count();
    const int open = f.vm.openCount();
    // One arg() call fills both %1 markers, so with no filter the shown count and the total must
    // be equal.
    EXPECT_EQ(f.vm.countLine(), QStringLiteral("%1 из %1").arg(all));

    f.vm.setSearch(u("огн"));
    const QStringList fire = f.ids();
    for (const char* id : {"fireball", "fire-bolt", "burning-hands", "fire-shield", "wall-of-fire", "fire-storm",
                           "delayed-blast-fireball"})
        EXPECT_TRUE(fire.contains(id)) << id;
    EXPECT_EQ(f.vm.countLine(), QStringLiteral("%1 из %2").arg(fire.size()).arg(all));
    EXPECT_EQ(f.vm.openCount(), open);  // filters never change it

    f.vm.setSelected("fireball");
    EXPECT_EQ(f.vm.selectedRow().value("spellId").toString(), "fireball");
    EXPECT_TRUE(f.spell("fireball").value("selected").toBool());
    EXPECT_EQ(f.spell("fireball").value("line").toString(), u("3 круг · Воплощение · SRD"));
    // The search for "огн" is still on, so the two filters combine and leave fire-bolt alone. The
    // selected id is remembered while its row is hidden: toggling the circle off brings fireball
    // back as the selection.
    f.vm.toggleCircle(0);  // cantrips only: the selected spell drops out
    EXPECT_TRUE(f.vm.selectedRow().isEmpty());
    EXPECT_EQ(f.ids(), QStringList{"fire-bolt"});
    f.vm.toggleCircle(0);
    EXPECT_EQ(f.vm.selectedRow().value("spellId").toString(), "fireball");

    f.vm.setSearch("");
    f.vm.toggleSchool("necromancy");
    for (const auto& r : f.vm.spells()->rows()) EXPECT_EQ(r.value("school").toString(), "necromancy");
    f.vm.toggleSchool("necromancy");
    f.vm.toggleTag(u("ритуал"));
    for (const auto& r : f.vm.spells()->rows()) EXPECT_TRUE(r.value("ritual").toBool());
    f.vm.toggleTag(u("ритуал"));
    f.vm.setOnlyAvailable(true);
    for (const auto& r : f.vm.spells()->rows()) EXPECT_NE(r.value("status").toString(), "locked");
    // The source filter is added to the scope and availability filters, which are still on, and
    // empties the list.
    f.vm.setSource("home");
    EXPECT_EQ(f.vm.spells()->count(), 0);

    // The detail takes the status and unlock level of the row.
    f.vm.open("wall-of-fire");  // a druid's fourth circle: at druid level 7
    // The list is empty at this point, yet the detail opens with its status, so it does not depend
    // on the visible rows.
    EXPECT_EQ(f.vm.opened(), "wall-of-fire");
    EXPECT_EQ(f.vm.openedStatus(), "locked");
    // Thorn is a druid 6, one level short of 7, hence "locked" above.
    EXPECT_EQ(f.vm.openedUnlock(), 7);
    f.vm.close();
    EXPECT_EQ(f.vm.opened(), "");
}

// The area tag is stored and filtered as "AoE" and shown in Russian on the chip and
// on the card.
TEST(Spellbook, AreaTagShowsInRussian) {
    BookFixture f("thorn");
    f.vm.setScope("all");
    QString chipLabel;
    for (const auto& r : f.vm.tags()->rows())
        if (r.value("key").toString() == "AoE") chipLabel = r.value("label").toString();
    EXPECT_EQ(chipLabel, u("по площади"));

    // The filter takes the stored key, not the Russian label the chip shows.
    f.vm.toggleTag("AoE");
    const QStringList area = f.ids();
    EXPECT_TRUE(area.contains("fireball"));
    EXPECT_FALSE(area.contains("fire-bolt"));
    QStringList shown;
    for (const auto& t : f.spell("fireball").value("tags").toList()) shown << t.toMap().value("text").toString();
    EXPECT_EQ(shown, (QStringList{u("урон"), u("по площади")}));
}
