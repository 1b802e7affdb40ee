// Reading a pasted background (skills, tools, languages, equipment, its feature,
// the personality tables) and tidying backgrounds already stored.
#include "engine/import/helpers.h"
#include "engine/import/readers.h"
#include "engine/import/text_util.h"
#include "engine/text/collate.h"
#include "engine/text/utf8.h"

#include <iostream>
#include <set>

namespace vm {

using text::Regex;
namespace rf = text::regex_flags;

namespace {

// Recognises a line that opens with a field label and a colon. openEntry receives it in
// readBackgroundText, and the title, table and feature checks use it to keep field lines out of
// their results.
const Regex& fieldLine() {
    static const Regex rx{
        R"(^\s*(?:Владени[ея]\s+навыками|Навыки|Инструменты|Языки|Снаряжение|Особенность|Умение)\s*:)"};
    return rx;
}

const Regex& sectionHeading() {
    // Matches only when the heading is the whole line and in capitals, hence the case-sensitive
    // flag. "ОСОБЕННОСТЬ:" is a section heading, while "Особенность: Приют" is a field with a
    // value.
    static const Regex rx{R"(^\s*(?:ПЕРСОНАЛИЗАЦИЯ|ХАРАКТЕРИСТИКИ|ОСОБЕННОСТ[ЬИ]|УМЕНИЕ|ПРЕДЫСТОРИЯ)\s*:?\s*$)",
                          rf::kCaseSensitive};
    return rx;
}

const Regex& diceLine() {
    // Tests only the start of the line, so a bare "к8" and "к8 Черта характера" both count.
    static const Regex rx{R"(^\s*[кдd]\d+)"};
    return rx;
}

const Regex& numberedRow() {
    // Group 1 is the number and group 2 the text without its trailing blanks. A blank must follow
    // the number, so "2к6 монет" is not a row, while "2. Текст", "2) Текст" and "2 Текст" are.
    static const Regex rx{R"(^\s*(\d+)\s*[.)]?\s+(\S.*?)\s*$)"};
    return rx;
}

bool endsWithAny(std::string_view s, std::initializer_list<std::string_view> ends) {
    for (auto e : ends)
        if (s.size() >= e.size() && s.substr(s.size() - e.size()) == e) return true;
    return false;
}

bool startsWithCapital(std::string_view s) {
    if (s.empty()) return false;
    std::size_t len;
    // Decodes a whole code point because a Russian letter takes two bytes in UTF-8. The empty
    // string has to be turned away first, as there is nothing to decode at offset 0.
    return imp::isUpper(text::decodeUtf8(s, 0, len));
}

// A short line that reads as a title: at most six words, no sentence end, and not
// a row, a dice line, a section heading or a field line.
bool isShortTitle(const std::string& l) {
    return imp::wordCount(l) <= 6 && !endsWithAny(l, {".", "!", "?"}) && !numberedRow().test(l) &&
           !diceLine().test(l) && !sectionHeading().test(l) && !fieldLine().test(l);
}

// The result both table readers add to: diceTables creates it and twoColumnTables extends it. The
// entries of tables and firstLines correspond by index, so the two must be pushed together.
struct FoundTables {
    std::vector<PersonalizationTable> tables;
    std::vector<std::size_t> firstLines;  // first line of each table
    // Indices of the lines a found table occupies, its title included. twoColumnTables does not
    // read them again, and the feature text in readBackgroundText stops at the first of them.
    std::set<std::size_t> used;
};

// Cuts trailing colons, dots and blanks, then maps the four usual tables to one singular label by
// the beginning of the word: "Черты характера:" becomes "Черта характера". Other labels come back
// merely cut, and a label of punctuation alone comes back empty, which makes diceTables pass the
// table over.
std::string normalizeLabel(std::string_view raw) {
    static const Regex kTail{R"([:.\s]+$)"};
    std::string label = imp::trimmed(kTail.replace(raw, "", false));
    std::string lower = text::lowerRu(label);
    auto starts = [&](std::string_view p) { return lower.compare(0, p.size(), p) == 0; };
    if (starts("черт")) return "Черта характера";
    if (starts("идеал")) return "Идеал";
    if (starts("привязанност")) return "Привязанность";
    if (starts("слабост")) return "Слабость";
    return label;
}

// "к8 Черта характера" (or a title line above it) with numbered rows below.
FoundTables diceTables(const std::vector<std::string>& lines) {
    static const Regex kKnownTitle{
        R"(^(?:Черт[аы]?\s+характера|Идеал[аы]?|Привязанност[иь]|Слабост[иь]|Амплуа|Номера|Специальност|Причин[аы]))"};
    static const Regex kDiceRest{R"(^\s*[кдd]\d+\s*(.*)$)"};
    FoundTables out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!diceLine().test(lines[i])) continue;
        std::string label;
        // The words after the die are the first candidate for the label: "к8 Черта характера"
        // gives "Черта характера". The line above may still replace them.
        if (auto m = kDiceRest.search(lines[i])) label = imp::trimmed((*m)[1]);
        std::optional<std::size_t> labelLine;
        if (i > 0) {
            const std::string& above = lines[i - 1];
            // A known or short title above wins even when the dice line has words of its own. A
            // longer line above is taken only when the dice line has none, since it may be
            // ordinary prose.
            if (kKnownTitle.test(above) || isShortTitle(above)) {
                label = above;
                labelLine = i - 1;
            } else if (label.empty() && !numberedRow().test(above) && !diceLine().test(above) &&
                       !sectionHeading().test(above) && !fieldLine().test(above)) {
                label = above;
                labelLine = i - 1;
            }
        }
        std::vector<std::string> options;
        std::size_t j = i + 1;
        for (; j < lines.size(); ++j) {
            // Rows must follow the dice line without a gap; the first line that is not a numbered
            // row ends the table. The numbers themselves are not compared with the die.
            auto m = numberedRow().search(lines[j]);
            if (!m) break;
            options.emplace_back((*m)[2]);
        }
        label = normalizeLabel(label);
        // Fewer than three rows are not taken for a table. Nothing is marked as used then, so
        // these lines stay available to the later steps.
        if (options.size() < 3 || label.empty()) continue;
        out.tables.push_back({label, options});
        out.firstLines.push_back(labelLine.value_or(i));
        if (labelLine) out.used.insert(*labelLine);
        for (std::size_t k = i; k < j; ++k) out.used.insert(k);
        // The loop's own increment moves on to j, the first line after the table. With the dice
        // line at 4 and rows at 5 to 10, j is 11, i becomes 10 and the scan resumes at 11.
        i = j - 1;
    }
    return out;
}

// Splits at tabs if the line has one, otherwise at runs of two or more spaces, so double spaces
// inside a tabbed cell do not split it. Separators become line breaks for rawLines to cut at, and
// empty cells are dropped, which means the count is of filled cells only.
std::vector<std::string> cellsOf(std::string_view line) {
    static const Regex kTabs{R"(\t+)"};
    static const Regex kSpaces{R"( {2,})"};
    std::string t = imp::trimmed(line);
    const Regex& sep = t.find('\t') != std::string::npos ? kTabs : kSpaces;
    std::vector<std::string> cells;
    for (const auto& c : imp::rawLines(sep.replace(t, "\n"))) {
        std::string cell = imp::trimmed(c);
        if (!cell.empty()) cells.push_back(std::move(cell));
    }
    return cells;
}

// Rows of two cells ("Благородный\tВы верите...") under a title line.
void twoColumnTables(const std::vector<std::string>& lines, FoundTables& found) {
    static const Regex kStartsWithNumberOrDice{R"(^(?:\d|[кдd]\d))"};
    static const Regex kTrailingStops{R"([.;]+$)"};
    // A row has exactly two cells, the first of at most two words and not starting with a number
    // or a die. Lines already used by a dice table, fields and section headings never count.
    auto isRow = [&](std::size_t i) {
        if (found.used.count(i) || fieldLine().test(lines[i]) || sectionHeading().test(lines[i])) return false;
        auto cells = cellsOf(lines[i]);
        return cells.size() == 2 && !kStartsWithNumberOrDice.test(cells[0]) && imp::wordCount(cells[0]) <= 2;
    };
    std::size_t i = 0;
    while (i < lines.size()) {
        if (!isRow(i)) {
            ++i;
            continue;
        }
        std::size_t start = i;
        while (i < lines.size() && isRow(i)) ++i;
        std::size_t end = i;
        // By now i stands past the block, so leaving early here or below still moves the outer
        // loop forward.
        if (end - start < 3) continue;
        std::size_t first = start;
        // A first row whose second cell has at most two words is taken for column headings and
        // kept out of the options. Three real rows must remain: rows 5 to 8 with headings at 5
        // give first = 6, end = 9 and three options.
        if (imp::wordCount(cellsOf(lines[start])[1]) <= 2) ++first;
        if (end - first < 3) continue;
        std::string label = "Таблица";
        std::optional<std::size_t> labelLine;
        if (start > 0 && !found.used.count(start - 1)) {
            const std::string& above = lines[start - 1];
            // The line above serves as the title only if it is short, has a single cell and does
            // not end like a sentence or an introduction with a colon. Otherwise the label stays
            // "Таблица" and that line is not marked as used.
            if (imp::wordCount(above) <= 6 && !endsWithAny(above, {".", "!", "?", ":"}) && cellsOf(above).size() == 1 &&
                !diceLine().test(above) && !numberedRow().test(above) && !sectionHeading().test(above) &&
                !fieldLine().test(above)) {
                std::string cleaned = cleanEntryName(above);
                if (!cleaned.empty()) {
                    label = cleaned;
                    labelLine = start - 1;
                }
            }
        }
        PersonalizationTable t;
        t.label = label;
        for (std::size_t k = first; k < end; ++k) {
            auto cells = cellsOf(lines[k]);
            // Both cells become one option, "Благородный — Вы верите", with the full stops and
            // semicolons at the end of the second cell removed.
            t.options.push_back(cells[0] + " — " + kTrailingStops.replace(cells[1], "", false));
        }
        found.tables.push_back(std::move(t));
        found.firstLines.push_back(labelLine.value_or(start));
        if (labelLine) found.used.insert(*labelLine);
        // Counts from start, not first, so that the row of column headings is marked as used too.
        for (std::size_t k = start; k < end; ++k) found.used.insert(k);
    }
}

// Matches a quotation's signature: a long dash, then one to four words beginning with a capital,
// with no sentence end. A plain hyphen does not count, so hyphenated list lines are kept.
bool isAttribution(const std::string& l) {
    static const Regex kAttribution{R"(^[—–―]\s*(\S+(?:\s+\S+){0,3})$)"};
    auto m = kAttribution.search(l);
    return m && startsWithCapital((*m)[1]) && !endsWithAny(l, {".", "!", "?"});
}

// Paragraphs of a description: one per line, separated by blank lines; a line
// ending in a colon takes the short list items after it.
std::string joinParagraphs(const std::vector<std::string>& rawLines) {
    static const Regex kBareCode{R"(^[A-Za-z]{2,6}$)"};
    std::vector<std::string> lines;
    for (const auto& raw : rawLines) {
        std::string l = imp::trimmed(raw);
        // Drops blank lines, signatures under quotations and lines made only of two to six Latin
        // letters. This happens before the colon step, so such a line between list items does not
        // break the list.
        if (l.empty() || kBareCode.test(l) || isAttribution(l)) continue;
        lines.push_back(std::move(l));
    }
    // A list item is at most three words, starts with a capital and has no closing punctuation.
    // Sentences, rows, dice lines and fields therefore end the list.
    auto isItem = [](const std::string& l) {
        return imp::wordCount(l) <= 3 && startsWithCapital(l) &&
               !endsWithAny(l, {".", "!", "?", ":", "»", "\""}) && !numberedRow().test(l) && !diceLine().test(l) &&
               !fieldLine().test(l) && !isAttribution(l);
    };
    std::vector<std::string> paragraphs;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (endsWithAny(l, {":"})) {
            std::vector<std::string> items;
            std::size_t j = i + 1;
            while (j < lines.size() && isItem(lines[j])) items.push_back(lines[j++]);
            if (!items.empty()) {
                // The colon is cut and written again with a space, so "Варианты:" followed by
                // "Моряк" and "Пират" becomes "Варианты: Моряк, Пират.". The closing full stop
                // keeps a later pass from taking the paragraph for a list introduction again.
                paragraphs.push_back(l.substr(0, l.size() - 1) + ": " + imp::join(items, ", ") + ".");
                i = j - 1;
                continue;
            }
        }
        paragraphs.push_back(l);
    }
    return imp::join(paragraphs, "\n\n");
}

// One description divided by splitNotes; either part may be empty.
struct TextAndNotes {
    std::string text, notes;
};

// Sorts whole paragraphs: one that opens with a requirement, or speaks of a bonus feat or the game
// master's permission in the ways kNote lists, goes to the notes, and the rest stay in the text.
// The order within each part is kept.
TextAndNotes splitNotes(std::string_view text) {
    static const Regex kBlank{R"(\n[ \t]*\n)"};
    static const Regex kNote{
        R"(^\s*Требовани|(?:Мастер|Гейм-?мастер)[\s\S]{0,120}(?:разреш|позвол|решит)[\s\S]{0,260}(?:бонусн|черт)|(?:вся\s+партия|все\s+персонажи|в\s+кампании|кажд[а-яё]+\s+персонаж)[\s\S]{0,160}(?:бонусн|черт)|бонусн[а-яё]*\s+черт[а-яё]*[\s\S]{0,80}(?:из\s+следующ|по\s+вашему\s+выбору|вариант|списк))"};
    std::vector<std::string> body, notes;
    // Turning each blank line into a single control character lets a plain find cut the
    // paragraphs; single line breaks stay inside them.
    std::string marked = kBlank.replace(imp::normalizeNewlines(text), "\x1f");
    std::size_t start = 0;
    // start may equal the size, for an empty text or after a closing separator. substr accepts
    // that position and yields an empty piece, which is skipped.
    while (start <= marked.size()) {
        std::size_t sep = marked.find('\x1f', start);
        std::string p = imp::trimmed(std::string_view(marked).substr(start, sep == std::string::npos ? std::string::npos : sep - start));
        if (!p.empty()) (kNote.test(p) ? notes : body).push_back(std::move(p));
        if (sep == std::string::npos) break;
        start = sep + 1;
    }
    return {imp::join(body, "\n\n"), imp::join(notes, "\n\n")};
}

// The line holding a field, as fieldValue finds it.
std::optional<std::size_t> fieldLineIndex(const std::vector<std::string>& lines,
                                          std::initializer_list<std::string_view> keys) {
    // The order of the keys comes before the order of the lines: a line with the first key wins
    // even if one with the second key stands higher.
    for (auto key : keys)
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (fieldValue(lines[i], {key})) return i;
    return std::nullopt;
}

Json tablesJson(const std::vector<PersonalizationTable>& tables) {
    Json out = Json::array();
    for (const auto& t : tables) {
        Json options = Json::array();
        for (const auto& o : t.options) options.push_back(sentenceCase(o));
        out.push_back(Json{{"label", t.label}, {"options", options}});
    }
    return out;
}

}  // namespace

ImportDraft readBackgroundText(std::string_view input) {
    const std::optional<EntryOpening> entry = openEntry(input, &fieldLine());
    // Without an opening there is no draft, and the caller gets an empty object rather than one
    // with a source and no name.
    if (!entry) return Json::object();
    const std::string& text = entry->text;
    const std::vector<std::string>& lines = entry->lines;
    Json d{{"source", kImportSource}, {"name", sentenceCase(entry->name)}};

    // lines.size() means "not found yet" and also ends the loop at the first hit. The name line is
    // the first of at least two characters that is neither numbers alone nor a field; the
    // description is later taken from below it.
    std::size_t nameIdx = lines.size();
    for (std::size_t i = 0; i < lines.size() && nameIdx == lines.size(); ++i) {
        static const Regex kNumberLine{R"(^[\d.\s]+$)"};
        if (imp::charCount(lines[i]) >= 2 && !kNumberLine.test(lines[i]) && !fieldLine().test(lines[i])) nameIdx = i;
    }
    if (nameIdx == lines.size()) nameIdx = 0;

    if (auto v = fieldValue(text, {"Владение навыками", "Владения навыками", "Навыки"})) {
        std::string rest = *v;
        std::optional<SkillChoiceMatch> choice = skillChoiceFromText(rest);
        if (choice) {
            auto at = rest.find(choice->matched);
            // The phrase offering a choice is cut out before the list is read. Otherwise the
            // skills one may choose from would also be listed as fixed proficiencies.
            if (at != std::string::npos) rest.erase(at, choice->matched.size());
        }
        auto skills = skillsFromList(rest);
        if (!skills.empty()) d["skillProficiencies"] = imp::stringList(skills);
        if (choice && choice->count > 0)
            d["skillChoices"] = Json{{"count", choice->count}, {"from", imp::stringList(choice->from)}};
    }
    if (auto v = fieldValue(text, {"Инструменты", "Владение инструментами"})) {
        auto tools = imp::splitList(*v);
        if (!tools.empty()) d["tools"] = imp::stringList(tools);
    }
    if (auto v = fieldValue(text, {"Языки", "Язык"})) d["languages"] = *v;
    if (auto v = fieldValue(text, {"Снаряжение"})) d["equipment"] = sentenceCase(*v);

    // Dice tables come first, because twoColumnTables relies on their used lines to leave them
    // alone.
    FoundTables found = diceTables(lines);
    twoColumnTables(lines, found);

    if (auto at = fieldLineIndex(lines, {"Особенность", "Умение"})) {
        std::string value = fieldValue(lines[*at], {"Особенность", "Умение"}).value_or("");
        std::string featureName = sentenceCase(cleanEntryName(value));
        std::vector<std::string> body;
        for (std::size_t i = *at + 1; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            // The feature ends where a heading or a table begins, including a table's title line,
            // which only found.used can tell apart from text. Field lines are stepped over without
            // ending it.
            if (sectionHeading().test(l) || found.used.count(i) || diceLine().test(l) || numberedRow().test(l)) break;
            if (fieldLine().test(l)) continue;
            // A short capitalised line without closing punctuation is read as the title of the
            // next section and ends the feature.
            bool titleLike = imp::wordCount(l) <= 6 && startsWithCapital(l) &&
                             !endsWithAny(l, {".", "!", "?", "»", "\"", ")", ":", ",", ";"});
            if (titleLike) break;
            body.push_back(l);
        }
        d["feature"] = Json{{"name", featureName}, {"text", sentenceCase(imp::join(body, "\n"))}};
    }
    if (!found.tables.empty()) d["personalization"] = tablesJson(found.tables);

    static const Regex kFirstField{
        R"(^\s*(?:Владени[ея]\s+(?:навыками|инструментами)|Навыки|Инструменты|Языки?|Снаряжение)\s*:)"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!kFirstField.test(lines[i])) continue;
        if (i >= 2 && i > nameIdx + 1) {
            std::vector<std::string> between(lines.begin() + static_cast<std::ptrdiff_t>(nameIdx + 1),
                                             lines.begin() + static_cast<std::ptrdiff_t>(i));
            TextAndNotes tn = splitNotes(sentenceCase(joinParagraphs(between)));
            if (!tn.text.empty()) d["text"] = tn.text;
            if (!tn.notes.empty()) d["notes"] = tn.notes;
        }
        break;
    }
    return d;
}

// ---- tidying stored backgrounds ----

namespace {

// One tidying pass over a stored record, returning whether it altered anything;
// normalizeBackground repeats it until it returns false. Templates of another kind are left alone.
bool tidyOnce(Template& t) {
    auto* bg = std::get_if<BackgroundTemplate>(&t.body);
    if (!bg) return false;
    bool changed = false;
    // Writes only a differing value, so that changed reports real differences and the repetition
    // can come to an end.
    auto set = [&](std::string& field, std::string value) {
        if (field != value) {
            field = std::move(value);
            changed = true;
        }
    };

    // Handles records whose tables still stand inside the feature text. A record that already has
    // tables is skipped, so they are not replaced.
    if (bg->personalization.empty() && !bg->feature.text.empty()) {
        std::vector<std::string> lines = textLines(bg->feature.text);
        FoundTables found = diceTables(lines);
        std::optional<std::size_t> cut;
        for (std::size_t first : found.firstLines) cut = cut ? std::min(*cut, first) : first;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (sectionHeading().test(lines[i])) {
                cut = cut ? std::min(*cut, i) : i;
                break;
            }
        if (cut) {
            std::vector<std::string> kept(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(*cut));
            set(bg->feature.text, imp::join(kept, "\n"));
            if (!found.tables.empty()) {
                bg->personalization = found.tables;
                changed = true;
            }
        }
    }

    if (bg->text && !bg->text->empty()) {
        std::string joined = joinParagraphs(imp::rawLines(imp::normalizeNewlines(*bg->text)));
        // Existing notes are kept as they are: the text is only rejoined, because splitting it
        // could overwrite them.
        if (bg->notes && !bg->notes->empty()) {
            set(*bg->text, joined);
        } else {
            TextAndNotes tn = splitNotes(joined);
            if (tn.text != *bg->text || !tn.notes.empty()) {
                changed = true;
                // A description made up entirely of notes leaves no text, and the field then
                // becomes absent instead of empty.
                if (tn.text.empty())
                    bg->text.reset();
                else
                    bg->text = tn.text;
                if (!tn.notes.empty()) bg->notes = tn.notes;
            }
        }
    }
    if (bg->text && bg->text->empty()) {
        bg->text.reset();
        changed = true;
    }

    set(t.name, sentenceCase(t.name));
    set(bg->feature.name, sentenceCase(bg->feature.name));
    set(bg->feature.text, sentenceCase(bg->feature.text));
    if (bg->equipment) set(*bg->equipment, sentenceCase(*bg->equipment));
    for (auto& table : bg->personalization) {
        set(table.label, sentenceCase(table.label));
        for (auto& o : table.options) set(o, sentenceCase(o));
    }
    if (bg->text) set(*bg->text, sentenceCase(*bg->text));
    if (bg->notes) set(*bg->notes, sentenceCase(*bg->notes));
    return changed;
}

}  // namespace

// Works on a copy and returns it only if something changed; nullopt means either another kind of
// template or a record that is already tidy.
std::optional<Template> normalizeBackground(const Template& background) {
    if (!background.as<BackgroundTemplate>()) return std::nullopt;
    Template copy = background;
    // One pass can leave work for the next (a line capitalised by sentence case
    // becomes a list item); run to the fixed point so that a tidy record stays as
    // it is on every later start.
    bool changed = false;
    // The pass that finds nothing to do ends the loop without setting changed. The limit of eight
    // guards against rules that would keep undoing each other.
    for (int pass = 0; pass < 8 && tidyOnce(copy); ++pass) changed = true;
    if (!changed) return std::nullopt;
    return copy;
}

// Returns how many records were rewritten. Only changed ones are collected and they are saved in
// one call, so when there is nothing to tidy the storage is not written to.
int migrateBackgrounds(Storage& storage) {
    std::vector<Json> changed;
    for (const auto& record : storage.loadTemplates(TemplateKind::Background)) {
        // Skips records that do not carry the background kind themselves, even though they were
        // loaded under it; those without an id are passed over below.
        if (js::str(record, "_kind") != "background") continue;
        Template t = parseTemplate(TemplateKind::Background, record);
        if (t.id.empty()) continue;
        if (auto tidy = normalizeBackground(t)) changed.push_back(templateToJson(*tidy));
    }
    if (!changed.empty()) storage.saveTemplates(TemplateKind::Background, changed);
    return static_cast<int>(changed.size());
}

}  // namespace vm
