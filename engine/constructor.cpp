/*
 * Builds the lists of homebrew records, groups repeated records, and moves a hero's references
 * from one record id to another. constructorSections walks the library kind by kind and asks
 * constructorSubtitle for each row's second line. findRepeatGroups yields a keepId and the ids to
 * remove, which fit repointReferences as `to` and `from`, one removed id per call. Only
 * repointReferences modifies what it is given; the rest read the library and return new values.
 */
#include "engine/constructor.h"

#include "engine/editor.h"
#include "engine/import/text_util.h"
#include "engine/links.h"
#include "engine/text/collate.h"
#include "engine/text/utf8.h"

#include <algorithm>
#include <array>

namespace vm {
namespace {

struct SectionInfo {
    TemplateKind kind;
    const char* title;
};

// Fixes both the order of the returned sections and which kinds get one: a kind left out of this
// table has no section.
constexpr std::array<SectionInfo, 9> kSections = {{
    {TemplateKind::Spell, "Заклинания"},
    {TemplateKind::Item, "Предметы"},
    {TemplateKind::Invocation, "Воззвания"},
    {TemplateKind::Feat, "Черты"},
    {TemplateKind::Class, "Классы"},
    {TemplateKind::Race, "Расы"},
    {TemplateKind::Creature, "Существа"},
    {TemplateKind::Condition, "Состояния"},
    {TemplateKind::Background, "Предыстории"},
}};

// Separate from the section order: it sets the order of the repeat groups, and a kind left out is
// not searched for repeats.
constexpr std::array<TemplateKind, 9> kRepeatOrder = {
    TemplateKind::Spell,    TemplateKind::Item,       TemplateKind::Feat,  TemplateKind::Invocation, TemplateKind::Condition,
    TemplateKind::Creature, TemplateKind::Background, TemplateKind::Race,  TemplateKind::Class};

// The first `n` characters of a UTF-8 text and "…" when it is longer.
std::string clip(std::string_view s, std::size_t n) {
    std::size_t chars = 0, i = 0;
    while (i < s.size() && chars < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the sequence, so the cut falls between characters: 40
        // Cyrillic letters of 2 bytes end at byte 80. Expects valid UTF-8.
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++chars;
    }
    // Also true when the text has exactly n characters, so a text that just fits gets no ellipsis.
    if (i >= s.size()) return std::string(s);
    return std::string(s.substr(0, i)) + "…";
}

}  // namespace

// Each case casts to the template type of its kind and uses the pointer without a null test, so a
// record's kind and its stored type must agree.
std::string constructorSubtitle(const Template& t) {
    switch (t.kind) {
        case TemplateKind::Spell: {
            const auto* s = t.as<SpellTemplate>();
            std::vector<std::string> classes;
            for (const auto& c : s->classes) classes.push_back(editorOptionLabel("classes", c));
            return (s->level == 0 ? std::string("Заговор") : std::to_string(s->level) + " круг") + " · " +
                   imp::join(classes, ", ");
        }
        case TemplateKind::Item: {
            const auto* i = t.as<ItemTemplate>();
            std::string out = editorOptionLabel("itemKind", i->kind);
            if (i->rarity && !i->rarity->empty()) out += " · " + *i->rarity;
            return out;
        }
        case TemplateKind::Invocation: {
            const auto* v = t.as<InvocationTemplate>();
            if (v->requires_ && v->requires_->minWarlockLevel)
                return "с " + std::to_string(*v->requires_->minWarlockLevel) + " ур.";
            return "без требований";
        }
        case TemplateKind::Feat: {
            const auto* f = t.as<FeatTemplate>();
            return f->prerequisite && !f->prerequisite->empty() ? "требование: " + *f->prerequisite : "без требований";
        }
        case TemplateKind::Class: {
            const auto* c = t.as<ClassTemplate>();
            std::string out = "к" + std::to_string(c->hitDie);
            if (c->spellcasting) out += " · заклинатель";
            if (!c->resources.empty()) out += " · " + std::to_string(c->resources.size()) + " ресурс.";
            return out;
        }
        case TemplateKind::Race: {
            const auto* r = t.as<RaceTemplate>();
            std::string out = "скорость " + std::to_string(r->speed) + " фт";
            if (!r->traits.empty()) out += " · " + std::to_string(r->traits.size()) + " черт";
            return out;
        }
        case TemplateKind::Creature: {
            const auto* c = t.as<CreatureTemplate>();
            return c->kind + " · ПО " + c->cr;
        }
        case TemplateKind::Condition: return clip(t.as<ConditionTemplate>()->text, 40);
        case TemplateKind::Background: {
            const auto* b = t.as<BackgroundTemplate>();
            return std::to_string(b->skillProficiencies.size()) + " навык. · " + b->feature.name;
        }
    }
    // Every case above returns, so this is reached only by a kind value outside the enumerators
    // listed.
    return {};
}

std::vector<ConstructorSection> constructorSections(const Library& library, const std::set<std::string>& storedIds,
                                                    std::string_view search) {
    const std::string needle = text::lowerRu(text::trim(search));
    std::vector<ConstructorSection> out;
    for (const auto& info : kSections) {
        ConstructorSection s{info.kind, std::string(kindPlural(info.kind)), info.title,
                             std::string(kindRussian(info.kind)), {}};
        for (const auto& t : library.of(info.kind)) {
            if (t->source != "хоумбрю" || !storedIds.count(t->id)) continue;
            if (!needle.empty() && text::lowerRu(t->name).find(needle) == std::string::npos) continue;
            s.rows.push_back({t->id, t->name, constructorSubtitle(*t)});
        }
        // A section is added even when no row passed the filters, so the result always has one
        // entry per kSections element.
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<RepeatGroup> findRepeatGroups(const Library& library, const std::set<std::string>& storedIds) {
    std::vector<RepeatGroup> out;
    for (TemplateKind kind : kRepeatOrder) {
        for (const DuplicateGroup& g : findDuplicates(library.of(kind).items())) {
            std::vector<TemplatePtr> members = g.drop;
            // The record findDuplicates chose to keep goes first, so the search below prefers it
            // when several members are compiled in.
            members.insert(members.begin(), g.keep);
            // A compiled-in member (one the store does not hold, whatever its source)
            // cannot be removed, so it is the one kept.
            const auto compiledIn = std::find_if(members.begin(), members.end(),
                                                 [&](const TemplatePtr& m) { return !storedIds.count(m->id); });
            // If the suggested keep A and a dropped B are stored but a dropped C is not, C becomes
            // the kept one, and A and B are then candidates for removal.
            const TemplatePtr keep = compiledIn != members.end() ? *compiledIn : g.keep;
            RepeatGroup r{kind, g.name, keep->id, {}};
            for (const auto& m : members)
                if (m != keep && storedIds.count(m->id) && !isSrdSourced(*m)) r.ids.push_back(m->id);
            // A group whose other members are all compiled in or SRD records has nothing to remove
            // and is left out.
            if (!r.ids.empty()) out.push_back(std::move(r));
        }
    }
    return out;
}

namespace {

// Reports whether the id matched, so callers can combine the results into one changed flag.
bool swapIn(std::string& ref, const std::string& from, const std::string& to) {
    if (ref != from) return false;
    ref = to;
    return true;
}

// Replaces `from` by `to` in a list of ids, keeping one of each.
bool swapInList(std::vector<std::string>& list, const std::string& from, const std::string& to) {
    auto it = std::find(list.begin(), list.end(), from);
    if (it == list.end()) return false;
    // Moving A to B turns [A, B] into [B], while [A, C] becomes [B, C] with the position kept. An
    // id is expected at most once in a list.
    if (std::find(list.begin(), list.end(), to) != list.end())
        list.erase(it);
    else
        *it = to;
    return true;
}

// An absent list stays absent and counts as unchanged; a present one goes to the vector overload
// above.
bool swapInList(std::optional<std::vector<std::string>>& list, const std::string& from, const std::string& to) {
    return list && swapInList(*list, from, to);
}

// Moves the value stored under `from` to the key `to`. With the standard maps emplace does not
// overwrite, so a value already held under `to` stays and the moved one is dropped.
template <class Map>
bool swapKey(std::optional<Map>& map, const std::string& from, const std::string& to) {
    if (!map) return false;
    auto it = map->find(from);
    if (it == map->end()) return false;
    // The value has to be moved out before the erase, which destroys the element and invalidates
    // the iterator.
    auto value = std::move(it->second);
    map->erase(it);
    map->emplace(to, std::move(value));
    return true;
}

}  // namespace

bool repointReferences(Character& c, TemplateKind kind, const std::string& from, const std::string& to) {
    // More than a shortcut: with equal ids swapInList would find `to` at the same element and
    // erase it, and the inventory merge would add an entry to itself and then erase it.
    if (from == to) return false;
    bool changed = false;
    switch (kind) {
        case TemplateKind::Item: {
            // Points at the entry the dropped ones merge into, or at end() while there is none. It
            // must stay valid across the erasures in the loop.
            auto kept = std::find_if(c.inventory.begin(), c.inventory.end(), [&](const auto& e) { return e.ref == to; });
            for (auto it = c.inventory.begin(); it != c.inventory.end();) {
                if (it->ref != from) {
                    ++it;
                    continue;
                }
                changed = true;
                if (kept != c.inventory.end()) {
                    // 2 carried under `to` and 3 under `from` become 5. The merged entry is
                    // equipped or attuned if either of the two was.
                    kept->qty = kept->quantity() + it->quantity();
                    kept->equipped = kept->equipped || it->equipped;
                    kept->attuned = kept->attuned || it->attuned;
                    // Erasing shifts later elements and invalidates iterators to them, so both
                    // positions are taken first and `kept` is rebuilt. With kept at 4 and the
                    // erased entry at 1 it moves to 3; with kept at 0 and the erased entry at 2 it
                    // stays at 0.
                    const auto keptIndex = kept - c.inventory.begin();
                    const auto itIndex = it - c.inventory.begin();
                    it = c.inventory.erase(it);
                    kept = c.inventory.begin() + (keptIndex > itIndex ? keptIndex - 1 : keptIndex);
                } else {
                    // With no entry under `to` yet, the first match is renamed in place and
                    // becomes the target for later matches.
                    it->ref = to;
                    kept = it;
                    ++it;
                }
            }
            if (c.state.quickSlots)
                for (auto& slot : *c.state.quickSlots) changed |= swapIn(slot, from, to);
            break;
        }
        case TemplateKind::Spell:
            // The |= operator always evaluates its right side. With || the prepared spells would
            // be skipped once the known ones had changed.
            changed |= swapInList(c.choices.knownSpells, from, to);
            changed |= swapInList(c.choices.preparedSpells, from, to);
            if (c.choices.featSpells)
                for (auto& entry : *c.choices.featSpells) changed |= swapInList(entry.second.spells, from, to);
            if (c.state.concentration) changed |= swapIn(*c.state.concentration, from, to);
            break;
        case TemplateKind::Feat:
            // The ability and spell choices of a feat are keyed by its id, so they must move
            // together with the entry in the list or they would no longer be found under the feat.
            changed |= swapInList(c.choices.feats, from, to);
            changed |= swapKey(c.choices.featAbilities, from, to);
            changed |= swapKey(c.choices.featSpells, from, to);
            break;
        case TemplateKind::Invocation: changed |= swapInList(c.choices.invocations, from, to); break;
        case TemplateKind::Creature:
            if (c.companions)
                for (auto& e : *c.companions) changed |= swapIn(e.ref, from, to);
            break;
        case TemplateKind::Race: changed |= swapIn(c.race, from, to); break;
        case TemplateKind::Class:
            for (auto& e : c.classes) changed |= swapIn(e.ref, from, to);
            break;
        case TemplateKind::Background:
            if (c.choices.background) changed |= swapIn(*c.choices.background, from, to);
            break;
        // No field of the hero is touched for a condition, so the result is false.
        case TemplateKind::Condition: break;
    }
    return changed;
}

}  // namespace vm
