#pragma once
// Heroes, templates and bookkeeping flags on the key-value stores, and the two
// exchange formats (character files and pack files).
#include "core/character.h"
#include "core/kvstore.h"
#include "core/templates.h"

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace vm {

// A rejected file or pack; what() is the Russian message shown to the user, detail
// the operating system's own (English) text of a failed read, for the log only.
struct ExchangeError : std::runtime_error {
    explicit ExchangeError(const std::string& message, std::string osText = {})
        : std::runtime_error(message), detail(std::move(osText)) {}
    std::string detail;
};

// Writes an ExchangeError's detail, if any, to the log.
void logExchangeDetail(const std::exception& e);

// Counts per kind in import order: spell, creature, item, feat, background, race,
// class, condition, invocation.
struct ImportCounts {
    std::array<int, 9> byKind{};  // indexed by TemplateKind
    int& operator[](TemplateKind k) { return byKind[static_cast<std::size_t>(k)]; }
    int operator[](TemplateKind k) const { return byKind[static_cast<std::size_t>(k)]; }
    int total() const;
    Json toJson() const;  // {"spell": n, "creature": n, ...} in import order
};

// The nine pack arrays in import order.
struct PackField {
    const char* field;
    TemplateKind kind;
};
extern const std::array<PackField, 9> kPackFields;

class Storage {
public:
    explicit Storage(KvStores& kv) : kv_(kv) {}
    KvStores& kv() { return kv_; }

    std::optional<Json> getMeta(const std::string& key);
    void setMeta(const std::string& key, const Json& value);

    void saveCharacter(const Character& c);
    void saveCharacters(const std::vector<Character>& cs);
    // Every stored hero (schemaVersion 1), in the store's value order; records that
    // are not JSON objects are skipped with a log line.
    std::vector<Character> loadCharacters();
    void deleteCharacter(const std::string& id);

    // Template records are plain JSON here; `_kind` and `_v` are added on save.
    void saveTemplate(TemplateKind kind, const Json& record);
    void saveTemplates(TemplateKind kind, const std::vector<Json>& records);
    void deleteTemplate(TemplateKind kind, const std::string& id);
    std::vector<Json> loadTemplates();
    // The stored records of one kind, in the same order as loadTemplates().
    std::vector<Json> loadTemplates(TemplateKind kind);

    // Validates, collects and writes a pack in one atomic write. Throws ExchangeError.
    ImportCounts importPack(const Json& pack);
    // Every saved homebrew template (not those with source exactly "SRD").
    Json exportLibrary(const std::string& name);

private:
    KvStores& kv_;
};

// ---- character files ----
Json wrapCharacterFile(const Character& c);
// Throws ExchangeError with the user-facing message.
Character readCharacterFile(const Json& value);
// Parses text first; a JSON error gives a Russian description with line and column.
Character readCharacterFileText(const std::string& text);
// Reads a file from disk (size-checked); throws ExchangeError.
Character readCharacterFromFile(const std::string& path);

// ---- pack files ----
// Throws ExchangeError.
void validatePack(const Json& value);
// Parses and validates; "Некорректный пак" for failures without a message.
Json parsePackText(const std::string& text);
std::string readTextFile(const std::string& path, const char* fallbackMessage);

// "{slug}" of a hero name for "{slug}.velmora.json".
std::string characterFileSlug(const std::string& name);
// "{slug}.velmora.json", the name a hero's file is offered under.
std::string characterFileName(const Character& c);
// A name as the user wrote it, made safe as a file name on any file system: no
// control characters nor / \ : * ? " < > |, blanks squeezed, no leading dot or
// trailing dot or blank, at most 120 characters; `fallback` when nothing is left.
std::string safeFileName(const std::string& name, const std::string& fallback);
// Writes the whole text or nothing: a temporary file beside the target, renamed
// over it. Throws ExchangeError "Не удалось записать файл: {path}".
void writeTextFile(const std::string& path, const std::string& text);
// "velmora-library-{YYYY-MM-DD}.json" for a time in ms (UTC).
std::string libraryFileName(long long ms);
// Serialises with two-space indentation, UTF-8 kept as is.
std::string dumpFile(const Json& j);
// Parses JSON; throws ExchangeError with a Russian description on bad syntax.
Json parseJsonText(const std::string& text);

}  // namespace vm
