// One set of words for the content and the screens (docs/glossary.md): no replaced
// variant, no Latin in what a reader sees, and creature spell lists that name the
// spell records.
#include "core/json.h"
#include "engine/data/builtin.h"
#include "engine/text/collate.h"
#include "engine/text/regex.h"
#include "engine/vocab.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using vm::Json;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string rather than an exception, so callers have to notice the empty result.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The path comes from a macro set by the build, so the tests read the source tree itself whatever
// the working directory is.
std::filesystem::path sourceDir() { return VELMORA_SOURCE_DIR; }

// ---- the glossary's replaced variants ----

struct Variant {
    // Kept beside the compiled form so that a failure can quote the pattern as the glossary writes
    // it.
    std::string pattern;
    std::unique_ptr<vm::text::Regex> re;
};

// Every `backticked` pattern in the third column of the glossary's table ("\|"
// stands for "|" inside a cell).
std::vector<Variant> variantsFrom(const std::string& markdown) {
    std::vector<Variant> out;
    std::istringstream lines(markdown);
    for (std::string line; std::getline(lines, line);) {
        // A table row has its pipe in the very first column; an indented row is skipped like
        // ordinary prose.
        if (line.rfind("|", 0) != 0) continue;
        // The scan starts after the leading pipe, so cells[0] is the first column and cells[2] the
        // third. A closing pipe merely adds one more empty cell at the end.
        std::vector<std::string> cells(1);
        for (std::size_t i = 1; i < line.size(); ++i) {
            // This test has to come before the plain pipe test: the cell text `a\|b` becomes
            // `a|b`, and the extra step over the pipe keeps it from opening a new cell.
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
                cells.back() += '|';
                ++i;
            } else if (line[i] == '|') {
                cells.emplace_back();
            } else {
                cells.back() += line[i];
            }
        }
        // Shorter rows have no third column to read. The heading and the dashes below it may pass
        // this test, but without backticks they add no pattern.
        if (cells.size() < 3) continue;
        const std::string& variants = cells[2];
        // Backticks are taken in pairs, and the search goes on after the closing one, so a cell
        // may hold several patterns. A backtick without a partner ends the row.
        for (std::size_t open = variants.find('`'); open != std::string::npos;) {
            std::size_t close = variants.find('`', open + 1);
            if (close == std::string::npos) break;
            std::string pattern = variants.substr(open + 1, close - open - 1);
            out.push_back({pattern, std::make_unique<vm::text::Regex>(pattern)});
            open = variants.find('`', close + 1);
        }
    }
    return out;
}

// The table is read and its patterns compiled on the first call, then shared by the tests that
// follow in the same run.
const std::vector<Variant>& glossaryVariants() {
    static const std::vector<Variant> v = variantsFrom(readFile(sourceDir() / "docs" / "glossary.md"));
    return v;
}

// The first glossary pattern found in the text, or "".
std::string replacedVariantIn(std::string_view text) {
    // The patterns are tried in table order, so a text that matches several is reported under the
    // first of them.
    for (const auto& v : glossaryVariants())
        if (v.re->test(text)) return v.pattern;
    return "";
}

// ---- Latin letters in shown texts ----

// Latin words left once dice ("2d6", "d20") are taken out, other than the source
// label "SRD".
std::vector<std::string> strayLatin(const std::string& text) {
    // The leading count is optional, so "d20" goes as well as "2d6". In "универсальное (1d8,
    // vers)" the die is removed and "vers" is left over.
    static const std::regex dice(R"(\d*d\d+)");
    static const std::regex word("[A-Za-z]+");
    static const std::set<std::string> allowed = {"SRD"};
    // A space takes the place of the dice, so the letters on either side don't run together into
    // one word.
    const std::string rest = std::regex_replace(text, dice, " ");
    std::vector<std::string> out;
    // The match works on bytes. Cyrillic letters in UTF-8 are made of bytes from 0x80 up, so they
    // can't be taken for Latin ones.
    for (std::sregex_iterator it(rest.begin(), rest.end(), word), end; it != end; ++it)
        if (!allowed.count(it->str())) out.push_back(it->str());
    return out;
}

// In UTF-8 the lead bytes 0xD0 and 0xD1 cover U+0400 to U+047F, which includes the whole Russian
// alphabet. Continuation bytes stop at 0xBF, so one of these two values can't turn up in the
// middle of another character.
bool hasCyrillic(const std::string& s) {
    for (unsigned char c : s)
        if (c == 0xD0 || c == 0xD1) return true;
    return false;
}

// ---- what a reader sees ----

struct Shown {
    // The first string is a trail for the failure message: the file, the ids passed on the way
    // down, then the key. The second is the text to check.
    std::string where, text;
};

// Names, texts, descriptions, labels, weapon properties and tags (as their labels),
// and any other value written in Cyrillic; keys, ids and formulas stay out.
void collectShown(const Json& j, const std::string& where, const std::string& key, std::vector<Shown>& out) {
    // Strings under these keys are collected even when they hold no Cyrillic, so a name left in
    // English still reaches the Latin check.
    static const std::set<std::string> shownKeys = {"name", "text", "description", "label", "properties"};
    // The pack's licence notice names the document, its owner and the licences as
    // they spell themselves.
    if (key == "attribution") return;
    if (j.is_object()) {
        // An object with a string id lengthens the trail, as in "packs/srd-5e.json/acid-arrow";
        // one without keeps its parent's.
        const std::string here = j.contains("id") && j["id"].is_string() ? where + "/" + j["id"].get<std::string>() : where;
        for (auto it = j.begin(); it != j.end(); ++it) collectShown(it.value(), here, it.key(), out);
    } else if (j.is_array()) {
        // Elements inherit the key of their array, so each string under "properties" counts as a
        // property and each one under "tags" is turned into its label.
        for (const auto& e : j) collectShown(e, where, key, out);
    } else if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (key == "tags") out.push_back({where + " " + key, std::string(vm::spellTagLabel(s))});
        else if (shownKeys.count(key) || hasCyrillic(s)) out.push_back({where + " " + key, s});
    }
}

// With exceptions turned off, text that isn't JSON gives a discarded value instead of throwing.
// The parsed pack is kept for the whole run.
const Json& packJson() {
    static const Json j = Json::parse(readFile(sourceDir() / "packs" / "srd-5e.json"), nullptr, false);
    return j;
}

// An unknown path is recorded as a failure and answered with an empty array, so the caller's loop
// runs zero times. ADD_FAILURE is used because the fatal gtest macros can't stand in a function
// that returns a value.
Json builtinFile(std::string_view path) {
    for (const auto& f : vm::builtinDataFiles())
        if (f.path == path) return Json::parse(f.data);
    ADD_FAILURE() << path << " is not compiled in";
    return Json::array();
}

// The compiled-in data, the pack and its text tables.
const std::vector<Shown>& contentTexts() {
    // Collected once, because several tests walk the same list.
    static const std::vector<Shown> all = [] {
        std::vector<Shown> out;
        // The walk starts with an empty key, so a string directly at the top of a file is kept
        // just when it holds Cyrillic.
        for (const auto& f : vm::builtinDataFiles())
            collectShown(Json::parse(f.data), "engine/data/" + std::string(f.path), "", out);
        collectShown(packJson(), "packs/srd-5e.json", "", out);
        // Every entry of this directory has to be a JSON table, as the parse below throws on
        // anything else.
        for (const auto& e : std::filesystem::directory_iterator(sourceDir() / "packs" / "ru")) {
            // The tables are keyed by id: each entry is walked as if it carried it.
            const Json table = Json::parse(readFile(e.path()));
            for (auto it = table.begin(); it != table.end(); ++it)
                collectShown(it.value(), "packs/ru/" + e.path().filename().string() + "/" + it.key(), "", out);
        }
        return out;
    }();
    return all;
}

// The string literals of the screens' sources.
std::vector<Shown> screenLiterals() {
    // An escaped character is consumed as a pair, so `"a\"b"` is one literal, and a raw line break
    // can't be inside one. The match goes by quotes alone, so a quoted phrase in a comment is
    // checked too.
    static const std::regex literal(R"("(?:[^"\\\n]|\\.)*")");
    std::vector<Shown> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(sourceDir() / "shell")) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".qml" && ext != ".cpp" && ext != ".h" && ext != ".js")) continue;
        const std::string text = readFile(e.path());
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
            out.push_back({std::filesystem::relative(e.path(), sourceDir()).string(), it->str()});
    }
    return out;
}

// ---- creature spell lists ----

// The spell names of a spellcasting trait's list lines ("1 круг (4 ячейки): a, b."),
// without a trailing note in brackets or a star.
std::vector<std::string> spellListNames(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);  // the first line tells the ability and the save DC
    while (std::getline(lines, line)) {
        // The names follow the first ": " of the line; a line without one holds no list. For "1
        // круг (4 ячейки): Лечение ран, Щит веры*." the rest starts at "Лечение".
        std::size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        std::string rest = line.substr(colon + 2);
        // Splits on comma and space. The last name has no comma after it, which is what ends the
        // loop.
        for (std::size_t start = 0; start <= rest.size();) {
            std::size_t comma = rest.find(", ", start);
            std::string name = rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            while (!name.empty() && (name.back() == '.' || name.back() == '*' || name.back() == ' ')) name.pop_back();
            // Runs after the trailing dots and stars are gone, so the bracket is the last
            // character even at the end of a sentence. "смена плана (только на себя)" is cut to
            // "смена плана".
            if (!name.empty() && name.back() == ')') {
                std::size_t open = name.rfind(" (");
                if (open != std::string::npos) name.erase(open);
            }
            if (!name.empty()) out.push_back(name);
            if (comma == std::string::npos) break;
            start = comma + 2;
        }
    }
    return out;
}

// Compares lower-cased word stems, so a capital letter or a different case ending in the entry's
// name makes no difference.
bool isSpellList(const std::string& entryName) {
    const std::string n = vm::text::lowerRu(entryName);
    return n.find("заклинан") != std::string::npos || n.find("колдовств") != std::string::npos;
}

}  // namespace

TEST(Glossary, TableCatchesTheReplacedVariants) {
    // With no patterns at all the content tests would pass without checking anything.
    ASSERT_FALSE(glossaryVariants().empty()) << "no patterns read from docs/glossary.md";
    struct Case {
        const char* text;
        bool flagged;
    };
    // Flagged phrases stand next to close ones that must pass: "продолжительного отдыха" is
    // caught, but "продолжительных эффектов" is not. When a pattern in the table is widened or
    // narrowed, these pairs show whether it still tells them apart.
    const std::vector<Case> cases = {
        {"проверка Мудрости (Восприятие)", true},
        {"проверка Мудрости (Внимательность)", false},
        {"до окончания продолжительного отдыха", true},
        {"после короткого или продолжительного отдыха", true},
        {"до трёх продолжительных эффектов", false},
        {"после длительного отдыха", false},
        {"не избегает провоцированных атак", true},
        {"не провоцируя атак по возможности", false},
        {"Вы творите заклинания жреца", true},
        {"Творя заклинание воплощения", true},
        {"Сотворение заклинания (стоит 3 действия)", true},
        {"Сотворение пищи и воды", false},
        {"Наложение рук", false},
        {"Вы накладываете заклинания жреца", false},
        {"Крохотное", true},
        {"Крошечное исчадие", false},
        {"обрезок ногтя грозового великана", true},
        {"Пояс силы великана (грозовой)", true},
        {"бурлящая грозовая туча", false},
        {"Штормовой великан", false},
        {"урона электричеством", true},
        {"урона молнией", false},
        {"СЛ спасброска (wis)", true},
        {"СЛ спасброска (МДР)", false},
        {"1-й круг (4 ячейки): щит", true},
        {"1 круг (4 ячейки): щит", false},
        {"стена толщиной 1 фут", true},
        {"стена толщиной 1 фт", false},
        {"10-футовым кубом", false},
    };
    for (const Case& c : cases) EXPECT_EQ(!replacedVariantIn(c.text).empty(), c.flagged) << c.text;
}

// Every pattern in the table applies here at once, so a new one may call for changes in the data,
// the pack, its tables and the screens.
TEST(Glossary, NoReplacedVariantInContent) {
    for (const Shown& s : contentTexts()) {
        const std::string variant = replacedVariantIn(s.text);
        EXPECT_TRUE(variant.empty()) << s.where << ": `" << variant << "` in «" << s.text << "»";
    }
    for (const Shown& s : screenLiterals()) {
        const std::string variant = replacedVariantIn(s.text);
        EXPECT_TRUE(variant.empty()) << s.where << ": `" << variant << "` in " << s.text;
    }
}

TEST(Glossary, NoLatinInShownTexts) {
    struct Case {
        const char* text;
        std::vector<std::string> stray;
    };
    // Checks the filter itself before it is trusted with the content: dice, Russian dice and "SRD"
    // leave nothing, while an ability key, an English name or a leftover abbreviation is returned.
    const std::vector<Case> cases = {
        {"Попадание: 7 (2d6) урона", {}},
        {"универсальное (1к8)", {}},
        {"SRD 5.1", {}},
        {"СЛ спасброска (wis)", {"wis"}},
        {"Огненный шар [Fireball]", {"Fireball"}},
        {"универсальное (1d8, vers)", {"vers"}},
    };
    for (const Case& c : cases) EXPECT_EQ(strayLatin(c.text), c.stray) << c.text;
    // A tag is shown through its label: the stored "AoE" reads in Russian.
    EXPECT_TRUE(strayLatin(std::string(vm::spellTagLabel("AoE"))).empty());
    EXPECT_EQ(vm::spellTagLabel("урон"), "урон");

    for (const Shown& s : contentTexts()) {
        const auto stray = strayLatin(s.text);
        // The message is built just when the check fails, so front() isn't reached on an empty
        // list.
        EXPECT_TRUE(stray.empty()) << s.where << ": «" << stray.front() << "» in «" << s.text << "»";
    }
}

// The names of the compiled-in and the pack's spells, in lower case.
const std::set<std::string>& spellNames() {
    // Both sources go into one set, so a creature or a text may name a spell from either. Lookups
    // have to lower-case the name in the same way.
    static const std::set<std::string> names = [] {
        std::set<std::string> out;
        for (const auto& s : builtinFile("spells.json")) out.insert(vm::text::lowerRu(s.value("name", "")));
        for (const auto& s : packJson()["templates"]["spells"]) out.insert(vm::text::lowerRu(s.value("name", "")));
        return out;
    }();
    return names;
}

TEST(Glossary, CreatureSpellListsNameSpellRecords) {
    // Tries the parser on a sample first: the opening line is dropped, and the dot, the star and
    // the bracketed note are stripped, while the case of the letters is kept.
    EXPECT_EQ(spellListNames("Жрец — заклинатель 5 уровня.\n"
                             "Заговоры (неограниченно): свет, священное пламя\n"
                             "1 круг (4 ячейки): Лечение ран, Щит веры*.\n"
                             "1 раз в день каждое: смена плана (только на себя), сон"),
              (std::vector<std::string>{"свет", "священное пламя", "Лечение ран", "Щит веры", "смена плана", "сон"}));

    const auto& spells = spellNames();
    // A name known to exist shows that the spell records were loaded; otherwise every lookup below
    // would fail for the wrong reason.
    ASSERT_TRUE(spells.count("усыпление"));

    // Each creature is stored with the file it came from, so that a failure can tell which of the
    // two to correct.
    std::vector<std::pair<std::string, Json>> creatures;
    for (const auto& c : builtinFile("creatures.json")) creatures.emplace_back("engine/data/creatures.json", c);
    for (const auto& c : packJson()["templates"]["creatures"]) creatures.emplace_back("packs/srd-5e.json", c);
    int named = 0;
    for (const auto& [file, c] : creatures) {
        // A spell list may stand among the traits or among the actions, so both are searched.
        for (const char* list : {"traits", "actions"}) {
            for (const auto& entry : c.value(list, Json::array())) {
                if (!isSpellList(entry.value("name", ""))) continue;
                for (const auto& name : spellListNames(entry.value("text", ""))) {
                    ++named;
                    EXPECT_TRUE(spells.count(vm::text::lowerRu(name)))
                        << file << " " << c.value("id", "") << ": «" << name << "» is no spell's name";
                }
            }
        }
    }
    // The loops above pass silently if no entry is recognised as a list, so at least one name must
    // have been read.
    EXPECT_GT(named, 0) << "no creature spell list was read";
}

// "заклинание «…»" names a spell record as it is written ("заклинание «Желание»",
// not «Исполнение желаний»).
TEST(Glossary, SpellsQuotedInTextsNameSpellRecords) {
    // The quoted name has to follow the word directly. In the sample below just «Желание» is
    // captured; the second quotation comes after "или" and is left alone.
    static const vm::text::Regex quoted{"заклинани[а-яё]*\\s+«([^»]+)»"};
    const std::string sample = "может лишь заклинание «Желание» или «Исполнение желаний»";
    const auto first = quoted.search(sample);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ((*first)[1], "Желание");
    int named = 0;
    for (const Shown& s : contentTexts()) {
        std::size_t at = 0;
        // Each search resumes where the last match ended, so a text that quotes several spells has
        // all of them checked.
        while (const auto m = quoted.search(s.text, at)) {
            ++named;
            EXPECT_TRUE(spellNames().count(vm::text::lowerRu((*m)[1])))
                << s.where << ": «" << (*m)[1] << "» is no spell's name";
            at = m->end();
        }
    }
    EXPECT_GT(named, 0) << "no quoted spell name was read";
}
