#pragma once
// Regular expressions for the text readers: PCRE2 (8-bit), UTF + UCP + CASELESS by
// default, so "[а-яё]" and "\w" match Cyrillic in either case and lookbehind works.
//
// Declare patterns once, where they are used:
//     static const vm::text::Regex kSpellLevel{R"((\d)\s*(?:-?й)?\s*круг)"};
// A pattern is compiled (and JIT-compiled when available) on its first use, once,
// thread-safely; declaring many of them costs nothing until they run. A pattern that
// does not compile is a programming error: its first use throws std::invalid_argument.
//
// Every match runs under match, depth and heap limits; hitting one counts as no
// match, as does an invalid UTF-8 sequence (never matched, the rest still is).
// Matches hold views into the subject: keep the subject alive while using them.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vm::text {

namespace regex_flags {
inline constexpr unsigned kCaseSensitive = 1;  // drop the default CASELESS
inline constexpr unsigned kMultiline = 2;      // ^ and $ at line breaks
inline constexpr unsigned kDotAll = 4;         // . matches line breaks
inline constexpr unsigned kExtended = 8;       // ignore pattern whitespace and # comments
}  // namespace regex_flags

class Regex;

// One match: group 0 is the whole match; a group that did not take part is unset
// and reads as an empty view.
class Match {
public:
    Match() = default;

    std::string_view operator[](std::size_t group) const;
    std::string_view str() const { return (*this)[0]; }
    std::string_view group(std::string_view name) const;
    bool has(std::size_t group) const;
    bool has(std::string_view name) const;
    std::size_t position(std::size_t group = 0) const;  // byte offset in the subject
    std::size_t end(std::size_t group = 0) const;       // byte offset after the group
    std::size_t size() const { return spans_.size(); }  // groups including group 0

private:
    friend class Regex;
    std::string_view subject_;
    std::vector<std::pair<std::size_t, std::size_t>> spans_;  // npos = unset
    const Regex* re_ = nullptr;
};

class Regex {
public:
    explicit Regex(std::string pattern, unsigned flags = 0);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    const std::string& pattern() const { return pattern_; }

    // True when the pattern matches anywhere in the text.
    bool test(std::string_view subject) const;
    // The first match at or after byte offset `start`.
    std::optional<Match> search(std::string_view subject, std::size_t start = 0) const;
    // True when the pattern matches the whole text.
    bool fullMatch(std::string_view subject) const;
    // Every non-overlapping match, left to right.
    std::vector<Match> findAll(std::string_view subject) const;
    // Calls `fn` for each match; stops early when it returns false.
    void forEach(std::string_view subject, const std::function<bool(const Match&)>& fn) const;

    // Replaces matches by a template: $0 or $& the match, $1..$99 or ${n} a group,
    // ${name} a named group, $$ a dollar sign; an unset group inserts nothing.
    std::string replace(std::string_view subject, std::string_view replacement, bool all = true) const;
    // Replaces each match by what `fn` returns.
    std::string replace(std::string_view subject, const std::function<std::string(const Match&)>& fn,
                        bool all = true) const;

    // Number of capture groups (without group 0); index of a named group or -1.
    int captureCount() const;
    int groupIndex(std::string_view name) const;

    // Escapes a literal text so that it matches itself inside a pattern.
    static std::string escape(std::string_view literal);

private:
    struct Compiled;
    const Compiled& compiled() const;
    bool matchAt(std::string_view subject, std::size_t start, unsigned options, Match& out) const;

    std::string pattern_;
    unsigned flags_;
    mutable std::once_flag once_;
    mutable std::unique_ptr<Compiled> compiled_;
};

}  // namespace vm::text
