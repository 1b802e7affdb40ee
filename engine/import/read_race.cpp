// Reading a pasted race: ability increases, size, speed, languages, traits and
// variant sections that become subraces.
#include "engine/import/helpers.h"
#include "engine/import/readers.h"
#include "engine/import/text_util.h"
#include "engine/sheet.h"
#include "engine/text/collate.h"
#include "engine/text/utf8.h"
#include "engine/vocab.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace vm {

using text::Regex;
namespace rf = text::regex_flags;

namespace {

// The name keeps its spelling from the paste; comparisons between traits lower-case it on the fly.
struct ReadTrait {
    std::string name;
    std::string text;
};

using Bonuses = std::vector<std::pair<std::string, int>>;

// Shared by the block splitting and the fallback end of the description, so both recognise the
// same phrase.
const Regex& increaseLine() {
    static const Regex rx{R"(увеличени[ея]\s+характеристик)"};
    return rx;
}

// Goes from the surest evidence to the weakest: a size word next to "размер", then a height in
// feet after that word, then "Средний". Nothing is returned only when the text has no "размер" at
// all, so the caller can leave the field out.
std::optional<std::string> readRaceSize(const std::string& text) {
#define VM_SIZE "(средний|малый|крошечный|большой|огромный|громадный)"
    static const Regex kAfterWord{R"(размер[.\s\-–—:]+)" VM_SIZE};
    static const Regex kYourSize{R"((?:ваш\s+)?размер\s*[—–\-:]\s*)" VM_SIZE};
    static const Regex kBeforeWord{VM_SIZE R"(\s+размер)"};
#undef VM_SIZE
    // The patterns are tried in turn over the whole text, so a match of an earlier pattern wins
    // even if a later one would match nearer the top.
    for (const Regex* rx : {&kAfterWord, &kYourSize, &kBeforeWord})
        if (auto m = rx->search(text)) return imp::capitalizeFirst(text::lowerRu((*m)[1]));

    static const Regex kSize{"размер"};
    auto m = kSize.search(text);
    if (!m) return std::nullopt;
    // Up to 160 characters after the word, cut at the first bracket.
    std::string_view rest = std::string_view(text).substr(m->end());
    // Counts characters but advances in bytes, so the cut falls between characters and never
    // inside a two-byte Cyrillic letter.
    std::size_t bytes = 0, chars = 0;
    while (bytes < rest.size() && chars < 160) {
        std::size_t len;
        text::decodeUtf8(rest, bytes, len);
        bytes += len;
        ++chars;
    }
    std::string window(rest.substr(0, bytes));
    if (auto paren = window.find('('); paren != std::string::npos) window.resize(paren);
    static const Regex kFeet{"фут"};
    static const Regex kNumber{R"(\d+(?:[.,]\d+)?)"};
    // Numbers count as a height only if feet are mentioned in the same window.
    if (kFeet.test(window)) {
        std::optional<double> smallest;
        kNumber.forEach(window, [&](const text::Match& n) {
            std::string num(n.str());
            // In the "C" locale strtod stops at a comma and would read "3,5" as 3.
            std::replace(num.begin(), num.end(), ',', '.');
            double v = std::strtod(num.c_str(), nullptr);
            // The open range 0 to 12 keeps plausible heights and drops larger figures such as a
            // speed of 30. From "от 3 до 4 футов" the smallest is 3, below 4, hence "Малый"; "от 5
            // до 6 футов" gives 5 and "Средний".
            if (v > 0 && v < 12 && (!smallest || v < *smallest)) smallest = v;
            return true;
        });
        if (smallest) return *smallest < 4 ? "Малый" : "Средний";
    }
    return "Средний";
}

// A labelled field takes precedence; only without one is a sentence of the "владеете ..." kind
// searched, up to its full stop. With neither, the list is empty.
std::vector<std::string> readLanguages(const std::string& text) {
    static const Regex kSpeaks{R"((?:владеете?|разговариваете[^.]*пишете)\s+(?:на\s+)?([^.]{3,140}))"};
    std::string where;
    if (auto v = fieldValue(text, {"Языки", "Язык"}))
        where = *v;
    else if (auto m = kSpeaks.search(text))
        where = std::string((*m)[1]);
    // Word roots stand in for full words so that any case ending matches. The result follows the
    // order of this table, not of the text, and the stored name is the fixed form on the right.
    static const imp::Keyed kLanguages[] = {
        {Regex{"общ"}, "Общий"},
        {Regex{"дварфийск|дворфийск"}, "Дварфийский"},
        {Regex{"эльфийск"}, "Эльфийский"},
        {Regex{"гигантск"}, "Гигантский"},
        {Regex{"гном"}, "Гномий"},
        {Regex{"гоблинск"}, "Гоблинский"},
        {Regex{"полуросл"}, "Полуросличий"},
        {Regex{"орочь|орочий"}, "Орочий"},
        {Regex{"дракон"}, "Драконий"},
        {Regex{"бездн"}, "Бездны"},
        {Regex{"инфернальн"}, "Инфернальный"},
        {Regex{"небесн"}, "Небесный"},
        {Regex{"подземн"}, "Подземный"},
        {Regex{"первичн"}, "Первичный"},
        {Regex{"сильван"}, "Сильван"},
        {Regex{"глубинн"}, "Глубинная речь"},
        {Regex{"ауран"}, "Ауран"},
        {Regex{"акван"}, "Акван"},
        {Regex{"игнан"}, "Игнан"},
        {Regex{"терран"}, "Терран"},
    };
    std::vector<std::string> out;
    if (where.empty()) return out;
    for (const auto& [rx, name] : kLanguages)
        if (rx.test(where)) out.emplace_back(name);
    return out;
}

// Trait paragraphs of one block: "Тёмное зрение. Вы видите ..." or a title line
// "Тёмное зрение." with the text on the following lines.
std::vector<ReadTrait> readRaceTraits(const std::vector<std::string>& lines) {
    // Word beginnings anchored at the line start: "таблиц" covers "Таблица" and "Таблицы" alike.
    // Such a line ends the block, so traits below it are not read.
    static const Regex kStop{
        R"(^(идеал|привязанност|слабост|недостат|личност|черты\s+характера|таблиц|внешность|уровень\s+заклинан|состав\s+отряда|кланы|имена|d\d|к\d+[а-яёА-ЯЁ]))"};
    // Needs case sensitivity, or an ordinary line of Cyrillic words would pass for a heading. The
    // shortest match is five characters.
    static const Regex kCapsHeading{R"(^[А-ЯЁ][А-ЯЁ ,'’\-]{4,}$)", rf::kCaseSensitive};
    // The title is 2 to 39 characters and cannot contain a full stop, so it ends at the first one;
    // text on the same line must follow after a space.
    static const Regex kTraitLine{R"(^([А-ЯЁ][А-Яа-яёЁ' \-]{1,38}?)\.(?:\s+(\S.*))?$)", rf::kCaseSensitive};
    // Labels that are not traits. Several of them, such as size, speed and languages, are read
    // from the full text by other steps.
    static const Regex kSkipName{
        R"(^(увеличени|возраст|мировоззрен|размер|скорост|язык|тип\s+существа|подрас|сопротивлен[а-яё]*\s+урон|вид\s+существа|разновидност|опциональн|особенности|вариант[а-яё]*|снаряжени|имена|история))"};
    auto isStop = [&](const std::string& l) { return kStop.test(l) || kCapsHeading.test(l); };

    std::vector<ReadTrait> out;
    std::set<std::string> seen;
    std::size_t i = 0;
    while (i < lines.size()) {
        const std::string& line = lines[i];
        if (isStop(line)) break;
        auto m = kTraitLine.search(line);
        // Step past the title before gathering, so the inner loop starts on the line below it.
        ++i;
        if (!m) continue;
        std::string name = imp::trimmed((*m)[1]);
        std::string body = imp::trimmed((*m)[2]);
        // A bare title: blank lines before its text are skipped, and the first blank line after it
        // ends the body. A stop line or the next title is left unconsumed for the outer loop to
        // judge.
        if (body.empty()) {
            std::vector<std::string> gathered;
            while (i < lines.size()) {
                const std::string& next = lines[i];
                if (next.empty()) {
                    if (!gathered.empty()) break;
                    ++i;
                    continue;
                }
                if (isStop(next) || kTraitLine.test(next)) break;
                gathered.push_back(next);
                ++i;
            }
            body = imp::join(gathered, " ");
        }
        // More than three words before the full stop is taken for a sentence rather than a title,
        // as in "Вы умеете хорошо плавать."
        if (kSkipName.test(name) || imp::wordCount(name) > 3) continue;
        // Checked before the name is recorded, so a title with little or no text does not block a
        // fuller trait of the same name further down.
        if (imp::charCount(body) < 8) continue;
        std::string key = text::lowerRu(name);
        if (!seen.insert(key).second) continue;
        out.push_back({std::move(name), std::move(body)});
    }
    return out;
}

// Zero increases are left out, so the object may be empty; if an ability occurs twice, the later
// non-zero value stays.
Json bonusesJson(const Bonuses& b) {
    Json out = Json::object();
    for (const auto& [ability, value] : b)
        if (value != 0) out[ability] = value;
    return out;
}

// Ids are the prefix plus the position, such as "...-trait-0", so they shift when a trait is added
// or dropped ahead of others.
Json traitsJson(const std::vector<ReadTrait>& traits, const std::string& prefix) {
    Json out = Json::array();
    for (std::size_t i = 0; i < traits.size(); ++i)
        out.push_back(Json{{"id", prefix + std::to_string(i)}, {"name", traits[i].name}, {"text", traits[i].text}});
    return out;
}

// Name and text are searched together, so a skill named only in the title counts too. Each skill
// appears once, in order of first mention.
std::vector<std::string> traitSkills(const std::vector<ReadTrait>& traits) {
    std::vector<std::string> out;
    for (const auto& t : traits)
        for (const auto& s : skillProficienciesFromText(t.name + " " + t.text))
            if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    return out;
}

bool hasNonZero(const Bonuses& b) {
    return std::any_of(b.begin(), b.end(), [](const auto& p) { return p.second != 0; });
}

}  // namespace

// Cuts the trait section into blocks at each ability-increase line. The first block describes the
// race itself; later blocks with other increases become subraces. Speed, size, languages,
// resistances and immunities are searched in the whole text, outside the blocks. If no entry can
// be opened the result is an empty object, and a field that is not recognised is simply absent.
ImportDraft readRaceText(std::string_view input) {
    static const Regex kNotName{
        R"(^\s*(?:Увеличение\s+характеристик|Скорость|Возраст|Мировоззрение|Размер|Языки)\s*[:.])"};
    const std::optional<EntryOpening> entry = openEntry(input, &kNotName);
    if (!entry) return Json::object();
    const std::string& text = entry->text;
    const std::string& name = entry->name;
    Json d{{"source", kImportSource}, {"name", name}};
    const std::string slug = entry->slug("race");

    // The trait section and the limit of the description above it.
    std::vector<std::string> all = imp::rawLines(text);
    static const Regex kTraitsHeading{R"(^\s*(?:особенности\s+[а-яё]|.{0,44}расовы[ех]\s+особенност|черты\s+расы))"};
    // A headingLine equal to all.size() means no heading was found. The limit is a byte offset
    // into text: each line adds its size plus one for the newline that rawLines removed, so lines
    // of 10 and 5 bytes above the heading give 11 + 6 = 17.
    std::size_t headingLine = all.size(), limit = 0, offset = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (kTraitsHeading.test(all[i])) {
            headingLine = i;
            limit = offset;
            break;
        }
        offset += all[i].size() + 1;
    }
    std::vector<std::string> section;
    // Without a heading the whole text serves as the section; with one, reading starts on the line
    // below it.
    for (std::size_t i = headingLine == all.size() ? 0 : headingLine + 1; i < all.size(); ++i)
        section.push_back(imp::trimmed(all[i]));
    if (headingLine == all.size()) {
        // With no heading the description ends at the first increase phrase. If that is missing
        // too, limit stays 0 and no description is written.
        if (auto m = increaseLine().search(text)) limit = m->position();
    }

    // Blocks: one per ability-increase line.
    std::vector<std::vector<std::string>> blocks;
    bool anyIncrease = false;
    for (const auto& l : section) {
        if (increaseLine().test(l)) {
            anyIncrease = true;
            blocks.emplace_back();
        }
        // Lines above the first increase line belong to no block.
        if (!blocks.empty()) blocks.back().push_back(l);
    }
    // Guarantees at least one block, which the front() calls below rely on.
    if (!anyIncrease) blocks.push_back(section);

    // Both vectors run parallel to blocks: index i means the same block in all three.
    std::vector<Bonuses> bonuses;
    std::vector<std::vector<ReadTrait>> traits;
    for (const auto& b : blocks) {
        bonuses.push_back(abilityBonusesFromText(imp::join(b, "\n")));
        traits.push_back(readRaceTraits(b));
    }

    const Bonuses& first = bonuses.front();
    bool firstHas = hasNonZero(first);
    std::vector<std::size_t> variants;
    // A block that repeats the first block's increases, or has none, is not a variant.
    for (std::size_t i = 1; i < blocks.size(); ++i)
        if (hasNonZero(bonuses[i]) && bonuses[i] != first) variants.push_back(i);

    std::vector<ReadTrait> raceTraits;
    Json subraces = Json::array();
    std::vector<std::vector<std::string>> subraceSkills;
    // With real variants the race keeps only the first block's traits, and the rest go to the
    // subraces.
    if (firstHas && !variants.empty()) {
        raceTraits = traits.front();
        std::set<std::string> baseNames;
        for (const auto& t : raceTraits) baseNames.insert(text::lowerRu(t.name));
        std::vector<Bonuses> seenBonuses;
        for (std::size_t v : variants) {
            // Of several variants with equal increases only the first becomes a subrace.
            if (std::find(seenBonuses.begin(), seenBonuses.end(), bonuses[v]) != seenBonuses.end()) continue;
            seenBonuses.push_back(bonuses[v]);
            // Numbered by subraces already made, not by block, so skipped blocks leave no gaps. If
            // blocks 1 and 2 have equal increases and block 3 differs, block 3 gets n = 1: id
            // "-sub-1", shown as "вариант 2".
            std::size_t n = subraces.size();
            std::vector<ReadTrait> own;
            for (const auto& t : traits[v])
                if (!baseNames.count(text::lowerRu(t.name))) own.push_back(t);
            Json sub{{"id", slug + "-sub-" + std::to_string(n)},
                     {"name", (name.empty() ? std::string("Раса") : name) + " — вариант " + std::to_string(n + 1)},
                     {"abilityBonuses", bonusesJson(bonuses[v])},
                     {"traits", traitsJson(own, slug + "-sub" + std::to_string(n) + "-trait-")}};
            std::vector<std::string> skills = traitSkills(own);
            if (!skills.empty()) sub["skillProficiencies"] = imp::stringList(skills);
            subraces.push_back(std::move(sub));
        }
    } else {
        // No subraces here, so traits of all blocks merge into the race, and the first trait of a
        // given name wins.
        std::set<std::string> seen;
        for (const auto& list : traits)
            for (const auto& t : list)
                if (seen.insert(text::lowerRu(t.name)).second) raceTraits.push_back(t);
    }

    if (firstHas) d["abilityBonuses"] = bonusesJson(first);
    // Without fixed increases, a text that offers a free choice gets a note instead. If both
    // patterns match, it reads "2+1 или 1/1/1"; if neither does, the default note is used.
    if (!firstHas && subraces.empty()) {
        static const Regex kFlexible{
            R"(одну\s+из\s+характеристик|характеристик[иау]?\s+по\s+вашему\s+выбору|три\s+различн[а-яё]*\s+характеристик)"};
        if (kFlexible.test(text)) {
            static const Regex kTwoPlusOne{R"(одн(?:у|ой)[^.]{0,80}на\s+2)"};
            static const Regex kOneEach{R"(тр(?:и|ёх|ем)[^.]{0,80}на\s+1)"};
            std::vector<std::string> notes;
            if (kTwoPlusOne.test(text)) notes.emplace_back("2+1");
            if (kOneEach.test(text)) notes.emplace_back("1/1/1");
            d["abilityBonusNote"] = notes.empty() ? std::string(kDefaultRaceBonusNote) : imp::join(notes, " или ");
        }
    }

    // Takes the first number after the word, and only if feet follow it: "Скорость. Ваша базовая
    // скорость 30 футов" gives 30.
    static const Regex kSpeed{R"(скорост[ьи][^\d]*(\d+)\s*(?:фт|фут))"};
    if (auto m = kSpeed.search(text)) d["speed"] = imp::toInt((*m)[1]);
    if (auto size = readRaceSize(text)) d["size"] = *size;
    std::vector<std::string> languages = readLanguages(text);
    if (!languages.empty()) d["languages"] = imp::stringList(languages);

    if (limit > 0) {
        static const Regex kSourceLine{R"(^источник\s*[:.])"};
        static const Regex kEnglishBracket{R"(\[[A-Za-z])"};
        std::vector<std::string> kept;
        // Keeps the prose above the limit. The title, source lines, lines with an English name in
        // brackets and lines of up to four words, which are mostly headings, are dropped.
        for (const auto& raw : imp::rawLines(std::string_view(text).substr(0, limit))) {
            std::string l = imp::trimmed(raw);
            if (l.empty() || l == name || cleanEntryName(l) == name) continue;
            if (kSourceLine.test(l) || kEnglishBracket.test(l) || imp::wordCount(l) <= 4) continue;
            kept.push_back(std::move(l));
        }
        std::string description = imp::join(kept, "\n\n");
        // Forty characters or fewer are not worth a description, so the field is left out.
        if (imp::charCount(description) > 40) d["text"] = description;
    }

    d["traits"] = traitsJson(raceTraits, slug + "-trait-");
    if (raceTraits.empty()) d.erase("traits");
    if (!subraces.empty()) d["subraces"] = subraces;
    // Covers the race's own traits; skills from a variant's traits were stored on its subrace.
    std::vector<std::string> skills = traitSkills(raceTraits);
    if (!skills.empty()) d["skillProficiencies"] = imp::stringList(skills);

    if (auto v = fieldValue(text, {"Сопротивление урону", "Сопротивления"})) {
        auto list = imp::splitList(*v);
        if (!list.empty()) d["damageResistances"] = imp::stringList(list);
    }
    if (auto v = fieldValue(text, {"Иммунитет к урону", "Иммунитеты к урону", "Иммунитет к типам урона"})) {
        // Built once, on the first call that needs it, and kept index for index with kDamageTypes,
        // so a hit at i names kDamageTypes[i]. Immunities thus get the table's names, whereas
        // resistances above keep the pasted wording.
        static const auto patterns = [] {
            std::vector<std::unique_ptr<Regex>> p;
            for (const auto& t : kDamageTypes) p.push_back(std::make_unique<Regex>(std::string(t.roots)));
            return p;
        }();
        std::vector<std::string> names;
        for (std::size_t i = 0; i < kDamageTypes.size(); ++i)
            if (patterns[i]->test(*v)) names.emplace_back(kDamageTypes[i].ru);
        if (!names.empty()) d["damageImmunities"] = imp::stringList(names);
    }
    if (auto v = fieldValue(text, {"Иммунитет к состояниям", "Иммунитет к состоянию", "Иммунитеты к состояниям"})) {
        std::vector<std::string> list;
        for (auto& piece : imp::splitList(*v))
            if (imp::charCount(piece) < 30) list.push_back(piece);
        if (!list.empty()) d["conditionImmunities"] = imp::stringList(list);
    }
    return d;
}

}  // namespace vm
