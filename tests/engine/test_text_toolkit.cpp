/*
 * Pins the observable behaviour of the regex, collation, case, blank-trimming and UTF-8 helpers by
 * running fixed inputs against exact results. The tests share no state and can run in any order.
 * Most literals are UTF-8 text, so expected sizes and offsets count bytes, while malformed input
 * is spelled with hex escapes.
 */
#include "engine/text/collate.h"
#include "engine/text/regex.h"
#include "engine/text/utf8.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace vm::text;

TEST(TextRegex, CyrillicIsCaseInsensitiveByDefault) {
    static const Regex kHedgehog{"ёж"};
    EXPECT_TRUE(kHedgehog.test("ЁЖИК"));
    EXPECT_TRUE(kHedgehog.test("колючий Ёж"));
    EXPECT_FALSE(kHedgehog.test("еж"));  // ё and е stay different letters

    // ё needs its own place in the class because U+0451 lies outside the а-я range, U+0430 to
    // U+044F.
    static const Regex kWord{R"(^[а-яё]+$)"};
    EXPECT_TRUE(kWord.test("ЁЛКА"));
    EXPECT_FALSE(kWord.test("ёлka"));

    static const Regex kWordChars{R"(^\w+\b)"};  // Unicode classes: \w and \b know Cyrillic
    auto m = kWordChars.search("Щит+2");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->str(), "Щит");

    static const Regex kExact{"Щит", regex_flags::kCaseSensitive};
    EXPECT_FALSE(kExact.test("щит"));
    EXPECT_TRUE(kExact.test("Щит"));
}

TEST(TextRegex, CapturesByIndexAndName) {
    static const Regex kRange{R"((?<near>\d+)\s*/\s*(?<far>\d+)(?:\s*(фт))?)"};
    auto m = kRange.search("метательное (20 / 60) и ещё");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->str(), "20 / 60");
    EXPECT_EQ((*m)[1], "20");
    EXPECT_EQ(m->group("far"), "60");
    EXPECT_FALSE(m->has(3));  // the optional group did not take part
    EXPECT_EQ((*m)[3], "");
    EXPECT_EQ(m->group("nothing"), "");
    // Positions are byte offsets: 11 Cyrillic letters at two bytes each, plus a space and a
    // parenthesis, give 24, not 13.
    EXPECT_EQ(m->position(), std::string("метательное (").size());
    EXPECT_EQ(kRange.captureCount(), 3);
    EXPECT_EQ(kRange.groupIndex("far"), 2);

    static const Regex kLookbehind{R"((?<=\d )фт)"};
    EXPECT_TRUE(kLookbehind.test("30 ФТ"));
    EXPECT_FALSE(kLookbehind.test("х фт"));
    // fullMatch sees only "фт", so the lookbehind has no digit and space to find.
    EXPECT_TRUE(kLookbehind.fullMatch("фт") == false);
    static const Regex kLevel{R"(\d+\s*круг)"};
    EXPECT_TRUE(kLevel.fullMatch("3 круг"));
    EXPECT_FALSE(kLevel.fullMatch("3 круга"));
}

TEST(TextRegex, FindAllAndReplace) {
    // The class takes both Latin d and Cyrillic к, and \d* lets the count be missing, which is why
    // "к4" yields an empty group 1.
    static const Regex kDice{R"((\d*)[dк](\d+))"};
    auto all = kDice.findAll("1к8 + 2d6 и к4");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].str(), "1к8");
    EXPECT_EQ(all[1][2], "6");
    EXPECT_EQ(all[2][1], "");
    EXPECT_EQ(kDice.replace("1к8 + к4", "${1}d$2"), "1d8 + d4");
    EXPECT_EQ(kDice.replace("1к8 + к4", "[$&]", false), "[1к8] + к4");
    EXPECT_EQ(kDice.replace("1к8", "$$"), "$");
    EXPECT_EQ(kDice.replace("2к6", [](const Match& m) { return std::string(m[2]) + "×" + std::string(m[1]); }),
              "6×2");

    // an empty match advances by a whole character, never splitting a letter
    static const Regex kEmpty{"х*"};
    // The subject has no х, so the pattern matches empty at four places: before each letter and at
    // the end. Stepping by bytes would also stop inside the two-byte letters.
    EXPECT_EQ(kEmpty.replace("абв", "-"), "-а-б-в-");
    static const Regex kNamed{R"((?<w>[а-я]+))"};
    EXPECT_EQ(kNamed.replace("да нет", "<${w}>"), "<да> <нет>");
}

TEST(TextRegex, LimitsAndBadInputCountAsNoMatch) {
    static const Regex kCatastrophic{R"(^(a+)+$)"};
    std::string subject(5000, 'a');
    // The trailing '!' defeats $, and the nested quantifiers can split the run of 'a' in
    // exponentially many ways, so the search has to be cut short to finish within the bound.
    subject += '!';
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(kCatastrophic.test(subject));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    // invalid UTF-8 is never matched, the valid parts still are
    static const Regex kWord{"слово"};
    EXPECT_TRUE(kWord.test("\xff\xfe слово \xc3"));
    EXPECT_EQ(kWord.findAll("слово\xffслово").size(), 2u);

    // Construction must not throw here, since it stands outside EXPECT_THROW; the bad pattern is
    // reported on use.
    static const Regex kBroken{"(незакрыто"};
    EXPECT_THROW(kBroken.test("x"), std::invalid_argument);
    EXPECT_THROW(kBroken.test("x"), std::invalid_argument);  // and every later use

    EXPECT_FALSE(Regex("x").search("x", 5).has_value());  // start past the end
}

TEST(TextRegex, EscapedLiteralMatchesItself) {
    const std::string names[] = {"Щит +1", "Стрелы (20)", "a.b*c?", "[x]{1}|y", "$^\\#", "с пробелом и # знаком"};
    for (const auto& name : names) {
        Regex re(Regex::escape(name));
        const std::string subject = "до " + name + " после";
        auto m = re.search(subject);
        ASSERT_TRUE(m) << name;
        EXPECT_EQ(m->str(), name);
        // In extended mode bare spaces are skipped and # starts a comment, so escape has to cover
        // both for the last name to match.
        Regex extended(Regex::escape(name), regex_flags::kExtended);
        EXPECT_TRUE(extended.test(name)) << name;
    }
    EXPECT_FALSE(Regex(Regex::escape("a.c")).test("abc"));
}

TEST(TextCollation, RussianOrder) {
    // ё counts as е at first, so "ёж" falls between "еда" and "ель" by its second letter. Case
    // only breaks ties, lowercase first.
    std::vector<std::string> words = {"яблоко", "Жук", "ель", "ёж", "Ель", "еда", "apple", "Арбуз", "абрикос"};
    sortRu(words);
    // Russian puts Cyrillic before Latin; ё sorts with е
    EXPECT_EQ(words, (std::vector<std::string>{"абрикос", "Арбуз", "еда", "ёж", "ель", "Ель", "Жук", "яблоко",
                                               "apple"}));
    EXPECT_LT(compareRu("е", "ё"), 0);
    EXPECT_LT(compareRu("ёлка", "жук"), 0);  // byte order would put ё after я
    EXPECT_EQ(compareRu("Щит", "Щит"), 0);

    struct Rec {
        std::string name;
        int n;
    };
    std::vector<Rec> recs = {{"Волк", 1}, {"барсук", 2}, {"Ёрш", 3}, {"волк", 4}};
    // The explicit return type yields a view into the record; a deduced one would copy the string
    // for each call.
    sortRuBy(recs, [](const Rec& r) -> std::string_view { return r.name; });
    // n identifies the records: the expected order is 2, 4, 1, 3, with "волк" ahead of "Волк"
    // despite coming later in the input.
    EXPECT_EQ(recs[0].n, 2);
    EXPECT_EQ(recs[1].n, 4);
    EXPECT_EQ(recs[2].n, 1);
    EXPECT_EQ(recs[3].n, 3);
}

TEST(TextCase, LowerAndContains) {
    EXPECT_EQ(lowerRu("ЁЖИК И Щит"), "ёжик и щит");
    EXPECT_EQ(lowerRu("Fire Bolt"), "fire bolt");
    EXPECT_EQ(lowerRu("ÀÉ ΣΑΣ"), "àé σας");  // Unicode rules, final sigma included
    EXPECT_EQ(upperRu("ёж"), "ЁЖ");
    // The letter after \xff is Cyrillic В; a Latin B would be read as another hex digit of the
    // escape.
    EXPECT_EQ(lowerRu("Ab\xffВ"), "ab\xEF\xBF\xBDв");
    EXPECT_TRUE(containsLower("Огненный ШАР", "шар"));
    EXPECT_TRUE(containsLower("Огненный шар", "ОГНЕН"));
    EXPECT_TRUE(containsLower("Ёж", "ёЖ"));
    EXPECT_FALSE(containsLower("Ёж", "еж"));
    EXPECT_TRUE(containsLower("что угодно", ""));
    EXPECT_FALSE(containsLower("", "а"));
}

TEST(TextBlanks, TrimAndSqueeze) {
    EXPECT_EQ(trim("\u00a0\u2009 текст\u202f \u3000\n"), "текст");
    EXPECT_EQ(trim("\ufeffимя"), "имя");
    EXPECT_EQ(trim(" \u00a0\u200b "), "");
    EXPECT_EQ(trim("а б"), "а б");
    EXPECT_EQ(trimLeft("  x "), "x ");
    EXPECT_EQ(trimRight("  x\u00a0"), "  x");
    // U+00A0 is encoded as C2 A0, so trimming byte by byte would wrongly eat this lone A0.
    EXPECT_EQ(trimRight("x\xa0"), "x\xa0");  // a stray continuation byte is not a blank
    EXPECT_EQ(squeezeBlanks(" Кольцо \u00a0\t защиты\u2002+1 "), "Кольцо защиты +1");
}

TEST(TextUtf8, DecodeAndRepair) {
    std::size_t len = 0;
    EXPECT_EQ(decodeUtf8("ё", 0, len), U'ё');
    EXPECT_EQ(len, 2u);
    EXPECT_EQ(decodeUtf8("\xe2\x88", 0, len), kReplacementChar);  // truncated
    // Only one byte is consumed on failure, so a caller advancing by len resumes at the very next
    // byte.
    EXPECT_EQ(len, 1u);
    EXPECT_EQ(decodeUtf8("\xc0\xaf", 0, len), kReplacementChar);  // overlong
    EXPECT_EQ(decodeUtf8("\xed\xa0\x80", 0, len), kReplacementChar);  // surrogate
    EXPECT_EQ(decodeUtf8("\xf0\x9f\x8e\xb2", 0, len), U'🎲');
    EXPECT_EQ(len, 4u);
    // A properly encoded U+FFFD is valid text, so getting kReplacementChar from decodeUtf8 does
    // not by itself prove bad input.
    EXPECT_TRUE(isValidUtf8("ёж 🎲 \xef\xbf\xbd"));
    EXPECT_FALSE(isValidUtf8("ёж\x80"));
    EXPECT_EQ(sanitizeUtf8("a\xffб\xd0"), "a\xef\xbf\xbdб\xef\xbf\xbd");
}
