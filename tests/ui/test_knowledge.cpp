// The knowledge base's view-model over a booted app: the types and their counts,
// what a change of type resets, chips, search and sort, and deleting entries.
#include "core/appstate.h"
#include "shell/screens/knowledge/knowledgeviewmodel.h"

#include "booted_app.h"

#include <QAbstractItemModelTester>

using namespace vm;
using namespace vm::ui;

namespace {
// Reads the literal as UTF-8, so the Russian names compare correctly whatever the platform's local
// 8-bit encoding is.
QString u(const char* s) { return QString::fromUtf8(s); }

// The names in the order the model shows them; the tests lean on that order when they take the
// first name or compare whole lists.
QStringList names(RowsModel* m) {
    QStringList out;
    for (const auto& r : m->rows()) out << r.value("name").toString();
    return out;
}
}  // namespace

TEST(Knowledge, TypesFiltersAndSort) {
    BootedApp booted;
    KnowledgeViewModel vm(&booted.app, nullptr);
    QAbstractItemModelTester tester(vm.entries(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(vm.type(), "backgrounds");  // first shown
    ASSERT_EQ(vm.types()->count(), 9);
    EXPECT_EQ(vm.types()->get(0).value("label").toString(), u("Заклинания"));
    EXPECT_EQ(vm.types()->get(0).value("count").toInt(), 321);
    EXPECT_EQ(vm.foundLine(), QStringLiteral("Найдено: %1").arg(vm.entries()->count()));

    // The two chips narrow the list together. Fireball matches both circle 3 and evocation, while
    // magic missile, also an evocation spell but of the first circle, must drop out.
    vm.setType("spells");
    vm.toggleChip("circle:3");
    vm.toggleChip("school:evocation");
    EXPECT_TRUE(names(vm.entries()).contains(u("Огненный шар")));
    EXPECT_FALSE(names(vm.entries()).contains(u("Волшебная стрела")));
    // Source, order, search and selection are all set before the type changes, so the checks below
    // can tell what a new type resets from what it keeps.
    vm.setSource("srd");
    vm.setDescending(true);
    vm.setSearch(u("огн"));
    vm.setSelected("fireball");
    EXPECT_EQ(vm.selectedEntry().value("name").toString(), u("Огненный шар"));
    EXPECT_TRUE(vm.selectedEntry().value("builtin").toBool());
    // Another type: selection, search and chips go; sort and source stay.
    vm.setType("classes");
    EXPECT_TRUE(vm.selectedEntry().isEmpty());
    EXPECT_EQ(vm.search(), "");
    EXPECT_EQ(vm.source(), "srd");
    EXPECT_TRUE(vm.descending());
    EXPECT_EQ(names(vm.entries()).first(), u("Чародей"));  // Я→А
    vm.setSearch(u("пятикратный"));  // only in a monk feature's text
    // Comparing the whole list also proves that no other class matches, with the kept source still
    // "srd".
    EXPECT_EQ(names(vm.entries()), QStringList{u("Монах")});
}

TEST(Knowledge, DeletingHomebrewOnly) {
    BootedApp booted;
    KnowledgeViewModel vm(&booted.app, nullptr);
    vm.setType("items");
    vm.setSource("home");
    const QStringList before = names(vm.entries());
    ASSERT_TRUE(before.contains(u("Жезл договора")));
    EXPECT_EQ(vm.deleteQuestion("rod-of-the-pact"), u("Удалить «Жезл договора»? Отменить нельзя."));
    // The entry is selected before it is removed, so the empty selection below is an effect of the
    // deletion.
    vm.setSelected("rod-of-the-pact");
    vm.remove("rod-of-the-pact");
    EXPECT_FALSE(names(vm.entries()).contains(u("Жезл договора")));
    EXPECT_TRUE(vm.selectedEntry().isEmpty());
    // The library is asked as well as the rows, because a row missing from the list could also be
    // the work of a filter.
    EXPECT_EQ(booted.app.library()->get(TemplateKind::Item, "rod-of-the-pact"), nullptr);
    // Built-in entries stay.
    vm.setSource("all");
    // The removal is requested directly by id, so the refusal has to come from the view-model or
    // below it, not from a hidden button.
    vm.remove("longsword");
    EXPECT_NE(booted.app.library()->get(TemplateKind::Item, "longsword"), nullptr);
}
