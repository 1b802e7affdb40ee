// Heroes, packs, the boot and the Library from the command line.
#include "cli/cli.h"
#include "engine/boot.h"
#include "engine/data/builtin.h"
#include "core/boot.h"
#include "core/storage.h"

#include <iostream>

namespace vm::cli {
namespace {

const char* const kBusyMessage =
    "Вельмора сейчас открыта с этой папкой данных. Закройте программу, чтобы изменять данные из командной строки.";

std::string out(const Json& j) { return j.dump(2); }

int heroCheck(Context& ctx) {
    if (ctx.args.size() != 1) return usageError(ctx, "hero check FILE");
    Character c = readCharacterFromFile(ctx.args[0]);
    ctx.out << out(characterToJson(c)) << "\n";
    return 0;
}

// The stored hero as the store holds it (characterToJson).
int heroGet(Context& ctx) {
    if (ctx.args.size() != 1) return usageError(ctx, "[--data-dir DIR] hero get ID");
    KvStores kv(ctx.dataDir);
    Storage storage(kv);
    for (const auto& c : storage.loadCharacters())
        if (c.id == ctx.args[0]) {
            ctx.out << out(characterToJson(c)) << "\n";
            return 0;
        }
    return reject(ctx, "Герой не найден: " + ctx.args[0]);
}

int packCheck(Context& ctx) {
    if (ctx.args.size() != 1) return usageError(ctx, "pack check FILE");
    Json pack = parseJsonText(readTextFile(ctx.args[0], "Не удалось прочитать файл"));
    auto kv = KvStores::inMemory();
    Storage storage(*kv);
    ImportCounts counts = storage.importPack(pack);
    ctx.out << out(counts.toJson()) << "\n";
    return 0;
}

int boot(Context& ctx) {
    if (!ctx.args.empty()) return usageError(ctx, "[--data-dir DIR] boot");
    auto lock = DataDirLock::acquire(ctx.dataDir);
    if (!lock) return reject(ctx, kBusyMessage);
    KvStores kv(ctx.dataDir);
    Storage storage(kv);
    LibraryPtr lib = runBoot(storage, builtinIndex(), builtinBootHooks());
    Json heroes = Json::array();
    for (const auto& c : storage.loadCharacters()) heroes.push_back(c.id);
    ctx.out << out(Json{{"heroes", heroes}, {"library", lib->counts()}}) << "\n";
    return 0;
}

int packImport(Context& ctx) {
    if (ctx.args.size() != 1) return usageError(ctx, "[--data-dir DIR] pack import FILE");
    Json pack = parseJsonText(readTextFile(ctx.args[0], "Не удалось прочитать файл"));
    validatePack(pack);
    auto lock = DataDirLock::acquire(ctx.dataDir);
    if (!lock) return reject(ctx, kBusyMessage);
    KvStores kv(ctx.dataDir);
    Storage storage(kv);
    ImportCounts counts = storage.importPack(pack);
    ctx.out << out(counts.toJson()) << "\n";
    return 0;
}

int libraryExport(Context& ctx) {
    if (!ctx.args.empty()) return usageError(ctx, "[--data-dir DIR] library export");
    KvStores kv(ctx.dataDir);
    Storage storage(kv);
    ctx.out << out(storage.exportLibrary("Библиотека Вельморы")) << "\n";
    return 0;
}

int get(Context& ctx) {
    if (ctx.args.size() != 2) return usageError(ctx, "[--data-dir DIR] get KIND ID");
    auto kind = kindFromKey(ctx.args[0]);
    if (!kind) kind = kindFromPlural(ctx.args[0]);
    if (!kind) return reject(ctx, "Неизвестный вид записей: " + ctx.args[0]);
    KvStores kv(ctx.dataDir);
    Storage storage(kv);
    LibraryPtr lib = buildLibrary(builtinIndex(), storage);
    const Template* t = lib->get(*kind, ctx.args[1]);
    if (!t) return reject(ctx, "Запись не найдена: " + ctx.args[0] + " " + ctx.args[1]);
    ctx.out << out(templateToJson(*t)) << "\n";
    return 0;
}

Registrar r1("hero check", "hero check FILE", heroCheck);
Registrar r2("pack check", "pack check FILE", packCheck);
Registrar r3("boot", "[--data-dir DIR] boot", boot);
Registrar r4("pack import", "[--data-dir DIR] pack import FILE", packImport);
Registrar r5("library export", "[--data-dir DIR] library export", libraryExport);
Registrar r6("get", "[--data-dir DIR] get KIND ID", get);
Registrar r7("hero get", "[--data-dir DIR] hero get ID", heroGet);

}  // namespace
}  // namespace vm::cli
