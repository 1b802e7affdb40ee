// The Sheet of a stored hero or of a character file.
#include "cli/cli.h"
#include "engine/boot.h"
#include "engine/data/builtin.h"
#include "core/library_build.h"
#include "core/storage.h"
#include "engine/sheet.h"

#include <filesystem>
#include <iostream>

namespace vm::cli {
namespace {

// A stored id is tried before a path, so a file whose name equals a hero's id is not read while
// that hero is stored.
int sheet(Context& ctx) {
    if (ctx.args.size() != 1) return usageError(ctx, "[--data-dir DIR] sheet HERO");
    const std::string& hero = ctx.args[0];
    auto kv = openForReading(ctx);
    Storage storage(*kv);
    std::vector<Character> stored = storage.loadCharacters();
    // The background ids are collected from all stored heroes, which must happen before the loop
    // below moves one of them out of the list.
    LibraryPtr lib = buildLibrary(builtinIndex(), storage.loadTemplates(), heroBackgroundIds(stored));

    std::optional<Character> character;
    for (auto& c : stored)
        if (c.id == hero) {
            character = std::move(c);
            break;
        }
    if (!character) {
        std::error_code ec;
        // The error_code overload does not throw, so a path that cannot be examined counts as not
        // found.
        if (!std::filesystem::is_regular_file(hero, ec)) return reject(ctx, "Персонаж не найден: " + hero + nothingStoredNote(ctx, *kv));
        character = readCharacterFromFile(hero);
    }

    const Sheet s = computeSheet(*character, *lib);
    Json out = sheetToJson(s);
    Json attacks = Json::array();
    // Attacks are worked out from the finished Sheet, defenses straight from the hero and the
    // Library; both join the Sheet's own JSON object.
    for (const auto& a : computeAttacks(*character, s, *lib)) attacks.push_back(attackToJson(a));
    out["attacks"] = std::move(attacks);
    out["defenses"] = defensesToJson(computeDefenses(*character, *lib));
    ctx.out << out.dump(2) << "\n";
    return 0;
}

Registrar r("sheet", "[--data-dir DIR] sheet HERO", sheet);

}  // namespace
}  // namespace vm::cli
