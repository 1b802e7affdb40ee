// The journal's view-model: drafts are stored only when saved, going back drops
// changes, the list is newest first with Russian dates, each hero has its own.
#include "core/appstate.h"
#include "shell/screens/journal/journalviewmodel.h"

#include "booted_app.h"

#include <QDateTime>

using namespace vm;
using namespace vm::ui;

TEST(JournalScreen, DraftsSavesAndHeroes) {
    BootedApp booted;
    JournalViewModel vm(&booted.app);
    long long now = QDateTime(QDate(2026, 12, 15), QTime(12, 0)).toMSecsSinceEpoch();
    vm.setClock([&] { return now; });
    vm.setHeroId("vex");
    const int before = vm.entries()->count();

    vm.newEntry();
    EXPECT_TRUE(vm.editing());
    EXPECT_FALSE(vm.stored());  // a draft has no "Удалить"
    vm.setTitle("   ");
    vm.setText(QString::fromUtf8("Нашли карту"));
    vm.back();  // dropped
    EXPECT_EQ(vm.entries()->count(), before);

    vm.newEntry();
    vm.setTitle("   ");
    vm.setText("  ");
    vm.save();
    EXPECT_FALSE(vm.editing());
    ASSERT_EQ(vm.entries()->count(), before + 1);
    QVariantMap top = vm.entries()->get(0);
    EXPECT_EQ(top.value("title").toString(), QString::fromUtf8("Без названия"));
    EXPECT_EQ(top.value("preview").toString(), "");
    EXPECT_EQ(top.value("date").toString(), QString::fromUtf8("15 дек. 2026"));

    // Changes dropped by "назад" leave the stored note as it was.
    vm.open(top.value("entryId").toString());
    EXPECT_TRUE(vm.stored());
    vm.setTitle(QString::fromUtf8("Другое"));
    vm.back();
    EXPECT_EQ(vm.entries()->get(0).value("title").toString(), QString::fromUtf8("Без названия"));

    // Another hero has its own journal.
    vm.setHeroId("thorn");
    EXPECT_FALSE(vm.editing());
    const int thorn = vm.entries()->count();
    vm.setHeroId("vex");
    EXPECT_EQ(vm.entries()->count(), before + 1);

    // Removing a stored note.
    vm.open(vm.entries()->get(0).value("entryId").toString());
    vm.remove();
    EXPECT_EQ(vm.entries()->count(), before);
    EXPECT_EQ(booted.state().find("thorn")->journal ? static_cast<int>(booted.state().find("thorn")->journal->size()) : 0, thorn);
}
