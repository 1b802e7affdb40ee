// Heroes, packs, the boot and the Library from the command line.
#include "cli/cli.h"
#include "engine/boot.h"
#include "engine/data/builtin.h"
#include "core/boot.h"
#include "core/storage.h"

#include <iostream>

namespace vm::cli {
namespace {

std::string out(const Json& j) { return j.dump(2); }

// Prints the character as it reads back from the file, so the output shows what the reader kept of
// it. A reading error leaves as an exception, which main turns into a message and exit status 1.
int heroCheck(Context& ctx) {
    if (ctx.args.size() != 1) return usageError(ctx, "hero check FILE|-");
    Character c = readCharacterFileText(readInput(ctx.args[0]));
    ctx.out << out(characterToJson(c)) << "\n";
    return 0;
}

// The stored hero as the store holds it (characterToJson).
int heroGet(Context& ctx) {
    if (ctx.args.size() != 1) return usageError(ctx, "[--data-dir DIR] hero get ID");
    auto kv = openForReading(ctx);
    Storage storage(*kv);
    for (const auto& c : storage.loadCharacters())
        if (c.id == ctx.args[0]) {
            ctx.out << out(characterToJson(c)) << "\n";
            return 0;
        }
    // The note is added only when the folder holds no stores, which tells a mistyped folder from a
    // mistyped id.
    return reject(ctx, "Герой не найден: " + ctx.args[0] + nothingStoredNote(ctx, *kv));
}

// Runs the same importPack as "pack import", but into stores held in memory, so the counts are
// those for an empty store and the data folder is never opened.
int packCheck(Context& ctx) {
    if (ctx.args.size() != 1) return usageError(ctx, "pack check FILE|-");
    Json pack = parseJsonText(readInput(ctx.args[0]));
    auto kv = KvStores::inMemory();
    Storage storage(*kv);
    ImportCounts counts = storage.importPack(pack);
    ctx.out << out(counts.toJson()) << "\n";
    return 0;
}

// The session takes the folder's lock before the boot reads or writes anything. commit comes
// before the output, so a lost write ends in an error with nothing on stdout.
int boot(Context& ctx) {
    if (!ctx.args.empty()) return usageError(ctx, "[--data-dir DIR] boot");
    WriteSession session(ctx);
    Storage storage(session.kv());
    LibraryPtr lib = runBoot(storage, builtinIndex(), builtinBootHooks());
    Json heroes = Json::array();
    for (const auto& c : storage.loadCharacters()) heroes.push_back(c.id);
    session.commit();
    ctx.out << out(Json{{"heroes", heroes}, {"library", lib->counts()}}) << "\n";
    return 0;
}

int packImport(Context& ctx) {
    if (ctx.args.size() != 1) return usageError(ctx, "[--data-dir DIR] pack import FILE|-");
    Json pack = parseJsonText(readInput(ctx.args[0]));
    // Checked before the session opens, so a pack refused here has neither taken the lock nor
    // opened the stores for writing.
    validatePack(pack);
    WriteSession session(ctx);
    Storage storage(session.kv());
    ImportCounts counts = storage.importPack(pack);
    session.commit();
    ctx.out << out(counts.toJson()) << "\n";
    return 0;
}

int libraryExport(Context& ctx) {
    if (!ctx.args.empty()) return usageError(ctx, "[--data-dir DIR] library export");
    auto kv = openForReading(ctx);
    // Without this check a mistyped folder would give an export with no sign that nothing was
    // stored there.
    if (kv->missing()) return reject(ctx, "В папке данных ничего не сохранено: " + ctx.dataDir);
    Storage storage(*kv);
    ctx.out << out(storage.exportLibrary("Библиотека Вельморы")) << "\n";
    return 0;
}

// KIND may be the key of a kind or its plural; the plural is tried only when the key is not known.
// The Library joins the built-in data with the stored templates, so built-in entries are found in
// an empty folder too.
int get(Context& ctx) {
    if (ctx.args.size() != 2) return usageError(ctx, "[--data-dir DIR] get KIND ID");
    auto kind = kindFromKey(ctx.args[0]);
    if (!kind) kind = kindFromPlural(ctx.args[0]);
    if (!kind) return reject(ctx, "Неизвестный вид записей: " + ctx.args[0]);
    auto kv = openForReading(ctx);
    Storage storage(*kv);
    LibraryPtr lib = buildLibrary(builtinIndex(), storage);
    const Template* t = lib->get(*kind, ctx.args[1]);
    if (!t) return reject(ctx, "Запись не найдена: " + ctx.args[0] + " " + ctx.args[1] + nothingStoredNote(ctx, *kv));
    ctx.out << out(templateToJson(*t)) << "\n";
    return 0;
}

// Constructing these objects at program start fills the registry that main searches. A handler
// gets only what follows its name: "hero check a.json" reaches heroCheck with args holding just
// "a.json".
Registrar r1("hero check", "hero check FILE|-", heroCheck);
Registrar r2("pack check", "pack check FILE|-", packCheck);
Registrar r3("boot", "[--data-dir DIR] boot", boot);
Registrar r4("pack import", "[--data-dir DIR] pack import FILE|-", packImport);
Registrar r5("library export", "[--data-dir DIR] library export", libraryExport);
Registrar r6("get", "[--data-dir DIR] get KIND ID", get);
Registrar r7("hero get", "[--data-dir DIR] hero get ID", heroGet);

}  // namespace
}  // namespace vm::cli
