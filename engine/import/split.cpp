// Cutting a long paste into entries.
#include "engine/import/readers.h"
#include "engine/import/text_util.h"
#include "engine/text/regex.h"

namespace vm {

using text::Regex;
namespace rf = text::regex_flags;

namespace {

// "Огненный шар [Fireball] PHB": a Russian title, the English name in brackets,
// optional book codes.
bool isEntryHeader(std::string_view line) {
    // Case sensitivity matters here: the title must open with a Russian capital, the bracket with
    // a Latin letter, and the book codes must be capitals.
    static const Regex kHeader{
        R"(^[ \t]*[А-ЯЁ][А-Яа-яЁё0-9 \t'():,.«»—–\-]{0,70}\[[A-Za-z][^\]\n]{1,70}\](?:[ \t,]*[A-Z]{2,4}[0-9]{0,3})*[ \t]*$)",
        rf::kCaseSensitive};
    // Reference lines can have the same shape, as in "Источник: Книга [Book]", and would otherwise
    // start a false entry.
    static const Regex kNotHeader{
        R"(^\s*(?:Смотрите\s+статью|Источник|Читайте|См\.|See\s+article|Read\s+more|Source))"};
    return kHeader.test(line) && !kNotHeader.test(line);
}

// Byte offsets of the lines that are entry headers.
std::vector<std::size_t> headerOffsets(std::string_view text) {
    std::vector<std::size_t> out;
    std::size_t start = 0;
    // The bound includes text.size() so that an empty last line is visited too; the loop ends at
    // the line without a newline.
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        if (isEntryHeader(text.substr(start, end - start))) out.push_back(start);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

// Both public functions start here, so header offsets always refer to the prepared text, not to
// the raw input.
std::string prepared(std::string_view input) { return imp::trimmed(imp::prepareText(input)); }

}  // namespace

std::vector<std::string> splitImportText(std::string_view input) {
    std::string text = prepared(input);
    std::vector<std::string> entries;
    if (text.empty()) return entries;

    std::vector<std::string> pieces;
    // Multiline mode lets the anchors match at each line; two dashes are not enough to cut.
    static const Regex kDashLine{R"(^[ \t]*-{3,}[ \t]*$)", rf::kMultiline};
    if (kDashLine.test(text)) {
        std::size_t from = 0;
        kDashLine.forEach(text, [&](const text::Match& m) {
            // A piece runs from the end of the previous dash line to the start of this one; blank
            // pieces, as between two adjacent dash lines, are dropped.
            std::string piece = imp::trimmed(std::string_view(text).substr(from, m.position() - from));
            if (!piece.empty()) pieces.push_back(std::move(piece));
            from = m.end();
            return true;
        });
        std::string last = imp::trimmed(std::string_view(text).substr(std::min(from, text.size())));
        if (!last.empty()) pieces.push_back(std::move(last));
    } else {
        pieces.push_back(text);
    }

    for (const auto& piece : pieces) {
        std::vector<std::size_t> heads = headerOffsets(piece);
        // A piece without a recognised title is still one entry, so plain pastes come through
        // whole.
        if (heads.empty()) {
            entries.push_back(piece);
            continue;
        }
        for (std::size_t i = 0; i < heads.size(); ++i) {
            // An entry reaches to the next header or the end of the piece. Text above the first
            // header of a piece goes into no entry.
            std::size_t end = i + 1 < heads.size() ? heads[i + 1] : piece.size();
            std::string entry = imp::trimmed(std::string_view(piece).substr(heads[i], end - heads[i]));
            if (!entry.empty()) entries.push_back(std::move(entry));
        }
    }
    return entries;
}

std::string trimImportPreamble(std::string_view input) {
    std::string text = prepared(input);
    std::vector<std::size_t> heads = headerOffsets(text);
    if (heads.empty()) return text;
    return imp::trimmed(std::string_view(text).substr(heads.front()));
}

}  // namespace vm
