/*
 * Checks the roll log and the reader that finds dice and names of library entries in rule text.
 * Scripted dice replace chance: a case queues its faces, hands them to check, damage or
 * rollFormula through scripted(), and compares the total with what is expected. Mode, records,
 * statistics and the open flag all live in one RollLog, so each table case builds its own. The
 * text half cuts a string into pieces of plain text, links and dice. The formula of a dice piece
 * is spelled so that rollFormula accepts it, which joins the two halves.
 */
#include "engine/reftext.h"
#include "engine/roller.h"

#include "support/dice.h"

#include <gtest/gtest.h>

using namespace vm;

namespace {
// Details use the typographic minus U+2212, not the ASCII hyphen, even where the formula was typed
// with a hyphen.
const std::string kMinus = "\u2212";
RollEffect adv(const char* source) { return {"advantage", source, {}, {}}; }
RollEffect dis(const char* source) { return {"disadvantage", source, {}, {}}; }
}  // namespace

// Mode and hints are combined before a die is kept. Advantage against a disadvantage hint cancels
// out and the first die counts, so faces 5 and 18 with +1 give 6, yet the hint is still named in
// the detail. Two disadvantage hints act as one and keep the lower of two dice.
TEST(Roller, ChecksUnderModeAndHints) {
    struct Case {
        const char* what;
        std::string mode;
        int modifier;
        std::vector<RollEffect> hints;
        // Values in the order they are drawn; face(7, 20) is the random number that makes a d20
        // show 7.
        std::deque<double> dice;
        long long total;
        std::string detail;
        std::optional<std::string> crit;
        // The d20 that counted, without the modifier: 17 for the pair (4, 17).
        int keptD20;
    };
    const Case cases[] = {
        {"normal, negative modifier", "normal", -1, {}, {face(7, 20)}, 6, "к20 7 " + kMinus + "1", {}, 7},
        {"zero modifier reads +0", "normal", 0, {}, {face(12, 20)}, 12, "к20 12 +0", {}, 12},
        {"dock advantage, dice in order", "advantage", 3, {}, {face(4, 20), face(17, 20)}, 20,
         "к20 (4, 17)\u219217 +3", {}, 17},
        {"natural 20 on the second die", "advantage", 2, {}, {face(9, 20), face(20, 20)}, 22,
         "к20 (9, 20)\u219220 +2", "nat20", 20},
        {"dock advantage cancelled by a hint", "advantage", 1, {dis("отравлен")}, {face(5, 20), face(18, 20)}, 6,
         "к20 5 +1 · помеха: отравлен", {}, 5},
        {"hints alone decide", "normal", 0, {dis("отравлен"), dis("Кольчуга (нет владения)")},
         {face(15, 20), face(1, 20)}, 1, "к20 (15, 1)\u21921 +0 · помеха: отравлен, помеха: Кольчуга (нет владения)",
         "nat1", 1},
        {"advantage hint under normal", "normal", 4, {adv("Бдительный")}, {face(2, 20), face(11, 20)}, 15,
         "к20 (2, 11)\u219211 +4 · преим.: Бдительный", {}, 11},
    };
    for (const auto& c : cases) {
        RollLog log;
        log.setMode(c.mode);
        D20Roll r = log.check("Проверка", c.modifier, c.hints, scripted(c.dice));
        // Stops the test on an empty log, because front() below needs a record.
        ASSERT_EQ(log.records().size(), 1u) << c.what;
        const RollRecord& rec = log.records().front();
        EXPECT_EQ(r.total, c.total) << c.what;
        EXPECT_EQ(rec.total, c.total) << c.what;
        EXPECT_EQ(rec.detail, c.detail) << c.what;
        EXPECT_EQ(rec.crit, c.crit) << c.what;
        EXPECT_EQ(rec.kind, "check") << c.what;
        EXPECT_EQ(log.stats().d20Sum, c.keptD20) << c.what;
        EXPECT_EQ(log.mode(), c.mode) << "the mode stays after a roll: " << c.what;
    }
}

// A crit doubles the dice of each term but not the constant: 1d8+3 with faces 5 and 7 gives 5 + 7
// + 3 = 15. A lone constant is a valid formula, and zero reads "0" without a plus sign. Latin d,
// Latin k and Cyrillic к all separate count from sides.
TEST(Roller, FormulaRolls) {
    struct Case {
        const char* formula;
        bool crit;
        std::deque<double> dice;
        long long total;
        std::string label;
        std::string detail;
    };
    const Case cases[] = {
        {"1d8+3", true, {face(5, 8), face(7, 8)}, 15, "Меч ✷крит", "[5,7] +3"},
        {"1", false, {}, 1, "Меч", "+1"},
        {"0", false, {}, 0, "Меч", "0"},
        {"2к6 + 3", false, {face(1, 6), face(6, 6)}, 10, "Меч", "[1,6] +3"},
        {"2k6", false, {face(2, 6), face(3, 6)}, 5, "Меч", "[2,3]"},
        {"1d4-5", false, {face(1, 4)}, -4, "Меч", "[1] " + kMinus + "5"},
        {"1d6 + 1d4", true, {face(1, 6), face(2, 6), face(3, 4), face(4, 4)}, 10, "Меч ✷крит", "[1,2] [3,4]"},
    };
    for (const auto& c : cases) {
        RollLog log;
        log.setMode("advantage");  // formula rolls ignore the mode
        RollResult r = log.damage("Меч", c.formula, c.crit, scripted(c.dice));
        const RollRecord& rec = log.records().front();
        EXPECT_EQ(r.total, c.total) << c.formula;
        EXPECT_EQ(rec.total, c.total) << c.formula;
        EXPECT_EQ(rec.label, c.label) << c.formula;
        EXPECT_EQ(rec.detail, c.detail) << c.formula;
        EXPECT_EQ(rec.kind, "damage");
        // This field stays empty even when damage was rolled as a crit; such a crit shows in the
        // label instead.
        EXPECT_FALSE(rec.crit);
        EXPECT_EQ(log.stats().d20Count, 0) << "formula rolls stay out of the d20 average";
    }
}

TEST(Roller, LogKeepsThirtyCountsAllAndOpens) {
    RollLog log;
    EXPECT_FALSE(log.open());
    for (int i = 1; i <= 31; ++i) {
        log.setOpen(false);
        // The log replaces the id 0 with its own counter, so the 31st record gets id 31. Record 20
        // carries the single natural 20 that the statistics below must count.
        log.push({0, "r" + std::to_string(i), "death", i, "", i == 20 ? std::optional<std::string>("nat20") : std::nullopt});
        EXPECT_TRUE(log.open()) << "every record opens the panel";
    }
    EXPECT_EQ(log.records().size(), 30u);
    EXPECT_EQ(log.records().front().id, 31);
    EXPECT_EQ(log.records().front().label, "r31");
    EXPECT_EQ(log.records().back().label, "r2") << "the oldest is dropped";
    EXPECT_EQ(log.stats(), (RollStats{31, 1, 0, 0, 0})) << "pushed records without a d20 stay out of the average";

    log.clear();
    EXPECT_TRUE(log.records().empty());
    EXPECT_FALSE(log.open());
    EXPECT_EQ(log.stats().rolls, 31) << "clearing keeps the statistics";
    // The second argument is the d20 that counted. Passing it is what moves the d20 count and sum,
    // here both to 1.
    const RollRecord& next = log.push({0, "после", "check", 3, "", "nat1"}, 1);
    EXPECT_EQ(next.id, 32) << "ids never restart";
    EXPECT_EQ(log.stats(), (RollStats{32, 1, 1, 1, 1}));
    log.resetStats();
    EXPECT_EQ(log.stats(), RollStats{});
    EXPECT_EQ(log.records().size(), 1u) << "resetting statistics keeps the log";

    // An unknown mode name is not stored; the log ends up in normal.
    log.setMode("sideways");
    EXPECT_EQ(log.mode(), "normal");
}

// A dice match needs a count of one or two digits and a number of sides: "3к" has no sides, and
// "123к6" is refused whole instead of yielding "23к6". The formula loses its spaces and gets an
// ASCII hyphen, while the shown text stays as written.
TEST(ReferenceText, DiceUnderARollLabel) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> dice;  // shown text, rolled formula
    };
    const Case cases[] = {
        {"восстанавливает 2к6 + 3 хитов", {{"2к6 + 3", "2к6+3"}}},
        {"урон 1к8 − 1 колющий", {{"1к8 − 1", "1к8-1"}}},
        {"лишь 3к и ничего", {}},
        {"бросьте 1d20, затем 10К4", {{"1d20", "1d20"}, {"10К4", "10К4"}}},
        {"в 123к6 нет кубика", {}},
        {"2k6 по-латински", {{"2k6", "2k6"}}},
    };
    for (const auto& c : cases) {
        std::vector<RefPiece> pieces = dicePieces(c.text);
        std::string joined;
        std::vector<std::pair<std::string, std::string>> dice;
        for (const auto& p : pieces) {
            joined += p.str;
            if (p.kind == RefPiece::Kind::Dice) dice.emplace_back(p.str, p.formula);
        }
        EXPECT_EQ(joined, c.text) << "nothing is lost";
        EXPECT_EQ(dice, c.dice) << c.text;
    }
    std::vector<RefPiece> minus = dicePieces("1к8 − 1");
    // The match covers the whole string, so no empty text pieces may surround it.
    ASSERT_EQ(minus.size(), 1u);
    EXPECT_EQ(minus[0].expression, "1к8−1") << "the tooltip keeps the minus sign";
    EXPECT_EQ(rollFormula(minus[0].formula, scripted({face(5, 8)})).total, 4);
}

// Names also link in inflected form, as "огненного шара" does, but the related verb "ослепляет"
// must not link to the condition.
TEST(ReferenceText, LinksAndDiceTogether) {
    Library lib;
    auto put = [&](TemplateKind kind, const char* id, const char* name) {
        lib.of(kind).put(makeTemplate(kind, Json{{"id", id}, {"name", name}}));
    };
    put(TemplateKind::Spell, "fireball", "Огненный шар");
    put(TemplateKind::Condition, "blinded", "Ослеплённый");
    LinkIndex index = buildLinkIndex(lib);
    const std::string text = "Огненный шар ослепляет? Нет: Ослеплённый получает 8к6 огнём от огненного шара.";

    // Flattens the pieces to one comparable string: links as [shown text|id], dice as {formula},
    // plain text unchanged.
    auto render = [](const std::vector<RefPiece>& pieces) {
        std::string out;
        for (const auto& p : pieces) {
            if (p.kind == RefPiece::Kind::Ref) out += "[" + p.str + "|" + p.id + "]";
            else if (p.kind == RefPiece::Kind::Dice) out += "{" + p.formula + "}";
            else out += p.str;
        }
        return out;
    };
    EXPECT_EQ(render(referencePieces(text, &index, "", true)),
              "[Огненный шар|fireball] ослепляет? Нет: [Ослеплённый|blinded] получает {8к6} огнём от "
              "[огненного шара|fireball].");
    EXPECT_EQ(render(referencePieces(text, &index, "fireball", false)),
              "Огненный шар ослепляет? Нет: [Ослеплённый|blinded] получает 8к6 огнём от огненного шара.")
        << "its own name never links, and no dice without a roll label";
    // Without an index there are no links, but dice are still found.
    EXPECT_EQ(render(referencePieces(text, nullptr, "", true)),
              "Огненный шар ослепляет? Нет: Ослеплённый получает {8к6} огнём от огненного шара.");
    // Empty text gives no pieces at all, not one empty piece.
    EXPECT_TRUE(referencePieces("", &index, "", true).empty());
}
