// The constructor's and the editors' view-models over a booted app: the homebrew
// lists, the library file out and in (cancelled and failed told apart from
// success), repeats removed with heroes following the kept record, and editors that
// create, edit (keeping what the form does not show), import and refuse bad input.
#include "core/appstate.h"
#include "engine/sheet.h"
#include "shell/screens/constructor/constructorviewmodel.h"
#include "shell/screens/editors/editorviewmodel.h"

#include "booted_app.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace vm;
using namespace vm::ui;

namespace {

// Runs the constructor and the editors against a freshly booted app and checks messages, counts
// and the records that reached the library. File dialogs are replaced by setFileAnswer: the last
// answer set serves later exports and imports until another replaces it. An editor gets its kind
// first, then its fields or rows, then save(), which returns false while something blocks the
// form. New records are read back from the library by savedId(), and heroes are read again from
// the state after each change. The helpers below find a constructor section by its list name and
// read its count.
QVariantMap sectionOf(ConstructorViewModel& c, const char* list) {
    for (const auto& row : c.sections()->rows())
        if (row.value("list").toString() == QLatin1String(list)) return row;
    // No match gives an empty map, which countOf turns into 0.
    return {};
}

int countOf(ConstructorViewModel& c, const char* list) { return sectionOf(c, list).value("count").toInt(); }

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not the
// calling test. The file is flushed and closed when f goes out of scope, so the caller can import
// it at once.
void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

}  // namespace

TEST(ConstructorScreen, ListsExportAndImport) {
    BootedApp booted;
    ConstructorViewModel c(&booted.app);
    // Right after the first run: the two sample items, nothing else.
    EXPECT_EQ(countOf(c, "items"), 2);
    for (const char* list : {"spells", "feats", "creatures", "classes"}) EXPECT_EQ(countOf(c, list), 0) << list;

    QTemporaryDir dir;
    const QString out = dir.filePath("lib.json");
    // The checks inside the answer run when exportLibrary asks for a path. The lambda captures by
    // reference, so the path it returns has to live as long as the answer is in use.
    setFileAnswer([&](const FileRequest& r) {
        EXPECT_TRUE(r.save);
        EXPECT_TRUE(r.proposedName.startsWith("velmora-library-")) << r.proposedName.toStdString();
        return out;
    });
    c.exportLibrary();
    EXPECT_EQ(c.message(), QString::fromUtf8("Выгружено записей: 2."));
    EXPECT_TRUE(QFile::exists(out));

    // An empty path stands for a cancelled dialog. This one answer serves both the export and the
    // import below, and each has its own message, so a cancel is not taken for a success.
    setFileAnswer([](const FileRequest&) { return QString(); });
    c.exportLibrary();
    EXPECT_EQ(c.message(), QString::fromUtf8("Выгрузка отменена — файл не записан."));
    c.importLibrary();
    EXPECT_EQ(c.message(), QString::fromUtf8("Загрузка отменена — библиотека не изменилась."));

    // A pack of three spells and two items.
    const QString pack = dir.filePath("pack.json");
    writeFile(pack, R"({"format":"velmora-pack","schemaVersion":1,"name":"Проба","templates":{"spells":[
        {"id":"p-s1","name":"Искра","source":"хоумбрю","level":0,"school":"evocation","classes":["wizard"]},
        {"id":"p-s2","name":"Туман","source":"хоумбрю","level":1,"school":"conjuration","classes":["wizard"]},
        {"id":"p-s3","name":"Щит","source":"хоумбрю","level":1,"school":"abjuration","classes":["wizard"]}],
        "items":[{"id":"p-i1","name":"Кольцо","source":"хоумбрю","kind":"ring"},
                 {"id":"p-i2","name":"Плащ","source":"хоумбрю","kind":"wondrous"}]}})");
    setFileAnswer([&](const FileRequest& r) {
        EXPECT_FALSE(r.save);
        return pack;
    });
    c.importLibrary();
    // Three spells and two items make 5. The items add to the two samples already there, so that
    // list goes from 2 to 4.
    EXPECT_EQ(c.message(), QString::fromUtf8("Загружено записей: 5."));
    EXPECT_EQ(countOf(c, "spells"), 3);
    EXPECT_EQ(countOf(c, "items"), 4);

    // A hero file is not a pack: the message says so and nothing changes.
    const QString hero = dir.filePath("hero.json");
    // Valid JSON with the wrong "format" value, so the refusal has to come from the content and
    // not from a parse error.
    writeFile(hero, R"({"format":"velmora-character","schemaVersion":1,"character":{"id":"x","name":"X"}})");
    setFileAnswer([&](const FileRequest&) { return hero; });
    c.importLibrary();
    EXPECT_EQ(c.message(), QString::fromUtf8("Неверный формат пака"));
    EXPECT_EQ(countOf(c, "spells"), 3);

    // The search: trimmed, any case, every list filtered.
    c.setSearch(QString::fromUtf8("  ТУМ "));
    // The query trims to "ТУМ" and matches only "Туман" out of three spells. None of the four
    // items has it, and the section counts follow the filter, so items drop to 0.
    EXPECT_EQ(countOf(c, "spells"), 1);
    EXPECT_EQ(countOf(c, "items"), 0);
    // The search must be cleared before the deletion, because the loops below take their ids from
    // the rows the sections show.
    c.setSearch("");

    // Deleting everything leaves nothing to export.
    for (const char* kind : {"spell", "item"})
        for (const auto& row : c.sections()->rows())
            if (row.value("kind").toString() == QLatin1String(kind))
                for (const QVariant& r : row.value("rows").toList())
                    c.remove(kind, r.toMap().value("id").toString());
    EXPECT_EQ(countOf(c, "spells"), 0);
    EXPECT_EQ(countOf(c, "items"), 0);
    // The answer still returns the hero file's path, yet the message is the one for an empty
    // library, neither a count of 0 nor a cancel.
    c.exportLibrary();
    EXPECT_EQ(c.message(), QString::fromUtf8("Пока нечего выгружать — библиотека пуста."));
}

// Two spells with equal content are saved and a hero is made to know the second. Removing repeats
// must keep the first and move the hero's reference to it.
TEST(ConstructorScreen, RepeatsAreRemovedAndHeroesFollowTheKeptRecord) {
    BootedApp booted;
    ConstructorViewModel c(&booted.app);
    // A new editor for each call makes each save a new record with its own id. The same name and
    // text are what make the two spells repeats.
    auto makeSpell = [&] {
        EditorViewModel e(&booted.app, nullptr);
        e.setKind("spell");
        e.set("name", QString::fromUtf8("Шёпот"));
        e.set("text", QString::fromUtf8("Голос из тени."));
        EXPECT_TRUE(e.save());
        return e.savedId().toStdString();
    };
    const std::string kept = makeSpell();
    const std::string copy = makeSpell();
    Character vex = *booted.state().find("vex");
    // The hero points at the copy that will go, not at the one kept; otherwise the list would be
    // right even without any rewriting. vex is a local copy, so the change counts only after
    // upsert.
    vex.choices.knownSpells = std::vector<std::string>{copy};
    booted.state().upsert(vex);

    c.findRepeats();
    // Two equal records count as one repeat: the extra one, not the pair. The size is asserted
    // next because the line after it indexes the list.
    ASSERT_EQ(c.repeatCount(), 1);
    ASSERT_EQ(c.repeatLines().size(), 1);
    EXPECT_EQ(c.repeatLines()[0].toMap().value("line").toString(), QString::fromUtf8("лишняя копия"));
    c.removeRepeats();
    EXPECT_EQ(c.message(), QString::fromUtf8("Удалено повторов: 1."));
    EXPECT_EQ(c.repeatCount(), 0);
    EXPECT_EQ(countOf(c, "spells"), 1);
    // The id was replaced in place. Had it stayed, the hero would know a spell the library no
    // longer holds.
    EXPECT_EQ(*booted.state().find("vex")->choices.knownSpells, std::vector<std::string>{kept});

    c.findRepeats();
    // The flag is what tells "searched, none found" from a count of 0 before a search.
    EXPECT_TRUE(c.repeatsSearched());
    EXPECT_EQ(c.repeatCount(), 0);  // "Повторов не нашлось."
}

TEST(EditorScreen, NewRecordsFromTheFormAndFromPastedText) {
    BootedApp booted;
    EditorViewModel e(&booted.app, nullptr);
    // Counts the done signal over the whole spell part: two refused saves and one accepted must
    // give exactly 1.
    QSignalSpy done(&e, &EditorViewModel::done);
    e.setKind("spell");
    EXPECT_TRUE(e.isNew());
    EXPECT_EQ(e.saveLabel(), QString::fromUtf8("Создать заклинание"));
    EXPECT_FALSE(e.save());  // no name yet
    e.set("name", QString::fromUtf8("Шёпот Патрона"));
    // A new spell starts with warlock as its one class, so this toggle empties the list and blocks
    // saving. Toggling wizard then leaves exactly {"wizard"}, which the stored record confirms
    // below.
    e.toggle("classes", "warlock");  // the only class off: not savable
    EXPECT_FALSE(e.blocker().isEmpty());
    e.toggle("classes", "wizard");
    // A formula that ends in an operator gives an error under the field's own key and makes save()
    // return false.
    e.set("damageFormula", "2d6 +");
    EXPECT_FALSE(e.errors().value("damageFormula").toString().isEmpty());
    EXPECT_FALSE(e.save());
    // The Cyrillic "к" is accepted as the dice letter, and the corrected value also clears the
    // earlier error.
    e.set("damageFormula", QString::fromUtf8("2к6 + spellMod"));
    EXPECT_TRUE(e.errors().isEmpty());
    ASSERT_TRUE(e.save());
    EXPECT_EQ(done.count(), 1);
    const Template* spell = booted.app.library()->get(TemplateKind::Spell, e.savedId().toStdString());
    ASSERT_NE(spell, nullptr);
    // The test never sets the source; the editor fills it in for a new record.
    EXPECT_EQ(spell->source, "хоумбрю");
    EXPECT_EQ(spell->as<SpellTemplate>()->classes, std::vector<std::string>{"wizard"});

    // A pasted feat text fills the form; a creature's hit points that are no number say so.
    EditorViewModel feat(&booted.app, nullptr);
    feat.setKind("feat");
    EXPECT_FALSE(feat.applyImport("   "));
    EXPECT_TRUE(feat.applyImport(QString::fromUtf8("Атлет\nТребование: Сила 13+\nВы получаете +1 к Силе.\n")));
    EXPECT_EQ(feat.form().value("name").toString(), QString::fromUtf8("Атлет"));
    // The bonus comes from "+1 к Силе". The 13 in the requirement line also stands beside the
    // ability's name and must not be read as a bonus.
    EXPECT_EQ(feat.form().value("str").toString(), "1");
    EditorViewModel wolf(&booted.app, nullptr);
    wolf.setKind("creature");
    wolf.set("hp", QString::fromUtf8("1x1"));
    EXPECT_EQ(wolf.form().value("hp").toString(), QString::fromUtf8("1x1")) << "kept as typed, never glued to 11";
    EXPECT_EQ(wolf.errors().value("hp").toString(), QString::fromUtf8("Введите число."));

    // Item modifier rows: add, type a bad formula (shown on the row), remove.
    EditorViewModel ring(&booted.app, nullptr);
    ring.setKind("item");
    ring.set("name", QString::fromUtf8("Кольцо"));
    ring.addRow("modifiers");
    ring.addRow("modifiers");
    ASSERT_EQ(ring.modifiers()->count(), 2);
    // Rows count from 0, so this spoils the second one. Row 0 stays as addRow made it and does not
    // block the save once row 1 is gone.
    ring.setRow("modifiers", 1, "value", "prof +");
    EXPECT_FALSE(ring.modifiers()->get(1).value("error").toString().isEmpty());
    EXPECT_FALSE(ring.save());
    ring.removeRow("modifiers", 1);
    EXPECT_TRUE(ring.blocker().isEmpty());
    EXPECT_TRUE(ring.save());
}

TEST(EditorScreen, EditingTheSampleArmourKeepsTheHeroesArmourClass) {
    BootedApp booted;
    // Computes the sheet anew from the state and the library on each call, so the second call sees
    // the saved item.
    auto acOf = [&](const char* id) {
        return computeSheet(*booted.state().find(id), *booted.app.library()).armorClass.value;
    };
    const Character* wearer = nullptr;
    for (const auto& c : booted.state().characters())
        if (const InventoryEntry* e = c.inventoryEntry("shadow-armor"); e && e->equipped) wearer = &c;
    ASSERT_NE(wearer, nullptr);
    // The id is copied because wearer points into the state's own list; the lookup after the save
    // goes by id and does not rely on that pointer.
    const std::string heroId = wearer->id;
    const double before = acOf(heroId.c_str());

    EditorViewModel e(&booted.app, nullptr);
    e.setKind("item");
    // The record id turns the form from creating into editing, which isNew() and the save label
    // show.
    e.setRecordId("shadow-armor");
    EXPECT_FALSE(e.isNew());
    EXPECT_EQ(e.saveLabel(), QString::fromUtf8("Сохранить изменения"));
    e.set("description", QString::fromUtf8("Новое описание."));
    ASSERT_TRUE(e.save());
    const ItemTemplate* item = booted.app.library()->item("shadow-armor");
    ASSERT_NE(item, nullptr);
    // Only the description was changed, so the armour data must come through the save untouched.
    // The hero's armour class below is the check that it still works.
    EXPECT_TRUE(item->armor.has_value());
    EXPECT_EQ(item->description.value_or(""), "Новое описание.");
    EXPECT_EQ(acOf(heroId.c_str()), before);
}

TEST(EditorScreen, ClassAndRaceRowsNestedRowsAndFilters) {
    BootedApp booted;
    EditorViewModel cls(&booted.app, nullptr);
    cls.setKind("class");
    EXPECT_EQ(cls.saveLabel(), QString::fromUtf8("Создать класс"));
    cls.set("name", QString::fromUtf8("Страж"));
    cls.addRow("features");
    cls.setRow("features", 0, "level", QString::fromUtf8("1ур2"));
    EXPECT_EQ(cls.features()->get(0).value("level").toString(), QString::fromUtf8("1ур2")) << "never glued to 12";
    EXPECT_EQ(cls.features()->get(0).value("error").toString(), QString::fromUtf8("Уровень: введите число."));
    EXPECT_FALSE(cls.save());
    cls.setRow("features", 0, "level", "12");
    cls.addRow("resources");
    // A new resource row has an id at once, before it gets a name.
    EXPECT_FALSE(cls.resources()->get(0).value("id").toString().isEmpty());
    cls.setRow("resources", 0, "max", "level +");
    EXPECT_FALSE(cls.resources()->get(0).value("error").toString().isEmpty());
    EXPECT_FALSE(cls.save());
    // The same field takes a formula or a list by level: "level +" was refused as a broken
    // formula, while this is stored as maxByLevel {1, 1, 2}.
    cls.setRow("resources", 0, "max", "1, 1, 2");
    cls.setRow("resources", 0, "name", QString::fromUtf8("Бдение"));
    cls.setRow("features", 0, "name", QString::fromUtf8("Дозор"));
    ASSERT_TRUE(cls.save());
    const ClassTemplate* saved = booted.app.library()->cls(cls.savedId().toStdString());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->resources.at(0).maxByLevel, (std::vector<int>{1, 1, 2}));
    // The row's level text "12" becomes the key of the progression map. at() throws if the level
    // is missing, which also fails the test.
    EXPECT_EQ(saved->progression.at(12).at(0).name, "Дозор");

    EditorViewModel race(&booted.app, nullptr);
    race.setKind("race");
    race.set("name", QString::fromUtf8("Холмовик"));
    race.addRow("subraces");
    race.setRow("subraces", 0, "name", QString::fromUtf8("Глубинный"));
    race.setRow("subraces", 0, "wis", "1");
    race.addSubRow("subraces", 0, "traits");
    race.addSubRow("subraces", 0, "traits");
    // Only the second trait gets a name. After trait 0 is removed the named one moves to index 0,
    // so the checks below would catch the wrong row being removed.
    race.setSubRow("subraces", 0, "traits", 1, "name", QString::fromUtf8("Стойкость"));
    race.removeSubRow("subraces", 0, "traits", 0);
    EXPECT_EQ(race.subraces()->get(0).value("traits").toList().size(), 1);
    ASSERT_TRUE(race.save());
    const RaceTemplate* r = booted.app.library()->race(race.savedId().toStdString());
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->subraces.size(), 1u);
    EXPECT_EQ(r->subraces[0].abilityBonuses.at("wis"), 1);
    ASSERT_EQ(r->subraces[0].traits.size(), 1u);
    EXPECT_EQ(r->subraces[0].traits[0].name, "Стойкость");
}
