/*
 * Builds a copy of the hero one level higher and leaves the hero passed in unchanged. The level
 * changes first, then the sheet is computed for both heroes, and the growth of the maximum is
 * carried over to the current hit points.
 */
#include "engine/levelup.h"

#include "engine/fighting_styles.h"
#include "engine/sheet.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {
int maxHpOf(const Character& c, const Library& library) {
    return static_cast<int>(std::floor(computeSheet(c, library).maxHp.value));
}
}  // namespace

std::optional<Character> levelUp(const Character& c, const Library& library, const std::string& classId) {
    if (c.classes.empty() || c.totalLevel() >= kMaxTotalLevel) return std::nullopt;
    const std::string target = classId.empty() ? c.classes.front().ref : classId;
    // Styles stored before they were tied to classes keep the class they show with now.
    Character next = pinFightingStyles(c, library);
    auto it = std::find_if(next.classes.begin(), next.classes.end(), [&](const ClassEntry& e) { return e.ref == target; });
    if (it != next.classes.end()) {
        ++it->level;
    } else if (library.cls(target)) {
        ClassEntry added;
        added.ref = target;
        added.level = 1;
        next.classes.push_back(std::move(added));
    } else {
        return std::nullopt;
    }
    const int oldMax = maxHpOf(c, library);
    const int newMax = maxHpOf(next, library);
    const int oldHp = c.state.hp;
    // With 12 of 20 hit points and a new maximum of 27 the hero gets 12 + 7 = 19. A maximum that
    // fell adds nothing, and the min still caps the hit points at it.
    next.state.hp = std::min(newMax, oldHp + std::max(0, newMax - oldMax));
    next.state.hpMaxSeen = newMax;
    // A hero raised from 0 is no longer dying, so the counted death saves are cleared.
    if (next.state.hp > 0 && oldHp == 0) next.state.deathSaves = DeathSaves{};
    return next;
}

}  // namespace vm
