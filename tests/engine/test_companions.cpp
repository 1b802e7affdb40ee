// Companions: their own hit points beside the creature's, the bestiary search, the
// stat block drawn from the record (every field it holds), and the belt's use of an
// inventory item.
#include "engine/combat.h"
#include "engine/companions.h"
#include "engine/entry_detail.h"
#include "test_sheet_support.h"

#include <gtest/gtest.h>

using namespace vm;
using namespace sheet_test;

namespace {

// An empty `hp` makes a creature without hit points, which is a different case from a creature
// with 0.
CreatureTemplate creatureWithHp(std::optional<int> hp) {
    CreatureTemplate c;
    c.hp = hp;
    return c;
}

// The ref is a filler: the creature is handed to the functions directly, so nothing has to be
// looked up by it. An empty `hp` means the companion stores no hit points of its own.
CompanionEntry entryWithHp(std::optional<CompanionHp> hp) {
    CompanionEntry e;
    e.ref = "x";
    e.hp = hp;
    return e;
}

// Puts both numbers, or their absence, into one string, so a table row can state its result as
// "6/7" or "—" and a failure prints it readably.
std::string hpText(const std::optional<CompanionHp>& hp) {
    return hp ? std::to_string(hp->current) + "/" + std::to_string(hp->max) : "—";
}

}  // namespace

// Each row is read first and then changed by `delta`, both times from the same stored entry. The
// change applies to the value as read, not as stored: −5 of 10 reads as 0, so healing 1 gives
// 1/10, where adding to the raw −5 would still leave 0.
TEST(Companions, OwnHitPointsBesideTheCreatures) {
    struct Case {
        const char* what;
        std::optional<CompanionHp> stored;
        std::optional<int> creatureHp;
        // Wider than int, because the huge blow of −9,000,000,000 does not fit in 32 bits.
        long long delta;
        const char* shown;
        const char* after;
    };
    // With a stored maximum of 0 the whole stored pair is ignored, its 3 current hit points
    // included, and the creature's 8 gives 8/8. A stored 1,000,000,000 of 10 is first cut to 10,
    // so one point of damage leaves 9.
    const Case cases[] = {
        {"the creature's hit points stand in", std::nullopt, 10, -1, "10/10", "9/10"},
        {"healing stops at the maximum", std::nullopt, 10, 1, "10/10", "10/10"},
        {"the entry's own come first", CompanionHp{4, 7}, 10, 2, "4/7", "6/7"},
        {"damage stops at 0", CompanionHp{2, 7}, 10, -50, "2/7", "0/7"},
        {"a stored negative reads as 0", CompanionHp{-5, 10}, 10, 1, "0/10", "1/10"},
        {"a stored excess reads as the maximum", CompanionHp{1'000'000'000, 10}, 10, -1, "10/10", "9/10"},
        {"a stored maximum below 1 is no maximum", CompanionHp{3, 0}, 8, -1, "8/8", "7/8"},
        {"a creature without hit points has none", std::nullopt, std::nullopt, -1, "—", "—"},
        {"a huge blow", std::nullopt, 10, -9'000'000'000LL, "10/10", "0/10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CompanionEntry e = entryWithHp(c.stored);
        const CreatureTemplate cr = creatureWithHp(c.creatureHp);
        EXPECT_EQ(hpText(companionHp(e, cr)), c.shown);
        EXPECT_EQ(hpText(changedCompanionHp(e, cr, c.delta)), c.after);
    }
}

TEST(Companions, BestiarySearch) {
    Library lib;
    // Counting from 100 gives each name three digits, so the order of the texts is also the order
    // of the numbers and the first and last result can be named exactly.
    for (int i = 0; i < 40; ++i)
        put(lib, TemplateKind::Creature, Json{{"id", "rat-" + std::to_string(i)}, {"name", "Крыса " + std::to_string(100 + i)}});
    put(lib, TemplateKind::Creature, Json{{"id", "hedgehog"}, {"name", "Ёж"}});
    put(lib, TemplateKind::Creature, Json{{"id", "wolf"}, {"name", "Волк"}});
    put(lib, TemplateKind::Creature, Json{{"id", "aboleth"}, {"name", "Аболет"}});

    // Keeps the order of the search result, since the checks below depend on the sorting as well
    // as on the matches.
    auto names = [&](std::string_view q, std::size_t limit = 30) {
        std::vector<std::string> out;
        for (const Template* t : searchBestiary(lib, q, limit)) out.push_back(t->name);
        return out;
    };
    // 40 rats match and the limit cuts the list to 30 after sorting, so it runs from 100 to 129.
    const auto rats = names("крыса");
    ASSERT_EQ(rats.size(), 30u);
    EXPECT_EQ(rats.front(), "Крыса 100");
    EXPECT_EQ(rats.back(), "Крыса 129");
    // Case is ignored and Е finds Ё; the spaces around a query do not count either.
    EXPECT_EQ(names("ЕЖ"), std::vector<std::string>{"Ёж"});
    EXPECT_EQ(names("  волк "), std::vector<std::string>{"Волк"});
    // An empty query matches every creature, so this shows the sorting: Ё stands at its place in
    // the alphabet, before К. By bare character codes Ё would come ahead of А and "Ёж" would be
    // first.
    EXPECT_EQ(names("", 3), (std::vector<std::string>{"Аболет", "Волк", "Ёж"}));
    EXPECT_TRUE(names("дракон").empty());
}

TEST(CreatureStatBlock, DrawnFromTheRecord) {
    Library lib = baseLibrary();
    // The record lacks `cr`, `hp`, `hitDice` and four of the six ability scores, to show what
    // stands in for them. `lairNote` has no known label, and `_v` must not appear among the
    // extras.
    const TemplatePtr t = makeTemplate(
        TemplateKind::Creature,
        Json{{"id", "ash-hound"},
             {"name", "Пепельная гончая"},
             {"kind", "Исчадие"},
             {"size", "Средний"},
             {"ac", 14},
             {"speed", "40 фт"},
             {"abilities", {{"str", 16}, {"dex", 14}}},
             {"damageResistances", {"fire", "cold"}},
             {"conditionImmunities", {"poisoned"}},
             {"senses", "тёмное зрение 60 фт"},
             {"lairNote", "Логово в золе"},
             {"saves", {{"dex", 4}}},
             {"legendaryActions", Json::array({{{"name", "Рывок"}, {"text", "Перемещается."}}})},
             {"_v", 1},
             {"actions",
              Json::array({{{"name", "Укус"},
                            {"stats", Json::array({{{"kind", "attack"}, {"label", "Атака"}, {"ability", "str"}},
                                                   {{"kind", "damage"}, {"label", "Урон"}, {"formula", "1к6 + str"}},
                                                   {{"kind", "damage"}, {"label", "Огонь"}, {"formula", "1d6 + жар"}}})}},
                           {{"name", "Вой"}, {"kind", "lair"}, {"text", "Все слышат."}}})}});
    const Json b = creatureStatBlock(*t, lib);
    // Absent texts show as a dash, while absent hit points stay null so that they can be told from
    // a number. The numeric `ac` comes out as text.
    EXPECT_EQ(b["cr"], "—");
    EXPECT_TRUE(b["hp"].is_null());
    EXPECT_EQ(b["hitDice"], "—");
    EXPECT_EQ(b["ac"], "14");
    ASSERT_EQ(b["abilities"].size(), 6u);
    // Strength 16 gives (16 − 10) / 2 = 3. The six abilities are listed in str to cha order, so
    // index 2 is Constitution.
    EXPECT_EQ(b["abilities"][0]["modifier"], 3);
    EXPECT_EQ(b["abilities"][2]["score"], 10);  // a score the record lacks

    // The stat block lines in their usual order, then every further field in stored
    // order, under a Russian label when one is known.
    std::vector<std::pair<std::string, std::string>> extras;
    for (const auto& e : b["extras"]) extras.emplace_back(e["label"], e["value"]);
    // Saves come first although the record stores them after the senses. Known damage types and
    // conditions are translated, and a list of named entries is joined as name, full stop, text.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Спасброски", "ЛОВ +4"},
        {"Сопротивление урону", "огонь, холод"},
        {"Иммунитет к состояниям", "отравлен"},
        {"Чувства", "тёмное зрение 60 фт"},
        {"lairNote", "Логово в золе"},
        {"Легендарные действия", "Рывок. Перемещается."},
    };
    EXPECT_EQ(extras, expected);

    const Json& bite = b["actions"][0];
    EXPECT_EQ(bite["kindLabel"], "Действие");
    ASSERT_EQ(bite["stats"].size(), 2u);  // the fire line does not read and is left out…
    // 3 from Strength 16 plus a proficiency bonus of 2, which applies although the record stores
    // none.
    EXPECT_EQ(bite["stats"][0]["value"], 5);
    EXPECT_EQ(bite["stats"][0]["prefix"], "+");
    // The ability name in the formula is replaced by its modifier; the Cyrillic к of the die stays
    // as written.
    EXPECT_EQ(bite["stats"][1]["value"], "1к6+3");
    EXPECT_NE(bite["note"].get<std::string>().find("Формула не разобрана"), std::string::npos);  // …and says so
    EXPECT_EQ(b["actions"][1]["kindLabel"], "lair");  // an unknown kind shows as stored
}

TEST(QuickBeltUse, InventoryAfterUse) {
    // The torch has no stored quantity and counts as one, so using it removes the entry. A potion
    // goes from 3 to 2 and its entry stays; a rope is not carried, so nothing changes. The list is
    // const, so each case starts from the same inventory.
    const std::vector<InventoryEntry> inv = {{"potion-of-healing", false, false, 3, Json::object()},
                                             {"torch", false, false, std::nullopt, Json::object()}};
    struct Case {
        const char* ref;
        int potions, torches;
        std::size_t entries;
    };
    const Case cases[] = {{"potion-of-healing", 2, 1, 2}, {"torch", 3, 0, 1}, {"rope", 3, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ref);
        const auto after = inventoryLessOne(inv, c.ref);
        EXPECT_EQ(after.size(), c.entries);
        EXPECT_EQ(carriedCount(after, "potion-of-healing"), c.potions);
        EXPECT_EQ(carriedCount(after, "torch"), c.torches);
    }
}

TEST(CreatureStatBlock, FullStatBlockLinesAndActionGroups) {
    Library lib = baseLibrary();
    // Saves, skills and actions are stored out of their display order on purpose, and the damage
    // types mix ids such as `radiant` with Russian words, which must pass through unchanged.
    const TemplatePtr t = makeTemplate(
        TemplateKind::Creature,
        Json::parse(R"J({"id":"fiend","name":"Исчадие","kind":"Исчадие","size":"Большое","alignment":"законно-злой",
          "cr":"20","ac":19,"speed":"30 фт","abilities":{"str":26},
          "saves":{"wis":10,"dex":8},"skills":{"perception":8,"arcana":4},
          "damageVulnerabilities":["radiant"],
          "damageResistances":["холод","дробящий, колющий и рубящий урон от немагического оружия, кроме посеребрённого"],
          "damageImmunities":["огонь","яд"],"conditionImmunities":["poisoned","frightened"],
          "senses":"истинное зрение 120 фт","languages":"Инфернальный","xp":25000,
          "actions":[{"name":"Хвост","kind":"legendary","text":"Атакует хвостом."},
                     {"name":"Укус","kind":"action"},
                     {"name":"Парирование","kind":"reaction","text":"+4 к КД."},
                     {"name":"Взмах","kind":"legendary"},
                     {"name":"Аура","kind":"passive"}]})J"));
    const Json b = creatureStatBlock(*t, lib);
    EXPECT_EQ(b["alignment"], "законно-злой");
    std::vector<std::pair<std::string, std::string>> extras;
    for (const auto& e : b["extras"]) extras.emplace_back(e["label"], e["value"]);
    // Saves follow the ability order, not the stored one. Challenge and experience share the last
    // line, with a no-break space between the thousands.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Спасброски", "ЛОВ +8, МДР +10"},
        {"Навыки", "Магия +4, Внимательность +8"},
        {"Уязвимость к урону", "излучение"},
        // A qualified phrase holds commas, so the list is split by semicolons.
        {"Сопротивление урону", "холод; дробящий, колющий и рубящий урон от немагического оружия, кроме посеребрённого"},
        {"Иммунитет к урону", "огонь, яд"},
        {"Иммунитет к состояниям", "отравлен, испуган"},
        {"Чувства", "истинное зрение 120 фт"},
        {"Языки", "Инфернальный"},
        {"Опасность", "20 (25\u00A0000 опыта)"},
    };
    EXPECT_EQ(extras, expected);

    // Reactions, then legendary actions, after the rest; each group's first entry
    // carries its caption.
    std::vector<std::string> order;
    // One string per action, holding name, kind and caption, so a single comparison checks the
    // order and which entries carry a caption.
    for (const auto& a : b["actions"])
        order.push_back(a["name"].get<std::string>() + "|" + a["kindLabel"].get<std::string>() + "|" +
                        a["section"].get<std::string>());
    // Inside a group the stored order stays: Хвост was stored before Взмах, so it leads the
    // legendary actions and takes their caption, and Взмах has an empty one.
    const std::vector<std::string> expectedOrder = {
        "Укус|Действие|", "Аура|Пассивно|", "Парирование|Реакция|Реакции",
        "Хвост|Легендарное|Легендарные действия", "Взмах|Легендарное|"};
    EXPECT_EQ(order, expectedOrder);
}
