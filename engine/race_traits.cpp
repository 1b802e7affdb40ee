/*
 * Reads a hero's stored race picks and turns them into grants, rows for choosing and patches that
 * store a toggle. Each trait is paired with its raw picks, and the picked… functions filter those
 * when they are read, so a stale entry counts for nothing yet stays in storage until a toggle
 * rewrites its list. Grants, the open-choice check and the rows share these filters for abilities,
 * skills, tools, languages and options. Toggling goes back through the rows, so a value must be on
 * offer there to be accepted. Traits and options are returned as pointers into the library's
 * templates, which must outlive the results.
 */
#include "engine/race_traits.h"

#include "engine/entry_detail.h"
#include "engine/sheet.h"
#include "engine/text/collate.h"
#include "engine/vocab.h"

#include <algorithm>

namespace vm {

namespace {

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// Up to `count` distinct picks, each allowed by `ok`.
template <class Ok>
std::vector<std::string> take(const std::vector<std::string>& picked, int count, Ok&& ok) {
    // Stored order decides which picks survive the limit. With count 2, picks {a, a, x, b, c} and
    // x refused by `ok`, the result is {a, b}. A count of zero or less gives an empty list.
    std::vector<std::string> out;
    for (const auto& p : picked)
        if (static_cast<int>(out.size()) < count && !has(out, p) && ok(p)) out.push_back(p);
    return out;
}

}  // namespace

std::vector<RaceTraitRef> raceTraitsOf(const Character& c, const Library& lib) {
    std::vector<RaceTraitRef> out;
    const RaceTemplate* race = lib.race(c.race);
    // An unknown race yields no traits, which leaves the grants, open choices and save actions
    // built from this list empty too.
    if (!race) return out;
    auto add = [&](const std::vector<Trait>& traits) {
        for (const auto& t : traits) {
            // Picks are stored by trait id, so a trait without an id can have none. It is still
            // listed with null picks, because its fixed tools have to reach the grants.
            const RaceTraitPicks* picks = nullptr;
            if (t.id && c.choices.raceChoices)
                if (auto it = c.choices.raceChoices->find(*t.id); it != c.choices.raceChoices->end()) picks = &it->second;
            // Stores addresses of the template's trait and of the character's map entry, so the
            // loop must go by reference and both owners must outlive the result.
            out.push_back({&t, picks});
        }
    };
    add(race->traits);
    if (c.choices.subrace)
        for (const auto& s : race->subraces)
            if (s.id == *c.choices.subrace) add(s.traits);
    return out;
}

std::vector<std::string> pickedAbilities(const Trait& t, const RaceTraitPicks* p) {
    if (!t.abilityChoice || !p) return {};
    // An option must also be a known ability key. racePickRows applies the same test to what it
    // offers, so a pick that counts can also be shown.
    return take(p->abilities, t.abilityChoice->count, [&](const std::string& a) {
        return has(t.abilityChoice->options, a) && findAbility(a);
    });
}

std::vector<std::string> pickedSkills(const Trait& t, const RaceTraitPicks* p) {
    if (!t.skillChoice || !p) return {};
    return take(p->skills, t.skillChoice->count, [&](const std::string& s) {
        // An empty `from` means that any known skill may be picked.
        return findSkill(s) && (t.skillChoice->from.empty() || has(t.skillChoice->from, s));
    });
}

std::vector<std::string> pickedTools(const Trait& t, const RaceTraitPicks* p) {
    if (!t.toolChoice || !p) return {};
    return take(p->tools, t.toolChoice->count, [&](const std::string& s) { return has(t.toolChoice->from, s); });
}

std::vector<std::string> pickedLanguages(const Trait& t, const RaceTraitPicks* p) {
    if (t.languageChoice <= 0 || !p) return {};
    // Languages are free text here: a non-empty one counts even if standardLanguages does not list
    // it.
    return take(p->languages, t.languageChoice, [](const std::string& s) { return !s.empty(); });
}

const TraitOption* pickedOption(const Trait& t, const RaceTraitPicks* p) {
    if (!p || !p->option) return nullptr;
    // An id that matches no option gives null, just like no pick, so the trait is then reported as
    // open.
    for (const auto& o : t.options)
        if (o.id == *p->option) return &o;
    return nullptr;
}

RaceTraitGrants raceTraitGrants(const Character& c, const Library& lib) {
    RaceTraitGrants g;
    std::vector<std::string> words;
    for (const auto& [t, p] : raceTraitsOf(c, lib)) {
        // Raises are not merged: two traits raising the same ability give two entries, each with
        // its own trait name as the source.
        for (const auto& a : pickedAbilities(*t, p)) g.abilities.emplace_back(a, t->abilityChoice->amount, t->name);
        for (const auto& s : pickedSkills(*t, p))
            if (!has(g.skills, s)) g.skills.push_back(s);
        for (const auto& s : pickedTools(*t, p))
            if (!has(g.tools, s)) g.tools.push_back(s);
        // Fixed tool words need no pick, so they are collected even when `p` is null.
        for (const auto& w : t->tools)
            if (!has(words, w)) words.push_back(w);
        for (const auto& l : pickedLanguages(*t, p))
            if (!has(g.languages, l)) g.languages.push_back(l);
        if (const TraitOption* o = pickedOption(*t, p); o && o->damageType && !has(g.resistances, *o->damageType))
            g.resistances.push_back(*o->damageType);
    }
    // Appended after the loop so that picked item ids from all traits come before the fixed words.
    // Duplicates are removed within each group, not between them.
    g.tools.insert(g.tools.end(), words.begin(), words.end());
    return g;
}

std::vector<std::string> heroLanguages(const Character& c, const Library& lib) {
    std::vector<std::string> out;
    const RaceTemplate* race = lib.race(c.race);
    if (!race) return out;
    // The first occurrence wins, so a picked language that the race already speaks appears once,
    // in its native place.
    auto add = [&](const std::string& l) {
        if (!l.empty() && !has(out, l)) out.push_back(l);
    };
    for (const auto& l : race->languages) add(l);
    if (const Subrace* sub = heroSubrace(c, *race))
        for (const auto& l : sub->languages) add(l);
    for (const auto& l : raceTraitGrants(c, lib).languages) add(l);
    return out;
}

std::vector<std::string> openRaceChoices(const Character& c, const Library& lib) {
    std::vector<std::string> out;
    for (const auto& [t, p] : raceTraitsOf(c, lib)) {
        // Abilities, skills, tools and languages are compared after filtering: with count 2 and
        // the same skill stored twice, one valid pick remains and the trait stays open. A trait is
        // named once however many kinds of pick it still lacks.
        const bool open =
            (t->abilityChoice && static_cast<int>(pickedAbilities(*t, p).size()) < t->abilityChoice->count) ||
            (t->skillChoice && static_cast<int>(pickedSkills(*t, p).size()) < t->skillChoice->count) ||
            (t->toolChoice && static_cast<int>(pickedTools(*t, p).size()) < t->toolChoice->count) ||
            (t->languageChoice > 0 && static_cast<int>(pickedLanguages(*t, p).size()) < t->languageChoice) ||
            (!t->options.empty() && !pickedOption(*t, p)) ||
            (t->spellGrant && (!p || static_cast<int>(p->spells.size()) < t->spellGrant->cantrips));
        if (open) out.push_back(t->name);
    }
    return out;
}

const std::vector<std::string>& standardLanguages() {
    static const std::vector<std::string> list = {
        "Общий",    "Дварфийский", "Эльфийский", "Великанский", "Гномий",   "Гоблинский",   "Полуросличий", "Орочий",
        "Бездны",   "Глубинная речь", "Драконий", "Инфернальный", "Небесный", "Первичный", "Сильван",      "Подземный"};
    return list;
}

// The pointers refer into `race` and `sub`, so neither may be a temporary that ends before the
// result is used.
std::vector<const Trait*> traitsOf(const RaceTemplate& race, const Subrace* sub) {
    std::vector<const Trait*> out;
    for (const auto& t : race.traits) out.push_back(&t);
    if (sub)
        for (const auto& t : sub->traits) out.push_back(&t);
    return out;
}

namespace {

// Cantrips are kept in the `spells` list. "option" has no list because it is a single value, which
// toggleRacePick handles before calling this.
std::vector<std::string>* listOf(RaceTraitPicks& p, const std::string& kind) {
    if (kind == "abilities") return &p.abilities;
    if (kind == "skills") return &p.skills;
    if (kind == "tools") return &p.tools;
    if (kind == "languages") return &p.languages;
    if (kind == "cantrips") return &p.spells;
    return nullptr;
}

}  // namespace

std::vector<RacePickRow> racePickRows(const RaceTemplate& race, const Subrace* sub,
                                      const std::map<std::string, RaceTraitPicks>& picks, const Library& lib,
                                      const std::vector<std::string>& skillsHad) {
    std::vector<RacePickRow> out;
    for (const Trait* t : traitsOf(race, sub)) {
        // Without an id there is no key to store picks under, so such a trait offers no rows.
        if (!t->id) continue;
        const auto it = picks.find(*t->id);
        const RaceTraitPicks* p = it == picks.end() ? nullptr : &it->second;
        auto row = [&](const std::string& kind, int count, const std::string& what,
                       const std::vector<std::pair<std::string, std::string>>& offered,
                       const std::vector<std::string>& chosen) {
            RacePickRow r;
            r.traitId = *t->id;
            r.traitName = t->name;
            r.kind = kind;
            r.count = count;
            r.picked = static_cast<int>(chosen.size());
            // The remainder is clamped at zero. With count 2 and one valid pick the title ends in
            // "осталось 1".
            r.title = t->name + ": " + what + " · осталось " + std::to_string(std::max(0, count - r.picked));
            for (const auto& [value, name] : offered)
                r.options.push_back({value, name, has(chosen, value)});
            out.push_back(std::move(r));
        };
        if (t->abilityChoice) {
            std::vector<std::pair<std::string, std::string>> offered;
            for (const auto& a : t->abilityChoice->options)
                if (const AbilityInfo* info = findAbility(a)) offered.emplace_back(a, std::string(info->ru));
            // An amount of 1 with count 2 reads "+1 к двум характеристикам"; counts other than one
            // to three are written as digits.
            row("abilities", t->abilityChoice->count,
                "+" + std::to_string(t->abilityChoice->amount) + " к " +
                    (t->abilityChoice->count == 1   ? std::string("одной характеристике")
                     : t->abilityChoice->count == 2 ? std::string("двум характеристикам")
                     : t->abilityChoice->count == 3 ? std::string("трём характеристикам")
                                                    : std::to_string(t->abilityChoice->count) + " характеристикам"),
                offered, pickedAbilities(*t, p));
        }
        if (t->skillChoice) {
            const auto chosen = pickedSkills(*t, p);
            std::vector<std::pair<std::string, std::string>> offered;
            auto offer = [&](const std::string& key) {
                const SkillInfo* info = findSkill(key);
                // A skill picked here stays on offer even if `skillsHad` contains it, otherwise
                // the player could not take the pick back.
                if (info && (!has(skillsHad, key) || has(chosen, key))) offered.emplace_back(key, std::string(info->ru));
            };
            if (t->skillChoice->from.empty())
                for (const auto& s : kSkills) offer(std::string(s.key));
            else
                for (const auto& s : t->skillChoice->from) offer(s);
            row("skills", t->skillChoice->count, "навыки", offered, chosen);
        }
        if (t->toolChoice) {
            std::vector<std::pair<std::string, std::string>> offered;
            for (const auto& id : t->toolChoice->from) offered.emplace_back(id, nameIn(lib, TemplateKind::Item, id));
            row("tools", t->toolChoice->count, "инструменты", offered, pickedTools(*t, p));
        }
        if (t->languageChoice > 0) {
            std::vector<std::pair<std::string, std::string>> offered;
            // Languages the hero speaks anyway are left out, since heroLanguages would merge such
            // a pick and the hero would gain nothing.
            std::vector<std::string> own = race.languages;
            if (sub) own.insert(own.end(), sub->languages.begin(), sub->languages.end());
            for (const auto& l : standardLanguages())
                if (!has(own, l)) offered.emplace_back(l, l);
            row("languages", t->languageChoice, "язык", offered, pickedLanguages(*t, p));
        }
        if (t->spellGrant && t->spellGrant->cantrips > 0) {
            std::vector<std::pair<std::string, std::string>> offered;
            for (const auto& sp : lib.of(TemplateKind::Spell).items()) {
                const SpellTemplate* spell = sp->as<SpellTemplate>();
                // Level 0 marks a cantrip. Without a `classRef` the cantrips of all classes are
                // offered.
                if (!spell || spell->level != 0) continue;
                if (t->spellGrant->classRef && !has(spell->classes, *t->spellGrant->classRef)) continue;
                offered.emplace_back(sp->id, sp->name);
            }
            text::sortRuBy(offered, [](const auto& o) -> std::string_view { return o.second; });
            // Follows the same rules as `take`, with the offered list as the test: a limit of 1
            // and stored {x, x, y} leave {x}, provided x is on offer.
            std::vector<std::string> chosen;
            if (p)
                for (const auto& id : p->spells)
                    if (std::any_of(offered.begin(), offered.end(), [&](const auto& o) { return o.first == id; }) &&
                        static_cast<int>(chosen.size()) < t->spellGrant->cantrips && !has(chosen, id))
                        chosen.push_back(id);
            row("cantrips", t->spellGrant->cantrips, "заговор", offered, chosen);
        }
        if (!t->options.empty()) {
            std::vector<std::pair<std::string, std::string>> offered;
            for (const auto& o : t->options) {
                std::string name = o.name;
                if (o.damageType) name += " (" + *o.damageType + ")";
                offered.emplace_back(o.id, name);
            }
            const TraitOption* o = pickedOption(*t, p);
            // The zero-or-one option is passed as a list so that it goes through the same row
            // builder, with a fixed count of 1.
            row("option", 1, "выберите один", offered, o ? std::vector<std::string>{o->id} : std::vector<std::string>{});
        }
    }
    return out;
}

bool toggleRacePick(std::map<std::string, RaceTraitPicks>& picks, const RaceTemplate& race, const Subrace* sub,
                    const std::string& traitId, const std::string& kind, const std::string& value, const Library& lib) {
    // The rows are rebuilt from the current picks and serve as the validation: an unknown trait,
    // kind or value returns false.
    for (const auto& r : racePickRows(race, sub, picks, lib)) {
        if (r.traitId != traitId || r.kind != kind) continue;
        const auto opt = std::find_if(r.options.begin(), r.options.end(), [&](const auto& o) { return o.value == value; });
        if (opt == r.options.end()) return false;
        // Indexing creates the trait's entry if it is absent, so it has to come after the check
        // that the value is on offer.
        RaceTraitPicks& p = picks[traitId];
        if (kind == "option") {
            // Choosing the current option again changes nothing; an option can be replaced here
            // but not cleared.
            if (p.option == value) return false;
            p.option = value;
            return true;
        }
        std::vector<std::string>* list = listOf(p, kind);
        if (!list) return false;
        // Keep only what the row counts, so stale entries never block a new pick.
        std::vector<std::string> kept;
        for (const auto& o : r.options)
            if (o.picked) kept.push_back(o.value);
        // With count 2 and {a, b} kept, toggling b leaves {a}, while toggling c is refused until
        // one is removed. A refusal leaves the stored list untouched, and a success rewrites it in
        // the order of the row's options.
        if (has(kept, value)) {
            std::erase(kept, value);
        } else {
            if (static_cast<int>(kept.size()) >= r.count) return false;
            kept.push_back(value);
        }
        *list = std::move(kept);
        return true;
    }
    return false;
}

const Subrace* heroSubrace(const Character& c, const RaceTemplate& race) {
    if (!c.choices.subrace) return nullptr;
    for (const auto& s : race.subraces)
        if (s.id == *c.choices.subrace) return &s;
    return nullptr;
}

Json racePickPatch(const Character& c, const Library& lib, const std::string& traitId, const std::string& kind,
                   const std::string& value) {
    const RaceTemplate* race = lib.race(c.race);
    if (!race) return Json::object();
    // The toggle works on a copy, so the caller's character is unchanged whatever the outcome.
    std::map<std::string, RaceTraitPicks> picks = c.choices.raceChoices.value_or(std::map<std::string, RaceTraitPicks>{});
    if (!toggleRacePick(picks, *race, heroSubrace(c, *race), traitId, kind, value, lib)) return Json::object();
    // Serialising a whole character gives the patch the same shape as the stored form. It carries
    // the full map of race choices, not only the toggled trait.
    Character next = c;
    next.choices.raceChoices = picks;
    return Json{{"raceChoices", characterToJson(next)["choices"]["raceChoices"]}};
}

std::vector<RaceSaveAction> raceSaveActions(const Character& c, const Library& lib, const Sheet& sheet) {
    std::vector<RaceSaveAction> out;
    const auto traits = raceTraitsOf(c, lib);
    for (const auto& [t, p] : traits) {
        if (!t->saveAction) continue;
        const TraitSaveAction& a = *t->saveAction;
        RaceSaveAction r;
        r.traitId = t->id.value_or("");
        r.name = t->name;
        SourcedValueBuilder b;
        // A modifier of +2 and a proficiency bonus of +3 give 8 + 2 + 3 = 13. An ability key that
        // is not recognised is used as its own label.
        b.addAlways("база", 8);
        const AbilityInfo* ability = findAbility(a.ability);
        b.addAlways(ability ? std::string(ability->ru) : a.ability, sheet.abilityMod(a.ability));
        b.add("БМ", sheet.proficiencyBonus);
        r.dc = std::move(b).build();
        // The last matching entry wins, so the entries must come in ascending level order: with
        // entries at 1, 6 and 11, a level 7 hero gets the one for 6. The lower bound of 1 lets a
        // level 0 sheet use the first tier.
        for (const auto& [level, dice] : a.damageByLevel)
            if (level <= std::max(1, sheet.totalLevel)) r.damage = dice;
        r.recharge = a.recharge;
        // The options may belong to a different trait, found by its id among the hero's traits.
        // Until one is picked there, save, damage type and area stay empty.
        if (a.optionsFrom)
            for (const auto& [ot, op] : traits)
                if (ot->id == a.optionsFrom)
                    if (const TraitOption* o = pickedOption(*ot, op)) {
                        r.save = o->save.value_or("");
                        r.damageType = o->damageType.value_or("");
                        r.area = o->area.value_or("");
                    }
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace vm
