// Shared helpers of the text readers: titles, sentence case, fields, ability and
// skill words, number words.
#include "engine/import/helpers.h"
#include "engine/import/text_util.h"

#include "engine/text/regex.h"

#include <gtest/gtest.h>

#include <random>

using namespace vm;

using Pairs = std::vector<std::pair<std::string, int>>;
using Keys = std::vector<std::string>;

// Each row feeds one raw title line through cleanEntryName. In "Огненный шар [Fireball]   XGE,
// TCE" the bracket group goes, then both codes with the comma between them. A bullet is dropped at
// the end of a line but kept at its start.
TEST(ImportHelpers, CleanEntryNameStripsBracketsCodesAndTrailingMarks) {
    struct Case {
        const char* line;
        const char* name;
    };
    const Case cases[] = {
        {"Огненный шар [Fireball] PHB", "Огненный шар"},
        {"Огненный шар [Fireball]   XGE, TCE", "Огненный шар"},
        {"Щит веры [Shield of Faith] PHB2:", "Щит веры"},
        {"  Кольцо невидимости:  ", "Кольцо невидимости"},
        {"• Скрытый удар •", "• Скрытый удар"},
        {"Большой зал...", "Большой зал"},
        {"Ледяной [Ice] кинжал", "Ледяной кинжал"},   // a group inside the title leaves one space
        {"Плащ эльфов ⋮", "Плащ эльфов"},
        {"Книга XIV века", "Книга XIV века"},            // a code not at the end stays
        {"Перчатки SUPERHERO", "Перчатки SUPERHERO"},    // a long capital word is no book code
        {"PHB", ""},                                      // only a code: nothing left
    };
    for (const auto& c : cases) EXPECT_EQ(cleanEntryName(c.line), c.name) << c.line;
}

// cleanEntryName reads each line in one pass; it gives what the three patterns it
// replaced gave, on lines pieced together from everything those patterns look at.
TEST(ImportHelpers, CleanEntryNameAgreesWithThePatternsItReplaced) {
    namespace rf = text::regex_flags;
    // The spaces around a group are matched with it and the whole is replaced by one space, so the
    // words on either side neither merge nor end up two spaces apart. A "[" that is never closed
    // matches nothing and stays.
    const text::Regex brackets{R"(\s*\[[^\]]*\]\s*)"};
    // A code is two to four Latin capitals with up to three digits, and it must follow the line
    // start, a space or a comma. So "PHB" and "TCE2" match at the end of a line, while "ABCDE" and
    // "PHB1234" do not. Case has to count here, or a short lower-case Latin word at the end would
    // be cut as well.
    const text::Regex codes{R"((?:(?:^|[\s,]+)[A-Z]{2,4}[0-9]{0,3})+[\s:•·⋮.]*$)", rf::kCaseSensitive};
    const text::Regex tail{R"([\s:•·⋮.]+$)"};
    // The order matters: taking out a bracket group can bring a code to the end of the line. "Щит
    // PHB [x]" first becomes "Щит PHB ", and only then can the code pattern, anchored at the end,
    // reduce it to "Щит".
    auto reference = [&](const std::string& line) {
        std::string s = brackets.replace(line, " ");
        s = codes.replace(s, "", false);
        s = tail.replace(s, "", false);
        return imp::trimmed(s);
    };
    // The pieces sit on both sides of the pattern limits: "A" is too short for a code and "ABCDE"
    // too long, "123" is the longest digit tail and "1234" is past it. The multi-byte spaces and
    // letters check that both ways agree on what counts as a space.
    const char* const pieces[] = {" ",  "  ", ",",  ", ", "[",    "]",   "[x]", "Щит", "x",  "PHB", "AB", "A",
                                  "ABCDE", "1", "12", "123", "1234", ":", ".",   "•",   "·",  "⋮",   "\u00A0", "\t",
                                  "\u2003", "\u200B", "é", "XIV", "TCE2"};
    // The fixed seed repeats the same lines on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 rng(24);
    // Both bounds of the distribution are inclusive, hence the size minus one for the index. A
    // line has one to seven pieces, so the empty line is not tried here.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1), count(1, 7);
    for (int i = 0; i < 20000; ++i) {
        std::string line;
        for (std::size_t n = count(rng); n > 0; --n) line += pieces[pick(rng)];
        // ASSERT stops at the first mismatch instead of reporting thousands, and the quotes around
        // the line make leading and trailing spaces visible.
        ASSERT_EQ(cleanEntryName(line), reference(line)) << "line: «" << line << "»";
    }
}

TEST(ImportHelpers, SentenceCaseCalmsShoutingAndStartsSentences) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"ЗАЩИТА ОТ ЗЛА. ВЫ МОЖЕТЕ", "Защита от зла. Вы можете"},
        {"ПОСОХ СТРАННИКА, дорожная сума", "Посох странника, дорожная сума"},
        {"Меч В ножнах И щит", "Меч в ножнах и щит"},         // stray one-letter capitals
        {"В пути. А потом", "В пути. А потом"},                  // first word and sentence starts keep them
        {"первая строка\n  вторая строка", "Первая строка\n  Вторая строка"},
        {"что это? ничего… пусто! конец", "Что это? Ничего… Пусто! Конец"},
        {"Аббревиатура КД не шумит", "Аббревиатура кд не шумит"},
        {"Уже нормальный текст. Без изменений.", "Уже нормальный текст. Без изменений."},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sentenceCase(c.in), c.out) << c.in;
        // A second pass must change nothing, so the capitals that the first pass put at sentence
        // starts have to survive it.
        EXPECT_EQ(sentenceCase(sentenceCase(c.in)), sentenceCase(c.in)) << "twice is once: " << c.in;
    }
}

TEST(ImportHelpers, FieldValueFindsKeysInOrderWithOptionalColon) {
    // The sample mixes the layouts a field can have: no colon, a colon with padding around the
    // value, a colon with nothing after it, and a space before the colon.
    const std::string text =
        "Дальность 60 футов\n"
        "  Время накладывания:   1 бонусное действие  \n"
        "Время:\n"
        "вес : 3 фунта\n";
    EXPECT_EQ(fieldValue(text, {"Дальность"}), "60 футов");
    // Keys are tried in the order given, so a longer key has to come before a shorter one that
    // begins it. "Время" alone stops at the same line and returns the rest of the longer label as
    // its value.
    EXPECT_EQ(fieldValue(text, {"Время накладывания", "Время"}), "1 бонусное действие");
    EXPECT_EQ(fieldValue(text, {"Вес"}), "3 фунта") << "keys compare without case";
    EXPECT_EQ(fieldValue(text, {"Время"}), "накладывания:   1 бонусное действие")
        << "a key may be the start of a longer word when the colon is optional";
    // The value must come from the key's own line. If the search ran over the line break, the bare
    // line would return the weight line that follows it.
    EXPECT_EQ(fieldValue(text, {"Время"}, true), std::nullopt) << "the bare 'Время:' line has no value";
    EXPECT_EQ(fieldValue(text, {"Дальность"}, true), std::nullopt) << "strict keys need the colon";
    EXPECT_EQ(fieldValue(text, {"Цена", "Стоимость"}), std::nullopt);
}

TEST(ImportHelpers, PickNameLineAndBodyText) {
    static const text::Regex kPrereq{R"(^\s*Требование\s*:)"};
    std::vector<std::string> lines = {"1.", "Требование: Сила 13", "Могучий бросок [Mighty Throw] PHB", "PHB",
                                      "Вы бросаете предметы дальше."};
    // pickNameLine passes over the number and the line matched by the pattern, and returns the
    // title already cleaned of its bracket and code.
    std::string name = pickNameLine(lines, &kPrereq);
    EXPECT_EQ(name, "Могучий бросок");
    // bodyText gets the cleaned name, not the raw line, so it has to recognise the title although
    // "[Mighty Throw] PHB" still stands in it. The number line was skipped as a title but stays in
    // the body.
    EXPECT_EQ(bodyText(lines, name, &kPrereq), "1.\nВы бросаете предметы дальше.")
        << "the title, the excluded line and the bare code go";
    EXPECT_EQ(pickNameLine({"7", "PHB"}), "PHB") << "a title made only of a code stays as written";
    EXPECT_EQ(pickNameLine({"1", "2"}), "1") << "no fit line: the first";
    EXPECT_EQ(pickNameLine({}), "");
}

TEST(ImportHelpers, AbilityWordsAndMentions) {
    struct Case {
        const char* word;
        std::optional<std::string> key;
    };
    // The near misses set how much of a word must match: "телега" shares its first three letters
    // with "Тело", and "интерес" its first four with "Интеллекта", yet neither is an ability.
    const Case cases[] = {{"Силе", "str"},        {"ЛОВКОСТИ", "dex"}, {"телосложения", "con"}, {"Тело", "con"},
                          {"Интеллекта", "int"},  {"мудрость", "wis"}, {"Харизмой", "cha"},     {"телега", std::nullopt},
                          {"интерес", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(abilityFromWord(c.word), c.key) << c.word;

    // The keys do not follow the text: Wisdom is named first but comes second, and Strength, named
    // twice, is listed once.
    EXPECT_EQ(abilitiesMentioned("Спасброски: Мудрость, СИЛА; снова сила"), (Keys{"str", "wis"}));
    EXPECT_EQ(abilitiesMentioned("ловкость-интеллект"), (Keys{"dex", "int"})) << "split at non-Russian characters";
}

TEST(ImportHelpers, AbilityBonusesFromEveryPhrasing) {
    struct Case {
        const char* text;
        Pairs bonuses;
    };
    // A number counts only when tied to an ability word, so the attack bonus and the speed
    // increase of 10 give nothing. In the second row "Мудрости на 1" has no verb of its own and
    // still gets its 1.
    const Case cases[] = {
        {"Вы получаете +2 к Силе и +1 к Харизме.", {{"str", 2}, {"cha", 1}}},
        {"Значение вашего Телосложения увеличивается на 2, а значение Мудрости на 1.", {{"con", 2}, {"wis", 1}}},
        {"Ваша Ловкость повышается на 2.", {{"dex", 2}}},
        {"Интеллект растет на 1.", {{"int", 1}}},  // е for ё
        {"Увеличьте значение вашей Мудрости на 1.", {{"wis", 1}}},
        {"Поднимите Харизму на 2", {{"cha", 2}}},
        {"Сила +2, Ловкость +1", {{"str", 2}, {"dex", 1}}},
        {"+2 к Силе. Позже: Сила +1", {{"str", 1}}},   // a later mention of the same ability wins
        {"+2 к броску атаки, скорость увеличивается на 10", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(abilityBonusesFromText(c.text), c.bonuses) << c.text;
}

TEST(ImportHelpers, SkillsFromListsAndMentions) {
    // skillsFromList keeps the order of the list and drops the repeated "скрытность" whatever its
    // case. skillsMentioned below sorts its result instead.
    EXPECT_EQ(skillsFromList("Ловкость рук, Скрытность; Анализ, скрытность"),
              (Keys{"sleightOfHand", "stealth", "investigation"}));
    EXPECT_EQ(skillsFromList("Магия и История"), (Keys{"arcana"})) << "one skill per piece";
    EXPECT_EQ(skillsMentioned("владение Скрытностью, Акробатикой и Медициной"),
              (Keys{"acrobatics", "medicine", "stealth"}))
        << "canonical order";
    // "Ловкость рук" contains the word for Dexterity, so the result is the three Dexterity skills
    // and Природа is not among them.
    EXPECT_EQ(choiceListSkills("Акробатика, Ловкость рук, Природа"), (Keys{"acrobatics", "sleightOfHand", "stealth"}))
        << "a list naming an ability word gives all its skills";
}

TEST(ImportHelpers, SkillChoicePhrases) {
    struct Case {
        const char* text;
        std::optional<int> count;
        Keys from;
        const char* matchedStart;
    };
    // The count and the list are read separately: a phrase without a list before its end still
    // gives a count, with `from` empty. The skills come back in canonical order, so "Анализ,
    // История" gives history first.
    const Case cases[] = {
        {"Выберите два навыка из следующих: Атлетика, Запугивание, Природа. Прочее.", 2,
         {"athletics", "intimidation", "nature"}, "Выберите два"},
        {"выберите 3 навыка из перечисленных Анализ, История", 3, {"history", "investigation"}, "выберите 3"},
        {"Проницательность и два из навыков Обман, Убеждение или Запугивание по вашему выбору", 2,
         {"deception", "intimidation", "persuasion"}, "два из"},
        {"два из следующих навыков по вашему выбору: Обман, Убеждение", 2, {}, "два из"},  // list after the phrase
        {"Один  навык\nна  выбор", 1, {}, "Один"},
        {"трёх навыков по выбору", 3, {}, "трёх"},
        {"Навыки: Атлетика, Выживание", std::nullopt, {}, ""},
        {"двадцать навыков по выбору", std::nullopt, {}, ""},  // not a count word
    };
    for (const auto& c : cases) {
        auto m = skillChoiceFromText(c.text);
        ASSERT_EQ(m.has_value(), c.count.has_value()) << c.text;
        if (!m) continue;
        EXPECT_EQ(m->count, *c.count) << c.text;
        EXPECT_EQ(m->from, c.from) << c.text;
        // rfind with position 0 can match only at the start, so this tests that the phrase begins
        // with the expected words.
        EXPECT_EQ(m->matched.rfind(c.matchedStart, 0), 0u) << m->matched;
        // The matched phrase keeps the double spaces and the line break of its source, so a caller
        // can find it again in the text.
        EXPECT_NE(std::string(c.text).find(m->matched), std::string::npos) << "the phrase is cut from the text as is";
    }
}

TEST(ImportHelpers, CountWords) {
    struct Case {
        const char* word;
        int n;
    };
    // A word that is not recognised, or an empty one, counts as 1. Digits are capped at 1000000,
    // which keeps 99999999999 from overflowing an int.
    const Case cases[] = {{"4", 4}, {"12", 12}, {"одного", 1}, {"ОДНУ", 1}, {"две", 2}, {"двух", 2},
                          {"трёх", 3}, {"трех", 3}, {"пять", 1}, {"", 1}, {"99999999999", 1000000}};
    for (const auto& c : cases) EXPECT_EQ(countWord(c.word), c.n) << c.word;
}

TEST(ImportHelpers, LookalikeLettersInsideRussianWordsBecomeCyrillic) {
    // Latin a, o, p, c, e, x, K inside Cyrillic words, as recognised pages have them.
    EXPECT_EQ(imp::foldLookalikes("Oгнeнный шap, KД 15, 8d6, PHB, Xoлод"), "Огненный шар, КД 15, 8d6, PHB, Холод");
    EXPECT_EQ(imp::foldLookalikes("cantrip Fireball"), "cantrip Fireball") << "Latin words stay";
    // Letters are lowered and each run of other characters becomes a single hyphen, so " (" gives
    // one hyphen and the closing ")!" leaves one at the end.
    EXPECT_EQ(imp::slugify("Путь  Берсерка (PHB)!"), "путь-берсерка-phb-");
}
