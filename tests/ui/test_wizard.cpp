// The creation wizard's view-model: the foot button follows the step's blocker,
// back keeps the draft and leaves from the first step, "Создать героя" stores and
// opens the hero; the grouped pickers with search and favourites; what each step
// shows of the draft.
#include "core/appstate.h"
#include "shell/navigation.h"
#include "shell/session.h"
#include "shell/screens/wizard/pickergroups.h"
#include "shell/screens/wizard/wizardviewmodel.h"

#include "booted_app.h"

using namespace vm;
using namespace vm::ui;

namespace {
// The expected texts are UTF-8 literals, so they are decoded explicitly before being compared with
// the QString values of the view-model.
QString u(const char* s) { return QString::fromUtf8(s); }

// Ids of the entries of a picker map, section by section: "fav:tiefling srd:human …".
QStringList pickerIds(const QVariantMap& picker) {
    // Flattening keeps the order of the sections and of the entries inside them, so one comparison
    // checks the grouping, the order and the effect of a query together.
    QStringList out;
    for (const QVariant& s : picker.value("sections").toList())
        for (const QVariant& e : s.toMap().value("entries").toList())
            out << s.toMap().value("key").toString() + ":" + e.toMap().value("id").toString();
    return out;
}

// The index must be one of the rows the view-model returns. In the checks below row 0 takes the
// half-orc's +2 and row 1 stays untouched.
QVariantMap abilityRow(const WizardViewModel& vm, int i) { return vm.abilities().at(i).toMap(); }
}  // namespace

// Checks pickerGroupOf on single source strings, then groupPicker on both sides of its search
// threshold: 12 entries give no search, 13 do.
TEST(WizardScreen, GroupsBySourceWithFavouritesFirst) {
    struct Case {
        const char* source;
        const char* group;
    };
    for (const Case& c : std::vector<Case>{{"SRD 5.1", "srd"},
                                           {"srd", "srd"},
                                           {"Импорт: книга", "imported"},
                                           {"Хоумбрю", "own"},
                                           {"my homebrew", "own"},
                                           {"Своё", "own"},
                                           {"", "other"},
                                           {"Книга игрока", "other"}})
        EXPECT_EQ(pickerGroupOf(u(c.source)), u(c.group)) << c.source;

    std::vector<PickerEntry> entries;
    // The ids run from "0" to "11" and equal the positions in the list. The query "5" below would
    // match one name, so getting all 12 entries back shows that it was ignored.
    for (int i = 0; i < 12; ++i) entries.push_back({QString::number(i), u("Запись ") + QString::number(i), u("SRD")});
    PickerGroups g = groupPicker(entries, {}, u("5"));
    EXPECT_FALSE(g.searchable) << "12 entries: no search, and a query is ignored";
    ASSERT_EQ(g.sections.size(), 1u);
    EXPECT_FALSE(g.sections[0].headed) << "one group is shown without a heading";
    EXPECT_EQ(g.sections[0].entries.size(), 12u);

    // This entry lands at index 12. It makes the list searchable and brings a second group, which
    // is why the SRD group gets a heading below.
    entries.push_back({"own", u("Своя запись"), u("Хоумбрю")});
    g = groupPicker(entries, {"3"}, {});
    EXPECT_TRUE(g.searchable);
    ASSERT_EQ(g.sections.size(), 3u);
    EXPECT_EQ(g.sections[0].key, "fav");
    // Sections hold positions in the entries vector, not ids; id "3" happens to sit at position 3.
    EXPECT_EQ(g.sections[0].entries, std::vector<int>{3});
    EXPECT_TRUE(g.sections[1].headed);
    EXPECT_EQ(g.sections[1].entries.size(), 11u) << "a favourite leaves its group";
    EXPECT_EQ(g.sections[2].key, "own");

    // A query keeps the favourites and the names that contain it, in any case.
    g = groupPicker(entries, {"3"}, u("  СВОЯ "));
    // The favourite "Запись 3" does not contain the query and still stays, so two sections remain:
    // the favourites and the one matching entry. The spaces around the query and its capitals make
    // no difference.
    ASSERT_EQ(g.sections.size(), 2u);
    EXPECT_EQ(g.sections[1].entries, std::vector<int>{12});
    // Only one group is left beside the favourites, so its heading is dropped again.
    EXPECT_FALSE(g.sections[1].headed);
    g = groupPicker(entries, {}, u("нет такого"));
    EXPECT_TRUE(g.sections.empty());
    EXPECT_TRUE(g.nothing);
}

// Walks one draft through all the steps in order, trying next() while a step is still blocked, and
// then checks the stored hero. Later expectations rest on earlier choices: the half-orc explains
// the ability bonuses and the racial skill, the fighter explains the kit and the hit points.
TEST(WizardScreen, StepsBackAndCreate) {
    BootedApp booted;
    booted.app.nav()->setCreating(true);
    // Counted first, so that the check after creation depends only on the difference and not on
    // how many characters the booted state starts with.
    const int before = static_cast<int>(booted.state().characters().size());
    {
        WizardViewModel vm(&booted.app);
        EXPECT_EQ(vm.blocker(), u("Введите имя героя."));
        vm.next();
        EXPECT_EQ(vm.step(), 0) << "an incomplete step does not move on";

        vm.setName(u("Мира"));
        vm.chooseRace("half-orc");
        EXPECT_EQ(vm.raceSummary().value("info").toString(), u("Средний · 30 фт · Общий, Орочий"));
        vm.next();
        EXPECT_EQ(vm.blocker(), u("Выберите класс."));
        vm.chooseClass("fighter");
        EXPECT_EQ(vm.mainClass().value("caster").toString(), QString());
        vm.addClass("wizard");
        EXPECT_EQ(vm.mainClass().value("total").toString(), u("всего ур. 2"));
        EXPECT_EQ(vm.extras().at(0).toMap().value("caster").toString(), u("заклинатель (ИНТ)"));
        // Index 0 counts the extra classes, not the main one, so the wizard goes and the fighter
        // stays. The draft is back at one level, which the hit points at the end rely on.
        vm.removeClass(0);
        // The fighter's kit: four lines, option (a) taken, its martial weapon to pick.
        const QVariantList lines = vm.kit().value("lines").toList();
        ASSERT_EQ(lines.size(), 4);
        const QVariantMap weapons = lines.at(1).toMap();
        EXPECT_EQ(weapons.value("options").toList().at(0).toMap().value("text").toString(), u("(а) Воинское оружие, Щит"));
        ASSERT_EQ(weapons.value("picks").toList().size(), 1);
        EXPECT_EQ(weapons.value("picks").toList().at(0).toMap().value("label").toString(), u("Воинское оружие"));
        EXPECT_EQ(vm.blocker(), u("Стартовое снаряжение: выберите ещё 1."));
        vm.next();
        EXPECT_EQ(vm.step(), 1);
        // Fills the one open weapon pick seen above; with it the blocker clears and next() can
        // leave step 1.
        vm.setKitItem("1.0.0", "longsword");
        EXPECT_EQ(vm.blocker(), QString());
        vm.next();
        vm.chooseBackground("acolyte");
        vm.pickGear(0, "amulet");
        vm.setPersonality(u("Идеал"), u("Милосердие: я всегда стараюсь помочь нуждающимся, чего бы мне это ни стоило."));
        vm.next();

        // Point buy with the half-orc's +2 STR +1 CON beside the base scores.
        for (int i = 0; i < 7; ++i) vm.stepScore(0, 1);
        // Seven steps take the score from 8 to 15. With the racial +2 the final score is 17, whose
        // modifier is (17 − 10) / 2 rounded down, so +3. The 15 costs 9 of the 27 points and
        // leaves 18; the score still cannot go up, because 15 is point buy's ceiling.
        EXPECT_EQ(abilityRow(vm, 0).value("bonus").toString(), "+2");
        EXPECT_EQ(abilityRow(vm, 0).value("final").toInt(), 17);
        EXPECT_EQ(abilityRow(vm, 0).value("mod").toString(), "+3");
        EXPECT_FALSE(abilityRow(vm, 0).value("canUp").toBool());
        EXPECT_EQ(vm.remaining(), 18);
        vm.standardArray();
        EXPECT_EQ(abilityRow(vm, 1).value("score").toInt(), 8) << "the standard array is for manual mode";

        // Back to the class and forward again: everything stays.
        vm.back();
        // The draft stood on step 3, so two calls lead to step 1, the class.
        vm.back();
        EXPECT_EQ(vm.step(), 1);
        EXPECT_TRUE(vm.mainClass().value("chosen").toBool());
        vm.next();
        vm.next();
        EXPECT_EQ(abilityRow(vm, 0).value("score").toInt(), 15);
        vm.next();

        // Skills: intimidation is the half-orc's already.
        EXPECT_EQ(vm.racialSkills(), u("От расы (Полуорк) — уже есть: Запугивание"));
        EXPECT_EQ(vm.classSkills().value("title").toString(), u("От класса — выберите 2 · осталось 2"));
        EXPECT_FALSE(vm.feat().value("shown").toBool()) << "no feat at level 1 for a half-orc";
        // Passing false works on the class's own list, as the falling count in its title shows.
        vm.toggleSkill(false, "athletics");
        EXPECT_EQ(vm.classSkills().value("title").toString(), u("От класса — выберите 2 · осталось 1"));
        EXPECT_EQ(vm.blocker(), u("Навыки класса: выберите ещё 1."));
        vm.toggleSkill(false, "survival");
        EXPECT_EQ(vm.blocker(), QString());

        vm.next();  // on the last step: creates
    }
    // The view-model is gone by now, so the checks from here on read what was stored in the
    // application and not the draft.
    ASSERT_EQ(static_cast<int>(booted.state().characters().size()), before + 1);
    const QString id = booted.app.session()->heroId();
    ASSERT_TRUE(id.startsWith("c-")) << id.toStdString();
    EXPECT_FALSE(booted.app.nav()->creating());
    const Character& hero = *booted.state().find(id.toStdString());
    EXPECT_EQ(hero.name, "Мира");
    EXPECT_EQ(hero.abilities.str, 15);
    // The fighter's kit first (chain mail worn), the acolyte's amulet after it.
    ASSERT_FALSE(hero.inventory.empty());
    EXPECT_EQ(hero.inventory.front().ref, "chain-mail");
    EXPECT_TRUE(hero.inventory.front().equipped);
    EXPECT_TRUE(std::any_of(hero.inventory.begin(), hero.inventory.end(), [](const InventoryEntry& e) {
        return e.ref == "amulet" && !e.equipped;
    }));
    // Holds just the two class picks. Intimidation comes from the race and is not written among
    // the choices.
    EXPECT_EQ(hero.choices.skills, std::optional<std::vector<std::string>>({"athletics", "survival"}));
    EXPECT_EQ(hero.state.hp, 9) << "fighter d10 + CON 8 + 1 (half-orc): 10 − 1";
}

// Leaving from the first step must end creation without storing the draft, even though a name and
// a race were already entered.
TEST(WizardScreen, BackFromTheFirstStepStoresNothing) {
    BootedApp booted;
    booted.app.nav()->setCreating(true);
    const auto before = booted.state().characters().size();
    WizardViewModel vm(&booted.app);
    vm.setName(u("Никто"));
    vm.chooseRace("human");
    vm.back();
    EXPECT_FALSE(booted.app.nav()->creating());
    EXPECT_EQ(booted.state().characters().size(), before);
    // Called directly, past the steps: the draft has no class yet, so create() answers an empty id
    // and the character count stays the same.
    EXPECT_EQ(vm.create(), QString()) << "an incomplete draft is never stored";
    EXPECT_EQ(booted.state().characters().size(), before);
}

TEST(WizardScreen, PickerSearchAndFavourites) {
    BootedApp booted;
    WizardViewModel vm(&booted.app);
    EXPECT_TRUE(vm.races().value("searchable").toBool()) << "13 built-in races";
    vm.setQuery("race", u("дварф"));
    // The mountain dwarf is not in SRD 5.1: the program's own, in its own group.
    EXPECT_EQ(pickerIds(vm.races()), (QStringList{"srd:dwarf-hill", "own:dwarf-mountain"}));
    vm.setQuery("race", u("ничего"));
    EXPECT_TRUE(vm.races().value("nothing").toBool());
    // Clearing the query brings the full list back; otherwise the favourite checks below would run
    // on a filtered list.
    vm.setQuery("race", {});

    vm.toggleFavorite("race", "tiefling");
    EXPECT_EQ(pickerIds(vm.races()).first(), "fav:tiefling");
    // An unknown picker name must change nothing. If this call reached the race list, it would
    // remove the favourite just set, and the next check would fail.
    vm.toggleFavorite("nonsense", "tiefling");
    // Another wizard later sees the stored favourite; a second toggle removes it.
    WizardViewModel again(&booted.app);
    EXPECT_EQ(pickerIds(again.races()).first(), "fav:tiefling");
    again.toggleFavorite("race", "tiefling");
    EXPECT_FALSE(pickerIds(again.races()).first().startsWith("fav:"));
}

// Manual scores run 1..20 with no point budget; going back to point buy starts it
// afresh from valid scores.
TEST(WizardScreen, ManualScoresRunFromOneToTwenty) {
    BootedApp booted;
    booted.app.nav()->setCreating(true);
    WizardViewModel vm(&booted.app);
    vm.setPointBuy(false);
    // The rows share one view-model and run in order, so each starts from the score the previous
    // row for that ability left: ability 0 goes 8, 16, 20 and ability 5 goes 8, 7, 1.
    const struct {
        int ability, delta, steps, score;
        bool canUp, canDown;
    } cases[] = {
        {0, 1, 8, 16, true, true},     // past point buy's 15
        {0, 1, 20, 20, false, true},   // stops at 20
        {5, -1, 1, 7, true, true},     // below point buy's 8
        {5, -1, 20, 1, true, false},   // stops at 1
    };
    for (const auto& c : cases) {
        for (int i = 0; i < c.steps; ++i) vm.stepScore(c.ability, c.delta);
        const QVariantMap row = abilityRow(vm, c.ability);
        EXPECT_EQ(row.value("score").toInt(), c.score) << c.ability << " " << c.steps;
        EXPECT_EQ(row.value("canUp").toBool(), c.canUp) << c.score;
        EXPECT_EQ(row.value("canDown").toBool(), c.canDown) << c.score;
        EXPECT_EQ(vm.remaining(), 0) << "manual scores have no budget";
    }
    // Many of the steps above ran past a limit; they must be ignored without reporting a failure.
    EXPECT_TRUE(booted.app.failure().isEmpty()) << booted.app.failure().toStdString();
    vm.setPointBuy(true);
    // The manual 20 has no place in point buy, so the scores return to 8 and the whole budget of
    // 27 is free again.
    EXPECT_EQ(abilityRow(vm, 0).value("score").toInt(), 8);
    EXPECT_EQ(vm.remaining(), 27);
}
