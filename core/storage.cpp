/*
 * Turns heroes, templates and settings records into JSON text rows of the key-value stores and
 * back, and reads and writes the same records as exchange files. Rows that do not read as objects
 * are logged and skipped, so one damaged row does not stop a load, while exchange files are
 * refused with an ExchangeError whose text is meant for the user. File input runs through size
 * check, JSON parse, format check and only then conversion or import. Templates of all kinds share
 * one store, kept apart by a kind prefix in the key. The last functions build file names from free
 * text.
 */
#include "core/storage.h"

#include "core/json_reader.h"

#include <unicode/uchar.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace vm {

// Joins each array name in a pack to its template kind. Validation, import, export and the count
// report all walk this table, so its order is also the order in which imported rows are collected
// and counts are listed.
const std::array<PackField, 9> kPackFields = {{
    {"spells", TemplateKind::Spell},
    {"creatures", TemplateKind::Creature},
    {"items", TemplateKind::Item},
    {"feats", TemplateKind::Feat},
    {"backgrounds", TemplateKind::Background},
    {"races", TemplateKind::Race},
    {"classes", TemplateKind::Class},
    {"conditions", TemplateKind::Condition},
    {"invocations", TemplateKind::Invocation},
}};

int ImportCounts::total() const {
    int t = 0;
    for (int n : byKind) t += n;
    return t;
}

// The keys come from kindKey and the order from kPackFields; a kind with nothing imported is still
// listed, with its zero.
Json ImportCounts::toJson() const {
    Json o = Json::object();
    for (const auto& f : kPackFields) o[std::string(kindKey(f.kind))] = (*this)[f.kind];
    return o;
}

// ---- meta ----
std::optional<Json> Storage::getMeta(const std::string& key) {
    // An absent key and an unreadable value both give nullopt. A stored JSON null is a readable
    // value, so it comes back as a present optional holding null.
    auto v = kv_.get(kMetaDb, key);
    if (!v) return std::nullopt;
    Json j = readJson(*v);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

void Storage::setMeta(const std::string& key, const Json& value) { kv_.set(kMetaDb, key, value.dump()); }

namespace {
// How a stored row that does not read as a record is described in the log.
std::string damage(const std::string& text) {
    // Scans the text again to tell the two causes apart, which is affordable because it runs only
    // for rows already rejected. A row that parses but is not an object, such as "5", counts as
    // damaged.
    return jsonDepthOverflow(text) != std::string_view::npos
               ? "слишком глубоко вложенная (больше " + std::to_string(kMaxJsonDepth) + " уровней)"
               : std::string("повреждённая");
}
}  // namespace

// ---- heroes ----
void Storage::saveCharacter(const Character& c) { kv_.set(kCharactersDb, c.id, characterToJson(c).dump()); }

// Every record is serialised before the store is touched, so an exception from dump(), which
// throws on text that is not valid UTF-8, leaves the store unchanged.
void Storage::saveCharacters(const std::vector<Character>& cs) {
    std::vector<std::pair<std::string, std::string>> rows;
    rows.reserve(cs.size());
    for (const auto& c : cs) rows.emplace_back(c.id, characterToJson(c).dump());
    kv_.setMany(kCharactersDb, rows);
}

std::vector<Character> Storage::loadCharacters() {
    std::vector<Character> out;
    for (const auto& text : kv_.values(kCharactersDb)) {
        Json j = readJson(text);
        if (j.is_discarded() || !j.is_object()) {
            std::cerr << "[db] пропущена " << damage(text) << " запись героя" << std::endl;
            continue;
        }
        out.push_back(characterFromJson(j));
    }
    return out;
}

void Storage::deleteCharacter(const std::string& id) { kv_.remove(kCharactersDb, id); }

// ---- templates ----
namespace {
// Builds the key and text of one template row. The tags are set on a copy and overwrite any
// "_kind" or "_v" the record brought along, so the tag cannot disagree with the key prefix. The id
// must be a non-empty text: without one the key is just the kind and a colon, and such records of
// a kind would replace each other.
std::pair<std::string, std::string> templateRow(TemplateKind kind, const Json& record) {
    Json v = record.is_object() ? record : Json::object();
    v["_kind"] = std::string(kindKey(kind));
    v["_v"] = 1;
    return {std::string(kindKey(kind)) + ":" + js::str(v, "id"), v.dump()};
}
}  // namespace

void Storage::saveTemplate(TemplateKind kind, const Json& record) {
    auto row = templateRow(kind, record);
    kv_.set(kTemplatesDb, row.first, row.second);
}

void Storage::saveTemplates(TemplateKind kind, const std::vector<Json>& records) {
    std::vector<std::pair<std::string, std::string>> rows;
    rows.reserve(records.size());
    for (const auto& r : records) rows.push_back(templateRow(kind, r));
    kv_.setMany(kTemplatesDb, rows);
}

void Storage::deleteTemplate(TemplateKind kind, const std::string& id) {
    kv_.remove(kTemplatesDb, std::string(kindKey(kind)) + ":" + id);
}

namespace {
// Keeps the order of the rows it is given, minus the skipped ones, so the template order seen by
// callers is that of the store.
std::vector<Json> parseTemplateRows(const std::vector<std::string>& rows) {
    std::vector<Json> out;
    out.reserve(rows.size());
    for (const auto& text : rows) {
        Json j = readJson(text);
        if (j.is_discarded() || !j.is_object()) {
            std::cerr << "[db] пропущена " << damage(text) << " запись шаблона" << std::endl;
            continue;
        }
        out.push_back(std::move(j));
    }
    return out;
}
}  // namespace

std::vector<Json> Storage::loadTemplates() { return parseTemplateRows(kv_.values(kTemplatesDb)); }

// Every row is written under "{kind}:{id}" with `_kind` set to the same kind.
std::vector<Json> Storage::loadTemplates(TemplateKind kind) {
    // The colon is part of the prefix, so a kind whose key merely begins with this one's does not
    // match.
    return parseTemplateRows(kv_.valuesWithPrefix(kTemplatesDb, std::string(kindKey(kind)) + ":"));
}

// ---- packs ----
void validatePack(const Json& value) {
    if (!value.is_object()) throw ExchangeError("Пустой или некорректный пак");
    const Json* fmt = js::field(value, "format");
    const Json* templates = js::field(value, "templates");
    if (!fmt || !fmt->is_string() || fmt->get<std::string>() != "velmora-pack" || !templates || !templates->is_object())
        throw ExchangeError("Неверный формат пака");
    // A missing array is fine, a partial pack being valid, but a field that is present must be an
    // array, and an explicit null is refused too. importPack iterates these fields without
    // checking their type again.
    for (const auto& f : kPackFields) {
        auto it = templates->find(f.field);
        if (it != templates->end() && !it->is_array())
            throw ExchangeError(std::string("Неверный формат пака: поле «") + f.field + "» должно быть массивом");
    }
}

// Validates the whole pack before collecting anything, then writes all rows with one setMany call.
// Elements that are not objects or lack a non-empty text id are skipped silently and are not
// counted.
ImportCounts Storage::importPack(const Json& pack) {
    validatePack(pack);
    // Indexing a const object by a missing key is undefined in nlohmann's library; validatePack
    // has just established that "templates" exists and is an object.
    const Json& templates = pack["templates"];
    // Collected by key so a later record with the same key replaces an earlier one.
    std::vector<std::pair<std::string, std::string>> rows;
    // Maps a key to its position in rows, not to a pointer, because rows reallocates as it grows.
    std::map<std::string, std::size_t> byKey;
    ImportCounts counts;
    for (const auto& f : kPackFields) {
        auto it = templates.find(f.field);
        if (it == templates.end()) continue;
        for (const auto& rec : *it) {
            if (!rec.is_object()) continue;
            const Json* id = js::field(rec, "id");
            if (!id || !id->is_string() || id->get<std::string>().empty()) continue;
            auto row = templateRow(f.kind, rec);
            auto found = byKey.find(row.first);
            if (found != byKey.end()) {
                // The replacement keeps the first record's position and does not raise the count:
                // two spells with the id "x" give one row, holding the second spell, and a count
                // of 1. The same id under another kind has another key and stays separate.
                rows[found->second].second = std::move(row.second);
            } else {
                byKey.emplace(row.first, rows.size());
                rows.push_back(std::move(row));
                ++counts[f.kind];
            }
        }
    }
    if (!rows.empty()) kv_.setMany(kTemplatesDb, rows);
    return counts;
}

// Builds a pack that validatePack accepts from the stored templates. Records whose source is
// exactly "SRD" are left out, as are those without a known kind; a record with no source is
// exported.
Json Storage::exportLibrary(const std::string& name) {
    Json arrays = Json::object();
    for (auto rec : loadTemplates()) {
        auto kindKeyText = js::optString(rec, "_kind");
        if (!kindKeyText) continue;
        if (js::optString(rec, "source") == std::optional<std::string>("SRD")) continue;
        auto kind = kindFromKey(*kindKeyText);
        if (!kind) continue;
        const char* field = nullptr;
        for (const auto& f : kPackFields)
            if (f.kind == *kind) field = f.field;
        if (!field) continue;
        // The tags belong to the stored row only; templateRow sets them again on import.
        rec.erase("_kind");
        rec.erase("_v");
        // An array is made at its first record, so kinds with nothing to export do not appear in
        // the file.
        if (!arrays.contains(field)) arrays[field] = Json::array();
        arrays[field].push_back(std::move(rec));
    }
    return Json{{"format", "velmora-pack"}, {"schemaVersion", 1}, {"name", name}, {"templates", arrays}};
}

// ---- character files ----
Json wrapCharacterFile(const Character& c) {
    return Json{{"format", "velmora-character"}, {"schemaVersion", 1}, {"character", characterToJson(c)}};
}

// Throws unless the value is a character wrapper, and again when the converted hero fails the
// total level check, so a returned hero has passed both.
Character readCharacterFile(const Json& value) {
    if (!value.is_object()) throw ExchangeError("Пустой или некорректный файл");
    const Json* fmt = js::field(value, "format");
    const Json* ch = js::field(value, "character");
    if (!fmt || !fmt->is_string() || fmt->get<std::string>() != "velmora-character" || !ch || !ch->is_object())
        throw ExchangeError("Неверный формат файла персонажа");
    Character c = characterFromJson(*ch);
    if (auto error = totalLevelError(c)) throw ExchangeError(*error);
    return c;
}

namespace {
// "в строке 3, позиции 5" of a byte offset (positions count code points).
std::string textPosition(const std::string& text, std::size_t pos) {
    if (pos > text.size()) pos = text.size();
    int line = 1, col = 1;
    for (std::size_t i = 0; i < pos; ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++col;
        }
    }
    return "в строке " + std::to_string(line) + ", позиции " + std::to_string(col);
}

ExchangeError syntaxError(const std::string& text, std::size_t pos) {
    return ExchangeError("Ошибка JSON " + textPosition(text, pos) + ": текст не является корректным JSON");
}
}  // namespace

// Strict parser for files a user picks: unlike readJson, which returns a discarded value, it
// throws an error that says where the text is wrong.
Json parseJsonText(const std::string& text) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) throw ExchangeError("Файл пуст: ожидался текст JSON");
    // nlohmann's parser takes a NUL byte for the end of the text: what precedes it is
    // judged on its own, and a NUL after a valid document is an error at the NUL.
    const std::size_t nul = text.find('\0');
    // A prefix of text, so offsets found in body are valid in text as well and can be passed to
    // textPosition directly.
    const std::string_view body = nul == std::string::npos ? std::string_view(text) : std::string_view(text).substr(0, nul);
    // Must come before the parse, so that an overly deep document is never built.
    if (std::size_t deep = jsonDepthOverflow(body); deep != std::string_view::npos)
        throw ExchangeError("Ошибка JSON " + textPosition(text, deep) + ": вложенность глубже " +
                            std::to_string(kMaxJsonDepth) + " уровней");
    Json j;
    try {
        j = Json::parse(body.begin(), body.end());
    } catch (const Json::parse_error& e) {
        throw syntaxError(text, e.byte == 0 ? 0 : e.byte - 1);
    } catch (const Json::exception&) {
        // out_of_range: a number too large for a double (1e999).
        throw ExchangeError("Ошибка JSON: число вне допустимого диапазона");
    }
    // Reached only when the part before the NUL parsed; an earlier syntax error has already been
    // reported at its own place.
    if (nul != std::string::npos) throw syntaxError(text, nul);
    return j;
}

Character readCharacterFileText(const std::string& text) { return readCharacterFile(parseJsonText(text)); }

namespace {
// A failed read in Russian; the OS's own text goes along for the log.
ExchangeError readError(const char* message, const std::string& path, const std::error_code& ec) {
    // The default reason stands for any code not matched below. Comparing with std::errc values
    // matches by condition, so codes of the system and generic categories both work.
    const char* reason = "ошибка ввода-вывода";
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) reason = "файл не найден";
    else if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted) reason = "нет доступа";
    else if (ec == std::errc::is_a_directory) reason = "это папка, а не файл";
    else if (ec == std::errc::filename_too_long) reason = "слишком длинное имя";
    return ExchangeError(std::string(message) + ": " + path + " (" + reason + ")", path + ": " + ec.message());
}
}  // namespace

void logExchangeDetail(const std::exception& e) {
    // Does nothing for other exception types or for an ExchangeError without a detail, so a
    // handler can pass whatever it caught.
    if (const auto* x = dynamic_cast<const ExchangeError*>(&e); x && !x->detail.empty())
        std::cerr << "[file] " << x->detail << std::endl;
}

// Returns the raw bytes of a file of at most 20 MB (20971520 bytes, the limit itself included).
// fallbackMessage opens the text of read failures, but not of the size error.
std::string readTextFile(const std::string& path, const char* fallbackMessage) {
    constexpr std::uintmax_t kMaxBytes = 20u * 1024u * 1024u;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec) throw readError(fallbackMessage, path, ec);
    if (std::filesystem::is_directory(status)) throw readError(fallbackMessage, path, std::make_error_code(std::errc::is_a_directory));
    // Only regular files have a meaningful size; for them an oversized file is refused before any
    // of it is read.
    if (std::filesystem::is_regular_file(status)) {
        auto size = std::filesystem::file_size(path, ec);
        if (ec) throw readError(fallbackMessage, path, ec);
        if (size > kMaxBytes) throw ExchangeError("Файл слишком большой (больше 20 МБ)");
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) throw readError(fallbackMessage, path, std::error_code(errno, std::generic_category()));
    // Pipes and devices have no size: read at most one block past the limit.
    std::string text;
    char buf[65536];
    // The last block is usually short, and read() then reports failure although bytes arrived,
    // hence the gcount() test. A file of 70000 bytes gives 65536, then 4464 with a failed read,
    // then 0, which ends the loop.
    while (f.read(buf, sizeof buf) || f.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(f.gcount()));
        if (text.size() > kMaxBytes) throw ExchangeError("Файл слишком большой (больше 20 МБ)");
    }
    // Tells a real I/O error from the normal end of file, which also leaves the stream in a failed
    // state.
    if (f.bad()) throw readError(fallbackMessage, path, std::make_error_code(std::errc::io_error));
    return text;
}

Character readCharacterFromFile(const std::string& path) {
    return readCharacterFileText(readTextFile(path, "Не удалось прочитать файл"));
}

Json parsePackText(const std::string& text) {
    Json j = parseJsonText(text);
    validatePack(j);
    return j;
}

// Writes to a neighbouring ".part" file and renames it over the target, so a failed write leaves
// the previous file as it was. Being in the same folder keeps the rename within one file system.
// An existing ".part" file of that name is overwritten.
void writeTextFile(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".part";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << text;
        // Pushes buffered data out now, so that an error such as a full disk shows in the stream
        // state before the rename. The enclosing block then closes the file.
        f.flush();
        if (!f) {
            std::error_code ignored;
            std::filesystem::remove(tmp, ignored);
            throw ExchangeError("Не удалось записать файл: " + path);
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(tmp, ignored);
        throw ExchangeError("Не удалось записать файл: " + path);
    }
}

// ---- names ----
std::string characterFileName(const Character& c) { return characterFileSlug(c.name) + ".velmora.json"; }

// Trims the name, turns each run of blanks into one hyphen, keeps letters, digits and hyphens, and
// lower-cases the rest: " Anna  Bell! " gives "anna-bell". A name with nothing left gives
// "character".
std::string characterFileSlug(const std::string& name) {
    icu::UnicodeString in = icu::UnicodeString::fromUTF8(name);
    std::vector<UChar32> cps;
    for (int32_t i = 0; i < in.length();) {
        UChar32 c = in.char32At(i);
        cps.push_back(c);
        i += U16_LENGTH(c);
    }
    auto blank = [](UChar32 c) { return u_isUWhiteSpace(c) || u_isspace(c); };
    std::size_t b = 0, e = cps.size();
    while (b < e && blank(cps[b])) ++b;
    while (e > b && blank(cps[e - 1])) --e;
    icu::UnicodeString out;
    bool inSpace = false;
    for (std::size_t i = b; i < e; ++i) {
        UChar32 c = cps[i];
        if (blank(c)) {
            if (!inSpace) out.append(static_cast<UChar>('-'));
            inSpace = true;
            continue;
        }
        // Reset even for a character that is then dropped, so blanks on both sides of it give two
        // hyphens: "A & B" becomes "a--b".
        inSpace = false;
        int8_t type = u_charType(c);
        bool letter = type == U_UPPERCASE_LETTER || type == U_LOWERCASE_LETTER || type == U_TITLECASE_LETTER ||
                      type == U_MODIFIER_LETTER || type == U_OTHER_LETTER;
        bool digit = type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
        if (letter || digit || c == '-') out.append(c);
    }
    out.toLower(icu::Locale("ru"));
    std::string s;
    out.toUTF8String(s);
    return s.empty() ? "character" : s;
}

// Gentler than the slug: case and most punctuation stay, while control and similar characters
// vanish and those reserved in file names act as blanks. The fallback is returned as given,
// without this filtering.
std::string safeFileName(const std::string& name, const std::string& fallback) {
    icu::UnicodeString in = icu::UnicodeString::fromUTF8(name);
    icu::UnicodeString out;
    bool space = false;
    for (int32_t i = 0; i < in.length();) {
        const UChar32 c = in.char32At(i);
        i += U16_LENGTH(c);
        if (u_isUWhiteSpace(c) || u_isspace(c)) {
            // Only remembers that a space is due; it is written before the next kept character.
            // Runs therefore collapse and no space leads or trails: "a / b" becomes "a b".
            space = !out.isEmpty();
            continue;
        }
        const int8_t type = u_charType(c);
        if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR || type == U_UNASSIGNED || type == U_SURROGATE ||
            type == U_PRIVATE_USE_CHAR)
            continue;
        if (c < 0x80 && std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) {
            space = !out.isEmpty();
            continue;
        }
        if (space) out.append(static_cast<UChar>(' '));
        space = false;
        // Leading dots are dropped, so the result is neither a hidden file nor "." or "..".
        if (out.isEmpty() && c == '.') continue;
        out.append(c);
    }
    // The limit is 120 code points, while retainBetween takes UTF-16 units; moveIndex32 converts,
    // so a surrogate pair is not split.
    if (out.countChar32() > 120) out.retainBetween(0, out.moveIndex32(0, 120));
    // Runs after the cut, which may itself expose a dot or space at the end. It repeats because
    // they can alternate: "a. ." ends as "a".
    while (!out.isEmpty() && (out.endsWith(icu::UnicodeString(".")) || out.endsWith(icu::UnicodeString(" "))))
        out.truncate(out.length() - 1);
    std::string s;
    out.toUTF8String(s);
    return s.empty() ? fallback : s;
}

// Takes milliseconds since the Unix epoch. The day is the UTC one, so near midnight it can differ
// from the local date.
std::string libraryFileName(long long ms) {
    std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return std::string("velmora-library-") + buf + ".json";
}

// Indented by two spaces for readers of exported files, unlike the compact text the stores hold.
std::string dumpFile(const Json& j) { return j.dump(2) + "\n"; }

}  // namespace vm
