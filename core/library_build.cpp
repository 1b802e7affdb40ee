/*
 * Copies the built-in library, lays stored records over it by id, then drops built-in backgrounds
 * whose name or alias a homebrew one has taken. Names are compared through normalName, which
 * preferHomebrew also uses to merge a list. The built-in index itself is not changed, and the
 * heroes' background ids must be gathered first because they exempt backgrounds from hiding.
 */
#include "core/library_build.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <set>
#include <unordered_map>

namespace vm {

std::string normalName(const std::string& s) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    // b and e count UTF-16 units, while each test reads a whole code point; text of only white
    // space ends with b == e and gives an empty string.
    int32_t b = 0, e = u.length();
    while (b < e && (u_isUWhiteSpace(u.char32At(b)) || u_isspace(u.char32At(b)))) b += U16_LENGTH(u.char32At(b));
    while (e > b) {
        int32_t p = u.moveIndex32(e, -1);
        UChar32 c = u.char32At(p);
        if (!(u_isUWhiteSpace(c) || u_isspace(c))) break;
        e = p;
    }
    icu::UnicodeString t = u.tempSubStringBetween(b, e);
    t.toLower(icu::Locale("ru"));
    std::string out;
    t.toUTF8String(out);
    return out;
}

LibraryPtr buildLibrary(const BuiltinIndex& builtin, std::vector<Json> storedTemplates,
                        const std::vector<std::string>& heroBackgroundIds) {
    auto lib = std::make_shared<Library>(builtin);
    for (auto& rec : storedTemplates) {
        auto k = js::optString(rec, "_kind");
        if (!k) continue;
        auto kind = kindFromKey(*k);
        if (!kind) continue;
        auto t = makeTemplate(*kind, std::move(rec));
        if (t->id.empty()) continue;
        lib->of(*kind).put(std::move(t));
    }

    const IdMap& builtinBgs = builtin.of(TemplateKind::Background);
    IdMap& bgs = lib->of(TemplateKind::Background);
    std::set<std::string> homebrewNames;
    // A stored record that reuses a built-in id is a replacement, so its name hides nothing.
    for (const auto& t : bgs)
        if (!builtinBgs.contains(t->id)) homebrewNames.insert(normalName(t->name));
    if (!homebrewNames.empty()) {
        std::set<std::string> used(heroBackgroundIds.begin(), heroBackgroundIds.end());
        // Walks the untouched built-in map, since bgs.erase shifts the elements of bgs during the
        // loop.
        for (const auto& b : builtinBgs) {
            if (used.count(b->id)) continue;
            // cur may be a stored replacement, whose own name and aliases then decide.
            const Template* cur = bgs.get(b->id);
            if (!cur) continue;
            bool hidden = false;
            std::string n = normalName(cur->name);
            if (!n.empty() && homebrewNames.count(n)) hidden = true;
            if (!hidden)
                if (const auto* body = cur->as<BackgroundTemplate>())
                    for (const auto& alias : body->aliases) {
                        std::string a = normalName(alias);
                        if (!a.empty() && homebrewNames.count(a)) hidden = true;
                    }
            if (hidden) bgs.erase(b->id);
        }
    }
    return lib;
}

std::vector<std::string> heroBackgroundIds(const std::vector<Character>& heroes) {
    std::vector<std::string> ids;
    for (const auto& c : heroes)
        if (c.choices.background) ids.push_back(*c.choices.background);
    return ids;
}

LibraryPtr buildLibrary(const BuiltinIndex& builtin, Storage& storage) {
    return buildLibrary(builtin, storage.loadTemplates(), heroBackgroundIds(storage.loadCharacters()));
}

namespace {
bool startsWithSrd(const std::string& source) {
    if (source.size() < 3) return false;
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    return lower(source[0]) == 's' && lower(source[1]) == 'r' && lower(source[2]) == 'd';
}
}  // namespace

// An SRD Sage followed by a homebrew sage gives the homebrew record in the first one's place,
// still marked SRD. That kept source lets a third, non-SRD sage replace it again, so the last one
// wins.
std::vector<TemplatePtr> preferHomebrew(const std::vector<TemplatePtr>& list) {
    std::vector<TemplatePtr> out;
    std::unordered_map<std::string, std::size_t> pos;
    for (const auto& t : list) {
        std::string key = normalName(t->name);
        auto it = pos.find(key);
        if (it == pos.end()) {
            pos.emplace(key, out.size());
            out.push_back(t);
            continue;
        }
        const TemplatePtr& kept = out[it->second];
        if (startsWithSrd(kept->source) && !startsWithSrd(t->source)) {
            // Records are shared with the caller's list, so the source is changed on a copy, in
            // both the field and raw.
            auto merged = std::make_shared<Template>(*t);
            merged->source = kept->source;
            merged->raw["source"] = kept->source;
            out[it->second] = std::move(merged);
        }
    }
    return out;
}

}  // namespace vm
