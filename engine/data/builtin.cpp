/*
 * Turns embedded JSON into the built-in index of templates and the list of pact boons.
 * buildBuiltinIndex walks kDataFiles, passes each file through parseArray and recordId, and puts
 * the resulting templates into the map of their kind. builtinIndex and pactBoons build their data
 * on first use and keep it, and findPactBoon searches that kept list. The checks made here end in
 * fail, so bad data surfaces as an exception and not as a partial result.
 */
#include "engine/data/builtin.h"

#include "core/json_reader.h"

#include <stdexcept>
#include <unordered_set>

namespace vm {

namespace {

// `required` decides whether a missing file is an error or is passed over, leaving the map of its
// kind without records.
struct DataFile {
    const char* path;
    TemplateKind kind;
    bool required;
};

// Load order; each file fills the map of its kind in record order.
constexpr DataFile kDataFiles[] = {
    {"classes.json", TemplateKind::Class, true},
    {"races.json", TemplateKind::Race, true},
    {"backgrounds.json", TemplateKind::Background, true},
    {"feats.json", TemplateKind::Feat, true},
    {"invocations.json", TemplateKind::Invocation, true},
    {"conditions.json", TemplateKind::Condition, true},
    {"spells.json", TemplateKind::Spell, false},
    {"items.json", TemplateKind::Item, false},
    {"creatures.json", TemplateKind::Creature, false},
};

// Being noreturn lets callers use a value straight after the check that guards it.
[[noreturn]] void fail(std::string_view file, const std::string& what) {
    throw std::runtime_error("встроенные данные: " + std::string(file) + ": " + what);
}

Json parseArray(std::string_view file, std::string_view text) {
    Json doc = readJson(text);
    // A syntax error arrives as a discarded document, tested first so the message tells bad JSON
    // from a wrong top-level type.
    if (doc.is_discarded()) fail(file, "некорректный JSON");
    if (!doc.is_array()) fail(file, "ожидался массив записей");
    return doc;
}

// The record's id; throws when it is not a non-empty text.
std::string recordId(std::string_view file, const Json& rec, std::size_t index) {
    // The index counts from 0, so the third record is reported as 2.
    const std::string where = "запись " + std::to_string(index);
    if (!rec.is_object()) fail(file, where + " не объект");
    auto id = js::optString(rec, "id");
    if (!id || id->empty()) fail(file, where + " без id");
    return *id;
}

}  // namespace

BuiltinIndex buildBuiltinIndex(std::span<const embedded::File> files) {
    BuiltinIndex index;
    for (const DataFile& df : kDataFiles) {
        auto text = embedded::find(files, df.path);
        if (!text) {
            if (df.required) fail(df.path, "файл отсутствует");
            continue;
        }
        Json doc = parseArray(df.path, *text);
        IdMap& map = index.of(df.kind);
        // Starts afresh for each file, so records of different kinds may share an id.
        std::unordered_set<std::string> seen;
        for (std::size_t i = 0; i < doc.size(); ++i) {
            // The id must be read before the record is moved into makeTemplate below.
            std::string id = recordId(df.path, doc[i], i);
            if (!seen.insert(id).second) fail(df.path, "повтор id «" + id + "»");
            map.put(makeTemplate(df.kind, std::move(doc[i])));
        }
    }
    return index;
}

const BuiltinIndex& builtinIndex() {
    // If building throws, the static stays uninitialised and the next call tries again.
    static const BuiltinIndex index = buildBuiltinIndex(embedded::builtinData());
    return index;
}

std::vector<PactBoon> parsePactBoons(std::string_view json) {
    constexpr std::string_view file = "pacts.json";
    const Json doc = parseArray(file, json);
    std::vector<PactBoon> out;
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        PactBoon p;
        p.id = recordId(file, doc[i], i);
        if (!seen.insert(p.id).second) fail(file, "повтор id «" + p.id + "»");
        p.name = js::str(doc[i], "name");
        p.icon = js::str(doc[i], "icon");
        p.text = js::str(doc[i], "text");
        out.push_back(std::move(p));
    }
    return out;
}

const std::vector<PactBoon>& pactBoons() {
    static const std::vector<PactBoon> boons = [] {
        auto text = embedded::find(embedded::builtinData(), "pacts.json");
        if (!text) fail("pacts.json", "файл отсутствует");
        return parsePactBoons(*text);
    }();
    return boons;
}

// Returns null for an unknown id. The pointer refers into the kept list, which is not modified
// after it is built.
const PactBoon* findPactBoon(std::string_view id) {
    for (const PactBoon& p : pactBoons())
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace vm
