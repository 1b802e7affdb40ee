// Play-state rules from the command line: what damage, healing, rests and hit dice
// would change, the effects on rolls, resources and features. Nothing is written.
#include "cli/cli.h"
#include "engine/boot.h"
#include "engine/data/builtin.h"
#include "core/library_build.h"
#include "core/storage.h"
#include "engine/combat.h"
#include "engine/resources.h"
#include "engine/sheet.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>

namespace vm::cli {
namespace {

// Indents by two spaces; every command here but concentration-dc prints its result through this.
std::string out(const Json& j) { return j.dump(2); }

// A number as typed; anything else reads as not a number, which the rules ignore.
double number(const std::string& text) {
    // Needed because strtod on an empty text stops where it starts, which the end check below
    // would accept as 0.
    if (text.empty()) return std::numeric_limits<double>::quiet_NaN();
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    // The whole text must be consumed: "12" gives 12, while "12x" stops before the x and gives
    // NaN.
    if (end != text.c_str() + text.size()) return std::numeric_limits<double>::quiet_NaN();
    return v;
}

const char* const kPlayUsage =
    "[--data-dir DIR] play HERO (damage N | heal N | short-rest | long-rest | hit-die D --seed S | roll-effects)";

// Checks the arguments before it loads the hero, so a usage error returns 2 without opening the
// stores. The hero is only read: each rule's result is printed as JSON.
int play(Context& ctx) {
    if (ctx.args.size() < 2) return usageError(ctx, kPlayUsage);
    const std::string& what = ctx.args[1];
    // The size check above keeps this unsigned subtraction from wrapping. For "play thorn damage
    // 5" the arguments are thorn, damage and 5, so extra is 1.
    const std::size_t extra = ctx.args.size() - 2;
    const bool withAmount = what == "damage" || what == "heal";
    const bool bare = what == "short-rest" || what == "long-rest" || what == "roll-effects";
    const bool hitDie = what == "hit-die";
    // Each action has its own exact count: one amount, nothing, or three words for hit-die (D,
    // --seed, S). The count is tested before args[3] is read, and it also makes args[4] valid
    // below.
    if (!(withAmount && extra == 1) && !(bare && extra == 0) &&
        !(hitDie && extra == 3 && ctx.args[3] == "--seed"))
        return usageError(ctx, kPlayUsage);
    std::uint64_t seed = 0;
    if (hitDie) {
        const std::string& s = ctx.args[4];
        char* end = nullptr;
        // strtoull sets errno on overflow but doesn't clear it on success, so an old ERANGE would
        // reject a good seed.
        errno = 0;
        seed = std::strtoull(s.c_str(), &end, 10);
        // strtoull would take "-1" and wrap it to a huge value, hence the test for a minus. ERANGE
        // catches seeds above 64 bits.
        if (s.empty() || s[0] == '-' || end != s.c_str() + s.size() || errno == ERANGE)
            return usageError(ctx, kPlayUsage);
    }

    Loaded l = loadHero(ctx, ctx.args[0]);
    const Character& hero = l.hero;
    const PlayState& state = hero.state;
    // Answered before the sheet is computed, since these effects need only the play state, the
    // hero and the Library.
    if (what == "roll-effects") {
        RollEffects fx = mergeRollEffects({stateRollEffects(state), armorProficiencyEffects(hero, *l.library)});
        ctx.out << out(rollEffectsToJson(fx)) << "\n";
        return 0;
    }

    const Sheet sheet = computeSheet(hero, *l.library);
    const CombatNumbers numbers = combatNumbers(sheet);
    Json result;
    if (what == "damage") {
        result = applyDamage(state, numbers.maxHp, number(ctx.args[2]));
    } else if (what == "heal") {
        result = applyHealing(state, numbers.maxHp, number(ctx.args[2]));
    } else if (what == "short-rest") {
        result = shortRest(state, heroResources(hero, sheet, *l.library));
    } else if (what == "long-rest") {
        result = longRest(state, numbers, heroResources(hero, sheet, *l.library));
    } else {
        const double die = number(ctx.args[2]);
        // The range is tested before the cast because converting NaN or an out-of-range double to
        // int is undefined. "8" gives 8 sides; "abc" or "5000" gives 0.
        const int sides = std::isfinite(die) && die >= 0 && die <= 1000 ? static_cast<int>(die) : 0;
        HitDieSpend spend = spendHitDie(state, numbers, sides, seededRandomSource(seed));
        // Unlike the other actions, a hit die prints its roll and healing beside the patch.
        result = Json{{"roll", spend.roll}, {"healed", spend.healed}, {"patch", spend.patch}};
    }
    ctx.out << out(result) << "\n";
    return 0;
}

int resources(Context& ctx) {
    if (ctx.args.size() != 1) return usageError(ctx, "[--data-dir DIR] resources HERO");
    Loaded l = loadHero(ctx, ctx.args[0]);
    const Sheet sheet = computeSheet(l.hero, *l.library);
    // Starts as an array so that a hero without counters prints [] and not null.
    Json arr = Json::array();
    for (const auto& c : heroResources(l.hero, sheet, *l.library)) arr.push_back(resourceCounterToJson(c));
    ctx.out << out(arr) << "\n";
    return 0;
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

// Needs no hero, so it opens no stores and ignores the data folder.
int concentrationDc(Context& ctx) {
    if (ctx.args.size() != 1) return usageError(ctx, "concentration-dc N");
    ctx.out << concentrationCheckDC(number(ctx.args[0])) << "\n";
    return 0;
}

// These constructors run during static initialisation, so the commands are registered before main
// looks one up.
Registrar r1("play", kPlayUsage, play);
Registrar r2("features", "[--data-dir DIR] features HERO", features);
Registrar r3("concentration-dc", "concentration-dc N", concentrationDc);
Registrar r4("resources", "[--data-dir DIR] resources HERO", resources);

}  // namespace
}  // namespace vm::cli
