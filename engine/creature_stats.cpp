// The values of a creature's action stats, as companion cards show them.
#include "engine/sheet.h"

#include "engine/formula.h"
#include "engine/vocab.h"

namespace vm {

StatLine computeCreatureStat(const ActionStat& stat, const CreatureTemplate& creature) {
    // A creature with no ability table, or without this ability in it, gets modifier 0, not the
    // modifier of a zero score.
    auto modOf = [&](std::string_view ability) {
        if (!creature.abilities) return 0;
        auto it = creature.abilities->find(std::string(ability));
        return it == creature.abilities->end() ? 0 : abilityModifier(it->second);
    };
    auto toStat = [](const SourcedValue& v) {
        std::vector<StatSource> out;
        out.reserve(v.sources.size());
        for (const auto& s : v.sources) out.push_back({s.label, s.value});
        return out;
    };
    // Adds the stat's ability modifier as a source line. With no ability, or a key findAbility
    // does not know, a zero line labelled "мод" takes its place, so the ability line is present
    // either way.
    auto abilityLine = [&](SourcedValueBuilder& b) {
        const AbilityInfo* a = stat.ability ? findAbility(*stat.ability) : nullptr;
        if (a)
            b.addAlways(std::string(a->ru), modOf(a->key));
        else
            b.addAlways("мод", 0);
    };
    StatLine line;
    line.label = stat.label;
    if (stat.kind == "attack") {
        SourcedValueBuilder b;
        abilityLine(b);
        b.add("БМ", creature.proficiency);
        SourcedValue v = std::move(b).build();
        line.value = v.value;
        line.prefix = "+";
        line.sources = toStat(v);
    } else if (stat.kind == "save") {
        SourcedValueBuilder b;
        // With a proficiency of 2 and an ability modifier of 3 the sources are 8, 2 and 3, which
        // the card shows as "СЛ 13".
        b.addAlways("база", 8).add("БМ", creature.proficiency);
        abilityLine(b);
        SourcedValue v = std::move(b).build();
        line.value = v.value;
        line.prefix = "СЛ ";
        line.sources = toStat(v);
    } else if (stat.kind == "damage") {
        FormulaContext ctx;
        // In a damage formula an ability key stands for the modifier, not the score. A stat with
        // no formula is parsed as "0".
        for (const auto& a : kAbilities) ctx.set(a.key, modOf(a.key));
        ctx.set("prof", creature.proficiency);
        ctx.set("level", 0);
        line.value = shownDice(formatDiceValue(parseFormula(stat.formula ? *stat.formula : std::string("0"), ctx)));
    } else {
        if (stat.value)
            line.value = *stat.value;
        else
            line.value = std::string();
    }
    return line;
}

}  // namespace vm
