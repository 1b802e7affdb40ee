/*
 * Finds the names of Library records inside running Russian text and turns them into links, and
 * compares records to find duplicates. Each name becomes a pattern that accepts its case forms,
 * filed under the stem of its first word. The scanner walks the text for such stems, and only the
 * patterns filed under the found stem are tried at that place, the longest match winning.
 * Backlinks run the same linking over a record's texts, so they agree with the links a reader
 * would see. The duplicate search stands apart and uses none of the index.
 */
#include "engine/links.h"

#include "engine/data/builtin.h"

#include "engine/text/collate.h"
#include "engine/text/utf8.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <map>
#include <set>

namespace vm {

using text::Regex;

namespace {

// Ё (0x401) and ё (0x451) lie outside the unbroken block from А to я, so they are tested apart.
bool isRussianLetter(char32_t cp) { return (cp >= 0x410 && cp <= 0x44F) || cp == 0x401 || cp == 0x451; }
bool isLatinLetter(char32_t cp) { return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'); }
bool isDigit(char32_t cp) { return cp >= '0' && cp <= '9'; }
// Maps one code point to one code point, which the scanner needs to walk stem and text in step.
char32_t lower(char32_t cp) { return static_cast<char32_t>(u_tolower(static_cast<UChar32>(cp))); }

std::vector<char32_t> codePoints(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len;
        out.push_back(text::decodeUtf8(s, i, len));
        i += len;
    }
    return out;
}

bool endsWith(const std::vector<char32_t>& w, std::u32string_view end) {
    return w.size() >= end.size() && std::equal(end.begin(), end.end(), w.end() - static_cast<std::ptrdiff_t>(end.size()));
}

std::vector<std::string> splitWords(std::string_view s) {
    std::vector<std::string> out;
    std::string cur;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len;
        char32_t cp = text::decodeUtf8(s, i, len);
        if (text::isBlank(cp)) {
            if (!cur.empty()) out.push_back(std::move(cur));
            // A moved-from string has unspecified content, so it is cleared before the next word
            // is gathered.
            cur.clear();
        } else {
            cur.append(s.substr(i, len));
        }
        i += len;
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

std::size_t charCount(std::string_view s) { return codePoints(s).size(); }

// The start of the text or a sentence: the two characters before `pos` end in
// ".", "!", "?", ":", ";" or "•" and optional blanks, or in a line break and
// optional blanks.
bool atSentenceStart(std::string_view text, std::size_t pos) {
    if (pos == 0) return true;
    // Two code points back.
    std::size_t start = pos;
    // Bytes of the form 10xxxxxx continue a character, so each step goes on back to a lead byte;
    // cutting inside a character would hand the pattern broken UTF-8.
    for (int k = 0; k < 2 && start > 0; ++k) {
        --start;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    }
    static const Regex kEnd{R"((?:[.!?:;•]\s*|\n\s*)$)"};
    return kEnd.test(text.substr(start, pos - start));
}

}  // namespace

// Cuts at most one ending from a lower-cased Russian word: "огненный" gives "огненн", "руна" gives
// "рун", "меч" stays. A word holding anything but Russian letters, such as a hyphen or a digit,
// comes back whole in lower case.
std::string wordStem(std::string_view word) {
    std::string w = text::lowerRu(text::sanitizeUtf8(word));
    std::vector<char32_t> cps = codePoints(w);
    if (cps.empty() || !std::all_of(cps.begin(), cps.end(), isRussianLetter)) return w;
    static constexpr std::u32string_view kTwo[] = {U"ий", U"ый", U"ой", U"ая", U"яя", U"ое",
                                                   U"ее", U"ые", U"ие", U"ья", U"ье", U"ия"};
    static constexpr char32_t kOne[] = {U'а', U'я', U'о', U'е', U'ы', U'ь', U'и'};
    std::size_t drop = 0;
    // The length limits leave at least three letters: two go only from words of five or more, one
    // only from words of four or more.
    if (cps.size() >= 5)
        for (auto e : kTwo)
            if (endsWith(cps, e)) drop = 2;
    // Tried only when no two-letter ending was cut, so a word never loses both.
    if (!drop && cps.size() >= 4)
        for (auto e : kOne)
            if (cps.back() == e) drop = 1;
    std::string out;
    for (std::size_t i = 0; i + drop < cps.size(); ++i) text::appendUtf8(out, cps[i]);
    return out;
}

namespace {

// The case endings of a masculine noun ending in that consonant, as a group: "и"
// and "ей" only after г, к, х and the hushing consonants, where Russian writes them.
std::string consonantEndings(char32_t last) {
    const bool velarOrHushing = std::u32string_view(U"гкхжшщч").find(last) != std::u32string_view::npos;
    const bool hushing = std::u32string_view(U"жшщч").find(last) != std::u32string_view::npos;
    // The order of the alternatives does not matter for the result: what follows the group in the
    // full pattern, a blank or the closing lookahead, makes the match back up from "е" and try
    // "ем" when letters are left over.
    std::string out = "(?:ами|ах|ам|ом|ов|а|у|е|ы";
    if (velarOrHushing) out += "|и";
    if (hushing) out += "|ей|ем";
    return out + ")?";
}

}  // namespace

// Builds the pattern word by word. For "Огненный шар" the first word gives "огненн" plus up to
// three letters and the second "шар" plus the noun endings, so "огненного шара" and "огненными
// шарами" both match. A blank name or a single word under three characters gives nothing, as it
// would match far too often.
std::optional<NameMatcher> nameMatcher(std::string_view name) {
    std::vector<std::string> words = splitWords(text::sanitizeUtf8(name));
    if (words.empty() || (words.size() == 1 && charCount(words[0]) < 3)) return std::nullopt;
    // Ties the match to the offset the search starts from, so a pattern is tested at the scanner's
    // hit and does not run on through the rest of the text.
    std::string pattern = R"(\G)";
    NameMatcher m;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string stem = wordStem(words[i]);
        // This stem is the key the index files the entry under and the text the scanner looks for,
        // so it must be the same stem the pattern begins with.
        if (i == 0) m.firstStem = stem;
        // Words may be parted by several blanks, a line break or a no-break space.
        if (i) pattern += R"([\s\x{00A0}]+)";
        const std::string whole = text::lowerRu(words[i]);
        const std::vector<char32_t> cps = codePoints(whole);
        // A stem under three characters says too little to take free endings, so prepositions and
        // other short words must appear exactly as in the name.
        if (charCount(stem) < 3)
            pattern += Regex::escape(whole);
        else if (stem == whole && !cps.empty() && isRussianLetter(cps.back()) &&
                 std::u32string_view(U"аеёийоуыэюяьн").find(cps.back()) == std::u32string_view::npos)
            // A word ending in a hard consonant ("Цеп", "Меч", "Лук") takes only the
            // endings of its own cases: "Цепом", "Мечи", "Луки", never "Цепи" or "Цепь",
            // forms of another word. Words in "н" keep every ending: the short forms of
            // conditions ("Ослеплён") are also met in full ("ослеплённой").
            pattern += Regex::escape(stem) + consonantEndings(cps.back());
        else
            pattern += Regex::escape(stem) + "[а-яё]{0,3}";
    }
    // The name must end where the word ends: without this "шар" would match the start of "шарф".
    pattern += "(?![а-яё])";
    m.rx = std::make_shared<const Regex>(pattern);
    m.words = static_cast<int>(words.size());
    return m;
}

// ---- scanner ----

StemScanner::StemScanner(const std::vector<std::string>& stems) {
    nodes_.emplace_back();
    for (std::size_t s = 0; s < stems.size(); ++s) {
        int node = 0;
        std::vector<char32_t> cps = codePoints(stems[s]);
        for (char32_t raw : cps) {
            char32_t cp = lower(raw);
            auto& next = nodes_[static_cast<std::size_t>(node)].next;
            // The children stay sorted by code point, which the binary search here and in find
            // relies on.
            auto it = std::lower_bound(next.begin(), next.end(), cp,
                                       [](const std::pair<char32_t, int>& p, char32_t c) { return p.first < c; });
            if (it != next.end() && it->first == cp) {
                node = it->second;
            } else {
                // The child is linked by its future index before the node is added: growing
                // `nodes_` may move its elements, after which the reference `next` must not be
                // used.
                int fresh = static_cast<int>(nodes_.size());
                next.insert(it, {cp, fresh});
                nodes_.emplace_back();
                node = fresh;
            }
        }
        // An empty stem ends at the root and is not recorded, so a hit always covers at least one
        // character. Of equal stems the first keeps the node.
        if (node != 0 && nodes_[static_cast<std::size_t>(node)].stem < 0)
            nodes_[static_cast<std::size_t>(node)].stem = static_cast<int>(s);
    }
}

// Returns the first place at or after `from` where a word begins with one of the stems, with the
// byte offsets of the stem's start and end. Only the beginning of the word is compared; whether
// the rest fits is left to the patterns.
std::optional<StemScanner::Hit> StemScanner::find(std::string_view text, std::size_t from) const {
    // The code point before `from` decides whether a word may start there.
    char32_t prev = 0;
    if (from > 0 && from <= text.size()) {
        std::size_t b = from - 1;
        while (b > 0 && (static_cast<unsigned char>(text[b]) & 0xC0) == 0x80) --b;
        std::size_t len;
        prev = text::decodeUtf8(text, b, len);
    }
    for (std::size_t pos = from; pos < text.size();) {
        std::size_t len;
        char32_t cp = text::decodeUtf8(text, pos, len);
        // A stem may not begin after a letter or a digit, so "шар" is not found inside "кошар".
        bool mayStart = !(isRussianLetter(prev) || isLatinLetter(prev) || isDigit(prev));
        if (mayStart) {
            int node = 0;
            std::optional<Hit> best;
            std::size_t p = pos;
            while (p < text.size()) {
                std::size_t l;
                char32_t c = lower(text::decodeUtf8(text, p, l));
                const auto& next = nodes_[static_cast<std::size_t>(node)].next;
                auto it = std::lower_bound(next.begin(), next.end(), c,
                                           [](const std::pair<char32_t, int>& e, char32_t v) { return e.first < v; });
                if (it == next.end() || it->first != c) break;
                node = it->second;
                p += l;
                int stem = nodes_[static_cast<std::size_t>(node)].stem;
                // The walk goes on after a finished stem, and a longer one replaces it: with stems
                // "огн" and "огненн" the text "огненный" reports "огненн".
                if (stem >= 0) best = Hit{pos, p, static_cast<std::size_t>(stem)};
            }
            if (best) return best;
        }
        prev = cp;
        pos += len;
    }
    return std::nullopt;
}

// ---- index ----

LinkIndex buildLinkIndex(const Library& library) {
    // Entries are laid out in a fixed order, records by kind and then the plain names, and
    // linkText settles equal lengths by that order.
    LinkIndex index;
    for (TemplateKind kind : kLinkKindOrder) {
        for (const auto& t : library.of(kind)) {
            if (!t || t->name.empty()) continue;
            auto m = nameMatcher(t->name);
            if (!m) continue;
            index.entries.push_back(LinkEntry{kind, t->id, t->name, m->rx, m->firstStem, m->words});
        }
    }
    // Names that are not records, after them: at equal length a record wins. With no
    // record there is nothing for them to hide.
    std::vector<std::string> plainNames;
    if (!index.entries.empty())
        for (const PactBoon& p : pactBoons()) plainNames.push_back(p.name);
    // Keeps only what follows the first ": ", so a feature stored as "Prefix: Name" is recognised
    // in text as "Name".
    auto featureName = [](const std::string& name) {
        const auto colon = name.find(": ");
        return colon == std::string::npos ? name : name.substr(colon + 2);
    };
    for (const auto& t : library.of(TemplateKind::Class)) {
        const auto* cls = t ? t->as<ClassTemplate>() : nullptr;
        if (!cls || index.entries.empty()) continue;
        for (const auto& [level, features] : cls->progression)
            for (const auto& f : features) plainNames.push_back(featureName(f.name));
        for (const auto& sc : cls->subclasses)
            for (const auto& [level, features] : sc.progression)
                for (const auto& f : features) plainNames.push_back(featureName(f.name));
    }
    // The same feature name can occur in several classes and at several levels; sorting brings the
    // repeats together for unique and makes the order independent of the classes.
    std::sort(plainNames.begin(), plainNames.end());
    plainNames.erase(std::unique(plainNames.begin(), plainNames.end()), plainNames.end());
    // These entries are blockers: they produce no link but keep a record's name inside a longer
    // feature name from being linked. One-word names are left out, as they have no shorter name
    // inside to protect.
    for (const auto& name : plainNames)
        if (auto m = nameMatcher(name); m && m->words > 1)
            index.entries.push_back(LinkEntry{TemplateKind::Class, {}, name, m->rx, m->firstStem, m->words, true});
    for (std::size_t i = 0; i < index.entries.size(); ++i) {
        // Each distinct stem enters `stems` once, so the stem number in a scanner hit leads to
        // exactly one bucket. Buckets list entry indexes in rising order, which keeps records
        // ahead of blockers.
        auto [it, fresh] = index.byFirstStem.try_emplace(index.entries[i].firstStem);
        if (fresh) index.stems.push_back(index.entries[i].firstStem);
        it->second.push_back(i);
    }
    if (!index.entries.empty()) index.scanner = std::make_shared<const StemScanner>(index.stems);
    return index;
}

// Kind and id are written for references only; a plain segment carries just its text.
Json segmentToJson(const TextSegment& s) {
    if (!s.isRef) return Json{{"t", "text"}, {"str", s.str}};
    return Json{{"t", "ref"}, {"str", s.str}, {"kind", std::string(kindKey(s.kind))}, {"id", s.id}};
}

namespace {
TextSegment plainSegment(std::string str) {
    TextSegment s;
    s.str = std::move(str);
    return s;
}
}  // namespace

// Cuts the text into plain and reference segments which, put together, give the whole sanitised
// text. With a record "Огненный шар", the input "Он видит Огненный шар." becomes "Он видит ", a
// reference "Огненный шар" and ".".
std::vector<TextSegment> linkText(std::string_view input, const LinkIndex& index, std::string_view excludeId) {
    std::string text = text::sanitizeUtf8(input);
    std::vector<TextSegment> out;
    if (text.empty() || !index.scanner) {
        out.push_back(plainSegment(text));
        return out;
    }
    // `pos` is where the search goes on, `lastEnd` where the last reference ended; the text
    // between them is not yet written out.
    std::size_t pos = 0, lastEnd = 0;
    while (pos < text.size()) {
        auto hit = index.scanner->find(text, pos);
        if (!hit) break;
        auto bucket = index.byFirstStem.find(index.stems[hit->stem]);
        const LinkEntry* best = nullptr;
        std::size_t bestEnd = 0, bestLen = 0;
        if (bucket != index.byFirstStem.end()) {
            for (std::size_t e : bucket->second) {
                const LinkEntry& entry = index.entries[e];
                // Blockers have an empty id, so without the test for an empty `excludeId` a call
                // that excludes nothing would drop them all.
                if (!excludeId.empty() && entry.id == excludeId) continue;
                std::optional<text::Match> m;
                try {
                    m = entry.rx->search(text, hit->begin);
                } catch (const std::exception&) {
                    continue;  // a matcher that does not compile links nothing
                }
                if (!m || m->position() != hit->begin) continue;
                // A one-word name is often an ordinary word too, so it links only when capitalised
                // in mid-sentence, where the capital marks a name. Conditions are exempt and link
                // in lower case as well.
                if (entry.words == 1 && entry.kind != TemplateKind::Condition) {
                    std::size_t len;
                    if (!u_isupper(static_cast<UChar32>(text::decodeUtf8(text, hit->begin, len)))) continue;
                    if (atSentenceStart(text, hit->begin)) continue;
                }
                std::size_t chars = charCount(m->str());
                // The strict comparison leaves a tie with the earlier entry, so a record wins over
                // a blocker of equal length. Lengths are counted in characters, not bytes.
                if (chars > bestLen) {
                    best = &entry;
                    bestLen = chars;
                    bestEnd = m->end();
                }
            }
        }
        if (best && best->blocker && bestEnd > hit->begin) {
            // `lastEnd` stays behind on purpose: the skipped name is written with the next plain
            // segment.
            pos = bestEnd;  // text, and no record name inside it
        } else if (best && bestEnd > hit->begin) {
            if (hit->begin > lastEnd) out.push_back(plainSegment(text.substr(lastEnd, hit->begin - lastEnd)));
            out.push_back(TextSegment{true, text.substr(hit->begin, bestEnd - hit->begin), best->kind, best->id});
            lastEnd = pos = bestEnd;
        } else {
            // Resuming inside the word cannot produce a second hit there, because the scanner
            // looks at the character before its start and sees a letter or digit.
            pos = hit->end;
        }
    }
    // Plain text is written in the loop only in front of a reference, so an empty list means that
    // no link was found.
    if (out.empty()) {
        out.push_back(plainSegment(text));
        return out;
    }
    if (lastEnd < text.size()) out.push_back(plainSegment(text.substr(lastEnd)));
    return out;
}

// ---- backlinks ----

namespace {

// The readable texts of a template: text, description, notes, equipment, the
// feature's text and the traits' texts.
std::vector<std::string> templateTexts(const Template& t) {
    std::vector<std::string> out;
    auto add = [&](const std::string& s) {
        if (!s.empty()) out.push_back(s);
    };
    auto addOpt = [&](const std::optional<std::string>& s) {
        if (s) add(*s);
    };
    auto fromRaw = [&](const char* key) {
        if (auto s = js::optString(t.raw, key)) add(*s);
    };
    // Fields the record's type holds are read from the typed body, the others by key from the raw
    // JSON, so a text stored under a common key is found whatever the kind.
    std::visit(
        [&](const auto& body) {
            using T = std::decay_t<decltype(body)>;
            if constexpr (std::is_same_v<T, FeatTemplate> || std::is_same_v<T, ConditionTemplate> ||
                          std::is_same_v<T, InvocationTemplate>) {
                add(body.text);
            } else if constexpr (std::is_same_v<T, SpellTemplate> || std::is_same_v<T, RaceTemplate>) {
                addOpt(body.text);
            } else if constexpr (std::is_same_v<T, BackgroundTemplate>) {
                addOpt(body.text);
            } else {
                fromRaw("text");
            }
            if constexpr (std::is_same_v<T, ItemTemplate>)
                addOpt(body.description);
            else
                fromRaw("description");
            if constexpr (std::is_same_v<T, BackgroundTemplate>) {
                addOpt(body.notes);
                addOpt(body.equipment);
                add(body.feature.text);
            } else {
                fromRaw("notes");
                fromRaw("equipment");
                if (const Json* f = js::object(t.raw, "feature")) {
                    if (auto s = js::optString(*f, "text")) add(*s);
                }
            }
            if constexpr (std::is_same_v<T, RaceTemplate> || std::is_same_v<T, CreatureTemplate>) {
                for (const auto& tr : body.traits) add(tr.text);
            } else if (const Json* traits = js::array(t.raw, "traits")) {
                for (const auto& tr : *traits)
                    if (auto s = js::optString(tr, "text")) add(*s);
            }
        },
        t.body);
    return out;
}

}  // namespace

std::vector<Backlink> findBacklinks(std::string_view targetId, const Library& library, const LinkIndex& index,
                                    std::size_t limit) {
    std::vector<Backlink> out;
    // Keyed by kind and id: an id that occurs again within a kind is listed once, while equal ids
    // of different kinds are separate records.
    std::set<std::pair<int, std::string>> listed;
    for (TemplateKind kind : kLinkKindOrder) {
        for (const auto& t : library.of(kind)) {
            if (out.size() >= limit) return out;
            if (!t || t->id.empty() || t->id == targetId) continue;
            if (listed.count({static_cast<int>(kind), t->id})) continue;
            std::vector<std::string> texts = templateTexts(*t);
            if (texts.empty()) continue;
            std::string joined;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                // The line break keeps the texts apart and makes the first word of each count as
                // the start of a sentence, so its capital alone does not make a link.
                if (i) joined += "\n";
                joined += texts[i];
            }
            bool mentions = false;
            // The record's own id is excluded, so its own name does not compete with the target's.
            for (const auto& seg : linkText(joined, index, t->id))
                if (seg.isRef && seg.id == targetId) mentions = true;
            if (!mentions) continue;
            listed.insert({static_cast<int>(kind), t->id});
            out.push_back(Backlink{kind, t->id, t->name.empty() ? t->id : t->name});
        }
    }
    return out;
}

// ---- duplicates ----

namespace {

using PlainJson = nlohmann::json;  // objects with sorted keys: compared by value

// Goes through text to get objects with sorted keys, so that field order does not count as a
// difference. Invalid UTF-8 is replaced, as the default handling would throw.
PlainJson plain(const Json& v) { return PlainJson::parse(v.dump(-1, ' ', false, Json::error_handler_t::replace)); }

// Runs of blanks are evened out in strings and in strings within arrays; objects are compared with
// their strings exactly as stored.
PlainJson normalised(const Json& v) {
    if (v.is_string()) return text::squeezeBlanks(v.get<std::string>());
    if (v.is_array()) {
        PlainJson a = PlainJson::array();
        for (const auto& e : v) a.push_back(normalised(e));
        return a;
    }
    return plain(v);
}

// The numbers 0 and false are values, not empty ones, so they differ from a missing field.
bool isEmpty(const PlainJson& v) {
    return v.is_null() || (v.is_string() && v.get<std::string>().empty()) || (v.is_array() && v.empty()) ||
           (v.is_object() && v.empty());
}

// These fields tell where a record comes from and how it is stored, and two copies of the same
// content may differ in them.
bool ignoredField(const std::string& key) {
    return key == "id" || key == "source" || key == "_kind" || key == "_v";
}

}  // namespace

bool sameContent(const Template& a, const Template& b) {
    if (a.kind != b.kind) return false;
    Json ja = templateToJson(a), jb = templateToJson(b);
    // Keys are gathered from both sides, otherwise a field only `b` has would go unnoticed.
    std::set<std::string> keys;
    for (const auto& [k, v] : ja.items()) keys.insert(k);
    for (const auto& [k, v] : jb.items()) keys.insert(k);
    for (const auto& k : keys) {
        if (ignoredField(k)) continue;
        PlainJson va = ja.contains(k) ? normalised(ja[k]) : PlainJson();
        PlainJson vb = jb.contains(k) ? normalised(jb[k]) : PlainJson();
        bool ea = isEmpty(va), eb = isEmpty(vb);
        // A missing field, null, "", [] and {} all count as the same absence.
        if (ea && eb) continue;
        if (ea != eb || va != vb) return false;
    }
    return true;
}

// A record without a source counts as SRD, and so does any source that begins with "srd" in either
// case, such as "SRD 5.1".
bool isSrdSourced(const Template& t) { return t.source.empty() || text::lowerRu(t.source).rfind("srd", 0) == 0; }

// Groups records by name without regard to case, then splits each name into clusters of equal
// content, since records sharing a name may differ in kind or text. Only clusters of two or more
// can give a group.
std::vector<DuplicateGroup> findDuplicates(const std::vector<TemplatePtr>& templates) {
    std::vector<std::string> order;
    std::map<std::string, std::vector<TemplatePtr>> byName;
    for (const auto& t : templates) {
        if (!t) continue;
        std::string key = text::lowerRu(text::trim(t->name));
        if (key.empty()) continue;
        auto [it, fresh] = byName.try_emplace(key);
        if (fresh) order.push_back(key);
        it->second.push_back(t);
    }
    std::vector<DuplicateGroup> out;
    for (const auto& key : order) {
        const auto& group = byName[key];
        if (group.size() < 2) continue;
        std::vector<std::vector<TemplatePtr>> clusters;
        for (const auto& t : group) {
            bool placed = false;
            for (auto& c : clusters)
                if (sameContent(*c.front(), *t)) {
                    c.push_back(t);
                    placed = true;
                    break;
                }
            if (!placed) clusters.push_back({t});
        }
        for (const auto& c : clusters) {
            if (c.size() < 2) continue;
            // The first SRD record is kept, or the first of the cluster when there is none. With
            // sources "импорт", "SRD", "импорт" the second is kept and the other two are dropped.
            TemplatePtr keep;
            for (const auto& t : c)
                if (isSrdSourced(*t)) {
                    keep = t;
                    break;
                }
            if (!keep) keep = c.front();
            DuplicateGroup g;
            g.name = c.front()->name;
            g.keep = keep;
            // SRD records are never offered for dropping, so a cluster made up of them alone
            // leaves the list empty and gives no group.
            for (const auto& t : c)
                if (t != keep && !isSrdSourced(*t)) g.drop.push_back(t);
            if (!g.drop.empty()) out.push_back(std::move(g));
        }
    }
    text::sortRuBy(out, [](const DuplicateGroup& g) -> std::string_view { return g.name; });
    return out;
}

}  // namespace vm
