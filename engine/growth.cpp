/*
 * Works out what a character's class levels give beyond hit points and turns each pick into a JSON
 * patch for the stored choices. Nothing here changes the character: the functions read it, mostly
 * with the library and the computed sheet, and return rows, slots, texts or patches. The patch
 * functions check a pick against the same reached levels or slots that the screens list, and
 * answer one they cannot accept with an empty object. Expertise is stored as one flat list, so the
 * order in which slots are built decides which pick belongs to which feature.
 */
#include "engine/growth.h"

#include "engine/fighting_styles.h"
#include "engine/resources.h"
#include "engine/spellcasting.h"
#include "engine/text/utf8.h"
#include "engine/vocab.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace vm {

namespace {

// Falls back to the ref itself when the library lacks the class, so labels still name something.
std::string classNameOf(const Library& lib, const std::string& ref) {
    const Template* t = lib.get(TemplateKind::Class, ref);
    return t ? t->name : ref;
}

// The result points into `c.classes`, so it holds only while that vector is unchanged; null means
// the hero does not have the class.
const ClassEntry* classEntry(const Character& c, const std::string& ref) {
    for (const auto& e : c.classes)
        if (e.ref == ref) return &e;
    return nullptr;
}

// Two conditions must hold: the class has at least this level, and the level is one of its
// improvement levels. With improvement levels 4 and 8 and a class at level 6, level 4 passes,
// while 5 and 8 fail.
bool reached(const Character& c, const std::string& ref, int level) {
    const ClassEntry* e = classEntry(c, ref);
    if (!e || level > e->level) return false;
    const auto levels = improvementLevels(ref);
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}

// An empty mode is not known here; improvementPatch tests for it first because there it means
// clearing.
bool knownMode(const std::string& mode) { return mode == "plus2" || mode == "plus1" || mode == "feat"; }

// The abilities a mode keeps: plus2 one, plus1 up to two distinct, feat none.
std::vector<std::string> keptAbilities(const std::string& mode, const std::vector<std::string>& abilities) {
    // Unknown keys and repeats are skipped before they use up a place: plus1 with "str", "str",
    // "dex" keeps "str" and "dex", not "str" alone.
    std::vector<std::string> out;
    const std::size_t most = mode == "plus2" ? 1 : mode == "plus1" ? 2 : 0;
    for (const auto& a : abilities)
        if (out.size() < most && abilityIndex(a) >= 0 && std::find(out.begin(), out.end(), a) == out.end())
            out.push_back(a);
    return out;
}

// An unknown key is returned unchanged rather than as an empty label.
std::string skillName(std::string_view key) {
    const int i = skillIndex(key);
    return i < 0 ? std::string(key) : std::string(kSkills[static_cast<std::size_t>(i)].ru);
}

}  // namespace

// ---------------------------------------------------------------------------
// Ability score improvements

std::vector<const AbilityImprovement*> activeImprovements(const Character& c) {
    // The pointers lead into `c.choices.abilityImprovements`, so they must not outlive the
    // character or a change to that list. The loops run over classes and levels and search the
    // stored list for each, which is why the result follows class order however the list was
    // stored.
    std::vector<const AbilityImprovement*> out;
    if (!c.choices.abilityImprovements) return out;
    for (const auto& e : c.classes)
        for (int level : improvementLevels(e.ref)) {
            // Stopping at the first level above the class's own relies on improvementLevels
            // listing levels in ascending order.
            if (level > e.level) break;
            for (const auto& a : *c.choices.abilityImprovements)
                if (a.classRef == e.ref && a.level == level && knownMode(a.mode)) {
                    // Only the first usable entry counts for a class and level. An entry with an
                    // unknown mode is passed over, so a later one for the same level can still be
                    // found.
                    out.push_back(&a);
                    break;
                }
        }
    return out;
}

// No cap is applied here: the amounts are what the improvement offers, 2 for plus2 and 1 for
// plus1, and any limit on the score is left to the caller. keptAbilities returns a fresh vector,
// so moving its keys out leaves the stored improvement intact.
std::vector<std::pair<std::string, int>> improvementRaises(const AbilityImprovement& a) {
    std::vector<std::pair<std::string, int>> out;
    const int amount = a.mode == "plus2" ? 2 : a.mode == "plus1" ? 1 : 0;
    if (amount > 0)
        for (auto& key : keptAbilities(a.mode, a.abilities)) out.emplace_back(std::move(key), amount);
    return out;
}

// A plus2 or plus1 entry with no valid ability raises nothing and is not counted, nor is a feat
// level.
int scoreImprovementCount(const Character& c) {
    int n = 0;
    for (const AbilityImprovement* a : activeImprovements(c))
        if (!improvementRaises(*a).empty()) ++n;
    return n;
}

// Works in two passes: the first makes a row for every reached level, filled or not, and the
// second deals out the feats, which are stored without a level and so need the rows in their final
// order.
std::vector<ImprovementRow> improvementRows(const Character& c, const Library& lib) {
    std::vector<ImprovementRow> rows;
    const auto active = activeImprovements(c);
    for (const auto& e : c.classes) {
        const std::string name = classNameOf(lib, e.ref);
        for (int level : improvementLevels(e.ref)) {
            if (level > e.level) break;
            ImprovementRow row;
            row.classRef = e.ref;
            row.level = level;
            row.label = name + " " + std::to_string(level);
            for (const AbilityImprovement* a : active)
                if (a->classRef == e.ref && a->level == level) {
                    row.mode = a->mode;
                    row.abilities = keptAbilities(a->mode, a->abilities);
                }
            rows.push_back(std::move(row));
        }
    }
    // Levels spent on a feat show the taken feats in their stored order.
    std::vector<std::string> featNames;
    // Feats missing from the library are left out before the dealing, so they take no row.
    if (c.choices.feats)
        for (const auto& id : *c.choices.feats)
            if (const Template* t = lib.get(TemplateKind::Feat, id)) featNames.push_back(t->name);
    std::size_t nextFeat = 0;
    for (auto& row : rows) {
        // Feats go to the feat rows one by one: with feat rows at levels 4 and 8 and feats A, B,
        // C, level 4 shows A, level 8 shows B, and C is not shown. A feat row left without a name
        // stays incomplete.
        if (row.mode == "feat" && nextFeat < featNames.size()) row.feat = featNames[nextFeat++];
        row.complete = (row.mode == "plus2" && row.abilities.size() == 1) ||
                       (row.mode == "plus1" && row.abilities.size() == 2) || (row.mode == "feat" && !row.feat.empty());
    }
    return rows;
}

// All checks come before anything is built, so a refused call yields an empty object, which
// changes nothing. The ability keys are checked whatever the mode, even for feat, which then keeps
// none of them.
Json improvementPatch(const Character& c, const std::string& classRef, int level, const std::string& mode,
                      const std::vector<std::string>& abilities) {
    if (!reached(c, classRef, level)) return Json::object();
    if (!mode.empty() && !knownMode(mode)) return Json::object();
    for (const auto& a : abilities)
        if (abilityIndex(a) < 0) return Json::object();
    Json list = Json::array();
    bool placed = false;
    // Too few abilities are not refused: plus2 with none is stored as it is, and improvementRows
    // reports that level as incomplete.
    auto addNew = [&] {
        AbilityImprovement a;
        a.classRef = classRef;
        a.level = level;
        a.mode = mode;
        a.abilities = keptAbilities(mode, abilities);
        list.push_back(abilityImprovementToJson(a));
    };
    if (c.choices.abilityImprovements)
        for (const auto& a : *c.choices.abilityImprovements) {
            // What the hero's levels no longer reach goes with them.
            if (!reached(c, a.classRef, a.level)) continue;
            // The new entry takes the place of the first old one for this class and level, and
            // later duplicates are dropped because `placed` is already set. With an empty mode
            // nothing is added, so all entries for the level disappear.
            if (a.classRef == classRef && a.level == level) {
                if (!placed && !mode.empty()) addNew();
                placed = true;
                continue;
            }
            list.push_back(abilityImprovementToJson(a));
        }
    // Reached with `placed` still false only when the level had no stored entry; the new one then
    // goes to the end.
    if (!placed && !mode.empty()) addNew();
    // An empty list becomes null so that the key is removed instead of an empty array being kept.
    return Json{{"abilityImprovements", list.empty() ? Json(nullptr) : list}};
}

// Lists all improvement levels of each class, including those the hero has not reached yet.
std::string improvementLevelsLine(const Character& c, const Library& lib) {
    std::vector<std::string> parts;
    for (const auto& e : c.classes) {
        std::vector<std::string> levels;
        for (int l : improvementLevels(e.ref)) levels.push_back(std::to_string(l));
        parts.push_back(classNameOf(lib, e.ref) + " " + text::joinNonEmpty(levels, "/"));
    }
    return text::joinNonEmpty(parts, " · ");
}

// ---------------------------------------------------------------------------
// Expertise

std::string expertiseLabel(const std::string& key) {
    // The tools are not a skill, so skillName would show the raw key.
    if (key == "thieves-tools") return "Воровские инструменты";
    return skillName(key);
}

// `next` runs on across all slots and classes and ties each slot to its stretch of the stored
// list. For two slots of two picks and a stored list a, b, c, the first gets a, b with `first` 0,
// and the second gets c and "" with `first` 2. Changing the order in which slots are added would
// hand stored picks to other features.
std::vector<ExpertiseSlot> expertiseSlots(const Character& c, const Library& lib, const Sheet& sheet) {
    std::vector<ExpertiseSlot> slots;
    const std::vector<std::string> stored = c.choices.expertise.value_or(std::vector<std::string>{});
    int next = 0;
    for (const auto& e : c.classes) {
        const ClassTemplate* cls = lib.cls(e.ref);
        if (!cls) continue;
        auto add = [&](int level, const ClassFeature& f) {
            // A feature that is refused here must not advance `next`, or the slots after it would
            // read the wrong picks.
            if (!f.expertise || f.expertise->count < 1 || level > e.level || !featureApplies(f, e.subclass)) return;
            ExpertiseSlot s;
            s.label = f.name + " (" + classNameOf(lib, e.ref) + " " + std::to_string(level) + ")";
            s.classRef = e.ref;
            s.level = level;
            s.first = next;
            for (int i = 0; i < f.expertise->count; ++i, ++next)
                s.picks.push_back(static_cast<std::size_t>(next) < stored.size() ? stored[static_cast<std::size_t>(next)]
                                                                                  : std::string());
            // `sheet.skills` and `kSkills` are read with the same index, so both must keep the
            // same order.
            for (int i = 0; i < 18; ++i) {
                const SkillValue& sv = sheet.skills[static_cast<std::size_t>(i)];
                const std::string key(kSkills[static_cast<std::size_t>(i)].key);
                if (sv.proficiency != "none") s.options.emplace_back(key, std::string(kSkills[static_cast<std::size_t>(i)].ru));
            }
            for (const auto& tool : f.expertise->tools) s.options.emplace_back(tool, expertiseLabel(tool));
            // A pick whose skill is no longer proficient is still offered, so it can be displayed
            // and expertisePatch accepts it again.
            for (const auto& p : s.picks)
                if (!p.empty() && std::none_of(s.options.begin(), s.options.end(), [&](const auto& o) { return o.first == p; }))
                    s.options.emplace_back(p, expertiseLabel(p));
            slots.push_back(std::move(s));
        };
        for (const auto& [level, features] : cls->progression)
            for (const auto& f : features) add(level, f);
        // Subclass features are added after all features of the class itself, whatever their
        // level, and this order is part of how stored picks are matched.
        if (e.subclass)
            for (const auto& sub : cls->subclasses)
                if (sub.id == *e.subclass)
                    for (const auto& [level, features] : sub.progression)
                        for (const auto& f : features) add(level, f);
    }
    return slots;
}

// Slots are rebuilt from the current character, so `slot` and `pick` must be indexes into what
// expertiseSlots returns for the same character, library and sheet.
Json expertisePatch(const Character& c, const Library& lib, const Sheet& sheet, int slot, int pick,
                    const std::string& key) {
    const auto slots = expertiseSlots(c, lib, sheet);
    if (slot < 0 || slot >= static_cast<int>(slots.size())) return Json::object();
    const ExpertiseSlot& s = slots[static_cast<std::size_t>(slot)];
    if (pick < 0 || pick >= static_cast<int>(s.picks.size())) return Json::object();
    if (!key.empty() &&
        std::none_of(s.options.begin(), s.options.end(), [&](const auto& o) { return o.first == key; }))
        return Json::object();
    std::vector<std::string> list;
    // Each slot contributes all its picks, blanks included, so a position in `list` equals the
    // position in `choices.expertise`, and `s.first + pick` is always inside it.
    for (const auto& each : slots) list.insert(list.end(), each.picks.begin(), each.picks.end());
    // Picks past the slots the hero has (levels given up) stay as they were stored.
    const std::vector<std::string> stored = c.choices.expertise.value_or(std::vector<std::string>{});
    for (std::size_t i = list.size(); i < stored.size(); ++i) list.push_back(stored[i]);
    const std::size_t at = static_cast<std::size_t>(s.first + pick);
    // The other occurrence is blanked, not erased, because erasing would shift every later pick
    // into a neighbouring slot. Putting a into the third place of a, b, c gives "", b, a.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (i != at && !key.empty() && list[i] == key) list[i].clear();
    // Only blanks at the end are trimmed afterwards; those in the middle hold the positions of the
    // picks behind them.
    list[at] = key;
    while (!list.empty() && list.back().empty()) list.pop_back();
    return Json{{"expertise", list.empty() ? Json(nullptr) : Json(list)}};
}

// ---------------------------------------------------------------------------
// Multiclassing

std::vector<MulticlassSkillSlot> multiclassSkillSlots(const Character& c, const Library& lib) {
    // Counting starts at 1 because the first class in the list is the starting one and gives no
    // multiclass picks.
    std::vector<MulticlassSkillSlot> out;
    auto pickedIn = [&](const std::optional<std::map<std::string, std::string>>& m, const std::string& ref) {
        if (!m) return std::string();
        auto it = m->find(ref);
        return it == m->end() ? std::string() : it->second;
    };
    for (std::size_t i = 1; i < c.classes.size(); ++i) {
        const ClassEntry& e = c.classes[i];
        const ClassTemplate* cls = lib.cls(e.ref);
        if (!cls || !cls->multiclassProficiencies) continue;
        const MulticlassProficiencies& mc = *cls->multiclassProficiencies;
        if (mc.skills && mc.skills->count > 0) {
            MulticlassSkillSlot s{e.ref, "skill", "Навык мультикласса (" + classNameOf(lib, e.ref) + ")", {},
                                  pickedIn(c.choices.multiclassSkills, e.ref)};
            // An empty `from` list means that any skill may be chosen.
            for (const auto& info : kSkills)
                if (mc.skills->from.empty() ||
                    std::find(mc.skills->from.begin(), mc.skills->from.end(), info.key) != mc.skills->from.end())
                    s.options.emplace_back(std::string(info.key), std::string(info.ru));
            out.push_back(std::move(s));
        }
        if (mc.toolChoice && mc.toolChoice->count > 0) {
            MulticlassSkillSlot s{e.ref, "tool", "Инструмент мультикласса (" + classNameOf(lib, e.ref) + ")", {},
                                  pickedIn(c.choices.multiclassTools, e.ref)};
            for (const auto& id : mc.toolChoice->from)
                if (const Template* t = lib.get(TemplateKind::Item, id)) s.options.emplace_back(id, t->name);
            // A tool slot with none of its items in the library is dropped, since there would be
            // nothing to choose.
            if (!s.options.empty()) out.push_back(std::move(s));
        }
    }
    return out;
}

Json multiclassSkillPatch(const Character& c, const Library& lib, const std::string& classRef, const std::string& kind,
                          const std::string& value) {
    // The slot list serves as the check: the hero's first class, a class without this kind of
    // choice or a value outside the options all end in an empty object. An empty value skips the
    // options test.
    for (const auto& s : multiclassSkillSlots(c, lib)) {
        if (s.classRef != classRef || s.kind != kind) continue;
        if (!value.empty() &&
            std::none_of(s.options.begin(), s.options.end(), [&](const auto& o) { return o.first == value; }))
            return Json::object();
        const auto& stored = kind == "tool" ? c.choices.multiclassTools : c.choices.multiclassSkills;
        Json m = Json::object();
        if (stored)
            for (const auto& [k, v] : *stored) m[k] = v;
        if (value.empty()) m.erase(classRef);
        else m[classRef] = value;
        return Json{{kind == "tool" ? "multiclassTools" : "multiclassSkills", m.empty() ? Json(nullptr) : m}};
    }
    return Json::object();
}

// The rule is fixed by class id and not read from the class data, so another class that needs all
// its main abilities has to be added here.
bool needsEveryPrimary(const std::string& classId) {
    return classId == "monk" || classId == "paladin" || classId == "ranger";
}

std::string missedPrimary(const std::string& classId, const ClassTemplate& cls, const std::array<int, 6>& scores) {
    // any_of over an empty list is false, so a class that names no main ability is settled here as
    // having no minimum.
    if (cls.primaryAbility.empty()) return {};
    const auto reaches = [&](const std::string& key) {
        const int i = abilityIndex(key);
        // A key that is not an ability counts as not reached.
        return i >= 0 && scores[static_cast<std::size_t>(i)] >= 13;
    };
    const bool every = needsEveryPrimary(classId);
    const bool ok = every ? std::all_of(cls.primaryAbility.begin(), cls.primaryAbility.end(), reaches)
                          : std::any_of(cls.primaryAbility.begin(), cls.primaryAbility.end(), reaches);
    if (ok) return {};
    // All main abilities are named, not just the low ones: a paladin with 15 and 10 in the two
    // still gets both, joined by "и".
    std::vector<std::string> names;
    for (const auto& key : cls.primaryAbility) {
        const AbilityInfo* a = findAbility(key);
        names.push_back(a ? std::string(a->ru) : key);
    }
    return text::joinNonEmpty(names, every ? " и " : " или ");
}

namespace {

// The hero's scores as whole numbers, for the minimums.
std::array<int, 6> wholeScores(const Sheet& sheet) {
    // Rounding down keeps a fractional score from passing early: 12.5 becomes 12 and misses 13.
    std::array<int, 6> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int>(std::floor(sheet.abilityScores[i].value));
    return out;
}

// A class the library does not have counts as having no unmet minimum.
std::string unmetPrimary(const Library& lib, const Sheet& sheet, const std::string& id) {
    const ClassTemplate* cls = lib.cls(id);
    return cls ? missedPrimary(id, *cls, wholeScores(sheet)) : std::string();
}

// "ЛОВ (Плут)" for each class the hero has whose minimum is missed.
std::vector<std::string> unmetOwn(const Character& c, const Library& lib, const Sheet& sheet, const std::string& skip) {
    // `skip` leaves out a class the caller has already reported, so that it is not named twice.
    std::vector<std::string> out;
    for (const auto& e : c.classes)
        if (e.ref != skip)
            if (std::string miss = unmetPrimary(lib, sheet, e.ref); !miss.empty())
                out.push_back(miss + " (" + classNameOf(lib, e.ref) + ")");
    return out;
}

}  // namespace

// The class asked about comes first and the hero's own classes after it. It is passed as `skip`,
// so asking about a class the hero already has lists it once.
std::string multiclassMinimumNote(const Character& c, const Library& lib, const Sheet& sheet,
                                  const std::string& classId) {
    std::vector<std::string> unmet;
    if (std::string miss = unmetPrimary(lib, sheet, classId); !miss.empty())
        unmet.push_back(miss + " (" + classNameOf(lib, classId) + ")");
    for (auto& own : unmetOwn(c, lib, sheet, classId)) unmet.push_back(std::move(own));
    return unmet.empty() ? std::string() : "нужно 13: " + text::joinNonEmpty(unmet, ", ");
}

std::string multiclassMinimumsLine(const Character& c, const Library& lib, const Sheet& sheet,
                                   const std::vector<std::string>& newClassIds) {
    std::vector<std::string> missing;
    for (const auto& id : newClassIds)
        if (std::string miss = unmetPrimary(lib, sheet, id); !miss.empty())
            missing.push_back(classNameOf(lib, id) + " — " + miss);
    // The hero's own classes are gathered apart from the new ones because their minimums apply
    // whichever class is picked; naming them once avoids repeating them for each button.
    const auto own = unmetOwn(c, lib, sheet, {});
    std::string out;
    if (!missing.empty()) out = "Не хватает 13: " + text::joinNonEmpty(missing, "; ") + ".";
    if (!own.empty()) out += std::string(out.empty() ? "" : " ") + "Для любого нового класса: " + text::joinNonEmpty(own, ", ") + ".";
    return out;
}

// ---------------------------------------------------------------------------
// The next level

std::string nextLevelNote(const Character& c, const Library& lib, const std::string& classId) {
    // Looks only at the single level `to`: a class at level 3 is examined for level 4, and a class
    // the hero lacks goes from 0 to 1.
    const ClassTemplate* cls = lib.cls(classId);
    if (!cls) return {};
    const ClassEntry* entry = classEntry(c, classId);
    const int from = entry ? entry->level : 0;
    const int to = from + 1;
    std::vector<std::string> parts;
    const auto levels = improvementLevels(classId);
    if (std::find(levels.begin(), levels.end(), to) != levels.end())
        parts.emplace_back("увеличение характеристик или черта");
    int expertise = 0;
    bool style = false;
    auto scan = [&](const Progression& p) {
        if (auto it = p.find(to); it != p.end())
            for (const auto& f : it->second) {
                // A class the hero lacks has no subclass to test against, so its features are
                // counted without this filter.
                if (entry && !featureApplies(f, entry->subclass)) continue;
                if (f.expertise) expertise += f.expertise->count;
                if (f.id == "fighting-style" || f.id == "additional-fighting-style") style = true;
            }
    };
    scan(cls->progression);
    // Subclass features are added to the same totals, but only once a subclass has been chosen.
    if (entry && entry->subclass)
        for (const auto& sub : cls->subclasses)
            if (sub.id == *entry->subclass) scan(sub.progression);
    if (expertise > 0) parts.push_back("компетентность: " + std::to_string(expertise));
    if (style) parts.emplace_back("боевой стиль");
    // This applies only to a class added to existing ones; a hero's very first class brings no
    // multiclass skill or tool.
    if (!entry && !c.classes.empty() && cls->multiclassProficiencies && cls->multiclassProficiencies->skills &&
        cls->multiclassProficiencies->skills->count > 0)
        parts.emplace_back("навык мультикласса");
    if (!entry && !c.classes.empty() && cls->multiclassProficiencies && cls->multiclassProficiencies->toolChoice &&
        cls->multiclassProficiencies->toolChoice->count > 0)
        parts.emplace_back("инструмент мультикласса");
    if (std::string spells = knownSpellsStep(*cls, from, to, classId); !spells.empty()) parts.push_back(std::move(spells));
    return text::joinNonEmpty(parts, "; ");
}

}  // namespace vm
