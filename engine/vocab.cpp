/*
 * Looks up the fixed rule tables by key, derives the small rule numbers, turns numbers and coins
 * into text and recognizes a damage type in free text. The index functions share one linear scan,
 * and the find functions for abilities, skills and damage types turn its -1 into a null pointer.
 * The pointers they return lead into constant tables, so callers never free them.
 */
#include "engine/vocab.h"

#include "engine/text/regex.h"

#include <charconv>
#include <cmath>
#include <memory>

namespace vm {

namespace {
template <class Table>
int indexIn(const Table& table, std::string_view key) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].key == key) return static_cast<int>(i);
    return -1;
}
}  // namespace

int abilityIndex(std::string_view key) { return indexIn(kAbilities, key); }
int skillIndex(std::string_view key) { return indexIn(kSkills, key); }
int damageTypeIndex(std::string_view key) { return indexIn(kDamageTypes, key); }

const AbilityInfo* findAbility(std::string_view key) {
    int i = abilityIndex(key);
    return i < 0 ? nullptr : &kAbilities[static_cast<std::size_t>(i)];
}
const SkillInfo* findSkill(std::string_view key) {
    int i = skillIndex(key);
    return i < 0 ? nullptr : &kSkills[static_cast<std::size_t>(i)];
}
const DamageTypeInfo* findDamageType(std::string_view key) {
    int i = damageTypeIndex(key);
    return i < 0 ? nullptr : &kDamageTypes[static_cast<std::size_t>(i)];
}

const SchoolInfo* findSchool(std::string_view key) {
    for (const auto& s : kSchools)
        if (s.key == key) return &s;
    return nullptr;
}

// Returns a literal or the argument's own view, so the result may live no longer than the tag's
// text.
std::string_view spellTagLabel(std::string_view tag) { return tag == "AoE" ? "по площади" : tag; }

int abilityModifier(int score) {
    // floor division, also for scores below 10
    int d = score - 10;
    // Division truncates toward zero, so a negative d is negated and rounded up first: score 9
    // gives -((1 + 1) / 2) = -1, and 8 gives -(3 / 2) = -1.
    return d >= 0 ? d / 2 : -((-d + 1) / 2);
}

int proficiencyBonusForLevel(int level) { return 2 + (std::max(1, level) - 1) / 4; }

std::string formatNumber(double n) {
    if (n == 0) return "0";  // also -0
    // Below 1e15 a whole double fits long long exactly; infinities and NaN fail isfinite and go to
    // to_chars.
    if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 1e15) {
        return std::to_string(static_cast<long long>(n));
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, res.ptr);
}

std::string formatSigned(int n) { return n >= 0 ? "+" + std::to_string(n) : std::to_string(n); }

std::string formatSigned(double n) { return n >= 0 ? "+" + formatNumber(n) : formatNumber(n); }

std::optional<std::string_view> detectDamageType(std::string_view text) {
    // Built once, on the first call. Regex can be neither copied nor moved, hence the pointers;
    // each pattern compiles only when first tested.
    static const auto patterns = [] {
        std::array<std::unique_ptr<text::Regex>, kDamageTypes.size()> p;
        for (std::size_t i = 0; i < kDamageTypes.size(); ++i)
            p[i] = std::make_unique<text::Regex>(std::string(kDamageTypes[i].roots));
        return p;
    }();
    for (std::size_t i = 0; i < kDamageTypes.size(); ++i)
        if (patterns[i]->test(text)) return kDamageTypes[i].key;
    return std::nullopt;
}

std::string coinsText(const std::array<int, 5>& amounts, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < kCoins.size(); ++i) {
        // Only zero is skipped, and amounts must be in kCoins order: {0, 15, 0, 3, 0} with ", "
        // gives "15 зм, 3 см".
        if (amounts[i] == 0) continue;
        if (!out.empty()) out += sep;
        out += std::to_string(amounts[i]) + " " + std::string(kCoins[i].ru);
    }
    return out;
}

}  // namespace vm
