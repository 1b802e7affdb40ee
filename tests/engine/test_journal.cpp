// The journal's rules: saving trims and names a blank title, replaces by id or
// appends, removal, and the newest-first order.
#include "engine/journal.h"

#include <gtest/gtest.h>

using namespace vm;

namespace {
JournalEntry note(const char* id, const char* title, const char* text, long long ts) {
    JournalEntry e;
    e.id = id;
    e.title = title;
    e.text = text;
    e.ts = ts;
    return e;
}
}  // namespace

TEST(Journal, SaveRemoveAndOrder) {
    std::vector<JournalEntry> list;
    list = saveJournalEntry(list, note("jr-a", "  Сессия 1 ", " Гоблины ", 0), 100);
    list = saveJournalEntry(list, note("jr-b", "   ", "   ", 0), 200);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].title, "Сессия 1");
    EXPECT_EQ(list[0].text, "Гоблины");
    EXPECT_EQ(list[0].ts, 100);
    EXPECT_EQ(list[1].title, "Без названия");
    EXPECT_EQ(list[1].text, "");

    // Saving an old note replaces it in place and moves it to the top of the order.
    list = saveJournalEntry(list, note("jr-a", "Сессия 1 — итог", "", 0), 300);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, "jr-a");
    const auto ordered = journalNewestFirst(list);
    EXPECT_EQ(ordered[0].id, "jr-a");
    EXPECT_EQ(ordered[1].id, "jr-b");

    list = removeJournalEntry(list, "jr-a");
    list = removeJournalEntry(list, "jr-missing");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, "jr-b");
}
