// Readers of spells, items, creatures, feats, invocations and conditions.
#include "engine/import/helpers.h"
#include "engine/import/readers.h"
#include "engine/import/text_util.h"
#include "engine/text/collate.h"
#include "engine/text/utf8.h"
#include "engine/vocab.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vm {

using text::Regex;
namespace rf = text::regex_flags;

namespace {

// Matches a line of digits, dots and blanks alone, such as a page number "12" or "3.5". The
// pattern is compiled once, on the first call, and the reference stays valid for the rest of the
// run.
const Regex& numberLine() {
    static const Regex rx{R"(^[\d.\s]+$)"};
    return rx;
}

// Index of the line pickNameLine takes, or 0.
std::size_t nameLineIndex(const std::vector<std::string>& lines, const Regex* excluded) {
    // These tests must stay in step with pickNameLine. readConditionText takes the name from that
    // function and drops the line at this index, so a difference would leave the title in the body
    // or lose a line of rules.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Length is counted in characters, because one Cyrillic letter already takes two bytes in
        // UTF-8 and a byte count would accept it as a title.
        if (imp::charCount(lines[i]) < 2 || numberLine().test(lines[i])) continue;
        if (excluded && excluded->test(lines[i])) continue;
        return i;
    }
    // The same fallback as pickNameLine: the first line. It is a valid index only when there are
    // lines, which the caller checks beforehand.
    return 0;
}

// Gives the number captured by one group of the first match, and nothing when the pattern is not
// found, so a caller can tell a missing value from a written 0. The group should capture digits,
// since its text goes straight to imp::toInt.
std::optional<int> firstInt(const Regex& rx, std::string_view text, std::size_t group = 1) {
    if (auto m = rx.search(text)) return imp::toInt((*m)[group]);
    return std::nullopt;
}

// ---- spells ----

std::optional<std::string> spellSaveAbility(std::string_view word) {
    // Comparing stems covers the case forms: "Ловкость" and "Ловкости" both begin with "ловк". Any
    // other word, such as "от" in "спасбросок от яда", gives nothing.
    std::string w = text::lowerRu(word);
    // compare clamps the length to the word, so a word shorter than the stem is simply unequal.
    auto starts = [&](std::string_view p) { return w.compare(0, p.size(), p) == 0; };
    if (starts("сил")) return "str";
    if (starts("ловк")) return "dex";
    if (starts("телосл")) return "con";
    if (starts("интелл")) return "int";
    if (starts("мудр")) return "wis";
    if (starts("хариз")) return "cha";
    return std::nullopt;
}

bool isRomanNumeral(std::string_view code) {
    static constexpr std::string_view kRoman[] = {"I",  "II",  "III", "IV",  "V",   "VI",  "VII",
                                                  "VIII", "IX", "X",  "XI", "XII", "XIII"};
    for (auto r : kRoman)
        if (code == r) return true;
    return false;
}

// A title line split in two. The book holds the codes joined by single spaces ("PHB XGE") and
// stays unset when no code was split off.
struct SpellTitle {
    std::string name;
    std::optional<std::string> book;
};

// Replaces bracket groups with a blank, splits the trailing codes off, gives Roman numerals back
// to the name and cuts closing marks. "Огненный шар [Fireball] PHB" becomes the name "Огненный
// шар" and the book "PHB".
SpellTitle readSpellTitle(const std::string& line) {
    static const Regex kBrackets{R"(\s*\[[^\]]*\]\s*)"};
    // The lazy first group leaves the whole run of trailing codes to the second: "Щит PHB XGE"
    // splits into "Щит" and "PHB XGE". Case sensitivity keeps a Latin word such as "Wish" from
    // passing as a code. Zero-width and no-break spaces are listed because pasted titles may use
    // them as separators.
    static const Regex kCodesAtEnd{
        R"(^(.*?)[\s\x{200B}\x{00A0}]+([A-Z]{2,5}\d{0,3}(?:[\s\x{200B}\x{00A0}]+[A-Z]{2,5}\d{0,3})*)[\s\x{200B}\x{00A0}]*$)",
        rf::kCaseSensitive | rf::kDotAll};
    static const Regex kCodeSep{R"([\s\x{200B}\x{00A0}]+)"};
    static const Regex kRussian{"[а-яё]"};
    static const Regex kTail{R"([\s\x{200B}\x{00A0}:•·⋮.]+$)"};

    SpellTitle out;
    std::string name = imp::trimmed(kBrackets.replace(line, " "));
    if (auto m = kCodesAtEnd.search(name)) {
        std::string before = imp::trimmed((*m)[1]);
        std::vector<std::string> codes;
        // The separators become line breaks so that rawLines can cut the run into single codes.
        for (const auto& c : imp::rawLines(kCodeSep.replace((*m)[2], "\n")))
            if (!c.empty()) codes.push_back(c);
        // A Roman numeral right after the name belongs to it ("Слово силы II").
        std::size_t keep = 0;
        while (keep < codes.size() && isRomanNumeral(codes[keep])) ++keep;
        // For "Слово силы II PHB" the codes are II and PHB and keep is 1, so the name grows back
        // to "Слово силы II" and PHB alone remains as the book.
        for (std::size_t i = 0; i < keep; ++i) before += " " + codes[i];
        codes.erase(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(keep));
        // The split is accepted only when codes remain and a Russian name of two characters or
        // more stands before them. Otherwise the name keeps its full text: "Wish PHB" stays whole,
        // and so does "Слово силы II", where the numeral was the only code.
        if (!codes.empty() && kRussian.test(before) && imp::charCount(before) >= 2) {
            out.book = imp::join(codes, " ");
            name = before;
        }
    }
    out.name = kTail.replace(name, "", false);
    out.name = imp::trimmed(out.name);
    // A title made up of brackets or marks alone, such as "[Fireball]", is empty by now. The raw
    // line takes its place, so the name is not blank.
    if (out.name.empty()) out.name = line;
    return out;
}

}  // namespace

// Marks each line as a heading, a level line or neither, takes the title from the unmarked ones,
// then searches the text for each property. The marks are used again at the end to leave those
// lines out of the body. Blank input returns an empty object, without even a source. Properties
// that are not found are left out, except concentration, ritual and scaling, which are written for
// any non-blank text.
ImportDraft readSpellText(std::string_view input) {
    std::string text = imp::prepareText(input);
    std::vector<std::string> lines = textLines(text);
    Json d = Json::object();
    if (lines.empty()) return d;
    d["source"] = kImportSource;

    // Anchored to the start of the line with no colon asked for, so "Дистанция 60 футов" counts as
    // a heading too.
    static const Regex kHeading{
        R"(^(Время|Дистанция|Дальность|Компоненты|Длительность|Продолжительность|Классы|Класс|Подклассы|Школа|Источник))"};
    // "заговор" has to stand as a whole word, so a line that merely says "заговоры" is not a level
    // line. For levels, "3 круг", "3-й уровень" and "3-го уровня" all fit.
    static const Regex kLevelLine{
        R"((?:^|[^а-яё])заговор(?![а-яё])|\bcantrip\b|\d+\s*[-–]?\s*(?:й|го|е)?\s*(?:круг|уров))"};

    std::vector<bool> heading(lines.size()), levelLine(lines.size());
    // lines.size() stands for "no title yet"; the test in the loop relies on it to keep the first
    // fitting line and ignore later ones.
    std::size_t nameIdx = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        heading[i] = kHeading.test(lines[i]);
        levelLine[i] = kLevelLine.test(lines[i]);
        if (nameIdx == lines.size() && !heading[i] && !levelLine[i] && !numberLine().test(lines[i]) &&
            imp::charCount(lines[i]) >= 2)
            nameIdx = i;
    }
    // When each line is a heading, a level line, a number or too short, the first one serves as
    // the title, which keeps the index valid for the reads below.
    if (nameIdx == lines.size()) nameIdx = 0;
    SpellTitle title = readSpellTitle(lines[nameIdx]);
    d["name"] = title.name;
    if (title.book) d["book"] = *title.book;

    // Level: the first of the first four lines that names a cantrip or a level.
    static const Regex kCantrip{"заговор|cantrip"};
    static const Regex kLevel{R"((\d+)\s*[-–]?\s*(?:й|го|е)?\s*(?:круг|уров))"};
    std::optional<int> level;
    // Looking no further than four lines keeps a number from the rules, such as the level of a
    // spell slot, from being taken as the level of the spell.
    for (std::size_t i = 0; i < lines.size() && i < 4 && !level; ++i) {
        if (kCantrip.test(lines[i])) {
            level = 0;
        } else if (auto m = kLevel.search(lines[i])) {
            int n = imp::toInt((*m)[1]);
            // A number above 9 is ignored and the search goes on with the next line, so the level
            // is either 0 to 9 or absent.
            if (n >= 0 && n <= 9) level = n;
        }
    }
    if (level) d["level"] = *level;

    // School: from the level lines first, then from the whole text.
    static const imp::Keyed kSchoolWords[] = {
        {Regex{"огражд"}, "abjuration"},   {Regex{"вызов|призыв"}, "conjuration"},
        {Regex{"прориц"}, "divination"},   {Regex{"очаров"}, "enchantment"},
        {Regex{"воплощ"}, "evocation"},    {Regex{"иллюз"}, "illusion"},
        {Regex{"некроман"}, "necromancy"}, {Regex{"преобраз"}, "transmutation"},
    };
    // The level lines usually name the school as well, so they are gathered for a first pass of
    // the school search.
    std::vector<std::string> levelLines;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (levelLine[i]) levelLines.push_back(lines[i]);
    std::string levelText = imp::join(levelLines, "\n");
    // The level lines go before the whole text because descriptions use the same stems: "3
    // уровень, воплощение" gives evocation even if the rules later say "призываете". Within one
    // text the order of the table decides, not the position of the word.
    for (const std::string* where : {&levelText, &text}) {
        // The break in the table loop leaves that loop alone. This test is what stops the second
        // pass from overwriting a school already found.
        if (d.contains("school")) break;
        for (const auto& [rx, key] : kSchoolWords)
            if (rx.test(*where)) {
                d["school"] = key;
                break;
            }
    }

    // Kept in a variable because the concentration test below reads it as well. The colon is
    // required in all these fields, so that a sentence of the rules opening with the same word is
    // not taken for the field.
    auto duration = fieldValue(text, {"Длительность", "Продолжительность"}, true);
    if (auto v = fieldValue(text, {"Время накладывания", "Время сотворения", "Время"}, true)) d["castingTime"] = *v;
    if (auto v = fieldValue(text, {"Дистанция", "Дальность"}, true)) d["range"] = *v;
    if (auto v = fieldValue(text, {"Компоненты"}, true)) d["components"] = *v;
    if (duration) d["duration"] = *duration;

    static const Regex kConc{"концентрац"};
    static const Regex kNoConcBefore{R"((?:без|не\s+требует[А-Яа-яёЁ]*|не\s+нужн[А-Яа-яёЁ]*)\s+концентрац)"};
    // The gap of at most 24 characters, with no full stop or line break in it, ties the negation
    // to the same sentence, as in "концентрация не требуется".
    static const Regex kNoConcAfter{
        R"(концентрац[А-Яа-яёЁ]*[^.\n]{0,24}?(?:не\s+(?:требует|нужн)[А-Яа-яёЁ]*|не\s+треб))"};
    // A duration that mentions concentration settles the matter. Without it a mention anywhere
    // counts, unless the text also holds a negated phrase such as "не требует концентрации".
    bool concentration = (duration && kConc.test(*duration)) ||
                         (kConc.test(text) && !kNoConcBefore.test(text) && !kNoConcAfter.test(text));
    static const Regex kRitual{"ритуал"};
    bool ritual = kRitual.test(text);
    d["concentration"] = concentration;
    d["ritual"] = ritual;

    // "маг" must stand as a whole word, or any mention of "магия" would add the wizard. The
    // resulting list follows the order of this table, not of the text.
    static const imp::Keyed kClasses[] = {
        {Regex{"бард"}, "bard"},         {Regex{"жрец|жреца"}, "cleric"},
        {Regex{"друид"}, "druid"},       {Regex{"паладин"}, "paladin"},
        {Regex{"следопыт"}, "ranger"},   {Regex{"чародей|чародея"}, "sorcerer"},
        {Regex{"колдун"}, "warlock"},    {Regex{"волшебник|(?<![а-яё])маг(?![а-яё])"}, "wizard"},
    };
    // Without a labelled class line the whole text is searched, so a class named in the
    // description counts.
    std::string classText = fieldValue(text, {"Классы", "Класс"}, true).value_or(text);
    std::vector<std::string> classes;
    for (const auto& [rx, key] : kClasses)
        if (rx.test(classText)) classes.emplace_back(key);
    if (!classes.empty()) d["classes"] = imp::stringList(classes);

    static const Regex kSave{R"(спасброс[А-Яа-яёЁ]*\s+(?:по\s+)?([А-Яа-яёЁ]+))"};
    std::optional<std::string> save;
    // Only the first mention is looked at: "спасбросок Ловкости" gives dex and "спасбросок по
    // Мудрости" gives wis. If the word after it is no ability, the spell gets no save.
    if (auto m = kSave.search(text)) save = spellSaveAbility((*m)[1]);
    if (save) d["save"] = *save;

    static const Regex kDamageWord{"урон"};
    static const Regex kDice{R"(\d+[кdК]\d+(?:\s*[+\-]\s*\d+)?)"};
    std::optional<std::string> damage;
    // Dice count as damage only when the text speaks of "урон", which keeps the "1к8" of a purely
    // healing spell out of damageFormula.
    if (kDamageWord.test(text)) {
        if (auto m = kDice.search(text)) {
            std::string f;
            // Walks by code point, not by byte, since "к" takes two bytes. The die letter becomes
            // "d" and blanks are dropped: "2к6 + 3" turns into "2d6+3".
            for (std::size_t i = 0; i < m->str().size();) {
                std::size_t len;
                char32_t cp = text::decodeUtf8(m->str(), i, len);
                if (cp == U'к' || cp == U'К' || cp == U'D')
                    f.push_back('d');
                else if (!text::isBlank(cp))
                    f.append(m->str().substr(i, len));
                i += len;
            }
            damage = f;
        }
    }
    if (damage) d["damageFormula"] = *damage;

    static const Regex kScalingNote{R"(На\s+(?:больш[А-Яа-яёЁ]*|более\s+высок[А-Яа-яёЁ]*)[^\n]*)"};
    // Scaling is written even without a note. The mode is "cantrip" for level 0 alone, so a spell
    // whose level was not found gets "slot".
    Json scaling{{"mode", level && *level == 0 ? "cantrip" : "slot"}};
    if (auto m = kScalingNote.search(text)) {
        std::string note = imp::trimmed(m->str());
        if (!note.empty()) scaling["note"] = note;
    }
    d["scaling"] = scaling;

    static const Regex kHealing{"лечени|исцел|восстанав"};
    // The tags repeat what was found above, so this has to come after damage, save, concentration
    // and ritual are settled. Healing has no field of its own and is known by its words.
    std::vector<std::string> tags;
    if (damage) tags.emplace_back("урон");
    if (kHealing.test(text)) tags.emplace_back("лечение");
    if (save) tags.emplace_back("спасбросок");
    if (concentration) tags.emplace_back("концентрация");
    if (ritual) tags.emplace_back("ритуал");
    if (!tags.empty()) d["tags"] = imp::stringList(tags);

    // The title is left out by index, not by its text, so a later line that repeats it stays in
    // the body.
    std::vector<std::string> body;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (i != nameIdx && !heading[i] && !levelLine[i]) body.push_back(lines[i]);
    if (!body.empty()) d["text"] = imp::join(body, "\n");
    return d;
}

// ---- items ----

ImportDraft readItemText(std::string_view input) {
    // The first line is the title and the second the type line; the remaining properties are
    // searched in the whole text. Lines read into fields, such as weight and cost, also stay in
    // the description unless they stand second.
    std::string text = imp::prepareText(input);
    std::vector<std::string> lines = textLines(text);
    Json d = Json::object();
    if (lines.empty()) return d;
    d["source"] = kImportSource;
    std::string name = cleanEntryName(lines[0]);
    d["name"] = name.empty() ? lines[0] : name;

    // The first matching row wins, so the order matters when a line fits several kinds. The checks
    // for a preceding letter keep short stems from matching inside other words: "щит" in "защита",
    // "меч" in "замечать".
    static const imp::Keyed kKinds[] = {
        {Regex{"(?:^|[^а-яё])щит"}, "shield"},
        {Regex{"доспех|броня|латы|кольчуг|кожан|нагрудник|панцирь"}, "armor"},
        {Regex{"кольцо"}, "ring"},
        {Regex{"зелье|свиток|эликсир|расходн|снадоб"}, "consumable"},
        {Regex{"жезл|посох|палочк|(?:^|[^а-яё])фокус"}, "focus"},
        {Regex{"оружие|(?:^|[^а-яё])меч|топор|кинжал|(?:^|[^а-яё])лук(?:[^а-яё]|$)|булав|молот|копь[её]|клинок|"
               "секира|рапир|арбалет"},
         "weapon"},
        {Regex{"чудесн"}, "wondrous"},
    };
    // With a single line this stays empty, no pattern matches it, and the search falls through to
    // the whole text.
    std::string typeLine = lines.size() > 1 ? lines[1] : std::string();
    const char* kind = nullptr;
    // The type line decides before the description does: "Оружие (длинный меч)" stays a weapon
    // even if the rules mention a shield further down.
    for (const std::string* where : {&typeLine, &text}) {
        for (const auto& [rx, key] : kKinds)
            if (rx.test(*where)) {
                kind = key;
                break;
            }
        if (kind) break;
    }
    d["kind"] = kind ? kind : "wondrous";

    // The longer names must come before the ones they contain, because this is a plain substring
    // search: "очень редкий" holds "редкий" and "необычный" holds "обычный".
    static constexpr std::string_view kRarities[] = {"артефакт", "очень редкий", "необычный", "легендарный", "редкий", "обычный"};
    std::string lower = text::lowerRu(text);
    for (auto r : kRarities)
        if (lower.find(r) != std::string::npos) {
            d["rarity"] = std::string(r);
            break;
        }

    static const Regex kAttunement{R"(требует\s+(?:особой\s+)?настройки|\(\s*настройка)"};
    // Written only when found; a missing field means that the text did not mention attunement.
    if (kAttunement.test(text)) d["requiresAttunement"] = true;

    if (auto w = fieldValue(text, {"Вес"})) {
        std::string v = *w;
        // The decimal comma becomes a point for strtod: "1,5 фунта" yields the run "1.5" and the
        // weight 1.5.
        if (auto comma = v.find(','); comma != std::string::npos) v[comma] = '.';
        auto start = v.find_first_of("0123456789.");
        if (start != std::string::npos) {
            auto end = v.find_first_not_of("0123456789.", start);
            std::string num = v.substr(start, end == std::string::npos ? std::string::npos : end - start);
            double x = std::strtod(num.c_str(), nullptr);
            // Zero is also what strtod gives for a run without digits, such as a lone point, so it
            // is not recorded. The finite test drops a digit run long enough to overflow.
            if (std::isfinite(x) && x != 0) d["weight"] = numberJson(x);
        }
    }
    if (auto c = fieldValue(text, {"Стоимость", "Цена"})) d["cost"] = *c;

    std::vector<std::string> body;
    // Compares by text, so a later line equal to the type line is dropped as well. Starting at 1
    // leaves the title out.
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (lines[i] != typeLine) body.push_back(lines[i]);
    if (!body.empty()) d["description"] = imp::join(body, "\n");
    return d;
}

// ---- creatures ----

namespace {

// The ability of a save line's word, full or short ("Тел", "МДР", "Мудрость").
std::optional<std::string> saveAbility(std::string_view word) {
    if (auto a = abilityFromWord(word)) return a;
    // Short names are compared whole, with both sides in lower case, so the capitals of the pasted
    // line do not matter.
    const std::string w = text::lowerRu(text::trim(word));
    for (const auto& a : kAbilities)
        if (w == text::lowerRu(a.ru)) return std::string(a.key);
    if (w == "муд") return "wis";
    return std::nullopt;
}

// "+6", "−1" at the end of a list piece.
std::optional<int> trailingBonus(std::string_view piece) {
    // Accepts the hyphen, the minus sign and the en dash, since pasted text mixes them. A number
    // without a sign gives nothing.
    static const Regex kBonus{R"(([+\-−–])\s*(\d+)\s*$)"};
    auto m = kBonus.search(piece);
    if (!m) return std::nullopt;
    const int n = imp::toInt((*m)[2]);
    return (*m)[1] == "+" ? n : -n;
}

// A damage defence list: damage types by their sheet names ("огонь"), a phrase
// with a qualification ("дробящий, колющий и рубящий урон от немагического
// оружия") kept whole. Semicolons separate a phrase from the rest.
std::vector<std::string> damageDefences(std::string_view value) {
    // These words mark a defence that holds under a condition. Cutting such a phrase at its commas
    // would turn it into several unconditional ones.
    static const Regex kQualified{R"((?:^|\s)(?:от|кроме|если|в руках)\s)"};
    static const Regex kAnd{R"(\s+и\s+)"};
    std::vector<std::string> out;
    // Adds an entry without its closing points and commas, and skips empty ones and repeats, so
    // the list keeps the order of first appearance.
    auto push = [&](std::string entry) {
        entry = imp::trimmed(entry);
        while (!entry.empty() && (entry.back() == '.' || entry.back() == ',')) entry.pop_back();
        if (!entry.empty() && std::find(out.begin(), out.end(), entry) == out.end()) out.push_back(entry);
    };
    // "огонь и холод; дробящий урон от немагического оружия" gives three entries: the first part
    // is cut at "и" into two types, while the second contains "от" and is kept whole.
    for (const auto& part : imp::rawLines(Regex{";"}.replace(value, "\n"))) {
        if (imp::trimmed(part).empty()) continue;
        if (kQualified.test(part)) {
            push(part);
            continue;
        }
        for (const auto& piece : imp::splitList(kAnd.replace(part, ","))) {
            auto type = detectDamageType(piece);
            // The result of findDamageType is dereferenced at once, so it has to know each key
            // that detectDamageType can return. A piece that names no type is kept as written.
            push(type ? std::string(findDamageType(*type)->ru) : piece);
        }
    }
    return out;
}

// The condition id of a Russian condition word ("отравление", "Испуган"), or the
// word itself when it names none of them.
std::string conditionId(std::string_view word) {
    // Stems let nouns and adjectives meet: "отравление" and "Отравлен" both give poisoned. The
    // first matching row wins.
    static const imp::Keyed kConditions[] = {
        {Regex{"ослепл"}, "blinded"},       {Regex{"очаров"}, "charmed"},      {Regex{"глух|оглох"}, "deafened"},
        {Regex{"испуг|страх"}, "frightened"}, {Regex{"схвач|захвач"}, "grappled"}, {Regex{"недееспособ"}, "incapacitated"},
        {Regex{"невидим"}, "invisible"},    {Regex{"парализ"}, "paralyzed"},   {Regex{"окамен"}, "petrified"},
        {Regex{"отравл"}, "poisoned"},      {Regex{"сбит|ничком|лежащ"}, "prone"}, {Regex{"опутан"}, "restrained"},
        {Regex{"ошеломл|оглуш"}, "stunned"}, {Regex{"сознани"}, "unconscious"}, {Regex{"истощ"}, "exhaustion"},
    };
    for (const auto& [rx, id] : kConditions)
        if (rx.test(word)) return id;
    return imp::trimmed(word);
}

// The entries of a section ("Реакции", "Легендарные действия") up to the next
// heading: "Name. Text" lines; a line without a short name continues the entry
// before it, and the opening lines before the first entry are left out.
Json sectionActions(const std::vector<std::string>& lines, const Regex& heading, const char* kind) {
    // Matches a line that consists of the heading alone. Each such line turns the section on or
    // off, which is how "Логово" or "Действия" ends the reactions before it.
    static const Regex kAnyHeading{
        R"(^(?:Действия|Бонусные действия|Реакции|Легендарные действия|Логово|Действия логова)\s*:?\s*$)"};
    // The name has no full stop outside its bracketed part and is followed by a stop, a blank and
    // some text: "Парирование. Рыцарь добавляет 2 к КД" is split after "Парирование".
    static const Regex kNamed{R"(^([^.]{2,60}?(?:\([^)]*\))?)\.\s+(\S.*)$)", text::regex_flags::kDotAll};
    Json out = Json::array();
    bool inside = false;
    for (const auto& raw : lines) {
        const std::string line = imp::trimmed(raw);
        if (kAnyHeading.test(line)) {
            inside = heading.test(line);
            continue;
        }
        if (!inside || line.empty()) continue;
        auto m = kNamed.search(line);
        // The limit of six words keeps an ordinary sentence followed by another one from starting
        // a new entry; it is added to the entry before it instead.
        if (m && imp::wordCount((*m)[1]) <= 6) {
            out.push_back(Json{{"name", imp::trimmed((*m)[1])}, {"kind", kind}, {"text", imp::trimmed((*m)[2])}});
        } else if (!out.empty()) {
            std::string text = out.back()["text"].get<std::string>();
            out.back()["text"] = text + "\n" + line;
        }
    }
    return out;
}

}  // namespace

// Takes size and alignment from the first three lines, most other values from labels anywhere in
// the text, and the actions from the lines. The fields do not depend on each other, except that
// proficiency may be derived from the challenge rating, and whatever is not found is left out. Of
// the action sections, reactions and legendary actions are read.
ImportDraft readCreatureText(std::string_view input) {
    std::string text = imp::prepareText(input);
    std::vector<std::string> lines = textLines(text);
    Json d = Json::object();
    if (lines.empty()) return d;
    d["name"] = pickNameLine(lines);

    static const imp::Keyed kSizes[] = {
        {Regex{"крошечн"}, "Крошечное"}, {Regex{"маленьк"}, "Маленькое"}, {Regex{"средн"}, "Среднее"},
        {Regex{"больш"}, "Большое"},     {Regex{"огромн"}, "Огромное"},   {Regex{"громадн"}, "Громадное"},
    };
    // Limiting the search to the opening lines keeps a "большой" in the description from setting
    // the size. The minimum guards texts of fewer than three lines.
    std::vector<std::string> head(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(3, lines.size())));
    std::string headText = imp::join(head, "\n");
    for (const auto& [rx, size] : kSizes)
        if (rx.test(headText)) {
            d["size"] = size;
            break;
        }

    static const Regex kAcLong{R"(Класс\s+Доспеха\s*[:\s]\s*(\d+))"};
    // The lookbehind refuses a "КД" that is the tail of a longer word. This form is tried only
    // when the full label is absent.
    static const Regex kAcShort{R"((?<!\p{L})КД\s*[:\s]\s*(\d+))"};
    if (auto ac = firstInt(kAcLong, text))
        d["ac"] = *ac;
    else if (auto ac2 = firstInt(kAcShort, text))
        d["ac"] = *ac2;

    static const Regex kHp{R"(Хиты?\s*[:\s]\s*(\d+)(?:\s*\(([^)]+)\))?)"};
    if (auto m = kHp.search(text)) {
        d["hp"] = imp::toInt((*m)[1]);
        // "Хиты 45 (6к10 + 12)" gives hp 45 and hitDice "6к10 + 12", with the dice kept as
        // written.
        std::string dice = imp::trimmed((*m)[2]);
        if (!dice.empty()) d["hitDice"] = dice;
    }
    if (auto s = fieldValue(text, {"Скорость"})) d["speed"] = *s;

    static const Regex kCr{R"(Опасность\s*[:\s]\s*([0-9]+(?:\/[0-9]+)?))"};
    static const Regex kProf{R"(Бонус\s+мастерства\s*[:\s]\s*\+?(\d+))"};
    std::optional<int> proficiency;
    if (auto m = kCr.search(text)) {
        std::string cr((*m)[1]);
        // Kept as a string because of fractions such as "1/4".
        d["cr"] = cr;
        if (cr.find('/') == std::string::npos) {
            int n = imp::toInt(cr);
            // Integer division raises the bonus by one at every fourth step: rating 4 gives 2 +
            // 3/4 = 2, rating 5 gives 2 + 4/4 = 3, rating 17 gives 2 + 16/4 = 6. Rating 0 and
            // fractions leave it unset.
            if (n >= 1) proficiency = 2 + (n - 1) / 4;
        }
    }
    // A bonus written in the text overrides the derived one, so this must come after the rating.
    if (auto p = firstInt(kProf, text)) proficiency = *p;
    if (proficiency) d["proficiency"] = *proficiency;

    // "СИЛ 18 (+4)" gives 18. The lookahead refuses a number of three digits instead of taking its
    // first two.
    static const imp::Keyed kScores[] = {
        {Regex{R"(СИЛ[:\s]\s*(\d{1,2})(?!\d))", rf::kCaseSensitive}, "str"},
        {Regex{R"(ЛОВ[:\s]\s*(\d{1,2})(?!\d))", rf::kCaseSensitive}, "dex"},
        {Regex{R"(ТЕЛ[:\s]\s*(\d{1,2})(?!\d))", rf::kCaseSensitive}, "con"},
        {Regex{R"(ИНТ[:\s]\s*(\d{1,2})(?!\d))", rf::kCaseSensitive}, "int"},
        {Regex{R"(МДР[:\s]\s*(\d{1,2})(?!\d))", rf::kCaseSensitive}, "wis"},
        {Regex{R"(ХАР[:\s]\s*(\d{1,2})(?!\d))", rf::kCaseSensitive}, "cha"},
    };
    Json abilities = Json::object();
    for (const auto& [rx, key] : kScores)
        if (auto v = firstInt(rx, text)) abilities[key] = *v;
    if (!abilities.empty()) d["abilities"] = abilities;

    // "Большое исчадие, законно-злой": the alignment after the comma of the line
    // that names the size.
    for (const auto& line : head) {
        const bool sized = std::any_of(std::begin(kSizes), std::end(kSizes), [&](const imp::Keyed& k) { return k.rx.test(line); });
        // The last comma is used because a subtype may hold others: "Средний гуманоид (эльф,
        // дроу), нейтрально-злой" gives "нейтрально-злой".
        const std::size_t comma = line.rfind(',');
        if (!sized || comma == std::string::npos) continue;
        const std::string alignment = imp::trimmed(std::string_view(line).substr(comma + 1));
        // Too short or too long a remainder is not taken for an alignment. The search still ends
        // here, as the line with the size has been found.
        if (imp::charCount(alignment) >= 3 && imp::wordCount(alignment) <= 6) d["alignment"] = alignment;
        break;
    }

    if (auto v = fieldValue(text, {"Спасброски", "Спасбросок"})) {
        static const Regex kSave{R"(([А-Яа-яЁё]+)\.?\s*([+\-−–]\s*\d+))"};
        Json saves = Json::object();
        kSave.forEach(*v, [&](const text::Match& m) {
            auto a = saveAbility(m[1]);
            auto b = trailingBonus(m[2]);
            // A pair is stored only when the word names an ability and the number is readable:
            // "Тел +6" gives con 6.
            if (a && b) saves[*a] = *b;
            return true;
        });
        if (!saves.empty()) d["saves"] = saves;
    }
    if (auto v = fieldValue(text, {"Навыки"})) {
        Json skills = Json::object();
        for (const auto& piece : imp::splitList(*v)) {
            auto found = skillsFromList(piece);
            auto b = trailingBonus(piece);
            // A piece needs both a known skill and a signed number at its end; otherwise it is
            // skipped and the others still count.
            if (!found.empty() && b) skills[found.front()] = *b;
        }
        if (!skills.empty()) d["skills"] = skills;
    }
    // An initializer_list does not own its elements. The label arrays live as long as the local
    // defenceLines array, so these records must not be copied out of the function.
    struct DefenceLine {
        std::initializer_list<std::string_view> labels;
        const char* key;
    };
    const DefenceLine defenceLines[] = {
        {{"Уязвимость к урону", "Уязвимости к урону"}, "damageVulnerabilities"},
        {{"Сопротивление урону", "Сопротивления к урону", "Сопротивления урону"}, "damageResistances"},
        {{"Иммунитет к урону", "Иммунитеты к урону"}, "damageImmunities"},
    };
    for (const auto& line : defenceLines)
        if (auto v = fieldValue(text, line.labels)) {
            const auto list = damageDefences(*v);
            if (!list.empty()) d[line.key] = imp::stringList(list);
        }
    if (auto v = fieldValue(text, {"Иммунитет к состояниям", "Иммунитеты к состояниям", "Иммунитет к состоянию"})) {
        std::vector<std::string> ids;
        for (const auto& piece : imp::splitList(*v)) {
            std::string id = conditionId(piece);
            // Different words may give the same id, as "отравление" and "Отравлен" do, so repeats
            // are dropped after the conversion.
            if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
        if (!ids.empty()) d["conditionImmunities"] = imp::stringList(ids);
    }
    if (auto v = fieldValue(text, {"Чувства"})) d["senses"] = *v;
    // A lone dash means that the creature has no languages, so the field is left out.
    if (auto v = fieldValue(text, {"Языки"}); v && *v != "—" && *v != "-") d["languages"] = *v;
    static const Regex kXp{R"(Опасность\s*[:\s]\s*[0-9/]+\s*\(\s*([\d\s\x{00A0}\x{202F}]+?)\s*(?:опыта|оп\.?|XP)\s*\))"};
    if (auto m = kXp.search(text)) {
        static const Regex kSpaces{R"([\s\x{00A0}\x{202F}])"};
        // Blanks serve as thousands separators and are removed first: "Опасность 5 (1 800 опыта)"
        // gives 1800.
        d["xp"] = imp::toInt(kSpaces.replace((*m)[1], ""));
    }

    static const Regex kReactions{R"(^Реакции)"};
    static const Regex kLegendary{R"(^Легендарные действия)"};
    Json actions = sectionActions(lines, kReactions, "reaction");
    for (auto& a : sectionActions(lines, kLegendary, "legendary")) actions.push_back(std::move(a));
    if (!actions.empty()) d["actions"] = std::move(actions);
    return d;
}

// ---- feats ----

namespace {

// Builds one modifier record. The value may be a number or a formula string such as "2 * level";
// the ability is added to the target only when given.
Json modifier(const char* kind, Json value, const char* ability = nullptr) {
    Json target{{"kind", kind}};
    if (ability) target["ability"] = ability;
    return Json{{"target", target}, {"value", std::move(value)}};
}

}  // namespace

// Searches the whole text once for each kind of effect, and each one found adds its own field. The
// choice of an ability must be settled before the modifiers, which depend on it. The text is
// written even when it is empty.
ImportDraft readFeatText(std::string_view input) {
    std::string text = imp::prepareText(input);
    std::vector<std::string> lines = textLines(text);
    Json d = Json::object();
    if (lines.empty()) return d;
    d["source"] = kImportSource;

    static const Regex kPrereqLine{R"(^\s*(?:Требование|Требования|Предварительное условие|Prerequisite)\s*:)"};
    // The pattern keeps a prerequisite line that stands first from becoming the name.
    std::string name = pickNameLine(lines, &kPrereqLine);
    d["name"] = name;
    if (auto p = fieldValue(text, {"Требование", "Требования", "Предварительное условие", "Prerequisite"}))
        d["prerequisite"] = *p;

    // A choice of one ability to raise.
    static const Regex kAnyAbility{
        R"(увеличьте\s+значение\s+одной\s+(?:вашей\s+)?характеристики\s+по\s+(?:вашему\s+)?выбору\s+на\s+(\d+))"};
    static const Regex kThatAbility{R"(увеличьте\s+значение\s+(?:этой\s+|выбранной\s+)характеристики\s+на\s+(\d+))"};
    // Used together with kThatAbility, for feats that say "выберите одну характеристику" in one
    // place and raise "выбранной характеристики" in another.
    static const Regex kChooseAbility{R"(выберите\s+одну?\s+характеристику)"};
    static const Regex kListedAbilities{R"(увеличьте\s+значение\s+([^.]{3,90}?)\s+на\s+(\d+))"};
    auto allSix = [] {
        std::vector<std::string> v;
        for (const auto& a : kAbilities) v.emplace_back(a.key);
        return v;
    };
    std::optional<Json> choice;
    // The order runs from the narrowest wording to the loosest. The listed form accepts nearly any
    // words between "значение" and "на", so placed first it would also catch the two others and
    // find no abilities in them.
    if (auto m = kAnyAbility.search(text)) {
        choice = Json{{"options", imp::stringList(allSix())}, {"amount", imp::toInt((*m)[1])}};
    } else if (auto m2 = kThatAbility.search(text); m2 && kChooseAbility.test(text)) {
        choice = Json{{"options", imp::stringList(allSix())}, {"amount", imp::toInt((*m2)[1])}};
    } else if (auto m3 = kListedAbilities.search(text)) {
        static const Regex kNonRussian{R"([^А-Яа-яёЁ]+)"};
        bool hasOr = false;
        std::vector<std::string> options;
        // Everything that is not a Russian letter becomes a line break, which cuts the phrase into
        // words: "Силы или Ловкости" gives str and dex with "или" noted between them.
        for (const auto& w : imp::rawLines(kNonRussian.replace((*m3)[1], "\n"))) {
            if (w.empty()) continue;
            if (text::lowerRu(w) == "или") hasOr = true;
            if (auto a = abilityFromWord(w)) {
                bool seen = false;
                for (const auto& o : options) seen = seen || o == *a;
                if (!seen) options.push_back(*a);
            }
        }
        // Without "или" the sentence raises its abilities outright, so it is not a choice and is
        // left to abilityBonusesFromText below.
        if (hasOr && options.size() >= 2)
            choice = Json{{"options", imp::stringList(options)}, {"amount", imp::toInt((*m3)[2])}};
    }
    if (choice) d["abilityChoice"] = *choice;

    // The gaps exclude the full stop, so all the parts must stand in one sentence.
    static const Regex kSaveProf{
        R"(владени[ея][^.]{0,80}спасброск[а-яё]*[^.]{0,80}(выбранн|этой|использующими\s+выбранн))"};
    if (kSaveProf.test(text)) d["saveProfFromChoice"] = true;

    Json modifiers = Json::array();
    // With a choice present the same sentence could be read again as a fixed increase and count
    // twice, so fixed increases are not collected.
    if (!choice)
        for (const auto& [ability, bonus] : abilityBonusesFromText(text))
            if (bonus != 0) modifiers.push_back(modifier("abilityScore", bonus, ability.c_str()));

    static const Regex kHpRaised{R"(максимум[а-яё]*\s+(?:ваших\s+)?хит[а-яё]*\s+увеличива)"};
    if (kHpRaised.test(text)) {
        static const Regex kDouble{"удвоенн"};
        static const Regex kTriple{"утроенн"};
        static const Regex kQuadruple{"уч[её]твер"};
        static const Regex kExtra{R"(дополнительно\s+увеличива[а-яё]*\s+на\s+(\d+))"};
        std::optional<int> k;
        if (kDouble.test(text))
            k = 2;
        else if (kTriple.test(text))
            k = 3;
        else if (kQuadruple.test(text))
            k = 4;
        else
            k = firstInt(kExtra, text);
        // The value is a formula, as the bonus grows with the level: "удвоенному" gives "2 *
        // level". If no multiplier was recognised, no modifier is added.
        if (k) modifiers.push_back(modifier("hpMax", std::to_string(*k) + " * level"));
    }

    static const Regex kInitBonus{R"(бонус\s*\+?(\d+)\s+к\s+(?:провер[а-яё]*\s+)?инициатив)"};
    static const Regex kInitRaised{R"(инициатив[а-яё]*\s+увеличива[а-яё]*\s+на\s+(\d+))"};
    auto init = firstInt(kInitBonus, text);
    if (!init) init = firstInt(kInitRaised, text);
    if (init) modifiers.push_back(modifier("initiative", *init));

    static const Regex kSpeed{R"((?:ваша\s+)?скорость\s+увеличива[а-яё]*\s+на\s+(\d+)\s*фут)"};
    if (auto s = firstInt(kSpeed, text)) modifiers.push_back(modifier("speed", *s));
    if (!modifiers.empty()) d["modifiers"] = modifiers;

    // Each row is tested on its own, so one sentence may give several grants: "владение средними
    // доспехами и щитами" yields "Средние доспехи" and "Щиты".
    static const imp::Keyed kGrants[] = {
        {Regex{R"(владени[ея][^.]{0,40}л[её]гк[а-яё]*\s+доспех)"}, "Лёгкие доспехи"},
        {Regex{R"(владени[ея][^.]{0,40}средн[а-яё]*\s+доспех)"}, "Средние доспехи"},
        {Regex{R"(владени[ея][^.]{0,40}тяж[её]л[а-яё]*\s+доспех)"}, "Тяжёлые доспехи"},
        {Regex{R"(владени[ея][^.]{0,40}щит)"}, "Щиты"},
        {Regex{R"(владени[ея][^.]{0,40}воинск[а-яё]*\s+оружи)"}, "Воинское оружие"},
        {Regex{R"(владени[ея][^.]{0,40}прост[а-яё]*\s+оружи)"}, "Простое оружие"},
    };
    std::vector<std::string> grants;
    for (const auto& [rx, label] : kGrants)
        if (rx.test(text)) grants.emplace_back(label);
    if (!grants.empty()) d["grants"] = imp::stringList(grants);

    static const Regex kResource{R"((?:у\s+вас\s+есть\s+)?(\d+)\s+единиц[аыу]?\s+([а-яё]+))"};
    static const Regex kShortRest{R"(коротк[а-яё]*\s+отдых)"};
    static const Regex kLongRestWord{"продолжительн|длительн|длинн"};
    if (auto m = kResource.search(text)) {
        // Short only when a short rest is named and no word for a long one appears anywhere; both
        // or neither give "long".
        bool shortRest = kShortRest.test(text) && !kLongRestWord.test(text);
        // "3 единицы удачи" gives the name "Единицы удачи" and max 3.
        d["resource"] = Json{{"name", "Единицы " + text::lowerRu((*m)[2])},
                             {"max", imp::toInt((*m)[1])},
                             {"recharge", shortRest ? "short" : "long"}};
    }

// A count in digits or words, captured as group 1 for countWord. The checks on both sides require
// a whole number or word, so the 2 of "12" is not taken alone. Being a macro, it joins the
// neighbouring literals into one pattern.
#define VM_COUNT R"((?<![а-яё\d])(\d+|одного|одну|одна|одно|один|двух|два|две|трёх|трех|три)(?![а-яё]))"
    static const Regex kCantrips{VM_COUNT R"(\s+заговор)"};
    static const Regex kLevel1{VM_COUNT R"(\s+заклинани[а-яё]*\s+1(?:-го|го)?\s*(?:уровня|круга))"};
#undef VM_COUNT
    auto cantrips = kCantrips.search(text);
    auto level1 = kLevel1.search(text);
    if (cantrips || level1) {
        static const Regex kChooseClass{R"(выберите\s+класс|списка\s+заклинаний\s+(?:этого|выбранного)\s+класса)"};
        static const Regex kLongRest{R"((?:продолжительн|длительн|длинн)[а-яё]*\s+отдых)"};
        // A count that was not found is written as 0, so both keys are present: "два заговора и
        // одно заклинание 1-го уровня" gives 2 and 1.
        Json grant{{"cantrips", cantrips ? countWord((*cantrips)[1]) : 0},
                   {"level1", level1 ? countWord((*level1)[1]) : 0},
                   {"chooseClass", kChooseClass.test(text)}};
        // Tied to the level 1 spell, because cantrips are cast without limit and a rest means
        // nothing to them.
        if (level1 && kLongRest.test(text)) grant["oncePerRest"] = true;
        d["spellGrant"] = grant;
    }

    // "У вас есть преимущество на спасброски Телосложения" gives mode "advantage", on "save" and
    // the phrase "спасброски Телосложения". The phrase ends at a full stop, bullet, semicolon or
    // line break, or after 110 characters.
    static const Regex kHintHave{R"(у вас есть (преимуществ|помех)[а-яё]*\s+(?:на|при)\s+([^.•;\n]{3,110}))"};
    static const Regex kHintMake{R"(вы совершаете с (преимуществ|помех)[а-яё]*(?:ом|ой)?\s+([^.•;\n]{3,110}))"};
    static const Regex kWhenTail{R"([,:\s]+$)"};
    static const Regex kAttack{"атак"};
    static const Regex kRoll{"броск"};
    static const Regex kSaveWord{"спасброск"};
    static const Regex kCheck{"проверк"};
    static const Regex kDisadvantage{"^помех"};
    Json hints = Json::array();
    for (const Regex* rx : {&kHintHave, &kHintMake}) {
        rx->forEach(text, [&](const text::Match& m) {
            std::string when = imp::trimmed(kWhenTail.replace(m[2], "", false));
            const char* on = nullptr;
            // An attack needs both words, since "броск" alone also occurs in "спасброски". A
            // phrase that names none of the three rolls leaves "on" null and gives no hint.
            if (kAttack.test(when) && kRoll.test(when))
                on = "attack";
            else if (kSaveWord.test(when))
                on = "save";
            else if (kCheck.test(when))
                on = "check";
            if (on && !when.empty())
                hints.push_back(Json{{"mode", kDisadvantage.test(m[1]) ? "disadvantage" : "advantage"},
                                     {"on", on},
                                     {"when", when}});
            return true;
        });
    }
    if (!hints.empty()) d["rollHints"] = hints;

    std::string body = bodyText(lines, name, &kPrereqLine);
    d["text"] = body;
    return d;
}

// ---- invocations ----

ImportDraft readInvocationText(std::string_view input) {
    // Works like the feat reader on a smaller scale: title, requirements, body. The requirements
    // object is written only when a level or a pact was found.
    std::string text = imp::prepareText(input);
    std::vector<std::string> lines = textLines(text);
    Json d = Json::object();
    if (lines.empty()) return d;
    d["source"] = kImportSource;

    static const Regex kPrereqLine{R"(^\s*(?:Требование|Требования|Prerequisite)\s*:)"};
    std::string name = pickNameLine(lines, &kPrereqLine);
    d["name"] = name;

    static const Regex kLevel{R"((\d+)[-\s]*(?:й|го|ый)?\s*уров)"};
    // The level is sought in the requirement line when there is one, so that levels mentioned in
    // the description do not count. Without that line the whole text is searched.
    std::string where = fieldValue(text, {"Требование", "Требования", "Prerequisite"}).value_or(text);
    // The trailing underscore is needed because "requires" is a keyword since C++20.
    Json requires_ = Json::object();
    if (auto lvl = firstInt(kLevel, where)) requires_["minWarlockLevel"] = *lvl;
    static const imp::Keyed kPacts[] = {
        {Regex{R"(пакт[ае]?\s+клинка|клинк)"}, "Пакт Клинка"},
        {Regex{R"(пакт[ае]?\s+цепи|цеп[ьи])"}, "Пакт Цепи"},
        {Regex{R"(пакт[ае]?\s+(?:книги|фолианта)|книг|фолиант)"}, "Пакт Книги"},
    };
    // Searches the whole text, not just the requirement line, and the first matching row wins, so
    // a text that mentions both a blade and a book gets "Пакт Клинка".
    for (const auto& [rx, label] : kPacts)
        if (rx.test(text)) {
            requires_["pact"] = label;
            break;
        }
    if (!requires_.empty()) d["requires"] = requires_;
    // No exclusion pattern is passed here, so the requirement line stays in the text, unlike in
    // feats.
    d["text"] = bodyText(lines, name);
    return d;
}

// ---- conditions ----

ImportDraft readConditionText(std::string_view input) {
    std::string text = imp::prepareText(input);
    std::vector<std::string> lines = textLines(text);
    Json d = Json::object();
    if (lines.empty()) return d;
    d["source"] = kImportSource;
    // Found with the same empty exclusion as the name on the next line, so that both refer to the
    // same line. Dropping it by index keeps later lines that repeat the title.
    std::size_t idx = nameLineIndex(lines, nullptr);
    d["name"] = pickNameLine(lines);
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (i != idx) rest.push_back(lines[i]);
    d["text"] = imp::join(rest, "\n");
    return d;
}

// The comparison is exact and case-sensitive. An unknown kind gives a null reader, which the
// caller must test for before calling it.
TextReader textReaderFor(std::string_view kind) {
    if (kind == "spell") return readSpellText;
    if (kind == "item") return readItemText;
    if (kind == "creature") return readCreatureText;
    if (kind == "feat") return readFeatText;
    if (kind == "invocation") return readInvocationText;
    if (kind == "condition") return readConditionText;
    if (kind == "race") return readRaceText;
    if (kind == "class") return readClassText;
    if (kind == "background") return readBackgroundText;
    return nullptr;
}

}  // namespace vm
