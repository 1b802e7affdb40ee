/*
 * Turns a hero's conditions, exhaustion level and unproficient armour into RollEffects bundles:
 * lists of advantage and disadvantage entries per kind of roll, plus notes for display. Bundles
 * are concatenated by mergeRollEffects; attackRollEffects, checkRollEffects or saveRollEffects
 * then picks the entries for one roll, and resolveRollMode reduces them to a single mode.
 * Exhaustion is kept both as a level and as a condition id, and the functions here keep the two in
 * step and count it once. Nothing is cached or modified in place: the results are new values built
 * from the arguments.
 */
#include "engine/roll_effects.h"

#include "engine/inventory.h"
#include "engine/text/collate.h"

#include <algorithm>

namespace vm {

namespace {

// One condition's effects. An empty mode produces no entry in that list, and an empty note adds no
// note.
struct ConditionRow {
    std::string_view id;
    std::string_view attack;    // mode of the attack entry, or empty
    std::string_view check;     // mode of the check entry, or empty
    std::string_view save;      // mode of the save entry, or empty
    // Narrows the save entry to one ability; when empty, the entry is left without an ability and
    // so applies to every save.
    std::string_view saveAbility;
    std::string_view attacked;  // mode of the entry on attacks against the hero
    std::string_view source;
    std::string_view note;
};

// resolveRollMode compares entries with these exact words and ignores any other mode.
constexpr std::string_view kAdv = "advantage";
constexpr std::string_view kDis = "disadvantage";

// Columns follow ConditionRow: "restrained" gives disadvantage on attacks and on DEX saves, and
// advantage to those attacking the hero. Automatic failures and situational limits have no mode,
// so they appear as notes alone.
constexpr ConditionRow kConditionRows[] = {
    {"blinded", kDis, {}, {}, {}, kAdv, "ослеплён", "Ослеплён: авто-провал проверок, требующих зрения."},
    {"charmed", {}, {}, {}, {}, {}, "очарован",
     "Очарован: не можете атаковать очаровавшего; у него преимущество на социальные проверки против вас."},
    {"deafened", {}, {}, {}, {}, {}, "оглушён", "Оглушён (глухота): авто-провал проверок, требующих слуха."},
    {"frightened", kDis, kDis, {}, {}, {}, "испуган",
     "Испуган: помеха действует, пока источник страха в поле зрения; нельзя приближаться к нему."},
    {"grappled", {}, {}, {}, {}, {}, "схвачен", "Схвачен: скорость 0."},
    {"incapacitated", {}, {}, {}, {}, {}, "недееспособен", "Недееспособен: ни действий, ни реакций."},
    {"invisible", kAdv, {}, {}, {}, kDis, "невидим", {}},
    {"paralyzed", {}, {}, {}, {}, kAdv, "парализован",
     "Парализован: авто-провал спасбросков СИЛ и ЛОВ; попадания с 5 фт — криты."},
    {"petrified", {}, {}, {}, {}, kAdv, "окаменел",
     "Окаменел: авто-провал спасбросков СИЛ и ЛОВ; сопротивление всему урону."},
    {"poisoned", kDis, kDis, {}, {}, {}, "отравлен", {}},
    {"prone", kDis, {}, {}, {}, {}, "сбит с ног", "Сбит с ног: атаки по вам — преимущество с 5 фт, помеха издалека."},
    {"restrained", kDis, {}, kDis, "dex", kAdv, "опутан", {}},
    {"stunned", {}, {}, {}, {}, kAdv, "ошеломлён", "Ошеломлён: авто-провал спасбросков СИЛ и ЛОВ."},
    {"unconscious", {}, {}, {}, {}, kAdv, "без сознания",
     "Без сознания: авто-провал спасбросков СИЛ и ЛОВ; попадания с 5 фт — криты."},
    // Exhaustion acts by its level (exhaustionRollEffects); the bare condition of a
    // hero stored before levels existed is level 1.
    {"exhaustion", {}, kDis, {}, {}, {}, "Истощение 1", {}},
};

// Leaves both ability fields unset, which means the entry covers every roll of its list; callers
// narrow it afterwards.
RollEffect entry(std::string_view mode, std::string source) {
    RollEffect e;
    e.mode = std::string(mode);
    e.source = std::move(source);
    return e;
}

}  // namespace

// A stored level wins over the condition: a stored 0 gives 0 even if "exhaustion" is still listed,
// and a stored 9 gives 6.
int exhaustionLevel(const PlayState& state) {
    if (state.exhaustion) return std::clamp(*state.exhaustion, 0, kMaxExhaustion);
    return std::find(state.conditions.begin(), state.conditions.end(), "exhaustion") != state.conditions.end() ? 1 : 0;
}

Json exhaustionPatch(const PlayState& state, int level) {
    level = std::clamp(level, 0, kMaxExhaustion);
    Json patch = Json::object();
    patch["exhaustion"] = level > 0 ? Json(level) : Json(nullptr);
    // The list is rebuilt without "exhaustion", which is then appended once, so repeats collapse
    // and the other conditions keep their order.
    std::vector<std::string> conditions;
    for (const auto& id : state.conditions)
        if (id != "exhaustion") conditions.push_back(id);
    if (level > 0) conditions.push_back("exhaustion");
    // The comparison includes order: ["exhaustion", "prone"] at level 2 becomes ["prone",
    // "exhaustion"] and is written, while a list already in that form stays out of the patch.
    if (conditions != state.conditions) patch["conditions"] = conditions;
    return patch;
}

// Thresholds add up, and each source names the level that brought the effect: level 4 gives a
// check entry from "Истощение 1" and attack and save entries from "Истощение 3".
RollEffects exhaustionRollEffects(int level) {
    RollEffects fx;
    if (level >= 1) fx.check.push_back(entry(kDis, "Истощение 1"));
    if (level >= 3) {
        fx.attack.push_back(entry(kDis, "Истощение 3"));
        fx.save.push_back(entry(kDis, "Истощение 3"));
    }
    // The speed and hit point parts are text here; computeSpeed and computeMaxHp apply the numbers
    // themselves from exhaustionLevel.
    if (level >= 6)
        fx.notes.emplace_back("Истощение 6: смерть.");
    else if (level >= 1)
        fx.notes.emplace_back("Истощение " + std::to_string(level) + ": помеха на проверки характеристик" +
                              std::string(level >= 2 ? "; скорость ×½" : "") +
                              std::string(level >= 3 ? "; помеха на атаки и спасброски" : "") +
                              std::string(level >= 4 ? "; максимум хитов ×½" : "") +
                              std::string(level >= 5 ? "; скорость 0" : "") + ". Долгий отдых снимает один уровень.");
    return fx;
}

RollEffects stateRollEffects(const PlayState& state) {
    // "exhaustion" is held back because its table row would add a second level 1 check entry
    // beside the one from exhaustionRollEffects.
    std::vector<std::string> others;
    for (const auto& id : state.conditions)
        if (id != "exhaustion") others.push_back(id);
    return mergeRollEffects({conditionRollEffects(others), exhaustionRollEffects(exhaustionLevel(state))});
}

// Entries follow the order of the ids. A repeated id repeats its entries and note, which doesn't
// change the resolved mode.
RollEffects conditionRollEffects(const std::vector<std::string>& conditionIds) {
    RollEffects fx;
    for (const auto& id : conditionIds) {
        const ConditionRow* row = nullptr;
        for (const auto& r : kConditionRows)
            if (r.id == id) row = &r;
        if (!row) continue;
        const std::string source(row->source);
        if (!row->attack.empty()) fx.attack.push_back(entry(row->attack, source));
        if (!row->check.empty()) fx.check.push_back(entry(row->check, source));
        if (!row->save.empty()) {
            RollEffect e = entry(row->save, source);
            if (!row->saveAbility.empty()) e.ability = std::string(row->saveAbility);
            fx.save.push_back(std::move(e));
        }
        if (!row->attacked.empty()) fx.attacked.push_back(entry(row->attacked, source));
        if (!row->note.empty()) fx.notes.emplace_back(row->note);
    }
    return fx;
}

namespace {

struct ArmorProficiency {
    bool light = false, medium = false, heavy = false, shield = false;

    // Flags are only ever switched on, so several proficiency texts add up. Matching is by word
    // stem, with both "ё" and "е" spellings.
    void read(std::string_view entryText) {
        const std::string t = text::lowerRu(entryText);
        auto has = [&](std::string_view part) { return t.find(part) != std::string::npos; };
        // Covers the three armour weights but not shields, which need "щит" in some entry.
        if (has("все") || has("любые")) light = medium = heavy = true;
        if (has("лёгк") || has("легк")) light = true;
        if (has("средн")) medium = true;
        if (has("тяжёл") || has("тяжел")) heavy = true;
        if (has("щит")) shield = true;
    }

    bool covers(std::string_view category) const {
        if (category == "light") return light;
        if (category == "medium") return medium;
        if (category == "heavy") return heavy;
        if (category == "shield") return shield;
        // An unknown category counts as not covered, so such armour brings the penalties.
        return false;
    }
};

}  // namespace

RollEffects armorProficiencyEffects(const Character& character, const Library& library) {
    ArmorProficiency prof;
    for (const auto& a : inventoryProficiencies(character, library).armor) prof.read(a);

    RollEffects fx;
    for (const auto& inv : character.inventory) {
        if (!inv.equipped) continue;
        const Template* t = library.get(TemplateKind::Item, inv.ref);
        const ItemTemplate* item = t ? t->as<ItemTemplate>() : nullptr;
        if (!item) continue;
        std::string category;
        // Armour data decides before the item kind; an equipped item with neither armour data nor
        // the kind "shield" is skipped.
        if (item->armor) category = item->armor->type;
        else if (item->kind == "shield") category = "shield";
        else continue;
        if (prof.covers(category)) continue;

        const std::string source = t->name + " (нет владения)";
        fx.attack.push_back(entry(kDis, source));
        RollEffect check = entry(kDis, source);
        // Without this list the disadvantage would reach every check, including those of the
        // mental abilities.
        check.abilities = std::vector<std::string>{"str", "dex"};
        fx.check.push_back(std::move(check));
        // A save entry holds a single ability, so STR and DEX need an entry each, where the check
        // above needs one.
        for (const char* ability : {"str", "dex"}) {
            RollEffect save = entry(kDis, source);
            save.ability = ability;
            fx.save.push_back(std::move(save));
        }
        fx.notes.push_back(t->name +
                           ": без владения — помеха на атаки, проверки и спасброски СИЛ/ЛОВ; нельзя накладывать заклинания.");
    }
    return fx;
}

RollEffects mergeRollEffects(const std::vector<RollEffects>& bundles) {
    RollEffects out;
    for (const auto& b : bundles) {
        out.attack.insert(out.attack.end(), b.attack.begin(), b.attack.end());
        out.check.insert(out.check.end(), b.check.begin(), b.check.end());
        out.save.insert(out.save.end(), b.save.begin(), b.save.end());
        out.attacked.insert(out.attacked.end(), b.attacked.begin(), b.attacked.end());
        out.notes.insert(out.notes.end(), b.notes.begin(), b.notes.end());
    }
    return out;
}

RollEffects mergeRollEffects(std::initializer_list<RollEffects> bundles) {
    // The explicit vector selects the other overload; passing the list straight on would call this
    // function again.
    return mergeRollEffects(std::vector<RollEffects>(bundles));
}

std::vector<RollEffect> attackRollEffects(const RollEffects& effects) { return effects.attack; }

// With unproficient armour, a "dex" check keeps the armour's entry and a "wis" check drops it;
// entries without a list pass for both.
std::vector<RollEffect> checkRollEffects(const RollEffects& effects, std::string_view ability) {
    std::vector<RollEffect> out;
    for (const auto& e : effects.check)
        if (!e.abilities || std::find(e.abilities->begin(), e.abilities->end(), ability) != e.abilities->end())
            out.push_back(e);
    return out;
}

std::vector<RollEffect> saveRollEffects(const RollEffects& effects, std::string_view ability) {
    std::vector<RollEffect> out;
    for (const auto& e : effects.save)
        if (!e.ability || *e.ability == ability) out.push_back(e);  // no ability: every save
    return out;
}

// The base mode counts as one more entry: base "advantage" with two disadvantages gives "normal",
// not "disadvantage".
std::string resolveRollMode(std::string_view base, const std::vector<RollEffect>& entries) {
    // With no entries the base is returned unchanged, even if it is not one of the known modes.
    if (entries.empty()) return std::string(base);
    bool adv = base == kAdv, dis = base == kDis;
    for (const auto& e : entries) {
        if (e.mode == kAdv) adv = true;
        if (e.mode == kDis) dis = true;
    }
    if (adv && dis) return "normal";
    if (adv) return "advantage";
    if (dis) return "disadvantage";
    return "normal";
}

Json rollEffectsToJson(const RollEffects& effects) {
    auto list = [](const std::vector<RollEffect>& entries) {
        Json arr = Json::array();
        for (const auto& e : entries) {
            Json o{{"mode", e.mode}, {"source", e.source}};
            // The ability keys are left out when unset, so a missing key means the entry applies
            // to every roll of its list.
            if (e.ability) o["ability"] = *e.ability;
            if (e.abilities) o["abilities"] = *e.abilities;
            arr.push_back(std::move(o));
        }
        return arr;
    };
    return Json{{"attack", list(effects.attack)},
                {"check", list(effects.check)},
                {"save", list(effects.save)},
                {"attacked", list(effects.attacked)},
                {"notes", effects.notes}};
}

}  // namespace vm
