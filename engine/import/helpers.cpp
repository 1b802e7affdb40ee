/*
 * Takes Russian rule text apart by plain scans and patterns: it cuts the text into lines, picks
 * and cleans a title, and finds abilities, bonuses and skills by word stems. For a whole entry
 * openEntry leads: textLines feeds pickNameLine, which cleans its choice with cleanEntryName, and
 * bodyText later cleans the lines again to tell the title from the body. On the skill side
 * skillChoiceFromText finds a phrase and hands its list to choiceListSkills. The functions that
 * search whole texts for abilities and skills work on a sanitised copy, and the patterns are
 * compiled once and kept in statics.
 */
#include "engine/import/helpers.h"

#include "engine/import/text_util.h"
#include "engine/text/collate.h"
#include "engine/text/utf8.h"
#include "engine/vocab.h"

#include <unicode/uchar.h>

#include <array>
#include <map>

namespace vm {

using text::Regex;
namespace rf = text::regex_flags;

// A line of nothing but blanks is dropped after trimming, so callers may take each returned line
// as non-empty; the title picked in openEntry rests on that.
std::vector<std::string> textLines(std::string_view text) {
    std::vector<std::string> out;
    for (const auto& line : imp::rawLines(imp::normalizeNewlines(text))) {
        std::string t = imp::trimmed(line);
        if (!t.empty()) out.push_back(std::move(t));
    }
    return out;
}

namespace {
// \s of the patterns this replaced (PCRE2 with Unicode properties): White_Space.
bool isSpace(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }
bool isTailMark(char32_t c) { return isSpace(c) || c == U':' || c == U'•' || c == U'·' || c == U'⋮' || c == U'.'; }
// A comma stands between codes but is no tail mark: a line that ends in a comma keeps it, and no
// code is looked for before it.
bool isCodeSeparator(char32_t c) { return isSpace(c) || c == U','; }
bool isCapital(char32_t c) { return c >= U'A' && c <= U'Z'; }
bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// A character with its byte position, so that a scan can step backwards by characters and still
// cut the bytes on a character boundary.
struct CodePoint {
    char32_t c;
    std::size_t at;  // byte offset
};

std::vector<CodePoint> codePoints(std::string_view s) {
    std::vector<CodePoint> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len;
        out.push_back({text::decodeUtf8(s, i, len), i});
        i += len;
    }
    return out;
}

// Every "[…]" with the blanks around it becomes one space: the first "[" with a "]"
// after it up to that "]".
std::string replaceBrackets(std::string_view line) {
    // "Огненный шар [Fireball] PHB" becomes "Огненный шар PHB". A "[" without a later "]" stays as
    // ordinary text.
    const std::vector<CodePoint> cps = codePoints(line);
    std::string out;
    out.reserve(line.size());
    std::size_t copied = 0;  // code points up to here are in `out`
    std::size_t i = 0;
    while (i < cps.size()) {
        std::size_t open = i;
        while (open < cps.size() && cps[open].c != U'[') ++open;
        std::size_t close = open + 1;
        while (close < cps.size() && cps[close].c != U']') ++close;
        if (open >= cps.size() || close >= cps.size()) break;  // no later "[" has a "]" either
        // Blanks are taken back only as far as the previous group reached; going behind `copied`
        // would touch characters that are already dealt with.
        std::size_t start = open;
        while (start > copied && isSpace(cps[start - 1].c)) --start;
        std::size_t end = close + 1;
        while (end < cps.size() && isSpace(cps[end].c)) ++end;
        const std::size_t from = copied < cps.size() ? cps[copied].at : line.size();
        out.append(line.substr(from, cps[start].at - from));
        out += ' ';
        copied = i = end;
    }
    if (copied < cps.size()) out.append(line.substr(cps[copied].at));
    return out;
}
}  // namespace

// The book codes at the end of a line ("PHB", "TCE2", "XGE, TCE:") are one or more
// runs of 2 to 4 capitals with up to 3 digits, each after separators (blanks,
// commas) or at the very start, then only blanks, colons, dots and bullets. A run of
// capitals longer than 4 or of digits longer than 3 is no code. Read from the end,
// so every character is looked at a bounded number of times.
std::string cleanEntryName(std::string_view line) {
    // Brackets go first: in "Щит PHB [Shield]" the closing bracket would otherwise stop the scan
    // from the end before it reached the code.
    const std::string s = replaceBrackets(line);
    const std::vector<CodePoint> cps = codePoints(s);
    std::size_t end = cps.size();
    while (end > 0 && isTailMark(cps[end - 1].c)) --end;
    const std::size_t tail = end;
    // The full length stands for "no code found"; a real cut is smaller, since at least two
    // capitals follow it.
    std::size_t cut = cps.size();  // where the codes start, when there are any
    std::size_t p = end;
    // Each round takes one code off the end. "Щит PHB, TCE2:" has lost its colon above; then
    // "TCE2" goes with the comma and blank before it, then "PHB" with its blank. The next round
    // meets "т", which is not in A to Z, and stops with `cut` right behind "Щит".
    for (;;) {
        std::size_t q = p;
        while (q > 0 && p - q < 3 && isDigit(cps[q - 1].c)) --q;
        // A further digit before the three taken means the run is too long. The loop ends, but
        // codes cut in earlier rounds stay cut.
        if (q > 0 && isDigit(cps[q - 1].c)) break;
        // Up to five capitals are counted although four are the limit: the fifth is what shows
        // that the run is too long, as in "SHIELD".
        std::size_t r = q;
        while (r > 0 && q - r < 5 && isCapital(cps[r - 1].c)) --r;
        if (q - r < 2 || q - r > 4) break;
        // The whole line was codes, so the name comes out empty, and pickNameLine falls back to
        // the line itself.
        if (r == 0) {
            cut = 0;
            break;
        }
        std::size_t sep = r;
        while (sep > 0 && isCodeSeparator(cps[sep - 1].c)) --sep;
        // Capitals glued to the character before them belong to the title and are kept.
        if (sep == r) break;
        cut = sep;
        p = sep;
    }
    // Without codes only the trailing marks go.
    const std::size_t keep = cut < cps.size() ? cut : tail;
    // Removing codes can lay bare another mark: "Щит: PHB" is cut behind the colon, which goes
    // here.
    std::size_t last = keep;
    while (last > 0 && isTailMark(cps[last - 1].c)) --last;
    return imp::trimmed(std::string_view(s).substr(0, last < cps.size() ? cps[last].at : s.size()));
}

std::string sentenceCase(std::string_view input) {
    std::string text = text::sanitizeUtf8(input);
    // Words: runs of non-blanks; blanks kept as they are.
    std::string out;
    out.reserve(text.size());
    bool firstWord = true;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len;
        char32_t cp = text::decodeUtf8(text, i, len);
        if (text::isBlank(cp)) {
            out.append(text, i, len);
            i += len;
            continue;
        }
        std::size_t start = i;
        while (i < text.size()) {
            char32_t c = text::decodeUtf8(text, i, len);
            if (text::isBlank(c)) break;
            i += len;
        }
        std::string_view word(text.data() + start, i - start);
        std::size_t l0, l1;
        char32_t c0 = text::decodeUtf8(word, 0, l0);
        char32_t c1 = l0 < word.size() ? text::decodeUtf8(word, l0, l1) : 0;
        // Two capitals at the start decide for the whole word: "ОГНЕННЫЙ" is lowered, "Огненный"
        // stays. c1 is 0 for a one-letter word, which is left to the next test.
        bool shouted = imp::isUpper(c0) && l0 < word.size() && imp::isUpper(c1);
        bool strayLetter = !firstWord && l0 == word.size() &&
                           (c0 == U'В' || c0 == U'С' || c0 == U'О' || c0 == U'К' || c0 == U'У' || c0 == U'И' ||
                            c0 == U'А' || c0 == U'Я');
        if (shouted || strayLetter)
            out += text::lowerRu(word);
        else
            out.append(word);
        firstWord = false;
    }
    // Lowering also takes the capitals from sentence starts, and this puts them back: "ОГНЕННЫЙ
    // ШАР. В КРУГЕ" is first "огненный шар. в круге", then "Огненный шар. В круге". Matching must
    // be case-sensitive, so that \p{Ll} means small letters only.
    static const Regex kSentenceStart{R"((^|[.!?…]\s+|\n\s*)(\p{Ll}))", rf::kCaseSensitive};
    return kSentenceStart.replace(out, [](const text::Match& m) {
        return std::string(m[1]) + imp::capitalizeFirst(m[2]);
    });
}

std::optional<std::string> fieldValue(std::string_view text, std::initializer_list<std::string_view> keys,
                                      bool colonRequired) {
    std::vector<std::string> lines = imp::rawLines(imp::normalizeNewlines(text));
    // The keys form the outer loop, so a line with the first key wins over an earlier line with
    // the second.
    for (std::string_view key : keys) {
        std::string lowerKey = text::lowerRu(key);
        std::size_t keyChars = imp::charCount(key);
        for (const auto& raw : lines) {
            std::string_view line = text::trimLeft(raw);
            std::size_t pos = 0, n = 0;
            // The key's length is counted off in characters, not bytes, so the cut never splits a
            // letter; a line shorter than the key drops out below.
            while (n < keyChars && pos < line.size()) {
                std::size_t len;
                text::decodeUtf8(line, pos, len);
                pos += len;
                ++n;
            }
            if (n < keyChars || text::lowerRu(line.substr(0, pos)) != lowerKey) continue;
            std::string_view rest = text::trimLeft(line.substr(pos));
            if (!rest.empty() && rest.front() == ':') {
                rest = text::trimLeft(rest.substr(1));
            } else if (colonRequired) {
                continue;
            }
            std::string value = imp::trimmed(rest);
            // A key with nothing behind it does not end the search; later lines and the remaining
            // keys still get their turn.
            if (!value.empty()) return value;
        }
    }
    return std::nullopt;
}

std::string pickNameLine(const std::vector<std::string>& lines, const Regex* excluded) {
    static const Regex kNumberLine{R"(^[\d.\s]+$)"};
    for (const auto& line : lines) {
        if (imp::charCount(line) < 2 || kNumberLine.test(line)) continue;
        if (excluded && excluded->test(line)) continue;
        std::string name = cleanEntryName(line);
        return name.empty() ? line : name;
    }
    return lines.empty() ? std::string() : lines.front();
}

std::string bodyText(const std::vector<std::string>& lines, std::string_view name, const Regex* excluded) {
    static const Regex kBareCode{R"(^[A-Za-z]{2,6}\d{0,3}$)"};
    std::vector<std::string> kept;
    for (const auto& line : lines) {
        // `name` was cleaned when it was picked, so the line must be cleaned before comparing:
        // "Щит [Shield] PHB" drops out as the title "Щит", and so does a repeat of it further
        // down.
        if (cleanEntryName(line) == name) continue;
        if (excluded && excluded->test(line)) continue;
        // This also removes a title that is nothing but a code, such as "PHB". The comparison
        // above misses it, because its cleaned form is empty while `name` holds the line itself.
        if (kBareCode.test(line)) continue;
        kept.push_back(line);
    }
    return imp::trimmed(imp::join(kept, "\n"));
}

std::optional<EntryOpening> openEntry(std::string_view input, const Regex* notName) {
    EntryOpening e;
    e.text = imp::trimmed(imp::prepareText(input));
    e.lines = textLines(e.text);
    if (e.lines.empty()) return std::nullopt;
    // At least one non-empty line exists here, so the picked name is never empty.
    e.name = pickNameLine(e.lines, notName);
    return e;
}

std::string EntryOpening::slug(std::string_view fallback) const {
    return name.empty() ? std::string(fallback) : imp::slugify(name);
}

// Stems cover the case forms without a list: "Ловкость" and "Ловкости" both begin with "ловк". A
// word shorter than the stem fails the comparison.
std::optional<std::string> abilityFromWord(std::string_view word) {
    std::string w = text::lowerRu(text::trim(word));
    auto starts = [&](std::string_view p) { return w.compare(0, p.size(), p) == 0; };
    if (starts("сил")) return "str";
    if (starts("ловк")) return "dex";
    if (starts("телосл") || starts("тело")) return "con";
    if (starts("интелл")) return "int";
    if (starts("мудр")) return "wis";
    if (starts("хар")) return "cha";
    return std::nullopt;
}

namespace {

// Russian words of a text: runs of А–Я, а–я, Ё, ё.
std::vector<std::string_view> russianWords(std::string_view text) {
    // The views point into `text`, so the caller must keep that string alive while it uses them.
    std::vector<std::string_view> out;
    std::size_t start = std::string_view::npos;
    // The index also visits the end of the text, where nothing counts as a letter; that extra pass
    // closes a word standing last.
    for (std::size_t i = 0; i <= text.size();) {
        std::size_t len = 1;
        bool letter = i < text.size() && imp::isRussianLetter(text::decodeUtf8(text, i, len));
        if (letter && start == std::string_view::npos) start = i;
        if (!letter && start != std::string_view::npos) {
            out.push_back(text.substr(start, i - start));
            start = std::string_view::npos;
        }
        i += len;
    }
    return out;
}

// Walking the vocabulary instead of the input gives the fixed order and one entry per ability,
// however often it was found.
std::vector<std::string> canonicalAbilities(const std::vector<std::string>& found) {
    std::vector<std::string> out;
    for (const auto& a : kAbilities)
        for (const auto& f : found)
            if (f == a.key) {
                out.emplace_back(a.key);
                break;
            }
    return out;
}

struct SkillWord {
    const char* pattern;
    const char* key;
};

// Tried in this order: "ловкость рук" must win over the bare ability word.
constexpr std::array<SkillWord, 18> kSkillWords = {{
    {R"(ловкость\s+рук|ловкости\s+рук)", "sleightOfHand"},
    {"акробат", "acrobatics"},
    {"живот", "animalHandling"},
    {"маги", "arcana"},
    {"атлет", "athletics"},
    {"обман", "deception"},
    {"истори", "history"},
    {"проницат", "insight"},
    {"запугив", "intimidation"},
    {"анализ|расследов", "investigation"},
    {"медицин", "medicine"},
    {"природ", "nature"},
    {"восприят|вниматель", "perception"},
    {"выступл|представлен", "performance"},
    {"убежд", "persuasion"},
    {"религи", "religion"},
    {"скрытн", "stealth"},
    {"выжив", "survival"},
}};

// Compiled on the first call and kept. Entry i belongs to kSkillWords[i], and both users index the
// two arrays together, so their order must stay the same.
const std::array<std::unique_ptr<Regex>, 18>& skillRegexes() {
    static const auto rx = [] {
        std::array<std::unique_ptr<Regex>, 18> r;
        for (std::size_t i = 0; i < kSkillWords.size(); ++i) r[i] = std::make_unique<Regex>(kSkillWords[i].pattern);
        return r;
    }();
    return rx;
}

bool contains(const std::vector<std::string>& v, std::string_view s) {
    for (const auto& e : v)
        if (e == s) return true;
    return false;
}

}  // namespace

std::vector<std::string> abilitiesMentioned(std::string_view input) {
    std::string text = text::sanitizeUtf8(input);
    std::vector<std::string> found;
    for (auto w : russianWords(text))
        if (auto a = abilityFromWord(w)) found.push_back(*a);
    return canonicalAbilities(found);
}

std::vector<std::pair<std::string, int>> abilityBonusesFromText(std::string_view input) {
    std::string text = text::sanitizeUtf8(input);
    static const Regex kPlusTo{R"(\+\s*(\d+)\s*к\s+([А-Яа-яёЁ]+))"};
    static const Regex kIncreases{
        R"(([А-Яа-яёЁ]+)\s+(?:увеличива[ею]тся|увеличен[оаы]|раст[её]т|повыша[ею]тся|повышен[оаы])\s+на\s+(\d+))"};
    static const Regex kRaise{
        R"((?:увеличьте|повысьте|поднимите)\s+(?:значение\s+)?(?:(?:вашей|своей)\s+)?([А-Яа-яёЁ]+)\s+на\s+(\d+))"};
    static const Regex kAndTo{R"(,\s*а\s+(?:значение\s+)?(?:(?:вашей|вашего)\s+)?([А-Яа-яёЁ]+)\s+на\s+(\d+))"};
    static const Regex kWordPlus{R"(([А-Яа-яёЁ]+)\s*\+(\d+))"};

    std::map<std::string, int> bonuses;
    // The group numbers are passed in because "+2 к Силе" has the number first and the other
    // patterns have the word first. Words that name no ability, as in "Скорость увеличивается на
    // 10", are ignored. A repeated ability is overwritten, not added up, so a pattern collected
    // later decides over an earlier one.
    auto collect = [&](const Regex& rx, std::size_t wordGroup, std::size_t numberGroup) {
        rx.forEach(text, [&](const text::Match& m) {
            if (auto a = abilityFromWord(m[wordGroup])) bonuses[*a] = imp::toInt(m[numberGroup]);
            return true;
        });
    };
    // "Ловкость увеличивается на 2, а Мудрость на 1" needs two of these passes: kIncreases gives
    // dex 2, and kAndTo gives wis 1.
    collect(kPlusTo, 2, 1);
    collect(kIncreases, 1, 2);
    collect(kRaise, 1, 2);
    collect(kAndTo, 1, 2);
    collect(kWordPlus, 1, 2);

    std::vector<std::pair<std::string, int>> out;
    // The map sorts its keys alphabetically, so the pairs are read out in vocabulary order
    // instead.
    for (const auto& a : kAbilities) {
        auto it = bonuses.find(std::string(a.key));
        if (it != bonuses.end()) out.emplace_back(it->first, it->second);
    }
    return out;
}

std::vector<std::string> skillsFromList(std::string_view input) {
    std::string text = text::sanitizeUtf8(input);
    const auto& rx = skillRegexes();
    std::vector<std::string> out;
    for (const auto& piece : imp::splitList(text)) {
        for (std::size_t i = 0; i < kSkillWords.size(); ++i) {
            if (!rx[i]->test(piece)) continue;
            if (!contains(out, kSkillWords[i].key)) out.emplace_back(kSkillWords[i].key);
            // The first stem that fits ends the piece, even when its skill is already listed, so a
            // piece adds at most one skill.
            break;
        }
    }
    return out;
}

std::vector<std::string> skillsMentioned(std::string_view input) {
    std::string text = text::sanitizeUtf8(input);
    const auto& rx = skillRegexes();
    std::vector<std::string> found;
    for (std::size_t i = 0; i < kSkillWords.size(); ++i)
        if (rx[i]->test(text)) found.emplace_back(kSkillWords[i].key);
    std::vector<std::string> out;
    // `found` follows the trial order of the table; this pass brings it into the order of kSkills.
    for (const auto& s : kSkills)
        if (contains(found, s.key)) out.emplace_back(s.key);
    return out;
}

std::vector<std::string> choiceListSkills(std::string_view text) {
    std::vector<std::string> abilities = abilitiesMentioned(text);
    // A named ability decides alone, and skill words are then not read. An empty result means that
    // neither was found.
    if (abilities.empty()) return skillsMentioned(text);
    std::vector<std::string> out;
    for (const auto& s : kSkills)
        if (contains(abilities, s.ability)) out.emplace_back(s.key);
    return out;
}

namespace {
// A count: a digit run or one of the number words of countWord, as a whole word.
#define VM_COUNT R"((?<![а-яё\d])(\d+|одного|одну|одна|одно|один|двух|два|две|трёх|трех|три)(?![а-яё]))"
// The group does not capture, so in the patterns below the count stays group 1 and the list group
// 2.
#define VM_CHOICE R"((?:по\s+вашему\s+выбору|на\s+ваш\s+выбор|по\s+выбору|на\s+выбор))"
}  // namespace

// The patterns run from the strictest to the loosest. "Выберите два навыка из следующих: Атлетика,
// Выживание." fits the first: count 2, with athletics and survival. "два навыка на ваш выбор" has
// no "из" and reaches the last: count 2 and an empty list.
std::optional<SkillChoiceMatch> skillChoiceFromText(std::string_view input) {
    std::string text = text::sanitizeUtf8(input);
    static const Regex kChooseFrom{R"(выбери(?:те)?\s+)" VM_COUNT
                                   R"(\s+навык[а-яё]*\s+из(?:\s+(?:следующ|перечисленн)[а-яё]*)?\s*:?\s*([^.]{0,120}))"};
    static const Regex kCountOf{VM_COUNT R"(\s+из\s+(?:навыков\s+)?([\s\S]{0,80}?))" VM_CHOICE};
    static const Regex kAnySkills{VM_COUNT R"(\s+навык[а-яё]*\s+)" VM_CHOICE};

    if (auto m = kChooseFrom.search(text)) {
        std::vector<std::string> from = choiceListSkills((*m)[2]);
        // A list in which nothing is recognised is not taken for "any skill" here; the looser
        // patterns are tried instead.
        if (!from.empty()) return SkillChoiceMatch{countWord((*m)[1]), std::move(from), std::string(m->str())};
    }
    // Here an unrecognised list is accepted, and its empty `from` then means any skill.
    if (auto m = kCountOf.search(text))
        return SkillChoiceMatch{countWord((*m)[1]), choiceListSkills((*m)[2]), std::string(m->str())};
    if (auto m = kAnySkills.search(text)) return SkillChoiceMatch{countWord((*m)[1]), {}, std::string(m->str())};
    return std::nullopt;
}

#undef VM_COUNT
#undef VM_CHOICE

int countWord(std::string_view word) {
    std::string_view w = text::trim(word);
    if (!w.empty() && w.front() >= '0' && w.front() <= '9' &&
        w.find_first_not_of("0123456789") == std::string_view::npos)
        return imp::toInt(w);
    std::string l = text::lowerRu(w);
    // These forms match the number words of VM_COUNT. A word added only there would be found in a
    // text but counted as 1.
    if (l == "один" || l == "одна" || l == "одно" || l == "одного" || l == "одну") return 1;
    if (l == "два" || l == "две" || l == "двух") return 2;
    if (l == "три" || l == "трёх" || l == "трех") return 3;
    return 1;
}

}  // namespace vm
