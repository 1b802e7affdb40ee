// Readers of spells, items, creatures, feats, invocations and conditions, and the
// cutting of a paste into entries.
#include "engine/import/readers.h"

#include <gtest/gtest.h>

using namespace vm;

namespace {

// The damage stands in the body and the classes are listed in another order than the one expected,
// so both have to be worked out and not just copied.
const char* const kFireball =
    "Огненный шар [Fireball] PHB\n"
    "3 круг, воплощение\n"
    "Время накладывания: 1 действие\n"
    "Дистанция: 150 футов\n"
    "Компоненты: В, С, М (шарик из гуано летучей мыши и щепоть серы)\n"
    "Длительность: Мгновенная\n"
    "Классы: волшебник, чародей\n"
    "Из вашего пальца вылетает яркая искра и с гулом распускается в пламя в выбранной точке. "
    "Каждое существо в сфере радиусом 20 футов получает 8к6 урона огнём.\n"
    "Пламя поджигает горючие предметы, которые никто не несёт.";

// Adds the strings one by one, so a list of one is an array like the longer ones.
Json strings(std::initializer_list<const char*> v) {
    Json a = Json::array();
    for (auto s : v) a.push_back(s);
    return a;
}

}  // namespace

TEST(ImportSpell, ReadsAPastedSpellIntoFields) {
    Json d = readSpellText(kFireball);
    EXPECT_EQ(d["source"], "импорт");
    EXPECT_EQ(d["name"], "Огненный шар");
    EXPECT_EQ(d["book"], "PHB");
    EXPECT_EQ(d["level"], 3);
    EXPECT_EQ(d["school"], "evocation");
    EXPECT_EQ(d["castingTime"], "1 действие");
    EXPECT_EQ(d["range"], "150 футов");
    EXPECT_EQ(d["components"], "В, С, М (шарик из гуано летучей мыши и щепоть серы)");
    EXPECT_EQ(d["duration"], "Мгновенная");
    EXPECT_EQ(d["classes"], strings({"sorcerer", "wizard"})) << "in class-table order";
    // The formula is stored in Latin notation, so 8к6 turns into 8d6, while the text keeps its
    // original spelling.
    EXPECT_EQ(d["damageFormula"], "8d6");
    EXPECT_EQ(d["tags"], strings({"урон"}));
    EXPECT_EQ(d["concentration"], false);
    EXPECT_EQ(d["ritual"], false);
    // A levelled spell scales by slot even when the text has no paragraph on higher levels; in
    // that case there is no note.
    EXPECT_EQ(d["scaling"], Json({{"mode", "slot"}}));
    // The body names no saving throw, and a missing value leaves the key out.
    EXPECT_FALSE(d.contains("save"));
    EXPECT_EQ(d["text"],
              "Из вашего пальца вылетает яркая искра и с гулом распускается в пламя в выбранной точке. "
              "Каждое существо в сфере радиусом 20 футов получает 8к6 урона огнём.\n"
              "Пламя поджигает горючие предметы, которые никто не несёт.")
        << "the title, the level line and the field lines are not text";
}

TEST(ImportSpell, TitlesLevelsAndSchoolsUnderNoise) {
    // An empty optional means the key must be absent from the draft, which is not the same as an
    // empty string or a zero level. Level 0 is a real value here, the cantrip.
    struct Case {
        std::string text;
        std::string name;
        std::optional<std::string> book;
        std::optional<int> level;
        std::optional<std::string> school;
    };
    // The cases pull against each other. PHB after a Russian title is a book code, but II in the
    // same place belongs to the name, and after a purely Latin title even PHB stays in the name.
    // The title may come as late as the third line, when a field and a level line stand before it.
    // An English school word gives no school, though "cantrip" does give level 0.
    const Case cases[] = {
        // CR LF, blanks and a no-break space before the codes, two codes.
        {"  Огненный шар [Fireball]\u00A0PHB  XGE  \r\n  3-й  круг ,  воплощение \r\nДлительность:  Мгновенная\r\n",
         "Огненный шар", "PHB XGE", 3, "evocation"},
        // Latin look-alikes from a recognised page.
        {"Oгненный шap [Fireball] PHB\n3 кpуг, вoплощение\nДлительнocть: Мгновенная", "Огненный шар", "PHB", 3,
         "evocation"},
        // A Roman numeral is part of the title.
        {"Слово силы II\n9 уровень, очарование", "Слово силы II", std::nullopt, 9, "enchantment"},
        {"Слово силы II PHB\n9 уровень, очарование", "Слово силы II", "PHB", 9, "enchantment"},
        // A cantrip; the school only in the body.
        {"Ледяной луч:\nЗаговор\nИз вашей ладони вырывается луч холода (школа преобразования).", "Ледяной луч",
         std::nullopt, 0, "transmutation"},
        {"Ray of Frost\ncantrip, evocation", "Ray of Frost", std::nullopt, 0, std::nullopt},
        // The title line after a field heading and a level line; a code-only word after Latin text is no book.
        {"Школа: вызов\n2 уровень\nПризрачный скакун", "Призрачный скакун", std::nullopt, 2, "conjuration"},
        {"Magic Missile PHB\n1 круг", "Magic Missile PHB", std::nullopt, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        Json d = readSpellText(c.text);
        EXPECT_EQ(d["name"], c.name) << c.text;
        // The key is tested before it is read, because operator[] on a mutable Json would create a
        // null entry.
        EXPECT_EQ(d.contains("book") ? std::optional<std::string>(d["book"]) : std::nullopt, c.book) << c.text;
        EXPECT_EQ(d.contains("level") ? std::optional<int>(d["level"]) : std::nullopt, c.level) << c.text;
        EXPECT_EQ(d.contains("school") ? std::optional<std::string>(d["school"]) : std::nullopt, c.school) << c.text;
    }
}

TEST(ImportSpell, ConcentrationRitualAndTags) {
    // Only the body varies; the loop puts the same title and level line in front of it. A null in
    // tags means the draft must have no tags key.
    struct Case {
        const char* body;
        bool concentration;
        bool ritual;
        Json tags;
    };
    // Concentration has to be asserted and not merely mentioned, so three denials in different
    // word order must give false. Tags come in a fixed order and not in that of the text: in the
    // ritual case the save is tagged first, although the ritual is named earlier. Healing alone is
    // tagged too, and a spell that does both gets both tags.
    const Case cases[] = {
        {"Длительность: Концентрация, вплоть до 1 минуты\nЦель не может двигаться.", true, false,
         strings({"концентрация"})},
        {"Длительность: 1 час\nЗаклинание не требует концентрации.", false, false, Json()},
        {"Длительность: 1 час\nДействует без концентрации.", false, false, Json()},
        {"Длительность: 1 час\nКонцентрация на нём не нужна.", false, false, Json()},
        {"Длительность: 1 час\nВы должны сохранять концентрацию, иначе эффект пропадёт.", true, false,
         strings({"концентрация"})},
        {"Время накладывания: 10 минут (ритуал)\nСущество совершает спасбросок Мудрости.", false, true,
         strings({"спасбросок", "ритуал"})},
        {"Вы восстанавливаете 2К8 + 3 хита.", false, false, strings({"лечение"})},  // no damage word: no formula
        {"Цель получает 2К8 + 3 урона и исцеляет союзника.", false, false, strings({"урон", "лечение"})},
    };
    for (const auto& c : cases) {
        Json d = readSpellText(std::string("Тестовое заклинание\n1 круг, ограждение\n") + c.body);
        EXPECT_EQ(d["concentration"], c.concentration) << c.body;
        EXPECT_EQ(d["ritual"], c.ritual) << c.body;
        EXPECT_EQ(d.contains("tags") ? d["tags"] : Json(), c.tags) << c.body;
    }
    // A capital К and blanks around the plus are accepted, so "2К8 + 3" becomes 2d8+3.
    Json healed = readSpellText("Лечение\n1 круг\nЦель получает 2К8 + 3 урона.");
    EXPECT_EQ(healed["damageFormula"], "2d8+3");
}

TEST(ImportSpell, ClassesSavesAndScalingNote) {
    // The singular heading and the word "Маг" are accepted as well and map to the same class id as
    // "волшебник".
    Json mage = readSpellText("Волшебная стрела\n1 круг, воплощение\nКласс: Маг\nМагия бьёт без промаха.");
    EXPECT_EQ(mage["classes"], strings({"wizard"}));

    // Class names have to match as words: "Магия" begins with "маг" and "бумага" contains it.
    Json noClass = readSpellText("Волшебная стрела\n1 круг\nМагия бьёт без промаха, как бумага горит.");
    EXPECT_FALSE(noClass.contains("classes")) << "магия and бумага are no wizard";

    // The classes come in table order already, so this checks the names and ids; the reordering is
    // checked by the fireball test. The save is worded with "по" and the dative, a form other than
    // the genitive used for cantrips below.
    Json all = readSpellText(
        "Лечебное слово\n1 круг\nКлассы: бард, жрец, друид, паладин, следопыт, колдун\n"
        "Существо должно пройти спасбросок по Телосложению.\n"
        "На более высоких уровнях: лечение растёт на 1к4 за каждый круг выше первого.");
    EXPECT_EQ(all["classes"], strings({"bard", "cleric", "druid", "paladin", "ranger", "warlock"}));
    EXPECT_EQ(all["save"], "con");
    // The note is the whole sentence with its opening words, not just the part after the colon.
    EXPECT_EQ(all["scaling"]["note"], "На более высоких уровнях: лечение растёт на 1к4 за каждый круг выше первого.");

    Json cantrip = readSpellText("Брызги кислоты\nзаговор, вызов\nЦель проходит спасбросок Ловкости или получает 1к6 урона кислотой.");
    // The mode follows from the level: "заговор" means level 0, and such a spell does not scale by
    // slot.
    EXPECT_EQ(cantrip["scaling"]["mode"], "cantrip");
    EXPECT_EQ(cantrip["save"], "dex");
    EXPECT_EQ(cantrip["damageFormula"], "1d6");

    Json unknownSave = readSpellText("Проба\n1 круг\nСпасброски совершаются каждый ход.");
    EXPECT_FALSE(unknownSave.contains("save")) << "the word after the save is not an ability";
}

TEST(ImportItem, KindsRarityAttunementWeightAndCost) {
    struct Case {
        const char* text;
        const char* kind;
        std::optional<std::string> rarity;
        bool attunement;
        Json weight;
    };
    // The type line decides the kind, and the body is searched only when that line says nothing,
    // as with the hidden dagger. With no hint at all the kind falls back to wondrous. "Очень
    // редкий" must not be read as "редкий", and "без настройки" must not count as attunement
    // although it contains the word. Weights take a decimal comma, so 0,5 is stored as 0.5, while
    // a weight of 0 is left out.
    const Case cases[] = {
        {"Латы рассвета\nДоспех (латы), редкий (требует настройки)\nВес: 65 фунтов", "armor", "редкий", true, 65},
        {"Щит стража\nЩит, необычный\nВес: 6 фунтов", "shield", "необычный", false, 6},
        {"Клинок бури\nОружие (длинный меч), очень редкий (требует настройки паладином)", "weapon", "очень редкий", true,
         Json()},
        {"Перстень тишины\nКольцо, легендарный (без настройки)", "ring", "легендарный", false, Json()},
        {"Кольцо огня\nКольцо, редкий ( настройка)", "ring", "редкий", true, Json()},
        {"Эликсир бодрости\nЗелье, обычный\nВес: 0,5 фунта", "consumable", "обычный", false, 0.5},
        {"Жезл грома\nЖезл, редкий\nВес: 2,5 фунта", "focus", "редкий", false, 2.5},
        {"Походный лук\nДальнобойное оружие", "weapon", std::nullopt, false, Json()},
        {"Лукошко с ягодами\nСнаряжение\nВес: 0", "wondrous", std::nullopt, false, Json()},  // лук inside a word
        {"Безделица\nЧто-то\nВнутри спрятан кинжал.", "weapon", std::nullopt, false, Json()},  // from the body
        {"Странный камень\nПредмет неясного назначения", "wondrous", std::nullopt, false, Json()},
    };
    for (const auto& c : cases) {
        Json d = readItemText(c.text);
        EXPECT_EQ(d["kind"], c.kind) << c.text;
        EXPECT_EQ(d.contains("rarity") ? std::optional<std::string>(d["rarity"]) : std::nullopt, c.rarity) << c.text;
        // An absent flag and a false one are treated alike here, unlike rarity and weight, whose
        // keys must be missing.
        EXPECT_EQ(d.value("requiresAttunement", false), c.attunement) << c.text;
        EXPECT_EQ(d.contains("weight") ? d["weight"] : Json(), c.weight) << c.text;
    }
    // The type line stands twice, once below the title and once at the end of the body.
    Json bag = readItemText("Сумка хранения [Bag of Holding] DMG\nЧудесный предмет, необычный\nСтоимость: 400 зм\n"
                            "Внутри сумки гораздо больше места, чем снаружи.\nЧудесный предмет, необычный");
    EXPECT_EQ(bag["name"], "Сумка хранения");
    EXPECT_EQ(bag["cost"], "400 зм");
    // The cost line stays in the description even though it also fills the cost field, whereas a
    // spell's field lines are taken out of its text.
    EXPECT_EQ(bag["description"], "Стоимость: 400 зм\nВнутри сумки гораздо больше места, чем снаружи.")
        << "every copy of the type line is left out";
    // Keys for armour and modifiers are not added as empty placeholders.
    EXPECT_FALSE(bag.contains("armor"));
    EXPECT_FALSE(bag.contains("modifiers"));
}

TEST(ImportCreature, StatisticsFromAStatBlock) {
    Json wolf = readCreatureText(
        "Лютый волк\nБольшой зверь, без мировоззрения\nКласс Доспеха 14 (природный доспех)\n"
        "Хиты 37 (5к10 + 10)\nСкорость 50 фт.\nСИЛ 17 ЛОВ 15 ТЕЛ 15 ИНТ 3 МДР 12 ХАР 7\nОпасность 1 (200 опыта)");
    // Unlike a spell draft, a creature draft is not marked with a source.
    EXPECT_FALSE(wolf.contains("source"));
    EXPECT_EQ(wolf["name"], "Лютый волк");
    // The size is brought to one form, whatever the gender of the creature's type: "Большой зверь"
    // gives "Большое".
    EXPECT_EQ(wolf["size"], "Большое");
    EXPECT_EQ(wolf["ac"], 14);
    EXPECT_EQ(wolf["hp"], 37);
    // Hit dice are kept as written, with the Cyrillic к, while a damage formula is converted.
    EXPECT_EQ(wolf["hitDice"], "5к10 + 10");
    EXPECT_EQ(wolf["speed"], "50 фт.");
    // The rating is text, because it can be a fraction such as 1/2.
    EXPECT_EQ(wolf["cr"], "1");
    // No bonus is stated, so it is derived from the rating. The expected values fit 2 + (rating -
    // 1) / 4 in whole numbers: 1 gives 2, 5 gives 3 and 17 gives 6.
    EXPECT_EQ(wolf["proficiency"], 2);
    EXPECT_EQ(wolf["abilities"], Json({{"str", 17}, {"dex", 15}, {"con", 15}, {"int", 3}, {"wis", 12}, {"cha", 7}}));

    struct Case {
        const char* text;
        Json ac;
        Json cr;
        Json proficiency;
    };
    // Ratings of 0 and 1/2 give no derived bonus, so the key must be absent. A stated bonus of 7
    // beats the 6 that a rating of 17 would give. КД counts only as a word of its own, which is
    // why БКД yields no armour class.
    const Case cases[] = {
        {"Бес\nКД: 13\nОпасность 1/2", 13, "1/2", Json()},
        {"Огр\nКД 11\nОпасность: 5", 11, "5", 3},
        {"Огр\nKД 11\nОпасность 17", 11, "17", 6},                          // Latin K from a recognised page
        {"Страж\nБКД 11\nОпасность 0", Json(), "0", Json()},                 // КД inside a word
        {"Дракон\nКД 19\nОпасность 17\nБонус мастерства +7", 19, "17", 7},  // stated bonus wins
    };
    for (const auto& c : cases) {
        Json d = readCreatureText(c.text);
        EXPECT_EQ(d.contains("ac") ? d["ac"] : Json(), c.ac) << c.text;
        EXPECT_EQ(d.contains("cr") ? d["cr"] : Json(), c.cr) << c.text;
        EXPECT_EQ(d.contains("proficiency") ? d["proficiency"] : Json(), c.proficiency) << c.text;
    }
}

TEST(ImportCreature, StatBlockLinesAndSections) {
    // Most lines here have no colon after their label, so each field must be recognised by its
    // opening words and end with its line.
    const Json fiend = readCreatureText(
        "Исчадие преисподней\n"
        "Большое исчадие, законно-злой\n"
        "Класс Доспеха 19 (природный доспех)\n"
        "Хиты 300 (24к10 + 168)\n"
        "СИЛ 26 ЛОВ 14 ТЕЛ 24 ИНТ 22 МДР 18 ХАР 24\n"
        "Спасброски Лов +8, Тел +13, Мдр +10\n"
        "Навыки: Восприятие +8, Магия +12\n"
        "Уязвимость к урону излучение\n"
        "Сопротивление урону холод; дробящий, колющий и рубящий урон от немагического оружия, кроме посеребрённого\n"
        "Иммунитет к урону огонь, яд\n"
        "Иммунитет к состояниям отравленный, испуганный\n"
        "Чувства истинное зрение 120 фт., пассивная Внимательность 14\n"
        "Языки Инфернальный, телепатия 120 фт.\n"
        "Опасность 20 (25 000 опыта)\n"
        "Действия\n"
        "Укус. Рукопашная атака оружием: +14 к попаданию.\n"
        "Реакции\n"
        "Парирование. Исчадие добавляет 4 к КД против одной рукопашной атаки.\n"
        "Легендарные действия\n"
        "Исчадие может совершить 3 легендарных действия, выбирая из вариантов ниже, и восстанавливает их в начале своего хода.\n"
        "Атака хвостом. Исчадие совершает атаку хвостом.\n"
        "Взмах крыльями (стоит 2 действия). Каждое существо в пределах 10 фт.\n"
        "должно преуспеть в спасброске Ловкости.");
    EXPECT_EQ(fiend["alignment"], "законно-злой");
    // Short ability names become the keys used elsewhere, and the signed bonuses become plain
    // numbers.
    EXPECT_EQ(fiend["saves"], Json({{"dex", 8}, {"con", 13}, {"wis", 10}}));
    EXPECT_EQ(fiend["skills"], Json({{"perception", 8}, {"arcana", 12}}));
    EXPECT_EQ(fiend["damageVulnerabilities"], strings({"излучение"}));
    // A semicolon outranks the commas. The line is cut there only, so the long phrase about
    // weapons stays one entry with its commas.
    EXPECT_EQ(fiend["damageResistances"],
              strings({"холод", "дробящий, колющий и рубящий урон от немагического оружия, кроме посеребрённого"}));
    // With no semicolon in the line the commas part the entries.
    EXPECT_EQ(fiend["damageImmunities"], strings({"огонь", "яд"}));
    // Conditions turn into ids, while damage types stay as Russian words.
    EXPECT_EQ(fiend["conditionImmunities"], strings({"poisoned", "frightened"}));
    EXPECT_EQ(fiend["senses"], "истинное зрение 120 фт., пассивная Внимательность 14");
    EXPECT_EQ(fiend["languages"], "Инфернальный, телепатия 120 фт.");
    // The blank between thousands is removed, so "25 000" is read as 25000 and not as 25.
    EXPECT_EQ(fiend["xp"], 25000);
    EXPECT_EQ(fiend["cr"], "20");
    // Only the reactions and legendary actions are read as actions; the opening of
    // the legendary section is no action, and a wrapped line joins its entry.
    EXPECT_EQ(fiend["actions"], Json::parse(R"J([
        {"name":"Парирование","kind":"reaction","text":"Исчадие добавляет 4 к КД против одной рукопашной атаки."},
        {"name":"Атака хвостом","kind":"legendary","text":"Исчадие совершает атаку хвостом."},
        {"name":"Взмах крыльями (стоит 2 действия)","kind":"legendary",
         "text":"Каждое существо в пределах 10 фт.\nдолжно преуспеть в спасброске Ловкости."}])J"));

    // Without those lines nothing of them is made up; "Языки —" says there are none.
    const Json rat = readCreatureText("Крыса\nКрошечный зверь\nКД 10\nЯзыки —\nОпасность 0 (10 опыта)");
    // Each key has to be absent, not empty, so that a missing line cannot be mistaken for a stated
    // "none".
    for (const char* key : {"alignment", "saves", "skills", "damageResistances", "conditionImmunities", "senses",
                            "languages", "actions"})
        EXPECT_FALSE(rat.contains(key)) << key;
    // A rating of 0 still comes with experience, so the number in brackets is read on its own.
    EXPECT_EQ(rat["xp"], 10);
}

TEST(ImportFeat, AbilityChoicesAndModifiers) {
    struct Case {
        const char* text;
        Json abilityChoice;
        Json modifiers;
    };
    // Used where the text lets the player pick without naming abilities: the draft then offers all
    // six.
    const Json allSix = strings({"str", "dex", "con", "int", "wis", "cha"});
    // One named ability is a fixed rise and becomes a modifier; two named ones, or a free pick,
    // become a choice with an amount. A modifier's value is a number when it is flat (initiative
    // 5, speed 10) and a formula string when it grows with the level, so "удвоенный уровень" gives
    // "2 * level". A speed counted in cells is dropped, not converted.
    const Case cases[] = {
        {"Атлет\nУвеличьте значение Силы или Ловкости на 1, максимум 20.",
         Json({{"options", strings({"str", "dex"})}, {"amount", 1}}), Json()},
        {"Упорный\nВыберите одну характеристику. Увеличьте значение выбранной характеристики на 1.",
         Json({{"options", allSix}, {"amount", 1}}), Json()},
        {"Прилежный\nУвеличьте значение одной вашей характеристики по вашему выбору на 2.",
         Json({{"options", allSix}, {"amount", 2}}), Json()},
        {"Крепыш\nУвеличьте значение Телосложения на 1.", Json(),
         Json::array({{{"target", {{"kind", "abilityScore"}, {"ability", "con"}}}, {"value", 1}}})},
        {"Стойкий\nВаш максимум хитов увеличивается на удвоенный уровень.", Json(),
         Json::array({{{"target", {{"kind", "hpMax"}}}, {"value", "2 * level"}}})},
        {"Живучий\nМаксимум ваших хитов увеличивается на 1 и дополнительно увеличивается на 1 за каждый уровень.",
         Json(), Json::array({{{"target", {{"kind", "hpMax"}}}, {"value", "1 * level"}}})},
        {"Бдительный\nВы получаете бонус +5 к проверкам инициативы. Ваша скорость увеличивается на 10 футов.", Json(),
         Json::array({{{"target", {{"kind", "initiative"}}}, {"value", 5}},
                      {{"target", {{"kind", "speed"}}}, {"value", 10}}})},
        {"Быстроногий\nСкорость увеличивается на 2 клетки.", Json(), Json()},  // feet only
    };
    for (const auto& c : cases) {
        Json d = readFeatText(c.text);
        // A null stands for an absent key, so each case also proves that the other of the two
        // fields was not filled by mistake.
        EXPECT_EQ(d.contains("abilityChoice") ? d["abilityChoice"] : Json(), c.abilityChoice) << c.text;
        EXPECT_EQ(d.contains("modifiers") ? d["modifiers"] : Json(), c.modifiers) << c.text;
    }
}

TEST(ImportFeat, PrerequisiteGrantsResourceSpellsAndRollHints) {
    // One text carries a prerequisite, proficiencies, hints on rolls, a resource and a spell
    // grant, so that no pattern may take over the words of another.
    Json d = readFeatText(
        "Боевой маг [War Caster] PHB\n"
        "Требование: способность накладывать хотя бы одно заклинание\n"
        "Вы получаете владение лёгкими доспехами и щитами, а также владение воинским оружием.\n"
        "Вы совершаете с преимуществом спасброски Телосложения, чтобы сохранить концентрацию.\n"
        "У вас есть помеха при проверках Харизмы (Обман) против жрецов; у вас есть преимущество на атаки.\n"
        "У вас есть 4 единицы ЧАР, которые восстанавливаются после короткого отдыха.\n"
        "Вы узнаёте два заговора и одно заклинание 1-го уровня из списка заклинаний выбранного класса. "
        "Заклинание можно наложить один раз, восстановив возможность после длительного отдыха.");
    EXPECT_EQ(d["name"], "Боевой маг");
    EXPECT_EQ(d["prerequisite"], "способность накладывать хотя бы одно заклинание");
    // The proficiencies stand in the instrumental case and one phrase holds two of them; the draft
    // lists each under its plain name.
    EXPECT_EQ(d["grants"], strings({"Лёгкие доспехи", "Щиты", "Воинское оружие"}));
    EXPECT_EQ(d["resource"], Json({{"name", "Единицы чар"}, {"max", 4}, {"recharge", "long"}}))
        << "a text that also speaks of a long rest recharges on a long rest";
    // The amounts are read from words as well as digits: "два заговора" gives 2 and "одно
    // заклинание 1-го уровня" gives 1. The single use per long rest sets the last flag.
    EXPECT_EQ(d["spellGrant"],
              Json({{"cantrips", 2}, {"level1", 1}, {"chooseClass", true}, {"oncePerRest", true}}));
    // The condition runs to the end of its clause, so the semicolon after "жрецов" cuts the hint
    // there. Whether it concerns a check or a save is taken from the words that follow.
    EXPECT_EQ(d["rollHints"],
              Json::array({{{"mode", "disadvantage"}, {"on", "check"}, {"when", "проверках Харизмы (Обман) против жрецов"}},
                           {{"mode", "advantage"},
                            {"on", "save"},
                            {"when", "спасброски Телосложения, чтобы сохранить концентрацию"}}}))
        << "'на атаки' names no roll and is dropped; hints of the first phrasing come first";
    // The prerequisite has a field of its own, so its line leaves the text and the rule begins
    // with what the feat gives.
    EXPECT_EQ(d["text"].get<std::string>().find("Требование"), std::string::npos);
    // rfind with position 0 tests only the beginning of the string.
    EXPECT_EQ(d["text"].get<std::string>().rfind("Вы получаете владение", 0), 0u);

    Json poison = readFeatText("Закалка\nУ вас есть преимущество на спасброски от яда.");
    EXPECT_EQ(poison["rollHints"],
              Json::array({{{"mode", "advantage"}, {"on", "save"}, {"when", "спасброски от яда"}}}));
    // A number of units with a rest after it resembles a limited spell, but there are no cantrips
    // or spells here to grant.
    EXPECT_FALSE(readFeatText("Черта\nВы получаете 3 единицы ярости после короткого отдыха.")
                     .contains("spellGrant"));
    // Only a short rest is mentioned, so it stands; the long one wins above because both appear.
    EXPECT_EQ(readFeatText("Черта\nУ вас 3 единицы ярости, они восстанавливаются после короткого отдыха.")["resource"]
                  ["recharge"],
              "short");
}

TEST(ImportInvocation, LevelAndPactRequirements) {
    struct Case {
        const char* text;
        // The underscore is needed because requires is a keyword since C++20. A null means the
        // draft has no such key.
        Json requires_;
    };
    // The heading is optional: the second case finds level 9 and the pact in running text, where
    // "книгу теней" stands for the pact of the book. The pact name is stored in one spelling, so
    // "Пакт цепи" becomes "Пакт Цепи". A number without a level word, such as 300 feet, sets
    // nothing.
    const Case cases[] = {
        {"Жажда клинка\nТребование: 5-й уровень, Пакт Клинка\nВы можете атаковать дважды.",
         Json({{"minWarlockLevel", 5}, {"pact", "Пакт Клинка"}})},
        {"Голос повелителя\nПредпочитает 9 уровень колдуна и книгу теней", Json({{"minWarlockLevel", 9}, {"pact", "Пакт Книги"}})},
        {"Взгляд сквозь цепи\nPrerequisite: Пакт цепи\nФамильяр видит невидимое.", Json({{"pact", "Пакт Цепи"}})},
        {"Мистическое копьё\nДальность вашего заряда растёт до 300 футов.", Json()},
    };
    for (const auto& c : cases) {
        Json d = readInvocationText(c.text);
        EXPECT_EQ(d.contains("requires") ? d["requires"] : Json(), c.requires_) << c.text;
    }
    Json d = readInvocationText(cases[0].text);
    EXPECT_EQ(d["name"], "Жажда клинка");
    // The requirement line stays in the text although it was read into fields, unlike the
    // prerequisite of a feat.
    EXPECT_EQ(d["text"], "Требование: 5-й уровень, Пакт Клинка\nВы можете атаковать дважды.");
}

TEST(ImportCondition, NameAndRule) {
    // The first line with content is a bare number, which cannot be a name, so the title is taken
    // from the line below it. The bracketed original name and the colon are cut.
    Json d = readConditionText("\n  12\n Оглушённый [Stunned]:\n Существо недееспособно.\n Оно не может двигаться.  \n");
    EXPECT_EQ(d["name"], "Оглушённый");
    // The skipped number is not lost; it stays at the head of the rule. Each line is trimmed, and
    // blank ends disappear.
    EXPECT_EQ(d["text"], "12\nСущество недееспособно.\nОно не может двигаться.");
}

TEST(ImportReaders, EmptyTextGivesAnEmptyDraft) {
    // The readers share one signature, which lets the braces form a list of function pointers.
    for (auto reader : {readSpellText, readItemText, readCreatureText, readFeatText, readInvocationText,
                        readConditionText, readRaceText, readClassText, readBackgroundText}) {
        // The draft must be an empty object, not null, so a caller can go on adding keys.
        EXPECT_EQ(reader(""), Json::object());
        // The no-break space counts as blank too, though it takes two bytes in UTF-8 and ordinary
        // space checks miss it.
        EXPECT_EQ(reader(" \n\t\r\n\u00A0 "), Json::object());
    }
    EXPECT_EQ(textReaderFor("spell"), &readSpellText);
    EXPECT_EQ(textReaderFor("background"), &readBackgroundText);
    // A null pointer marks an unknown kind, so a caller has to test it before calling.
    EXPECT_EQ(textReaderFor("spells"), nullptr);
}

TEST(ImportReaders, HostileInputEndsQuickly) {
    // Invalid bytes, a long run of pattern-heavy words, a single enormous line.
    std::string bad = "Огонь\xff\xfe\n\xd0\n" + std::string(3000, '[') + "\n";
    // The words are the openings of several patterns without their proper endings, repeated 3000
    // times, so a search that backtracks badly would have to start over at every one.
    std::string heavy;
    for (int i = 0; i < 3000; ++i) heavy += "спасброск увеличьте значение владение концентрац 1к6 ";
    // 200000 letters with no blank or line break: a single word that is title and text at once.
    std::string oneLine(200000, 'a');
    for (const std::string* t : {&bad, &heavy, &oneLine})
        for (auto reader : {readSpellText, readItemText, readCreatureText, readFeatText, readInvocationText,
                            readConditionText, readRaceText, readClassText, readBackgroundText}) {
            Json d = reader(*t);
            EXPECT_TRUE(d.is_object());
            // nlohmann's dump throws on invalid UTF-8 by default, so this proves that the stray
            // bytes and the cut-off two-byte letter did not reach the draft.
            EXPECT_NO_THROW(d.dump());
        }
    // The result does not matter; the search for titles must merely survive the same load.
    EXPECT_NO_THROW(splitImportText(heavy));
}

TEST(ImportSplit, DashLinesAndEntryTitles) {
    // Dash lines may be longer than three and padded with blanks, with either kind of line ending.
    // The empty pieces after the last entry must not become entries.
    auto three = splitImportText("Первая запись\nтекст\n---\nВторая запись\r\n  -----  \r\nТретья запись\n---\n\n---");
    EXPECT_EQ(three, (std::vector<std::string>{"Первая запись\nтекст", "Вторая запись", "Третья запись"}));

    // The second line has Latin in brackets but continues as a sentence, so it must not open an
    // entry. The last title carries round brackets and two book codes and must still count as one.
    const std::string page =
        "Заклинания из дополнения, собранные для нашего стола.\n"
        "Смотрите статью [Spellcasting] об общих правилах.\n"
        "Огненный шар [Fireball] PHB\n"
        "3 круг, воплощение\n"
        "Пламя разливается по площади.\n"
        "Щит веры (жреца) [Shield of Faith] PHB, XGE\n"
        "1 круг, ограждение\n"
        "Мерцающее поле окружает союзника.\n";
    auto entries = splitImportText(page);
    ASSERT_EQ(entries.size(), 2u) << "the preface and the 'see article' line are dropped";
    // An entry runs from its title to the line before the next title, without the closing line
    // break.
    EXPECT_EQ(entries[0], "Огненный шар [Fireball] PHB\n3 круг, воплощение\nПламя разливается по площади.");
    EXPECT_EQ(entries[1].rfind("Щит веры (жреца) [Shield of Faith] PHB, XGE\n", 0), 0u);

    // Cuts up to the first title and keeps everything after it, so the second entry stays in the
    // text as well.
    EXPECT_EQ(trimImportPreamble(page).rfind("Огненный шар [Fireball]", 0), 0u);
    // With no title to cut at, the whole text is kept; only the outer blanks and the CR LF endings
    // are tidied.
    EXPECT_EQ(trimImportPreamble("  Просто текст\r\nбез заголовков  "), "Просто текст\nбез заголовков");

    // Titles that do not qualify: lower-case start, no Latin in brackets, a source line.
    EXPECT_EQ(splitImportText("огненный шар [Fireball]\nтекст\nЩит [Щит]\nИсточник [Source] PHB").size(), 1u);
    // Blank input gives no entries at all, not one empty entry.
    EXPECT_TRUE(splitImportText(" \n\n ").empty());
}
