// The knowledge base over the Library: sources, search texts per type, chips and
// their rows, challenge bands, summaries, merged classes and the sort.
#include "engine/knowledge.h"

#include "core/library_build.h"
#include "test_sheet_support.h"

#include <gtest/gtest.h>

using namespace vm;
using namespace sheet_test;

namespace {

// Tests the knowledge base by adding small records to a library and reading back what the list,
// the filter and the summaries make of them. GoogleTest builds a new fixture for each test and
// SetUp refills the library, so records added in one test never reach another. The usual path is
// kbList, which gives entries and chips for one kind, then kbFilter, which gives positions in
// those entries, then a lookup of the template behind each position.
struct Kb : ::testing::Test {
    void SetUp() override { lib = baseLibrary(); }
    // Builds the list anew on each call, so records put into the library since the last call are
    // seen. The names keep the order the filter gave them.
    std::vector<std::string> names(TemplateKind kind, const KbQuery& q) {
        const KbList list = kbList(lib, builtinIndex(), kind);
        std::vector<std::string> out;
        // The filter returns indices, which mean something only for the list they were made from.
        for (std::size_t i : kbFilter(list, q)) out.push_back(list.entries[i].t->name);
        return out;
    }
    // The result refers into the given list, so keep that list in a variable for as long as the
    // entry is used.
    const KbEntry& entry(const KbList& list, const std::string& id) {
        for (const auto& e : list.entries)
            if (e.t->id == id) return e;
        // ADD_FAILURE marks the test as failed without leaving the function; the fatal ASSERT
        // macros cannot be used here because the function returns a value.
        ADD_FAILURE() << "no entry " << id;
        return list.entries.front();
    }
    Library lib;
};

KbQuery search(std::string s) {
    KbQuery q;
    q.search = std::move(s);
    return q;
}

// Wraps the feature in the shape of one progression item, with the name doubling as the id.
Json feature(const char* name, const char* text) {
    return Json{{"feature", {{"id", name}, {"name", name}, {"text", text}}}};
}

}  // namespace

TEST_F(Kb, SourcesAndBuiltIn) {
    put(lib, TemplateKind::Spell, Json{{"id", "hb-nosource"}, {"name", "Без источника"}, {"level", 1}});
    put(lib, TemplateKind::Item, Json{{"id", "hb-imported"}, {"name", "Привозной нож"}, {"source", "импорт"}});
    const KbList classes = kbList(lib, builtinIndex(), TemplateKind::Class);
    EXPECT_EQ(entry(classes, "fighter").sourceKey, "srd");  // "SRD 5.1"
    EXPECT_TRUE(entry(classes, "fighter").builtin);
    const KbList spells = kbList(lib, builtinIndex(), TemplateKind::Spell);
    // A record without a source shares the key of the SRD records, yet it is not built in. The key
    // and the flag are separate answers, and neither may be derived from the other.
    EXPECT_EQ(entry(spells, "hb-nosource").sourceKey, "srd");
    EXPECT_FALSE(entry(spells, "hb-nosource").builtin);
    KbQuery imported;
    // The query takes the normalized key "import", while the record itself carries the Russian
    // word.
    imported.source = "import";
    EXPECT_EQ(names(TemplateKind::Item, imported), std::vector<std::string>{"Привозной нож"});
}

TEST_F(Kb, SearchTextsPerType) {
    Json mime{{"id", "hb-mime"}, {"name", "Скоморох"}, {"chooseAt", 3}};
    mime["progression"]["3"] = Json::array({feature("Немота", "Молчаливая пантомима.")});
    Json jester{{"id", "hb-jester"}, {"name", "Шут"}, {"hitDie", 8}};
    jester["progression"]["1"] = Json::array({feature("Колкость", "Вы отпускаете ехидную ухмылку.")});
    // The assignment copies mime, so its progression has to be filled in before this line.
    jester["subclasses"] = Json::array({mime});
    put(lib, TemplateKind::Class, jester);
    // The query is in capitals and the feature text in lower case, so this also checks that
    // Cyrillic case is ignored.
    EXPECT_EQ(names(TemplateKind::Class, search("УХМЫЛКУ")), std::vector<std::string>{"Шут"});  // own feature text
    EXPECT_EQ(names(TemplateKind::Class, search("скоморох")), std::vector<std::string>{"Шут"});      // a subclass name
    EXPECT_TRUE(names(TemplateKind::Class, search("пантомима")).empty());  // a subclass feature's text is not searched
    // Spells: school name, tags and class ids count; "е" finds "ё".
    EXPECT_FALSE(names(TemplateKind::Spell, search("некромантия")).empty());
    EXPECT_EQ(names(TemplateKind::Spell, search("полет")), std::vector<std::string>{"Полёт"});
    // A spell's material component counts too.
    put(lib, TemplateKind::Spell,
        Json{{"id", "hb-pearl"}, {"name", "Оценка"}, {"level", 1}, {"components", "В, М"},
             {"material", "жемчужина стоимостью не менее 100 зм"}});
    EXPECT_EQ(names(TemplateKind::Spell, search("жемчужина")), std::vector<std::string>{"Оценка"});
    // Creatures: the name only.
    put(lib, TemplateKind::Creature,
        Json{{"id", "hb-moth"}, {"name", "Моль"}, {"traits", {{{"name", "Пыль"}, {"text", "Серая пыльца"}}}}});
    EXPECT_TRUE(names(TemplateKind::Creature, search("пыльца")).empty());
    EXPECT_EQ(names(TemplateKind::Creature, search("моль")), std::vector<std::string>{"Моль"});
}

TEST_F(Kb, ClassesMergedByName) {
    // Taking the count first keeps the test independent of how many classes the base library
    // holds. The new record has its own id but the name of a class already there, so the count
    // must not move.
    const std::size_t before = kbCount(lib, TemplateKind::Class);
    put(lib, TemplateKind::Class, Json{{"id", "hb-fighter"}, {"name", "Воин"}, {"hitDie", 12}, {"source", "хоумбрю"}});
    EXPECT_EQ(kbCount(lib, TemplateKind::Class), before);
    EXPECT_EQ(names(TemplateKind::Class, search("воин")).size(), 1u);
}

TEST_F(Kb, ChallengeBands) {
    // The cases sit on both edges of the bands: 1 still belongs to the lowest, 2 and 4 to the
    // next, 5 and 10 to the third, and 11 opens the last. An empty value or a dash means no
    // rating, but unreadable text such as "abc" lands in the lowest band.
    const std::pair<const char*, const char*> cases[] = {{"", "без ПО"}, {"—", "без ПО"}, {"0", "до 1"},  {"1/8", "до 1"},
                                                         {"1", "до 1"},  {"2", "2–4"},     {"4", "2–4"},   {"5", "5–10"},
                                                         {"10", "5–10"}, {"11", "11+"},    {"30", "11+"},  {"abc", "до 1"}};
    for (const auto& [cr, band] : cases) EXPECT_EQ(challengeBand(cr), band) << cr;
}

TEST_F(Kb, ChipsRowsAndSort) {
    // Spells: one chip of each row must hold; chips of a row are alternatives.
    const KbList spells = kbList(lib, builtinIndex(), TemplateKind::Spell);
    // Keeps the chips in list order, so the comparisons below check their order as well as their
    // wording.
    auto labels = [](const KbList& l) {
        std::vector<std::string> out;
        for (const auto& c : l.chips) out.push_back(c.label);
        return out;
    };
    const auto spellChips = labels(spells);
    EXPECT_EQ(spellChips.front(), "Заговор");
    EXPECT_EQ(spellChips.back(), "ритуал");
    KbQuery q;
    // The part before the colon names the row. These two chips come from different rows, so a
    // spell must satisfy both: level 3 and evocation.
    q.chips = {"circle:3", "school:evocation"};
    for (std::size_t i : kbFilter(spells, q)) {
        EXPECT_EQ(spells.entries[i].t->as<SpellTemplate>()->level, 3);
        EXPECT_EQ(spells.entries[i].t->as<SpellTemplate>()->school, "evocation");
    }
    // The loop above would pass on an empty result, so this makes sure something was checked.
    EXPECT_FALSE(kbFilter(spells, q).empty());
    // Both chips belong to the circle row, so either level is enough.
    q.chips = {"circle:0", "circle:3"};
    for (std::size_t i : kbFilter(spells, q)) {
        const int level = spells.entries[i].t->as<SpellTemplate>()->level;
        EXPECT_TRUE(level == 0 || level == 3);
    }
    // The sort, both ways.
    q = {};
    const auto asc = kbFilter(spells, q);
    q.descending = true;
    const auto desc = kbFilter(spells, q);
    ASSERT_EQ(asc.size(), desc.size());
    EXPECT_EQ(asc.front(), desc.back());

    // Creature kinds show only when there is more than one.
    Library one;
    // The kind is cut at the bracket or the comma, so both creatures count as "Зверь". That is a
    // single kind, and only the challenge chips remain: "1/4" gives the lowest band and the
    // missing rating gives the one without.
    put(one, TemplateKind::Creature, Json{{"id", "a"}, {"name", "А"}, {"kind", "Зверь (стая)"}, {"cr", "1/4"}});
    put(one, TemplateKind::Creature, Json{{"id", "b"}, {"name", "Б"}, {"kind", "Зверь, мелкий"}});
    EXPECT_EQ(labels(kbList(one, builtinIndex(), TemplateKind::Creature)), (std::vector<std::string>{"ПО до 1", "без ПО"}));
    // A second kind makes the kind chips appear. They follow the challenge chips and are sorted by
    // name, so "Дух" precedes "Зверь" although it was added later.
    put(one, TemplateKind::Creature, Json{{"id", "c"}, {"name", "В"}, {"kind", "Дух"}, {"cr", "12"}});
    EXPECT_EQ(labels(kbList(one, builtinIndex(), TemplateKind::Creature)),
              (std::vector<std::string>{"ПО до 1", "ПО 11+", "без ПО", "Дух", "Зверь"}));

    // Feats: without prerequisite, half-feats.
    put(lib, TemplateKind::Feat, Json{{"id", "hb-tough"}, {"name", "Крепыш"}, {"text", "."},
                                      {"modifiers", {{{"target", {{"kind", "abilityScore"}, {"ability", "con"}}}, {"value", 1}}}}});
    put(lib, TemplateKind::Feat, Json{{"id", "hb-elite"}, {"name", "Элита"}, {"text", "."}, {"prerequisite", "Сила 13"}});
    KbQuery half;
    // "Крепыш" passes both chips: it raises an ability score by 1 and has no prerequisite. "Элита"
    // has a prerequisite and no ability bonus.
    half.chips = {"half", "noprereq"};
    const auto feats = names(TemplateKind::Feat, half);
    EXPECT_NE(std::find(feats.begin(), feats.end(), "Крепыш"), feats.end());
    EXPECT_EQ(std::find(feats.begin(), feats.end(), "Элита"), feats.end());
}

TEST_F(Kb, Summaries) {
    put(lib, TemplateKind::Class, Json{{"id", "hb-jester"}, {"name", "Шут"}, {"hitDie", 8},
                                       {"subclasses", {{{"id", "hb-mime"}, {"name", "Скоморох"}}}}});
    // The "+2" in this record's expected summary is the number of skills left to choose, taken
    // from skillChoices, and not a bonus to stealth.
    put(lib, TemplateKind::Background,
        Json{{"id", "hb-bg"}, {"name", "Бродяга"}, {"skillProficiencies", {"stealth"}}, {"skillChoices", {{"count", 2}}},
             {"feature", {{"name", "Дорога"}, {"text", "."}}}});
    put(lib, TemplateKind::Race, Json{{"id", "hb-race"}, {"name", "Лесовик"}, {"abilityBonuses", {{"dex", 2}, {"wis", 1}}},
                                      {"speed", 35}, {"subraces", {{{"id", "s"}, {"name", "С"}}}}});
    // With neither bonuses nor speed given, the summary falls back to the free choice of bonuses
    // and to 30 feet.
    put(lib, TemplateKind::Race, Json{{"id", "hb-race2"}, {"name", "Пришлый"}});
    put(lib, TemplateKind::Invocation, Json{{"id", "hb-inv"}, {"name", "Зов"}, {"text", "."},
                                            {"requires", {{"minWarlockLevel", 5}}}});
    put(lib, TemplateKind::Item, Json{{"id", "hb-item"}, {"name", "Кольцо"}, {"kind", "ring"}, {"rarity", "редкий"}});
    const std::pair<TemplateKind, std::pair<const char*, const char*>> cases[] = {
        {TemplateKind::Background, {"hb-bg", "Скрытность +2 · Дорога"}},
        {TemplateKind::Race, {"hb-race", "ЛОВ+2 МДР+1 · 35 фт · подрас: 1"}},
        {TemplateKind::Race, {"hb-race2", "2+1 или 1/1/1 · 30 фт"}},
        {TemplateKind::Class, {"wizard", "к6 · заклинатель (ИНТ)"}},
        {TemplateKind::Class, {"hb-jester", "к8 · 1 архетип."}},
        {TemplateKind::Invocation, {"hb-inv", "с 5 ур."}},
        {TemplateKind::Item, {"hb-item", "Кольцо · редкий"}},
        {TemplateKind::Spell, {"bless", "1 круг · очарование · конц."}},
    };
    for (const auto& [kind, c] : cases) {
        const KbList list = kbList(lib, builtinIndex(), kind);
        EXPECT_EQ(entry(list, c.first).summary, c.second) << c.first;
    }
}
