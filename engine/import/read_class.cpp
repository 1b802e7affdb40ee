// Reading a pasted class: hit die, proficiencies, the level table with the texts
// of its features, spellcasting, subclasses and the counters its features imply.
#include "engine/import/helpers.h"
#include "engine/import/readers.h"
#include "engine/import/resource_reader.h"
#include "engine/import/text_util.h"
#include "engine/sheet.h"
#include "engine/text/collate.h"
#include "engine/text/utf8.h"

#include <algorithm>
#include <map>
#include <set>

namespace vm {

using text::Regex;
namespace rf = text::regex_flags;

namespace {

// "3-й уровень, умение Путь берсерка"
const Regex& featureHeader() {
    // Group 1 is the level and group 2 the owner, the class or subclass the feature belongs to:
    // here 3 and "Путь берсерка". A word marking the feature as optional is matched but not
    // captured.
    static const Regex rx{R"(^(\d+)[-\s]?[йяе]?\s*уровень,\s+(?:опциональн[а-яё]*\s+)?умени[а-яё]*\s+(.+?)\s*$)"};
    return rx;
}

// One feature as found in the text. line is an index into the entry's lines, and the headers stay
// in ascending order of it, which readSubclasses depends on. title is absent when the line above
// cannot serve as one.
struct Header {
    std::size_t line;
    int level;
    std::string owner;
    std::optional<std::string> title;
    std::string text;
};

// Every feature header with its title (the line above) and text (the lines below,
// up to the next title or a dice table).
std::vector<Header> featureHeaders(const std::vector<std::string>& lines) {
    static const Regex kSourceLine{R"(^источник\s*[:.])"};
    static const Regex kCollapse{R"(\s*свернуть\s*$)"};
    static const Regex kDiceLine{R"(^(?:к\d+|\d+\s*[–—-]\s*\d+))"};
    std::vector<Header> out;
    std::vector<std::size_t> at;
    // All headers are found first, because the title and the end of one feature's text depend on
    // where its neighbours stand.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto m = featureHeader().search(lines[i]);
        if (!m) continue;
        Header h;
        h.line = i;
        h.level = imp::toInt((*m)[1]);
        h.owner = imp::trimmed((*m)[2]);
        out.push_back(std::move(h));
        at.push_back(i);
    }
    for (std::size_t k = 0; k < out.size(); ++k) {
        Header& h = out[k];
        if (h.line > 0) {
            const std::string& above = lines[h.line - 1];
            bool aboveIsHeader = k > 0 && out[k - 1].line == h.line - 1;
            // Two headers in a row, or a source line above, leave this one untitled;
            // readFeatureTexts and readSubclasses then pass it over.
            if (!aboveIsHeader && !kSourceLine.test(above)) {
                std::string title = imp::trimmed(kCollapse.replace(above, "", false));
                if (!title.empty()) h.title = title;
            }
        }
        std::size_t stop = lines.size();
        if (k + 1 < out.size()) stop = std::max(h.line + 1, out[k + 1].line - 1);
        std::vector<std::string> body;
        for (std::size_t i = h.line + 1; i < stop; ++i) {
            // A die or a range such as "1–2" at the start of a line marks a table, and what
            // follows it is not part of the text.
            if (kDiceLine.test(lines[i])) break;
            body.push_back(lines[i]);
        }
        h.text = imp::join(body, " ");
    }
    return out;
}

// Level-table cells and feature titles are both compared through this key, so a remark in
// parentheses, letter case or extra blanks in one of them does not prevent a match.
std::string featureKey(std::string_view title) {
    static const Regex kParens{R"(\([^)]*\))"};
    return text::lowerRu(text::squeezeBlanks(kParens.replace(title, "")));
}

std::map<std::string, std::string> readFeatureTexts(const std::vector<Header>& headers) {
    std::map<std::string, std::string> out;
    for (const auto& h : headers) {
        // A title over 60 characters is more likely a sentence, and a text of 20 characters or
        // fewer is too short to be a description.
        if (!h.title || imp::charCount(*h.title) > 60 || imp::charCount(h.text) <= 20) continue;
        // emplace keeps the first text when a key occurs again.
        out.emplace(featureKey(*h.title), h.text);
    }
    return out;
}

// The entry shape shared by the class progression and the subclass progressions, so the two cannot
// drift apart.
Json featureJson(const std::string& id, const std::string& name, const std::string& text) {
    return Json{{"feature", Json{{"id", id}, {"name", name}, {"text", text}}}};
}

// "3\t+2\tПуть дикости, Увеличение характеристик"
std::map<int, std::vector<ClassFeature>> readLevelTable(const std::vector<std::string>& lines, const std::string& slug,
                                                        const std::map<std::string, std::string>& texts) {
    // Requires the tabs between level, bonus and features, and the third column ends at the next
    // tab. Further columns are ignored.
    static const Regex kRow{R"(^\s*(\d{1,2})\t\s*\+\d+\t([^\t]*))"};
    static const Regex kIncrease{R"(^увеличени[ея]\s+характеристик)"};
    std::map<int, std::vector<ClassFeature>> out;
    for (const auto& line : lines) {
        auto m = kRow.search(line);
        if (!m) continue;
        int level = imp::toInt((*m)[1]);
        if (level < 1 || level > 20) continue;
        for (const auto& raw : imp::splitList((*m)[2])) {
            std::string piece = imp::trimmed(raw);
            // Dashes stand for an empty cell, and ability score increases are not stored as
            // features. This comes before out[level] is touched, so a level with nothing else gets
            // no entry.
            if (piece.empty() || piece == "-" || piece == "—" || piece == "–" || kIncrease.test(piece)) continue;
            auto& list = out[level];
            ClassFeature f;
            // The index counts only the features kept at this level. The row in the example gives
            // one feature whose id ends in "-l3-0", and another row for level 3 would continue
            // with 1, keeping the ids distinct.
            f.id = slug + "-l" + std::to_string(level) + "-" + std::to_string(list.size());
            f.name = piece;
            auto it = texts.find(featureKey(piece));
            if (it != texts.end()) f.text = it->second;
            list.push_back(std::move(f));
        }
    }
    return out;
}

// Gives nothing unless the text has a spellcasting phrase and one of the three patterns yields an
// ability. The patterns are tried in order and the first match decides.
std::optional<Json> readSpellcastingBlock(const std::string& text, const std::string& className) {
    static const Regex kSection{R"(использовани[ея]\s+заклинаний|базовая\s+характеристика\s+заклинаний)"};
    if (!kSection.test(text)) return std::nullopt;
    static const Regex kUses{
        R"(использует[е]?\s+(?:свою|свой|своё|ваш[а-яё]*\s+)?\s*(харизм[а-яё]+|интеллект[а-яё]*|мудрост[а-яё]+))"};
    static const Regex kModifier{R"(модификатор\s+(харизмы|интеллекта|мудрости))"};
    static const Regex kAbilityOf{
        R"(характеристик[а-яё]*\s+заклинаний[^.]{0,40}?(харизм[а-яё]+|интеллект[а-яё]*|мудрост[а-яё]+))"};
    std::optional<std::string> ability;
    for (const Regex* rx : {&kUses, &kModifier, &kAbilityOf})
        if (auto m = rx->search(text)) {
            ability = abilityFromWord((*m)[1]);
            break;
        }
    if (!ability) return std::nullopt;
    static const Regex kPrepared{
        R"(подготавлива|подготовленн[а-яё]*\s+заклинани|заучива|молитвенник|список\s+подготовленных)"};
    // Any mention of preparing spells makes the class a preparing one; without it the spells count
    // as known and no formula is written.
    bool prepared = kPrepared.test(text);
    std::string lowerName = text::lowerRu(className);
    auto has = [&](std::string_view w) { return lowerName.find(w) != std::string::npos; };
    // The slot progression comes from the class name alone, not from the table. A name holding
    // none of the words below gets "full".
    const char* slots = "full";
    if (has("колдун"))
        slots = "pact";
    else if (has("изобретател"))
        slots = "artificer";
    else if (has("паладин") || has("следопыт"))
        slots = "half";
    Json block{{"type", prepared ? "prepared" : "known"}, {"ability", *ability}, {"slotProgression", slots}};
    if (prepared) block["preparedFormula"] = *ability + " + level";
    return block;
}

// Words of more than three letters, lower-cased.
std::set<std::string> longWords(std::string_view s) {
    std::set<std::string> out;
    std::string lower = text::lowerRu(s);
    std::string word;
    auto flush = [&] {
        // Counts characters, not bytes: a two-letter Russian word already takes four bytes. Short
        // words are dropped so that a preposition cannot make two names look related.
        if (imp::charCount(word) > 3) out.insert(word);
        word.clear();
    };
    for (std::size_t i = 0; i < lower.size();) {
        std::size_t len;
        char32_t cp = text::decodeUtf8(lower, i, len);
        if (imp::isRussianLetter(cp) || imp::isLatinLetter(cp))
            word.append(lower, i, len);
        else
            flush();
        i += len;
    }
    // The last word has no separator after it when the string ends in a letter, so it must be
    // stored here.
    flush();
    return out;
}

// Walks the lines once, keeping the latest subclass heading in view, and groups the feature
// headers by owner. Subclasses come out in the order their first usable feature appears.
Json readSubclasses(const std::vector<std::string>& lines, const std::vector<Header>& headers,
                    const std::string& className, const std::string& classSlug) {
    std::string stem;
    {
        std::string lower = text::lowerRu(className);
        std::size_t n = 0;
        // Takes the first four Russian letters of the name, so "Варвар" gives "варв", which is
        // also found in inflected forms such as "варвара".
        for (std::size_t i = 0; i < lower.size() && n < 4;) {
            std::size_t len;
            char32_t cp = text::decodeUtf8(lower, i, len);
            if (imp::isRussianLetter(cp)) {
                stem.append(lower, i, len);
                ++n;
            }
            i += len;
        }
    }
    static const Regex kHeading{
        R"(^(коллеги|домен|путь|школа|круг|клятва|архетип|традици|специализаци|орден|покровител|происхожд|сговор|потомств|мировоззрен))"};
    static const Regex kFeatureWord{"умени"};
    // Demands a lower-case Russian letter after the first character, which keeps out lines written
    // wholly in capitals.
    static const Regex kLowerAfterFirst{R"(^.+[а-яё])", rf::kCaseSensitive};

    // A subclass being gathered: key is the lower-cased owner used for grouping, name is what is
    // shown, and slug goes into the feature ids.
    struct Sub {
        std::string key, name, slug;
        std::map<int, std::vector<ClassFeature>> progression;
    };
    std::vector<Sub> subs;
    std::optional<std::string> heading;
    // Index of the next header, moving in step with the lines. It works only because headers are
    // sorted by line.
    std::size_t next = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (kHeading.test(line) && imp::wordCount(line) <= 6 && !kFeatureWord.test(line) &&
            kLowerAfterFirst.test(line))
            heading = line;
        if (next >= headers.size() || headers[next].line != i) continue;
        // Advances before the checks below; if a skipped header did not move the index, no later
        // header would ever be reached.
        const Header& h = headers[next++];
        std::string ownerKey = text::lowerRu(h.owner);
        // An owner containing the stem is the class itself, and its features belong to the level
        // table. The test for an empty stem matters because an empty string is found in every
        // owner, so a name without Russian letters would lose all its subclasses.
        if (!stem.empty() && ownerKey.find(stem) != std::string::npos) continue;
        if (!h.title || imp::charCount(*h.title) > 60) continue;
        auto it = std::find_if(subs.begin(), subs.end(), [&](const Sub& s) { return s.key == ownerKey; });
        if (it == subs.end()) {
            Sub s;
            s.key = ownerKey;
            s.slug = imp::slugify(h.owner);
            bool shares = false;
            if (heading) {
                std::set<std::string> a = longWords(*heading), b = longWords(h.owner);
                for (const auto& w : a) shares = shares || b.count(w);
            }
            // The heading names the subclass only if it shares a long word with the owner: "Домен
            // жизни" and "жизни" do, so the fuller heading is used. Otherwise the heading may
            // belong to something else and the owner serves as the name.
            s.name = shares ? *heading : sentenceCase(h.owner);
            subs.push_back(std::move(s));
            // push_back may move the elements, so the iterator is taken afresh.
            it = subs.end() - 1;
        }
        auto& list = it->progression[h.level];
        ClassFeature f;
        f.id = classSlug + "-" + it->slug + "-" + std::to_string(h.level) + "-" + std::to_string(list.size());
        f.name = sentenceCase(*h.title);
        f.text = h.text;
        list.push_back(std::move(f));
    }

    Json out = Json::array();
    for (std::size_t n = 0; n < subs.size(); ++n) {
        const Sub& s = subs[n];
        Json progression = Json::object();
        for (const auto& [level, features] : s.progression) {
            Json entries = Json::array();
            for (const auto& f : features) entries.push_back(featureJson(f.id, f.name, f.text));
            progression[std::to_string(level)] = entries;
        }
        // The level at which the subclass is chosen is that of its earliest feature, as std::map
        // keeps the levels sorted.
        out.push_back(Json{{"id", classSlug + "-sub-" + std::to_string(n)},
                           {"name", s.name},
                           {"chooseAt", s.progression.empty() ? 1 : s.progression.begin()->first},
                           {"progression", progression}});
    }
    return out;
}

// Returns nothing for a missing field, an empty list or a value starting with the separate word
// "нет", so the callers leave the key out instead of storing an empty list.
std::optional<std::vector<std::string>> proficiencyList(const std::optional<std::string>& value) {
    static const Regex kNone{R"(^\s*нет(?:[^а-яё]|$))"};
    if (!value || kNone.test(*value)) return std::nullopt;
    auto list = imp::splitList(*value);
    if (list.empty()) return std::nullopt;
    return list;
}

}  // namespace

ImportDraft readClassText(std::string_view input) {
    static const Regex kNotName{
        R"(^\s*(?:Кость\s+хитов|Хиты|Спасброски|Владение|Доспехи|Оружие|Навыки|Инструменты)\s*[:.])"};
    const std::optional<EntryOpening> entry = openEntry(input, &kNotName);
    if (!entry) return Json::object();
    const std::string& text = entry->text;
    const std::vector<std::string>& lines = entry->lines;
    const std::string& name = entry->name;
    Json d{{"source", kImportSource}, {"name", name}};
    // The prefix of the feature, resource and subclass ids made below.
    const std::string slug = entry->slug("class");

    static const Regex kHitDie{R"(Кость\s+хитов[:\s]+\d*\s*[кdд]\s*(\d+))"};
    static const Regex kHitDiePerLevel{R"([кdд](\d+)\s+за\s+(?:каждый\s+)?уровень)"};
    std::optional<int> die;
    if (auto m = kHitDie.search(text))
        die = imp::toInt((*m)[1]);
    else if (auto m2 = kHitDiePerLevel.search(text))
        die = imp::toInt((*m2)[1]);
    // Accepts only these four dice: "Кость хитов: 1к12" gives 12, while any other number leaves
    // the hit die out of the draft.
    if (die && (*die == 6 || *die == 8 || *die == 10 || *die == 12)) d["hitDie"] = *die;

    if (auto v = fieldValue(text, {"Спасброски", "Спасброски владения", "Владение спасбросками"})) {
        auto saves = abilitiesMentioned(*v);
        if (!saves.empty()) d["saveProficiencies"] = imp::stringList(saves);
    }

    std::optional<std::string> primary;
    static const Regex kHighest{
        R"(наибольш[а-яё]*\s+значение[^.]{0,30}?(харизм[а-яё]*|интеллект[а-яё]*|мудрост[а-яё]*|сил[а-яё]*|ловкост[а-яё]*|телослож[а-яё]*))"};
    // The advice about the highest score takes precedence; without it the spellcasting ability is
    // used, which is why the spellcasting block is read before primaryAbility is written.
    if (auto m = kHighest.search(text)) primary = abilityFromWord((*m)[1]);
    std::optional<Json> spellcasting = readSpellcastingBlock(text, name);
    if (!primary && spellcasting) primary = (*spellcasting)["ability"].get<std::string>();
    if (primary) d["primaryAbility"] = Json::array({*primary});

    if (auto v = fieldValue(text, {"Навыки", "Владение навыками"})) {
        static const Regex kCount{
            R"(выбери(?:те)?\s+(\d+|одну|один|два|две|три|четыре|пять|шесть)(?![а-яё])|любы[ех]\s+(\d+|одну|два|две|три|четыре|пять|шесть)(?![а-яё])|(\d+)\s+(?:из|любых))"};
        int count = 0;
        if (auto m = kCount.search(*v)) {
            // Only one of the three groups is filled, depending on the wording: "выберите два"
            // fills the first, "любых три" the second and "3 из" the third.
            std::string_view word = (*m)[1].empty() ? ((*m)[2].empty() ? (*m)[3] : (*m)[2]) : (*m)[1];
            std::string w = text::lowerRu(word);
            static const std::pair<const char*, int> kWords[] = {{"одну", 1}, {"один", 1}, {"два", 2},   {"две", 2},
                                                                 {"три", 3},  {"четыре", 4}, {"пять", 5}, {"шесть", 6}};
            for (const auto& [wordText, n] : kWords)
                if (w == wordText) count = n;
            // A number in digits matches no entry of the word table and is converted here. "три"
            // is found in the table, and its first byte is not a digit.
            if (!w.empty() && w[0] >= '0' && w[0] <= '9') count = imp::toInt(w);
        }
        std::vector<std::string> from = skillsFromList(*v);
        // Skills without a readable count get a count of 2. A count without named skills is kept
        // with an empty list.
        if (count > 0 || !from.empty())
            d["skillChoices"] = Json{{"count", count > 0 ? count : 2}, {"from", imp::stringList(from)}};
    }

    if (auto armor = proficiencyList(fieldValue(text, {"Доспехи", "Владение доспехами"})))
        d["armorProficiencies"] = imp::stringList(*armor);
    if (auto weapons = proficiencyList(fieldValue(text, {"Оружие", "Владение оружием"})))
        d["weaponProficiencies"] = imp::stringList(*weapons);
    {
        static const Regex kToolsLine{R"(^\s*(?:Инструменты|Владение\s+инструментами)\s*:\s*(.+)$)"};
        static const Regex kDiceStart{R"(^к\d)"};
        std::optional<std::string> tools;
        for (const auto& raw : imp::rawLines(text)) {
            auto m = kToolsLine.search(raw);
            if (!m) continue;
            std::string v = imp::trimmed((*m)[1]);
            // Goes on to the next line when the value is empty, starts with a die or holds a tab,
            // since a table's heading can look just like the field. The first ordinary value is
            // taken.
            if (v.empty() || kDiceStart.test(v) || v.find('\t') != std::string::npos) continue;
            tools = v;
            break;
        }
        if (auto list = proficiencyList(tools)) d["toolProficiencies"] = imp::stringList(*list);
    }

    if (spellcasting) d["spellcasting"] = *spellcasting;

    // Level-table lines keep their tabs: read them from untrimmed-inside lines.
    std::vector<Header> headers = featureHeaders(lines);
    // The order matters from here on: the headers give the texts, the texts fill the table's
    // features, and the counters are then inferred from those finished features.
    std::map<std::string, std::string> texts = readFeatureTexts(headers);
    std::map<int, std::vector<ClassFeature>> table = readLevelTable(lines, slug, texts);
    Progression progression(table.begin(), table.end());
    std::vector<ClassResource> resources = inferClassResources(progression, slug);
    if (!resources.empty()) {
        Json list = Json::array();
        for (const auto& r : resources) {
            Json j{{"id", r.id}, {"name", r.name}};
            // The maximum and the display form are optional, and their keys are written only when
            // present.
            if (r.max) j["max"] = *r.max;
            j["recharge"] = r.recharge;
            if (r.display) j["display"] = *r.display;
            list.push_back(std::move(j));
        }
        d["resources"] = list;
    }
    if (!progression.empty()) {
        Json p = Json::object();
        for (const auto& [level, features] : progression) {
            Json entries = Json::array();
            for (const auto& f : features) entries.push_back(featureJson(f.id, f.name, f.text));
            p[std::to_string(level)] = entries;
        }
        d["progression"] = p;
    }
    // Uses the same headers as the level table; here the owner decides which of them are subclass
    // features.
    Json subclasses = readSubclasses(lines, headers, name, slug);
    if (!subclasses.empty()) d["subclasses"] = subclasses;
    if (auto ud = unarmoredDefenseFromText(text)) d["unarmoredDefense"] = *ud;
    return d;
}

}  // namespace vm
