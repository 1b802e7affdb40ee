// Wraps PCRE2 for 8-bit UTF-8 text; the code unit width must be defined before pcre2.h is
// included. A pattern is compiled on first use and then shared, while the match context, JIT stack
// and match data belong to each thread. Searching, iterating and replacing all go through matchAt,
// which copies the offsets out of the thread's buffer into a Match. That copy lets a callback run
// other patterns on the same thread without disturbing the match it was given.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "engine/text/regex.h"

#include "engine/text/utf8.h"

#include <pcre2.h>

#include <stdexcept>

namespace vm::text {

namespace {

// Limits of one match call. A pathological pattern on a long text gives up (and
// counts as no match) instead of running for minutes.
constexpr uint32_t kMatchLimit = 1'000'000;
// Bounds nested backtracking in the interpreter; PCRE2 ignores this limit when it runs JIT code.
constexpr uint32_t kDepthLimit = 10'000;
// PCRE2 takes this in KiB, so the value is 32 MiB.
constexpr uint32_t kHeapLimitKiB = 32 * 1024;
constexpr std::size_t kJitStackMax = 1024 * 1024;

constexpr std::size_t kUnset = std::string_view::npos;

// Per-thread match resources: the match context with the limits and the JIT stack,
// and a match data block grown to the largest pattern seen on this thread.
struct ThreadMatchState {
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* jitStack = nullptr;
    pcre2_match_data* data = nullptr;
    uint32_t dataPairs = 0;

    ThreadMatchState() {
        context = pcre2_match_context_create(nullptr);
        pcre2_set_match_limit(context, kMatchLimit);
        pcre2_set_depth_limit(context, kDepthLimit);
        pcre2_set_heap_limit(context, kHeapLimitKiB);
        jitStack = pcre2_jit_stack_create(32 * 1024, kJitStackMax, nullptr);
        // Without an assigned stack, JIT code falls back to a small block of the machine stack, so
        // a failed creation only lowers the capacity.
        if (jitStack) pcre2_jit_stack_assign(context, nullptr, jitStack);
    }
    ~ThreadMatchState() {
        if (data) pcre2_match_data_free(data);
        if (jitStack) pcre2_jit_stack_free(jitStack);
        pcre2_match_context_free(context);
    }
    // The returned block stays owned by the thread state and may be freed by a later call that
    // asks for more pairs. A pattern with 3 groups needs 4 pairs and gets 16; one with 20 groups
    // needs 21 and forces a new block.
    pcre2_match_data* dataFor(uint32_t pairs) {
        if (!data || dataPairs < pairs) {
            if (data) pcre2_match_data_free(data);
            dataPairs = std::max<uint32_t>(pairs, 16);
            data = pcre2_match_data_create(dataPairs, nullptr);
        }
        return data;
    }
};

ThreadMatchState& threadState() {
    thread_local ThreadMatchState state;
    return state;
}

// A default-constructed string_view has a null data pointer, so an empty string stands in for it.
PCRE2_SPTR subjectPtr(std::string_view s) {
    static const char kEmpty[] = "";
    return reinterpret_cast<PCRE2_SPTR>(s.data() ? s.data() : kEmpty);
}

std::size_t charLengthAt(std::string_view s, std::size_t pos) {
    // At the end of the text a step of 1 moves the position past size(), which ends the loop in
    // forEach.
    if (pos >= s.size()) return 1;
    std::size_t len;
    decodeUtf8(s, pos, len);
    return len;
}

}  // namespace

struct Regex::Compiled {
    pcre2_code* code = nullptr;
    uint32_t captures = 0;
    std::string error;
    ~Compiled() {
        if (code) pcre2_code_free(code);
    }
};

Regex::Regex(std::string pattern, unsigned flags) : pattern_(std::move(pattern)), flags_(flags) {}

Regex::~Regex() = default;

// Compiles at most once, even when several threads arrive together. A bad pattern therefore does
// not fail in the constructor: every use that needs the compiled code throws
// std::invalid_argument.
const Regex::Compiled& Regex::compiled() const {
    std::call_once(once_, [this] {
        auto c = std::make_unique<Compiled>();
        // Invalid bytes in a subject do not make the match fail with an error; they simply match
        // nothing. The pattern itself must still be valid UTF-8.
        uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
        // Matching ignores case unless the flag asks otherwise.
        if (!(flags_ & regex_flags::kCaseSensitive)) options |= PCRE2_CASELESS;
        if (flags_ & regex_flags::kMultiline) options |= PCRE2_MULTILINE;
        if (flags_ & regex_flags::kDotAll) options |= PCRE2_DOTALL;
        if (flags_ & regex_flags::kExtended) options |= PCRE2_EXTENDED;
        int err = 0;
        PCRE2_SIZE errOffset = 0;
        c->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern_.data()), pattern_.size(), options, &err,
                                &errOffset, nullptr);
        if (!c->code) {
            PCRE2_UCHAR buf[256];
            pcre2_get_error_message(err, buf, sizeof buf);
            // The error is stored, not thrown here, because an exception leaving call_once would
            // make the next call compile again.
            c->error = "regex does not compile at offset " + std::to_string(errOffset) + ": " +
                       reinterpret_cast<const char*>(buf) + " in " + pattern_;
        } else {
            pcre2_jit_compile(c->code, PCRE2_JIT_COMPLETE);  // falls back to the interpreter on failure
            pcre2_pattern_info(c->code, PCRE2_INFO_CAPTURECOUNT, &c->captures);
        }
        compiled_ = std::move(c);
    });
    if (!compiled_->code) throw std::invalid_argument(compiled_->error);
    return *compiled_;
}

// The whole subject is passed along with start, so lookbehinds and "^" see the text before it. On
// success out keeps a pointer to this Regex for lookups by name, so the Regex must outlive the
// Match.
bool Regex::matchAt(std::string_view subject, std::size_t start, unsigned options, Match& out) const {
    const Compiled& c = compiled();
    if (start > subject.size()) return false;
    ThreadMatchState& st = threadState();
    pcre2_match_data* md = st.dataFor(c.captures + 1);
    int rc = pcre2_match(c.code, subjectPtr(subject), subject.size(), start, options, md, st.context);
    if (rc <= 0) return false;  // no match, a limit hit or an error: all count as no match
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
    out.subject_ = subject;
    out.re_ = this;
    out.spans_.resize(c.captures + 1);
    for (uint32_t i = 0; i <= c.captures; ++i) {
        PCRE2_SIZE b = ov[2 * i], e = ov[2 * i + 1];
        // rc is one more than the highest group that took part. For "(a)|(b)" on "a" rc is 2, so
        // group 2 is unset by the first test; on "b" rc is 3 and group 1 is PCRE2_UNSET. An end
        // before its start, possible with \K in a lookahead, also counts as unset.
        if (i >= static_cast<uint32_t>(rc) || b == PCRE2_UNSET || e < b)
            out.spans_[i] = {kUnset, kUnset};
        else
            out.spans_[i] = {b, e};
    }
    return true;
}

bool Regex::test(std::string_view subject) const {
    Match m;
    return matchAt(subject, 0, 0, m);
}

std::optional<Match> Regex::search(std::string_view subject, std::size_t start) const {
    Match m;
    if (!matchAt(subject, start, 0, m)) return std::nullopt;
    return m;
}

bool Regex::fullMatch(std::string_view subject) const {
    Match m;
    // Anchoring both ends makes PCRE2 backtrack until the whole text fits: "a|ab" fully matches
    // "ab" through its second branch, though a plain search would stop at "a".
    return matchAt(subject, 0, PCRE2_ANCHORED | PCRE2_ENDANCHORED, m);
}

// Visits matches from left to right until fn returns false. The same Match object is refilled each
// round, so a callback that keeps one must copy it.
void Regex::forEach(std::string_view subject, const std::function<bool(const Match&)>& fn) const {
    std::size_t pos = 0;
    Match m;
    while (pos <= subject.size() && matchAt(subject, pos, 0, m)) {
        if (!fn(m)) return;
        std::size_t b = m.spans_[0].first, e = m.spans_[0].second;
        if (b == kUnset) return;
        // An empty match advances by a whole character, so the scan neither repeats nor lands
        // inside a UTF-8 sequence. "x*" on "ab" gives empty matches at 0, 1 and 2, then the
        // position becomes 3 and the loop ends.
        std::size_t next = (e == b) ? e + charLengthAt(subject, e) : e;
        // Forces progress when a match ends at or before the place the search began.
        if (next <= pos) next = pos + charLengthAt(subject, pos);
        pos = next;
    }
}

std::vector<Match> Regex::findAll(std::string_view subject) const {
    std::vector<Match> out;
    forEach(subject, [&](const Match& m) {
        out.push_back(m);
        return true;
    });
    return out;
}

namespace {

// Expands a replacement template for one match.
void expandTemplate(std::string& out, std::string_view tpl, const Match& m) {
    for (std::size_t i = 0; i < tpl.size(); ++i) {
        char ch = tpl[i];
        // A "$" as the last character has nothing to introduce and is copied as it is.
        if (ch != '$' || i + 1 >= tpl.size()) {
            out.push_back(ch);
            continue;
        }
        char n = tpl[i + 1];
        if (n == '$') {
            out.push_back('$');
            ++i;
        } else if (n == '&') {
            out.append(m[0]);
            ++i;
        } else if (n >= '0' && n <= '9') {
            std::size_t g = static_cast<std::size_t>(n - '0');
            std::size_t j = i + 2;
            // The second digit counts only if that group exists. With m.size() 4, "$12" is group 1
            // followed by a literal "2"; with 13 or more it is group 12.
            if (j < tpl.size() && tpl[j] >= '0' && tpl[j] <= '9' && g * 10 + (tpl[j] - '0') < m.size()) {
                g = g * 10 + static_cast<std::size_t>(tpl[j] - '0');
                ++j;
            }
            out.append(m[g]);
            // The loop's own increment then lands on the first character after the digits.
            i = j - 1;
        } else if (n == '{') {
            std::size_t close = tpl.find('}', i + 2);
            if (close == std::string_view::npos) {
                // With no closing brace the "$" is literal, and the following rounds copy the "{"
                // and the rest.
                out.push_back('$');
                continue;
            }
            std::string_view name = tpl.substr(i + 2, close - i - 2);
            bool digits = !name.empty() && name.find_first_not_of("0123456789") == std::string_view::npos;
            if (digits) {
                std::size_t g = 0;
                // The cap keeps a long run of digits from overflowing; a number beyond the last
                // group inserts nothing.
                for (char d : name) g = std::min<std::size_t>(g * 10 + static_cast<std::size_t>(d - '0'), 100000);
                out.append(m[g]);
            } else {
                out.append(m.group(name));
            }
            i = close;
        } else {
            out.push_back('$');
        }
    }
}

}  // namespace

// Copies the text between matches unchanged and puts fn's result in place of each match. Returning
// all from the callback stops forEach after the first match when it is false.
std::string Regex::replace(std::string_view subject, const std::function<std::string(const Match&)>& fn,
                           bool all) const {
    std::string out;
    std::size_t copied = 0;
    forEach(subject, [&](const Match& m) {
        std::size_t b = m.position(0), e = m.end(0);
        if (b < copied) return all;  // cannot happen without \K tricks; keep the text intact
        out.append(subject.substr(copied, b - copied));
        out.append(fn(m));
        copied = e;
        return all;
    });
    // substr throws for a start past the end, and copied can be npos when group 0 was unset.
    out.append(subject.substr(std::min(copied, subject.size())));
    return out;
}

std::string Regex::replace(std::string_view subject, std::string_view replacement, bool all) const {
    return replace(
        subject,
        [&](const Match& m) {
            std::string s;
            expandTemplate(s, replacement, m);
            return s;
        },
        all);
}

int Regex::captureCount() const { return static_cast<int>(compiled().captures); }

int Regex::groupIndex(std::string_view name) const {
    const Compiled& c = compiled();
    // PCRE2 wants a null-terminated name, which a string_view does not guarantee.
    std::string n(name);
    int idx = pcre2_substring_number_from_name(c.code, reinterpret_cast<PCRE2_SPTR>(n.c_str()));
    return idx > 0 ? idx : -1;
}

std::string Regex::escape(std::string_view literal) {
    std::string out;
    out.reserve(literal.size() + 8);
    for (char ch : literal) {
        switch (ch) {
            case '\\': case '^': case '$': case '.': case '|': case '?': case '*': case '+':
            case '(': case ')': case '[': case ']': case '{': case '}': case '-': case '/':
            // "#" and the space matter under kExtended, where unescaped ones would start a comment
            // or be skipped. The line break and tab below are written as escapes, so they survive
            // that mode too.
            case '#': case ' ':
                out.push_back('\\');
                out.push_back(ch);
                break;
            case '\0':
                out.append("\\x{0}");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\t':
                out.append("\\t");
                break;
            case '\r':
                out.append("\\r");
                break;
            default:
                out.push_back(ch);
        }
    }
    return out;
}

// ---- Match ----

std::string_view Match::operator[](std::size_t group) const {
    // An unset group and one that matched nothing both give an empty view; has() tells them apart.
    if (group >= spans_.size() || spans_[group].first == kUnset) return {};
    return subject_.substr(spans_[group].first, spans_[group].second - spans_[group].first);
}

bool Match::has(std::size_t group) const { return group < spans_.size() && spans_[group].first != kUnset; }

// Looks the name up in the Regex on each call. An unknown name gives an empty view, as does a
// Match that was never filled.
std::string_view Match::group(std::string_view name) const {
    if (!re_) return {};
    int idx = re_->groupIndex(name);
    return idx < 0 ? std::string_view{} : (*this)[static_cast<std::size_t>(idx)];
}

bool Match::has(std::string_view name) const {
    if (!re_) return false;
    int idx = re_->groupIndex(name);
    return idx >= 0 && has(static_cast<std::size_t>(idx));
}

std::size_t Match::position(std::size_t group) const {
    return has(group) ? spans_[group].first : std::string_view::npos;
}

std::size_t Match::end(std::size_t group) const {
    return has(group) ? spans_[group].second : std::string_view::npos;
}

}  // namespace vm::text
