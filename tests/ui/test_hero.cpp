// The hero page's view-model: colour, pact boon, invocations at the limit, feats,
// the subclass choice, the background grant and personality, with what each change
// stored.
#include "core/appstate.h"
#include "shell/screens/hero/heroviewmodel.h"
#include "shell/screens/hero/levelupviewmodel.h"
#include "engine/sheet.h"

#include "booted_app.h"

using namespace vm;
using namespace vm::ui;

namespace {
QVariantMap rowBy(RowsModel* m, const char* role, const QString& value) {
    for (const auto& r : m->rows())
        if (r.value(QString::fromLatin1(role)).toString() == value) return r;
    return {};
}
QString u(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TEST(HeroPageScreen, ColourPactAndInvocations) {
    BootedApp booted;
    HeroViewModel vm(&booted.app);
    vm.setHeroId("corvus");  // warlock 5, pact of the tome, three invocations
    const auto hero = [&]() -> const Character& { return *booted.state().find("corvus"); };

    EXPECT_EQ(vm.header().value("level").toInt(), 5);
    EXPECT_TRUE(vm.header().value("line").toString().contains(u("Колдун 5")));
    EXPECT_TRUE(vm.canLevelUp());

    // Colour: a palette key is stored, "Авто" removes it.
    EXPECT_TRUE(vm.autoColor());
    vm.setColor("gold");
    EXPECT_EQ(hero().color, "gold");
    EXPECT_TRUE(rowBy(vm.palette(), "key", "gold").value("selected").toBool());
    EXPECT_EQ(vm.header().value("colorKey").toString(), "gold");
    vm.setColor("not-a-colour");
    EXPECT_EQ(hero().color, "gold");
    vm.setColor("");
    EXPECT_FALSE(hero().color);
    EXPECT_TRUE(vm.autoColor());

    // Pact boon: the chosen one again clears it.
    EXPECT_TRUE(vm.pact().value("open").toBool());
    vm.togglePactBoon("tome");
    EXPECT_FALSE(hero().choices.pactBoon);
    vm.togglePactBoon("blade");
    EXPECT_EQ(hero().choices.pactBoon, "blade");

    // Invocations: 3 of 3 known at warlock 5; nothing more until one goes.
    EXPECT_EQ(vm.invocations().value("caption").toString(), "3 / 3");
    EXPECT_TRUE(vm.invocations().value("limitNote").toString().contains(u("для 5 уровня")));
    vm.toggleInvocation("one-with-shadows");
    EXPECT_EQ(hero().choices.invocations->size(), 3u);
    vm.toggleInvocation("mask-of-many-faces");
    EXPECT_EQ(vm.invocations().value("caption").toString(), "2 / 3");
    EXPECT_TRUE(vm.invocations().value("limitNote").toString().isEmpty());
    vm.toggleInvocation("one-with-shadows");
    EXPECT_EQ(hero().choices.invocations->back(), "one-with-shadows");
    // The blade invocation is open with the blade pact and closes with the tome.
    vm.togglePactBoon("tome");
    const QVariantMap thirsting = rowBy(vm.invocationRows(), "invId", "thirsting-blade");
    EXPECT_EQ(thirsting.value("status").toString(), "locked");
    EXPECT_EQ(thirsting.value("unmet").toString(), u("требуется Пакт Клинка"));
}

TEST(HeroPageScreen, FeatsSubclassAndBackground) {
    BootedApp booted;
    HeroViewModel vm(&booted.app);
    vm.setHeroId("brynn");  // paladin 7 without an oath, no feats, no background
    const auto hero = [&]() -> const Character& { return *booted.state().find("brynn"); };

    // Feats: closed shows only the taken ones; open lists the Library's.
    EXPECT_EQ(vm.feats().value("caption").toString(), "0 / 1");
    EXPECT_EQ(vm.featRows()->count(), 0);
    vm.setFeatsOpen(true);
    ASSERT_GE(vm.featRows()->count(), 1);
    vm.toggleFeat("grappler");
    EXPECT_EQ(*hero().choices.feats, std::vector<std::string>{"grappler"});
    vm.toggleFeat("no-such-feat");
    EXPECT_EQ(hero().choices.feats->size(), 1u);
    EXPECT_EQ(vm.feats().value("caption").toString(), "1 / 1");

    // The subclass choice, for a class with subclasses: offered from its level,
    // stored, cleared by the empty option.
    EXPECT_FALSE(rowBy(vm.featureGroups(), "classId", "paladin").value("subclassOffered").toBool());
    booted.state().saveTemplateAndReload(
        TemplateKind::Class,
        Json{{"id", "hb-blade"}, {"name", "Клинок"}, {"hitDie", 10},
             {"progression", {{"1", {{{"feature", {{"id", "hb-step"}, {"name", "Шаг"}, {"text", "."}}}}}}}},
             {"subclasses", {{{"id", "hb-storm"}, {"name", "Буря"}, {"chooseAt", 3},
                              {"progression", {{"3", {{{"feature", {{"id", "hb-roll"}, {"name", "Раскат"}, {"text", "."}}}}}}}}}}}});
    Character blade = hero();
    blade.classes.push_back(ClassEntry{"hb-blade", 3, std::nullopt, Json::object()});
    booted.state().upsert(blade);
    const QVariantMap group = rowBy(vm.featureGroups(), "classId", "hb-blade");
    ASSERT_TRUE(group.value("subclassOffered").toBool());
    ASSERT_EQ(group.value("subclassOptions").toList().size(), 1);
    EXPECT_EQ(group.value("features").toList().size(), 1);
    vm.setSubclass("hb-blade", "hb-storm");
    EXPECT_EQ(hero().classes.back().subclass, "hb-storm");
    const QVariantList features = rowBy(vm.featureGroups(), "classId", "hb-blade").value("features").toList();
    ASSERT_EQ(features.size(), 2);
    EXPECT_EQ(features.back().toMap().value("name").toString(), u("Буря: Раскат"));
    EXPECT_TRUE(vm.header().value("line").toString().contains(u("Клинок 3 · Буря")));
    vm.setSubclass("hb-blade", "");
    EXPECT_FALSE(hero().classes.back().subclass);

    // A background with a choice: nothing to grant until it is picked, then items
    // and the purse once.
    EXPECT_FALSE(vm.background().value("shown").toBool());
    booted.state().patchChoices("brynn", Json{{"background", "acolyte"}});
    ASSERT_TRUE(vm.background().value("shown").toBool());
    EXPECT_FALSE(vm.background().value("grant").toMap().value("enabled").toBool());
    const int gp = hero().money ? hero().money->gp.value_or(0) : 0;
    const std::size_t items = hero().inventory.size();
    vm.pickGear(0, "amulet");
    ASSERT_TRUE(vm.background().value("grant").toMap().value("enabled").toBool());
    vm.grantGear();
    EXPECT_TRUE(hero().choices.gearGranted.value_or(false));
    EXPECT_EQ(hero().money->gp.value_or(0), gp + 15);
    ASSERT_TRUE(hero().inventoryEntry("block-of-incense"));
    EXPECT_EQ(hero().inventoryEntry("block-of-incense")->quantity(), 5);
    EXPECT_EQ(hero().inventory.size(), items + 3);
    vm.grantGear();  // everything is there: nothing more, no second purse
    EXPECT_EQ(hero().money->gp.value_or(0), gp + 15);
    EXPECT_EQ(hero().inventoryEntry("block-of-incense")->quantity(), 5);

    // Personality: a pick is stored under the table's label; the empty option removes it.
    const QVariantMap table = vm.background().value("tables").toList().front().toMap();
    const QString label = table.value("label").toString();
    const QString first = table.value("options").toList().front().toMap().value("value").toString();
    vm.setPersonality(label, first);
    EXPECT_EQ((*hero().choices.personality)[label.toStdString()], first.toStdString());
    vm.setPersonality(label, "");
    EXPECT_FALSE(hero().choices.personality && hero().choices.personality->contains(label.toStdString()));

    // Another hero forgets the picks not granted: the choice shows what Brynn carries.
    vm.pickGear(0, "emblem");
    vm.setHeroId("corvus");
    vm.setHeroId("brynn");
    const QVariantList gear = vm.background().value("gear").toList();
    ASSERT_FALSE(gear.isEmpty());
    EXPECT_EQ(gear.front().toMap().value("picked").toString(), QString("amulet"));
    EXPECT_EQ(vm.background().value("grant").toMap().value("button").toString(), u("Снаряжение внесено"));
}

TEST(HeroPageScreen, LevelUpWindow) {
    BootedApp booted;
    LevelUpViewModel vm(&booted.app);
    vm.setHeroId("vex");  // rogue 3
    const auto hero = [&]() -> const Character& { return *booted.state().find("vex"); };
    EXPECT_EQ(vm.total(), 3);
    ASSERT_EQ(vm.raise()->count(), 1);
    EXPECT_EQ(vm.raise()->rows().front().value("step").toString(), u("3 → 4"));
    EXPECT_EQ(rowBy(vm.newClasses(), "classId", "rogue").size(), 0);  // not offered twice
    const int others = vm.newClasses()->count();

    const int hp = hero().state.hp;
    vm.levelUp("rogue");
    EXPECT_EQ(hero().classes.front().level, 4);
    EXPECT_GT(hero().state.hp, hp);
    EXPECT_EQ(vm.feats().value("caption").toString(), u(" · 0 / 1"));  // rogue 4: one improvement

    vm.levelUp("wizard");
    ASSERT_EQ(hero().classes.size(), 2u);
    EXPECT_EQ(hero().classes.back().ref, "wizard");
    EXPECT_EQ(vm.raise()->count(), 2);
    EXPECT_EQ(vm.newClasses()->count(), others - 1);

    // Feats from the window, the same choices the hero page stores.
    vm.toggleFeat("grappler");
    EXPECT_EQ(*hero().choices.feats, std::vector<std::string>{"grappler"});

    // Up to 20: the class buttons give way to the note.
    for (int i = 0; i < 30 && !vm.atMax(); ++i) vm.levelUp("rogue");
    EXPECT_EQ(hero().totalLevel(), 20);
    EXPECT_EQ(vm.raise()->count(), 0);
    EXPECT_EQ(vm.newClasses()->count(), 0);
    vm.levelUp("rogue");
    EXPECT_EQ(hero().totalLevel(), 20);
}

TEST(HeroPageScreen, FightingStyle) {
    BootedApp booted;
    HeroViewModel vm(&booted.app);
    vm.setHeroId("brynn");  // paladin 7 in chain mail: one style, from the paladin's four
    const auto hero = [&]() -> const Character& { return *booted.state().find("brynn"); };
    ASSERT_EQ(vm.fightingStyles().size(), 1);
    const QVariantMap slot = vm.fightingStyles().at(0).toMap();
    EXPECT_EQ(slot.value("label").toString(), u("Боевой стиль (Паладин)"));
    EXPECT_EQ(slot.value("options").toList().size(), 4);
    const int acBefore = static_cast<int>(vm.sheet()->armorClass.value);

    vm.setFightingStyle(0, "archery");
    EXPECT_FALSE(hero().choices.fightingStyles) << "archery is no paladin's style";
    vm.setFightingStyle(0, "defense");
    EXPECT_EQ(hero().choices.fightingStyles, std::optional<std::vector<std::string>>({"defense"}));
    EXPECT_EQ(vm.fightingStyles().at(0).toMap().value("picked").toString(), "defense");
    EXPECT_FALSE(vm.fightingStyles().at(0).toMap().value("text").toString().isEmpty());
    EXPECT_EQ(static_cast<int>(vm.sheet()->armorClass.value), acBefore + 1);
    vm.setFightingStyle(0, "");
    EXPECT_FALSE(hero().choices.fightingStyles);
}

TEST(HeroPageScreen, DruidPicksTheLandOfItsCircle) {
    BootedApp booted;
    HeroViewModel vm(&booted.app);
    vm.setHeroId("thorn");  // druid 6: the circle spells are reached, no land picked yet
    const auto hero = [&]() -> const Character& { return *booted.state().find("thorn"); };
    ASSERT_EQ(vm.featureOptions().size(), 1);
    QVariantMap choice = vm.featureOptions().first().toMap();
    EXPECT_EQ(choice.value("featureId").toString(), "circle-spells");
    EXPECT_EQ(choice.value("options").toList().size(), 7);
    EXPECT_TRUE(choice.value("picked").toString().isEmpty());

    vm.setFeatureOption("circle-spells", "forest");
    ASSERT_TRUE(hero().choices.featureOptions);
    EXPECT_EQ(hero().choices.featureOptions->at("circle-spells"), "forest");
    EXPECT_EQ(vm.featureOptions().first().toMap().value("picked").toString(), "forest");

    // A land the feature does not offer changes nothing.
    vm.setFeatureOption("circle-spells", "moon");
    EXPECT_EQ(hero().choices.featureOptions->at("circle-spells"), "forest");
}

// Growth choices in the level-up window and on the hero page: the window shows the
// improvement of the level just reached (and any left open), both store the same
// choices, and the sheet follows. Vex is a rogue 3.
TEST(HeroPageScreen, GrowthChoicesInTheWindowAndOnThePage) {
    BootedApp booted;
    LevelUpViewModel window(&booted.app);
    HeroViewModel page(&booted.app);
    window.setHeroId("vex");
    page.setHeroId("vex");
    const auto hero = [&]() -> const Character& { return *booted.state().find("vex"); };
    const auto field = [](const QVariantList& list, int i, const char* key) {
        return list.at(i).toMap().value(QString::fromLatin1(key));
    };

    EXPECT_EQ(window.raise()->rows().front().value("note").toString(), u("увеличение характеристик или черта"));
    EXPECT_TRUE(window.improvements().isEmpty());
    const int dexBefore = static_cast<int>(page.sheet()->abilityScore("dex").value);

    window.levelUp("rogue");
    ASSERT_EQ(window.improvements().size(), 1);
    EXPECT_EQ(field(window.improvements(), 0, "label").toString(), u("Плут 4"));
    EXPECT_EQ(field(window.improvements(), 0, "modes").toList().size(), 3);
    window.setImprovement("rogue", 4, "plus2", "dex", "");
    EXPECT_EQ(static_cast<int>(page.sheet()->abilityScore("dex").value), std::min(20, dexBefore + 2));
    EXPECT_EQ(window.feats().value("caption").toString(), u(" · 1 / 1")) << "the improvement fills the level";
    EXPECT_EQ(field(page.improvements(), 0, "first").toString(), u("dex"));

    // The page changes it to +1 to two; the window, one level on, no longer lists it.
    page.setImprovement("rogue", 4, "plus1", "dex", "con");
    ASSERT_TRUE(hero().choices.abilityImprovements);
    EXPECT_EQ(hero().choices.abilityImprovements->at(0).abilities, (std::vector<std::string>{"dex", "con"}));
    window.levelUp("rogue");
    EXPECT_TRUE(window.improvements().isEmpty());
    EXPECT_EQ(window.raise()->rows().front().value("note").toString(), u("компетентность: 2"));

    // Expertise at 6 in the window (rogue 1's pair is stored already); a skill Vex is
    // not proficient in is refused.
    window.levelUp("rogue");
    ASSERT_EQ(window.expertise().size(), 1);
    EXPECT_EQ(field(window.expertise(), 0, "label").toString(), u("Компетентность (Плут 6)"));
    const int slot6 = field(window.expertise(), 0, "slot").toInt();
    window.setExpertise(slot6, 0, "arcana");
    EXPECT_EQ(hero().choices.expertise->size(), 2u);
    window.setExpertise(slot6, 0, "acrobatics");
    EXPECT_EQ(*hero().choices.expertise, (std::vector<std::string>{"stealth", "perception", "acrobatics"}));
    EXPECT_EQ(page.sheet()->skill("acrobatics").proficiency, "expertise");

    // A ranger level: the button says what the scores lack (WIS 12) and the class's skill.
    const QString ranger = rowBy(window.newClasses(), "classId", "ranger").value("note").toString();
    EXPECT_TRUE(ranger.contains(u("навык мультикласса"))) << ranger.toStdString();
    EXPECT_TRUE(ranger.contains(u("нужно 13: ЛОВ и МДР (Следопыт)"))) << ranger.toStdString();
    window.levelUp("ranger");
    ASSERT_EQ(window.multiclassSkills().size(), 1);
    window.setMulticlassSkill("ranger", "skill", "survival");
    EXPECT_EQ(page.sheet()->skill("survival").proficiency, "prof");
}
