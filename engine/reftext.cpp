/*
 * Cuts a text into an ordered list of plain, link and dice pieces. Links are split off first, and
 * only the stretches left plain are scanned for dice, so an expression inside a link's wording
 * stays part of that link. All plain text goes through one helper that merges neighbours.
 */
#include "engine/reftext.h"

#include "engine/text/regex.h"

namespace vm {

namespace {

// One or two digits of count, a die letter (к, д, k, d), one to three digits of
// sides, and an optional signed flat part.
const text::Regex kDice{R"(\b(\d{1,2})\s*[кkдd]\s*(\d{1,3})(\s*[+\-−]\s*\d{1,3})?)"};

// Extends the last piece when it is already Text, so two Text pieces never stand side by side, and
// drops empty stretches, so callers may pass the possibly empty gap before or between matches.
void appendText(std::vector<RefPiece>& out, std::string_view s) {
    if (s.empty()) return;
    if (!out.empty() && out.back().kind == RefPiece::Kind::Text) {
        out.back().str += s;
        return;
    }
    RefPiece p;
    p.str = std::string(s);
    out.push_back(std::move(p));
}

std::string withoutSpaces(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out += c;
    return out;
}

// The expression as rolled: the minus sign read as a hyphen.
std::string asciiMinus(std::string_view s) {
    // The sign takes several bytes in UTF-8, so it is compared as a substring and skipped whole;
    // every other byte is copied as it is, which keeps Cyrillic letters intact.
    static constexpr std::string_view kMinusSign = "\u2212";
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (s.substr(i, kMinusSign.size()) == kMinusSign) {
            out += '-';
            i += kMinusSign.size();
        } else {
            out += s[i++];
        }
    }
    return out;
}

// "урон 2к6 + 3 огнём" gives Text "урон ", Dice "2к6 + 3" with the expression "2к6+3", and Text "
// огнём".
void appendDice(std::vector<RefPiece>& out, std::string_view text) {
    std::size_t last = 0;
    kDice.forEach(text, [&](const text::Match& m) {
        appendText(out, text.substr(last, m.position() - last));
        RefPiece p;
        p.kind = RefPiece::Kind::Dice;
        p.str = std::string(m.str());
        p.expression = withoutSpaces(m.str());
        p.formula = asciiMinus(p.expression);
        out.push_back(std::move(p));
        last = m.end();
        return true;
    });
    // The tail after the last match; with no match `last` is still 0 and the whole text goes in as
    // plain.
    appendText(out, text.substr(last));
}

}  // namespace

std::vector<RefPiece> dicePieces(std::string_view text) {
    std::vector<RefPiece> out;
    appendDice(out, text);
    return out;
}

std::vector<RefPiece> referencePieces(std::string_view text, const LinkIndex* index, std::string_view excludeId,
                                      bool withDice) {
    std::vector<RefPiece> out;
    if (text.empty()) return out;
    // Used for the whole text without an index and for each unlinked segment with one, so both
    // paths treat dice alike.
    auto plain = [&](std::string_view s) {
        if (withDice) appendDice(out, s);
        else appendText(out, s);
    };
    if (!index) {
        plain(text);
        return out;
    }
    for (const auto& seg : linkText(text, *index, excludeId)) {
        if (!seg.isRef) {
            plain(seg.str);
            continue;
        }
        RefPiece p;
        p.kind = RefPiece::Kind::Ref;
        p.str = seg.str;
        p.refKind = seg.kind;
        p.id = seg.id;
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace vm
