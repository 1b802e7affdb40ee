/*
 * Pins down the formula parser and the dice formatter through tables of input and exact output.
 * Most cases go through errorOf, which turns either outcome of parseFormula, the formatted value
 * or the exception's text, into one string, so success and failure are compared in the same way.
 * Names resolve from heroContext unless a case passes its own context. The later tests look at
 * DiceValue, the digit reader and FormulaContext directly, at very long or malformed input, and at
 * dice text that must survive being shown and parsed again.
 */
#include "engine/formula.h"
#include "engine/text/utf8.h"

#include <gtest/gtest.h>

#include <string>

using namespace vm;

namespace {

// The expected results below depend on these numbers. An odd level makes level / 2 equal 2.5, so
// floor gives 2 and ceil 3, and the negative cha shows what abs, max and unary minus do.
FormulaContext heroContext() {
    return FormulaContext{{"level", 5}, {"prof", 3}, {"str", 0}, {"dex", 2}, {"con", 1},
                          {"int", -1}, {"wis", 3}, {"cha", -1}, {"spellMod", 4}};
}

// The "no error: " prefix keeps a successful parse from ever equalling an expected message, and a
// row that should have failed shows the value it produced. Exceptions other than FormulaError pass
// through and fail the test.
std::string errorOf(std::string_view text, const FormulaContext& ctx = heroContext()) {
    try {
        DiceValue v = parseFormula(text, ctx);
        return "no error: " + formatDiceValue(v);
    } catch (const FormulaError& e) {
        return e.what();
    }
}

}  // namespace

// Rows check parsing and formatting together. Dice groups are joined with " + ", while the flat
// part is attached without spaces: 1d4 + 2d6 + 1d4 + 3 merges the two d4 groups and prints 2d6 +
// 2d4+3.
TEST(Formula, ValuesAndFormatting) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"2к6+3", "2d6+3"},
        {"2Д6 + 1д4", "2d6 + 1d4"},
        {"1d8 - 1", "1d8-1"},
        {"1d8 − 1", "1d8-1"},  // typographic minus
        {"0", "0"},
        {"d20", "1d20"},
        {"D8", "1d8"},
        {"dex", "2"},
        {"2 * 1d8 + level", "2d8+5"},
        {"(1d6 + 1) * 2", "2d6+2"},
        {"1d4 + 2d6 + 1d4 + 3", "2d6 + 2d4+3"},
        {"1d6 + 1d8", "1d8 + 1d6"},  // largest dice first
        {"2d6 - 1 - 1", "2d6-2"},
        {"floor(level / 2)", "2"},
        {"ceil(level / 2)", "3"},
        {"round(5 / 2)", "3"},
        {"round(0 - 5 / 2)", "-2"},  // halves go up
        {"round(7 / 3)", "2"},
        {"abs(cha * 3)", "3"},
        {"max(1, cha)", "1"},
        {"min(4, wis, 9)", "3"},
        {"max(1, 2, 7, 3)", "7"},
        {"floor(7 / 2) + ceil(0 - 7 / 2)", "0"},
        {"level / 2", "2.5"},
        {"1 / 4", "0.25"},
        {"-cha", "1"},
        {"+-+3", "-3"},
        {"2 - -3", "5"},
        {"2 * 3 + 4 * 5", "26"},
        {"2 * (3 + 4) * 5", "70"},
        {"12 / 2 / 3", "2"},  // left-associative
        {"10 - 4 - 3", "3"},
        {"1d10 + spellMod", "1d10+4"},
        {"3d6 * 0 + 5", "5"},  // a zero count is not written
        {"1d6 * (3 / 2)", "1.5d6"},
        {"  2d6\t+\n3 ", "2d6+3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf(c.text), std::string("no error: ") + c.expected) << c.text;
    }
}

TEST(Formula, DiceGroupsCancelAndMerge) {
    DiceValue v = parseFormula("2d6 + 1d4 + 3 * 1d6 + 2");
    // The assertion must stop the test here, because the next lines index the vector.
    ASSERT_EQ(v.dice.size(), 2u);
    // DiceGroup is written sides first, then count: {6, 5} is 5d6, from 2d6 plus 3 * 1d6.
    EXPECT_EQ(v.dice[0], (DiceGroup{6, 5}));
    EXPECT_EQ(v.dice[1], (DiceGroup{4, 1}));
    EXPECT_EQ(v.flat, 2);
    // groups whose counts add up to 0 are dropped from the list
    DiceValue c = parseFormula("1d6 * 2 + 1d6 * (0 - 2) + 1d4");
    // The d6 counts are 1 * 2 and 1 * -2, so the d4 group moves to index 0. The negative count has
    // to come from a multiplication, since subtracting dice is refused.
    ASSERT_EQ(c.dice.size(), 1u);
    EXPECT_EQ(c.dice[0].sides, 4);
}

// Messages are compared whole, so wording and quoted fragments are fixed here. An unclosed bracket
// in a call names the function, while a plain one quotes the formula. Unary minus before dice
// gives the same message as binary minus.
TEST(Formula, EveryErrorMessage) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"1.5", "Недопустимый символ в формуле: «.» (1.5)"},
        {"2к6 @ 1", "Недопустимый символ в формуле: «@» (2d6 @ 1)"},
        {"уровень", "Недопустимый символ в формуле: «у» (уровень)"},
        {"2 level", "Лишние символы в формуле: 2 level"},
        {"1)", "Лишние символы в формуле: 1)"},
        {"1 +", "Неожиданный конец формулы: 1 +"},
        {"", "Неожиданный конец формулы: "},
        {"(1 + 2", "Незакрытая скобка: (1 + 2"},
        {"(1 2)", "Незакрытая скобка: (1 2)"},
        {"* 2", "Неожиданный токен в формуле: * 2"},
        {"()", "Неожиданный токен в формуле: ()"},
        {"1 + , 2", "Неожиданный токен в формуле: 1 + , 2"},
        {"foo + 1", "Неизвестная переменная «foo» в формуле: foo + 1"},
        {"foo(1)", "Неизвестная функция «foo»"},
        {"max(1, 1d4)", "Функция «max» не принимает кости"},
        {"max(1, 2", "Незакрытая скобка вызова «max»"},
        {"floor(level 2)", "Незакрытая скобка вызова «floor»"},
        {"10 - 1d4", "Вычитание костей не поддерживается"},
        {"-1d6", "Вычитание костей не поддерживается"},
        {"1d6 * 1d6", "Умножение костей на кости не поддерживается"},
        {"1d6 / 2", "Деление костей не поддерживается"},
        {"6 / (1d4 + 1)", "Деление костей не поддерживается"},
        {"4 / 0", "Деление на ноль в формуле"},
        {"4 / (level - 5)", "Деление на ноль в формуле"},
        {"max()", "Функция «max» требует хотя бы один аргумент"},
        {"floor()", "Функция «floor» требует хотя бы один аргумент"},
        // the whole text is read before it is parsed: a bad character outranks the rest
        {"foo(1) + 2 # note", "Недопустимый символ в формуле: «#» (foo(1) + 2 # note)"},
        {"4 / 0 ;", "Недопустимый символ в формуле: «;» (4 / 0 ;)"},
        {"(((1 &", "Недопустимый символ в формуле: «&» ((((1 &)"},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.text), c.message) << c.text;

    // an identifier without a context entry
    EXPECT_EQ(errorOf("dex", {}), "Неизвестная переменная «dex» в формуле: dex");
    // {formula} is the text as passed, except for the bad-character message
    EXPECT_EQ(errorOf("2к6 + x"), "Неизвестная переменная «x» в формуле: 2к6 + x");
    // A long text is quoted by its first 80 characters; a result past the double range
    // is an error, not "inf".
    std::string product = "10000";
    // 81 factors of 10^4 make 10^324, beyond the largest double of about 1.8 * 10^308.
    for (int i = 0; i < 80; ++i) product += " * 10000";
    std::string sum;
    // One repeat is 4 characters but 5 bytes, as the Cyrillic letter takes two. The 80-character
    // cut therefore falls after 20 repeats, at byte 100.
    for (int i = 0; i < 100; ++i) sum += "я + ";
    const std::string cut80 = product.substr(0, 80) + "…";
    // The second row would compute infinity minus infinity, which is NaN, and must still report a
    // number that is too large. A missing operand or an unknown name after the overflowing product
    // is reported instead of the overflow.
    const struct {
        std::string text;
        std::string message;
    } longCases[] = {
        {product, "Слишком большое число в формуле: " + cut80},
        {product + " - " + product, "Слишком большое число в формуле: " + cut80},
        {"floor(" + product + ") + 1d6", "Слишком большое число в формуле: " + ("floor(" + product).substr(0, 80) + "…"},
        {product + " +", "Неожиданный конец формулы: " + cut80},
        {product + " + " + std::string(500, 'x'), "Неизвестная переменная «" + std::string(80, 'x') + "…» в формуле: " + cut80},
        {sum, "Недопустимый символ в формуле: «я» (" + sum.substr(0, 100) + "…)"},  // 80 characters, 100 bytes
    };
    for (const auto& c : longCases) EXPECT_EQ(errorOf(c.text), c.message) << c.text.substr(0, 40);
}

TEST(Formula, EvaluateRequiresANumber) {
    EXPECT_EQ(evaluateFormula("wis + level", heroContext()), 8);
    EXPECT_EQ(evaluateFormula("cha + floor(level / 2)", heroContext()), 1);
    EXPECT_DOUBLE_EQ(evaluateFormula("level / 4", heroContext()), 1.25);
    try {
        evaluateFormula("1d8 + 2к4");
        // Without this line a call that throws nothing would let the test pass.
        FAIL() << "no error";
    } catch (const FormulaError& e) {
        EXPECT_STREQ(e.what(), "Формула содержит кости, ожидалось число: 1d8 + 2к4");
    }
    // Errors found while parsing reach the caller of evaluateFormula as the same exception type.
    EXPECT_THROW(evaluateFormula("4 / 0"), FormulaError);
}

// Digits before the dice letter are capped at kMaxDiceCount, sides and plain numbers at
// kMaxNumber. Too many digits are not an error: 1000d6 reads as 999d6.
TEST(Formula, NumbersSaturateWhileReading) {
    DiceValue v = parseFormula("123456789012345678901234567890d99999999999999");
    ASSERT_EQ(v.dice.size(), 1u);
    EXPECT_EQ(v.dice[0].count, kMaxDiceCount);
    EXPECT_EQ(v.dice[0].sides, kMaxNumber);
    EXPECT_EQ(parseFormula("1000d6").dice[0].count, 999);
    EXPECT_EQ(parseFormula("99999999999999999999999").flat, kMaxNumber);
    // Zero sides are accepted and the group stays in the list, unlike a group whose count is zero.
    EXPECT_EQ(parseFormula("d0").dice[0], (DiceGroup{0, 1}));
    EXPECT_EQ(formatDiceValue(parseFormula("2d0")), "2d0");
}

// The position is both input and output: reading "d20+1" from 1 returns 20 and leaves it at 3.
// With no digit there the result is 0 and the position does not move, which is how a caller tells
// a missing number from a written 0.
TEST(Formula, ReadDigitsStopsAtTheRunAndSaturates) {
    struct Case {
        const char* text;
        std::size_t start;
        int cap;
        int value;
        std::size_t end;
    } cases[] = {
        {"123", 0, kMaxNumber, 123, 3},
        {"d20+1", 1, kMaxNumber, 20, 3},
        {"12a3", 0, kMaxNumber, 12, 2},
        {"x", 0, kMaxNumber, 0, 0},
        {"", 0, kMaxNumber, 0, 0},
        {"1000", 0, kMaxDiceCount, kMaxDiceCount, 4},
        {"999", 0, kMaxDiceCount, 999, 3},
        // far beyond any integer type: the whole run is consumed, the value capped
        {"99999999999999999999999999999999999999+1", 0, kMaxNumber, kMaxNumber, 38},
    };
    for (const auto& c : cases) {
        std::size_t pos = c.start;
        EXPECT_EQ(readDigits(c.text, pos, c.cap), c.value) << c.text;
        EXPECT_EQ(pos, c.end) << c.text;
    }
}

TEST(Formula, HostileInputFailsCleanly) {
    // deep nesting is refused, not a stack overflow
    std::string deep(100000, '(');
    EXPECT_THROW(parseFormula(deep + "1"), FormulaError);
    // Signs count as nesting too, so a long run of unary minus must be refused like a run of
    // brackets.
    EXPECT_THROW(parseFormula(std::string(100000, '-') + "1"), FormulaError);
    // The letters run into "max" and form one name of 5003 letters, followed by 5001 opening
    // brackets.
    EXPECT_THROW(parseFormula(std::string(5000, 'm') + "max(" + std::string(5000, '(')), FormulaError);
    // nesting within the bound works
    std::string ok = std::string(150, '(') + "1d6" + std::string(150, ')') + "+1";
    // A nesting limit lowered to where 150 brackets no longer fit would fail here.
    EXPECT_EQ(formatDiceValue(parseFormula(ok)), "1d6+1");

    // invalid bytes never end up in a message
    std::string msg = errorOf("1 + \xff\xfe");
    EXPECT_TRUE(text::isValidUtf8(msg)) << msg;
    // The escaped bytes are U+FFFD in UTF-8. Both bad bytes get their own replacement in the
    // quoted text, while the character named first is the first bad one alone.
    EXPECT_EQ(msg, "Недопустимый символ в формуле: «\xEF\xBF\xBD» (1 + \xEF\xBF\xBD\xEF\xBF\xBD)");
    // The explicit length keeps the NUL in the string; built from the literal alone it would end
    // before it.
    EXPECT_EQ(errorOf(std::string("1\0", 2)),
              "Недопустимый символ в формуле: «\uFFFD» (1\uFFFD)");  // a NUL cannot travel in what()

    // long flat chains stay linear and exact
    std::string sum = "1";
    // 20000 repeats add one d6 and 1 each to the starting 1, giving 20000d6 and 20001. The cap of
    // 999 applies to a count as it is read, not to a sum of groups.
    for (int i = 0; i < 20000; ++i) sum += " + 1d6 + 1";
    DiceValue v = parseFormula(sum);
    EXPECT_EQ(formatDiceValue(v), "20000d6+20001");
}

TEST(Formula, ContextHoldsManyNamesAndReplaces) {
    FormulaContext ctx;
    for (int i = 0; i < 30; ++i) ctx.set("v" + std::to_string(i), i);
    // set returns the context, so calls can be chained, and a known name gets a new value without
    // adding an entry. The sum below is 100 - 7 + 29 + 0 = 122.
    ctx.set("v3", 100).set("v25", -7);
    EXPECT_EQ(ctx.size(), 30u);
    EXPECT_EQ(evaluateFormula("v3 + v25 + v29 + v0", ctx), 122);
    EXPECT_EQ(ctx.find("v30"), nullptr);
    // names run over Latin letters, digits and "_"
    EXPECT_EQ(evaluateFormula("_a_1*2", FormulaContext{{"_a_1", 4}}), 8);
}

// DiceValue is written flat part first, then the groups. A negative zero prints without its sign,
// and a zero-count group between two others disappears together with its " + ".
TEST(Formula, FormatDiceValueDirectly) {
    EXPECT_EQ(formatDiceValue(DiceValue{}), "0");
    EXPECT_EQ(formatDiceValue(DiceValue{2.5, {}}), "2.5");
    EXPECT_EQ(formatDiceValue(DiceValue{-0.0, {}}), "0");
    EXPECT_EQ(formatDiceValue(DiceValue{-3, {{6, 0}}}), "-3");  // only zero-count groups: the flat alone
    EXPECT_EQ(formatDiceValue(DiceValue{7, {{8, 2}, {4, 0}, {6, 1}}}), "2d8 + 1d6+7");
    EXPECT_EQ(formatDiceValue(DiceValue{-1.5, {{10, 3}}}), "3d10-1.5");
}

// Dice as shown: the dice letter is "к", a minus beside a digit is "−", words and
// dashes stay; a formula shown reads back to the same dice.
TEST(Formula, ShownDiceReadsBackTheSame) {
    // The formula flag marks rows whose shown text must also parse; the others are words and
    // dashes that parseFormula is not asked to read.
    struct Case {
        std::string in, shown;
        bool formula;
    };
    // A bare d20 stays without a count here, whereas formatDiceValue writes 1d20. In d20s and add3
    // letters touch the dice pattern, so the text is left alone.
    const std::vector<Case> cases = {
        {"1d10+4", "1к10+4", true},       {"1к4-1", "1к4−1", true},    {"2D6", "2к6", true},
        {"2d6 + 1d4", "2к6 + 1к4", true}, {"1d8 - 1", "1к8 − 1", true}, {"d20", "к20", true},
        {"-2", "−2", true},               {"7", "7", true},             {"—", "—", false},
        {"1d8 колющий", "1к8 колющий", false}, {"d20s", "d20s", false}, {"add3", "add3", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shownDice(c.in), c.shown) << c.in;
        if (c.formula) {
            // Parsed values are compared, not texts, so the Cyrillic letter and the typographic
            // minus must both be accepted on the way back.
            EXPECT_EQ(formatDiceValue(parseFormula(c.shown)), formatDiceValue(parseFormula(c.in))) << c.in;
        }
    }
}
