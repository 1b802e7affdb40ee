// The spellbook: statuses and filters over the Library, the caster kind with the
// prepared, known and cantrip limits and their counters, and the patches of the
// pick button.
#include "engine/spellbook.h"

#include "test_sheet_support.h"

#include <gtest/gtest.h>

using namespace vm;
using namespace sheet_test;

namespace {

// Fixture of the tests below. They share one path: a Character goes through computeSheet into
// spellbookCaster for the limits, and through spellbookRows for the status of each spell; labels
// and patches then come from a row and the caster together. GoogleTest builds a new fixture for
// each test, so a class that one test puts into `lib` does not reach the next.
struct Book : ::testing::Test {
    void SetUp() override {
        lib = baseLibrary();
        // Its class, hb-class-seer, is not added here, so to the heroes of the other classes the
        // spell is off their list. The name starts with "Ё" and the source reads "хоумбрю" because
        // the search and source filters are checked against them.
        put(lib, TemplateKind::Spell,
            Json{{"id", "hb-seer-sight"}, {"name", "Ёмкое зрение"}, {"level", 1}, {"school", "divination"},
                 {"classes", {"hb-class-seer"}}, {"source", "хоумбрю"}, {"damageFormula", "1d6 + spellMod"}});
        // Grants one wizard cantrip and no first-level spell, which gives even a fighter a way to
        // know a spell.
        put(lib, TemplateKind::Feat,
            Json{{"id", "hb-feat-adept"}, {"name", "Посвящённый"}, {"text", ""},
                 {"spellGrant", Json{{"cantrips", 1}, {"level1", 0}, {"classRef", "wizard"}}}});
    }
    // Finds a row by spell id. The reference points into `rows`, so the vector has to outlive it;
    // callers that keep the row hold the vector in a local first. An unknown id records a failure
    // and falls back to the first row, letting the test run on.
    const SpellbookRow& row(const std::vector<SpellbookRow>& rows, const std::string& id) {
        for (const auto& r : rows)
            if (r.spell->id == id) return r;
        ADD_FAILURE() << "no row " << id;
        return rows.front();
    }
    // filterSpells returns indexes into the rows it was given, not rows. They are turned into ids
    // in the same order, so comparisons with a list of ids also check the order.
    std::vector<std::string> shown(const Character& c, const SpellFilter& f) {
        const auto rows = spellbookRows(c, lib);
        std::vector<std::string> out;
        for (std::size_t i : filterSpells(rows, f)) out.push_back(rows[i].spell->id);
        return out;
    }
    Library lib;
};

// Wisdom 16 gives +3, and with cleric level 3 that makes the 6 of the prepared limit.
Character cleric3(std::vector<std::string> prepared) {
    Json p = Json::array();
    for (const auto& id : prepared) p.push_back(id);
    return hero("human", {{"cleric", 3}}, abilities(10, 10, 10, 10, 16, 10), Json{{"preparedSpells", p}});
}

}  // namespace

TEST_F(Book, PreparedCounterAndLimit) {
    // `over` is about levelled spells only; the cantrips are the same in both cases and stay under
    // their own limit.
    struct Case {
        std::vector<std::string> prepared;
        const char* counter;
        bool over;
    };
    // None of the Life domain's spells, which a cleric 3 has prepared anyway.
    const std::vector<std::string> four = {"guiding-bolt", "inflict-wounds", "hold-person", "aid", "light", "guidance"};
    // Six ids, but light and guidance are cantrips, so `four` counts as 4. The three first-level
    // spells added here bring it to 7, one past the limit of 6.
    std::vector<std::string> seven = four;
    for (const char* id : {"sanctuary", "healing-word", "detect-magic"}) seven.push_back(id);
    const Case cases[] = {{four, "Подготовлено: 4 / 6", false}, {seven, "Подготовлено: 7 / 6 · превышен лимит", true}};
    for (const auto& c : cases) {
        const Character h = cleric3(c.prepared);
        const Sheet sh = computeSheet(h, lib);
        const SpellbookCaster caster = spellbookCaster(h, sh, lib);
        EXPECT_TRUE(caster.preparing);
        EXPECT_EQ(spellbookCounter(caster), c.counter);
        EXPECT_EQ(spellsOverLimit(caster), c.over);
        // Light and guidance against the cleric 3's three cantrips.
        EXPECT_EQ(cantripCounter(caster), "Заговоры: 2 / 3");
        EXPECT_FALSE(cantripsOverLimit(caster));
        // Going over the limit is never blocked.
        const auto rows = spellbookRows(h, lib);
        const SpellbookRow& zone = row(rows, "zone-of-truth");
        EXPECT_EQ(pickLabel(zone, caster), "Подготовить");
        // A patch carries the whole new list, not just the added id, so the new pick is found at
        // its end. A preparing caster's levelled spell goes to preparedSpells alone.
        const Json p = pickPatch(h, zone, caster);
        EXPECT_EQ(p["preparedSpells"].back(), "zone-of-truth");
        EXPECT_FALSE(p.contains("knownSpells"));
    }
}

TEST_F(Book, FailedLimitFormulaKeepsTheCounter) {
    // The formula contains a word the evaluator cannot resolve, so computing the limit fails. The
    // class also has no cantrip table, which is a different case: a limit that is absent rather
    // than one that failed.
    put(lib, TemplateKind::Class,
        Json{{"id", "hb-class-oracle"}, {"name", "Оракул"}, {"hitDie", 8},
             {"spellcasting", {{"ability", "wis"}, {"slotProgression", "full"}, {"type", "prepared"},
                               {"preparedFormula", "wis + уровень"}}}});
    const Character h = hero("human", {{"hb-class-oracle", 3}}, abilities(10, 10, 10, 10, 16, 10),
                             Json{{"preparedSpells", {"bless"}}});
    const SpellbookCaster caster = spellbookCaster(h, computeSheet(h, lib), lib);
    // The failure leaves `limit` empty and puts the reason in `limitError`. The counter then drops
    // its " / N" part, and with nothing to compare against, one prepared spell is not over the
    // limit.
    EXPECT_FALSE(caster.limit);
    EXPECT_FALSE(caster.limitError.empty());
    EXPECT_EQ(spellbookCounter(caster), "Подготовлено: 1");
    EXPECT_FALSE(spellsOverLimit(caster));
    EXPECT_EQ(cantripCounter(caster), "") << "no cantrip table";
}

TEST_F(Book, TheFirstCastingClassDecides) {
    // The fighter comes first but casts nothing, so the sorcerer is the deciding class and the
    // cleric behind it does not turn the hero into a preparing caster.
    const Character h = hero("human", {{"fighter", 2}, {"sorcerer", 3}, {"cleric", 1}}, abilities(10, 10, 10, 10, 14, 16),
                             Json{{"knownSpells", {"fire-bolt"}}, {"preparedSpells", {"sanctuary"}}});
    const SpellbookCaster caster = spellbookCaster(h, computeSheet(h, lib), lib);
    EXPECT_EQ(caster.classId, "sorcerer");
    // The 1 of the spell counter is sanctuary: fire-bolt is a cantrip, so a spell in
    // preparedSpells counts for a knowing caster too. The cantrip limit is the sorcerer's 4 plus
    // the cleric's 3.
    EXPECT_FALSE(caster.preparing);
    // The sorcerer 3's four spells; cantrips of the sorcerer and the cleric add up.
    EXPECT_EQ(spellbookCounter(caster), "Известно заклинаний: 1 / 4");
    EXPECT_EQ(cantripCounter(caster), "Заговоры: 1 / 7");
    const auto rows = spellbookRows(h, lib);
    const SpellbookRow& missile = row(rows, "magic-missile");
    EXPECT_EQ(pickLabel(missile, caster), "Изучить");
    EXPECT_EQ(pickPatch(h, missile, caster), (Json{{"knownSpells", {"fire-bolt", "magic-missile"}}}));
    // "Убрать" takes a spell out of both lists, writing only the lists it changed and
    // leaving an emptied one out.
    const SpellbookRow& sanctuary = row(rows, "sanctuary");
    EXPECT_EQ(pickLabel(sanctuary, caster), "Убрать");
    // Null is how a patch removes a key. Sanctuary was the only prepared spell, so the list goes
    // away instead of being stored empty, and knownSpells, which did not hold it, is not
    // mentioned.
    EXPECT_EQ(pickPatch(h, sanctuary, caster), (Json{{"preparedSpells", nullptr}}));
    // Only the lists change. The caster and the row computed for `h` are reused, since the patch
    // is built from the choices of the character passed in.
    Character both = h;
    both.choices.knownSpells = std::vector<std::string>{"fire-bolt", "sanctuary"};
    both.choices.preparedSpells = std::vector<std::string>{"sanctuary", "bless"};
    EXPECT_EQ(pickPatch(both, sanctuary, caster),
              (Json{{"knownSpells", {"fire-bolt"}}, {"preparedSpells", {"bless"}}}));
}

// A knowing caster's spells and cantrips against the class tables: at the limit,
// over it (warned, never blocked), and a homebrew class without tables.
TEST_F(Book, KnownAndCantripCounters) {
    // Of type "known" but with no numbers for spells or cantrips: the spell counter shows a bare
    // count, and the cantrip counter is empty even though the hero knows fire-bolt.
    put(lib, TemplateKind::Class,
        Json{{"id", "hb-class-seer"}, {"name", "Провидец"}, {"hitDie", 8},
             {"spellcasting", {{"ability", "wis"}, {"slotProgression", "full"}, {"type", "known"}}}});
    struct Case {
        const char* cls;
        std::vector<std::string> known;
        const char* spells;
        const char* cantrips;
        bool spellsOver, cantripsOver;
    };
    // Cantrips and levelled spells share knownSpells and are told apart by level. The second case
    // has eight ids: five cantrips against 4 and three spells against 2, so both limits are
    // exceeded at once.
    const Case cases[] = {
        // A sorcerer 1 knows 4 cantrips and 2 spells.
        {"sorcerer", {"fire-bolt", "light", "magic-missile", "shield"}, "Известно заклинаний: 2 / 2", "Заговоры: 2 / 4",
         false, false},
        {"sorcerer",
         {"fire-bolt", "light", "ray-of-frost", "mage-hand", "prestidigitation", "magic-missile", "shield", "sleep"},
         "Известно заклинаний: 3 / 2 · превышен лимит", "Заговоры: 5 / 4 · превышен лимит", true, true},
        {"hb-class-seer", {"hb-seer-sight", "fire-bolt"}, "Известно заклинаний: 1", "", false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.cls) + " " + k.spells);
        const Character h = hero("human", {{k.cls, 1}}, abilities(10, 10, 10, 10, 14, 16), Json{{"knownSpells", k.known}});
        const SpellbookCaster caster = spellbookCaster(h, computeSheet(h, lib), lib);
        EXPECT_FALSE(caster.preparing);
        EXPECT_EQ(spellbookCounter(caster), k.spells);
        EXPECT_EQ(cantripCounter(caster), k.cantrips);
        EXPECT_EQ(spellsOverLimit(caster), k.spellsOver);
        EXPECT_EQ(cantripsOverLimit(caster), k.cantripsOver);
        // The pick below is made on a sorcerer's spell. It runs both at 2 / 2 and at 3 / 2, and
        // the button offers to learn in either state.
        if (std::string(k.cls) != "sorcerer") continue;
        const auto rows = spellbookRows(h, lib);
        const SpellbookRow& hands = row(rows, "burning-hands");
        EXPECT_EQ(pickLabel(hands, caster), "Изучить");
        EXPECT_EQ(pickPatch(h, hands, caster)["knownSpells"].back(), "burning-hands");
    }
}

TEST_F(Book, FeatSpellsOffListSpellsAndNonCasters) {
    // The cantrip is stored under the feat's id in featSpells, and neither knownSpells nor
    // preparedSpells has it.
    const Character fighter = hero("human", {{"fighter", 4}}, abilities(10, 10, 10, 10, 10, 10),
                                   Json{{"feats", {"hb-feat-adept"}},
                                        {"featSpells", {{"hb-feat-adept", {{"spells", {"fire-bolt"}}}}}}});
    const SpellbookCaster caster = spellbookCaster(fighter, computeSheet(fighter, lib), lib);
    const auto rows = spellbookRows(fighter, lib);
    // Known through the feat only: "Убрать" changes nothing.
    const SpellbookRow& bolt = row(rows, "fire-bolt");
    EXPECT_EQ(bolt.status.status, "known");
    EXPECT_EQ(pickLabel(bolt, caster), "Убрать");
    // The label follows the status, while the patch edits only the hero's own lists. Neither holds
    // fire-bolt, so there is nothing to write.
    EXPECT_TRUE(pickPatch(fighter, bolt, caster).empty());
    // Everything else is locked and, for a fighter, off every list.
    for (const auto& r : rows)
        if (r.spell->id != "fire-bolt") {
            EXPECT_EQ(r.status.status, "locked") << r.spell->id;
        }
    const SpellbookRow& seer = row(rows, "hb-seer-sight");
    EXPECT_TRUE(seer.status.offList);
    // No level of this hero's classes would open the spell, so unlockLevel stays empty and the
    // label is empty as well.
    EXPECT_FALSE(seer.status.unlockLevel);
    EXPECT_EQ(pickLabel(seer, caster), "");
    SpellFilter mine;
    EXPECT_EQ(shown(fighter, mine), std::vector<std::string>{"fire-bolt"});  // known spells stay listed
    SpellFilter all;
    all.scope = "all";
    EXPECT_EQ(shown(fighter, all).size(), rows.size());
}

TEST_F(Book, Filters) {
    const Character wizard = hero("human", {{"wizard", 5}}, abilities(10, 10, 10, 16, 10, 10));
    // Starts from scope "all" so that each filter is tested alone, without the class list
    // narrowing the result. `edit` runs last and can therefore set the scope back, as the "mine"
    // check does.
    auto with = [](auto edit) {
        SpellFilter f;
        f.scope = "all";
        edit(f);
        return f;
    };
    // Names only, case and "ё" ignored.
    EXPECT_EQ(shown(wizard, with([](SpellFilter& f) { f.search = " СТРЕЛА "; })), std::vector<std::string>{"magic-missile"});
    EXPECT_EQ(shown(wizard, with([](SpellFilter& f) { f.search = "полет"; })), std::vector<std::string>{"fly"});
    EXPECT_EQ(shown(wizard, with([](SpellFilter& f) { f.search = "емкое"; })), std::vector<std::string>{"hb-seer-sight"});
    // The compiled-in spells SRD 5.1 lacks are homebrew too.
    EXPECT_EQ(shown(wizard, with([](SpellFilter& f) { f.source = "home"; })),
              (std::vector<std::string>{"witch-bolt", "hb-seer-sight", "hunger-of-hadar"}));
    EXPECT_TRUE(shown(wizard, with([](SpellFilter& f) { f.source = "import"; })).empty());
    EXPECT_EQ(spellSourceKey(""), "other");  // no source: none of the three
    EXPECT_EQ(spellSourceKey("SRD 5.1"), "srd");
    // Under "mine" the homebrew spell of another class is gone.
    EXPECT_TRUE(shown(wizard, with([](SpellFilter& f) {
                    f.scope = "mine";
                    f.search = "емкое";
                })).empty());

    const auto rows = spellbookRows(wizard, lib);
    // Checks that all the rows a filter lets through satisfy `pred`. An empty result fails,
    // otherwise the loop would pass without checking anything. The returned size lets a caller
    // also check that no matching row was dropped.
    auto every = [&](const SpellFilter& f, auto pred) {
        const auto ids = shown(wizard, f);
        EXPECT_FALSE(ids.empty());
        for (const auto& id : ids) EXPECT_TRUE(pred(row(rows, id))) << id;
        return ids.size();
    };
    // Values within one filter are alternatives: a cantrip or a third-level spell passes.
    every(with([](SpellFilter& f) { f.circles = {0, 3}; }), [](const SpellbookRow& r) { return r.body->level == 0 || r.body->level == 3; });
    every(with([](SpellFilter& f) { f.schools = {"necromancy"}; }), [](const SpellbookRow& r) { return r.body->school == "necromancy"; });
    every(with([](SpellFilter& f) { f.tags = {"концентрация"}; }), [](const SpellbookRow& r) { return r.body->concentration; });
    every(with([](SpellFilter& f) { f.classes = {"cleric"}; }), [](const SpellbookRow& r) {
        return std::find(r.body->classes.begin(), r.body->classes.end(), "cleric") != r.body->classes.end();
    });
    every(with([](SpellFilter& f) { f.onlyAvailable = true; }), [](const SpellbookRow& r) { return r.status.status != "locked"; });
    // This wizard has picked nothing, so no row is "known" and the size has to equal the number of
    // open rows, which shows that edit mode keeps all of them.
    const auto editing = every(with([](SpellFilter& f) { f.editMode = true; }),
                               [](const SpellbookRow& r) { return r.status.status == "open" || r.status.status == "known"; });
    // A wizard 5 opens circles 0..3 of the wizard list.
    EXPECT_EQ(editing, static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](const SpellbookRow& r) {
                  return r.status.status == "open";
              })));
    // Sorted by level, then by name in Russian collation.
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1].body->level, rows[i].body->level);
}

// The wizard prepares from its book: a spell is written in first, then prepared;
// dropping a prepared spell leaves it in the book; cantrips are learnt. A wizard
// stored before the book existed has its prepared spells in it.
TEST_F(Book, TheWizardPreparesFromItsBook) {
    Character w = hero("human", {{"wizard", 1}}, abilities(10, 10, 10, 16, 10, 10));
    // Plays one click of the pick button, or of the second button when `unpick` is set. Sheet,
    // caster and rows are recomputed from the current `w`, because each step depends on the status
    // left by the one before. The patch is merged into the choices as JSON and parsed back, so a
    // null in it comes out as an unset list. Returns the label shown before the click.
    auto step = [&](const std::string& id, bool unpick = false) {
        const Sheet sheet = computeSheet(w, lib);
        const SpellbookCaster caster = spellbookCaster(w, sheet, lib);
        const auto rows = spellbookRows(w, lib);
        const SpellbookRow& r = row(rows, id);
        const std::string label = unpick ? unpickLabel(r, caster) : pickLabel(r, caster);
        const Json patch = unpick ? unpickPatch(w, r, caster) : pickPatch(w, r, caster);
        Json choices = choicesToJson(w.choices);
        mergePatch(choices, patch);
        w.choices = choicesFromJson(choices);
        return label;
    };
    auto status = [&](const std::string& id) {
        // The rows are a temporary here, which is fine because the lambda returns the status by
        // value before they are destroyed.
        return row(spellbookRows(w, lib), id).status.status;
    };
    SpellbookCaster caster = spellbookCaster(w, computeSheet(w, lib), lib);
    EXPECT_TRUE(caster.spellbook);
    // A wizard's book starts with 6 spells and gains 2 per level after the first; the wizard 5
    // below gets 6 + 2 * 4 = 14.
    EXPECT_EQ(caster.bookByLevel, 6);
    EXPECT_EQ(spellbookLine(caster), "В книге: 0 · по уровням 6 (найденные и переписанные — сверх)");

    // The calls build on each other and walk the statuses open, book, known, book, open.
    // Reordering them changes both labels and lists.
    EXPECT_EQ(step("magic-missile"), "В книгу");
    EXPECT_EQ(w.choices.spellbook, (std::vector<std::string>{"magic-missile"}));
    EXPECT_EQ(status("magic-missile"), "book");
    EXPECT_EQ(step("magic-missile"), "Подготовить");
    EXPECT_EQ(w.choices.preparedSpells, (std::vector<std::string>{"magic-missile"}));
    EXPECT_EQ(status("magic-missile"), "known");
    EXPECT_EQ(step("magic-missile"), "Убрать");
    EXPECT_FALSE(w.choices.preparedSpells);
    EXPECT_EQ(status("magic-missile"), "book") << "dropped from the day's list, still in the book";
    // Removing from the book is the second button's work, since the first one would offer to
    // prepare the spell again.
    EXPECT_EQ(step("magic-missile", true), "Из книги");
    EXPECT_FALSE(w.choices.spellbook);
    EXPECT_EQ(status("magic-missile"), "open");

    // Cantrips are learnt, not prepared.
    EXPECT_EQ(step("fire-bolt"), "Изучить");
    // The cantrip goes to knownSpells even though this class prepares, and it skips the book step.
    EXPECT_EQ(w.choices.knownSpells, (std::vector<std::string>{"fire-bolt"}));
    EXPECT_FALSE(w.choices.preparedSpells);

    // Stored before the book: the prepared spells are in it and stay there when dropped.
    Character old = hero("human", {{"wizard", 5}}, abilities(10, 10, 10, 16, 10, 10),
                         Json{{"preparedSpells", {"fire-bolt", "shield", "magic-missile"}}});
    caster = spellbookCaster(old, computeSheet(old, lib), lib);
    // No spellbook list is stored for this hero, so the ids come from preparedSpells, in their
    // order. Fire-bolt is left out because cantrips are not kept in the book.
    EXPECT_EQ(spellbookIds(old, lib), (std::vector<std::string>{"shield", "magic-missile"}));
    EXPECT_EQ(caster.inBook, 2);
    EXPECT_EQ(caster.bookByLevel, 14);
    const auto rows = spellbookRows(old, lib);
    // Dropping shield also writes it to the book. Its place there was known only from
    // preparedSpells, so without that entry it would vanish from the book, while magic-missile is
    // still prepared.
    EXPECT_EQ(pickPatch(old, row(rows, "shield"), caster),
              (Json{{"preparedSpells", {"fire-bolt", "magic-missile"}}, {"spellbook", {"shield"}}}));

    // A cleric prepares from its whole list, as before.
    const Character cleric = hero("human", {{"cleric", 1}}, abilities(10, 10, 10, 10, 16, 10));
    const SpellbookCaster cc = spellbookCaster(cleric, computeSheet(cleric, lib), lib);
    EXPECT_FALSE(cc.spellbook);
    EXPECT_EQ(pickLabel(row(spellbookRows(cleric, lib), "sanctuary"), cc), "Подготовить");
    EXPECT_EQ(spellbookLine(cc), "");
}
