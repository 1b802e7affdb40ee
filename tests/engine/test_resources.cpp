// Resource counters, the feature lists, feat slots and invocations.
#include "engine/resources.h"

#include "engine/data/builtin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vm;

namespace {

Character hero(const std::string& json) { return characterFromJson(Json::parse(json)); }

// The class id is pasted into the JSON unescaped, so it must be a plain id without quotes or
// backslashes. The hero has nothing but this one class; the reader fills in the rest.
Character single(const std::string& cls, int level) {
    return hero(R"({"classes":[{"ref":")" + cls + R"(","level":)" + std::to_string(level) + "}]}");
}

// Proficiency is handed in and not worked out from the hero's level, so a test whose formula uses
// it must pass the value it wants. Both defaults suit a low-level hero with no CHA bonus.
ResourceNumbers numbers(int cha = 0, int prof = 2) {
    ResourceNumbers n;
    n.proficiencyBonus = prof;
    // The order is STR, DEX, CON, INT, WIS, CHA, and the formulas look modifiers up by that
    // position, so CHA has to be last.
    n.abilityMods = {0, 0, 0, 0, 0, cha};
    return n;
}

// "id max recharge display" per counter, joined by "; ".
std::string describe(const std::vector<ResourceCounter>& counters) {
    // An empty string means there are no counters at all, which is how the tables below write a
    // class without resources at that level.
    std::string out;
    for (const auto& c : counters) {
        if (!out.empty()) out += "; ";
        out += c.id + " " + std::to_string(c.max) + " " + c.recharge + " " + c.display;
    }
    return out;
}

Library withRecords(std::initializer_list<std::pair<TemplateKind, const char*>> records) {
    // The built-in library is copied before records are added, so homebrew from one test cannot
    // reach another through the shared index.
    Library lib = builtinIndex();
    for (const auto& [kind, json] : records) lib.of(kind).put(makeTemplate(kind, Json::parse(json)));
    return lib;
}

// ---- class resources ----

struct MaxCase {
    const char* cls;
    int level;
    const char* counters;
};

// The fixture holds no state; it only ties the suite to the type of its cases.
class BuiltinResourceMaxima : public ::testing::TestWithParam<MaxCase> {};

// The built-in classes at levels 1, 2, 11, 17 and 20 (19 and 20 where the limit goes), with
// CHA +3 for the bard. An unlimited counter reads "0 … unlimited".
TEST_P(BuiltinResourceMaxima, AtLevel) {
    const auto& c = GetParam();
    // One string covers the number of counters, their order, maximum, recharge and display
    // together, so an extra or reordered counter fails the case too.
    EXPECT_EQ(describe(classResources(single(c.cls, c.level), numbers(3), builtinIndex())), c.counters);
}

// The lambda at the end names a case by class and level, such as monk11. GoogleTest needs these
// names unique, so a class and level pair may be listed only once. The CHA of +3 shows in more
// than the bard's rows: the paladin's divine-sense count of 4 is 1 + 3.
INSTANTIATE_TEST_SUITE_P(
    Resources, BuiltinResourceMaxima,
    ::testing::Values(
        MaxCase{"barbarian", 1, "rage 2 long pips"},
        MaxCase{"barbarian", 2, "rage 2 long pips"},
        MaxCase{"barbarian", 11, "rage 4 long pips"},
        MaxCase{"barbarian", 17, "rage 6 long pips"},
        MaxCase{"barbarian", 19, "rage 6 long pips"},
        MaxCase{"barbarian", 20, "rage 0 long unlimited"},
        MaxCase{"bard", 1, "bardic-inspiration 3 long pips"},
        MaxCase{"bard", 2, "bardic-inspiration 3 long pips"},
        MaxCase{"bard", 11, "bardic-inspiration 3 short pips"},
        MaxCase{"bard", 17, "bardic-inspiration 3 short pips"},
        MaxCase{"bard", 20, "bardic-inspiration 3 short pips"},
        MaxCase{"cleric", 1, ""},
        MaxCase{"cleric", 2, "channel-divinity 1 short pips"},
        MaxCase{"cleric", 11, "channel-divinity 2 short pips"},
        MaxCase{"cleric", 17, "channel-divinity 2 short pips"},
        MaxCase{"cleric", 20, "channel-divinity 3 short pips"},
        MaxCase{"druid", 1, ""},
        MaxCase{"druid", 2, "wild-shape 2 short pips"},
        MaxCase{"druid", 11, "wild-shape 2 short pips"},
        MaxCase{"druid", 17, "wild-shape 2 short pips"},
        MaxCase{"druid", 19, "wild-shape 2 short pips"},
        MaxCase{"druid", 20, "wild-shape 0 short unlimited"},
        MaxCase{"fighter", 1, "second-wind 1 short pips"},
        MaxCase{"fighter", 2, "second-wind 1 short pips; action-surge 1 short pips"},
        MaxCase{"fighter", 11, "second-wind 1 short pips; action-surge 1 short pips; indomitable 1 long pips"},
        MaxCase{"fighter", 17, "second-wind 1 short pips; action-surge 2 short pips; indomitable 3 long pips"},
        MaxCase{"fighter", 20, "second-wind 1 short pips; action-surge 2 short pips; indomitable 3 long pips"},
        MaxCase{"monk", 1, ""},
        MaxCase{"monk", 2, "ki 2 short pool"},
        MaxCase{"monk", 11, "ki 11 short pool"},
        MaxCase{"monk", 17, "ki 17 short pool"},
        MaxCase{"monk", 20, "ki 20 short pool"},
        MaxCase{"paladin", 1, "divine-sense 4 long pips; lay-on-hands 5 long pool"},
        MaxCase{"paladin", 2, "divine-sense 4 long pips; lay-on-hands 10 long pool"},
        MaxCase{"paladin", 11, "divine-sense 4 long pips; lay-on-hands 55 long pool; channel-divinity-pal 1 short pips"},
        MaxCase{"paladin", 17, "divine-sense 4 long pips; lay-on-hands 85 long pool; channel-divinity-pal 1 short pips"},
        MaxCase{"paladin", 20, "divine-sense 4 long pips; lay-on-hands 100 long pool; channel-divinity-pal 1 short pips"},
        MaxCase{"ranger", 20, ""},
        MaxCase{"rogue", 20, ""},
        MaxCase{"sorcerer", 1, ""},
        MaxCase{"sorcerer", 2, "sorcery-points 2 long pool"},
        MaxCase{"sorcerer", 11, "sorcery-points 11 long pool"},
        MaxCase{"sorcerer", 17, "sorcery-points 17 long pool"},
        MaxCase{"sorcerer", 20, "sorcery-points 20 long pool"},
        MaxCase{"warlock", 1, ""},
        MaxCase{"warlock", 2, ""},
        MaxCase{"warlock", 11, "mystic-arcanum-6 1 long pips"},
        MaxCase{"warlock", 17,
                "mystic-arcanum-6 1 long pips; mystic-arcanum-7 1 long pips; mystic-arcanum-8 1 long pips; "
                "mystic-arcanum-9 1 long pips"},
        MaxCase{"warlock", 20,
                "mystic-arcanum-6 1 long pips; mystic-arcanum-7 1 long pips; mystic-arcanum-8 1 long pips; "
                "mystic-arcanum-9 1 long pips"},
        MaxCase{"wizard", 1, "arcane-recovery 1 long pips"},
        MaxCase{"wizard", 2, "arcane-recovery 1 long pips"},
        MaxCase{"wizard", 11, "arcane-recovery 1 long pips"},
        MaxCase{"wizard", 17, "arcane-recovery 1 long pips"},
        MaxCase{"wizard", 20, "arcane-recovery 1 long pips"}),
    [](const auto& test) { return std::string(test.param.cls) + std::to_string(test.param.level); });

TEST(Resources, BardInspirationFollowsCharisma) {
    const Library& lib = builtinIndex();
    // max(1, CHA): a negative modifier still gives one use.
    EXPECT_EQ(describe(classResources(single("bard", 3), numbers(-1), lib)), "bardic-inspiration 1 long pips");
    // With CHA +5 the count is 5, and level 5 is also where the recharge turns from long to short.
    EXPECT_EQ(describe(classResources(single("bard", 5), numbers(5), lib)), "bardic-inspiration 5 short pips");
    // Short rests from bard level 5, not from the hero's total level.
    Character multi = hero(R"({"classes":[{"ref":"fighter","level":6},{"ref":"bard","level":4}]})");
    auto counters = classResources(multi, numbers(2), lib);
    // Fighter 6 brings second-wind and action-surge, and the bard adds the third counter. Counters
    // follow the order of the hero's classes, so the index 2 used below relies on this size check.
    ASSERT_EQ(counters.size(), 3u);
    EXPECT_EQ(counters[2].id, "bardic-inspiration");
    // The hero's total level is 10, yet bard level 4 keeps the long recharge.
    EXPECT_EQ(counters[2].recharge, "long");
    EXPECT_EQ(counters[2].source, "Бард");
    EXPECT_EQ(counters[0].source, "Воин");
}

TEST(Resources, HomebrewClassResources) {
    // Each record exercises one rule of reading a resource: the default display, an explicit
    // display, a formula, a broken formula, a negative result, a fraction, a table by level, and
    // no maximum at all.
    Library lib = withRecords({{TemplateKind::Class, R"({"id":"hb-sage","name":"Мудрец","resources":[
        {"id":"focus-7","name":"Сосредоточение","max":"7","recharge":"long"},
        {"id":"focus-6","name":"Малое сосредоточение","max":"6","recharge":"short"},
        {"id":"many","name":"Много","max":"9","recharge":"long","display":"pips"},
        {"id":"prof","name":"Навык","max":"prof * 2 + wis","recharge":"none"},
        {"id":"broken","name":"Сломано","max":"cha +","recharge":"long"},
        {"id":"negative","name":"Минус","max":"str - 3","recharge":"long"},
        {"id":"half","name":"Половина","max":"level / 2","recharge":"long","minLevel":3},
        {"id":"table","name":"Таблица","maxByLevel":[1,1,2],"recharge":"long"},
        {"id":"nothing","name":"Пусто","recharge":"long"}]})"}});
    ResourceNumbers n;
    n.proficiencyBonus = 3;
    // STR is 1 and WIS is 2. So "prof * 2 + wis" gives 3 * 2 + 2 = 8, while "str - 3" gives -2 and
    // that counter is left out.
    n.abilityMods = {1, 0, 0, 0, 2, 0};
    // A maximum of 6 is still drawn as pips and 7 becomes a pool, unless the record names its
    // display, as "many" does with 9. Level 5 halved is 2.5 and counts as 2. The unreadable
    // formula and the resource without a maximum are skipped without failing the others.
    EXPECT_EQ(describe(classResources(single("hb-sage", 5), n, lib)),
              "focus-7 7 long pool; focus-6 6 short pips; many 9 long pips; prof 8 none pool; half 2 long pips; "
              "table 2 long pips");
    // Below its minimum level a resource is absent; a short table repeats its last entry.
    EXPECT_EQ(describe(classResources(single("hb-sage", 2), n, lib)),
              "focus-7 7 long pool; focus-6 6 short pips; many 9 long pips; prof 8 none pool; table 1 long pips");
}

TEST(Resources, UnlimitedFromAClassLevel) {
    // The class's own level counts, not the total: a barbarian 19 / fighter 1 still counts rages.
    Character multi = hero(R"({"classes":[{"ref":"barbarian","level":19},{"ref":"fighter","level":1}]})");
    // The total level is 20, but the barbarian part is 19, so the rages stay limited to 6.
    EXPECT_EQ(describe(classResources(multi, numbers(), builtinIndex())), "rage 6 long pips; second-wind 1 short pips");

    // A homebrew resource: unlimited from level 5 whatever its formula gives (0 included),
    // and never before its minimum level.
    Library lib = withRecords({{TemplateKind::Class, R"({"id":"hb-storm","name":"Буря","resources":[
        {"id":"gust","name":"Порыв","max":"prof - 2","minLevel":3,"recharge":"short","unlimitedFromLevel":5},
        {"id":"late","name":"Поздний","max":"1","minLevel":6,"recharge":"long","unlimitedFromLevel":4}]})"}});
    struct Case {
        int level;
        const char* counters;
    };
    // At level 5 "late" is still absent although its unlimited level is 4: the minimum level is
    // checked first. At 6 both conditions hold, and it starts out unlimited without ever having
    // been counted.
    const Case cases[] = {{2, ""}, {3, "gust 1 short pips"}, {5, "gust 0 short unlimited"},
                          {6, "gust 0 short unlimited; late 0 long unlimited"}};
    for (const auto& c : cases)  // prof 3: the formula gives 1 while limited
        EXPECT_EQ(describe(classResources(single("hb-storm", c.level), numbers(0, 3), lib)), c.counters) << c.level;
    ResourceNumbers zero = numbers(0, 2);  // prof - 2 = 0: a limited counter would be left out
    // An unlimited counter also has a maximum of 0, so code reading counters must look at the
    // display or the flag and not take 0 to mean used up or absent.
    EXPECT_EQ(describe(classResources(single("hb-storm", 5), zero, lib)), "gust 0 short unlimited");

    // The CLI's record says so; a limited one keeps its old fields only.
    const auto rage = classResources(single("barbarian", 20), numbers(), builtinIndex());
    ASSERT_EQ(rage.size(), 1u);
    EXPECT_TRUE(rage[0].unlimited);
    // The whole object is compared, so a field added to the record of an unlimited counter has to
    // be added here as well.
    EXPECT_EQ(resourceCounterToJson(rage[0]), Json::parse(R"({"id":"rage","name":"Ярость","max":0,"recharge":"long",
        "display":"unlimited","source":"Варвар","unlimited":true})"));
    const auto ki = classResources(single("monk", 5), numbers(), builtinIndex());
    ASSERT_EQ(ki.size(), 1u);
    // The key is left out for a limited counter, not written as false, so readers must treat its
    // absence as limited.
    EXPECT_FALSE(resourceCounterToJson(ki[0]).contains("unlimited"));
}

TEST(Resources, MissingClassesAreSkipped) {
    Character c = hero(R"({"classes":[{"ref":"no-such-class","level":5},{"ref":"monk","level":3}]})");
    // A class reference that cannot be resolved adds no counter and does not disturb the classes
    // after it.
    EXPECT_EQ(describe(classResources(c, numbers(), builtinIndex())), "ki 3 short pool");
}

TEST(Resources, FeatResources) {
    // The records cover a fractional maximum, a zero one, one large enough for a pool, and two
    // spell grants that differ in oncePerRest. Only the grant with that flag earns a counter.
    Library lib = withRecords({
        {TemplateKind::Feat, R"({"id":"lucky","name":"Везунчик","text":"т","resource":{"name":"Удача","max":2.9,"recharge":"long"}})"},
        {TemplateKind::Feat, R"({"id":"empty","name":"Пустая","text":"т","resource":{"name":"Ничего","max":0,"recharge":"long"}})"},
        {TemplateKind::Feat, R"({"id":"big","name":"Большая","text":"т","resource":{"name":"Запас","max":10,"recharge":"short"}})"},
        {TemplateKind::Feat, R"({"id":"adept","name":"Посвящённый","text":"т",
            "spellGrant":{"cantrips":1,"level1":1,"classRef":"wizard","oncePerRest":true}})"},
        {TemplateKind::Feat, R"({"id":"scholar","name":"Книжник","text":"т",
            "spellGrant":{"cantrips":0,"level1":1,"classRef":"wizard"}})"},
    });
    // The adept feat is listed first, yet its spell counter comes out last: counters of the feats'
    // own resources precede those of granted spells. The id "gone" has no record and is skipped.
    Character c = hero(R"({"classes":[{"ref":"wizard","level":1}],
        "choices":{"feats":["adept","lucky","gone","empty","big","scholar"],
        "featSpells":{"adept":{"spells":["fire-bolt","no-such-spell","magic-missile","shield"]},
                      "scholar":{"spells":["sleep"]}}}})");
    auto counters = featResources(c, lib);
    ASSERT_EQ(counters.size(), 3u);
    // The maximum 2.9 is cut to 2. The id carries the "feat:" prefix, which keeps it apart from
    // class resources, and the flag for unlimited is left at its default.
    EXPECT_EQ(counters[0], (ResourceCounter{"feat:lucky", "Удача", 2, "long", "pips", "Везунчик"}));
    EXPECT_EQ(counters[1], (ResourceCounter{"feat:big", "Запас", 10, "short", "pool", "Большая"}));
    // Only the first granted level-1 spell: the cantrip, a missing id and the extra pick do not count.
    const Template* mm = lib.get(TemplateKind::Spell, "magic-missile");
    // The name is taken from the library, so the next check holds whatever the built-in spell is
    // called; this guard keeps it from reading through a null pointer.
    ASSERT_NE(mm, nullptr);
    // The spell id is part of the counter's id, so changing the chosen spell also changes which
    // counter the uses belong to.
    EXPECT_EQ(counters[2], (ResourceCounter{"feat:adept:magic-missile", mm->name, 1, "long", "pips", "Посвящённый"}));
}

// ---- features ----

Library subclassLibrary() {
    // Levels overlap deliberately in the data: the class has features at 1, 3 and 5, the subclass
    // at 2, 3 and 4. Level 3 thus shows the order within a level, and 4 and 5 show what a level 3
    // hero must not see yet.
    return withRecords({{TemplateKind::Class, R"({"id":"hb-knight","name":"Рыцарь","progression":{
        "1":[{"feature":{"id":"oath","name":"Клятва","text":"Пассивно."}}],
        "3":[{"feature":{"id":"guard","name":"Охрана","text":"Реакцией вы защищаете союзника."}},
             {"feature":{"id":"banner","name":"Знамя","text":"Бонусным действием вы поднимаете знамя."}}],
        "5":[{"feature":{"id":"charge","name":"Натиск","text":"Действием вы бросаетесь вперёд."}}]},
        "subclasses":[{"id":"rose","name":"Орден розы","progression":{
            "2":[{"feature":{"id":"thorn","name":"Шип","text":"т"}}],
            "3":[{"feature":{"id":"bloom","name":"Цветение","text":"т"}}],
            "4":[{"feature":{"id":"petal","name":"Лепесток","text":"т"}}]}}]})"}});
}

TEST(Features, CatalogueOrdersClassBeforeSubclass) {
    Library lib = subclassLibrary();
    Character c = hero(R"({"classes":[{"ref":"hb-knight","level":3,"subclass":"rose"},{"ref":"lost-class","level":2}]})");
    FeatureCatalogue cat = featureCatalogue(c, lib);
    ASSERT_EQ(cat.classes.size(), 2u);
    // Levels ascend, and within level 3 the two class features precede the subclass one. Subclass
    // features carry the subclass name as a prefix, which is their only mark in this list.
    std::vector<CatalogueFeature> want{{1, "Клятва", "Пассивно."},
                                       {2, "Орден розы: Шип", "т"},
                                       {3, "Охрана", "Реакцией вы защищаете союзника."},
                                       {3, "Знамя", "Бонусным действием вы поднимаете знамя."},
                                       {3, "Орден розы: Цветение", "т"}};
    EXPECT_EQ(cat.classes[0].features, want);
    EXPECT_EQ(cat.classes[0].className, "Рыцарь");
    // A class missing from the Library is named by its id and has no features.
    EXPECT_EQ(cat.classes[1].className, "lost-class");
    EXPECT_TRUE(cat.classes[1].features.empty());
    // A subclass the class does not hold adds nothing.
    Character other = hero(R"({"classes":[{"ref":"hb-knight","level":3,"subclass":"lily"}]})");
    // Three features remain: the class's own from levels 1 and 3. The unknown subclass is ignored
    // without dropping the class.
    EXPECT_EQ(featureCatalogue(other, lib).classes[0].features.size(), 3u);
}

TEST(Features, CatalogueOfBuiltinHero) {
    const Library& lib = builtinIndex();
    // The inventory mixes equipped, unequipped and unknown items, and one feat id has no record,
    // so the sizes checked below show what is filtered out.
    Character c = hero(R"({"race":"half-orc","classes":[{"ref":"barbarian","level":3}],
        "choices":{"feats":["grappler","gone"]},
        "inventory":[{"ref":"potion-of-healing","equipped":true},{"ref":"shield","equipped":false},
                     {"ref":"chain-mail","equipped":true},{"ref":"nothing-here","equipped":true}]})");
    FeatureCatalogue cat = featureCatalogue(c, lib);
    std::vector<std::string> names;
    for (const auto& f : cat.classes[0].features) names.push_back(f.name);
    // The berserker's feature is part of the built-in class without a chosen subclass.
    EXPECT_NE(std::find(names.begin(), names.end(), "Путь берсерка: Неистовство"), names.end());
    EXPECT_EQ(names.front(), "Ярость");
    // The limit is the class level, so features of level 4 and above must not leak into the
    // catalogue.
    for (const auto& f : cat.classes[0].features) EXPECT_LE(f.level, 3) << f.name;
    EXPECT_EQ(cat.raceName, "Полуорк");
    // The size check comes first because the next line reads the trait at index 2.
    ASSERT_EQ(cat.raceTraits.size(), 4u);
    EXPECT_EQ(cat.raceTraits[2].id, "relentless-endurance");
    ASSERT_EQ(cat.items.size(), 2u);  // equipped ones with a description
    EXPECT_EQ(cat.items[0].name, "Зелье лечения");
    EXPECT_EQ(cat.items[1].name, "Кольчуга");
    ASSERT_EQ(cat.feats.size(), 1u);
    EXPECT_EQ(cat.feats[0].name, "Борец");
    EXPECT_EQ(cat.feats[0].prerequisite, "Сила 13+");
}

TEST(Features, CatalogueMergesSubrace) {
    // The second subrace has an empty name, which tests the fallback to the name of the race
    // itself.
    Library lib = withRecords({{TemplateKind::Race, R"({"id":"hb-folk","name":"Народ","traits":[{"id":"a","name":"А","text":"т"}],
        "subraces":[{"id":"hill","name":"Холмовой народ","traits":[{"id":"b","name":"Б","text":"т"}]},
                    {"id":"plain","name":"","traits":[]}]})"}});
    Character c = hero(R"({"race":"hb-folk","choices":{"subrace":"hill"}})");
    FeatureCatalogue cat = featureCatalogue(c, lib);
    // The subrace's name replaces the race's, but the traits are added up: the race's own first,
    // then those of the subrace.
    EXPECT_EQ(cat.raceName, "Холмовой народ");
    ASSERT_EQ(cat.raceTraits.size(), 2u);
    EXPECT_EQ(cat.raceTraits[1].name, "Б");
    EXPECT_EQ(featureCatalogue(hero(R"({"race":"hb-folk","choices":{"subrace":"plain"}})"), lib).raceName, "Народ");
    // An unknown race leaves the name unset, not filled with its id, although an unknown class is
    // shown by its id.
    EXPECT_EQ(featureCatalogue(hero(R"({"race":"nowhere"})"), lib).raceName, std::nullopt);
}

TEST(Features, Upcoming) {
    const Library& lib = builtinIndex();
    // A level 19 fighter has one level left, so the look ahead stops at 20 and at the next level
    // there is nothing to report.
    auto fighter19 = upcomingFeatures(single("fighter", 19), lib);
    ASSERT_EQ(fighter19.size(), 1u);
    EXPECT_EQ(fighter19[0].level, 20);
    EXPECT_EQ(fighter19[0].className, "Воин");
    EXPECT_TRUE(upcomingFeatures(single("fighter", 20), lib).empty());

    Library sub = subclassLibrary();
    // Both known classes start at level 1 so that their groups tie on level 2 and again on level
    // 4. The third class has no record and gives no group.
    Character c = hero(R"({"classes":[{"ref":"hb-knight","level":1,"subclass":"rose"},{"ref":"wizard","level":1},
        {"ref":"lost","level":1}]})");
    std::vector<std::string> got;
    for (const auto& g : upcomingFeatures(c, sub)) {
        std::string line = g.classId + "@" + std::to_string(g.level) + ":";
        for (const auto& f : g.features) line += " " + f.name;
        got.push_back(line);
    }
    // Ordered by level; at equal levels the first class entry first.
    std::vector<std::string> want{"hb-knight@2: Орден розы: Шип",
                                  "wizard@2: Магическая традиция Школа воплощения: Лепка заклинаний Школа "
                                  "воплощения: Знаток воплощения",
                                  "hb-knight@3: Охрана Знамя Орден розы: Цветение",
                                  "hb-knight@4: Орден розы: Лепесток",
                                  "wizard@4: Увеличение характеристик"};
    // By default the look ahead covers three levels: from level 1 it reaches 4, and the knight's
    // feature at 5 is missing. The wizard has no group at 3, since levels without features are
    // left out.
    EXPECT_EQ(got, want);
    // With a look ahead of one level only the two groups at level 2 remain, so the argument limits
    // levels and not the number of groups.
    EXPECT_EQ(upcomingFeatures(c, sub, 1).size(), 2u);
}

TEST(Features, ActionKind) {
    // The bonus phrase must be tested before the plain one, because "бонусным действием" also
    // contains the word for an action. Extra spaces inside the phrase are tolerated. Whole words
    // count: "Противодействие" and "Бездействие" contain the same root but stay passive, and so
    // does an empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"Бонусным действием вы входите в ярость.", "bonus"},
        {"Вы можете бонусным   действием отступить.", "bonus"},
        {"Реакцией вы уменьшаете урон вдвое.", "reaction"},
        {"В ответ на атаку (реакция) вы отступаете.", "reaction"},
        {"Действием Атака вы атакуете дважды.", "action"},
        {"Вы можете действием прочесть молитву.", "action"},
        {"Противодействие чарам защищает союзников.", "passive"},
        {"Бездействие не наказывается.", "passive"},
        {"Ваша скорость растёт на 10 фт.", "passive"},
        {"", "passive"},
    };
    for (const auto& [text, kind] : cases) EXPECT_EQ(featureActionKind(text), kind) << text;

    // The action groups the built-in feature texts announce.
    struct Builtin {
        const char* cls;
        int level;
        const char* feature;
        const char* kind;
    };
    // The kind is inferred from the wording of the feature, so rewording a built-in text can move
    // it to another group; these rows catch that.
    const Builtin builtins[] = {
        {"barbarian", 1, "Ярость", "bonus"},        {"barbarian", 2, "Чувство опасности", "passive"},
        {"bard", 6, "Контрочарование", "action"},   {"monk", 4, "Замедление падения", "reaction"},
        {"rogue", 5, "Невероятное уклонение", "reaction"}, {"ranger", 14, "Исчезновение", "bonus"},
        {"fighter", 2, "Всплеск действий", "action"}, {"wizard", 1, "Магическое восстановление", "passive"},
    };
    for (const auto& b : builtins) {
        const ClassTemplate* cls = builtinIndex().cls(b.cls);
        ASSERT_NE(cls, nullptr) << b.cls;
        // The pointer stays null if no feature of that level has the name, so a renamed or moved
        // feature fails with its name instead of a crash.
        const std::string* text = nullptr;
        for (const auto& f : cls->progression.at(b.level))
            if (f.name == b.feature) text = &f.text;
        ASSERT_NE(text, nullptr) << b.feature;
        EXPECT_EQ(featureActionKind(*text), b.kind) << b.feature;
    }
}

TEST(Features, AbilityImprovementCount) {
    // Fighter 6 has improvements at 4 and 6, and rogue 10 at 4, 8 and 10, which makes 5. Levels
    // are counted per class and not in total. A class outside the rules follows the common steps,
    // so hb-anything 12 gives 3 and cleric 4 adds 1.
    const std::pair<const char*, int> cases[] = {
        {R"([{"ref":"fighter","level":6},{"ref":"rogue","level":10}])", 5},
        {R"([{"ref":"fighter","level":20}])", 7},
        {R"([{"ref":"rogue","level":9}])", 2},
        {R"([{"ref":"wizard","level":3}])", 0},
        {R"([{"ref":"wizard","level":19}])", 5},
        {R"([{"ref":"hb-anything","level":12},{"ref":"cleric","level":4}])", 4},
        {R"([])", 0},
    };
    for (const auto& [classes, count] : cases)
        EXPECT_EQ(abilityImprovementCount(hero(std::string(R"({"classes":)") + classes + "}")), count) << classes;
}

// ---- invocations ----

TEST(Invocations, KnownCountByLevel) {
    // The pairs sit on both sides of most steps, so a threshold that slips by one level is
    // noticed: level 4 still gives 2 and level 5 gives 3. Level 0 stands for a hero with no
    // warlock levels.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0},  {2, 2},  {4, 2},  {5, 3},  {6, 3},  {7, 4},  {8, 4},
                                         {9, 5}, {11, 5}, {12, 6}, {14, 6}, {15, 7}, {17, 7}, {18, 8}, {20, 8}};
    for (auto [level, known] : cases) EXPECT_EQ(invocationsKnownAt(level), known) << level;
}

TEST(Invocations, WarlockLevelCountsPactCasters) {
    Character c = hero(R"({"classes":[{"ref":"warlock","level":3},{"ref":"wizard","level":4},{"ref":"warlock","level":2}]})");
    // Two entries of the same class are summed, 3 + 2 = 5, and the wizard's levels stay out.
    EXPECT_EQ(warlockLevel(c, builtinIndex()), 5);
    EXPECT_EQ(warlockLevel(single("sorcerer", 9), builtinIndex()), 0);
}

TEST(Invocations, Status) {
    const Library& lib = builtinIndex();
    // The expected message quotes the spell's name from the library, so it does not repeat the
    // translation here.
    const Template* eb = lib.get(TemplateKind::Spell, "eldritch-blast");
    ASSERT_NE(eb, nullptr);
    struct Case {
        const char* invocation;
        const char* hero;
        InvocationStatus status;
    };
    // Requirements are pact, class level and spell. A spell counts only among the known ones, so
    // eldritch-blast merely prepared leaves the invocation locked. One already taken reads as
    // known even when its level and pact are not met. The wizard row shows that an invocation
    // without requirements is available to a hero with no warlock level.
    const Case cases[] = {
        {"thirsting-blade", R"({"classes":[{"ref":"warlock","level":5}],"choices":{"pactBoon":"tome"}})",
         {"locked", "требуется Пакт Клинка"}},
        {"thirsting-blade", R"({"classes":[{"ref":"warlock","level":3}],"choices":{"pactBoon":"blade"}})",
         {"locked", "требуется 5 ур. колдуна"}},
        {"thirsting-blade", R"({"classes":[{"ref":"warlock","level":5}],"choices":{"pactBoon":"blade"}})",
         {"available", std::nullopt}},
        {"book-of-ancient-secrets", R"({"classes":[{"ref":"warlock","level":3}]})", {"locked", "требуется Пакт Книги"}},
        {"agonizing-blast", R"({"classes":[{"ref":"warlock","level":2}],"choices":{"preparedSpells":["eldritch-blast"]}})",
         {"locked", "требуется «" + eb->name + "»"}},
        {"agonizing-blast", R"({"classes":[{"ref":"warlock","level":2}],"choices":{"knownSpells":["eldritch-blast"]}})",
         {"available", std::nullopt}},
        {"thirsting-blade", R"({"classes":[{"ref":"warlock","level":1}],"choices":{"invocations":["thirsting-blade"]}})",
         {"known", std::nullopt}},
        {"armor-of-shadows", R"({"classes":[{"ref":"wizard","level":1}]})", {"available", std::nullopt}},
    };
    for (const auto& c : cases) {
        const Template* inv = lib.get(TemplateKind::Invocation, c.invocation);
        ASSERT_NE(inv, nullptr) << c.invocation;
        // The call takes a hero built from the row's JSON, so no state is carried from one case to
        // the next.
        InvocationStatus got = invocationStatus(*inv, hero(c.hero), lib);
        EXPECT_EQ(got.status, c.status.status) << c.invocation << " " << c.hero;
        // The reason is set only for a locked invocation; for the other two states it must be
        // empty, which comparing the optionals checks.
        EXPECT_EQ(got.unmet, c.status.unmet) << c.invocation << " " << c.hero;
    }
}

TEST(Invocations, HomebrewRequirements) {
    Library lib = withRecords({
        {TemplateKind::Invocation, R"({"id":"hb-a","name":"А","text":"т","requires":{"spell":"no-such-spell"}})"},
        {TemplateKind::Invocation, R"({"id":"hb-b","name":"Б","text":"т","requires":{"pact":"Пакт Цепи"}})"},
    });
    Character c = single("warlock", 9);
    // A required spell with no record is shown by its id, so the player still sees what is asked
    // for, and the requirement counts as unmet.
    EXPECT_EQ(invocationStatus(*lib.get(TemplateKind::Invocation, "hb-a"), c, lib).unmet, "требуется «no-such-spell»");
    // A pact named in words is shown but not checked.
    EXPECT_EQ(invocationStatus(*lib.get(TemplateKind::Invocation, "hb-b"), c, lib).status, "available");
}

}  // namespace
