/*
 * Turns Library templates into entries that can be filtered without reading the templates' fields
 * again. kbList takes the records of one kind, has describe fill the search text, summary and chip
 * keys of each, sorts the entries by name and then derives the chip buttons from the finished
 * entries. kbFilter later matches a query against those prepared strings and returns indexes into
 * the same list. The chip keys are the contract between the steps: describe writes them, chipsFor
 * offers them and kbFilter compares them as whole strings, so a prefix changed in one place must
 * change in the others.
 */
#include "engine/knowledge.h"

#include "core/library_build.h"
#include "engine/entry_detail.h"
#include "engine/text/collate.h"
#include "engine/text/utf8.h"
#include "engine/vocab.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vm {

namespace {

constexpr KbType kTypes[] = {
    {"spells", "Заклинания", "Заклинание", TemplateKind::Spell, "ra-book"},
    {"backgrounds", "Предыстории", "Предыстория", TemplateKind::Background, "ra-scroll-unfurled"},
    {"races", "Расы", "Раса", TemplateKind::Race, "ra-player"},
    {"classes", "Классы", "Класс", TemplateKind::Class, "ra-helmet"},
    {"feats", "Черты", "Черта", TemplateKind::Feat, "ra-trophy"},
    {"invocations", "Воззвания", "Воззвание", TemplateKind::Invocation, "ra-burning-eye"},
    {"conditions", "Состояния", "Состояние", TemplateKind::Condition, "ra-bleeding-eye"},
    {"creatures", "Существа", "Существо", TemplateKind::Creature, "ra-wolf-head"},
    {"items", "Предметы", "Предмет", TemplateKind::Item, "ra-vest"},
};

// Maps the stored source to the key that KbQuery::source is compared with. An empty source counts
// as "srd", and so does one that starts with those letters in either case; the other two words
// must match exactly.
std::string sourceKeyOf(std::string_view source) {
    const std::string s(text::trim(source));
    if (s.empty() || text::lowerRu(s).rfind("srd", 0) == 0) return "srd";
    if (s == "импорт") return "import";
    if (s == "хоумбрю") return "home";
    return "other";
}

std::string skillRu(const std::string& key) {
    const SkillInfo* s = findSkill(key);
    return s ? std::string(s->ru) : key;
}
std::string abilityRu(const std::string& key) {
    const AbilityInfo* a = findAbility(key);
    return a ? std::string(a->ru) : key;
}
std::string schoolRu(const std::string& key) {
    const SchoolInfo* s = findSchool(key);
    return s ? std::string(s->ru) : key;
}
// An id outside the table is returned as it is, so such a class still gets a chip label.
std::string classRu(const std::string& id) {
    static const std::map<std::string, std::string> names = {
        {"bard", "Бард"},       {"cleric", "Жрец"},      {"druid", "Друид"},     {"paladin", "Паладин"},
        {"ranger", "Следопыт"}, {"sorcerer", "Чародей"}, {"warlock", "Колдун"}, {"wizard", "Волшебник"}};
    auto it = names.find(id);
    return it == names.end() ? id : it->second;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) { return text::joinNonEmpty(parts, sep); }

// The search text: every part joined with spaces, then folded.
struct Search {
    std::string text;
    // The space before each part keeps the last word of one from running into the first word of
    // the next.
    Search& add(const std::string& s) {
        if (!s.empty()) {
            text += ' ';
            text += s;
        }
        return *this;
    }
    Search& add(const std::optional<std::string>& s) { return s ? add(*s) : *this; }
    // kbFilter folds the typed text with the same function; its plain find works only while both
    // sides use it.
    std::string folded() const { return text::searchFold(text); }
};

// Returns -1 for no rating, which challengeBand tests before the other bands, and 0 for text that
// holds no number.
double crValue(std::string_view cr) {
    const std::string s(text::trim(cr));
    if (s.empty() || s == "—") return -1;
    const auto slash = s.find('/');
    try {
        // A fraction is split first because stod would stop at the slash and read "1/4" as 1
        // instead of 0.25.
        if (slash != std::string::npos) {
            const double a = std::stod(s.substr(0, slash)), b = std::stod(s.substr(slash + 1));
            return b == 0 ? 0 : a / b;
        }
        return std::stod(s);
    } catch (const std::exception&) {
        return 0;
    }
}

std::string creatureKindWord(std::string_view kind) {
    const std::string s(text::trim(kind));
    // The separators are ASCII bytes, which never occur inside a multi-byte UTF-8 letter, so the
    // cut cannot split one; "гуманоид (эльф)" gives "гуманоид", and with no separator substr takes
    // the whole text.
    const auto cut = s.find_first_of(" (,");
    const std::string word = s.substr(0, cut);
    return word.empty() ? "—" : word;
}

bool raisesAbility(const FeatTemplate& f) {
    if (f.abilityChoice) return true;
    return std::any_of(f.modifiers.begin(), f.modifiers.end(),
                       [](const Modifier& m) { return m.target.kind == "abilityScore"; });
}

// Fills search, summary and chips by the template's actual type, the first matching branch
// deciding. Conditions and creatures get no summary, and only feats, items, spells and creatures
// get chips, the same kinds that chipsFor has cases for.
void describe(KbEntry& e, const Template& t, std::set<std::string>& classIds) {
    Search search;
    search.add(t.name);
    if (const auto* bg = t.as<BackgroundTemplate>()) {
        std::vector<std::string> skills;
        for (const auto& s : bg->skillProficiencies) skills.push_back(skillRu(s));
        search.add(bg->feature.name).add(bg->feature.text).add(bg->text).add(bg->notes).add(join(bg->tools, " "))
            .add(join(skills, " "));
        std::string line = join(skills, ", ");
        // Free choices follow the fixed skills: two fixed and one free read "X, Y +1", and no
        // fixed ones just "+1".
        if (bg->skillChoices && bg->skillChoices->count > 0)
            line += (line.empty() ? "" : " ") + std::string("+") + std::to_string(bg->skillChoices->count);
        e.summary = join({line, bg->feature.name}, " · ");
    } else if (const auto* race = t.as<RaceTemplate>()) {
        for (const auto& tr : race->traits) search.add(tr.name).add(tr.text);
        std::vector<std::string> bonuses;
        // Walking kAbilities instead of the map gives the bonuses in that table's order.
        for (const auto& a : kAbilities) {
            auto it = race->abilityBonuses.find(std::string(a.key));
            // to_string writes the minus itself, so only a positive bonus needs a sign added; 2
            // becomes "+2" and 0 is left out.
            if (it != race->abilityBonuses.end() && it->second != 0)
                bonuses.push_back(std::string(a.ru) + (it->second > 0 ? "+" : "") + std::to_string(it->second));
        }
        e.summary = join({bonuses.empty() ? std::string("2+1 или 1/1/1") : join(bonuses, " "),
                          std::to_string(race->speed) + " фт",
                          race->subraces.empty() ? std::string() : "подрас: " + std::to_string(race->subraces.size())},
                         " · ");
    } else if (const auto* cls = t.as<ClassTemplate>()) {
        for (const auto& [level, features] : cls->progression)
            for (const auto& f : features) search.add(f.name).add(f.text);
        for (const auto& sc : cls->subclasses) search.add(sc.name);
        e.summary = join({"к" + std::to_string(cls->hitDie),
                          cls->spellcasting ? "заклинатель (" + abilityRu(cls->spellcasting->ability) + ")" : std::string(),
                          cls->subclasses.empty() ? std::string() : std::to_string(cls->subclasses.size()) + " архетип."},
                         " · ");
    } else if (const auto* feat = t.as<FeatTemplate>()) {
        search.add(feat->text).add(feat->prerequisite);
        // A prerequisite of blanks counts as none, and the same flag drives both the summary and
        // the "noprereq" chip, so the two agree.
        const bool none = !feat->prerequisite || text::trim(*feat->prerequisite).empty();
        e.summary = none ? "без требований" : "требование: " + std::string(text::trim(*feat->prerequisite));
        if (none) e.chips.insert("noprereq");
        if (raisesAbility(*feat)) e.chips.insert("half");
    } else if (const auto* inv = t.as<InvocationTemplate>()) {
        search.add(inv->text);
        const auto level = inv->requires_ ? inv->requires_->minWarlockLevel : std::nullopt;
        e.summary = level ? "с " + std::to_string(*level) + " ур." : "без требований";
    } else if (const auto* cond = t.as<ConditionTemplate>()) {
        search.add(cond->text);
    } else if (const auto* item = t.as<ItemTemplate>()) {
        const std::string kind = itemKindName(item->kind);
        search.add(item->description).add(kind).add(item->rarity);
        e.summary = join({kind, item->rarity.value_or("")}, " · ");
        e.chips.insert("kind:" + item->kind);
        if (item->rarity && !text::trim(*item->rarity).empty()) e.chips.insert("rarity:" + std::string(text::trim(*item->rarity)));
        if (item->requiresAttunement) e.chips.insert("attune");
    } else if (const auto* sp = t.as<SpellTemplate>()) {
        search.add(sp->text).add(schoolRu(sp->school)).add(sp->components).add(sp->material).add(sp->duration).add(sp->book)
            .add(join(sp->tags, " ")).add(join(sp->classes, " "));
        for (const auto& tag : sp->tags) search.add(std::string(spellTagLabel(tag)));
        e.summary = join({sp->level == 0 ? std::string("заговор") : std::to_string(sp->level) + " круг",
                          text::lowerRu(schoolRu(sp->school)), sp->concentration ? "конц." : "",
                          sp->ritual ? "ритуал" : ""},
                         " · ");
        e.chips.insert("circle:" + std::to_string(sp->level));
        e.chips.insert("school:" + sp->school);
        for (const auto& c : sp->classes) {
            e.chips.insert("class:" + c);
            classIds.insert(c);
        }
        if (sp->concentration) e.chips.insert("conc");
        if (sp->ritual) e.chips.insert("ritual");
    } else if (const auto* cr = t.as<CreatureTemplate>()) {
        e.chips.insert("band:" + challengeBand(cr->cr));
        e.chips.insert("ckind:" + creatureKindWord(cr->kind));
    }
    e.search = search.folded();
}

bool has(const std::vector<KbEntry>& entries, const std::string& chip) {
    return std::any_of(entries.begin(), entries.end(), [&](const KbEntry& e) { return e.chips.count(chip) > 0; });
}

// The distinct chip keys with `prefix`, without the prefix.
std::vector<std::string> valuesOf(const std::vector<KbEntry>& entries, std::string_view prefix) {
    // The set drops repeats and leaves the values in byte order, which callers keep or replace
    // with sortedBy.
    std::set<std::string> out;
    for (const auto& e : entries)
        for (const auto& c : e.chips)
            if (c.rfind(prefix, 0) == 0) out.insert(c.substr(prefix.size()));
    return {out.begin(), out.end()};
}

// Builds the buttons from the finished entries, so it must run after describe has handled the
// whole list. Circle, school, class, kind, rarity and band buttons appear only when some entry
// carries the key; the flag chips such as "conc" are offered regardless.
std::vector<KbChip> chipsFor(TemplateKind kind, const std::vector<KbEntry>& entries) {
    std::vector<KbChip> chips;
    auto sortedBy = [](std::vector<std::string> values, auto label) {
        // Compares by label, not by key, since the label is what the reader sees on the button.
        std::stable_sort(values.begin(), values.end(),
                         [&](const std::string& a, const std::string& b) { return text::lessRu(label(a), label(b)); });
        return values;
    };
    switch (kind) {
    case TemplateKind::Spell: {
        for (int level = 0; level <= 9; ++level)
            if (has(entries, "circle:" + std::to_string(level)))
                chips.push_back({"circle:" + std::to_string(level), level == 0 ? "Заговор" : std::to_string(level) + " круг"});
        for (const auto& s : sortedBy(valuesOf(entries, "school:"), schoolRu)) chips.push_back({"school:" + s, schoolRu(s)});
        for (const auto& c : sortedBy(valuesOf(entries, "class:"), classRu)) chips.push_back({"class:" + c, classRu(c)});
        chips.push_back({"conc", "концентрация"});
        chips.push_back({"ritual", "ритуал"});
        break;
    }
    case TemplateKind::Item:
        for (const auto& k : valuesOf(entries, "kind:")) chips.push_back({"kind:" + k, itemKindName(k)});
        for (const auto& r : valuesOf(entries, "rarity:")) chips.push_back({"rarity:" + r, r});
        chips.push_back({"attune", "требует настройки"});
        break;
    case TemplateKind::Creature: {
        // These strings must equal those challengeBand returns, dashes included, or the band gets
        // no button.
        for (const char* band : {"до 1", "2–4", "5–10", "11+", "без ПО"})
            if (has(entries, std::string("band:") + band))
                chips.push_back({std::string("band:") + band,
                                 std::string_view(band) == "без ПО" ? std::string(band) : std::string("ПО ") + band});
        const auto kinds = sortedBy(valuesOf(entries, "ckind:"), [](const std::string& s) { return s; });
        // With a single kind the filter would pass every entry, so the row is left out.
        if (kinds.size() > 1)
            for (const auto& k : kinds) chips.push_back({"ckind:" + k, k});
        break;
    }
    case TemplateKind::Feat:
        chips.push_back({"noprereq", "без требований"});
        chips.push_back({"half", "полу-черты (+1)"});
        break;
    default: break;
    }
    return chips;
}

}  // namespace

std::span<const KbType> kbTypes() { return kTypes; }

// The pointer leads into the constant table and stays valid for the whole run.
const KbType* findKbType(std::string_view key) {
    for (const auto& t : kTypes)
        if (t.key == key) return &t;
    return nullptr;
}

std::string challengeBand(std::string_view cr) {
    // Upper bounds are inclusive and tested in rising order: "1/2" is 0.5 and lands in "до 1", "4"
    // in "2–4", "5" in "5–10".
    const double v = crValue(cr);
    if (v < 0) return "без ПО";
    if (v <= 1) return "до 1";
    if (v <= 4) return "2–4";
    if (v <= 10) return "5–10";
    return "11+";
}

namespace {
// Shared by kbCount and kbList, so a button's count equals the length of its list.
std::vector<TemplatePtr> listed(const Library& library, TemplateKind kind) {
    const auto& items = library.of(kind).items();
    return kind == TemplateKind::Class ? preferHomebrew(items) : items;
}
}  // namespace

std::size_t kbCount(const Library& library, TemplateKind kind) { return listed(library, kind).size(); }

KbList kbList(const Library& library, const BuiltinIndex& builtin, TemplateKind kind) {
    KbList out;
    std::set<std::string> classIds;
    // Filled before the loop, since each entry stores a bare pointer to a template that these
    // records hold.
    out.records = listed(library, kind);
    for (const TemplatePtr& t : out.records) {
        KbEntry e;
        e.t = t.get();
        e.sourceKey = sourceKeyOf(t->source);
        e.builtin = builtin.of(kind).contains(t->id);
        describe(e, *t, classIds);
        out.entries.push_back(std::move(e));
    }
    // Only the entries are reordered, so an index into entries does not match records.
    std::stable_sort(out.entries.begin(), out.entries.end(),
                     [](const KbEntry& a, const KbEntry& b) { return text::compareRu(a.t->name, b.t->name) < 0; });
    out.chips = chipsFor(kind, out.entries);
    return out;
}

std::string_view kbChipRow(std::string_view key) {
    const auto colon = key.find(':');
    return colon == std::string_view::npos ? key : key.substr(0, colon);
}

std::vector<std::size_t> kbFilter(const KbList& list, const KbQuery& query) {
    // The selected chips by row: an entry must have one chip of every row.
    std::map<std::string_view, std::vector<const std::string*>> rows;
    // The map keys view strings inside query.chips, which outlives them. "circle:1", "circle:3"
    // and "conc" make two rows, so a spell passes with circle 1 or 3 and concentration.
    for (const auto& c : query.chips) rows[kbChipRow(c)].push_back(&c);
    const std::string needle = text::searchFold(text::trim(query.search));
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        const KbEntry& e = list.entries[i];
        if (query.source != "all" && e.sourceKey != query.source) continue;
        if (!needle.empty() && e.search.find(needle) == std::string::npos) continue;
        bool ok = true;
        for (const auto& [row, keys] : rows)
            if (std::none_of(keys.begin(), keys.end(), [&](const std::string* k) { return e.chips.count(*k) > 0; })) {
                ok = false;
                break;
            }
        if (ok) out.push_back(i);
    }
    // The entries are already in rising name order, so reversing the hits is enough and needs no
    // second sort.
    if (query.descending) std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace vm
