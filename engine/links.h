#pragma once
// Cross-references between content texts: inflected mentions of template names
// ("наложите Огненный шар", "огненного шара", "состояние ослеплённый") become
// links; "mentioned in" lists; repeated templates left by repeated imports.
//
// The link index is built once per Library and reused until the Library changes.
#include "core/library.h"
#include "core/templates.h"
#include "engine/text/regex.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vm {

// Kinds in the order names are indexed and, at equal match length, preferred.
inline constexpr std::array<TemplateKind, 9> kLinkKindOrder = {
    TemplateKind::Condition, TemplateKind::Spell,      TemplateKind::Item,
    TemplateKind::Invocation, TemplateKind::Feat,      TemplateKind::Background,
    TemplateKind::Race,      TemplateKind::Class,      TemplateKind::Creature};

// The stem of a Russian word: lower-cased, without a two-letter adjective or noun
// ending (words of 5+ letters) or else a one-letter ending (words of 4+ letters).
// Words with other characters than Russian letters stay whole (lower-cased).
std::string wordStem(std::string_view word);

// A name's matcher: every word as its stem plus up to three Russian letters (a
// stem under three letters as the whole word), words apart by blanks; anchored at
// the start offset and not running into a Russian letter. Names are escaped: any
// character in a name only ever matches itself.
struct NameMatcher {
    std::shared_ptr<const text::Regex> rx;
    std::string firstStem;  // stem of the first word
    int words = 0;
};
// Nothing for an empty name or one word under three characters.
std::optional<NameMatcher> nameMatcher(std::string_view name);

// A multi-string search for word-initial stems (case-insensitive, longest stem at
// each place), built from plain texts: no pattern syntax involved.
class StemScanner {
public:
    explicit StemScanner(const std::vector<std::string>& stems);
    struct Hit {
        std::size_t begin = 0, end = 0;  // byte offsets of the stem in the text
        std::size_t stem = 0;            // index into the stems given
    };
    // The first stem starting at or after `from` whose start is not preceded by a
    // Latin or Russian letter or a digit.
    std::optional<Hit> find(std::string_view text, std::size_t from) const;

private:
    struct Node {
        std::vector<std::pair<char32_t, int>> next;  // sorted by code point
        int stem = -1;
    };
    std::vector<Node> nodes_;
    std::vector<std::size_t> stemLength_;
};

struct LinkEntry {
    TemplateKind kind;
    std::string id;
    std::string name;
    std::shared_ptr<const text::Regex> rx;
    std::string firstStem;
    int words = 0;
    // A name that is no record (a pact boon, a class feature): where it is longer
    // than every record's match, it stays text and hides the record names inside
    // it ("Пакт Книги" is not the item "Книга").
    bool blocker = false;
};

struct LinkIndex {
    std::vector<LinkEntry> entries;
    std::unordered_map<std::string, std::vector<std::size_t>> byFirstStem;  // indices into entries
    std::vector<std::string> stems;           // the distinct first stems, as the scanner knows them
    std::shared_ptr<const StemScanner> scanner;  // null without entries
};

LinkIndex buildLinkIndex(const Library& library);

struct TextSegment {
    bool isRef = false;
    std::string str;  // the text as written
    TemplateKind kind = TemplateKind::Spell;  // refs only
    std::string id;                           // refs only

    bool operator==(const TextSegment&) const = default;
};
// {"t":"text","str":...} or {"t":"ref","str":...,"kind":"spell","id":...}
Json segmentToJson(const TextSegment& s);

// Splits a text into plain stretches and links; `excludeId` keeps the shown
// template from linking to itself.
std::vector<TextSegment> linkText(std::string_view text, const LinkIndex& index, std::string_view excludeId = {});

struct Backlink {
    TemplateKind kind;
    std::string id;
    std::string name;  // the id when the template has no name
};
// Templates whose texts link to `targetId`, in kind order, at most `limit`.
std::vector<Backlink> findBacklinks(std::string_view targetId, const Library& library, const LinkIndex& index,
                                    std::size_t limit = 12);

// Same content: every field but `id` and `source` (and the store's `_kind`,
// `_v`), texts compared with blanks squeezed, missing and empty alike, nested
// records by value.
bool sameContent(const Template& a, const Template& b);

// A record that came with the program or its SRD pack by its source: none, or one
// beginning with "SRD" in any case.
bool isSrdSourced(const Template& t);

struct DuplicateGroup {
    std::string name;  // of the first member
    TemplatePtr keep;
    std::vector<TemplatePtr> drop;
};
// Groups of same-named templates (of one kind) with the same content; the first
// built-in member is kept (else the first), built-in ones are never dropped.
// Sorted by name in Russian collation.
std::vector<DuplicateGroup> findDuplicates(const std::vector<TemplatePtr>& templates);

}  // namespace vm
