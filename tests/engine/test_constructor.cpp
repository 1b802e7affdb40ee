// The constructor's lists (stored homebrew only, the search, the row subtitles),
// the repeats it offers to remove (never a built-in record), and heroes pointed
// from a removed record to the kept one.
#include "engine/constructor.h"

#include "test_sheet_support.h"

#include <gtest/gtest.h>

#include <set>

using namespace vm;
using namespace sheet_test;

namespace {

// Returns a reference into the given list, so the list must outlive it; the tests pass named
// variables, not the result of a call. A missing section throws and so fails the test, where a
// default value could pass for an empty section.
const ConstructorSection& section(const std::vector<ConstructorSection>& all, TemplateKind kind) {
    for (const auto& s : all)
        if (s.kind == kind) return s;
    throw std::runtime_error("no section");
}

// Keeps the order of the rows, which the tests compare too.
std::vector<std::string> names(const ConstructorSection& s) {
    std::vector<std::string> out;
    for (const auto& r : s.rows) out.push_back(r.name);
    return out;
}

}  // namespace

// A row needs both conditions: its id among the stored ones and a homebrew source. The third
// creature is stored but marked SRD, the spell is homebrew but not stored, and neither may be
// listed.
TEST(Constructor, ListsOnlyStoredHomebrewAndSearchesNames) {
    Library lib = baseLibrary();
    put(lib, TemplateKind::Creature, Json::parse(R"({"id":"c1","name":"Теневой волк","source":"хоумбрю","kind":"Фамильяр","cr":"1/4"})"));
    put(lib, TemplateKind::Creature, Json::parse(R"({"id":"c2","name":"Совёнок","source":"хоумбрю","kind":"Фамильяр","cr":"0"})"));
    put(lib, TemplateKind::Creature, Json::parse(R"({"id":"c3","name":"Волк","source":"SRD","kind":"Зверь","cr":"1/4"})"));
    // Compiled in but marked homebrew: not the user's own, so not stored.
    put(lib, TemplateKind::Spell, Json::parse(R"({"id":"witch-bolt","name":"Ведьмин снаряд","source":"хоумбрю","level":1,"classes":["warlock"]})"));
    const std::set<std::string> stored = {"c1", "c2", "c3"};

    // An empty query filters nothing. The nine sections come back even if they have no rows, and
    // the caller can rely on Spells being the first.
    auto all = constructorSections(lib, stored, "");
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(all[0].title, "Заклинания");
    EXPECT_EQ(all[0].editorTitle, "Заклинание");
    EXPECT_TRUE(section(all, TemplateKind::Spell).rows.empty());
    // The rows follow the order in which they were added to the library; by the alphabet the owlet
    // would come first.
    EXPECT_EQ(names(section(all, TemplateKind::Creature)), (std::vector<std::string>{"Теневой волк", "Совёнок"}));

    // The query is trimmed, its case is ignored and it may match inside a name. The plain wolf
    // matches too, but its SRD source still keeps it out.
    auto found = constructorSections(lib, stored, "  ВОЛК ");
    EXPECT_EQ(names(section(found, TemplateKind::Creature)), (std::vector<std::string>{"Теневой волк"}));
    // A search empties the other sections but doesn't remove them.
    for (const auto& s : found) {
        if (s.kind != TemplateKind::Creature) {
            EXPECT_TRUE(s.rows.empty()) << s.title;
        }
    }
}

TEST(Constructor, RowSubtitlesSayWhatTheRecordIs) {
    struct Case {
        TemplateKind kind;
        const char* record;
        const char* subtitle;
    };
    // Class names keep the record's order, so the wizard precedes the bard. Missing parts drop out
    // with their separator: an item without a rarity shows its kind alone. The long condition text
    // is cut after 40 characters, counted as letters and not as UTF-8 bytes, and gets an ellipsis;
    // the short one stays whole with no ellipsis.
    const Case table[] = {
        {TemplateKind::Spell, R"({"id":"s","name":"s","level":0,"classes":["wizard","bard"]})", "Заговор · Волшебник, Бард"},
        {TemplateKind::Spell, R"({"id":"s","name":"s","level":3,"classes":["warlock"]})", "3 круг · Колдун"},
        {TemplateKind::Item, R"({"id":"i","name":"i","kind":"wondrous","rarity":"редкий"})", "Чудесный предмет · редкий"},
        {TemplateKind::Item, R"({"id":"i","name":"i","kind":"gear"})", "Снаряжение"},
        {TemplateKind::Invocation, R"({"id":"v","name":"v","text":"","requires":{"minWarlockLevel":5}})", "с 5 ур."},
        {TemplateKind::Invocation, R"({"id":"v","name":"v","text":""})", "без требований"},
        {TemplateKind::Feat, R"({"id":"f","name":"f","text":"","prerequisite":"Сила 13"})", "требование: Сила 13"},
        {TemplateKind::Class, R"({"id":"k","name":"k","hitDie":10,"spellcasting":{"type":"known","ability":"cha"},
                                  "resources":[{"id":"r","name":"r"}]})", "к10 · заклинатель · 1 ресурс."},
        {TemplateKind::Race, R"({"id":"r","name":"r","speed":25,"traits":[{"id":"a","name":"a"},{"id":"b","name":"b"}]})",
         "скорость 25 фт · 2 черт"},
        {TemplateKind::Creature, R"({"id":"c","name":"c","kind":"Фамильяр","cr":"1/2"})", "Фамильяр · ПО 1/2"},
        {TemplateKind::Condition, R"({"id":"c","name":"c","text":"Ошеломлённое существо недееспособно и не может двигаться."})",
         "Ошеломлённое существо недееспособно и не…"},
        {TemplateKind::Condition, R"({"id":"c","name":"c","text":"Коротко."})", "Коротко."},
        {TemplateKind::Background, R"({"id":"b","name":"b","skillProficiencies":["insight","religion"],
                                       "feature":{"name":"Приют","text":""}})", "2 навык. · Приют"},
    };
    // The records are parsed on their own, without a library, so a subtitle may depend only on the
    // record itself.
    for (const auto& c : table)
        EXPECT_EQ(constructorSubtitle(parseTemplate(c.kind, Json::parse(c.record))), c.subtitle) << c.record;
}

// A repeat is a record of the same kind with the same content under another id. Normally the first
// one is kept, but a record that isn't stored can't be removed, so it is kept even if it comes
// later.
TEST(Constructor, RepeatsKeepTheFirstAndNeverDropBuiltIns) {
    Library lib;
    // Name, level and classes are fixed here, so the text alone decides whether two spells are
    // repeats.
    auto spell = [&](const char* id, const char* source, const char* text) {
        put(lib, TemplateKind::Spell, Json{{"id", id}, {"name", "Шёпот"}, {"source", source}, {"level", 1},
                                           {"classes", {"bard"}}, {"text", text}});
    };
    spell("a", "хоумбрю", "Голос\nиз тени.");
    spell("b", "хоумбрю", "Голос   из  тени.");  // differs only in spacing: a repeat
    spell("c", "хоумбрю", "Другой голос.");      // other content: kept
    // The first rope isn't in the stored set and so counts as built in. The third differs from it
    // in source and in a blank after the name, and neither keeps it from being a repeat.
    put(lib, TemplateKind::Item, Json::parse(R"({"id":"rope","name":"Верёвка","source":"SRD 5.1","kind":"gear","weight":10})"));
    put(lib, TemplateKind::Item, Json::parse(R"({"id":"rope2","name":"Верёвка","source":"SRD","kind":"gear","weight":10})"));
    put(lib, TemplateKind::Item, Json::parse(R"({"id":"rope3","name":"Верёвка ","source":"хоумбрю","kind":"gear","weight":10})"));

    // A compiled-in homebrew race after a stored copy of it: the copy goes.
    auto race = [&](const char* id) {
        put(lib, TemplateKind::Race, Json{{"id", id}, {"name", "Дварф (горный)"}, {"source", "хоумбрю"}, {"speed", 25}});
    };
    // The copy goes in first on purpose: keeping simply the first record would keep the copy and
    // offer to drop the built-in one.
    race("hb-race-copy");
    race("dwarf-mountain");
    // Leaves out "rope" and "dwarf-mountain", which makes these two the built-in ones.
    const std::set<std::string> stored = {"a", "b", "c", "rope2", "rope3", "hb-race-copy"};

    auto groups = findRepeatGroups(lib, stored);
    // Three groups, one for each kind with a repeat. The spell with other content forms no group
    // of its own, though its name is the same.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].kind, TemplateKind::Spell);  // spells come first
    EXPECT_EQ(groups[0].keepId, "a");
    EXPECT_EQ(groups[0].ids, (std::vector<std::string>{"b"}));
    EXPECT_EQ(groups[1].kind, TemplateKind::Item);
    EXPECT_EQ(groups[1].keepId, "rope");
    EXPECT_EQ(groups[1].ids, (std::vector<std::string>{"rope3"}));  // the SRD twin is never listed
    EXPECT_EQ(groups[2].kind, TemplateKind::Race);
    EXPECT_EQ(groups[2].keepId, "dwarf-mountain");
    EXPECT_EQ(groups[2].ids, (std::vector<std::string>{"hb-race-copy"}));
}

// The calls below work on one hero in turn and change it in place. For each kind the old id must
// vanish from every place this hero holds it, and where the new id is already there the two must
// become one.
TEST(Constructor, HeroesFollowADroppedRecordToTheKeptOne) {
    // The hero carries both ropes: two of the one to be dropped, and one, equipped and without a
    // quantity, of the one to be kept.
    Character c = hero("human", {{"wizard", 3}}, abilities(10, 10, 10, 10, 10, 10), Json::object(),
                       Json::array({inv("rope3", false, false, 2), inv("torch", true), inv("rope", true)}));
    c.choices.knownSpells = std::vector<std::string>{"b", "x"};
    c.choices.preparedSpells = std::vector<std::string>{"a", "b"};
    c.choices.feats = std::vector<std::string>{"feat-old"};
    c.choices.featAbilities = std::map<std::string, std::string>{{"feat-old", "dex"}};
    c.state.concentration = "b";
    c.state.quickSlots = std::vector<std::string>{"rope3"};

    // The entries merge into the kept one, which stays in its place after the torch: 2 + 1 = 3,
    // where the missing quantity counts as 1. It is still equipped, although the dropped entry was
    // not. The quick slot follows as well.
    EXPECT_TRUE(repointReferences(c, TemplateKind::Item, "rope3", "rope"));
    ASSERT_EQ(c.inventory.size(), 2u);
    EXPECT_EQ(c.inventory[0].ref, "torch");
    EXPECT_EQ(c.inventory[1].ref, "rope");
    EXPECT_EQ(c.inventory[1].quantity(), 3);
    EXPECT_TRUE(c.inventory[1].equipped);
    EXPECT_EQ(*c.state.quickSlots, std::vector<std::string>{"rope"});

    EXPECT_TRUE(repointReferences(c, TemplateKind::Spell, "b", "a"));
    // The new id takes the place of the old one, and the unrelated "x" stays. In the prepared list
    // "a" was there already, so replacing "b" would otherwise list it twice.
    EXPECT_EQ(*c.choices.knownSpells, (std::vector<std::string>{"a", "x"}));
    EXPECT_EQ(*c.choices.preparedSpells, std::vector<std::string>{"a"});  // once, not twice
    EXPECT_EQ(*c.state.concentration, "a");

    EXPECT_TRUE(repointReferences(c, TemplateKind::Feat, "feat-old", "feat-new"));
    EXPECT_EQ(*c.choices.feats, std::vector<std::string>{"feat-new"});
    // The ability chosen with a feat is stored under the feat's id, so the key has to be renamed
    // too, or the choice would be lost.
    EXPECT_EQ(c.choices.featAbilities->at("feat-new"), "dex");

    // The result tells whether anything was changed: this hero refers to no wolf, so it is false.
    EXPECT_FALSE(repointReferences(c, TemplateKind::Creature, "wolf", "wolf2"));
    EXPECT_TRUE(repointReferences(c, TemplateKind::Class, "wizard", "wizard2"));
    EXPECT_EQ(c.classes[0].ref, "wizard2");
}
