/*
 * Checks that IdMap lists templates in the order first added, replaces a known id in place, and
 * finds and erases by id.
 */
#include "core/library.h"

#include <gtest/gtest.h>

using namespace vm;

namespace {
TemplatePtr item(const std::string& id, const std::string& name) {
    return makeTemplate(TemplateKind::Item, Json{{"id", id}, {"name", name}});
}
}  // namespace

TEST(IdMap, KeepsInsertionOrderAndReplacesInPlace) {
    IdMap m;
    m.put(item("a", "A"));
    m.put(item("b", "B"));
    m.put(item("c", "C"));
    m.put(item("b", "B2"));
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m.items()[1]->name, "B2");
    EXPECT_TRUE(m.erase("a"));
    EXPECT_FALSE(m.erase("a"));
    EXPECT_EQ(m.items()[0]->id, "b");
    ASSERT_NE(m.get("c"), nullptr);
    EXPECT_EQ(m.get("c")->name, "C");
    // An erased id counts as new, so it returns at the end.
    m.put(item("a", "A again"));
    EXPECT_EQ(m.items().back()->id, "a");
}
