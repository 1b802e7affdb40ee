/*
 * Turns pasted text or a file's bytes into homebrew records of one template kind that a user can
 * tick before they are stored. bulkFileText decodes a file and strips HTML, bulkJoinTexts merges
 * several texts, and bulkParse cuts the result into chunks, reads each into JSON and compares it
 * with the library and with earlier chunks. The resulting cards carry the validity, duplicate and
 * tick flags; bulkCardJson renders one card for display, and bulkRecords turns the ticked ones
 * into complete records. Nothing here writes to the library, so storing the records is left to the
 * caller.
 */
#include "engine/import/bulk.h"

#include "core/ids.h"
#include "engine/editor.h"
#include "engine/import/page_text.h"
#include "engine/import/readers.h"
#include "engine/import/text_util.h"
#include "engine/text/collate.h"
#include "engine/text/regex.h"
#include "engine/text/utf8.h"

#include <unicode/ucnv.h>

namespace vm {

const std::vector<BulkKind>& bulkKinds() {
    static const std::vector<BulkKind> kinds = {
        {TemplateKind::Feat, "Черты"},           {TemplateKind::Spell, "Заклинания"},
        {TemplateKind::Item, "Предметы"},         {TemplateKind::Creature, "Существа"},
        {TemplateKind::Invocation, "Воззвания"},  {TemplateKind::Condition, "Состояния"},
        {TemplateKind::Background, "Предыстории"}, {TemplateKind::Race, "Расы"},
        {TemplateKind::Class, "Классы"}};
    return kinds;
}

namespace {

// A field a record "has": present, not null, not an empty text.
bool has(const Json& data, const char* key) {
    // The object test comes first, so callers may pass any JSON value. Numbers, false and empty
    // containers count as present: a spell with level 0 has a level, while a name of blanks only
    // does not.
    if (!data.is_object()) return false;
    auto it = data.find(key);
    if (it == data.end() || it->is_null()) return false;
    if (it->is_string()) return !text::trim(it->get_ref<const std::string&>()).empty();
    return true;
}

// Stricter than has for containers only: an empty array or object fails here, while the number 0
// still passes.
bool nonEmpty(const Json& data, const char* key) {
    if (!has(data, key)) return false;
    const Json& v = data.at(key);
    return !(v.is_object() || v.is_array()) || !v.empty();
}

std::string textAt(const Json& data, const char* key) {
    if (!data.is_object()) return {};
    auto it = data.find(key);
    return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Gives a number as display text, whether it was stored as a number or as a string. Fractions are
// cut toward zero, so 2.9 gives "2", while a string such as "1/4" comes back unchanged.
std::string numberAt(const Json& data, const char* key) {
    if (!data.is_object()) return {};
    auto it = data.find(key);
    if (it == data.end()) return {};
    if (it->is_number_integer()) return std::to_string(it->get<long long>());
    if (it->is_number()) return std::to_string(static_cast<long long>(it->get<double>()));
    if (it->is_string()) return it->get<std::string>();
    return {};
}

// Drops chunks that show no sign of being a race or a class, so surrounding prose does not become
// a card. One sign is enough: a phrase in the chunk or a field the reader found. A single trait is
// not a sign for a race; two are. Other kinds are not filtered here.
bool relevant(TemplateKind kind, std::string_view chunk, const Json& data) {
    if (kind == TemplateKind::Race) {
        static const text::Regex kBonuses{R"(увеличени[ея]\s+характеристик)"};
        const bool manyTraits = data.contains("traits") && data["traits"].is_array() && data["traits"].size() >= 2;
        return kBonuses.test(chunk) || nonEmpty(data, "abilityBonuses") || nonEmpty(data, "subraces") || manyTraits;
    }
    if (kind == TemplateKind::Class) {
        static const text::Regex kHitDie{R"(кость\s+хитов)"};
        return kHitDie.test(chunk) || has(data, "hitDie");
    }
    return true;
}

int nonBlankLines(std::string_view chunk) {
    int n = 0;
    for (const auto& line : imp::rawLines(chunk))
        if (!text::trim(line).empty()) ++n;
    return n;
}

std::string squeezed(const std::string& s) { return std::string(text::trim(text::squeezeBlanks(s))); }

// Whether the candidate holds every field of the new record with the same value.
bool identical(const Json& candidate, const Json& fresh) {
    // Stands in for a key the candidate lacks, so a null in the new record equals an absent key.
    // The comparison runs one way: extra fields in the candidate do not matter.
    static const Json kNull;
    for (const auto& [key, value] : fresh.items()) {
        // bulkRecords assigns both of these itself, so they say nothing about whether the content
        // is the same.
        if (key == "id" || key == "source") continue;
        auto it = candidate.find(key);
        const Json& old = it == candidate.end() ? kNull : *it;
        // Texts are compared after squeezing and trimming, so a difference in outer blanks alone
        // does not make a record new.
        if (value.is_string() && old.is_string()) {
            if (squeezed(value.get<std::string>()) != squeezed(old.get<std::string>())) return false;
        } else if (value != old) {
            return false;
        }
    }
    return true;
}

// The key for matching by name, free of case and outer blanks. It is empty when there is no name,
// and bulkParse then skips the duplicate search.
std::string lowerName(const Json& data) { return text::lowerRu(text::trim(textAt(data, "name"))); }

}  // namespace

// Checks the minimum fields of each kind. The name test also rejects anything that is not an
// object, so a valid card's data is always an object. A race needs just one of its three fields,
// while a creature needs all five.
bool bulkValid(TemplateKind kind, const Json& d) {
    if (!has(d, "name")) return false;
    switch (kind) {
        case TemplateKind::Feat:
        case TemplateKind::Invocation:
        case TemplateKind::Condition: return has(d, "text");
        case TemplateKind::Spell: return has(d, "level") && has(d, "school");
        case TemplateKind::Item: return has(d, "kind");
        case TemplateKind::Creature:
            return has(d, "ac") && has(d, "abilities") && has(d, "cr") && has(d, "size") && has(d, "speed");
        case TemplateKind::Background: return has(d, "feature");
        case TemplateKind::Race: return has(d, "speed") || nonEmpty(d, "abilityBonuses") || nonEmpty(d, "traits");
        case TemplateKind::Class: return has(d, "hitDie");
    }
    return false;
}

// The base bulkRecords starts from. Any parsed key replaces its default, even with null: a
// creature read with proficiency 3 keeps 3, and one without it gets 2.
Json bulkDefaults(TemplateKind kind) {
    switch (kind) {
        case TemplateKind::Spell: return {{"classes", Json::array()}, {"text", ""}};
        case TemplateKind::Creature: return {{"kind", "Существо"}, {"proficiency", 2}};
        case TemplateKind::Background: return {{"skillProficiencies", Json::array()}};
        case TemplateKind::Race: return {{"abilityBonuses", Json::object()}};
        default: return Json::object();
    }
}

// Collects short parts and joins them with " · ", or returns the fallback text when there are
// none. The data must be an object, because value() throws on other types; bulkCardJson ensures
// this by calling it for valid cards only.
std::string bulkSummary(TemplateKind kind, const Json& d) {
    std::vector<std::string> parts;
    auto add = [&](std::string s) { parts.push_back(std::move(s)); };
    const char* none = "—";
    switch (kind) {
        case TemplateKind::Feat: {
            none = "текст";
            if (has(d, "prerequisite")) add("требование: " + textAt(d, "prerequisite"));
            // A choice of ability hides the fixed modifiers, so at most one of the two marks
            // appears.
            if (has(d, "abilityChoice")) add("+хар. на выбор");
            else if (nonEmpty(d, "modifiers")) add("+хар.");
            if (nonEmpty(d, "grants") && d["grants"].is_array()) {
                std::vector<std::string> grants;
                for (const auto& g : d["grants"])
                    if (g.is_string()) grants.push_back(g.get<std::string>());
                add("даёт: " + imp::join(grants, ", "));
            }
            if (has(d, "resource")) add("ресурс");
            if (nonEmpty(d, "rollHints")) add("ситуативное преим./помеха");
            break;
        }
        case TemplateKind::Spell: {
            if (has(d, "level")) {
                const std::string level = numberAt(d, "level");
                add(level == "0" ? "заговор" : level + " круг");
            }
            if (has(d, "school")) add(editorOptionLabel("school", textAt(d, "school")));
            if (nonEmpty(d, "classes") && d["classes"].is_array()) {
                std::vector<std::string> classes;
                for (const auto& c : d["classes"])
                    if (c.is_string()) classes.push_back(editorOptionLabel("classes", c.get<std::string>()));
                add(imp::join(classes, ", "));
            }
            break;
        }
        case TemplateKind::Item:
            if (has(d, "kind")) add(editorOptionLabel("itemKind", textAt(d, "kind")));
            if (has(d, "rarity")) add(textAt(d, "rarity"));
            if (d.value("requiresAttunement", false) == true) add("настройка");
            break;
        case TemplateKind::Creature:
            if (has(d, "ac")) add("КД " + numberAt(d, "ac"));
            if (has(d, "hp")) add("хиты " + numberAt(d, "hp"));
            if (has(d, "cr")) add("ПО " + numberAt(d, "cr"));
            break;
        case TemplateKind::Invocation: {
            // A missing or null requirement fails the has test below and reads as no requirements.
            const Json req = d.is_object() ? d.value("requires", Json::object()) : Json::object();
            return has(req, "minWarlockLevel") ? "с " + numberAt(req, "minWarlockLevel") + " ур." : "без требований";
        }
        case TemplateKind::Condition: return "текст";
        case TemplateKind::Background:
            if (nonEmpty(d, "skillProficiencies") && d["skillProficiencies"].is_array())
                add("навыки: " + std::to_string(d["skillProficiencies"].size()));
            if (has(d, "skillChoices")) add("+на выбор");
            if (has(d, "feature") && d["feature"].is_object() && has(d["feature"], "name"))
                add("особенность: " + textAt(d["feature"], "name"));
            break;
        case TemplateKind::Race:
            if (has(d, "speed")) add("скорость " + numberAt(d, "speed"));
            if (nonEmpty(d, "abilityBonuses")) add("бонусы хар.");
            break;
        case TemplateKind::Class: {
            if (has(d, "hitDie")) add("к" + numberAt(d, "hitDie"));
            if (nonEmpty(d, "saveProficiencies") && d["saveProficiencies"].is_array())
                add("спасбр.: " + std::to_string(d["saveProficiencies"].size()));
            if (has(d, "spellcasting")) add("заклинатель");
            // Counts levels that give at least one feature, not the features: three at level 1 and
            // one at level 2 make 2.
            int levels = 0;
            if (d.contains("progression") && d["progression"].is_object())
                for (const auto& [level, entries] : d["progression"].items()) {
                    bool feature = false;
                    if (entries.is_array())
                        for (const auto& e : entries) feature = feature || (e.is_object() && e.contains("feature"));
                    if (feature) ++levels;
                }
            if (levels > 0) add("умений: " + std::to_string(levels) + " ур.");
            if (nonEmpty(d, "resources")) add("ресурс");
            break;
        }
    }
    return parts.empty() ? none : imp::join(parts, " · ");
}

BulkResult bulkParse(TemplateKind kind, std::string_view input, const Library& library) {
    const std::string text = looksLikeHtml(input) ? htmlToText(input) : std::string(input);
    std::vector<std::string> chunks;
    // A class text stays one chunk; the other kinds are split into one chunk per record.
    if (kind == TemplateKind::Class) chunks.push_back(trimImportPreamble(text));
    else chunks = splitImportText(text);

    const TextReader read = textReaderFor(kindKey(kind));
    BulkResult out;
    for (auto& chunk : chunks) {
        // A lone line, such as a stray heading, is counted as skipped and gets no card.
        if (nonBlankLines(chunk) < 2) {
            ++out.skipped;
            continue;
        }
        // Without a reader for the kind the record stays empty, so a card made from it has no name
        // and is not valid.
        Json data = read ? read(chunk) : Json::object();
        if (!relevant(kind, chunk, data)) {
            ++out.skipped;
            continue;
        }
        BulkCard card;
        card.ok = bulkValid(kind, data);
        const std::string name = lowerName(data);
        bool candidates = false;
        if (!name.empty()) {
            for (const auto& t : library.of(kind)) {
                if (text::lowerRu(text::trim(t->name)) != name) continue;
                candidates = true;
                // The loop goes on after a mismatch, so one identical namesake is enough even when
                // others differ.
                if (identical(templateToJson(*t), data)) card.same = true;
            }
            // Earlier cards count too, so a record pasted twice is ticked only the first time.
            for (const auto& earlier : out.cards) {
                if (lowerName(earlier.data) != name) continue;
                candidates = true;
                if (identical(earlier.data, data)) card.same = true;
            }
        }
        // The same name with different content. Such a card stays ticked if valid; an identical
        // one is not ticked and is not marked as a duplicate.
        card.dup = candidates && !card.same;
        card.checked = card.ok && !card.same;
        // The moves come last because the checks above still read both the chunk and the data.
        card.chunk = std::move(chunk);
        card.data = std::move(data);
        out.cards.push_back(std::move(card));
    }
    return out;
}

namespace {

// Text files and saved pages from older Russian sites and editors come in
// Windows-1251; anything that is not UTF-8 is read as that.
std::string asUtf8(std::string_view content) {
    if (text::isValidUtf8(content)) return std::string(content);
    // A Windows-1251 byte becomes at most three bytes of UTF-8, and one more leaves room for the
    // terminator. Two Cyrillic letters need 4 of the 7 bytes reserved.
    std::string out(content.size() * 3 + 1, '\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_convert("UTF-8", "windows-1251", out.data(), static_cast<int32_t>(out.size()), content.data(),
                                   static_cast<int32_t>(content.size()), &status);
    if (U_FAILURE(status)) return text::sanitizeUtf8(content);
    // Cuts the buffer to the length actually written, otherwise the text would end in zero bytes.
    out.resize(static_cast<std::size_t>(n));
    return out;
}

}  // namespace

// Decoding comes first because the HTML check and the conversion work on the decoded text. Either
// the extension or the content is enough to treat a file as HTML.
std::string bulkFileText(std::string_view fileName, std::string_view raw) {
    static const text::Regex kHtmlName{R"(\.html?$)"};
    const std::string content = asUtf8(raw);
    if (kHtmlName.test(fileName) || looksLikeHtml(content)) return htmlToText(content);
    return content;
}

// The separator keeps the last line of one text from running into the first line of the next.
std::string bulkJoinTexts(const std::vector<std::string>& texts) { return imp::join(texts, "\n---\n"); }

// Returns records in card order. Only the tick decides: validity is not tested again, so a card
// ticked by the caller is built even when ok is false.
std::vector<Json> bulkRecords(TemplateKind kind, const std::vector<BulkCard>& cards) {
    std::vector<Json> out;
    for (const auto& card : cards) {
        if (!card.checked) continue;
        Json record = bulkDefaults(kind);
        if (card.data.is_object())
            for (const auto& [key, value] : card.data.items()) record[key] = value;
        // Set after the parsed fields are copied, so an id or source from the text cannot replace
        // these values.
        record["id"] = newId(std::string(kindKey(kind)));
        record["source"] = "хоумбрю";
        out.push_back(std::move(record));
    }
    return out;
}

// The summary is built for valid cards only; others show a hint that fields are missing. The data
// goes along whole, so the receiver can open it for editing.
Json bulkCardJson(TemplateKind kind, const BulkCard& card) {
    const std::string name = textAt(card.data, "name");
    return {{"name", name.empty() ? "(без названия)" : name},
            {"ok", card.ok},
            {"same", card.same},
            {"dup", card.dup},
            {"checked", card.checked},
            {"summary", card.ok ? bulkSummary(kind, card.data) : "не хватает полей — доразберите в обычном редакторе"},
            {"data", card.data}};
}

}  // namespace vm
