/*
 * Turns a stored hero and the Library into what the hero page shows, and turns presses on that
 * page into changes for the caller to store. Nothing here writes to the Character: the card
 * builders fill plain structs, and the patch functions return JSON in which null deletes a key and
 * an empty object means no change. Arrays are sent whole, because a merge patch replaces an array
 * instead of merging it. For background gear, the index of a line in `bg.gear` ties everything
 * together: it keys `picks`, numbers the rows, and leads from the rows through `resolveGear` to
 * the final `gearGrant`.
 */
#include "engine/heropage.h"
#include "engine/startkit.h"

#include "engine/growth.h"

#include "engine/data/builtin.h"
#include "engine/entry_detail.h"
#include "engine/import/text_util.h"
#include "engine/resources.h"
#include "engine/text/collate.h"
#include "engine/text/utf8.h"
#include "engine/vocab.h"

#include <algorithm>
#include <set>

namespace vm {

const std::array<HeroColor, 10> kHeroPalette = {{
    {"sapphire", "Сапфир"},
    {"gold", "Золото"},
    {"evocation", "Алый"},
    {"abjuration", "Лазурный"},
    {"transmutation", "Зелёный"},
    {"enchantment", "Розовый"},
    {"illusion", "Лиловый"},
    {"divination", "Бирюза"},
    {"necromancy", "Тёмный"},
    {"conjuration", "Янтарь"},
}};

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

// A list that was never stored counts as holding nothing, so callers need no check of their own.
bool has(const std::optional<std::vector<std::string>>& list, const std::string& id) {
    return list && std::find(list->begin(), list->end(), id) != list->end();
}

// An empty list becomes null, so the merge patch removes the key instead of storing an empty
// array.
Json listJson(const std::vector<std::string>& ids) { return ids.empty() ? Json(nullptr) : Json(ids); }

}  // namespace

// ---- header ----

std::string heroBuildLine(const Character& c, const Library& library) {
    // Each class becomes one finished part, such as "Колдун 5 · Великий Древний", before the parts
    // are joined. The " / " therefore separates whole classes, while " · " also binds a subclass
    // to its class.
    std::vector<std::string> classes;
    for (const auto& e : c.classes) {
        std::string part = nameIn(library, TemplateKind::Class, e.ref) + " " + std::to_string(e.level);
        // A subclass the Library does not hold is left out: its id is no name.
        if (e.subclass && !e.subclass->empty())
            if (const ClassTemplate* cls = library.cls(e.ref))
                for (const auto& s : cls->subclasses)
                    if (s.id == *e.subclass) part += " · " + (s.name.empty() ? s.id : s.name);
        classes.push_back(std::move(part));
    }
    std::string race;
    if (!c.race.empty()) race = nameIn(library, TemplateKind::Race, c.race);
    std::string background;
    // The background is looked up first and dropped when the Library lacks it, so its bare id
    // never reaches the line. The race goes straight to `nameIn`.
    if (c.choices.background && library.background(*c.choices.background))
        background = nameIn(library, TemplateKind::Background, *c.choices.background);
    // Empty parts are skipped by the join, so a hero without a race or background gets no stray
    // separators.
    return text::joinNonEmpty({race, text::joinNonEmpty(classes, " / "), background}, " · ");
}

// ---- pact boon ----

PactBoonCard pactBoonCard(const Character& c, const Library& library) {
    PactBoonCard card;
    card.warlockLevel = warlockLevel(c, library);
    // Only this flag depends on the level. The rows below are filled in either way, so at warlock
    // level 2 the card still lists the boons, with `open` false.
    card.open = card.warlockLevel >= 3;
    for (const auto& boon : pactBoons())
        card.rows.push_back({boon.id, boon.name, boon.icon, boon.text, c.choices.pactBoon == boon.id});
    return card;
}

Json pactBoonPatch(const Character& c, const std::string& boonId) {
    // Pressing works as a toggle: the same id as the stored one yields null, which deletes the
    // key, and a different id overwrites it.
    if (c.choices.pactBoon == boonId) return Json{{"pactBoon", nullptr}};
    return Json{{"pactBoon", boonId}};
}

// ---- invocations ----

InvocationCard invocationCard(const Character& c, const Library& library) {
    InvocationCard card;
    card.warlockLevel = warlockLevel(c, library);
    // Counts the stored ids, not the rows, so an id the Library no longer holds still uses up a
    // place.
    card.known = c.choices.invocations ? static_cast<int>(c.choices.invocations->size()) : 0;
    card.maximum = invocationsKnownAt(card.warlockLevel);
    // The comparison is >= because a hero can know more than the maximum, for instance 3 known
    // against 2 after losing a level. With a maximum of 0 the card is at its limit from the start.
    card.atLimit = card.known >= card.maximum;
    for (const auto& t : library.of(TemplateKind::Invocation)) {
        const auto status = invocationStatus(*t, c, library);
        InvocationRow row{t->id, t->name, {}, status.status, status.unmet.value_or(""), {}};
        if (const InvocationTemplate* inv = t->as<InvocationTemplate>()) {
            row.text = inv->text;
            // A locked row already explains itself through `unmet`, so the pact is named only on
            // the others. A boon id takes precedence over the free pact text when a requirement
            // has both.
            if (status.status != "locked" && inv->requires_) {
                if (inv->requires_->pactBoon) row.pact = pactBoonName(*inv->requires_->pactBoon);
                else if (inv->requires_->pact) row.pact = *inv->requires_->pact;
            }
        }
        card.rows.push_back(std::move(row));
    }
    // Two sorts give the final order: first by name, then by status. The second must be stable, or
    // the names within each status would lose their order. Rows A locked, B known, C available
    // come out as B, C, A.
    text::sortRuBy(card.rows, [](const InvocationRow& r) -> std::string_view { return r.name; });
    auto rank = [](const std::string& s) { return s == "known" ? 0 : s == "available" ? 1 : 2; };
    std::stable_sort(card.rows.begin(), card.rows.end(),
                     [&](const InvocationRow& a, const InvocationRow& b) { return rank(a.status) < rank(b.status); });
    return card;
}

Json toggleInvocationPatch(const Character& c, const Library& library, const std::string& id) {
    std::vector<std::string> ids = c.choices.invocations.value_or(std::vector<std::string>{});
    // Removal comes before the checks below, so an invocation that is gone from the Library or
    // whose requirements are no longer met can still be dropped.
    if (auto it = std::find(ids.begin(), ids.end(), id); it != ids.end()) {
        ids.erase(it);
        return Json{{"invocations", ids}};
    }
    const Template* t = library.get(TemplateKind::Invocation, id);
    // Only "available" may be learnt; a locked or unknown id leaves the hero as it is.
    if (!t || invocationStatus(*t, c, library).status != "available") return Json::object();
    // The limit is tested before appending: with 2 known and a maximum of 2 the patch is empty,
    // with 1 known the id goes in as the second.
    if (static_cast<int>(ids.size()) >= invocationsKnownAt(warlockLevel(c, library))) return Json::object();
    ids.push_back(id);
    return Json{{"invocations", ids}};
}

// ---- feats ----

namespace {

// Lists the spells of exactly this level that name the class among their own, as id and name pairs
// sorted by name. Level 0 gives the cantrips.
Options spellOptions(const Library& library, const std::string& classRef, int level) {
    Options out;
    for (const auto& t : library.of(TemplateKind::Spell)) {
        const SpellTemplate* sp = t->as<SpellTemplate>();
        if (!sp || sp->level != level) continue;
        if (std::find(sp->classes.begin(), sp->classes.end(), classRef) == sp->classes.end()) continue;
        out.emplace_back(t->id, t->name);
    }
    text::sortRuBy(out, [](const auto& o) -> std::string_view { return o.second; });
    return out;
}

// The picks of the places of one kind: `count` places, filled in stored order.
std::vector<std::string> places(const std::vector<std::string>& chosen, int count) {
    // The result has exactly `count` entries: missing picks become empty strings and surplus ones
    // are cut off. For a count of 2, {a} becomes {a, ""} and {a, b, c} becomes {a, b}. A negative
    // count gives an empty list.
    std::vector<std::string> out(static_cast<std::size_t>(std::max(0, count)));
    for (std::size_t i = 0; i < out.size() && i < chosen.size(); ++i) out[i] = chosen[i];
    return out;
}

FeatSpellPlan spellPlan(const FeatSpellGrant& g, const Library& library) {
    FeatSpellPlan plan;
    // Two class fields are in play: `g.grant.classRef` is a class set by the grant itself and
    // leaves the player no choice, while `g.classRef` is the class in effect and may still be
    // absent.
    plan.chooseClass = !g.grant.classRef;
    for (const auto& o : g.classOptions) plan.classOptions.emplace_back(o.id, o.name);
    plan.classRef = g.classRef.value_or("");
    // Without a class there is no spell list to choose from, so the plan ends here with no slots
    // and `complete` still false.
    if (plan.classRef.empty()) {
        plan.note = "Выберите класс — из его списка возьмутся заклинания.";
        return plan;
    }
    bool complete = true;
    // Handles one kind of spell: writes its caption, adds one slot per granted place and updates
    // the shared `complete`. A kind that grants nothing returns at once, leaving its caption empty
    // and `complete` untouched, so it can't hold the plan back.
    auto addKind = [&](int kind, int granted, const std::vector<std::string>& chosen, const char* title,
                       std::string& caption) {
        if (granted <= 0) return;
        const auto picks = places(chosen, granted);
        const int picked = static_cast<int>(std::count_if(picks.begin(), picks.end(), [](auto& s) { return !s.empty(); }));
        caption = std::string(title) + " · " + std::to_string(picked) + "/" + std::to_string(granted);
        // Once false this stays false, so the plan is complete only when both kinds have all their
        // places filled.
        complete = complete && picked == granted;
        const Options all = spellOptions(library, plan.classRef, kind);
        for (int i = 0; i < granted; ++i) {
            FeatSpellSlot slot{kind, i, std::string(title) + " " + std::to_string(i + 1), picks[static_cast<std::size_t>(i)], {}};
            for (const auto& o : all) {
                // A spell picked in another place is hidden here, but the slot's own pick stays so
                // that it can be shown as selected. With picks {a, b}, slot 0 offers a but not b,
                // and slot 1 offers b but not a.
                const bool elsewhere = std::find(picks.begin(), picks.end(), o.first) != picks.end() && o.first != slot.picked;
                if (!elsewhere) slot.options.push_back(o);
            }
            plan.slots.push_back(std::move(slot));
        }
    };
    addKind(0, g.grant.cantrips, g.cantrips, "Заговоры", plan.cantripTitle);
    addKind(1, g.grant.level1, g.level1, "Заклинание 1 круга", plan.level1Title);
    if (g.ability) {
        // When the ability isn't found, its raw key is shown in the note instead of its name.
        const AbilityInfo* a = findAbility(*g.ability);
        plan.note = "Характеристика заклинаний — " + std::string(a ? a->ru : *g.ability) + " (по выбранному классу).";
    } else {
        plan.note = "У выбранного класса не задано заклинательство — характеристика не определена.";
    }
    if (g.grant.oncePerRest && g.grant.level1 > 0)
        plan.note += " Заклинание 1 круга — 1 раз за длительный отдых (трекер на «Бое»).";
    plan.complete = complete;
    return plan;
}

}  // namespace

FeatCard featCard(const Character& c, const Library& library, bool open, std::string_view query) {
    FeatCard card;
    card.slots = abilityImprovementCount(c);
    const auto& feats = library.of(TemplateKind::Feat);
    // Judged on the whole Library, not on the filtered rows, so the search field doesn't vanish
    // while a query narrows the list.
    card.searchable = feats.size() > 8;
    if (c.choices.feats)
        for (const auto& id : *c.choices.feats) {
            // Feats missing from the Library are not counted as taken. They go to `orphans`, each
            // id once even if it is stored twice.
            if (library.feat(id)) ++card.taken;
            else if (std::find(card.orphans.begin(), card.orphans.end(), id) == card.orphans.end()) card.orphans.push_back(id);
        }
    // Improvements that raise scores fill the same levels the feats do.
    card.improvements = scoreImprovementCount(c);
    // Two known feats and one score improvement make `taken` 3, to be compared with `slots`.
    card.taken += card.improvements;
    // The query is folded once here and each name in the loop, so both sides are compared in the
    // same form. A query of blanks trims to nothing and filters nothing.
    const std::string needle = text::searchFold(text::trim(query));
    std::vector<FeatSpellGrant> grants;
    bool grantsBuilt = false;
    for (const auto& t : feats) {
        const std::string& id = t->id;
        const FeatTemplate* feat = t->as<FeatTemplate>();
        if (!feat) continue;
        const bool chosen = has(c.choices.feats, id);
        // Taken feats pass regardless of `open` and the query. The others need the list to be open
        // and, if there is a query, a name that contains it.
        if (!chosen && (!open || (!needle.empty() && text::searchFold(t->name).find(needle) == std::string::npos))) continue;
        FeatRow row;
        row.id = id;
        row.name = t->name;
        row.text = feat->text;
        row.prerequisite = feat->prerequisite.value_or("");
        std::vector<std::string> grantNames;
        for (const auto& g : feat->grants) {
            // A grant may be the key of a skill or of an ability. The skill is tried first, and
            // text that matches neither is shown as it stands.
            const SkillInfo* s = findSkill(g);
            const AbilityInfo* a = findAbility(g);
            grantNames.push_back(s ? std::string(s->ru) : a ? std::string(a->full) : g);
        }
        row.grants = text::joinNonEmpty(grantNames, ", ");
        row.chosen = chosen;
        if (chosen && feat->abilityChoice && !feat->abilityChoice->options.empty()) {
            row.abilityLead = "+" + std::to_string(feat->abilityChoice->amount) +
                              (feat->saveProfFromChoice ? " и спасбросок" : "") + " к:";
            row.abilityOptions = feat->abilityChoice->options;
            if (c.choices.featAbilities)
                if (auto it = c.choices.featAbilities->find(id); it != c.choices.featAbilities->end())
                    row.abilityPicked = it->second;
        }
        if (chosen && feat->spellGrant) {
            // The grants cover the whole hero, so they are computed once, on the first taken feat
            // that needs them, and not at all when none does.
            if (!grantsBuilt) {
                grants = featSpellGrants(c, library);
                grantsBuilt = true;
            }
            // Grants that come from the race are passed over, and the first one belonging to this
            // feat supplies the plan.
            for (const auto& g : grants)
                if (!g.race && g.featId == id) {
                    row.hasSpellPlan = true;
                    row.spells = spellPlan(g, library);
                    break;
                }
        }
        card.rows.push_back(std::move(row));
    }
    text::sortRuBy(card.rows, [](const FeatRow& r) -> std::string_view { return r.name; });
    // Must stay stable to keep the name order from the sort above within the taken and the untaken
    // feats.
    std::stable_sort(card.rows.begin(), card.rows.end(), [](const FeatRow& a, const FeatRow& b) { return a.chosen > b.chosen; });
    return card;
}

Json toggleFeatPatch(const Character& c, const Library& library, const std::string& featId) {
    std::vector<std::string> ids = c.choices.feats.value_or(std::vector<std::string>{});
    // Looks in the hero's own list before the Library, so a taken feat can be removed even when
    // its template is gone.
    if (auto it = std::find(ids.begin(), ids.end(), featId); it != ids.end()) {
        ids.erase(it);
        Json patch{{"feats", listJson(ids)}};
        // The nulls sit under the feat's id, so only this feat's ability pick and spells are
        // deleted and those of other feats stay. Left behind, they would come back if the feat
        // were taken again.
        if (c.choices.featAbilities && c.choices.featAbilities->count(featId)) patch["featAbilities"] = Json{{featId, nullptr}};
        if (c.choices.featSpells && c.choices.featSpells->count(featId)) patch["featSpells"] = Json{{featId, nullptr}};
        return patch;
    }
    if (!library.feat(featId)) return Json::object();
    ids.push_back(featId);
    return Json{{"feats", ids}};
}

Json featAbilityPatch(const Character&, const std::string& featId, const std::string& ability) {
    if (!isAbilityKey(ability)) return Json::object();
    return Json{{"featAbilities", Json{{featId, ability}}}};
}

Json removeOrphanFeatsPatch(const Character& c, const Library& library) {
    if (!c.choices.feats) return Json::object();
    std::vector<std::string> kept;
    // Collects a null for each dropped feat that has stored picks. Either object is added to the
    // patch only if something landed in it.
    Json abilities = Json::object(), spells = Json::object();
    for (const auto& id : *c.choices.feats) {
        if (library.feat(id)) {
            kept.push_back(id);
            continue;
        }
        if (c.choices.featAbilities && c.choices.featAbilities->count(id)) abilities[id] = nullptr;
        if (c.choices.featSpells && c.choices.featSpells->count(id)) spells[id] = nullptr;
    }
    // If every stored feat was an orphan, `kept` is empty and the whole `feats` key is removed.
    Json patch{{"feats", listJson(kept)}};
    if (!abilities.empty()) patch["featAbilities"] = abilities;
    if (!spells.empty()) patch["featSpells"] = spells;
    return patch;
}

Json featClassPatch(const Character&, const std::string& featId, const std::string& classRef) {
    // The spells are emptied along with the change of class, since picks from the former class's
    // list need not be on the new one.
    return Json{{"featSpells", Json{{featId, Json{{"classRef", classRef}, {"spells", Json::array()}}}}}};
}

Json featSpellPatch(const Character& c, const Library& library, const std::string& featId, int kind, int index,
                    const std::string& spellId) {
    for (const auto& g : featSpellGrants(c, library)) {
        if (g.race || g.featId != featId) continue;
        // Padding to the granted size lets an empty place be set directly by its index, and the
        // size then serves as the bound for `index`.
        auto cantrips = places(g.cantrips, g.grant.cantrips);
        auto level1 = places(g.level1, g.grant.level1);
        auto& target = kind == 0 ? cantrips : level1;
        if (index < 0 || index >= static_cast<int>(target.size())) return Json::object();
        target[static_cast<std::size_t>(index)] = spellId;
        // Both kinds go back into one flat list without gaps or repeats. With cantrip places {a,
        // ""} and first-circle {b}, setting cantrip place 1 to c stores [a, c, b]; clearing
        // cantrip place 0 instead stores [b].
        std::vector<std::string> spells;
        for (const auto* list : {&cantrips, &level1})
            for (const auto& id : *list)
                if (!id.empty() && std::find(spells.begin(), spells.end(), id) == spells.end()) spells.push_back(id);
        Json entry{{"spells", spells}};
        // With no class in effect the key is left out, and the merge leaves whatever is stored
        // there alone.
        if (g.classRef) entry["classRef"] = *g.classRef;
        return Json{{"featSpells", Json{{featId, entry}}}};
    }
    return Json::object();
}

// ---- subclass ----

int subclassLevel(const ClassTemplate& cls) {
    if (cls.subclasses.empty()) return 0;
    int first = cls.subclasses.front().chooseAt;
    for (const auto& s : cls.subclasses) first = std::min(first, s.chooseAt);
    // Keeps the result at 1 or more, because 0 is reserved for a class without subclasses. Choices
    // at 3 and 2 give 2; a single choice at 0 gives 1.
    return std::max(first, 1);
}

SubclassChoice subclassChoice(const ClassTemplate* cls, const ClassEntry& entry) {
    SubclassChoice out;
    // The stored subclass is reported even when the class is null or has no subclasses. The
    // options are likewise listed before the level is reached; only `offered` tells whether it is
    // time to choose.
    out.chosen = entry.subclass.value_or("");
    if (!cls || cls->subclasses.empty()) return out;
    out.offered = entry.level >= subclassLevel(*cls);
    for (const auto& s : cls->subclasses) out.options.emplace_back(s.id, s.name.empty() ? s.id : s.name);
    return out;
}

// ---- background ----

std::string purseText(const Coins& money) {
    const std::string coins = coinsText(coinAmounts(money), ", ");
    // The caption is added only when there are coins; `gearRows` relies on the empty text to leave
    // out the purse row.
    return coins.empty() ? coins : "Кошель: " + coins;
}

std::vector<GearRow> gearRows(const BackgroundTemplate& bg, const Library& library, const std::map<int, std::string>& picks) {
    std::vector<GearRow> rows;
    const std::string purse = bg.money ? purseText(*bg.money) : "";
    if (bg.gear.empty() && purse.empty()) return rows;
    // A first pass decides the form of the list: `anyItemLine` means some line names items,
    // `anyKnown` that the Library holds at least one of them. One known item is enough for the
    // detailed form, and so is a list made only of notes.
    bool anyKnown = false, anyItemLine = false;
    for (const auto& g : bg.gear) {
        if (g.ref) {
            anyItemLine = true;
            anyKnown = anyKnown || library.item(*g.ref);
        }
        if (!g.choose.empty()) {
            anyItemLine = true;
            for (const auto& ref : g.choose) anyKnown = anyKnown || library.item(ref);
        }
    }
    auto label = [](const GearEntry& g) { return imp::capitalizeFirst(g.label.value_or("")); };
    if (anyItemLine && !anyKnown) {
        if (bg.equipment && !text::trim(*bg.equipment).empty()) {
            // The single row stands for the whole list and not for one line, hence the index -1;
            // the purse row uses the same mark.
            rows.push_back({"note", -1, std::string(text::trim(*bg.equipment)), {}, {}});
        } else {
            for (std::size_t i = 0; i < bg.gear.size(); ++i) {
                const auto& g = bg.gear[i];
                const std::string t = g.note ? *g.note : !g.choose.empty() ? label(g) + " (на выбор)" : g.ref.value_or("");
                rows.push_back({"note", static_cast<int>(i), t, {}, {}});
            }
        }
    } else {
        for (std::size_t i = 0; i < bg.gear.size(); ++i) {
            const auto& g = bg.gear[i];
            const int line = static_cast<int>(i);
            if (!g.choose.empty()) {
                GearRow row{"choice", line, label(g) + ":", {}, {}};
                for (const auto& ref : g.choose)
                    if (const Template* t = library.get(TemplateKind::Item, ref)) row.options.emplace_back(ref, t->name);
                // With no known option there is nothing to pick. The kind "open" keeps the row out
                // of the choices counted by `gearGrant`, so it can't block the button.
                if (row.options.empty()) {
                    row.kind = "open";
                    row.text = label(g) + " (на выбор)";
                } else if (auto it = picks.find(line); it != picks.end()) {
                    row.picked = it->second;
                }
                rows.push_back(std::move(row));
            } else if (g.ref) {
                std::string t = nameIn(library, TemplateKind::Item, *g.ref);
                if (g.qty > 1) t += " ×" + std::to_string(g.qty);
                rows.push_back({"item", line, t, {}, {}});
            } else if (g.note) {
                rows.push_back({"note", line, imp::capitalizeFirst(*g.note), {}, {}});
            }
        }
    }
    if (!purse.empty()) rows.push_back({"purse", -1, purse, {}, {}});
    return rows;
}

std::vector<GearItem> resolveGear(const BackgroundTemplate& bg, const Library& library,
                                  const std::map<int, std::string>& picks) {
    std::vector<GearItem> out;
    for (std::size_t i = 0; i < bg.gear.size(); ++i) {
        const auto& g = bg.gear[i];
        if (!g.choose.empty()) {
            auto it = picks.find(static_cast<int>(i));
            // A pick counts only if the Library has the item and the line really offers it, which
            // drops picks left over from another background. An unpicked choice and a plain note
            // add nothing.
            if (it != picks.end() && library.item(it->second) &&
                std::find(g.choose.begin(), g.choose.end(), it->second) != g.choose.end())
                out.push_back({it->second, 1});
        } else if (g.ref && library.item(*g.ref)) {
            // A quantity below 1 is raised to 1, so a listed item is given at least once.
            out.push_back({*g.ref, std::max(1, g.qty)});
        }
    }
    return out;
}

GearGrant gearGrant(const Character& c, const BackgroundTemplate& bg, const Library& library,
                    const std::map<int, std::string>& picks) {
    GearGrant out;
    // Here `open` counts the choice rows, not rows of the kind "open". With 2 choices and 1 pick
    // `allPicked` is false; with no choices 0 equals 0 and it is true.
    int open = 0, picked = 0;
    for (const auto& row : gearRows(bg, library, picks))
        if (row.kind == "choice") {
            ++open;
            if (!row.picked.empty()) ++picked;
        }
    out.allPicked = picked == open;
    out.granted = c.choices.gearGranted.value_or(false);
    // After the grant, a kit without choices is finished at once. One with choices stays active so
    // that picks made later can still be added.
    out.done = out.granted && open == 0;
    out.button = out.done        ? "Снаряжение внесено"
                 : out.granted   ? "Добавить выбранные предметы"
                 : out.allPicked ? "Внести снаряжение в Инвентарь"
                                 : "Сначала выберите пункты «на выбор»";
    out.enabled = out.allPicked && !out.done;
    if (!out.enabled) return out;

    // Works on the list returned by `openBundles`, so the inventory is compared with those refs
    // and not with the kit's own lines.
    for (const auto& item : openBundles(resolveGear(bg, library, picks), library)) {
        const bool carried = std::any_of(c.inventory.begin(), c.inventory.end(), [&](auto& e) { return e.ref == item.ref; });
        // Carried items are skipped only after the grant. On the first press the kit is added in
        // full, even if the hero already has one of its items.
        if (out.granted && carried) continue;
        // `adds` holds one ref per unit, so a quantity of 3 puts the same ref in three times.
        for (int i = 0; i < item.qty; ++i) out.adds.push_back(item.ref);
    }
    // Coins are given on the first press only, or each later press would pay them again. The patch
    // holds new totals, not increments: 10 held and 15 granted store 25. Coins the background
    // doesn't give are left out and keep their amounts.
    if (bg.money && !out.granted) {
        const auto adds = coinAmounts(*bg.money);
        const auto have = c.money ? coinAmounts(*c.money) : std::array<int, 5>{};
        Json money = Json::object();
        for (std::size_t i = 0; i < kCoins.size(); ++i)
            if (adds[i] != 0) money[std::string(kCoins[i].key)] = have[i] + adds[i];
        if (!money.empty()) out.money = money;
    }
    out.markGranted = !out.granted;
    if (out.granted && out.adds.empty()) {
        // Everything picked is already carried: nothing left to add.
        out.done = true;
        out.enabled = false;
        out.button = "Снаряжение внесено";
    }
    return out;
}

std::map<int, std::string> carriedGearPicks(const Character& character, const BackgroundTemplate& bg,
                                            std::map<int, std::string> picks) {
    // Before the grant, a carried item says nothing about the kit, so the picks go back unchanged.
    if (!character.choices.gearGranted.value_or(false)) return picks;
    auto carried = [&](const std::string& ref) {
        return std::any_of(character.inventory.begin(), character.inventory.end(), [&](auto& e) { return e.ref == ref; });
    };
    // An option that a fixed line of the kit also gives says nothing of the choice:
    // it is taken only when no other option is carried.
    auto fixed = [&](const std::string& ref) {
        return std::any_of(bg.gear.begin(), bg.gear.end(), [&](const GearEntry& g) { return g.ref && *g.ref == ref; });
    };
    for (std::size_t i = 0; i < bg.gear.size(); ++i) {
        const int line = static_cast<int>(i);
        // A pick already made for the line wins over anything found in the inventory.
        if (bg.gear[i].choose.empty() || picks.count(line)) continue;
        // The first pass ignores options that a fixed line also gives, and the second admits them.
        // With a fixed A and a choice of A or B, a hero carrying both gets B, and one carrying
        // only A gets A. Within a pass the first carried option in list order is kept.
        for (const bool allowFixed : {false, true})
            for (const auto& ref : bg.gear[i].choose)
                if (!picks.count(line) && carried(ref) && (allowFixed || !fixed(ref))) picks[line] = ref;
    }
    return picks;
}

}  // namespace vm
