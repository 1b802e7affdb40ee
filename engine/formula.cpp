#include "engine/formula.h"

#include "engine/text/utf8.h"
#include "engine/vocab.h"

#include <algorithm>
#include <cmath>

namespace vm {

// ---------------------------------------------------------------------------
// FormulaContext

FormulaContext::FormulaContext(std::initializer_list<std::pair<std::string_view, double>> values) {
    for (const auto& [name, value] : values) set(name, value);
}

// Looks through the inline entries and then the overflow, so a name lives in one place and a
// second set overwrites it. Returns the context itself so that calls can be chained.
FormulaContext& FormulaContext::set(std::string_view name, double value) {
    for (std::size_t i = 0; i < count_; ++i)
        if (inline_[i].name == name) {
            inline_[i].value = value;
            return *this;
        }
    for (auto& e : overflow_)
        if (e.name == name) {
            e.value = value;
            return *this;
        }
    if (count_ < kInline) {
        inline_[count_].name.assign(name);
        inline_[count_].value = value;
        ++count_;
    } else {
        overflow_.push_back({std::string(name), value});
    }
    return *this;
}

// The pointer leads into the context's own storage; adding a name may move the overflow entries,
// so use it before the next set.
const double* FormulaContext::find(std::string_view name) const {
    for (std::size_t i = 0; i < count_; ++i)
        if (inline_[i].name == name) return &inline_[i].value;
    for (const auto& e : overflow_)
        if (e.name == name) return &e.value;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Reading

int readDigits(std::string_view s, std::size_t& pos, int cap) {
    // Growth stops once the value exceeds the cap, which keeps it within long long for a run of
    // any length. With cap 999, "12345" goes 1, 12, 123, 1234, then stays there, and the result is
    // 999.
    long long v = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        if (v <= cap) v = v * 10 + (s[pos] - '0');
        ++pos;
    }
    return static_cast<int>(std::min<long long>(v, cap));
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A text quoted in a message: its first kMaxQuoted code points, then "…".
constexpr std::size_t kMaxQuoted = 80;
std::string quoted(std::string_view s) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < kMaxQuoted && pos < s.size(); ++n) {
        std::size_t len;
        text::decodeUtf8(s, pos, len);
        pos += len;
    }
    if (pos >= s.size()) return std::string(s);
    return std::string(s.substr(0, pos)) + "…";
}

// Messages are valid UTF-8 without NUL (what() ends at the first NUL).
std::string cleanMessage(const std::string& m) {
    std::string s = text::sanitizeUtf8(m);
    if (s.find('\0') == std::string::npos) return s;
    std::string out;
    out.reserve(s.size() + 8);
    for (char c : s) {
        if (c == '\0')
            text::appendUtf8(out, text::kReplacementChar);
        else
            out.push_back(c);
    }
    return out;
}
bool isLatin(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isIdentStart(char c) { return isLatin(c) || c == '_'; }
bool isIdentChar(char c) { return isLatin(c) || isDigit(c) || c == '_'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDiceLetter(char c) { return c == 'd' || c == 'D'; }

// The text with Cyrillic dice letters as "d" and "−" (U+2212) as "-". Returns false
// (and leaves `out` alone) when there is nothing to replace.
bool normalizeFormulaText(std::string_view s, std::string& out) {
    bool any = false;
    // Quick scan for the lead bytes of the characters to replace, so plain ASCII text costs no
    // allocation. A lead byte in last place cannot start a full character and is not looked at.
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b == 0xD0 || b == 0xE2) {
            any = true;
            break;
        }
    }
    if (!any) return false;
    out.clear();
    out.reserve(s.size());
    bool changed = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b == 0xD0 && i + 1 < s.size()) {
            auto c = static_cast<unsigned char>(s[i + 1]);
            if (c == 0xBA || c == 0x9A || c == 0xB4 || c == 0x94) {  // к К д Д
                out.push_back('d');
                ++i;
                changed = true;
                continue;
            }
        } else if (b == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x88 &&
                   static_cast<unsigned char>(s[i + 2]) == 0x92) {  // −
            out.push_back('-');
            i += 2;
            changed = true;
            continue;
        }
        out.push_back(s[i]);
    }
    return changed;
}

enum class Tok { End, Num, Dice, Id, Op, LParen, RParen, Comma, Bad };

struct Token {
    Tok kind = Tok::End;
    char op = 0;           // Op
    int num = 0;           // Num; dice count
    int sides = 0;         // Dice
    std::string_view text; // Id name; Bad character
};

class Lexer {
public:
    explicit Lexer(std::string_view s) : s_(s) {}

    Token next() {
        while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
        Token t;
        if (pos_ >= s_.size()) return t;
        const char c = s_[pos_];
        if (isDigit(c)) {
            // The digits are read once to see what follows and once more for the value, because
            // the cap depends on it: 5000d6 has its count held at 999, while a plain 5000 stays
            // 5000. The dice form needs a digit after the letter, so "2d" gives the number 2 and
            // then the name "d".
            std::size_t start = pos_;
            std::size_t p = pos_;
            readDigits(s_, p, kMaxNumber);
            if (p + 1 < s_.size() && isDiceLetter(s_[p]) && isDigit(s_[p + 1])) {
                std::size_t q = start;
                t.num = readDigits(s_, q, kMaxDiceCount);
                ++q;  // the dice letter
                t.sides = readDigits(s_, q, kMaxNumber);
                t.kind = Tok::Dice;
                pos_ = q;
            } else {
                std::size_t q = start;
                t.num = readDigits(s_, q, kMaxNumber);
                t.kind = Tok::Num;
                pos_ = q;
            }
            return t;
        }
        // A leading dice letter counts as one die only when a digit follows: "d20" is a die, "dex"
        // falls through to the names. This test must come before the name branch, which would take
        // "d20" whole.
        if (isDiceLetter(c) && pos_ + 1 < s_.size() && isDigit(s_[pos_ + 1])) {
            ++pos_;
            t.kind = Tok::Dice;
            t.num = 1;
            t.sides = readDigits(s_, pos_, kMaxNumber);
            return t;
        }
        if (isIdentStart(c)) {
            std::size_t start = pos_;
            while (pos_ < s_.size() && isIdentChar(s_[pos_])) ++pos_;
            t.kind = Tok::Id;
            t.text = s_.substr(start, pos_ - start);
            return t;
        }
        ++pos_;
        switch (c) {
            case '+': case '-': case '*': case '/':
                t.kind = Tok::Op;
                t.op = c;
                return t;
            case '(': t.kind = Tok::LParen; return t;
            case ')': t.kind = Tok::RParen; return t;
            case ',': t.kind = Tok::Comma; return t;
            default: break;
        }
        // Anything else: one whole character (an invalid byte stands alone).
        std::size_t start = pos_ - 1, len = 1;
        text::decodeUtf8(s_, start, len);
        pos_ = start + len;
        t.kind = Tok::Bad;
        t.text = s_.substr(start, len);
        return t;
    }

    std::size_t position() const { return pos_; }
    void seek(std::size_t pos) { pos_ = pos; }

private:
    std::string_view s_;
    std::size_t pos_ = 0;
};

// ---------------------------------------------------------------------------
// Dice algebra

void normalizeGroups(std::vector<DiceGroup>& dice) {
    // Zero groups appear when counts cancel out or are scaled by 0. The fixed order, largest sides
    // first, lets 1d6+1d8 compare equal to 1d8+1d6.
    dice.erase(std::remove_if(dice.begin(), dice.end(), [](const DiceGroup& g) { return g.count == 0; }),
               dice.end());
    std::stable_sort(dice.begin(), dice.end(), [](const DiceGroup& a, const DiceGroup& b) { return a.sides > b.sides; });
}

DiceValue addValues(DiceValue a, const DiceValue& b) {
    a.flat += b.flat;
    if (b.dice.empty() && a.dice.empty()) return a;
    for (const DiceGroup& g : b.dice) {
        auto it = std::find_if(a.dice.begin(), a.dice.end(), [&](const DiceGroup& x) { return x.sides == g.sides; });
        if (it != a.dice.end())
            it->count += g.count;
        else
            a.dice.push_back(g);
    }
    normalizeGroups(a.dice);
    return a;
}

// Both parts are scaled, so (2d6+1)*2 gives 4d6+2. A group scaled to zero stays in the list, so
// hasDice() still holds for 0*2d6 until an addition drops it.
DiceValue scaleValue(DiceValue v, double k) {
    v.flat *= k;
    for (auto& g : v.dice) g.count *= k;
    return v;
}

// Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
double roundHalfUp(double x) {
    double r = std::floor(x);
    return (x - r >= 0.5) ? r + 1 : r;
}

// ---------------------------------------------------------------------------
// Parser

class Parser {
public:
    Parser(std::string_view text, std::string_view original, const FormulaContext& ctx)
        : lex_(text), original_(original), ctx_(ctx) {
        // Loads the first token: the parsing methods expect tok_ to be the next unused token and
        // leave it just past what they consumed. A bad first character therefore throws from the
        // constructor.
        advance();
    }

    DiceValue parseAll() {
        DiceValue v = expression();
        if (tok_.kind != Tok::End) fail("Лишние символы в формуле: ");
        // Literals are capped but products are not: 78 factors of 10000 pass the range of double.
        // An infinity or NaN left by context values is caught here too.
        bool finite = std::isfinite(v.flat);
        for (const DiceGroup& g : v.dice) finite = finite && std::isfinite(g.count);
        if (!finite) fail("Слишком большое число в формуле: ");
        return v;
    }

    const Lexer& lexer() const { return lex_; }

private:
    [[noreturn]] void fail(std::string_view prefix) const { throw FormulaError(message(prefix)); }
    [[noreturn]] void failPlain(const std::string& msg) const { throw FormulaError(cleanMessage(msg)); }

    std::string message(std::string_view prefix) const {
        std::string m(prefix);
        m.append(quoted(original_));
        return cleanMessage(m);
    }

    void advance() {
        tok_ = lex_.next();
        // Thrown as a type of its own, not a FormulaError, so that it passes the inner handler of
        // parseFormula and gets its message in the outer one.
        if (tok_.kind == Tok::Bad) throw BadChar{tok_.text};
    }

    // Brackets, signs and calls share one counter, which bounds the recursion and thus the stack.
    // If the constructor throws, the destructor does not run and depth_ stays raised; the parse
    // ends there, so the count is not needed again.
    struct DepthGuard {
        Parser& p;
        explicit DepthGuard(Parser& parser) : p(parser) {
            if (++p.depth_ > kMaxFormulaDepth) p.fail("Слишком глубокая вложенность в формуле: ");
        }
        ~DepthGuard() { --p.depth_; }
    };

    // Looping rather than recursing makes the operators group from the left: 10 - 3 - 2 is 5.
    DiceValue expression() {
        DiceValue left = term();
        while (tok_.kind == Tok::Op && (tok_.op == '+' || tok_.op == '-')) {
            char op = tok_.op;
            advance();
            DiceValue right = term();
            left = op == '+' ? addValues(std::move(left), right) : subtract(std::move(left), right);
        }
        return left;
    }

    DiceValue term() {
        DiceValue left = factor();
        while (tok_.kind == Tok::Op && (tok_.op == '*' || tok_.op == '/')) {
            char op = tok_.op;
            advance();
            DiceValue right = factor();
            left = op == '*' ? multiply(std::move(left), std::move(right)) : divide(left, right);
        }
        return left;
    }

    // A sign binds tighter than * and /, and signs may be stacked: "--2" is 2. Negation is a
    // subtraction from an empty value, so a minus before dice fails like any other subtraction of
    // dice.
    DiceValue factor() {
        if (tok_.kind == Tok::Op && (tok_.op == '+' || tok_.op == '-')) {
            DepthGuard guard(*this);
            char op = tok_.op;
            advance();
            DiceValue v = factor();
            if (op == '+') return v;
            return subtract(DiceValue{}, v);
        }
        return primary();
    }

    DiceValue primary() {
        switch (tok_.kind) {
            case Tok::End:
                fail("Неожиданный конец формулы: ");
            case Tok::Num: {
                DiceValue v;
                v.flat = tok_.num;
                advance();
                return v;
            }
            case Tok::Dice: {
                DiceValue v;
                v.dice.push_back(DiceGroup{tok_.sides, static_cast<double>(tok_.num)});
                advance();
                return v;
            }
            case Tok::LParen: {
                DepthGuard guard(*this);
                advance();
                DiceValue v = expression();
                if (tok_.kind != Tok::RParen) fail("Незакрытая скобка: ");
                advance();
                return v;
            }
            case Tok::Id: {
                // The view points into the text, not the token, so the name survives the advance
                // that shows whether a bracket follows. The bracket alone decides: "max" without
                // one is looked up as a variable.
                std::string_view name = tok_.text;
                advance();
                if (tok_.kind == Tok::LParen) return call(name);
                const double* value = ctx_.find(name);
                if (!value) {
                    std::string m = "Неизвестная переменная «";
                    m.append(quoted(name)).append("» в формуле: ").append(quoted(original_));
                    failPlain(m);
                }
                DiceValue v;
                v.flat = *value;
                return v;
            }
            default:
                fail("Неожиданный токен в формуле: ");
        }
    }

    enum class Fn { Floor, Ceil, Round, Abs, Min, Max };

    // Entered with tok_ on the opening bracket. An unknown name fails before the arguments are
    // read, and failPlain does not return, so fn is set past this chain.
    DiceValue call(std::string_view name) {
        Fn fn;
        if (name == "floor") fn = Fn::Floor;
        else if (name == "ceil") fn = Fn::Ceil;
        else if (name == "round") fn = Fn::Round;
        else if (name == "abs") fn = Fn::Abs;
        else if (name == "min") fn = Fn::Min;
        else if (name == "max") fn = Fn::Max;
        else failPlain("Неизвестная функция «" + quoted(name) + "»");

        DepthGuard guard(*this);
        advance();  // "("
        bool any = false;
        // One loop serves both kinds of function: min and max use the running bounds, so max(1,
        // -2, 4) ends with lo -2 and hi 4, while the others take the first argument and let
        // further ones pass without effect.
        double first = 0, lo = 0, hi = 0;
        if (tok_.kind != Tok::RParen) {
            while (true) {
                DiceValue arg = expression();
                if (arg.hasDice()) failPlain("Функция «" + std::string(name) + "» не принимает кости");
                if (!any) {
                    first = lo = hi = arg.flat;
                    any = true;
                } else {
                    lo = std::min(lo, arg.flat);
                    hi = std::max(hi, arg.flat);
                }
                if (tok_.kind != Tok::Comma) break;
                advance();
            }
        }
        if (tok_.kind != Tok::RParen) failPlain("Незакрытая скобка вызова «" + std::string(name) + "»");
        advance();
        if (!any) failPlain("Функция «" + std::string(name) + "» требует хотя бы один аргумент");
        DiceValue v;
        switch (fn) {
            case Fn::Floor: v.flat = std::floor(first); break;
            case Fn::Ceil: v.flat = std::ceil(first); break;
            case Fn::Round: v.flat = roundHalfUp(first); break;
            case Fn::Abs: v.flat = std::fabs(first); break;
            case Fn::Min: v.flat = lo; break;
            case Fn::Max: v.flat = hi; break;
        }
        if (v.flat == 0) v.flat = 0;  // no negative zero
        return v;
    }

    // Only the right side is barred from having dice: 2d6 - 1 works, 5 - 1d4 throws.
    DiceValue subtract(DiceValue a, const DiceValue& b) const {
        if (b.hasDice()) failPlain("Вычитание костей не поддерживается");
        a.flat -= b.flat;
        return a;
    }

    // At most one side may hold dice, and the other then acts as the factor in either order: 2*1d6
    // and 1d6*2 both give 2d6.
    DiceValue multiply(DiceValue a, DiceValue b) const {
        if (a.hasDice() && b.hasDice()) failPlain("Умножение костей на кости не поддерживается");
        if (a.hasDice()) return scaleValue(std::move(a), b.flat);
        if (b.hasDice()) return scaleValue(std::move(b), a.flat);
        a.flat *= b.flat;
        return a;
    }

    // Division keeps fractions, so 7/2 is 3.5 and a formula needs floor for a whole number. Zero
    // is refused here, before it could turn into an infinity.
    DiceValue divide(const DiceValue& a, const DiceValue& b) const {
        if (a.hasDice() || b.hasDice()) failPlain("Деление костей не поддерживается");
        if (b.flat == 0) failPlain("Деление на ноль в формуле");
        DiceValue v;
        v.flat = a.flat / b.flat;
        return v;
    }

public:
    struct BadChar {
        std::string_view ch;
    };

private:
    Lexer lex_;
    std::string_view original_;
    const FormulaContext& ctx_;
    Token tok_;
    int depth_ = 0;
};

// The quoted text is the normalised one, so a Cyrillic dice letter appears as "d" here, while the
// parser's own messages quote the text as given.
[[noreturn]] void throwBadChar(std::string_view ch, std::string_view normalized) {
    std::string m = "Недопустимый символ в формуле: «";
    m.append(ch).append("» (").append(quoted(normalized)).append(")");
    throw FormulaError(cleanMessage(m));
}

}  // namespace

DiceValue parseFormula(std::string_view text, const FormulaContext& context) {
    // Declared outside the try block because the handlers still read views into it.
    std::string buffer;
    std::string_view normalized = normalizeFormulaText(text, buffer) ? std::string_view(buffer) : text;
    std::size_t stoppedAt = 0;
    try {
        Parser p(normalized, text, context);
        try {
            return p.parseAll();
        } catch (const FormulaError&) {
            // The parser is gone by the time the outer handlers run, so its position is saved
            // here.
            stoppedAt = p.lexer().position();
            throw;
        }
    } catch (const Parser::BadChar& bad) {
        throwBadChar(bad.ch, normalized);
    } catch (const FormulaError&) {
        // The whole text is read into tokens before it is parsed, so a bad character
        // anywhere outranks a grammar or arithmetic error: look for one in the rest.
        Lexer rest(normalized);
        // Everything up to this point was read without a bad character, so one scan of the rest is
        // enough. In "1 + ) #" the bracket fails first, yet the message names "#".
        rest.seek(stoppedAt);
        for (Token t = rest.next(); t.kind != Tok::End; t = rest.next())
            if (t.kind == Tok::Bad) throwBadChar(t.text, normalized);
        throw;
    }
}

double evaluateFormula(std::string_view text, const FormulaContext& context) {
    DiceValue v = parseFormula(text, context);
    if (v.hasDice()) {
        std::string m = "Формула содержит кости, ожидалось число: ";
        m.append(quoted(text));
        throw FormulaError(cleanMessage(m));
    }
    return v.flat;
}

std::string formatDiceValue(const DiceValue& value) {
    std::string dice;
    for (const DiceGroup& g : value.dice) {
        if (g.count == 0) continue;
        if (!dice.empty()) dice += " + ";
        dice += formatNumber(g.count);
        dice += 'd';
        dice += std::to_string(g.sides);
    }
    // Groups with a zero count were skipped, so a value made only of such groups prints as its
    // flat part.
    if (dice.empty()) return formatNumber(value.flat);
    if (value.flat > 0) return dice + "+" + formatNumber(value.flat);
    // A negative number brings its own sign, which serves as the separator: 1d8 and -1 give
    // "1d8-1".
    if (value.flat < 0) return dice + formatNumber(value.flat);
    return dice;
}

std::string shownDice(std::string_view text) {
    auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool before = i > 0 && digit(i - 1);
        const bool termStart = i == 0 || before || text[i - 1] == ' ' || text[i - 1] == '(' || text[i - 1] == '+' ||
                               text[i - 1] == '-';
        if ((c == 'd' || c == 'D') && termStart && digit(i + 1)) {
            // A word that only contains d-and-digits ("d20" in "d20s") stays: the term
            // must end at a non-letter.
            std::size_t j = i + 1;
            while (digit(j)) ++j;
            const bool wordEnds = j >= text.size() || !((text[j] >= 'a' && text[j] <= 'z') || (text[j] >= 'A' && text[j] <= 'Z'));
            if (wordEnds) {
                out += "к";
                continue;
            }
        }
        const bool spacedMinus = i > 0 && text[i - 1] == ' ' && i + 1 < text.size() && text[i + 1] == ' ' && digit(i + 2);
        if (c == '-' && (digit(i + 1) || spacedMinus)) {
            out += "−";
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace vm
