/*
 * Makes plain text from two kinds of rough input: recognised text with its misread dice, and HTML
 * pages. cleanOcrText tidies blanks and breaks and lets mendDice repair dice tokens, while
 * appendRecognized joins such texts. htmlToText parses a page with Gumbo, uses collect to find the
 * elements that hold the main content, lets writeRoot write their text and then evens out the
 * breaks. The nodes belong to the parse result, so all reading of them happens before it is
 * destroyed.
 */
#include "engine/import/page_text.h"

#include "engine/text/regex.h"
#include "engine/text/utf8.h"

#include <gumbo.h>

#include <algorithm>
#include <vector>

namespace vm {

namespace {

// The die a misread count-and-size token stands for, when it is a real die.
bool realDie(const std::string& size) {
    // Sizes are compared as text, so a leading zero as in "06" makes no match.
    static const char* kSizes[] = {"2", "3", "4", "6", "8", "10", "12", "20", "100"};
    return std::any_of(std::begin(kSizes), std::end(kSizes), [&](const char* s) { return size == s; });
}

// "б" for 6, "О"/"о" (either alphabet) for 0, "З" for 3, "l"/"I" for 1.
std::string digitsOf(std::string_view misread) {
    // One unknown character empties the whole result, which mendDice takes as "leave the token
    // alone". A look-alike added to the pattern there must be added here too.
    std::string out;
    std::size_t pos = 0;
    while (pos < misread.size()) {
        std::size_t len = 0;
        const char32_t cp = text::decodeUtf8(misread, pos, len);
        pos += std::max<std::size_t>(len, 1);
        if (cp >= U'0' && cp <= U'9') out += static_cast<char>('0' + (cp - U'0'));
        else if (cp == U'б') out += '6';
        else if (cp == U'О' || cp == U'о' || cp == U'O' || cp == U'o') out += '0';
        else if (cp == U'З') out += '3';
        else if (cp == U'l' || cp == U'I') out += '1';
        else return {};
    }
    return out;
}

// "2кб" becomes "2к6" and "1kl2" becomes "1к12", while "3к7" stays, as 7 is no size in the list.
// The pattern is case-sensitive, since otherwise it would let in letters that digitsOf does not
// know.
std::string mendDice(std::string_view text) {
    // A dice token: an optional count, "к" (or a Latin "k"), a size of digits and
    // look-alike letters, standing alone as a word.
    static const text::Regex kDice{R"((?<![\p{L}\p{N}])(\d{0,3})([кk])([0-9бОоOoЗlI]{1,3})(?![\p{L}\p{N}]))",
                                   text::regex_flags::kCaseSensitive};
    return kDice.replace(text, [](const text::Match& m) {
        const std::string size = digitsOf(m[3]);
        const bool latinK = m[2] == "k";
        if (latinK && m[1].empty()) return std::string(m.str());  // "k6" alone: not ours to guess
        if (size.empty() || !realDie(size)) return std::string(m.str());
        return std::string(m[1]) + "к" + size;
    });
}

}  // namespace

std::string cleanOcrText(std::string_view input) {
    std::string s = text::sanitizeUtf8(input);
    static const text::Regex kSoftHyphen{"\u00AD"};
    static const text::Regex kBlankBeforeBreak{R"([ \t]+\n)"};
    static const text::Regex kManyBreaks{R"(\n{3,})"};
    // Soft hyphens go first: one left inside a dice token would hide it from the pattern, and one
    // before a break would shield the blanks in front of it.
    s = kSoftHyphen.replace(s, "");
    // This must come before breaks are collapsed: a line of blanks keeps two breaks apart, and
    // only once it is empty do they form one run.
    s = kBlankBeforeBreak.replace(s, "\n");
    s = kManyBreaks.replace(s, "\n\n");
    s = mendDice(s);
    return std::string(text::trim(s));
}

// Blank existing text is replaced, not kept as a leading gap. Otherwise its trailing blanks go, so
// that a single break is put between the two parts.
std::string appendRecognized(std::string_view existing, std::string_view recognized) {
    if (text::trim(existing).empty()) return std::string(recognized);
    return std::string(text::trimRight(existing)) + "\n" + std::string(recognized);
}

bool looksLikeHtml(std::string_view input) {
    static const text::Regex kDocument{R"(^\s*(?:<!doctype\s+html|<html[\s>]))"};
    // An opening tag alone is not enough; a closing tag must follow it within the part that is
    // searched.
    static const text::Regex kMarkup{R"(<(?:body|div|p|table)[\s>][\s\S]*</)"};
    if (kDocument.test(input)) return true;
    // The first 4000 characters, cut at a character boundary.
    std::size_t pos = 0;
    for (int n = 0; n < 4000 && pos < input.size(); ++n) {
        std::size_t len = 0;
        text::decodeUtf8(input, pos, len);
        // The step is at least one byte, so the loop moves on even if decoding reports no length.
        pos += std::max<std::size_t>(len, 1);
    }
    return kMarkup.test(input.substr(0, std::min(pos, input.size())));
}

namespace {

// Elements with these tags vanish with everything inside them, both when roots are searched and
// when text is written. Some are block tags as well; writeRoot asks this function first, so
// dropping wins.
bool droppedTag(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_NOSCRIPT: case GUMBO_TAG_TEMPLATE:
        case GUMBO_TAG_SVG: case GUMBO_TAG_IFRAME: case GUMBO_TAG_HEAD: case GUMBO_TAG_LINK:
        case GUMBO_TAG_META: case GUMBO_TAG_NAV: case GUMBO_TAG_HEADER: case GUMBO_TAG_FOOTER:
        case GUMBO_TAG_ASIDE: case GUMBO_TAG_FORM: case GUMBO_TAG_BUTTON: case GUMBO_TAG_SELECT:
        case GUMBO_TAG_OPTION: return true;
        default: return false;
    }
}

// These elements get a line break before and after their content. Table cells are not among them,
// since writeRoot ends those with a tab to keep a row on one line.
bool blockTag(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_P: case GUMBO_TAG_DIV: case GUMBO_TAG_LI: case GUMBO_TAG_UL: case GUMBO_TAG_OL:
        case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5:
        case GUMBO_TAG_H6: case GUMBO_TAG_TR: case GUMBO_TAG_TABLE: case GUMBO_TAG_SECTION:
        case GUMBO_TAG_ARTICLE: case GUMBO_TAG_ASIDE: case GUMBO_TAG_HEADER: case GUMBO_TAG_FOOTER:
        case GUMBO_TAG_BLOCKQUOTE: case GUMBO_TAG_PRE: case GUMBO_TAG_FIGURE: case GUMBO_TAG_HR:
        case GUMBO_TAG_DL: case GUMBO_TAG_DT: case GUMBO_TAG_DD: case GUMBO_TAG_MAIN: case GUMBO_TAG_NAV:
            return true;
        default: return false;
    }
}

// Gumbo stores template nodes in the same element member as ordinary ones, so v.element may be
// read for both.
bool isElement(const GumboNode* n) { return n->type == GUMBO_NODE_ELEMENT || n->type == GUMBO_NODE_TEMPLATE; }

// The returned text belongs to the parse tree and is valid only until that is destroyed; null
// means the attribute is absent.
const char* attribute(const GumboNode* n, const char* name) {
    const GumboAttribute* a = gumbo_get_attribute(&n->v.element.attributes, name);
    return a ? a->value : nullptr;
}

// Page furniture named by class or id: a word bounded by the ends, a blank, "_" or "-".
bool furniture(const GumboNode* n) {
    // Whole words only: "main-menu" and "comments_list" match, "commentary" does not.
    static const text::Regex kFurniture{
        R"((?:^|[\s_-])(?:menu|sidebar|side-bar|breadcrumb|comments?|gallery|banner|advert|social|share|pagination|filters?|cookie|popup|modal|toolbar|auth|login)(?=$|[\s_-]))"};
    for (const char* name : {"class", "id"}) {
        const char* v = attribute(n, name);
        if (v && kFurniture.test(v)) return true;
    }
    return false;
}

const GumboVector* childrenOf(const GumboNode* n) {
    if (n->type == GUMBO_NODE_DOCUMENT) return &n->v.document.children;
    if (isElement(n)) return &n->v.element.children;
    return nullptr;
}

// Every element under `from` (itself included) for which `pick` holds, in document
// order, not looking inside dropped elements nor inside picked ones.
template <class Pick> std::vector<const GumboNode*> collect(const GumboNode* from, Pick pick) {
    // A stack of its own instead of recursion keeps deeply nested pages from exhausting the call
    // stack. Stopping at a picked element means that nested articles are not written twice.
    std::vector<const GumboNode*> out;
    std::vector<const GumboNode*> stack{from};
    while (!stack.empty()) {
        const GumboNode* n = stack.back();
        stack.pop_back();
        if (isElement(n)) {
            if (droppedTag(n->v.element.tag)) continue;
            if (pick(n)) {
                out.push_back(n);
                continue;
            }
        }
        if (const GumboVector* kids = childrenOf(n))
            for (unsigned i = kids->length; i-- > 0;) stack.push_back(static_cast<const GumboNode*>(kids->data[i]));
    }
    return out;
}

void writeRoot(const GumboNode* root, std::string& out) {
    static const text::Regex kSpaces{R"(\s+)"};
    // Entries: a node to open, or (node == nullptr) text to write on the way out.
    struct Step {
        const GumboNode* node;
        const char* after;
    };
    // The closing text is pushed before the children and so comes off after them. A div with the
    // text "a" and a paragraph "b" writes a break, "a", a break, "b" and then the closing breaks.
    std::vector<Step> stack{{root, nullptr}};
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        if (!step.node) {
            out += step.after;
            continue;
        }
        const GumboNode* n = step.node;
        if (n->type == GUMBO_NODE_TEXT || n->type == GUMBO_NODE_WHITESPACE || n->type == GUMBO_NODE_CDATA) {
            const char* t = n->v.text.text;
            // Breaks in the page source become spaces, so line breaks in the result come only from
            // tags.
            if (t && *t) out += kSpaces.replace(t, " ");
            continue;
        }
        if (!isElement(n)) continue;  // comments
        const GumboTag tag = n->v.element.tag;
        // The root is exempt from the furniture test: a body with the class "no-sidebar" would
        // otherwise lose the whole page.
        if (droppedTag(tag) || (n != root && furniture(n))) continue;
        if (tag == GUMBO_TAG_BR) {
            out += '\n';
            continue;
        }
        const bool block = blockTag(tag);
        const bool cell = tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH;
        if (block) out += '\n';
        if (block) stack.push_back({nullptr, "\n"});
        else if (cell) stack.push_back({nullptr, "\t"});
        const GumboVector& kids = n->v.element.children;
        // Children are pushed last to first, so that they are taken off in document order.
        for (unsigned i = kids.length; i-- > 0;) stack.push_back({static_cast<const GumboNode*>(kids.data[i]), nullptr});
    }
    out += '\n';
}

}  // namespace

std::string htmlToText(std::string_view input) {
    // Gumbo's tree keeps pointers into its input, so this copy must outlive `parsed`.
    const std::string html = text::sanitizeUtf8(input);
    GumboOptions options = kGumboDefaultOptions;
    // This limits how many errors are recorded; parsing goes on after that.
    options.max_errors = 50;
    GumboOutput* parsed = gumbo_parse_with_options(&options, html.data(), html.size());
    std::string out;
    if (parsed) {
        const GumboNode* document = parsed->document;
        auto tagIs = [](GumboTag t) { return [t](const GumboNode* n) { return n->v.element.tag == t; }; };
        // The search goes from the narrowest container to the widest, and a later kind is tried
        // only when the earlier one gave nothing. The whole document is the last resort.
        std::vector<const GumboNode*> roots = collect(document, tagIs(GUMBO_TAG_MAIN));
        if (roots.empty()) roots = collect(document, tagIs(GUMBO_TAG_ARTICLE));
        if (roots.empty()) roots = collect(document, [](const GumboNode* n) {
            const char* role = attribute(n, "role");
            return role && std::string_view(role) == "main";
        });
        if (roots.empty()) roots = collect(document, tagIs(GUMBO_TAG_BODY));
        if (roots.empty()) roots = {document};
        for (const GumboNode* root : roots) writeRoot(root, out);
        gumbo_destroy_output(&options, parsed);
    }
    static const text::Regex kAroundBreak{R"( *\n *)"};
    static const text::Regex kTabBeforeBreak{R"(\t +\n)"};
    static const text::Regex kManyBreaks{R"(\n{3,})"};
    // Only spaces are removed here, not the tabs that mark table cells. Doing it first brings
    // breaks parted by spaces together, so that the collapse below sees them as one run.
    out = kAroundBreak.replace(out, "\n");
    out = kTabBeforeBreak.replace(out, "\t\n");
    out = kManyBreaks.replace(out, "\n\n");
    return std::string(text::trim(out));
}

}  // namespace vm
