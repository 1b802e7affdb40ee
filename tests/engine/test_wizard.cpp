// The creation wizard's draft: what blocks each step, what a choice clears, point
// buy, the skill offers, levels and subclasses, the multiclass advice, the feat,
// and the hero the draft becomes.
#include "engine/wizard.h"

#include "engine/inventory.h"
#include "engine/sheet.h"
#include "test_sheet_support.h"

#include <gtest/gtest.h>

using namespace vm;
using namespace sheet_test;

namespace {

// The built-in Library plus a race with subraces (one grants a feat), a class with
// subclasses from level 3 and a wide skill choice.
Library wizardLibrary() {
    Library lib = baseLibrary();
    // Perception is given by the trait's wording alone, while storm-low lists stealth as data, so
    // both ways of granting a skill are covered. The high subrace grants a feat by wording and
    // replaces the race's speed of 30 with 35.
    put(lib, TemplateKind::Race, Json::parse(R"({"id":"stormfolk","name":"Грозовик","source":"Своё","speed":30,
        "size":"Средний","languages":["Общий"],"abilityBonuses":{"con":1},
        "traits":[{"id":"t1","name":"Чуткий слух","text":"Вы владеете навыком Внимательность."}],
        "subraces":[{"id":"storm-high","name":"Высокий","abilityBonuses":{"str":2},"speed":35,
                     "traits":[{"id":"t2","name":"Учёность","text":"Вы получаете одну черту на ваш выбор."}]},
                    {"id":"storm-low","name":"Низинный","abilityBonuses":{"dex":2},"skillProficiencies":["stealth"]}]})"));
    // The skill list overlaps the stormfolk on purpose: perception with the race and stealth with
    // storm-low. That leaves 5, 4 or 3 skills to offer against a count of 4, depending on the race
    // and subrace chosen.
    put(lib, TemplateKind::Class, Json::parse(R"({"id":"stormblade","name":"Клинок бури","hitDie":10,
        "primaryAbility":["str","con"],"saveProficiencies":["str","con"],
        "skillChoices":{"count":4,"from":["perception","stealth","athletics","survival","intimidation"]},
        "subclasses":[{"id":"thunder","name":"Путь грома","chooseAt":3},{"id":"gale","name":"Путь ветра","chooseAt":3}]})"));
    // The acolyte's kit lives in the SRD pack, not in the built-in index.
    for (const char* item : {R"({"id":"emblem","name":"Эмблема","type":"gear"})",
                             R"({"id":"block-of-incense","name":"Благовоние","type":"gear"})",
                             R"({"id":"clothes-common","name":"Обычная одежда","type":"gear"})"})
        put(lib, TemplateKind::Item, Json::parse(item));
    return lib;
}

// Uses the wizard's own setters for race and class, so their side effects run as they would in the
// real flow. A race with subraces still needs wizardSetSubrace afterwards.
WizardDraft named(const Library& lib, const std::string& race, const std::string& cls) {
    WizardDraft d;
    d.name = "Торин";
    wizardSetRace(d, lib, race);
    wizardSetClass(d, lib, cls);
    return d;
}

}  // namespace

// The cases share one draft and run in order, each building on what the earlier ones left. Moving
// or removing a row changes the state the later rows expect.
TEST(Wizard, StepBlockersTellWhyNextIsDisabled) {
    const Library lib = wizardLibrary();
    WizardDraft d;
    struct Case {
        const char* what;
        std::function<void(WizardDraft&)> change;
        int step;
        // An empty text means the step lets the player go on.
        std::string blocker;
    };
    const std::vector<Case> cases = {
        {"no name", [](WizardDraft&) {}, 0, "Введите имя героя."},
        {"blank name", [](WizardDraft& w) { w.name = "   "; }, 0, "Введите имя героя."},
        {"no race", [](WizardDraft& w) { w.name = " Торин "; }, 0, "Выберите расу."},
        {"race with subraces", [&](WizardDraft& w) { wizardSetRace(w, lib, "stormfolk"); }, 0, "Выберите подрасу."},
        {"subrace", [&](WizardDraft& w) { wizardSetSubrace(w, lib, "storm-low"); }, 0, ""},
        {"unknown race keeps the choice", [&](WizardDraft& w) { wizardSetRace(w, lib, "no-such"); }, 0, ""},
        {"no class", [](WizardDraft&) {}, 1, "Выберите класс."},
        {"class: its kit's martial weapon to pick", [&](WizardDraft& w) { wizardSetClass(w, lib, "fighter"); }, 1,
         "Стартовое снаряжение: выберите ещё 1."},
        {"two martial weapons instead", [&](WizardDraft& w) { wizardSetKitOption(w, lib, 1, 1); }, 1,
         "Стартовое снаряжение: выберите ещё 2."},
        {"gold instead, not rolled", [](WizardDraft& w) { wizardSetStartingGold(w, true); }, 1,
         "Стартовое золото: бросьте кости или возьмите среднее."},
        {"the average", [&](WizardDraft& w) { wizardAverageGold(w, lib); }, 1, ""},
        {"back to the kit, weapons picked", [&](WizardDraft& w) {
             // Leaving the gold option brings back the second kit option chosen earlier, which
             // wants two weapons. The keys below name its slots 0 and 1; filling just one would
             // still leave the step blocked.
             wizardSetStartingGold(w, false);
             wizardSetKitItem(w, lib, kitSlotKey(1, 1, 0), "longsword");
             wizardSetKitItem(w, lib, kitSlotKey(1, 1, 1), "battleaxe");
         }, 1, ""},
        {"no background", [](WizardDraft&) {}, 2, "Выберите предысторию."},
        {"background", [](WizardDraft& w) { wizardSetBackground(w, "acolyte"); }, 2, ""},
        {"abilities always", [](WizardDraft&) {}, 3, ""},
        // Fighter picks 2 of 8 (perception is racial for stormfolk).
        {"no skills", [](WizardDraft&) {}, 4, "Навыки класса: выберите ещё 2."},
        {"one skill", [&](WizardDraft& w) { wizardToggleSkill(w, lib, false, "athletics"); }, 4, "Навыки класса: выберите ещё 1."},
        {"two skills", [&](WizardDraft& w) { wizardToggleSkill(w, lib, false, "history"); }, 4, ""},
    };
    for (const auto& c : cases) {
        c.change(d);
        EXPECT_EQ(wizardStepBlocker(d, lib, c.step), c.blocker) << c.what;
    }
    // Going back and choosing the other subrace keeps the rest.
    wizardSetSubrace(d, lib, "storm-high");
    // A subrace change drops the picks that have become racial. The high subrace gives neither
    // athletics nor history, so both stay.
    EXPECT_EQ(d.classSkills, (std::vector<std::string>{"athletics", "history"}));
    EXPECT_EQ(d.background, "acolyte");
}

TEST(Wizard, PointBuyAndManualScores) {
    WizardDraft d;
    // Seven steps take 8 to 15: five cost 1 point each up to 13 and the last two cost 2 each, so 5
    // + 4 = 9 of the 27 points.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(wizardStepScore(d, 0, +1));
    EXPECT_EQ(d.scores[0], 15);
    EXPECT_EQ(pointBuyRemaining(d.scores), 18) << "8 → 15 costs 9";
    EXPECT_FALSE(wizardStepScore(d, 0, +1)) << "15 is the point-buy ceiling";
    // Spend down to one point, then a 13 → 14 step (2 points) is refused.
    for (int i = 0; i < 7; ++i) wizardStepScore(d, 1, +1);  // dex 15: 9 points, 9 left
    for (int i = 0; i < 5; ++i) wizardStepScore(d, 2, +1);  // con 13: 5 points, 4 left
    for (int i = 0; i < 3; ++i) wizardStepScore(d, 3, +1);  // int 11: 3 points, 1 left
    // The results are ignored on purpose: the first step, 8 to 9, spends the last point and the
    // other four are refused without changing the score.
    for (int i = 0; i < 5; ++i) wizardStepScore(d, 4, +1);  // wis: one step only
    EXPECT_EQ(d.scores[4], 9);
    EXPECT_EQ(pointBuyRemaining(d.scores), 0);
    EXPECT_FALSE(wizardCanStepScore(d, 2, +1));
    // Running out of points blocks steps up but not down, otherwise a player who has spent
    // everything could not move points elsewhere.
    EXPECT_TRUE(wizardCanStepScore(d, 2, -1));
    EXPECT_FALSE(wizardCanStepScore(d, 5, -1)) << "8 is the floor";

    // Manual: 1..20, the standard array; point-buy again resets an invalid buy, and
    // manual again keeps what is there.
    wizardSetPointBuy(d, false);
    // An 18 is fine by hand but lies above the point-buy ceiling of 15. This sets up the switch
    // back below, where the scores must fall back to the defaults.
    d.scores = {18, 12, 8, 8, 8, 8};
    EXPECT_TRUE(wizardStepScore(d, 0, +1));
    EXPECT_TRUE(wizardStepScore(d, 0, +1));
    EXPECT_FALSE(wizardStepScore(d, 0, +1)) << "20 is the manual ceiling";
    d.scores[5] = 1;
    EXPECT_FALSE(wizardStepScore(d, 5, -1));
    wizardSetPointBuy(d, true);
    EXPECT_EQ(d.scores, defaultPointBuyScores());
    // The array costs 9 + 7 + 5 + 4 + 2 + 0 = 27, so it survives the trip to manual and back; a
    // buy that is not valid is replaced when point buy is turned on.
    d.scores = kStandardArray;
    wizardSetPointBuy(d, false);
    EXPECT_EQ(d.scores, kStandardArray);
    wizardSetPointBuy(d, true);
    EXPECT_EQ(d.scores, kStandardArray) << "the standard array is a valid buy (27 points)";
}

TEST(Wizard, SkillOffersRacialSkillsAndPicks) {
    const Library lib = wizardLibrary();
    // Stormblade picks 4 of 5; the low stormfolk already has perception (race trait)
    // and stealth (subrace), so exactly 3 are to be picked.
    WizardDraft d = named(lib, "stormfolk", "stormblade");
    wizardSetSubrace(d, lib, "storm-low");
    // The race's own skills come before the subrace's, and the comparison depends on that order.
    EXPECT_EQ(wizardRacialSkills(d, lib), (std::vector<std::string>{"perception", "stealth"}));
    SkillOffer cls = wizardClassSkills(d, lib);
    // The count is capped by what is left to choose: the class allows 4, but taking perception and
    // stealth out of its five leaves 3. Without the cap the step could never be completed.
    EXPECT_EQ(cls.count, 3);
    EXPECT_EQ(cls.candidates, (std::vector<std::string>{"athletics", "survival", "intimidation"}));
    EXPECT_TRUE(wizardToggleSkill(d, lib, false, "athletics"));
    EXPECT_FALSE(wizardToggleSkill(d, lib, false, "stealth")) << "racial skills are not offered";
    EXPECT_TRUE(wizardToggleSkill(d, lib, false, "survival"));
    EXPECT_TRUE(wizardToggleSkill(d, lib, false, "intimidation"));
    EXPECT_EQ(wizardStepBlocker(d, lib, 4), "");
    // The high stormfolk lacks stealth: the class now offers four and wants one more.
    wizardSetSubrace(d, lib, "storm-high");
    // The offer is worked out afresh from the current subrace: stealth is back among the
    // candidates, so the count is 4. The three picks made earlier are still held, hence one more
    // to choose.
    EXPECT_EQ(wizardClassSkills(d, lib).count, 4);
    EXPECT_EQ(wizardStepBlocker(d, lib, 4), "Навыки класса: выберите ещё 1.");
    EXPECT_TRUE(wizardToggleSkill(d, lib, false, "stealth"));
    EXPECT_EQ(wizardStepBlocker(d, lib, 4), "");
    // The toggle returns true when the draft changed, for a removal as well as an addition, and
    // false when the press was refused.
    EXPECT_TRUE(wizardToggleSkill(d, lib, false, "stealth")) << "a second press drops the pick";
    EXPECT_EQ(d.classSkills.size(), 3u);
    // Now the half-orc: intimidation becomes racial and leaves the picks; a new
    // class clears its picks.
    wizardSetRace(d, lib, "half-orc");
    EXPECT_EQ(d.subrace, "") << "a new race clears the subrace";
    // A new race does not wipe the class picks: the ones it does not give are kept. Compare the
    // class change below, which clears them all.
    EXPECT_EQ(d.classSkills, (std::vector<std::string>{"athletics", "survival"}));
    wizardSetClass(d, lib, "fighter");
    EXPECT_TRUE(d.classSkills.empty());
    EXPECT_TRUE(wizardToggleSkill(d, lib, false, "history"));
    EXPECT_TRUE(wizardToggleSkill(d, lib, false, "insight"));
    EXPECT_FALSE(wizardToggleSkill(d, lib, false, "survival")) << "a pick past the count is refused";
    // This takes insight back, leaving history and one free class pick that the athletics toggle
    // further down uses.
    EXPECT_TRUE(wizardToggleSkill(d, lib, false, "insight"));

    // Background skills: the background's choice without its own, the class picks
    // and the racial ones; a background with none asks for nothing.
    Library withChoice = lib;
    // Of the four skills on offer, survival is the background's own, athletics becomes a class
    // pick and intimidation is racial for the half-orc. Nature alone remains, so the count of 2
    // drops to 1.
    put(withChoice, TemplateKind::Background, Json::parse(R"({"id":"wanderer","name":"Странник",
        "skillProficiencies":["survival"],"skillChoices":{"count":2,"from":["survival","athletics","intimidation","nature"]},
        "feature":{"name":"Дорога","text":"—"}})"));
    // Must come before the offer is read, since a class pick is what takes athletics off the
    // background's list.
    wizardToggleSkill(d, withChoice, false, "athletics");
    wizardSetBackground(d, "wanderer");
    const SkillOffer bg = wizardBackgroundSkills(d, withChoice);
    EXPECT_EQ(bg.count, 1);
    EXPECT_EQ(bg.candidates, (std::vector<std::string>{"nature"}));
    EXPECT_TRUE(wizardToggleSkill(d, withChoice, true, "nature"));
    EXPECT_FALSE(wizardToggleSkill(d, withChoice, true, "athletics"));
    wizardSetBackground(d, "wanderer");
    EXPECT_EQ(d.backgroundSkills.size(), 1u) << "choosing the same background keeps its picks";
    // Starting gear and personality belong to the background as its skill picks do, so they are
    // filled here to show that a different background clears all three.
    d.gearPicks[0] = "emblem";
    d.personality["Идеал"] = "Вера";
    wizardSetBackground(d, "acolyte");
    EXPECT_TRUE(d.backgroundSkills.empty());
    EXPECT_TRUE(d.gearPicks.empty());
    EXPECT_TRUE(d.personality.empty());
    EXPECT_EQ(wizardBackgroundSkills(d, withChoice).count, 0);
}

TEST(Wizard, LevelsExtraClassesAndSubclasses) {
    const Library lib = wizardLibrary();
    WizardDraft d = named(lib, "human", "stormblade");
    // The level is taken from the subclasses' chooseAt. A result of 0 stands for a class with no
    // subclass level, as with the fighter of this Library.
    EXPECT_EQ(subclassLevel(*lib.cls("stormblade")), 3);
    EXPECT_EQ(subclassLevel(*lib.cls("fighter")), 0);

    // A choice made too early is ignored rather than remembered: raising the level to 3 does not
    // bring it back, and it has to be chosen again.
    wizardSetSubclass(d, lib, "thunder");
    EXPECT_EQ(d.subclass, "") << "below level 3 no subclass is taken";
    wizardSetLevel(d, lib, 3);
    wizardSetSubclass(d, lib, "thunder");
    EXPECT_EQ(d.subclass, "thunder");
    wizardSetLevel(d, lib, 2);
    EXPECT_EQ(d.subclass, "") << "lowering the level clears the subclass";

    wizardAddClass(d, lib, "stormblade");
    EXPECT_TRUE(d.extras.empty()) << "the main class is not added twice";
    wizardAddClass(d, lib, "wizard");
    wizardAddClass(d, lib, "wizard");
    ASSERT_EQ(d.extras.size(), 1u);
    // With the main class at level 2, the request for 30 is cut to 20 − 2 = 18. The cap applies to
    // the sum of the levels, so room for one class depends on the others.
    wizardSetExtraLevel(d, lib, 0, 30);
    EXPECT_EQ(d.extras[0].level, 18) << "the total stays at 20";
    EXPECT_EQ(wizardTotalLevel(d), 20);
    wizardAddClass(d, lib, "fighter");
    EXPECT_EQ(d.extras.size(), 1u) << "no class is added at a total of 20";
    // The same cap seen from the main class: the extra holds 18, so 5 is cut to 2. The extra is
    // not lowered to make room.
    wizardSetLevel(d, lib, 5);
    EXPECT_EQ(d.level, 2);
    // The floor for an extra class is 1; setting 0 does not remove it. Removal goes through
    // wizardRemoveClass.
    wizardSetExtraLevel(d, lib, 0, 0);
    EXPECT_EQ(d.extras[0].level, 1);
    // With the extra now at 1, the main class can reach 20 − 1 = 19.
    wizardSetLevel(d, lib, 25);
    EXPECT_EQ(d.level, 19);

    // The extra class's subclass follows its own level; choosing it as the main class
    // takes it out of the extras.
    d = named(lib, "human", "fighter");
    wizardAddClass(d, lib, "stormblade");
    wizardSetExtraSubclass(d, lib, 0, "gale");
    EXPECT_EQ(d.extras[0].subclass, "");
    wizardSetExtraLevel(d, lib, 0, 3);
    wizardSetExtraSubclass(d, lib, 0, "gale");
    EXPECT_EQ(d.extras[0].subclass, "gale");
    // An unknown subclass clears the earlier choice, unlike an unknown race, which leaves the
    // draft as it was. The valid one is chosen again below so that the built hero has it.
    wizardSetExtraSubclass(d, lib, 0, "no-such");
    EXPECT_EQ(d.extras[0].subclass, "");
    wizardSetExtraSubclass(d, lib, 0, "gale");
    // The hero's classes list the main class first and the extras after it, so the first extra is
    // at index 1. The local name hides the hero() helper until the test ends.
    const Character hero = wizardCharacter(d, lib, "c-test");
    ASSERT_EQ(hero.classes.size(), 2u);
    EXPECT_EQ(hero.classes[1].subclass, std::optional<std::string>("gale"));
    wizardSetExtraLevel(d, lib, 0, 2);
    EXPECT_EQ(d.extras[0].subclass, "");
    // Stormblade moves from extra to main, so its extra entry has to go; keeping it would list the
    // class twice and count its levels twice.
    wizardSetClass(d, lib, "stormblade");
    EXPECT_TRUE(d.extras.empty());
    wizardAddClass(d, lib, "fighter");
    // The index counts the extras alone, so 0 is the first added class and not the main one.
    wizardRemoveClass(d, 0);
    EXPECT_TRUE(d.extras.empty());
}

TEST(Wizard, MulticlassAdviceNeedsBothOrEither) {
    const Library lib = wizardLibrary();
    struct Case {
        const char* cls;
        // Base scores in the order str, dex, con, int, wis, cha, before racial bonuses. The advice
        // is judged on the sums: a mountain dwarf's 11 + 2 reaches 13, while a hill dwarf's 12 in
        // str stays short.
        PointBuyScores scores;
        const char* race;
        std::string warning;
    };
    const std::vector<Case> cases = {
        // Monk: dex and wis both at 13.
        {"monk", {8, 14, 8, 8, 12, 8}, "human", ""},  // human +1 lifts wis to 13
        {"monk", {8, 14, 8, 8, 11, 8}, "human", "Для мультикласса обычно нужно 13 в ЛОВ и МДР — сейчас меньше. Правило мягкое: решаете вы."},
        {"paladin", {15, 8, 8, 8, 8, 12}, "dwarf-hill", "Для мультикласса обычно нужно 13 в СИЛ и ХАР — сейчас меньше. Правило мягкое: решаете вы."},
        // Fighter: str or dex.
        {"fighter", {8, 13, 8, 8, 8, 8}, "dwarf-hill", ""},
        {"fighter", {11, 12, 8, 8, 8, 8}, "dwarf-mountain", ""},  // mountain dwarf +2 str
        {"fighter", {12, 12, 8, 8, 8, 8}, "dwarf-hill", "Для мультикласса обычно нужно 13 в СИЛ или ЛОВ — сейчас меньше. Правило мягкое: решаете вы."},
    };
    for (const auto& c : cases) {
        WizardDraft d = named(lib, c.race, c.cls);
        // Set directly, past the point-buy steps, so a row can sit right at the edge of 13 without
        // spending its points.
        d.scores = c.scores;
        EXPECT_EQ(multiclassWarning(d, lib, c.cls), "") << c.cls << ": no advice for a single class";
        // The second class is there to make the advice apply at all. Its own requirement is not
        // part of the answer: the fighter rows pass with int 8.
        wizardAddClass(d, lib, "wizard");
        EXPECT_EQ(multiclassWarning(d, lib, c.cls), c.warning) << c.cls;
    }
}

TEST(Wizard, FeatOnlyWhereTheRulesAllowIt) {
    const Library lib = wizardLibrary();
    WizardDraft d = named(lib, "human", "fighter");
    EXPECT_EQ(wizardFeatReason(d, lib), "");
    // The pick goes into the draft although no feat is allowed yet, and building the hero leaves
    // it out. At level 4 the same pick shows up in the hero with no second toggle.
    wizardToggleFeat(d, lib, "grappler");
    EXPECT_FALSE(wizardCharacter(d, lib, "c-1").choices.feats) << "a feat not allowed is not stored";
    wizardSetLevel(d, lib, 4);
    EXPECT_EQ(wizardFeatReason(d, lib), "на 4 уровне черту можно взять вместо повышения характеристик");
    EXPECT_EQ(wizardCharacter(d, lib, "c-1").choices.feats, std::optional<std::vector<std::string>>({"grappler"}));

    // Back to level 1, so the level 4 reason no longer applies and the race is the one thing that
    // can allow a feat.
    wizardSetLevel(d, lib, 1);
    wizardSetRace(d, lib, "stormfolk");
    wizardSetSubrace(d, lib, "storm-low");
    EXPECT_EQ(wizardFeatReason(d, lib), "");
    wizardSetSubrace(d, lib, "storm-high");
    EXPECT_EQ(wizardFeatReason(d, lib), "ваша раса даёт бонусную черту на 1 уровне");

    // Wording the pattern knows, and wording it must not take for a feat.
    RaceTemplate race;
    // The Russian word for a feat also means a facial feature or a character trait, so matching
    // the word alone would be too wide. The last two texts use it in those senses and must not
    // count.
    for (const auto& [text, grants] : std::vector<std::pair<std::string, bool>>{
             {"Вы получаете одну черту по вашему выбору.", true},
             {"Дополнительная черта: вы получаете одну черту.", true},
             {"Вы получаете бонусную черту.", true},
             {"Черты лица у вас резкие.", false},
             {"Вы выбираете черту характера.", false}}) {
        // The whole list is replaced each time, so one text is judged on its own and an earlier
        // match cannot carry over.
        race.traits = {Trait{std::nullopt, "Свойство", text, {}}};
        EXPECT_EQ(raceGrantsFeat(race, nullptr), grants) << text;
    }
    Library noFeats = lib;
    // The draft is still a level 1 storm-high, which had a reason a moment ago, so the empty
    // answer can come from nothing but the missing feats. Emptying a copy leaves the shared
    // Library intact.
    noFeats.of(TemplateKind::Feat) = IdMap{};
    EXPECT_EQ(wizardFeatReason(d, noFeats), "") << "no feats in the Library, no feat card";
}

TEST(Wizard, RaceSummaryLines) {
    const Library lib = wizardLibrary();
    WizardDraft d = named(lib, "stormfolk", "fighter");
    wizardSetSubrace(d, lib, "storm-high");
    // Race and subrace are merged into one summary: con +1 joins str +2, the subrace's 35 replaces
    // 30, and the traits run from the race to the subrace.
    const RaceSummary s = raceSummary(*lib.race("stormfolk"), wizardSubrace(d, lib));
    EXPECT_EQ(s.bonuses, (std::vector<std::pair<std::string, std::string>>{{"+2", "СИЛ"}, {"+1", "ТЕЛ"}}));
    EXPECT_EQ(s.bonusNote, "");
    EXPECT_EQ(s.info, "Средний · 35 фт · Общий");
    EXPECT_EQ(s.traits, "Чуткий слух · Учёность");

    // A race with no fixed bonuses gets a note in place of the list. The wording "2+1 или 1/1/1"
    // is the fallback; the race's own note takes its place when there is one.
    RaceTemplate free;
    free.speed = 25;
    EXPECT_EQ(raceSummary(free, nullptr).bonusNote,
              "Бонусы. на выбор: 2+1 или 1/1/1 — задайте в шаге «Характеристики».");
    EXPECT_EQ(raceSummary(free, nullptr).info, "25 фт");
    free.abilityBonusNote = "+2 к одной";
    EXPECT_EQ(raceSummary(free, nullptr).bonusNote, "Бонусы. на выбор: +2 к одной — задайте в шаге «Характеристики».");
}

TEST(Wizard, DwarfClericWithPointBuyAndTheAcolyteKit) {
    const Library lib = wizardLibrary();
    WizardDraft d;
    d.name = "  Торин Дубощит ";
    wizardSetRace(d, lib, "dwarf-hill");
    EXPECT_EQ(wizardStepBlocker(d, lib, 0), "Выберите: Ремесло предков.");
    // The hill dwarf has to choose a tool before step 0 lets go, so a refusal here would make the
    // later step checks meaningless; hence the ASSERT.
    ASSERT_TRUE(wizardToggleRacePick(d, lib, "tool-proficiency", "tools", "smiths-tools"));
    wizardSetClass(d, lib, "cleric");
    wizardSetBackground(d, "acolyte");
    d.gearPicks[0] = "emblem";
    d.personality["Идеал"] = "Милосердие: я всегда стараюсь помочь нуждающимся, чего бы мне это ни стоило.";
    // No background table has this name. The draft accepts it, and the built hero must leave it
    // out.
    d.personality["Нет такой таблицы"] = "x";
    // The cleric's kit: mace, scale mail, light crossbow, a holy symbol.
    EXPECT_TRUE(wizardSetKitItem(d, lib, kitSlotKey(5, 0, 0), "emblem"));
    // str 14 (7), dex 8, con 15 (9), int 8, wis 15 (9), cha 10 (2): 27 points.
    d.scores = {14, 8, 15, 8, 15, 10};
    ASSERT_TRUE(isPointBuyValid(d.scores));
    wizardToggleSkill(d, lib, false, "medicine");
    wizardToggleSkill(d, lib, false, "history");
    // Each step is checked again at the end, because a later choice can reopen an earlier step.
    for (int step = 0; step < kWizardSteps; ++step) EXPECT_EQ(wizardStepBlocker(d, lib, step), "") << step;

    const Character c = wizardCharacter(d, lib, "c-abc");
    EXPECT_EQ(c.id, "c-abc");
    EXPECT_EQ(c.name, "Торин Дубощит");
    EXPECT_EQ(c.race, "dwarf-hill");
    ASSERT_EQ(c.classes.size(), 1u);
    EXPECT_EQ(c.classes[0].ref, "cleric");
    EXPECT_EQ(c.classes[0].level, 1);
    EXPECT_FALSE(c.classes[0].subclass);
    // The dwarf's +2 is added when the sheet is computed. Storing 17 here would count it twice.
    EXPECT_EQ(c.abilities.con, 15) << "stored scores are the base ones";
    EXPECT_EQ(c.choices.skills, std::optional<std::vector<std::string>>({"medicine", "history"}));
    EXPECT_EQ(c.choices.background, std::optional<std::string>("acolyte"));
    EXPECT_EQ(c.choices.gearGranted, std::optional<bool>(true));
    EXPECT_EQ(c.choices.personality,
              std::optional<Json>(Json{{"Идеал", "Милосердие: я всегда стараюсь помочь нуждающимся, чего бы мне это ни стоило."}}));
    EXPECT_FALSE(c.choices.feats);
    // The class's kit first, worn and wielded (bolts and the priest's pack are not
    // in this Library); then the acolyte's, the emblem adding to the kit's one.
    std::vector<std::tuple<std::string, int, bool>> carried;
    for (const auto& e : c.inventory) carried.emplace_back(e.ref, e.quantity(), e.equipped);
    // The order is part of the check. The two emblems, one picked for the class kit and one for
    // the background, merge into a single entry of 1 + 1 = 2.
    EXPECT_EQ(carried, (std::vector<std::tuple<std::string, int, bool>>{{"shield", 1, true},
                                                                        {"mace", 1, true},
                                                                        {"scale-mail", 1, true},
                                                                        {"light-crossbow", 1, true},
                                                                        {"emblem", 2, false},
                                                                        {"block-of-incense", 5, false},
                                                                        {"clothes-common", 1, false}}));
    for (const auto& e : c.inventory) EXPECT_FALSE(e.attuned);
    // Scale mail 14, DEX 8 (−1), shield +2.
    EXPECT_EQ(computeSheet(c, lib).armorClass.value, 15);
    ASSERT_TRUE(c.money);
    // The gold is the background's, since the draft keeps the class kit instead of rolling for
    // gold. Silver stays unset rather than 0.
    EXPECT_EQ(c.money->gp, std::optional<int>(15));
    EXPECT_FALSE(c.money->sp);
    // Cleric d8 + CON 17 (+3) + hill-dwarf toughness 1.
    EXPECT_EQ(c.state.hp, 12);
    EXPECT_TRUE(c.state.conditions.empty());
    EXPECT_EQ(c.schemaVersion, 1);
    // The stored form reads back as the same hero.
    const Json stored = characterToJson(c);
    EXPECT_EQ(stored.at("abilities").at("wis"), 15);
    // Comparing the JSON of both passes covers the stored fields in one go: a field lost on
    // reading would be missing from the second writing.
    EXPECT_EQ(characterToJson(characterFromJson(stored)), stored);
}

// A skill already given is never a wasted pick: the class's list leaves out what
// the race and the background give (and names it), a class pick the new background
// gives is dropped, and a background skill the race already has is one free pick.
TEST(Wizard, SkillsGivenTwiceAreTakenOrReplaced) {
    const Library lib = wizardLibrary();
    WizardDraft d = named(lib, "half-orc", "fighter");
    ASSERT_TRUE(wizardToggleSkill(d, lib, false, "athletics"));
    // This form takes the Library, which it needs to look up what the background gives and drop
    // the class picks that repeat it.
    wizardSetBackground(d, lib, "soldier");  // athletics, intimidation
    EXPECT_TRUE(d.classSkills.empty()) << "athletics now comes from the background";
    const SkillOffer cls = wizardClassSkills(d, lib);
    EXPECT_EQ(cls.taken, (std::vector<std::string>{"athletics", "intimidation"}));
    EXPECT_FALSE(std::count(cls.candidates.begin(), cls.candidates.end(), "athletics"));
    // Unlike the stormblade's short list, the fighter's still has enough skills after losing two,
    // so the full count of 2 stands.
    EXPECT_EQ(cls.count, 2);

    // The half-orc's intimidation repeats the soldier's: one pick of any other skill.
    const SkillOffer again = wizardReplacementSkills(d, lib);
    EXPECT_EQ(again.count, 1);
    EXPECT_FALSE(std::count(again.candidates.begin(), again.candidates.end(), "intimidation"));
    EXPECT_TRUE(std::count(again.candidates.begin(), again.candidates.end(), "arcana"));
    // Both class picks are filled first, so the one thing still missing on the step is the
    // replacement.
    wizardToggleSkill(d, lib, false, "perception");
    wizardToggleSkill(d, lib, false, "survival");
    EXPECT_EQ(wizardStepBlocker(d, lib, 4), "Навыки взамен повторов: выберите ещё 1.");
    // A skill may sit in one list of picks at a time. Otherwise the replacement would itself be a
    // repeat.
    EXPECT_FALSE(wizardToggleReplacementSkill(d, lib, "perception")) << "already a class pick";
    ASSERT_TRUE(wizardToggleReplacementSkill(d, lib, "arcana"));
    EXPECT_FALSE(wizardToggleReplacementSkill(d, lib, "history")) << "only one";
    EXPECT_EQ(wizardStepBlocker(d, lib, 4), "");
    // Replacement picks are not stored apart: they follow the class picks in the same list of the
    // hero's skills.
    EXPECT_EQ(wizardCharacter(d, lib, "c-1").choices.skills,
              std::optional<std::vector<std::string>>({"perception", "survival", "arcana"}));
    // The sage repeats nothing the half-orc has, so there is nothing to replace and the old
    // replacement pick must go with it.
    wizardSetBackground(d, lib, "sage");
    EXPECT_TRUE(d.replacementSkills.empty());
    EXPECT_EQ(wizardReplacementSkills(d, lib).count, 0);
}

// The wizard and the sheet read a race's skills by one rule: a race whose trait text
// gives Perception and whose subrace lists Stealth gives both, in the wizard's note
// and on the sheet; a half-elf's picked skills join them.
TEST(Wizard, RaceSkillsAreTheSameInTheWizardAndOnTheSheet) {
    Library lib = wizardLibrary();
    // Listed skills on the race too: the subrace's trait text still counts.
    put(lib, TemplateKind::Race, Json::parse(R"({"id":"marsh","name":"Болотник","source":"Своё","speed":30,
        "abilityBonuses":{"con":1},"skillProficiencies":["survival"],"traits":[],
        "subraces":[{"id":"marsh-deep","name":"Глубинный","traits":[{"id":"t3","name":"Тина","text":"Вы владеете навыком Скрытность."}]}]})"));
    struct Case {
        const char* race;
        const char* subrace;
        std::vector<std::string> skills;
    };
    for (const auto& k : std::vector<Case>{{"stormfolk", "storm-low", {"perception", "stealth"}},
                                           {"marsh", "marsh-deep", {"survival", "stealth"}}}) {
        SCOPED_TRACE(k.race);
        WizardDraft d = named(lib, k.race, "fighter");
        wizardSetSubrace(d, lib, k.subrace);
        // The marsh race lists survival, yet stealth from its subrace's wording still counts. A
        // listed skill must not switch off the reading of trait texts.
        EXPECT_EQ(wizardRacialSkills(d, lib), k.skills);
        const Character c = wizardCharacter(d, lib, "c-1");
        const Sheet s = computeSheet(c, lib);
        // The sheet is computed from the built hero, not the draft, so this also shows that the
        // subrace reached the character.
        for (const auto& skill : k.skills) EXPECT_EQ(s.skill(skill).proficiency, "prof") << skill;
    }
    WizardDraft elf = named(lib, "half-elf", "fighter");
    // One message names both open choices, in the race's order, instead of stopping at the first.
    EXPECT_EQ(wizardStepBlocker(elf, lib, 0), "Выберите: Двойное наследие, Разносторонность.");
    EXPECT_TRUE(wizardToggleRacePick(elf, lib, "half-elf-asi", "abilities", "str"));
    EXPECT_FALSE(wizardToggleRacePick(elf, lib, "half-elf-asi", "abilities", "cha")) << "not on offer";
    EXPECT_TRUE(wizardToggleRacePick(elf, lib, "half-elf-asi", "abilities", "con"));
    EXPECT_FALSE(wizardToggleRacePick(elf, lib, "half-elf-asi", "abilities", "dex")) << "two already";
    // Each picked ability adds 1 beside the fixed cha +2. The map sorts by key, so the order of
    // the presses does not show here.
    EXPECT_EQ(wizardRaceBonuses(elf, lib), (std::map<std::string, int>{{"cha", 2}, {"con", 1}, {"str", 1}}));
    EXPECT_TRUE(wizardToggleRacePick(elf, lib, "skill-versatility", "skills", "athletics"));
    EXPECT_TRUE(wizardToggleRacePick(elf, lib, "skill-versatility", "skills", "stealth"));
    EXPECT_EQ(wizardStepBlocker(elf, lib, 0), "");
    EXPECT_EQ(wizardRacialSkills(elf, lib), (std::vector<std::string>{"athletics", "stealth"}));
    const SkillOffer cls = wizardClassSkills(elf, lib);
    // Stealth is racial too but is not named, because the fighter's list does not offer it. Only
    // skills taken out of that list are reported.
    EXPECT_EQ(cls.taken, (std::vector<std::string>{"athletics"})) << "the fighter's list names it as taken";
    const Character c = wizardCharacter(elf, lib, "c-2");
    ASSERT_TRUE(c.choices.raceChoices);
    EXPECT_EQ(c.choices.raceChoices->at("half-elf-asi").abilities, (std::vector<std::string>{"str", "con"}));
    EXPECT_EQ(computeSheet(c, lib).skill("stealth").proficiency, "prof");
    // Another race forgets the picks.
    wizardSetRace(elf, lib, "human");
    EXPECT_TRUE(elf.raceChoices.empty());
}

// The bard's three instruments on the skills step: only the offered ones, three at
// most, stored with the hero and named among its tools.
TEST(Wizard, ClassToolPicks) {
    Library lib = wizardLibrary();
    // Four instruments are added, one more than the bard may pick, so the limit of three can be
    // tested with a valid item.
    for (const char* r : {R"({"id":"lute","name":"Лютня","kind":"gear"})", R"({"id":"flute","name":"Флейта","kind":"gear"})",
                          R"({"id":"drum","name":"Барабан","kind":"gear"})", R"({"id":"lyre","name":"Лира","kind":"gear"})"})
        put(lib, TemplateKind::Item, Json::parse(r));
    WizardDraft d = named(lib, "human", "bard");
    wizardSetBackground(d, lib, "sage");
    // Filling the bard's skills first leaves the tools as the remaining blocker on step 4, which
    // they share.
    for (const char* s : {"deception", "persuasion", "performance"}) wizardToggleSkill(d, lib, false, s);
    ASSERT_TRUE(wizardClassTools(d, lib));
    EXPECT_EQ(wizardClassTools(d, lib)->title, "Инструменты (Бард): выберите 3 · осталось 3");
    EXPECT_EQ(wizardStepBlocker(d, lib, 4), "Инструменты класса: выберите ещё 3.");
    EXPECT_FALSE(wizardToggleClassTool(d, lib, "thieves-tools")) << "not an instrument";
    for (const char* t : {"lute", "flute", "drum"}) EXPECT_TRUE(wizardToggleClassTool(d, lib, t)) << t;
    EXPECT_FALSE(wizardToggleClassTool(d, lib, "lyre")) << "three already";
    // Taking one back frees a place, so the lyre refused just above is now accepted.
    EXPECT_TRUE(wizardToggleClassTool(d, lib, "flute")) << "a pick taken back";
    EXPECT_TRUE(wizardToggleClassTool(d, lib, "lyre"));
    EXPECT_EQ(wizardStepBlocker(d, lib, 4), "");
    const Character c = wizardCharacter(d, lib, "c-1");
    // Picks keep the order of pressing: the flute leaves a gap that closes, and the lyre goes to
    // the end. The hero stores ids, while the proficiency list below shows the items' names.
    EXPECT_EQ(c.choices.classTools, std::optional<std::vector<std::string>>({"lute", "drum", "lyre"}));
    EXPECT_EQ(inventoryProficiencies(c, lib).tools, (std::vector<std::string>{"Лютня", "Барабан", "Лира"}));
    // An empty result, not an offer of zero, tells the caller that the class has no tool choice to
    // show.
    EXPECT_FALSE(wizardClassTools(named(lib, "human", "fighter"), lib)) << "a fighter picks no tools";
}
