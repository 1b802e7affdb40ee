/*
 * A small scanner reads QML text without parsing it fully: it walks the words once, keeps a stack
 * of open braces and yields a flat list of objects linked by parent index. layoutTypes runs it
 * over a set of components and widens the built-in layout names until nothing new turns up. Its
 * result is meant to be handed to repeaterFindings, which scans one text again and compares each
 * Repeater's parent with those names. Both blank comments and strings with codeOnly first, so
 * braces inside them cannot upset the stack.
 */
#include "qml_layout_check.h"

#include "qml_text_check.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace qmlcheck {
namespace {

// The dot counts as part of a word, so `QtLayouts.GridLayout` and `body.data` are read whole. The
// cast matters because isalnum is undefined for negative char values, which UTF-8 bytes can be.
bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

int lineOf(std::string_view s, std::size_t pos) { return 1 + static_cast<int>(std::count(s.begin(), s.begin() + pos, '\n')); }

std::string bareType(std::string_view type) {
    const std::size_t dot = type.rfind('.');
    return std::string(dot == std::string_view::npos ? type : type.substr(dot + 1));
}

struct Object {
    std::string type;  // bare type name
    std::string id;
    // Byte offset of the type name, from which the line number is counted.
    std::size_t at = 0;
    // Index into the same vector, -1 for a root; an index stays valid while the vector grows, a
    // pointer would not.
    int parent = -1;
};

// The objects of a QML text (`Type {` openings, comments and strings left out),
// each with the object it is written in; inline components (`component X: Type {`)
// are recorded as `inline` entries name -> root type.
std::vector<Object> objects(const std::string& code, std::map<std::string, std::string>* inlineRoots = nullptr) {
    std::vector<Object> out;
    std::vector<int> open;  // per "{" depth: the object it opens, or -1 for a block
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '{') {
            open.push_back(-1);
            continue;
        }
        if (c == '}') {
            if (!open.empty()) open.pop_back();
            continue;
        }
        // A word starts only where the previous character is not part of one, so the tail of
        // `_Foo` is not taken for a type `Foo`.
        if (!std::isalpha(static_cast<unsigned char>(c)) || (i > 0 && identChar(code[i - 1]))) continue;
        std::size_t e = i;
        while (e < code.size() && identChar(code[e])) ++e;
        const std::string_view word(code.data() + i, e - i);
        std::size_t brace = e;
        while (brace < code.size() && std::isspace(static_cast<unsigned char>(code[brace]))) ++brace;
        const std::string bare = bareType(word);
        if (brace < code.size() && code[brace] == '{' && !bare.empty() && std::isupper(static_cast<unsigned char>(bare[0]))) {
            int parent = -1;
            // Blocks are skipped: an object inside a function body or a lowercase group such as
            // `anchors {` belongs to the nearest real object around it.
            for (auto it = open.rbegin(); it != open.rend(); ++it)
                if (*it >= 0) {
                    parent = *it;
                    break;
                }
            // `component Name: Type {`: the inline component's root.
            if (inlineRoots) {
                std::size_t b = i;
                while (b > 0 && std::isspace(static_cast<unsigned char>(code[b - 1]))) --b;
                // A colon also precedes ordinary bindings such as `delegate: RowLayout {`, so the
                // scan goes back over the name to look for the keyword. For `component Rows:
                // ColumnLayout {` it records Rows -> ColumnLayout.
                if (b > 0 && code[b - 1] == ':') {
                    std::size_t ne = b - 1;
                    while (ne > 0 && std::isspace(static_cast<unsigned char>(code[ne - 1]))) --ne;
                    std::size_t nb = ne;
                    while (nb > 0 && identChar(code[nb - 1])) --nb;
                    std::size_t kb = nb;
                    while (kb > 0 && std::isspace(static_cast<unsigned char>(code[kb - 1]))) --kb;
                    if (kb >= 9 && code.compare(kb - 9, 9, "component") == 0)
                        (*inlineRoots)[code.substr(nb, ne - nb)] = bare;
                }
            }
            out.push_back({bare, "", i, parent});
            open.push_back(static_cast<int>(out.size()) - 1);
            // The brace is already on the stack; the loop's increment steps past it, otherwise it
            // would be pushed a second time as a block.
            i = brace;
            continue;
        }
        // `id: name` at an object's first level
        if (word == "id" && !open.empty() && open.back() >= 0) {
            std::size_t k = e;
            while (k < code.size() && (code[k] == ' ' || code[k] == '\t')) ++k;
            if (k < code.size() && code[k] == ':') {
                ++k;
                while (k < code.size() && (code[k] == ' ' || code[k] == '\t')) ++k;
                std::size_t ke = k;
                while (ke < code.size() && identChar(code[ke])) ++ke;
                out[static_cast<std::size_t>(open.back())].id = code.substr(k, ke - k);
            }
        }
        i = e - 1;
    }
    return out;
}

const std::set<std::string> kLayouts = {"ColumnLayout", "RowLayout", "GridLayout", "StackLayout"};

}  // namespace

std::vector<std::string> layoutTypes(const std::map<std::string, std::string>& components) {
    std::set<std::string> layouts = kLayouts;
    struct Parsed {
        std::vector<Object> objs;
        std::string defaultTarget;  // id of the object the default property aliases
    };
    std::map<std::string, Parsed> parsed;
    std::map<std::string, std::string> inlineRoots;
    for (const auto& [name, qml] : components) {
        const std::string code = codeOnly(qml);
        Parsed p;
        p.objs = objects(code, &inlineRoots);
        const std::size_t d = code.find("default property alias");
        if (d != std::string::npos) {
            std::size_t colon = code.find(':', d);
            if (colon != std::string::npos) {
                std::size_t k = colon + 1;
                while (k < code.size() && std::isspace(static_cast<unsigned char>(code[k]))) ++k;
                std::size_t ke = k;
                while (ke < code.size() && identChar(code[ke])) ++ke;
                // `body.data` splits into the id `body` and the tail `data`. With another tail, or
                // none, defaultTarget stays empty and the root type decides.
                const std::string target = code.substr(k, ke - k);
                const std::size_t dot = target.find('.');
                const std::string tail = dot == std::string::npos ? "" : target.substr(dot + 1);
                if (tail == "data" || tail == "children") p.defaultTarget = target.substr(0, dot);
            }
        }
        parsed.emplace(name, std::move(p));
    }
    // Repeats until a pass adds nothing, since a component may build on one that sorts after it.
    // The set only grows and the names are finite, so this ends.
    for (bool grew = true; grew;) {
        grew = false;
        auto add = [&](const std::string& n) {
            if (layouts.insert(n).second) grew = true;
        };
        for (const auto& [name, root] : inlineRoots)
            if (layouts.count(root)) add(name);
        for (const auto& [name, p] : parsed) {
            if (p.objs.empty()) continue;
            // A default alias outranks the root: children written in an `Item` whose alias leads
            // to a ColumnLayout's data land in that layout.
            if (!p.defaultTarget.empty()) {
                for (const auto& o : p.objs)
                    if (o.id == p.defaultTarget && layouts.count(o.type)) add(name);
            } else if (layouts.count(p.objs.front().type)) {
                add(name);
            }
        }
    }
    return {layouts.begin(), layouts.end()};
}

std::vector<LayoutFinding> repeaterFindings(std::string_view qml, const std::vector<std::string>& layouts) {
    // codeOnly keeps line breaks, so lines counted in the blanked text match the original.
    const std::string code = codeOnly(qml);
    std::map<std::string, std::string> inlineRoots;
    const auto objs = objects(code, &inlineRoots);
    std::vector<LayoutFinding> out;
    for (const auto& o : objs) {
        if (o.type != "Repeater" || o.parent < 0) continue;
        const std::string& container = objs[static_cast<std::size_t>(o.parent)].type;
        // Inline components of this text are looked up by their root too, so they count even when
        // `layouts` does not name them. The count test keeps operator[] from inserting an empty
        // entry.
        const bool isLayout = std::find(layouts.begin(), layouts.end(), container) != layouts.end() ||
                              (inlineRoots.count(container) &&
                               std::find(layouts.begin(), layouts.end(), inlineRoots[container]) != layouts.end());
        if (isLayout) out.push_back({lineOf(code, o.at), container});
    }
    return out;
}

}  // namespace qmlcheck
