#include "engine/sheet.h"
#include "engine/race_traits.h"

#include "engine/fighting_styles.h"
#include "engine/growth.h"
#include "engine/formula.h"
#include "engine/roll_effects.h"
#include "engine/sheet_internal.h"
#include "engine/sheet_text.h"
#include "engine/spellcasting.h"
#include "engine/text/regex.h"
#include "engine/vocab.h"

#include <algorithm>
#include <bitset>
#include <cmath>

namespace vm {

using sheet_detail::foldRu;
using sheet_detail::forEachActiveItem;
using sheet_detail::forEachFeatureModifier;
using sheet_detail::pushUnique;
using sheet_detail::Worn;
using sheet_detail::wornItems;

namespace {

// ---------------------------------------------------------------------------
// Modifiers in the form the computation uses: the target resolved once, the
// value still unevaluated (it may be a formula over the abilities).

enum class ModKind { AbilityScore, SetAbilityScore, Save, SaveAll, Skill, Check, Initiative, Speed, Ac, UnarmoredAc,
                     HpMax, SpellDC, SpellAttack };

std::optional<ModKind> modKindOf(const std::string& k) {
    if (k == "abilityScore") return ModKind::AbilityScore;
    if (k == "setAbilityScore") return ModKind::SetAbilityScore;
    if (k == "save") return ModKind::Save;
    if (k == "saveAll") return ModKind::SaveAll;
    if (k == "skill") return ModKind::Skill;
    if (k == "check") return ModKind::Check;
    if (k == "initiative") return ModKind::Initiative;
    if (k == "speed") return ModKind::Speed;
    if (k == "ac") return ModKind::Ac;
    if (k == "unarmoredAc") return ModKind::UnarmoredAc;
    if (k == "hpMax") return ModKind::HpMax;
    if (k == "spellDC") return ModKind::SpellDC;
    if (k == "spellAttack") return ModKind::SpellAttack;
    return std::nullopt;  // proficiency kinds and unknown kinds have no number on the sheet
}

// Conditions of a modifier (its `when` words) as bits.
enum Condition : unsigned {
    kNoArmor = 1u,
    kNoShield = 2u,
    kNotHeavyArmor = 4u,
    kNotProficient = 8u,
};

std::optional<unsigned> conditionOf(const std::string& w) {
    if (w == "noArmor") return kNoArmor;
    if (w == "noShield") return kNoShield;
    if (w == "notHeavyArmor") return kNotHeavyArmor;
    if (w == "notProficient") return kNotProficient;
    return std::nullopt;
}

bool targetsAbility(ModKind k) { return k == ModKind::AbilityScore || k == ModKind::SetAbilityScore; }

struct Mod {
    ModKind kind = ModKind::AbilityScore;
    int index = -1;                                        // ability or skill index
    const std::variant<double, std::string>* value = nullptr;  // nullptr: use `number`
    double number = 0;
    std::string_view source;
    std::string_view classRef;  // spell DC and attack: only this class's; empty: every class
    int classLevel = 0;         // "classLevel" in the formula
    unsigned when = 0;          // Condition bits still to check where the value is added
    bool worn = true;           // the armour conditions hold
    bool classDefense = false;  // a class's unarmoured defence read from the class, not a feature
    bool ok = false;       // evaluated without error
    bool rounded = false;  // the value had a fraction and was rounded down
    double resolved = 0;

    // The source label: the carrier's name, marked when the value was rounded.
    std::string label() const {
        std::string out(source);
        if (classDefense) out += " · без доспехов";
        if (rounded) out += " (округлено вниз)";
        return out;
    }
    bool applies() const { return ok && worn; }
    // Whether the modifier adds to a value the hero is `proficient` in.
    bool appliesTo(bool proficient) const { return applies() && !(proficient && (when & kNotProficient)); }
};

struct ModList {
    std::vector<Mod> mods;
    std::vector<SheetError> errors;  // conditions nobody knows

    // `level` is what "classLevel" reads in the modifier's formula.
    void add(const Modifier& m, std::string_view source, int level, const Worn& worn) {
        auto kind = modKindOf(m.target.kind);
        if (!kind) return;  // a kind without effect
        Mod r;
        r.kind = *kind;
        if (*kind == ModKind::AbilityScore || *kind == ModKind::SetAbilityScore || *kind == ModKind::Save) {
            if (!m.target.ability) return;
            r.index = abilityIndex(*m.target.ability);
            if (r.index < 0) return;
        } else if (*kind == ModKind::Skill) {
            if (!m.target.skill) return;
            r.index = skillIndex(*m.target.skill);
            if (r.index < 0) return;
        } else if (*kind == ModKind::Check && m.target.ability) {
            r.index = abilityIndex(*m.target.ability);
            if (r.index < 0) return;
        }
        for (const auto& w : m.when) {
            auto bit = conditionOf(w);
            if (!bit) {
                errors.push_back({std::string(source), "Неизвестное условие модификатора «" + w + "»"});
                return;
            }
            r.when |= *bit;
        }
        if (*kind == ModKind::UnarmoredAc) r.when |= kNoArmor;
        r.worn = !((r.when & kNoArmor) && worn.armor) && !((r.when & kNoShield) && worn.shield) &&
                 !((r.when & kNotHeavyArmor) && worn.armor && worn.armor->type == "heavy");
        if (m.target.classRef) r.classRef = *m.target.classRef;
        r.value = &m.value;
        r.source = source;
        r.classLevel = level;
        mods.push_back(r);
    }
    void addNumber(ModKind kind, int index, double number, std::string_view source) {
        Mod r;
        r.kind = kind;
        r.index = index;
        r.number = number;
        r.source = source;
        mods.push_back(r);
    }
};

// Keeps a whole value; a fractional one is rounded down and marked.
void settle(Mod& m, double v) {
    m.resolved = std::floor(v);
    m.rounded = m.resolved != v;
    m.ok = true;
}

// Evaluates a modifier's value, rounded down to a whole number (the sheet shows
// no fractions); a failing formula is recorded and the modifier skipped. The
// context's "classLevel" is set to the modifier's own.
void resolve(Mod& m, FormulaContext& ctx, std::vector<SheetError>& errors) {
    if (!m.value) {
        settle(m, m.number);
        return;
    }
    if (const double* d = std::get_if<double>(m.value)) {
        if (std::isfinite(*d))
            settle(m, *d);
        else
            errors.push_back({std::string(m.source), "Недопустимое число в модификаторе"});
        return;
    }
    const std::string& text = std::get<std::string>(*m.value);
    ctx.set("classLevel", m.classLevel);
    try {
        double v = evaluateFormula(text, ctx);
        if (!std::isfinite(v)) throw FormulaError("Недопустимое число в формуле: " + text);
        settle(m, v);
    } catch (const FormulaError& e) {
        errors.push_back({std::string(m.source), e.what()});
    }
}

// The integer a computed score stands for (fractions from formulas round down).
int wholeScore(double v) {
    if (!std::isfinite(v)) return 0;
    v = std::floor(v);
    if (v > 1e9) return 1000000000;
    if (v < -1e9) return -1000000000;
    return static_cast<int>(v);
}

// ---------------------------------------------------------------------------
// Race

struct RaceView {
    const Template* record = nullptr;
    const RaceTemplate* race = nullptr;
    const Subrace* subrace = nullptr;
    std::string_view name;
    std::array<int, 6> bonus{};
    int speed = 30;
    RaceTraitGrants grants;  // what the hero's picks for the traits give (computeSheet fills it)
};

RaceView raceView(const Character& c, const Library& lib) {
    RaceView v;
    v.record = lib.get(TemplateKind::Race, c.race);
    if (!v.record) return v;
    v.race = v.record->as<RaceTemplate>();
    if (!v.race) {
        v.record = nullptr;
        return v;
    }
    v.name = v.record->name;
    v.speed = v.race->speed;
    if (c.choices.subrace)
        for (const auto& s : v.race->subraces)
            if (s.id == *c.choices.subrace) {
                v.subrace = &s;
                break;
            }
    for (const auto& [k, b] : v.race->abilityBonuses) {
        int i = abilityIndex(k);
        if (i >= 0) v.bonus[static_cast<std::size_t>(i)] += b;
    }
    if (v.subrace) {
        for (const auto& [k, b] : v.subrace->abilityBonuses) {
            int i = abilityIndex(k);
            if (i >= 0) v.bonus[static_cast<std::size_t>(i)] += b;
        }
        if (!v.subrace->name.empty()) v.name = v.subrace->name;
        if (v.subrace->speed) v.speed = *v.subrace->speed;
    }
    return v;
}

std::vector<std::string> traitTextSkills(const std::vector<Trait>& traits) {
    std::vector<std::string> out;
    for (const auto& t : traits) {
        std::string text;
        text.reserve(t.name.size() + 1 + t.text.size());
        text.append(t.name).append(" ").append(t.text);
        for (auto& s : skillProficienciesFromText(text)) pushUnique(out, s);
    }
    return out;
}

std::vector<std::string> raceViewSkills(const RaceView& v) {
    return v.race ? raceSkills(*v.race, v.subrace) : std::vector<std::string>{};
}

// ---------------------------------------------------------------------------
// Items and feats

template <class Fn>
void forEachFeat(const Character& c, const Library& lib, Fn&& fn) {
    if (!c.choices.feats) return;
    for (const auto& id : *c.choices.feats) {
        const Template* t = lib.get(TemplateKind::Feat, id);
        if (!t) continue;
        if (const FeatTemplate* f = t->as<FeatTemplate>()) fn(id, *t, *f);
    }
}

// The ability chosen for a feat, when the feat offers it.
const std::string* chosenFeatAbility(const Character& c, const std::string& featId) {
    if (!c.choices.featAbilities) return nullptr;
    auto it = c.choices.featAbilities->find(featId);
    return it == c.choices.featAbilities->end() ? nullptr : &it->second;
}

// The formula of a class's unarmoured defence read from the class rather than from
// a feature's modifiers: the ability's modifier.
const std::variant<double, std::string>* abilityFormula(std::string_view ability) {
    static const std::array<std::variant<double, std::string>, 6> kFormulas = {
        std::string("str"), std::string("dex"), std::string("con"),
        std::string("int"), std::string("wis"), std::string("cha")};
    const int i = abilityIndex(ability);
    return i < 0 ? nullptr : &kFormulas[static_cast<std::size_t>(i)];
}

// Whether any feature of the class or its subclasses, at any level, carries an
// unarmoured defence modifier.
bool hasUnarmoredModifier(const ClassTemplate& cls) {
    auto in = [](const Progression& p) {
        for (const auto& [level, features] : p)
            for (const auto& f : features)
                for (const auto& m : f.modifiers)
                    if (m.target.kind == "unarmoredAc") return true;
        return false;
    };
    if (in(cls.progression)) return true;
    for (const auto& s : cls.subclasses)
        if (in(s.progression)) return true;
    return false;
}

// The modifiers in the order the hero gained them: race traits, class features,
// then the items (a second shield adds nothing) and the feats. A class whose
// features carry no unarmoured defence may still have one from its
// `unarmoredDefense` or its feature texts; it counts from the class's first level.
ModList gatherMods(const Character& c, const Library& lib, const Worn& worn) {
    ModList list;
    list.mods.reserve(24);
    const int total = c.totalLevel();
    const ClassEntry* current = nullptr;
    const Template* currentRecord = nullptr;
    std::size_t classStart = 0;
    auto closeClass = [&] {
        // In armour no unarmoured defence counts; the texts need not be read.
        if (!current || worn.armor) return;
        const ClassTemplate& cls = *currentRecord->as<ClassTemplate>();
        if (hasUnarmoredModifier(cls)) return;
        auto ability = classUnarmoredDefense(cls);
        const auto* formula = ability && *ability != "dex" ? abilityFormula(*ability) : nullptr;
        if (!formula) return;
        Mod r;
        r.kind = ModKind::UnarmoredAc;
        r.value = formula;
        r.source = currentRecord->name;
        r.classDefense = true;
        r.when = kNoArmor;
        r.classLevel = current->level;
        list.mods.insert(list.mods.begin() + static_cast<std::ptrdiff_t>(classStart), r);
    };
    forEachFeatureModifier(
        c, lib,
        [&](const Modifier& m, std::string_view source, int level, const ClassEntry*) {
            list.add(m, source, level, worn);
        },
        [&](const ClassEntry& e, const Template& record) {
            closeClass();
            current = &e;
            currentRecord = &record;
            classStart = list.mods.size();
        });
    closeClass();
    // The Defence fighting style: +1 while body armour is worn.
    static const std::string kDefenseStyle = "Боевой стиль: Оборона";
    if (worn.armor)
        for (const FightingStyle* style : chosenFightingStyles(c))
            if (style->id == "defense") list.addNumber(ModKind::Ac, -1, 1, kDefenseStyle);
    // One shield counts: the first one worn, and only one of its inventory entries
    // (two equipped entries of the same shield are still one shield).
    bool shieldCounted = false;
    forEachActiveItem(c, lib, [&](const Template& t, const ItemTemplate& item) {
        if (item.kind == "shield") {
            if (&t != worn.shield || shieldCounted) return;
            shieldCounted = true;
        }
        for (const auto& m : item.modifiers) list.add(m, t.name, total, worn);
    });
    forEachFeat(c, lib, [&](const std::string& id, const Template& t, const FeatTemplate& f) {
        for (const auto& m : f.modifiers) list.add(m, t.name, total, worn);
        if (!f.abilityChoice) return;
        const std::string* chosen = chosenFeatAbility(c, id);
        if (!chosen) return;
        const auto& opts = f.abilityChoice->options;
        if (std::find(opts.begin(), opts.end(), *chosen) == opts.end()) return;
        int i = abilityIndex(*chosen);
        if (i >= 0) list.addNumber(ModKind::AbilityScore, i, f.abilityChoice->amount, t.name);
    });
    return list;
}

void addMods(SourcedValueBuilder& b, const ModList& list, ModKind kind) {
    for (const auto& m : list.mods)
        if (m.applies() && m.kind == kind) b.add(m.label(), m.resolved);
}

// ---------------------------------------------------------------------------
// Classes

int dieOf(const ClassTemplate* cls) { return cls && cls->hitDie > 0 ? cls->hitDie : 8; }

std::string_view shortName(std::string_view ability) {
    const AbilityInfo* a = findAbility(ability);
    return a ? a->ru : ability;
}

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

}  // namespace

// ===========================================================================
// Sheet lookups

namespace {
const SourcedValue kZeroValue{};
const SkillValue kZeroSkill{};
}  // namespace

const SourcedValue& Sheet::abilityScore(std::string_view ability) const {
    int i = abilityIndex(ability);
    return i < 0 ? kZeroValue : abilityScores[idx(i)];
}
int Sheet::abilityMod(std::string_view ability) const {
    int i = abilityIndex(ability);
    return i < 0 ? 0 : abilityMods[idx(i)];
}
const SourcedValue& Sheet::save(std::string_view ability) const {
    int i = abilityIndex(ability);
    return i < 0 ? kZeroValue : saves[idx(i)];
}
const SkillValue& Sheet::skill(std::string_view skill) const {
    int i = skillIndex(skill);
    return i < 0 ? kZeroSkill : skills[idx(i)];
}

// ===========================================================================
// computeSheet, one step at a time. Each step fills its part of the Sheet from
// the hero, the Library and what the earlier steps left there.

namespace {

// The names a modifier's formula sees before the ability scores are known.
FormulaContext levelContext(const Sheet& sh) {
    return FormulaContext{{"level", static_cast<double>(sh.totalLevel)},
                          {"prof", static_cast<double>(sh.proficiencyBonus)}};
}

void computeLevel(Sheet& sh, const Character& c) {
    sh.totalLevel = c.totalLevel();
    sh.proficiencyBonus = proficiencyBonusForLevel(std::min(sh.totalLevel, kMaxTotalLevel));
}

// Base score, race bonus and score modifiers; a "set" modifier above the result
// replaces it and shows as one more source. Score modifiers see only level and
// proficiency.
void computeAbilityScores(Sheet& sh, const Character& c, const Library& lib, const RaceView& race, ModList& mods) {
    FormulaContext ctx = levelContext(sh);
    for (auto& m : mods.mods)
        if (targetsAbility(m.kind)) resolve(m, ctx, sh.errors);
    const auto improvements = activeImprovements(c);
    for (int i = 0; i < 6; ++i) {
        const std::string key(kAbilities[idx(i)].key);
        SourcedValueBuilder b;
        b.addAlways("база", c.abilities.get(key));
        if (race.race) b.add(std::string(race.name), race.bonus[idx(i)]);
        for (const auto& [ability, amount, trait] : race.grants.abilities)
            if (ability == key) b.add(trait, amount);
        // Improvements raise a score to 20 at most; one that meets the cap says so.
        double running = b.build().value;
        for (const AbilityImprovement* a : improvements) {
            const auto raises = improvementRaises(*a);
            const auto raise = std::find_if(raises.begin(), raises.end(), [&](const auto& r) { return r.first == key; });
            if (raise == raises.end()) continue;
            const int amount = raise->second;
            const Template* t = lib.get(TemplateKind::Class, a->classRef);
            std::string label = "Увеличение (" + (t ? t->name : a->classRef) + " " + std::to_string(a->level) + ")";
            const double given = std::max(0.0, std::min<double>(amount, kImprovementCap - running));
            if (given < amount) {
                b.addAlways(label + " · " + std::to_string(kImprovementCap) + " (предел)", given);
            } else {
                b.add(std::move(label), given);
            }
            running += given;
        }
        for (const auto& m : mods.mods)
            if (m.applies() && m.kind == ModKind::AbilityScore && m.index == i) b.add(m.label(), m.resolved);
        SourcedValue v = std::move(b).build();
        const double built = v.value;
        double best = built;
        const Mod* winner = nullptr;
        for (const auto& m : mods.mods)
            if (m.applies() && m.kind == ModKind::SetAbilityScore && m.index == i && m.resolved > best) {
                best = m.resolved;
                winner = &m;
            }
        if (winner) {
            v.sources.push_back({winner->label() + " (→" + formatNumber(best) + ")", best - built});
            v.value = best;
        }
        sh.abilityMods[idx(i)] = abilityModifier(wholeScore(v.value));
        sh.abilityScores[idx(i)] = std::move(v);
    }
}

// Every modifier that does not target a score sees the ability modifiers too.
void resolveOtherModifiers(Sheet& sh, ModList& mods) {
    FormulaContext ctx = levelContext(sh);
    for (int i = 0; i < 6; ++i) ctx.set(kAbilities[idx(i)].key, sh.abilityMods[idx(i)]);
    for (auto& m : mods.mods)
        if (!targetsAbility(m.kind)) resolve(m, ctx, sh.errors);
}

// Adds the modifiers that `first`, then `second`, pick. Those that stand in for a
// missing proficiency (`notProficient`: Jack of All Trades, Remarkable Athlete,
// Diamond Soul) are one proficiency however many features give it, so only the
// largest of them counts. Returns whether one of those counted.
template <class First, class Second>
bool addRollMods(SourcedValueBuilder& b, const ModList& mods, bool proficient, First first, Second second) {
    const Mod* standIn = nullptr;
    const auto pass = [&](const auto& picks) {
        for (const auto& m : mods.mods) {
            if (!picks(m) || !m.appliesTo(proficient)) continue;
            if (!(m.when & kNotProficient)) b.add(m.label(), m.resolved);
            else if (!standIn || m.resolved > standIn->resolved) standIn = &m;
        }
    };
    pass(first);
    pass(second);
    if (standIn) b.add(standIn->label(), standIn->resolved);
    return standIn != nullptr;
}
const auto kNoMods = [](const Mod&) { return false; };

// Saving throws: the first class's proficiencies and the feats' chosen ones.
void computeSaves(Sheet& sh, const Character& c, const Library& lib, const ModList& mods) {
    const double pb = sh.proficiencyBonus;
    std::bitset<6> saveProf;
    const ClassTemplate* firstClass = c.classes.empty() ? nullptr : lib.cls(c.classes.front().ref);
    if (firstClass)
        for (const auto& a : firstClass->saveProficiencies) {
            int i = abilityIndex(a);
            if (i >= 0) saveProf.set(idx(i));
        }
    forEachFeat(c, lib, [&](const std::string& id, const Template&, const FeatTemplate& f) {
        if (!f.saveProfFromChoice) return;
        if (const std::string* chosen = chosenFeatAbility(c, id)) {
            int i = abilityIndex(*chosen);
            if (i >= 0) saveProf.set(idx(i));
        }
    });
    for (int i = 0; i < 6; ++i) {
        SourcedValueBuilder b;
        b.addAlways(std::string(kAbilities[idx(i)].ru), sh.abilityMods[idx(i)]);
        const bool proficient = saveProf.test(idx(i));
        if (proficient) b.add("БМ", pb);
        const bool granted = addRollMods(
            b, mods, proficient,
            [i](const Mod& m) { return m.kind == ModKind::SaveAll || (m.kind == ModKind::Save && m.index == i); }, kNoMods);
        sh.saves[idx(i)] = std::move(b).build();
        sh.saveProficient[idx(i)] = proficient || granted;
    }
}

// Skills: proficiency from the hero's choices, the background and the race;
// expertise doubles the bonus.
void computeSkills(Sheet& sh, const Character& c, const Library& lib, const RaceView& race, const ModList& mods) {
    const double pb = sh.proficiencyBonus;
    std::bitset<18> skillProf, skillExp;
    auto markSkills = [](std::bitset<18>& set, const std::vector<std::string>& keys) {
        for (const auto& k : keys) {
            int i = skillIndex(k);
            if (i >= 0) set.set(idx(i));
        }
    };
    if (c.choices.skills) markSkills(skillProf, *c.choices.skills);
    if (c.choices.background)
        if (const BackgroundTemplate* bg = lib.background(*c.choices.background))
            markSkills(skillProf, bg->skillProficiencies);
    if (race.race) markSkills(skillProf, raceViewSkills(race));
    markSkills(skillProf, race.grants.skills);
    if (c.choices.expertise) markSkills(skillExp, *c.choices.expertise);
    // The skill a later class gives counts while the hero has that class after the first.
    if (c.choices.multiclassSkills)
        for (std::size_t k = 1; k < c.classes.size(); ++k)
            if (auto it = c.choices.multiclassSkills->find(c.classes[k].ref); it != c.choices.multiclassSkills->end())
                markSkills(skillProf, {it->second});
    for (int i = 0; i < 18; ++i) {
        const SkillInfo& info = kSkills[idx(i)];
        const int ab = abilityIndex(info.ability);
        SourcedValueBuilder b;
        b.addAlways(std::string(kAbilities[idx(ab)].ru), sh.abilityMods[idx(ab)]);
        std::string_view level = "none";
        if (skillExp.test(idx(i))) {
            b.add("БМ ×2 (компетенция)", 2 * pb);
            level = "expertise";
        } else if (skillProf.test(idx(i))) {
            b.add("БМ", pb);
            level = "prof";
        }
        // Modifiers of this skill, then those of every check (or of the skill's ability).
        const bool proficient = level != "none";
        addRollMods(
            b, mods, proficient, [i](const Mod& m) { return m.kind == ModKind::Skill && m.index == i; },
            [ab](const Mod& m) { return m.kind == ModKind::Check && (m.index < 0 || m.index == ab); });
        SkillValue& sv = sh.skills[idx(i)];
        static_cast<SourcedValue&>(sv) = std::move(b).build();
        sv.ability = info.ability;
        sv.proficiency = level;
    }
}

// Passive scores: 10 + the skill.
void computePassives(Sheet& sh) {
    auto passive = [&](std::string_view skill) {
        int i = skillIndex(skill);
        SourcedValueBuilder b;
        b.addAlways("база", 10);
        b.add(std::string(kSkills[idx(i)].ru), sh.skills[idx(i)].value);
        return std::move(b).build();
    };
    sh.passives.perception = passive("perception");
    sh.passives.investigation = passive("investigation");
    sh.passives.insight = passive("insight");
}

void computeInitiative(Sheet& sh, const ModList& mods) {
    SourcedValueBuilder b;
    b.addAlways("ЛОВ", sh.abilityMods[1]);
    addMods(b, mods, ModKind::Initiative);
    // Initiative is a DEX check the hero is never proficient in.
    addRollMods(
        b, mods, false, [](const Mod& m) { return m.kind == ModKind::Check && (m.index < 0 || m.index == 1); }, kNoMods);
    sh.initiative = std::move(b).build();
}

// Heavy armour slows a wearer weaker than its Strength requirement by 10 ft, unless
// a race trait with the id "heavy-armor-speed" says it does not (the dwarves').
bool ignoresArmorSpeed(const RaceView& race) {
    const auto has = [](const std::vector<Trait>& traits) {
        return std::any_of(traits.begin(), traits.end(), [](const Trait& t) { return t.id == "heavy-armor-speed"; });
    };
    return race.race && (has(race.race->traits) || (race.subrace && has(race.subrace->traits)));
}

// A source that brings a value to `target`, labelled by its cause.
void setSourcedTo(SourcedValue& v, const std::string& label, double target) {
    if (v.value == target) return;
    v.sources.push_back({label, target - v.value});
    v.value = target;
}

bool hasCondition(const Character& c, std::string_view id) {
    return std::find(c.state.conditions.begin(), c.state.conditions.end(), id) != c.state.conditions.end();
}

void computeSpeed(Sheet& sh, const Character& c, const RaceView& race, const Worn& worn, const ModList& mods) {
    SourcedValueBuilder b;
    b.addAlways("база", race.race ? race.speed : 30);
    if (worn.armor && worn.armor->strength && sh.abilityScores[0].value < *worn.armor->strength &&
        !ignoresArmorSpeed(race))
        b.add(worn.armorItem->name + " (нужна Сила " + std::to_string(*worn.armor->strength) + ")", -10);
    addMods(b, mods, ModKind::Speed);
    SourcedValue speed = std::move(b).build();
    // Conditions and exhaustion act on the speed the hero has, last.
    const int exhaustion = exhaustionLevel(c.state);
    if (hasCondition(c, "grappled")) setSourcedTo(speed, "Схвачен: скорость 0", 0);
    if (hasCondition(c, "restrained")) setSourcedTo(speed, "Опутан: скорость 0", 0);
    if (exhaustion >= 5) setSourcedTo(speed, "Истощение 5: скорость 0", 0);
    else if (exhaustion >= 2) setSourcedTo(speed, "Истощение 2: скорость ×½", std::floor(speed.value / 2));
    sh.speed = std::move(speed);
}

// Armour class: the worn armour, else 10 + DEX and the unarmoured defence gained
// first (when its conditions hold: a monk's needs no shield); then every AC
// modifier (one shield's).
void computeArmorClass(Sheet& sh, const Worn& worn, const ModList& mods) {
    const int dexMod = sh.abilityMods[1];
    SourcedValueBuilder b;
    if (const ArmorData* armor = worn.armor) {
        b.addAlways(worn.armorItem->name, armor->baseAC);
        int part = 0;
        if (armor->type == "light")
            part = armor->dexCap ? std::min(dexMod, *armor->dexCap) : dexMod;
        else if (armor->type == "medium")
            part = std::min(dexMod, armor->dexCap.value_or(2));
        b.add("ЛОВ", part);
    } else {
        b.addAlways("база", 10);
        b.add("ЛОВ", dexMod);
        auto first = std::find_if(mods.mods.begin(), mods.mods.end(),
                                  [](const Mod& m) { return m.kind == ModKind::UnarmoredAc && m.ok; });
        if (first != mods.mods.end() && first->applies()) b.add(first->label(), first->resolved);
    }
    addMods(b, mods, ModKind::Ac);
    sh.armorClass = std::move(b).build();
}

// Maximum hit points: the first class's die in full at its first level, the
// average (d / 2 + 1) for every other level, CON for every level.
void computeMaxHp(Sheet& sh, const Character& c, const Library& lib, const ModList& mods) {
    const int conMod = sh.abilityMods[2];
    SourcedValueBuilder b;
    if (!c.classes.empty()) {
        int dice = 0;
        bool first = true;
        for (const auto& e : c.classes) {
            const int die = dieOf(lib.cls(e.ref));
            const int avg = die / 2 + 1;
            const int lvl = std::max(0, e.level);
            if (first && lvl > 0) {
                dice += die + avg * (lvl - 1);
            } else if (!first) {
                dice += avg * lvl;
            }
            first = false;
        }
        b.addAlways("кости хитов", dice);
        b.add("ТЕЛ ×" + std::to_string(sh.totalLevel), static_cast<double>(conMod) * sh.totalLevel);
    }
    addMods(b, mods, ModKind::HpMax);
    SourcedValue hp = std::move(b).build();
    // However low the Constitution, every level gives at least one hit point.
    if (hp.value < sh.totalLevel) {
        hp.sources.push_back({"минимум: 1 за уровень", sh.totalLevel - hp.value});
        hp.value = sh.totalLevel;
    }
    if (exhaustionLevel(c.state) >= 4) setSourcedTo(hp, "Истощение 4: максимум ×½", std::floor(hp.value / 2));
    sh.maxHp = std::move(hp);
}

// Hit dice by die size, largest first.
void computeHitDice(Sheet& sh, const Character& c, const Library& lib) {
    for (const auto& e : c.classes) {
        if (e.level <= 0) continue;
        const int die = dieOf(lib.cls(e.ref));
        auto it = std::find_if(sh.hitDice.begin(), sh.hitDice.end(), [&](const HitDiceEntry& h) { return h.die == die; });
        if (it == sh.hitDice.end())
            sh.hitDice.push_back({die, e.level});
        else
            it->count += e.level;
    }
    std::sort(sh.hitDice.begin(), sh.hitDice.end(), [](const HitDiceEntry& a, const HitDiceEntry& b) { return a.die > b.die; });
}

// Spell DC and attack modifiers: those for every class and those for this one.
void addClassMods(SourcedValueBuilder& b, const ModList& list, ModKind kind, std::string_view classId) {
    for (const auto& m : list.mods)
        if (m.applies() && m.kind == kind && (m.classRef.empty() || m.classRef == classId))
            b.add(m.label(), m.resolved);
}

// Casting classes with their save DC and spell attack, spell slots, pact magic.
void computeSpellcasting(Sheet& sh, const Character& c, const Library& lib, const ModList& mods) {
    const double pb = sh.proficiencyBonus;
    std::vector<CasterLevels> casters;
    for (const auto& e : c.classes) {
        const Template* t = lib.get(TemplateKind::Class, e.ref);
        const ClassTemplate* cls = t ? t->as<ClassTemplate>() : nullptr;
        if (!cls || !cls->spellcasting) continue;
        const SpellcastingBlock& sc = *cls->spellcasting;
        casters.push_back({e.ref, sc.slotProgression, e.level});
        const int ai = abilityIndex(sc.ability);
        const int mod = ai < 0 ? 0 : sh.abilityMods[idx(ai)];
        const std::string label(shortName(sc.ability));
        CastingClass cc;
        cc.classId = e.ref;
        cc.className = t->name;
        cc.ability = sc.ability;
        SourcedValueBuilder dc;
        dc.addAlways("база", 8).add("БМ", pb).addAlways(label, mod);
        addClassMods(dc, mods, ModKind::SpellDC, e.ref);
        cc.saveDC = std::move(dc).build();
        SourcedValueBuilder atk;
        atk.add("БМ", pb).addAlways(label, mod);
        addClassMods(atk, mods, ModKind::SpellAttack, e.ref);
        cc.spellAttack = std::move(atk).build();
        sh.spellcasting.push_back(std::move(cc));
    }
    sh.spellSlots = spellSlotsFor(casters);
    sh.pactMagic = pactMagicFor(casters);
}

// Carried weight (every owned item, equipped or not) and capacity.
void computeCarry(Sheet& sh, const Character& c, const Library& lib) {
    double weight = 0;
    for (const auto& e : c.inventory) {
        const ItemTemplate* item = lib.item(e.ref);
        if (!item || !item->weight) continue;
        // Ammunition is weighed by its bundle: 20 arrows are one pound.
        weight += *item->weight * e.quantity() / (item->bundle && *item->bundle > 1 ? *item->bundle : 1);
    }
    sh.carry.value = std::round(weight * 10) / 10;
    sh.carry.max = sh.abilityScores[0].value * 15;
}

// Attunement: attuned items that need it, equipped or not.
void computeAttunement(Sheet& sh, const Character& c, const Library& lib) {
    for (const auto& e : c.inventory) {
        if (!e.attuned) continue;
        const ItemTemplate* item = lib.item(e.ref);
        if (item && item->requiresAttunement) ++sh.attunement.used;
    }
}

}  // namespace

Sheet computeSheet(const Character& c, const Library& lib) {
    Sheet sh;
    sh.name = c.name;
    computeLevel(sh, c);
    RaceView race = raceView(c, lib);
    race.grants = raceTraitGrants(c, lib);
    const Worn worn = wornItems(c, lib);
    ModList mods = gatherMods(c, lib, worn);
    sh.errors = std::move(mods.errors);
    computeAbilityScores(sh, c, lib, race, mods);
    resolveOtherModifiers(sh, mods);
    computeSaves(sh, c, lib, mods);
    computeSkills(sh, c, lib, race, mods);
    computePassives(sh);
    computeInitiative(sh, mods);
    computeSpeed(sh, c, race, worn, mods);
    computeArmorClass(sh, worn, mods);
    computeMaxHp(sh, c, lib, mods);
    computeHitDice(sh, c, lib);
    computeSpellcasting(sh, c, lib, mods);
    computeCarry(sh, c, lib);
    computeAttunement(sh, c, lib);
    sh.spellDamageMods = spellDamageModsFor(c, lib);
    return sh;
}

// ===========================================================================
// Race

std::optional<RaceTemplate> effectiveRace(const Character& c, const Library& lib) {
    const RaceTemplate* race = lib.race(c.race);
    if (!race) return std::nullopt;
    RaceTemplate out = *race;
    out.subraces.clear();
    const Subrace* sub = nullptr;
    if (c.choices.subrace)
        for (const auto& s : race->subraces)
            if (s.id == *c.choices.subrace) sub = &s;
    if (!sub) {
        out.subraces = race->subraces;
        return out;
    }
    for (const auto& [k, b] : sub->abilityBonuses) out.abilityBonuses[k] += b;
    for (auto it = out.abilityBonuses.begin(); it != out.abilityBonuses.end();)
        it = it->second == 0 ? out.abilityBonuses.erase(it) : std::next(it);
    if (sub->speed) out.speed = *sub->speed;
    if (sub->size) out.size = sub->size;
    std::vector<std::string> langs;
    for (const auto& l : race->languages) pushUnique(langs, l);
    for (const auto& l : sub->languages) pushUnique(langs, l);
    out.languages = std::move(langs);
    out.traits.insert(out.traits.end(), sub->traits.begin(), sub->traits.end());
    std::vector<std::string> skills;
    if (race->skillProficiencies)
        for (const auto& s : *race->skillProficiencies) pushUnique(skills, s);
    for (const auto& s : sub->skillProficiencies) pushUnique(skills, s);
    if (skills.empty())
        out.skillProficiencies.reset();
    else
        out.skillProficiencies = std::move(skills);
    return out;
}

std::string effectiveRaceName(const Character& c, const Library& lib) {
    return std::string(raceView(c, lib).name);
}

std::vector<std::string> raceSkillProficiencies(const RaceTemplate& race) {
    if (race.skillProficiencies && !race.skillProficiencies->empty()) {
        std::vector<std::string> out;
        for (const auto& s : *race.skillProficiencies) pushUnique(out, s);
        return out;
    }
    return traitTextSkills(race.traits);
}

std::vector<std::string> raceSkills(const RaceTemplate& race, const Subrace* subrace) {
    std::vector<std::string> out = raceSkillProficiencies(race);
    if (subrace) {
        for (const auto& s : subrace->skillProficiencies) pushUnique(out, s);
        for (const auto& s : traitTextSkills(subrace->traits)) pushUnique(out, s);
    }
    return out;
}

std::vector<std::string> skillProficienciesFromText(std::string_view text) {
    std::vector<std::string> out;
    const std::string low = foldRu(text);
    if (low.find("навык") == std::string::npos && low.find("владе") == std::string::npos &&
        low.find("проф") == std::string::npos && low.find("proficien") == std::string::npos)
        return out;

    // Skill stems: the Russian name lower-cased, "ё" read as "е", without its
    // trailing vowels and signs; stems under four letters are never used.
    static const std::vector<std::pair<std::string, std::string>> stems = [] {
        static const std::string_view kTrailing = "аоеыиуюяьйъ";
        std::vector<std::pair<std::string, std::string>> list;
        for (const auto& s : kSkills) {
            std::string stem = foldRu(s.ru);
            for (;;) {
                if (stem.size() < 2) break;
                std::string_view last(stem.data() + stem.size() - 2, 2);
                if (kTrailing.find(last) == std::string_view::npos || (kTrailing.find(last) % 2) != 0) break;
                stem.resize(stem.size() - 2);
            }
            if (sheet_detail::codePointCount(stem) >= 4) list.emplace_back(std::string(s.key), stem);
        }
        return list;
    }();
    static const text::Regex kPhrase{R"((?:навык[а-я]*|владе[а-я]*|proficiency in(?: the)?)\s+([^.,;:\n)]{0,48}))"};

    kPhrase.forEach(low, [&](const text::Match& m) {
        std::string words;
        words.reserve(m[1].size() + 2);
        words.append(" ").append(m[1]).append(" ");
        for (const auto& [key, stem] : stems)
            if (words.find(stem) != std::string::npos) pushUnique(out, key);
        return true;
    });
    return out;
}

// ===========================================================================
// Items and modifiers

std::vector<const Template*> activeItems(const Character& c, const Library& lib) {
    std::vector<const Template*> out;
    forEachActiveItem(c, lib, [&](const Template& t, const ItemTemplate&) { out.push_back(&t); });
    return out;
}

std::vector<SourcedModifier> collectModifiers(const Character& c, const Library& lib) {
    std::vector<SourcedModifier> out;
    forEachActiveItem(c, lib, [&](const Template& t, const ItemTemplate& item) {
        for (const auto& m : item.modifiers) out.push_back({m, t.name});
    });
    forEachFeat(c, lib, [&](const std::string& id, const Template& t, const FeatTemplate& f) {
        for (const auto& m : f.modifiers) out.push_back({m, t.name});
        if (!f.abilityChoice) return;
        const std::string* chosen = chosenFeatAbility(c, id);
        if (!chosen) return;
        const auto& opts = f.abilityChoice->options;
        if (std::find(opts.begin(), opts.end(), *chosen) == opts.end()) return;
        Modifier m;
        m.target.kind = "abilityScore";
        m.target.ability = *chosen;
        m.value = static_cast<double>(f.abilityChoice->amount);
        out.push_back({std::move(m), t.name});
    });
    return out;
}

// ===========================================================================
// Unarmoured defence

std::optional<std::string> unarmoredDefenseFromText(std::string_view text) {
    // Cheap refusal before folding: the phrase needs the word "доспех" in some case.
    if (text.find("оспех") == std::string_view::npos && text.find("ОСПЕХ") == std::string_view::npos)
        return std::nullopt;
    const std::string low = foldRu(text);
    static const text::Regex kNoArmor{R"(без\s+доспех)"};
    static const text::Regex kDex{R"((?<![а-яa-z])ловкост[а-я]*)"};
    struct Stem {
        const char* ability;
        text::Regex pattern;
    };
    static const std::array<Stem, 5> kStems = {{
        {"str", text::Regex{R"(модификатор[а-я]*\s+сил)"}},
        {"con", text::Regex{R"(модификатор[а-я]*\s+телосложен)"}},
        {"int", text::Regex{R"(модификатор[а-я]*\s+интеллект)"}},
        {"wis", text::Regex{R"(модификатор[а-я]*\s+мудрост)"}},
        {"cha", text::Regex{R"(модификатор[а-я]*\s+харизм)"}},
    }};
    auto found = kNoArmor.search(low);
    if (!found) return std::nullopt;
    std::string_view window(low);
    window.remove_prefix(found->position());
    window = window.substr(0, sheet_detail::prefixBytes(window, 220));
    if (auto dex = kDex.search(window)) window.remove_prefix(dex->end());
    for (const auto& s : kStems)
        if (s.pattern.test(window)) return std::string(s.ability);
    return std::nullopt;
}

std::optional<std::string> classUnarmoredDefense(const ClassTemplate& cls) {
    if (cls.unarmoredDefense) return cls.unarmoredDefense;
    for (const auto& [level, features] : cls.progression)
        for (const auto& f : features) {
            std::string text;
            text.reserve(f.name.size() + 1 + f.text.size());
            text.append(f.name).append(" ").append(f.text);
            if (auto a = unarmoredDefenseFromText(text)) return a;
        }
    return std::nullopt;
}

}  // namespace vm
