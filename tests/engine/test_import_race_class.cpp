// Readers of races and classes, and the counters read from class feature texts.
#include "engine/import/readers.h"
#include "engine/import/resource_reader.h"

#include <gtest/gtest.h>

using namespace vm;

namespace {

// Starting from Json::array() makes an empty list compare as [] and not as null, which these tests
// use for a missing value.
Json strings(std::initializer_list<const char*> v) {
    Json a = Json::array();
    for (auto s : v) a.push_back(s);
    return a;
}

// An entry without a name becomes an empty string instead of being skipped, so the result keeps
// the length and order of the list and a nameless entry shows up in the comparison.
std::vector<std::string> names(const Json& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e.value("name", ""));
    return out;
}

// A highland people with two variant sections; `second` is the ability line of the
// second variant.
std::string highlanders(const std::string& second) {
    // The line "Увеличение характеристик" comes three times: the first belongs to the people as a
    // whole, and each later one opens a variant section. Changing only the last one through
    // `second` decides whether the text holds two different variants or the same one twice. The
    // other lines cover a trait whose text starts on the next line and is wrapped, a trait
    // repeated in a variant, and a heading in capitals followed by a paragraph shaped like a
    // trait.
    return "Горцы [Highlanders]\n"
           "Горцы живут высоко в скалах и редко спускаются в долины, торгуя через посредников.\n"
           "Их селения вырублены прямо в камне, а старейшины помнят всех предков поимённо.\n"
           "Источник: Хроники перевалов, глава вторая и третья\n"
           "Особенности горцев\n"
           "Увеличение характеристик. Значение вашего Телосложения увеличивается на 2.\n"
           "Возраст. Горцы взрослеют к двадцати годам и живут около двух веков.\n"
           "Размер. Ваш размер — Средний.\n"
           "Скорость. Ваша базовая скорость ходьбы составляет 25 футов.\n"
           "Тёмное зрение. Привыкнув к сумраку пещер, вы видите в темноте на 60 футов.\n"
           "Горная закалка.\n"
           "Вы совершаете с преимуществом спасброски\n"
           "от истощения, вызванного высотой.\n"
           "\n"
           "Языки. Вы говорите, читаете и пишете на Общем и Дварфийском.\n"
           "Снежный род\n"
           "Увеличение характеристик. Значение вашей Мудрости увеличивается на 1.\n"
           "Тёмное зрение. Снежные горцы тоже видят в темноте, как и их родня.\n"
           "Ледяная кожа. Вы владеете навыком Выживание и не боитесь метелей.\n"
           "Каменный род\n" +
           second +
           "\n"
           "Каменная поступь. Трудная местность из камня не замедляет вас, если вы идёте пешком.\n"
           "ИМЕНА ГОРЦЕВ\n"
           "Громкий бас. Этот абзац уже не про особенности, а про имена.\n";
}

}  // namespace

TEST(ImportRace, VariantSectionsBecomeSubraces) {
    // With Strength in the last section the three sections have different bonuses: Constitution 2,
    // Wisdom 1 and Strength 1. The first stays with the race and the other two become subraces.
    Json d = readRaceText(highlanders("Увеличение характеристик. Значение вашей Силы увеличивается на 1."));
    EXPECT_EQ(d["name"], "Горцы");
    // A braced list of pairs that start with a string becomes a JSON object, so this is {"con": 2}
    // and not an array.
    EXPECT_EQ(d["abilityBonuses"], Json({{"con", 2}}));
    EXPECT_FALSE(d.contains("abilityBonusNote"));
    EXPECT_EQ(d["speed"], 25);
    EXPECT_EQ(d["size"], "Средний");
    // The text names the languages in an inflected form, and the reader must return the dictionary
    // form.
    EXPECT_EQ(d["languages"], strings({"Общий", "Дварфийский"}));
    EXPECT_EQ(d["text"],
              "Горцы живут высоко в скалах и редко спускаются в долины, торгуя через посредников.\n\n"
              "Их селения вырублены прямо в камне, а старейшины помнят всех предков поимённо.")
        << "the title and the source line are not description";

    ASSERT_TRUE(d["traits"].is_array());
    EXPECT_EQ(names(d["traits"]), (std::vector<std::string>{"Тёмное зрение", "Горная закалка"}))
        << "age, size, speed and languages are not traits";
    EXPECT_EQ(d["traits"][1]["text"], "Вы совершаете с преимуществом спасброски от истощения, вызванного высотой.")
        << "a title line gathers the following lines up to the blank line";
    // A trait id is the slug of the race name plus a zero-based index. Subrace traits also carry
    // the subrace index, which keeps the ids of different sections apart.
    EXPECT_EQ(d["traits"][0]["id"], "горцы-trait-0");

    // ASSERT is needed because the next lines index both entries.
    ASSERT_EQ(d["subraces"].size(), 2u);
    const Json& snow = d["subraces"][0];
    const Json& stone = d["subraces"][1];
    EXPECT_EQ(snow["id"], "горцы-sub-0");
    // Names count variants from 1 while ids count from 0, so "вариант 1" belongs to "sub-0". The
    // line "Снежный род" above the section is not used as the name.
    EXPECT_EQ(snow["name"], "Горцы — вариант 1");
    EXPECT_EQ(snow["abilityBonuses"], Json({{"wis", 1}}));
    // The snow section has its own paragraph on "Тёмное зрение" with different words, but the base
    // already has a trait of that name, so only "Ледяная кожа" is left.
    EXPECT_EQ(names(snow["traits"]), (std::vector<std::string>{"Ледяная кожа"})) << "base traits are not repeated";
    EXPECT_EQ(snow["traits"][0]["id"], "горцы-sub0-trait-0");
    // The skill comes from the running text of a trait, as the section has no skills field.
    EXPECT_EQ(snow["skillProficiencies"], strings({"survival"}));
    EXPECT_EQ(stone["name"], "Горцы — вариант 2");
    EXPECT_EQ(stone["abilityBonuses"], Json({{"str", 1}}));
    EXPECT_EQ(names(stone["traits"]), (std::vector<std::string>{"Каменная поступь"}))
        << "reading stops at the heading in capitals";
}

TEST(ImportRace, RepeatedVariantBonusesMakeOneSubrace) {
    // Both variant sections now give Wisdom 1, so the second one adds no subrace.
    Json d = readRaceText(highlanders("Увеличение характеристик. Значение вашей Мудрости увеличивается на 1."));
    ASSERT_EQ(d["subraces"].size(), 1u);
    EXPECT_EQ(d["subraces"][0]["name"], "Горцы — вариант 1");

    // Here the second section repeats the base bonus itself, Dexterity 2. No subrace is made, and
    // the trait that follows it must still be kept, in the list of the race.
    Json same = readRaceText(
        "Речной народ\nУвеличение характеристик. Ваша Ловкость увеличивается на 2.\n"
        "Жабры. Вы можете дышать под водой сколь угодно долго.\n"
        "Увеличение характеристик. Ваша Ловкость увеличивается на 2.\n"
        "Перепонки. Ваша скорость плавания равна скорости ходьбы.\n");
    EXPECT_FALSE(same.contains("subraces")) << "a later section with the same bonuses is no variant";
    EXPECT_EQ(names(same["traits"]), (std::vector<std::string>{"Жабры", "Перепонки"}));
    EXPECT_EQ(same["traits"][1]["id"], "речной-народ-trait-1") << "traits of all sections renumbered";
}

TEST(ImportRace, FlexibleBonusNotes) {
    struct Case {
        const char* text;
        std::optional<std::string> note;
    };
    // The note describes bonuses the player assigns. Wording for 2 and 1 gives "2+1", and adding
    // three increases of 1 gives both forms. Text that only says the characteristics are chosen,
    // without numbers, also gets both forms, while text that says nothing about them gets no note.
    const Case cases[] = {
        {"Странники\nУвеличьте одну из характеристик на 2, а другую на 1.", "2+1"},
        {"Странники\nУвеличьте одну из характеристик на 2 и другую на 1. Либо повысьте три различных характеристики "
         "на 1.",
         "2+1 или 1/1/1"},
        {"Странники\nЗначения характеристик по вашему выбору растут по правилам ведущего.", "2+1 или 1/1/1"},
        {"Странники\nОни любят дороги и песни.", std::nullopt},
    };
    for (const auto& c : cases) {
        Json d = readRaceText(c.text);
        // A missing key is turned into nullopt, so one comparison checks both whether the note
        // exists and what it says.
        EXPECT_EQ(d.contains("abilityBonusNote") ? std::optional<std::string>(d["abilityBonusNote"]) : std::nullopt,
                  c.note)
            << c.text;
        // No row ties a number to a named ability, so there must be no fixed bonuses beside the
        // note.
        EXPECT_FALSE(d.contains("abilityBonuses")) << c.text;
    }
}

TEST(ImportRace, SizesAndSpeed) {
    struct Case {
        const char* text;
        std::optional<std::string> size;
        std::optional<int> speed;
    };
    // A size word is taken first, in any case and on either side of "размер". Without one, the
    // height in the size paragraph decides: 3,5 feet, with a decimal comma, is small and about 5
    // feet is medium. The weight of 40 pounds and the "2 м" in brackets must not disturb that. A
    // size paragraph with neither a word nor a height gives medium, but a text without any size
    // paragraph gives no size at all.
    const Case cases[] = {
        {"Лесовики\nРазмер. Ваш размер — Средний.", "Средний", std::nullopt},
        {"Лесовики\nРАЗМЕР: МАЛЫЙ. Скорость: 30 фт.", "Малый", 30},
        {"Лесовики\nУ вас малый размер.", "Малый", std::nullopt},
        {"Лесовики\nРазмер. Рост лесовиков от 3 до 4 футов, вес около 40 фунтов.", "Малый", std::nullopt},
        {"Лесовики\nРазмер. Лесовики ростом около 5 футов (иногда до 2 м).", "Средний", std::nullopt},
        {"Лесовики\nРазмер. Рост около 3,5 футов.", "Малый", std::nullopt},
        {"Лесовики\nРазмер. Обычно немного выше людей.", "Средний", std::nullopt},
        {"Лесовики\nСкорость вашего шага 35 футов.", std::nullopt, 35},
        {"Лесовики\nСкорость. Вы бегаете быстро: 40 фт.", std::nullopt, 40},
    };
    for (const auto& c : cases) {
        Json d = readRaceText(c.text);
        EXPECT_EQ(d.contains("size") ? std::optional<std::string>(d["size"]) : std::nullopt, c.size) << c.text;
        // Speed is compared as optional too: rows that name no speed must leave the key out
        // instead of storing a zero or a default.
        EXPECT_EQ(d.contains("speed") ? std::optional<int>(d["speed"]) : std::nullopt, c.speed) << c.text;
    }
}

TEST(ImportRace, LanguagesAndDefences) {
    // The fields use different separators on purpose of the check: commas, semicolons and the word
    // "и" all have to split a list.
    Json d = readRaceText(
        "Пепельные\n"
        "Языки: Общий, Инфернальный и один на выбор\n"
        "Сопротивление урону: огонь; яд\n"
        "Иммунитет к урону: огню и некротической энергии\n"
        "Иммунитет к состояниям: очарование, испуг; отравление при любых обстоятельствах и даже во сне\n");
    EXPECT_EQ(d["languages"], strings({"Общий", "Инфернальный"})) << "choices are not kept";
    EXPECT_EQ(d["damageResistances"], strings({"огонь", "яд"}));
    // The damage types stand in the dative here and must come out in the same form as "огонь" in
    // the resistance field, so that both lists can be compared with each other.
    EXPECT_EQ(d["damageImmunities"], strings({"огонь", "некротический"}));
    EXPECT_EQ(d["conditionImmunities"], strings({"очарование", "испуг"})) << "long pieces are dropped";

    Json spoken = readRaceText("Подгорные\nВы разговариваете, читаете и пишете на Глубинной речи и Гномьем.");
    // The result does not follow the sentence: "Глубинной речи" is named first but comes second.
    // The two-word name must also stay in one piece.
    EXPECT_EQ(spoken["languages"], strings({"Гномий", "Глубинная речь"}));
}

namespace {

// The page has three layers that the reader joins. The fields come first, then a table with tabs
// that gives the feature names for each level, then headings with the texts. The line under a
// heading, such as "3-й уровень, умение Орден Серого Камня", says at which level the feature comes
// and who owns it. The tabs are part of the data, since both the level table and the dice line
// "к6\tПримета" depend on them.
const char* const kWarden =
    "Страж рубежей\n"
    "Стражи рубежей охраняют границы королевств от чудовищ из диких земель.\n"
    "Кость хитов: 1к10 за каждый уровень стража\n"
    "Спасброски: Сила, Мудрость\n"
    "Доспехи: лёгкие доспехи, средние доспехи; щиты\n"
    "Оружие: простое оружие, воинское оружие\n"
    "Инструменты: нет\n"
    "Навыки: Выберите два навыка из следующих: Атлетика, Внимательность, Выживание, Природа\n"
    "Уровень\tБонус мастерства\tУмения\n"
    "1\t+2\tДозор, Боевой клич\n"
    "2\t+2\tСтойкость (стража)\n"
    "3\t+2\tОрден стражей, -\n"
    "4\t+2\tУвеличение характеристик\n"
    "Дозор\n"
    "1-й уровень, умение стража\n"
    "Вы всегда настороже: пока вы в сознании, вас нельзя застать врасплох.\n"
    "Боевой клич свернуть\n"
    "1-й уровень, умение стража\n"
    "Бонусным действием вы издаёте клич. Вы можете использовать это умение 3 раза и восстанавливаете все "
    "использования после короткого отдыха.\n"
    "Стойкость\n"
    "2-й уровень, умение стража\n"
    "Количество раз, равное модификатору вашей Мудрости, вы можете реакцией уменьшить получаемый урон на 1к10.\n"
    "к6\tПримета\n"
    "Орден Серого Камня\n"
    "Братство стражей, что охраняет горные перевалы.\n"
    "Каменная кожа\n"
    "3-й уровень, умение Орден Серого Камня\n"
    "Пока на вас нет доспехов, ваша кожа твердеет, как гранит, и удары скользят по ней.\n"
    "Гранитная воля\n"
    "7-й уровень, умение Орден Серого Камня\n"
    "Вы совершаете с преимуществом спасброски от испуга.\n"
    "ОБЕТ ВЕТРА\n"
    "Лёгкий шаг\n"
    "3 уровень, умение обет ветра\n"
    "Ветер подхватывает вас при прыжке, и вы прыгаете вдвое дальше обычного.\n";

}  // namespace

TEST(ImportClass, ReadsAClassPage) {
    Json d = readClassText(kWarden);
    EXPECT_EQ(d["name"], "Страж рубежей");
    EXPECT_EQ(d["hitDie"], 10);
    EXPECT_EQ(d["saveProficiencies"], strings({"str", "wis"}));
    // Commas and the semicolon separate items alike, so the shields become an entry of their own.
    EXPECT_EQ(d["armorProficiencies"], strings({"лёгкие доспехи", "средние доспехи", "щиты"}));
    EXPECT_EQ(d["weaponProficiencies"], strings({"простое оружие", "воинское оружие"}));
    EXPECT_FALSE(d.contains("toolProficiencies")) << "'нет' means none";
    // The skills keep the order of the page, with survival before nature, and the count is read
    // from the word "два".
    EXPECT_EQ(d["skillChoices"],
              Json({{"count", 2}, {"from", strings({"athletics", "perception", "survival", "nature"})}}));
    EXPECT_FALSE(d.contains("spellcasting"));

    const Json& p = d["progression"];
    ASSERT_TRUE(p.is_object());
    EXPECT_EQ(p.size(), 3u) << "level 4 holds only the ability increase";
    // The id is built from the class slug, the level and the zero-based place within that level.
    // The line "1-й уровень, умение стража" only describes the feature and must not enter its
    // text.
    EXPECT_EQ(p["1"][0]["feature"],
              Json({{"id", "страж-рубежей-l1-0"},
                    {"name", "Дозор"},
                    {"text", "Вы всегда настороже: пока вы в сознании, вас нельзя застать врасплох."}}));
    EXPECT_EQ(p["1"][1]["feature"]["name"], "Боевой клич");
    EXPECT_NE(p["1"][1]["feature"]["text"].get<std::string>().find("3 раза"), std::string::npos)
        << "a title with the 'свернуть' toggle still keys its text";
    // The stored name keeps the bracket from the table cell, though the heading below is plain
    // "Стойкость". The bracket is ignored only for finding the text.
    EXPECT_EQ(p["2"][0]["feature"]["name"], "Стойкость (стража)");
    EXPECT_EQ(p["2"][0]["feature"]["text"],
              "Количество раз, равное модификатору вашей Мудрости, вы можете реакцией уменьшить получаемый урон "
              "на 1к10.")
        << "a name with a bracket finds the text; the text ends at the dice line";
    EXPECT_EQ(p["3"].size(), 1u) << "the '-' cell is dropped";
    // "Орден стражей" stands in the table but has no heading of its own below. The feature is kept
    // with an empty text, so the level does not lose it.
    EXPECT_EQ(p["3"][0]["feature"]["text"], "");

    // Two features have a countable use. "3 раза" with a short rest gives "3" and "short". A
    // number of uses equal to the Wisdom modifier gives the formula "max(1, wis)", and as its text
    // names no rest, the recharge is "long". The maximum is a string because it can hold either a
    // number or a formula. The ids leave out the bracket that the feature name keeps.
    EXPECT_EQ(d["resources"],
              Json::array({{{"id", "страж-рубежей-боевой-клич"},
                            {"name", "Боевой клич"},
                            {"max", "3"},
                            {"recharge", "short"},
                            {"display", "pips"}},
                           {{"id", "страж-рубежей-стойкость"},
                            {"name", "Стойкость"},
                            {"max", "max(1, wis)"},
                            {"recharge", "long"},
                            {"display", "pips"}}}));

    ASSERT_EQ(d["subclasses"].size(), 2u) << "'умение стража' is the class's own";
    const Json& stone = d["subclasses"][0];
    EXPECT_EQ(stone["id"], "страж-рубежей-sub-0");
    EXPECT_EQ(stone["name"], "Орден Серого Камня") << "named after the heading that shares its words";
    // The subclass is chosen at the lowest level among its features: 3 out of 3 and 7.
    EXPECT_EQ(stone["chooseAt"], 3);
    // A subclass feature id adds the subclass slug between the class slug and the level, which
    // keeps it apart from the class's own features at the same level.
    EXPECT_EQ(stone["progression"]["3"][0]["feature"]["id"], "страж-рубежей-орден-серого-камня-3-0");
    EXPECT_EQ(stone["progression"]["7"][0]["feature"]["name"], "Гранитная воля");
    const Json& wind = d["subclasses"][1];
    EXPECT_EQ(wind["name"], "Обет ветра") << "a capitals heading is no heading; the owner in sentence case";
    EXPECT_EQ(wind["chooseAt"], 3);
}

TEST(ImportClass, HitDiceToolsAndSkillCounts) {
    struct Case {
        const char* text;
        Json hitDie;
    };
    // The die may be written with "к", "d" or "Д", with or without the leading 1, and under either
    // field name. The sizes 20 and 7 are read as no hit die, so the key is absent and not set to
    // an odd value.
    const Case dice[] = {{"Колосс\nКость хитов: 1к20", Json()},
                         {"Колосс\nКость хитов: 1d12", 12},
                         {"Колосс\nКОСТЬ ХИТОВ: Д6", 6},
                         {"Колосс\nХиты: к8 за каждый уровень колосса", 8},
                         {"Колосс\nХиты: 1к7 за уровень", Json()}};
    for (const auto& c : dice) {
        Json d = readClassText(c.text);
        // A default Json is null and stands for a missing key, so rows with and without a die
        // share one comparison.
        EXPECT_EQ(d.contains("hitDie") ? d["hitDie"] : Json(), c.hitDie) << c.text;
    }

    // The first "Инструменты:" line has a die and a tab, so the reader must pass over it and go on
    // to the later field under another label. "любые четыре из" gives the count 4, and the skills
    // are recognised in the genitive.
    Json d = readClassText(
        "Вор\nИнструменты: к6\tНабор\nВладение инструментами: воровские инструменты; набор для грима\n"
        "Владение навыками: любые четыре из Акробатики, Обмана, Скрытности\n");
    EXPECT_EQ(d["toolProficiencies"], strings({"воровские инструменты", "набор для грима"}))
        << "a dice-table line is not the tools field";
    EXPECT_EQ(d["skillChoices"], Json({{"count", 4}, {"from", strings({"acrobatics", "deception", "stealth"})}}));

    // A list without a number still offers a choice, with 2 as the default count.
    Json noCount = readClassText("Вор\nНавыки: Скрытность, Анализ");
    EXPECT_EQ(noCount["skillChoices"], Json({{"count", 2}, {"from", strings({"stealth", "investigation"})}}));
}

TEST(ImportClass, SpellcastingBlocks) {
    struct Case {
        const char* text;
        Json spellcasting;
        Json primary;
    };
    // Nothing in the sentences states a slot progression, yet the three casters expect "half",
    // "pact" and "artificer". A preparedFormula appears only with the type "prepared" and joins
    // the casting ability with the level, as in "cha + level". Without a recognised ability the
    // whole block is left out, even when the text has a spellcasting heading.
    const Case cases[] = {
        {"Паладин рассвета\nИспользование заклинаний\nВы используете свою Харизму. Вы подготавливаете "
         "заклинания после отдыха.",
         Json({{"type", "prepared"}, {"ability", "cha"}, {"slotProgression", "half"}, {"preparedFormula", "cha + level"}}),
         strings({"cha"})},
        {"Колдун бездны\nБазовая характеристика заклинаний — Харизма.",
         Json({{"type", "known"}, {"ability", "cha"}, {"slotProgression", "pact"}}), strings({"cha"})},
        {"Изобретатель\nИспользование заклинаний: бонус равен модификатор интеллекта. Вы заучиваете схемы.\n"
         "Выберите наибольшее значение для Ловкости.",
         Json({{"type", "prepared"}, {"ability", "int"}, {"slotProgression", "artificer"}, {"preparedFormula", "int + level"}}),
         strings({"dex"})},
        {"Мистик\nИспользование заклинаний без указания характеристики.", Json(), Json()},
        {"Знахарь\nНаложение заклинаний не описано.", Json(), Json()},
    };
    for (const auto& c : cases) {
        Json d = readClassText(c.text);
        EXPECT_EQ(d.contains("spellcasting") ? d["spellcasting"] : Json(), c.spellcasting) << c.text;
        // The primary ability follows the casting ability unless the text advises another one. In
        // the third row spells use Intelligence, but the advice to put the highest value in
        // Dexterity wins.
        EXPECT_EQ(d.contains("primaryAbility") ? d["primaryAbility"] : Json(), c.primary) << c.text;
    }
    Json monk = readClassText("Отшельник\nЗащита без доспехов. Пока вы без доспехов, ваш КД равен 10 + модификатор "
                              "Ловкости + модификатор Мудрости.");
    // Only the ability added besides Dexterity is stored: 10 + Dexterity + Wisdom gives "wis".
    EXPECT_EQ(monk["unarmoredDefense"], "wis");
}

TEST(ImportClassResources, FeatureTextsGiveCounters) {
    struct Case {
        const char* text;
        std::optional<std::string> max;
        const char* recharge;
        const char* display;
    };
    // When both a short and a longer rest restore the uses, the short one wins. A formula or a
    // pool whose text names no rest gets "long". Points equal to the class level are shown as a
    // "pool" with the maximum "level", while counted uses are "pips". Text that limits a feature
    // to once per turn gives no counter, even though "2 раза" stands in it, and neither does the
    // row with 15 uses.
    const Case cases[] = {
        {"Вы можете использовать это умение 3 раза и восстанавливаете использования после короткого отдыха.", "3",
         "short", "pips"},
        {"Можно использовать его 2 раза, все попытки возвращаются после короткого или продолжительного отдыха.", "2",
         "short", "pips"},
        {"Умение работает 4 раза между длительными отдыхами.", "4", "long", "pips"},
        {"Умение работает 15 раз между отдыхами.", std::nullopt, "", ""},
        {"Вы можете использовать это умение 2 раза, но один раз за ход.", std::nullopt, "", ""},
        {"Количество раз, равное модификатору вашей Харизмы (минимум один раз).", "max(1, cha)", "long", "pips"},
        {"У вас есть очки ци, число которых равно вашему уровню монаха.", "level", "long", "pool"},
        {"Вы просто сильны и выносливы сверх всякой меры.", std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        auto r = inferFeatureResource("Прилив сил (вариант)", c.text, "воин");
        // Whether a counter was found is checked first, and ASSERT protects the reads through `r`
        // below. Rows that expect none stop at the `continue`.
        ASSERT_EQ(r.has_value(), c.max.has_value()) << c.text;
        if (!r) continue;
        // The last argument of the call is the prefix of the id, joined by a hyphen to the slug of
        // the name.
        EXPECT_EQ(r->id, "воин-прилив-сил") << "the bracket goes from the name";
        EXPECT_EQ(r->name, "Прилив сил");
        EXPECT_EQ(r->max, c.max) << c.text;
        EXPECT_EQ(r->recharge, c.recharge) << c.text;
        EXPECT_EQ(r->display, std::optional<std::string>(c.display)) << c.text;
        EXPECT_FALSE(r->minLevel);
    }

    Progression p;
    // Level 5 is filled before level 1, but the lower level must be the one that counts. Both
    // names become "Ярость" once the bracket is gone, so the first by level gives the counter and
    // the later one is skipped.
    p[5] = {{"a", "Ярость (улучшенная)", "Вы можете использовать это умение 5 раз между отдыхами и злиться.", {}}};
    p[1] = {{"b", "Ярость", "Вы можете использовать это умение 2 раза между отдыхами.", {}},
            {"c", "Рывок", "3 раза", {}},
            {"d", "Тишина", "Ничего особенного не происходит, просто тишина вокруг.", {}}};
    auto list = inferClassResources(p, "берсерк");
    ASSERT_EQ(list.size(), 1u) << "the level-5 'Ярость' repeats a name; a short text is not read";
    EXPECT_EQ(list[0].id, "берсерк-ярость");
    // The 2 of level 1 shows which feature was kept; a 5 here would mean that the improved version
    // had replaced it.
    EXPECT_EQ(list[0].max, std::optional<std::string>("2"));
}
