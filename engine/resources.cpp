/*
 * Derives from a character and the library which limited-use counters a hero has, which features
 * apply now or soon, and which invocations can be taken. Class counters need only the proficiency
 * bonus and ability modifiers, so one overload works without a full sheet; heroResources puts feat
 * counters after them. Most rules go by the level in one class, not the hero's total, so a
 * multiclass hero is handled entry by entry. The functions only read the character. Their results
 * are plain values, and separate functions turn counters and features into JSON.
 */
#include "engine/resources.h"

#include "engine/formula.h"
#include "engine/text/collate.h"
#include "engine/text/regex.h"
#include "engine/vocab.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace vm {
namespace {

// A counter shows a row of marks up to six uses and a number beyond.
std::string displayFor(const std::optional<std::string>& display, int max) {
    // Other stored values are ignored and the size decides: 6 uses show as pips, 7 as a pool.
    if (display && (*display == "pips" || *display == "pool")) return *display;
    return max > 6 ? "pool" : "pips";
}

int floorToInt(double v) {
    // Converting a non-finite or out-of-range double to int is undefined in C++, hence the checks
    // before the cast. NaN and infinity become 0, large values are clamped, and 2.9 becomes 2.
    if (!std::isfinite(v)) return 0;
    v = std::floor(v);
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

// ---- resources ----

int classResourceMax(const ClassResource& resource, int classLevel, const ResourceNumbers& numbers) {
    // A level table takes precedence over the formula. Past its end the last entry holds: {2, 3,
    // 4} at level 5 gives 4. Level 0 or below gives 0.
    if (!resource.maxByLevel.empty()) {
        const int n = std::min<int>(std::max(classLevel, 0), static_cast<int>(resource.maxByLevel.size()));
        return n >= 1 ? resource.maxByLevel[static_cast<std::size_t>(n - 1)] : 0;
    }
    if (!resource.max) return 0;
    FormulaContext ctx;
    // `level` is the level in this class. At class level 3 with a proficiency bonus of 2, a
    // formula adding `level` and `prof` gives 5.
    ctx.set("level", classLevel).set("prof", numbers.proficiencyBonus);
    // Modifiers are matched to keys by index, so `abilityMods` must follow the order of
    // kAbilities.
    for (std::size_t i = 0; i < kAbilities.size(); ++i) ctx.set(kAbilities[i].key, numbers.abilityMods[i]);
    try {
        return floorToInt(evaluateFormula(*resource.max, ctx));
    } catch (const std::exception&) {
        return 0;  // a broken homebrew formula hides the counter
    }
}

bool classResourceUnlimited(const ClassResource& resource, int classLevel) {
    // Without a threshold the resource stays limited at every level.
    return resource.unlimitedFromLevel && classLevel >= *resource.unlimitedFromLevel;
}

std::vector<ResourceCounter> classResources(const Character& character, const ResourceNumbers& numbers,
                                            const Library& library) {
    std::vector<ResourceCounter> out;
    for (const auto& entry : character.classes) {
        const Template* t = library.get(TemplateKind::Class, entry.ref);
        const ClassTemplate* cls = t ? t->as<ClassTemplate>() : nullptr;
        if (!cls) continue;
        for (const auto& res : cls->resources) {
            if (res.minLevel && entry.level < *res.minLevel) continue;
            const bool unlimited = classResourceUnlimited(res, entry.level);
            // An unlimited resource carries a max of 0, so the check below must exempt it or it
            // would vanish. Readers have to look at `unlimited` before using `max`.
            const int max = unlimited ? 0 : classResourceMax(res, entry.level, numbers);
            if (!unlimited && max <= 0) continue;
            ResourceCounter c;
            c.id = res.id;
            c.name = res.name;
            c.max = max;
            // From the given class level on, a short rest restores the resource, overriding its
            // usual recharge.
            c.recharge = res.shortRestFromLevel && entry.level >= *res.shortRestFromLevel ? "short" : res.recharge;
            c.display = unlimited ? "unlimited" : displayFor(res.display, max);
            c.source = t->name;
            c.unlimited = unlimited;
            out.push_back(std::move(c));
        }
    }
    return out;
}

// Takes the two inputs the other overload needs from a finished sheet, so both give the same
// counters for equal numbers.
std::vector<ResourceCounter> classResources(const Character& character, const Sheet& sheet, const Library& library) {
    ResourceNumbers n;
    n.proficiencyBonus = sheet.proficiencyBonus;
    n.abilityMods = sheet.abilityMods;
    return classResources(character, n, library);
}

std::vector<ResourceCounter> heroResources(const Character& character, const Sheet& sheet, const Library& library) {
    std::vector<ResourceCounter> all = classResources(character, sheet, library);
    std::vector<ResourceCounter> feats = featResources(character, library);
    all.insert(all.end(), feats.begin(), feats.end());
    return all;
}

std::vector<ResourceCounter> featResources(const Character& character, const Library& library) {
    std::vector<ResourceCounter> out;
    if (!character.choices.feats) return out;
    const auto& feats = *character.choices.feats;
    for (const auto& featId : feats) {
        const Template* t = library.get(TemplateKind::Feat, featId);
        const FeatTemplate* feat = t ? t->as<FeatTemplate>() : nullptr;
        if (!feat || !feat->resource || feat->resource->max <= 0) continue;
        ResourceCounter c;
        // The prefix sets feat counters apart from class ones, whose ids are used as they stand in
        // the template.
        c.id = "feat:" + featId;
        c.name = feat->resource->name;
        c.max = feat->resource->max;
        c.recharge = feat->resource->recharge;
        c.display = c.max > 6 ? "pool" : "pips";
        c.source = t->name;
        out.push_back(std::move(c));
    }
    // A second pass, so that the feats' own counters all come before those for spells they grant.
    for (const auto& featId : feats) {
        const Template* t = library.get(TemplateKind::Feat, featId);
        const FeatTemplate* feat = t ? t->as<FeatTemplate>() : nullptr;
        if (!feat || !feat->spellGrant || !feat->spellGrant->oncePerRest || feat->spellGrant->level1 <= 0) continue;
        if (!character.choices.featSpells) continue;
        auto chosen = character.choices.featSpells->find(featId);
        if (chosen == character.choices.featSpells->end()) continue;
        // Only first-level spells use up the allowance. With `level1` at 1 and a cantrip followed
        // by two first-level spells chosen, the first of those two gets a counter and the other
        // does not.
        int left = feat->spellGrant->level1;
        for (const auto& spellId : chosen->second.spells) {
            if (left <= 0) break;
            const Template* st = library.get(TemplateKind::Spell, spellId);
            const SpellTemplate* spell = st ? st->as<SpellTemplate>() : nullptr;
            if (!spell || spell->level != 1) continue;
            --left;
            // Filled by position, so the order of ResourceCounter's fields matters here. Each such
            // spell has one use per long rest, and its id joins feat and spell to stay distinct
            // when a feat grants several.
            out.push_back({"feat:" + featId + ":" + spellId, st->name, 1, "long", "pips", t->name});
        }
    }
    return out;
}

Json resourceCounterToJson(const ResourceCounter& c) {
    Json out{{"id", c.id},           {"name", c.name},       {"max", c.max},
             {"recharge", c.recharge}, {"display", c.display}, {"source", c.source}};
    // The key is written only when true, so its absence means a limited counter.
    if (c.unlimited) out["unlimited"] = true;
    return out;
}

// ---- features ----

namespace {

const Subclass* chosenSubclass(const ClassEntry& entry, const ClassTemplate& cls) {
    // Null covers both no subclass chosen and an id the class does not have; callers then list the
    // class features alone.
    if (!entry.subclass) return nullptr;
    for (const auto& sc : cls.subclasses)
        if (sc.id == *entry.subclass) return &sc;
    return nullptr;
}

}  // namespace

FeatureCatalogue featureCatalogue(const Character& character, const Library& library) {
    FeatureCatalogue cat;
    for (const auto& entry : character.classes) {
        ClassFeatureList list;
        list.classId = entry.ref;
        const Template* t = library.get(TemplateKind::Class, entry.ref);
        const ClassTemplate* cls = t ? t->as<ClassTemplate>() : nullptr;
        // A class missing from the library keeps its place in the list, under its id and with no
        // features.
        list.className = cls ? t->name : entry.ref;
        if (cls) {
            for (const auto& [level, features] : cls->progression) {
                // Stopping at the first level above the hero's is right only while `progression`
                // runs in ascending level order.
                if (level > entry.level) break;
                for (const auto& f : features)
                    if (featureApplies(f, entry.subclass)) list.features.push_back({level, f.name, f.text});
            }
            if (const Subclass* sc = chosenSubclass(entry, *cls)) {
                for (const auto& [level, features] : sc->progression) {
                    if (level > entry.level) break;
                    // The subclass name goes in front so that the feature's origin stays visible
                    // once the two lists are merged.
                    for (const auto& f : features) list.features.push_back({level, sc->name + ": " + f.name, f.text});
                }
            }
            // Subclass features were appended after all class features, so they are sorted in by
            // level. A stable sort keeps class features ahead of subclass ones at the same level.
            std::stable_sort(list.features.begin(), list.features.end(),
                             [](const CatalogueFeature& a, const CatalogueFeature& b) { return a.level < b.level; });
        }
        cat.classes.push_back(std::move(list));
    }

    if (auto race = effectiveRace(character, library)) {
        cat.raceName = effectiveRaceName(character, library);
        cat.raceTraits = std::move(race->traits);
    }

    for (const auto& inv : character.inventory) {
        // Items count only while equipped, and then only if they have a description to show.
        if (!inv.equipped) continue;
        const Template* t = library.get(TemplateKind::Item, inv.ref);
        const ItemTemplate* item = t ? t->as<ItemTemplate>() : nullptr;
        if (!item || !item->description || item->description->empty()) continue;
        cat.items.push_back({t->name, *item->description});
    }

    if (character.choices.feats) {
        for (const auto& featId : *character.choices.feats) {
            const Template* t = library.get(TemplateKind::Feat, featId);
            const FeatTemplate* feat = t ? t->as<FeatTemplate>() : nullptr;
            if (!feat) continue;
            cat.feats.push_back({featId, t->name, feat->text, feat->prerequisite});
        }
    }
    return cat;
}

std::vector<UpcomingFeatures> upcomingFeatures(const Character& character, const Library& library, int lookahead) {
    std::vector<UpcomingFeatures> groups;
    for (const auto& entry : character.classes) {
        const Template* t = library.get(TemplateKind::Class, entry.ref);
        const ClassTemplate* cls = t ? t->as<ClassTemplate>() : nullptr;
        if (!cls) continue;
        const int from = entry.level;
        // The window starts after the current level: level 3 with a lookahead of 2 covers 4 and 5.
        // A negative lookahead counts as 0 and gives nothing, and the wider type keeps a huge one
        // from overflowing.
        const long long to = static_cast<long long>(entry.level) + std::max(0, lookahead);
        // Gathers class and subclass features of a level into one group, class features first,
        // with the levels in ascending order.
        std::map<int, std::vector<NamedText>> byLevel;
        for (const auto& [level, features] : cls->progression)
            if (level > from && level <= to)
                for (const auto& f : features)
                    if (featureApplies(f, entry.subclass)) byLevel[level].push_back({f.name, f.text});
        if (const Subclass* sc = chosenSubclass(entry, *cls))
            for (const auto& [level, features] : sc->progression)
                if (level > from && level <= to)
                    for (const auto& f : features) byLevel[level].push_back({sc->name + ": " + f.name, f.text});
        for (auto& [level, features] : byLevel) {
            if (features.empty()) continue;
            groups.push_back({entry.ref, t->name, level, std::move(features)});
        }
    }
    // Groups of different classes are interleaved by class level; at equal levels the order of the
    // hero's classes is kept.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const UpcomingFeatures& a, const UpcomingFeatures& b) { return a.level < b.level; });
    return groups;
}

std::string featureActionKind(std::string_view text) {
    static const text::Regex kBonus{R"(бонусн[а-яё]*\s+действ)"};
    // Requires that no Cyrillic letter stands before the stem, so "взаимодействие" does not count
    // as an action.
    static const text::Regex kAction{R"((?:^|[^а-яё])действи)"};
    // The patterns hold only lower-case letters, so the text has to be lowered first.
    const std::string t = text::lowerRu(text);
    // Must be tested before the plain action, because "бонусное действие" matches that pattern
    // too. A text naming both a reaction and an action is reported as a reaction.
    if (kBonus.test(t)) return "bonus";
    if (t.find("реакци") != std::string::npos) return "reaction";
    if (kAction.test(t)) return "action";
    return "passive";
}

std::vector<int> improvementLevels(const std::string& classRef) {
    if (classRef == "fighter") return {4, 6, 8, 12, 14, 16, 19};
    if (classRef == "rogue") return {4, 8, 10, 12, 16, 19};
    // The common levels, also used for a class id not named above; fighter adds 6 and 14 to them,
    // rogue adds 10.
    return {4, 8, 12, 16, 19};
}

int abilityImprovementCount(const Character& character) {
    int count = 0;
    for (const auto& entry : character.classes)
        for (int level : improvementLevels(entry.ref))
            if (level <= entry.level) ++count;
    return count;
}

Json featureCatalogueToJson(const FeatureCatalogue& cat) {
    Json classes = Json::array();
    for (const auto& c : cat.classes) {
        Json features = Json::array();
        for (const auto& f : c.features) features.push_back(Json{{"level", f.level}, {"name", f.name}, {"text", f.text}});
        classes.push_back(Json{{"classId", c.classId}, {"className", c.className}, {"features", std::move(features)}});
    }
    Json traits = Json::array();
    for (const auto& tr : cat.raceTraits) {
        Json o = Json::object();
        // Optional values are left out rather than written as null; the same holds for
        // `prerequisite` and `raceName` below.
        if (tr.id) o["id"] = *tr.id;
        o["name"] = tr.name;
        o["text"] = tr.text;
        traits.push_back(std::move(o));
    }
    Json items = Json::array();
    for (const auto& i : cat.items) items.push_back(Json{{"name", i.name}, {"text", i.text}});
    Json feats = Json::array();
    for (const auto& f : cat.feats) {
        Json o{{"id", f.id}, {"name", f.name}, {"text", f.text}};
        if (f.prerequisite) o["prerequisite"] = *f.prerequisite;
        feats.push_back(std::move(o));
    }
    Json out = Json::object();
    out["classes"] = std::move(classes);
    if (cat.raceName) out["raceName"] = *cat.raceName;
    out["raceTraits"] = std::move(traits);
    out["items"] = std::move(items);
    out["feats"] = std::move(feats);
    return out;
}

Json upcomingFeaturesToJson(const std::vector<UpcomingFeatures>& groups) {
    Json arr = Json::array();
    for (const auto& g : groups) {
        Json features = Json::array();
        for (const auto& f : g.features) features.push_back(Json{{"name", f.name}, {"text", f.text}});
        arr.push_back(Json{{"classId", g.classId}, {"className", g.className}, {"level", g.level}, {"features", std::move(features)}});
    }
    return arr;
}

// ---- invocations ----

int warlockLevel(const Character& character, const Library& library) {
    int total = 0;
    for (const auto& entry : character.classes) {
        const ClassTemplate* cls = library.cls(entry.ref);
        // Recognises the class by its pact slot progression, not by its id, so the levels of every
        // class with that progression add up.
        if (cls && cls->spellcasting && cls->spellcasting->slotProgression == "pact") total += entry.level;
    }
    return total;
}

int invocationsKnownAt(int w) {
    // Each bound is the last level of its step: level 5 or 6 gives 3, level 7 gives 4, and 18 or
    // higher gives 8.
    if (w < 2) return 0;
    if (w <= 4) return 2;
    if (w <= 6) return 3;
    if (w <= 8) return 4;
    if (w <= 11) return 5;
    if (w <= 14) return 6;
    if (w <= 17) return 7;
    return 8;
}

std::string pactBoonName(std::string_view pactId) {
    if (pactId == "blade") return "Пакт Клинка";
    if (pactId == "tome") return "Пакт Книги";
    if (pactId == "chain") return "Пакт Цепи";
    return std::string(pactId);
}

InvocationStatus invocationStatus(const Template& invocation, const Character& character, const Library& library) {
    const auto& known = character.choices.invocations;
    // Checked before the requirements, so an invocation already taken stays "known" even if the
    // hero no longer meets them.
    if (known && std::find(known->begin(), known->end(), invocation.id) != known->end()) return {"known", std::nullopt};
    const InvocationTemplate* inv = invocation.as<InvocationTemplate>();
    if (!inv || !inv->requires_) return {"available", std::nullopt};
    const InvocationRequirements& req = *inv->requires_;
    // Requirements are tested in the order level, pact, spell, and only the first unmet one is
    // reported. A hero of warlock level 4 who also lacks the pact sees only "требуется 5 ур.
    // колдуна" when level 5 is needed.
    if (req.minWarlockLevel && warlockLevel(character, library) < *req.minWarlockLevel)
        return {"locked", "требуется " + std::to_string(*req.minWarlockLevel) + " ур. колдуна"};
    if (req.pactBoon && (!character.choices.pactBoon || *character.choices.pactBoon != *req.pactBoon))
        return {"locked", "требуется " + pactBoonName(*req.pactBoon)};
    if (req.spell) {
        const auto& spells = character.choices.knownSpells;
        // Only `knownSpells` is consulted, and an absent list counts as not knowing the spell. If
        // the library lacks the spell, the message shows its id.
        if (!spells || std::find(spells->begin(), spells->end(), *req.spell) == spells->end()) {
            const Template* st = library.get(TemplateKind::Spell, *req.spell);
            return {"locked", "требуется «" + (st ? st->name : *req.spell) + "»"};
        }
    }
    return {"available", std::nullopt};
}

}  // namespace vm
