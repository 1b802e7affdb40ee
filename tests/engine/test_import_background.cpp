// The background reader, the tidying of stored backgrounds and its boot step.
#include "core/kvstore.h"
#include "core/storage.h"
#include "engine/import/readers.h"

#include <gtest/gtest.h>

using namespace vm;

namespace {

// Fills the array one element at a time, so that a single string still gives an array and no brace
// rule of Json can read the list otherwise.
Json strings(std::initializer_list<const char*> v) {
    Json a = Json::array();
    for (auto s : v) a.push_back(s);
    return a;
}

// Mixes what the reader must keep with what it must drop or move: an attribution, a bare book
// code, a list under a line ending in a colon, a rule for the Master, and options numbered as "1",
// "3." and "4)". The tables come in three forms: title on the dice line, title above it, and two
// columns parted by tabs.
const char* const kPilgrim =
    "ПАЛОМНИК\n"
    "Вы годами странствовали от одной святыни к другой, неся обет своему божеству.\n"
    "В пути вы научились ночевать под открытым небом.\n"
    "— Старый Ирвин\n"
    "Святыни, где вы побывали:\n"
    "Белый утёс\n"
    "Колодец шёпота\n"
    "PHB\n"
    "Мастер может разрешить паломнику взять бонусную черту из списка черт веры.\n"
    "Владение навыками: Религия и один навык на ваш выбор\n"
    "Инструменты: набор травника; музыкальный инструмент\n"
    "Языки: один на ваш выбор\n"
    "Снаряжение: ПОСОХ СТРАННИКА, дорожная сума и кошель с 10 зм\n"
    "Особенность: Приют у алтаря\n"
    "В любом храме вашей веры вам дадут ночлег и скромную еду.\n"
    "Жрецы охотно помогут советом, если вы не злоупотребите их добротой.\n"
    "ПЕРСОНАЛИЗАЦИЯ\n"
    "Паломники редко сидят на месте и любят рассказывать о дорогах.\n"
    "к6 Черта характера\n"
    "1 я цитирую священные тексты к месту и не к месту.\n"
    "2 Я верю, что каждая встреча в пути не случайна.\n"
    "3. Я не могу пройти мимо нищего, не поделившись.\n"
    "4) Я молюсь перед каждым трудным решением.\n"
    "5 Я с подозрением отношусь к роскоши.\n"
    "6 Я рассказываю о своих странствиях без устали.\n"
    "Идеалы\n"
    "к4\n"
    "1 Вера. Боги ведут меня.\n"
    "2 Милосердие. Помогать слабым — мой долг.\n"
    "3 Свобода. Дорога важнее цели.\n"
    "Спутники в пути\n"
    "Кто\tЗачем\n"
    "Монах\tИщет тишины и редкие свитки.\n"
    "Торговец\tВезёт соль через горы;\n"
    "Бывший солдат\tИскупает старую вину.\n";

}  // namespace

TEST(ImportBackground, ReadsFieldsFeatureAndTables) {
    Json d = readBackgroundText(kPilgrim);
    EXPECT_EQ(d["name"], "Паломник");
    EXPECT_EQ(d["skillProficiencies"], strings({"religion"}));
    // The count comes from the words "один навык". The phrase names no skills to pick from, so the
    // list stays empty.
    EXPECT_EQ(d["skillChoices"], Json({{"count", 1}, {"from", Json::array()}})) << "the choice phrase is cut out";
    EXPECT_EQ(d["tools"], strings({"набор травника", "музыкальный инструмент"}));
    EXPECT_EQ(d["languages"], "один на ваш выбор");
    // Only the words in capitals are brought down to sentence case; the rest of the line is kept.
    EXPECT_EQ(d["equipment"], "Посох странника, дорожная сума и кошель с 10 зм");
    EXPECT_EQ(d["feature"],
              Json({{"name", "Приют у алтаря"},
                    {"text",
                     "В любом храме вашей веры вам дадут ночлег и скромную еду.\n"
                     "Жрецы охотно помогут советом, если вы не злоупотребите их добротой."}}))
        << "the feature text ends at the section heading";

    // Tables are read by index below, so a missing one must stop the test here.
    ASSERT_EQ(d["personalization"].size(), 3u);
    EXPECT_EQ(d["personalization"][0]["label"], "Черта характера");
    EXPECT_EQ(d["personalization"][0]["options"].size(), 6u);
    // The number is stripped and the first letter raised, whichever way the option was numbered.
    EXPECT_EQ(d["personalization"][0]["options"][0], "Я цитирую священные тексты к месту и не к месту.");
    EXPECT_EQ(d["personalization"][0]["options"][3], "Я молюсь перед каждым трудным решением.");
    // The label is turned to the singular. The die says к4 but three options follow, and the table
    // is read all the same.
    EXPECT_EQ(d["personalization"][1]["label"], "Идеал") << "a title above a bare dice line";
    EXPECT_EQ(d["personalization"][1]["options"][1], "Милосердие. Помогать слабым — мой долг.");
    // Each row becomes one option: the columns are joined by a dash, and the closing full stop or
    // semicolon is cut.
    EXPECT_EQ(d["personalization"][2],
              Json({{"label", "Спутники в пути"},
                    {"options", strings({"Монах — Ищет тишины и редкие свитки", "Торговец — Везёт соль через горы",
                                         "Бывший солдат — Искупает старую вину"})}}))
        << "a two-column table without its header row";

    // Paragraphs are parted by a blank line. The two items under the colon line are joined to it
    // with commas and closed by a full stop.
    EXPECT_EQ(d["text"],
              "Вы годами странствовали от одной святыни к другой, неся обет своему божеству.\n\n"
              "В пути вы научились ночевать под открытым небом.\n\n"
              "Святыни, где вы побывали: Белый утёс, Колодец шёпота.")
        << "attribution and bare code dropped, list items absorbed";
    // The sentence about the bonus feat is advice to the Master, so it moves to the notes and is
    // absent from the text above.
    EXPECT_EQ(d["notes"], "Мастер может разрешить паломнику взять бонусную черту из списка черт веры.");
}

TEST(ImportBackground, TableEdgeCases) {
    // Rows starting with a dice mark are not two-column rows; two rows are no table;
    // a dice table needs three options and a label.
    Json d = readBackgroundText(
        "Бродяга\n"
        "Навыки: Скрытность, Выживание\n"
        "к6\tСобака\n"
        "к8\tКошка\n"
        "к10\tЛиса\n"
        "Песни\n"
        "Весёлая\tО дороге и ветре\n"
        "Грустная\tО доме и матери\n"
        "к4\n"
        "1 Раз\n"
        "2 Два\n");
    EXPECT_EQ(d["skillProficiencies"], strings({"stealth", "survival"}));
    // Each group misses one condition. The three animal rows have two columns but begin with a
    // dice mark, the songs have only two rows, and the к4 table has two options.
    EXPECT_FALSE(d.contains("personalization"));
    EXPECT_FALSE(d.contains("text")) << "a field on the second line leaves no description";
}

namespace {

// Goes through parseTemplate, so normalizeBackground gets a typed record as it would from storage.
Template background(const Json& record) { return parseTemplate(TemplateKind::Background, record); }

// A record as an older import could leave it: capitals in the names, a dice table stuck inside the
// feature text, and an attribution, a rule for the Master and a loose list inside the description.
// homebrewMark is a field the template type does not know; it shows whether a rewrite loses data.
Json storedPilgrim() {
    return Json{{"id", "hb-bg-1"},
                {"name", "ПАЛОМНИК"},
                {"source", "хоумбрю"},
                {"skillProficiencies", strings({"religion"})},
                {"equipment", "посох, сума"},
                {"feature",
                 {{"name", "ПРИЮТ У АЛТАРЯ"},
                  {"text",
                   "В любом храме вам дадут ночлег.\nЧЕРТЫ ХАРАКТЕРА\nк4\n1 я цитирую тексты.\n2 Я верю в знаки.\n"
                   "3 Я молюсь.\n4 Я не люблю роскошь."}}},
                {"text",
                 "Вы странствуете от святыни к святыне.\n— Старый Ирвин\nМастер может разрешить взять бонусную "
                 "черту из списка черт веры.\nСвятыни:\nбелый утёс\nКолодец"},
                {"homebrewMark", 7}};
}

}  // namespace

TEST(NormalizeBackground, TidiesOnceAndThenLeavesAlone) {
    Template t = background(storedPilgrim());
    // A result is returned only if something changed. An empty one means the record was already
    // tidy, and the tests below build on that.
    auto tidy = normalizeBackground(t);
    ASSERT_TRUE(tidy);
    const auto* bg = tidy->as<BackgroundTemplate>();
    ASSERT_TRUE(bg);
    EXPECT_EQ(tidy->name, "Паломник");
    EXPECT_EQ(bg->feature.name, "Приют у алтаря");
    EXPECT_EQ(bg->feature.text, "В любом храме вам дадут ночлег.") << "cut before the table title";
    // The table leaves the feature text and becomes a personalization entry, so its options are
    // neither lost nor kept twice.
    ASSERT_EQ(bg->personalization.size(), 1u);
    EXPECT_EQ(bg->personalization[0].label, "Черта характера");
    EXPECT_EQ(bg->personalization[0].options,
              (std::vector<std::string>{"Я цитирую тексты.", "Я верю в знаки.", "Я молюсь.", "Я не люблю роскошь."}));
    EXPECT_EQ(bg->equipment, "Посох, сума");
    // Moved out of the description, as the reader does with pasted text.
    EXPECT_EQ(bg->notes, "Мастер может разрешить взять бонусную черту из списка черт веры.");
    ASSERT_TRUE(bg->text);
    EXPECT_EQ(bg->text->find("Ирвин"), std::string::npos);

    EXPECT_FALSE(normalizeBackground(*tidy)) << "a tidied background is tidy";
    EXPECT_EQ(templateToJson(*tidy)["homebrewMark"], 7) << "unknown fields survive";
}

TEST(NormalizeBackground, IdempotentOverVariedRecords) {
    // The records cover awkward shapes: an empty feature, a feature text that opens with a
    // heading, notes that already exist, a description that is nothing but an attribution, and a
    // list title inside another list.
    const Json cases[] = {
        storedPilgrim(),
        Json{{"id", "a"}, {"name", "Сирота"}, {"feature", {{"name", "Городские тайны"}, {"text", "Вы знаете ходы."}}}},
        Json{{"id", "b"},
             {"name", "ШУТ"},
             {"feature", {{"name", "x"}, {"text", "ОСОБЕННОСТЬ\nпотом текст"}}},
             {"text", "Места:\nТаверна\nрынок\nВ Городе"},
             {"notes", "уже есть заметка"}},
        Json{{"id", "c"}, {"name", "Моряк"}, {"text", "— Капитан Грей"}, {"feature", {{"name", ""}, {"text", ""}}}},
        Json{{"id", "d"},
             {"name", "Учёный"},
             {"text", "Перечень:\nКниги\nСвитки:\nКарты\n\n\nВсе персонажи могут взять бонусную черту."}},
    };
    for (const auto& rec : cases) {
        Template t = background(rec);
        // Whether the first pass changes anything is left open, since some of these records may be
        // tidy as they are. What counts is that a second pass finds nothing more to do.
        auto once = normalizeBackground(t);
        // Both branches are lvalues of the same type, so the reference binds to once or t without
        // a copy, and both live until the end of the loop body.
        const Template& after = once ? *once : t;
        EXPECT_FALSE(normalizeBackground(after)) << rec.dump();
    }
    Template tidy = background(Json{{"id", "e"},
                                    {"name", "Отшельник"},
                                    {"feature", {{"name", "Открытие"}, {"text", "Вы нашли истину."}}},
                                    {"text", "Вы жили один.\n\nВдали от людей."}});
    EXPECT_FALSE(normalizeBackground(tidy)) << "a tidy record needs no change";
    // A name in capitals would be rewritten in a background; a spell must be passed over by its
    // kind.
    EXPECT_FALSE(normalizeBackground(parseTemplate(TemplateKind::Spell, Json{{"id", "s"}, {"name", "ЩИТ"}})));
}

TEST(NormalizeBackground, ReaderOutputStaysTidy) {
    Json d = readBackgroundText(kPilgrim);
    // The reader gives no id, so one is added before the draft becomes a record.
    d["id"] = "hb-bg-2";
    // The first pass may still adjust the draft; only its result has to be stable.
    auto first = normalizeBackground(background(d));
    const Template t = first ? *first : background(d);
    EXPECT_FALSE(normalizeBackground(t));
}

TEST(MigrateBackgrounds, RewritesChangedRecordsOnce) {
    auto kv = KvStores::inMemory();
    Storage storage(*kv);
    storage.saveTemplate(TemplateKind::Background, storedPilgrim());
    // Already tidy, so it must not add to the count of rewritten records.
    Json tidy{{"id", "tidy"}, {"name", "Отшельник"}, {"feature", {{"name", "Открытие"}, {"text", "Вы нашли истину."}}}};
    storage.saveTemplate(TemplateKind::Background, tidy);
    storage.saveTemplate(TemplateKind::Spell, Json{{"id", "s"}, {"name", "ЩИТ ВЕРЫ"}});

    // Three records are stored and one is rewritten: the tidy background and the spell are left
    // out of the count.
    EXPECT_EQ(migrateBackgrounds(storage), 1);
    Json stored;
    // Looked up by id, so the test does not depend on the order in which records load.
    for (const auto& r : storage.loadTemplates())
        if (r.value("id", "") == "hb-bg-1") stored = r;
    EXPECT_EQ(stored["name"], "Паломник");
    // The fixture has neither _kind nor _v, so the record must carry both after it is written
    // back.
    EXPECT_EQ(stored["_kind"], "background");
    EXPECT_EQ(stored["_v"], 1);
    EXPECT_EQ(stored["homebrewMark"], 7);
    EXPECT_EQ(stored["personalization"][0]["label"], "Черта характера");

    EXPECT_EQ(migrateBackgrounds(storage), 0) << "the next start writes nothing";
    for (const auto& r : storage.loadTemplates())
        if (r.value("id", "") == "s") { EXPECT_EQ(r["name"], "ЩИТ ВЕРЫ") << "other kinds are not touched"; }
}
