// The hero page's rules: the header line, the pact boon, invocations against their
// limit, feats with orphans, ability picks and spell plans, the subclass choice and
// the background's gear with its grant.
#include "engine/heropage.h"

#include "test_sheet_support.h"

#include <gtest/gtest.h>

using namespace vm;
using namespace sheet_test;

namespace {

// Round-trips the hero through JSON so that a patch is tested in the form the engine returns it.
// merge_patch follows JSON Merge Patch: a null member deletes its key, an array replaces the old
// one whole, and keys the patch leaves out keep their values. A patch that is not an object would
// replace all of "choices", so refused changes are tested with empty() and not applied. The hero
// is taken by value, so the caller's copy stays as it was.
Character applied(Character c, const Json& patch) {
    Json j = characterToJson(c);
    j["choices"].merge_patch(patch);
    return characterFromJson(j);
}

// Keeps the row order, because the test below checks how the statuses are grouped and not just
// which ones occur.
std::vector<std::string> statuses(const InvocationCard& card) {
    std::vector<std::string> out;
    for (const auto& r : card.rows) out.push_back(r.status);
    return out;
}

}  // namespace

TEST(HeroPage, BuildLine) {
    Library lib = baseLibrary();
    // The class and its subclass are put in by hand so that their names are known here;
    // "no-such-class" below has no template, so the line must fall back to its id.
    put(lib, TemplateKind::Class,
        Json{{"id", "hb-blade"}, {"name", "Клинок"}, {"hitDie", 10},
             {"subclasses", {{{"id", "hb-storm"}, {"name", "Буря"}, {"chooseAt", 3}}}}});
    Character c = hero("tiefling", {{"hb-blade", 3}, {"no-such-class", 1}}, abilities(10, 10, 10, 10, 10, 10),
                       Json{{"background", "sage"}});
    c.classes[0].subclass = "hb-storm";
    // Race, classes and background are joined by " · ", and the classes among themselves by " / ".
    // A subclass follows the level of its own class.
    EXPECT_EQ(heroBuildLine(c, lib), "Тифлинг · Клинок 3 · Буря / no-such-class 1 · Мудрец");
    c.classes[0].subclass = "great-old-one";
    EXPECT_EQ(heroBuildLine(c, lib), "Тифлинг · Клинок 3 / no-such-class 1 · Мудрец") << "a subclass the Library lacks shows no id";

    // An empty race and an unknown background leave no part and no stray separator. Only a class
    // is shown by its raw id, so after the first class is erased the whole line is the unknown
    // one.
    c.race.clear();
    c.choices.background = "no-such-background";
    c.classes.erase(c.classes.begin());
    EXPECT_EQ(heroBuildLine(c, lib), "no-such-class 1");
}

TEST(HeroPage, PactBoonAndInvocationLimits) {
    const Library lib = baseLibrary();
    // Warlock 2 with two invocations known: at the limit, nothing more to learn.
    Character w2 = hero("human", {{"warlock", 2}}, abilities(10, 10, 10, 10, 10, 16),
                        Json{{"invocations", {"devils-sight", "beast-speech"}}, {"knownSpells", {"eldritch-blast"}}});
    InvocationCard card = invocationCard(w2, lib);
    EXPECT_EQ(card.known, 2);
    EXPECT_EQ(card.maximum, 2);
    EXPECT_TRUE(card.atLimit);
    EXPECT_TRUE(toggleInvocationPatch(w2, lib, "armor-of-shadows").empty());
    // Known first, then available, then locked, by name within each.
    const auto st = statuses(card);
    // is_sorted accepts equal neighbours, so the rank only proves that the groups do not mix: 0
    // for known, 1 for available, 2 for the rest. The order by name is checked on the first two
    // rows.
    EXPECT_TRUE(std::is_sorted(st.begin(), st.end(), [](const std::string& a, const std::string& b) {
        auto rank = [](const std::string& s) { return s == "known" ? 0 : s == "available" ? 1 : 2; };
        return rank(a) < rank(b);
    }));
    // Stops the test before the indexing below if there are too few rows. With two known
    // invocations, a third row is the least that can show a locked one.
    ASSERT_GE(card.rows.size(), 3u);
    EXPECT_EQ(card.rows[0].name, "Дьявольское зрение");
    EXPECT_EQ(card.rows[1].name, "Звериная речь");
    EXPECT_EQ(card.rows.back().status, "locked");
    // Removing a known one always works and frees the place.
    const Character freed = applied(w2, toggleInvocationPatch(w2, lib, "beast-speech"));
    EXPECT_EQ(*freed.choices.invocations, std::vector<std::string>{"devils-sight"});
    // The new invocation goes to the end of the stored list, after the one that was kept.
    EXPECT_EQ(*applied(freed, toggleInvocationPatch(freed, lib, "armor-of-shadows")).choices.invocations,
              (std::vector<std::string>{"devils-sight", "armor-of-shadows"}));

    // A warlock 1 knows none.
    const Character w1 = hero("human", {{"warlock", 1}}, abilities(10, 10, 10, 10, 10, 16));
    // With a maximum of 0 the card counts as at the limit although nothing is known, so code that
    // reads atLimit needs no special case for low levels.
    EXPECT_EQ(invocationCard(w1, lib).maximum, 0);
    EXPECT_TRUE(invocationCard(w1, lib).atLimit);

    // The pact boon: closed below warlock level 3; choosing the stored one clears it.
    EXPECT_FALSE(pactBoonCard(w2, lib).open);
    Character w5 = hero("human", {{"warlock", 5}}, abilities(10, 10, 10, 10, 10, 16));
    const PactBoonCard boons = pactBoonCard(w5, lib);
    EXPECT_TRUE(boons.open);
    ASSERT_EQ(boons.rows.size(), 3u);
    EXPECT_EQ(boons.rows[0].name, "Пакт Клинка");
    w5 = applied(w5, pactBoonPatch(w5, "blade"));
    EXPECT_EQ(w5.choices.pactBoon, "blade");
    EXPECT_TRUE(pactBoonCard(w5, lib).rows[0].chosen);
    // The result is not stored back into w5, which keeps the blade pact. The checks of
    // "thirsting-blade" below rely on that.
    EXPECT_FALSE(applied(w5, pactBoonPatch(w5, "blade")).choices.pactBoon);

    // A blade invocation: locked without the pact, names the pact once available.
    auto row = [&](const Character& c, const std::string& id) {
        // The temporary card lives until the loop ends, because the range is bound to its member,
        // and the row is returned by copy. An id that is not on the card gives a default row
        // instead of a failure, so callers have to compare its fields.
        for (const auto& r : invocationCard(c, lib).rows)
            if (r.id == id) return r;
        return InvocationRow{};
    };
    // Choosing another boon replaces the stored one, so tome and w5 differ in nothing but the
    // pact. Any difference between their rows comes from the pact alone.
    const Character tome = applied(w5, pactBoonPatch(w5, "tome"));
    EXPECT_EQ(row(tome, "thirsting-blade").status, "locked");
    EXPECT_EQ(row(tome, "thirsting-blade").unmet, "требуется Пакт Клинка");
    EXPECT_EQ(row(w5, "thirsting-blade").status, "available");
    EXPECT_EQ(row(w5, "thirsting-blade").pact, "Пакт Клинка");
    // Locked ones cannot be learnt even with room.
    EXPECT_TRUE(toggleInvocationPatch(tome, lib, "thirsting-blade").empty());
}

TEST(HeroPage, FeatSlotsOrphansAndAbilityPicks) {
    Library lib = baseLibrary();
    put(lib, TemplateKind::Feat, Json{{"id", "hb-keen"}, {"name", "Острый ум"}, {"text", "."},
                                      {"abilityChoice", {{"options", {"int", "wis"}}, {"amount", 1}}}});
    // Fighter 6 / rogue 4: fighter levels 4 and 6, rogue level 4.
    const Character fr = hero("human", {{"fighter", 6}, {"rogue", 4}}, abilities(10, 10, 10, 10, 10, 10),
                              Json{{"feats", {"hb-keen", "hb-gone"}},
                                   {"featAbilities", {{"hb-keen", "int"}, {"hb-gone", "str"}}},
                                   {"featSpells", {{"hb-gone", {{"classRef", "wizard"}, {"spells", Json::array()}}}}}});
    FeatCard card = featCard(fr, lib, false, "");
    // Slots are counted by the level in each class, not by the total: fighter 4 and 6 give two and
    // rogue 4 gives one, so 3. Counting by the total level of 10 would miss the fighter's extra
    // one.
    EXPECT_EQ(card.slots, 3);
    // Only feats the Library knows count as taken. "hb-gone" is stored on the hero too, but it
    // goes to the orphans and gets no row.
    EXPECT_EQ(card.taken, 1);
    EXPECT_EQ(card.orphans, std::vector<std::string>{"hb-gone"});
    ASSERT_EQ(card.rows.size(), 1u);  // closed: only the taken ones
    EXPECT_EQ(card.rows[0].abilityLead, "+1 к:");
    EXPECT_EQ(card.rows[0].abilityPicked, "int");
    // The same count for a single class without the fighter's extra slot: levels 4 and 8 give 2.
    EXPECT_EQ(featCard(hero("human", {{"wizard", 8}}, abilities(10, 10, 10, 10, 10, 10)), lib, false, "").slots, 2);

    // Open: every feat, taken first; the search keeps the taken ones.
    card = featCard(fr, lib, true, "");
    ASSERT_EQ(card.rows.size(), 2u);
    EXPECT_EQ(card.rows[0].id, "hb-keen");
    EXPECT_EQ(card.rows[1].name, "Борец");
    // The search ignores case. "ОСТР" finds only the taken feat, one row; "борец" finds the other
    // feat and the taken one stays, two rows.
    EXPECT_EQ(featCard(fr, lib, true, "ОСТР").rows.size(), 1u);
    EXPECT_EQ(featCard(fr, lib, true, "борец").rows.size(), 2u);

    // The orphan button removes the id with its ability pick and spell plan in one change.
    const Character cleaned = applied(fr, removeOrphanFeatsPatch(fr, lib));
    EXPECT_EQ(*cleaned.choices.feats, std::vector<std::string>{"hb-keen"});
    EXPECT_EQ(cleaned.choices.featAbilities->count("hb-gone"), 0u);
    EXPECT_EQ(cleaned.choices.featAbilities->at("hb-keen"), "int");
    // The whole map may be gone once its last entry is removed, so it is tested before it is read.
    // Either form passes.
    EXPECT_FALSE(cleaned.choices.featSpells && cleaned.choices.featSpells->count("hb-gone"));

    // Taking and dropping a feat; dropping also forgets its pick.
    const Character dropped = applied(cleaned, toggleFeatPatch(cleaned, lib, "hb-keen"));
    // Dropping the last feat may leave an empty list or no list at all; both mean that no feat is
    // taken.
    EXPECT_FALSE(dropped.choices.feats && !dropped.choices.feats->empty());
    EXPECT_FALSE(dropped.choices.featAbilities && dropped.choices.featAbilities->count("hb-keen"));
    const Character taken = applied(dropped, toggleFeatPatch(dropped, lib, "grappler"));
    EXPECT_EQ(*taken.choices.feats, std::vector<std::string>{"grappler"});
    // An unknown feat, and below an unknown ability key, give an empty patch. featAbilityPatch
    // gets no Library, so its refusal here does not rest on the options in the feat's template.
    EXPECT_TRUE(toggleFeatPatch(taken, lib, "no-such-feat").empty());
    EXPECT_TRUE(featAbilityPatch(taken, "grappler", "luck").empty());
}

TEST(HeroPage, FeatSpellPlan) {
    Library lib = baseLibrary();
    put(lib, TemplateKind::Feat, Json{{"id", "hb-initiate"}, {"name", "Посвящённый"}, {"text", "."},
                                      {"spellGrant", {{"cantrips", 2}, {"level1", 1}, {"chooseClass", true}, {"oncePerRest", true}}}});
    Character c = hero("human", {{"fighter", 4}}, abilities(10, 10, 10, 10, 10, 10), Json{{"feats", {"hb-initiate"}}});
    FeatRow row = featCard(c, lib, false, "").rows.at(0);
    // The plan's fields are read only after this check. With chooseClass set and no class stored
    // yet there are class options but no spell places, and the note asks for the class.
    ASSERT_TRUE(row.hasSpellPlan);
    EXPECT_TRUE(row.spells.chooseClass);
    EXPECT_FALSE(row.spells.classOptions.empty());
    EXPECT_TRUE(row.spells.slots.empty());
    EXPECT_EQ(row.spells.note, "Выберите класс — из его списка возьмутся заклинания.");

    c = applied(c, featClassPatch(c, "hb-initiate", "wizard"));
    // A row is a snapshot of the hero it was built from, so it has to be built again after each
    // patch that is to be seen in it.
    row = featCard(c, lib, false, "").rows.at(0);
    // Two cantrips and one level 1 spell make three places, cantrips first: indexes 0 and 1 are
    // cantrips, index 2 is the level 1 spell.
    ASSERT_EQ(row.spells.slots.size(), 3u);
    EXPECT_EQ(row.spells.cantripTitle, "Заговоры · 0/2");
    EXPECT_EQ(row.spells.slots[2].label, "Заклинание 1 круга 1");
    EXPECT_NE(row.spells.note.find("ИНТ"), std::string::npos);
    EXPECT_NE(row.spells.note.find("1 раз за длительный отдых"), std::string::npos);
    // Remembered while nothing is picked, to compare with the shorter list later. The check below
    // makes sure that options 0 and 1 both exist.
    const std::size_t cantrips = row.spells.slots[0].options.size();
    ASSERT_GT(cantrips, 2u);

    // The second cantrip place, then the first: stored as cantrip places then level 1.
    const std::string a = row.spells.slots[0].options[0].first, b = row.spells.slots[0].options[1].first;
    // Simply the first option of the level 1 place; the test does not depend on which spell that
    // is.
    const std::string magicMissile = row.spells.slots[2].options.at(0).first;
    // The arguments after the feat are the spell level and the place within that level. The level
    // 1 spell is stored first, then b in cantrip place 0 and a in place 1.
    c = applied(c, featSpellPatch(c, lib, "hb-initiate", 1, 0, magicMissile));
    c = applied(c, featSpellPatch(c, lib, "hb-initiate", 0, 0, b));
    c = applied(c, featSpellPatch(c, lib, "hb-initiate", 0, 1, a));
    // The list follows the places and not the order of picking: b, a, then the level 1 spell,
    // although that one was picked first. The chosen class survives the spell patches.
    EXPECT_EQ(c.choices.featSpells->at("hb-initiate").spells, (std::vector<std::string>{b, a, magicMissile}));
    EXPECT_EQ(c.choices.featSpells->at("hb-initiate").classRef, "wizard");
    row = featCard(c, lib, false, "").rows.at(0);
    EXPECT_TRUE(row.spells.complete);
    // A place offers neither spell picked in the other place of its kind.
    EXPECT_EQ(row.spells.slots[0].options.size(), cantrips - 1);
    // Clearing a place keeps the others.
    c = applied(c, featSpellPatch(c, lib, "hb-initiate", 0, 0, ""));
    // The stored list has no gaps: with place 0 cleared, a moves up to the front and the level 1
    // spell still comes last.
    EXPECT_EQ(c.choices.featSpells->at("hb-initiate").spells, (std::vector<std::string>{a, magicMissile}));
}

TEST(HeroPage, SubclassChoice) {
    ClassTemplate cls;
    cls.subclasses = {Subclass{"late", "Поздний", 3, {}}, Subclass{"early", "Ранний", 2, {}}};
    // The smallest level among the subclasses decides, here 2, even though the one that asks for 3
    // is listed first. Level 1 is below it; 2 and 3 are not.
    const std::pair<int, bool> cases[] = {{1, false}, {2, true}, {3, true}};
    for (const auto& [level, offered] : cases) {
        ClassEntry e;
        e.level = level;
        const SubclassChoice sc = subclassChoice(&cls, e);
        EXPECT_EQ(sc.offered, offered) << level;
        // The options are filled in even at level 1, where the choice is not offered, so callers
        // must look at offered and not at the list.
        ASSERT_EQ(sc.options.size(), 2u);
        EXPECT_EQ(sc.options[0].second, "Поздний");  // the class's own order
    }
    ClassEntry e;
    e.level = 20;
    // Level 20 rules out the level as the reason: a missing template, and below a class without
    // subclasses, offer nothing by themselves.
    EXPECT_FALSE(subclassChoice(nullptr, e).offered);
    const ClassTemplate none;
    EXPECT_FALSE(subclassChoice(&none, e).offered);
}

TEST(HeroPage, BackgroundGearAndGrant) {
    Library lib = baseLibrary();
    put(lib, TemplateKind::Background,
        Json{{"id", "hb-pilgrim"}, {"name", "Паломник"}, {"feature", {{"name", "Путь"}, {"text", "."}}},
             {"gear", {{{"choose", {"dagger", "no-such-item", "club"}}, {"label", "оружие"}},
                       {{"note", "посох странника"}},
                       {{"ref", "dagger"}, {"qty", 2}},
                       {{"choose", {"no-such-item"}}, {"label", "реликвия"}}}},
             {"money", {{"gp", 10}, {"sp", 5}}}});
    const BackgroundTemplate& bg = *lib.background("hb-pilgrim");
    // Keyed by the position of the entry in the background's gear list, so 0 is the weapon choice.
    std::map<int, std::string> picks;
    auto rows = gearRows(bg, lib, picks);
    // Four gear entries and one row for the purse.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].kind, "choice");
    EXPECT_EQ(rows[0].text, "Оружие:");
    EXPECT_EQ(rows[0].options.size(), 2u);  // only the known options
    EXPECT_EQ(rows[1].text, "Посох странника");
    // "×" takes two bytes in UTF-8 and the digit one, so the last three bytes hold the whole
    // count.
    EXPECT_EQ(rows[2].text.substr(rows[2].text.size() - 3), "×2");
    // None of the options of this choice is in the Library, so there is nothing to pick from. It
    // is shown as text and does not hold back the grant below.
    EXPECT_EQ(rows[3].kind, "open");
    EXPECT_EQ(rows[3].text, "Реликвия (на выбор)");
    EXPECT_EQ(rows[4].text, "Кошель: 10 зм, 5 см");

    Character c = hero("human", {{"fighter", 1}}, abilities(10, 10, 10, 10, 10, 10), Json{{"background", "hb-pilgrim"}});
    // The hero starts with 3 gp so that the grant shows whether it returns the new total or only
    // the sum added.
    c.money = Money{};
    c.money->gp = 3;
    GearGrant g = gearGrant(c, bg, lib, picks);
    EXPECT_FALSE(g.enabled);
    EXPECT_EQ(g.button, "Сначала выберите пункты «на выбор»");

    picks[0] = "club";
    g = gearGrant(c, bg, lib, picks);
    EXPECT_TRUE(g.enabled);
    EXPECT_EQ(g.button, "Внести снаряжение в Инвентарь");
    // One entry for each piece: a quantity of 2 lists the dagger twice. The note and the open
    // choice add nothing.
    EXPECT_EQ(g.adds, (std::vector<std::string>{"club", "dagger", "dagger"}));
    ASSERT_TRUE(g.money);
    // The money is the purse after the grant: 3 + 10 = 13 gp, and 5 sp on top of none.
    EXPECT_EQ(*g.money, (Json{{"gp", 13}, {"sp", 5}}));
    EXPECT_TRUE(g.markGranted);

    // Granted, the club since sold: a second press adds only what is missing and
    // never the purse again.
    c.choices.gearGranted = true;
    // The two daggers match what the fixed entry gives, so only the picked club is missing.
    c.inventory = characterFromJson(Json{{"inventory", {inv("dagger", false, false, 2)}}}).inventory;
    g = gearGrant(c, bg, lib, picks);
    EXPECT_EQ(g.button, "Добавить выбранные предметы");
    EXPECT_EQ(g.adds, std::vector<std::string>{"club"});
    EXPECT_FALSE(g.money);
    EXPECT_FALSE(g.markGranted);

    // Granted by the wizard with the club among the kit: the choice shows the club
    // and nothing is left to add.
    c.inventory = characterFromJson(Json{{"inventory", {inv("dagger", false, false, 2), inv("club", false, false, 1)}}}).inventory;
    // The first option, the dagger, is carried too, but the fixed entry already calls for both
    // daggers. That leaves the club as the answer to the choice.
    const auto carried = carriedGearPicks(c, bg, {});
    EXPECT_EQ(carried, (std::map<int, std::string>{{0, "club"}}));
    EXPECT_EQ(gearRows(bg, lib, carried)[0].picked, "club");
    g = gearGrant(c, bg, lib, carried);
    EXPECT_TRUE(g.done);
    EXPECT_FALSE(g.enabled);
    EXPECT_EQ(g.button, "Снаряжение внесено");
    EXPECT_EQ(carriedGearPicks(c, bg, {{0, "quarterstaff"}}).at(0), "quarterstaff") << "the player's own pick stands";
    c.choices.gearGranted = false;
    EXPECT_TRUE(carriedGearPicks(c, bg, {}).empty()) << "before granting, nothing is taken for picked";
    // Set back to true because the next block needs a hero who has already been granted the gear.
    c.choices.gearGranted = true;

    // No open choice left: done.
    BackgroundTemplate fixed = bg;
    // Erased from a copy, so the Library's own template keeps its choice. The daggers are carried
    // already, and the note and the open choice have nothing to add.
    fixed.gear.erase(fixed.gear.begin());
    g = gearGrant(c, fixed, lib, {});
    EXPECT_TRUE(g.done);
    EXPECT_FALSE(g.enabled);
    EXPECT_EQ(g.button, "Снаряжение внесено");

    // Nothing of the gear is in the Library: the equipment text as a plain list.
    BackgroundTemplate unknown;
    unknown.equipment = "Мешок и верёвка.";
    unknown.gear = {GearEntry{std::string("no-such-item"), 1, {}, {}, {}}};
    rows = gearRows(unknown, lib, {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, "note");
    EXPECT_EQ(rows[0].text, "Мешок и верёвка.");
    // The equipment text is only shown; it never becomes items to add.
    EXPECT_TRUE(resolveGear(unknown, lib, {}).empty());
}
