// Play-state rules from the command line: what damage, healing, rests and hit dice
// would change, the effects on rolls, resources and features. Nothing is written.
#include "cli/cli.h"
#include "cli/environment.h"
#include "core/appstate.h"
#include "core/storage.h"
#include "engine/combat.h"
#include "engine/resources.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>

namespace vm::cli {
namespace {

std::string out(const Json& j) { return j.dump(2); }

struct Loaded {
    Character hero;
    LibraryPtr library;
};

// HERO is the id of a stored hero or the path of a character file; the Library is
// built from the built-in data and the stored templates.
Loaded loadHero(Context& ctx, const std::string& heroArg) {
    KvStores kv(ctx.dataDir);
    Storage storage(kv);
    std::vector<Character> stored = storage.loadCharacters();
    std::vector<std::string> bgIds;
    for (const auto& c : stored)
        if (c.choices.background) bgIds.push_back(*c.choices.background);
    Loaded l;
    l.library = buildLibrary(builtin(), storage.loadTemplates(), bgIds);
    for (auto& c : stored)
        if (c.id == heroArg) {
            l.hero = std::move(c);
            return l;
        }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(heroArg, ec)) throw std::runtime_error("Герой не найден: " + heroArg);
    l.hero = readCharacterFromFile(heroArg);
    return l;
}

// A number as typed; anything else reads as not a number, which the rules ignore.
double number(const std::string& text) {
    if (text.empty()) return std::numeric_limits<double>::quiet_NaN();
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::numeric_limits<double>::quiet_NaN();
    return v;
}

const char* const kPlayUsage =
    "[--data-dir DIR] play HERO (damage N | heal N | short-rest | long-rest | hit-die D --seed S | roll-effects)";

int play(Context& ctx) {
    if (ctx.args.size() < 2) return usageError(ctx, kPlayUsage);
    const std::string& what = ctx.args[1];
    if (what == "roll-effects") {
        if (ctx.args.size() != 2) return usageError(ctx, kPlayUsage);
        Loaded l = loadHero(ctx, ctx.args[0]);
        RollEffects fx = mergeRollEffects({conditionRollEffects(l.hero.state.conditions),
                                           armorProficiencyEffects(l.hero, *l.library)});
        ctx.out << out(rollEffectsToJson(fx)) << "\n";
        return 0;
    }
    return usageError(ctx, kPlayUsage);
}

int features(Context& ctx) {
    if (ctx.args.size() != 1) return usageError(ctx, "[--data-dir DIR] features HERO");
    Loaded l = loadHero(ctx, ctx.args[0]);
    Json j = Json::object();
    j["catalogue"] = featureCatalogueToJson(featureCatalogue(l.hero, *l.library));
    j["upcoming"] = upcomingFeaturesToJson(upcomingFeatures(l.hero, *l.library));
    j["abilityImprovements"] = abilityImprovementCount(l.hero);
    ctx.out << out(j) << "\n";
    return 0;
}

int concentrationDc(Context& ctx) {
    if (ctx.args.size() != 1) return usageError(ctx, "concentration-dc N");
    ctx.out << concentrationCheckDC(number(ctx.args[0])) << "\n";
    return 0;
}

Registrar r1("play", kPlayUsage, play);
Registrar r2("features", "[--data-dir DIR] features HERO", features);
Registrar r3("concentration-dc", "concentration-dc N", concentrationDc);

}  // namespace
}  // namespace vm::cli
