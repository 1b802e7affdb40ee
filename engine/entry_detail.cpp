/*
 * Turns a typed library template into JSON display blocks such as texts, captions, definition
 * rows, chips, lists and sections. entryDetailBlocks picks a builder by the template's type, and
 * the builder appends to one array, so the order of its calls is the order of the blocks on the
 * card. The add helpers drop blank content, which lets builders pass optional fields straight
 * through. Groups are mostly gathered in a temporary array first, so that a caption is written
 * only when something follows it. creatureStatBlock gives a second view of a creature, one object
 * with fixed keys, and shares creatureLines and the action texts with the block view. Keys become
 * Russian names through the vocabulary and the library, and a key with no match is shown as
 * stored.
 */
#include "engine/entry_detail.h"

#include "engine/data/builtin.h"
#include "engine/formula.h"
#include "engine/spellcasting.h"
#include "engine/text/collate.h"
#include "engine/text/utf8.h"
#include "engine/vocab.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace vm {

namespace {

// A string that trims to nothing counts as no value. The helpers below share this test, so a field
// holding only spaces is dropped just like an empty one.
bool blank(std::string_view s) { return text::trim(s).empty(); }

// Blank parts are skipped before the separator is added, so {"a", " ", "b"} with ", " gives "a, b"
// with no doubled comma. The result is empty exactly when no part has visible text, and callers
// use that to leave out a whole row.
std::string joined(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (const auto& p : parts) {
        if (blank(p)) continue;
        if (!out.empty()) out += sep;
        out += text::trim(p);
    }
    return out;
}

// The same list with every entry mapped through `name`.
template <class Fn>
std::vector<std::string> mapped(const std::vector<std::string>& keys, Fn name) {
    std::vector<std::string> out;
    out.reserve(keys.size());
    for (const auto& k : keys) out.push_back(name(k));
    return out;
}

// Works on the first character and not on the first byte: a Cyrillic letter takes two bytes in
// UTF-8, and changing one of them alone would break the string. decodeUtf8 reports the length of
// that character in `len`, and the rest is copied unchanged.
std::string capitalized(std::string_view s) {
    s = text::trim(s);
    if (s.empty()) return {};
    std::size_t len = 0;
    text::decodeUtf8(s, 0, len);
    return text::upperRu(s.substr(0, len)) + std::string(s.substr(len));
}

// Numbers the Russian way: "0,5", "-2", "+1,5".
std::string ruNumber(double n) {
    // formatNumber writes a decimal point; only that character is swapped, so the sign and the
    // digits stay as they were.
    std::string s = formatNumber(n);
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}
// Zero takes the plus as well ("+0"); a negative number already carries its own minus from
// formatNumber.
std::string ruSigned(double n) { return n >= 0 ? "+" + ruNumber(n) : ruNumber(n); }

// An unknown key is returned as it stands, so data outside the vocabulary stays visible instead of
// leaving a gap. skillName and damageTypeName follow the same rule.
std::string abilityShort(std::string_view key) {
    const AbilityInfo* a = findAbility(key);
    return std::string(a ? a->ru : key);
}
std::string skillName(std::string_view key) {
    const SkillInfo* s = findSkill(key);
    return std::string(s ? s->ru : key);
}
// Free phrases also come through here and pass unchanged, since they match no damage type;
// defenceList depends on that.
std::string damageTypeName(std::string_view key) {
    const DamageTypeInfo* d = findDamageType(key);
    return std::string(d ? d->ru : key);
}


// ---- block builders ----

Json textBlock(std::string_view body, std::string_view lead, bool rule) {
    // `rule` is written into every text block, while `lead` is present only when there is one, so
    // a reader of the JSON has to treat the lead as optional.
    Json b{{"t", "text"}, {"text", std::string(text::trim(body))}};
    if (!lead.empty()) b["lead"] = std::string(lead);
    b["rule"] = rule;
    return b;
}

void addText(Json& out, std::string_view body, bool rule, std::string_view lead = {}) {
    // The check comes before the block is built, so a lead such as "Требование:" never appears
    // without a text after it.
    if (blank(body)) return;
    out.push_back(textBlock(body, lead, rule));
}
void addOptText(Json& out, const std::optional<std::string>& body, bool rule, std::string_view lead = {}) {
    if (body) addText(out, *body, rule, lead);
}

// A named paragraph: "Name." as the lead over the text; the name alone when there
// is no text, the text alone when there is no name.
void addNamed(Json& out, std::string_view name, std::string_view body, bool rule) {
    // Trimmed first because both the emptiness checks and the look at the last character below
    // depend on it.
    name = text::trim(name);
    if (blank(body)) {
        // A lone name becomes the body of the block, without a lead, and `rule` is forced to false
        // whatever the caller asked for.
        if (!name.empty()) out.push_back(textBlock(name, {}, false));
        return;
    }
    if (name.empty()) {
        out.push_back(textBlock(body, {}, rule));
        return;
    }
    // The name is known to be non-empty here, so back() is valid. Comparing one byte is enough
    // even for Russian names, because an ASCII mark never occurs inside a multi-byte UTF-8
    // character.
    const char last = name.back();
    const bool punctuated = last == '.' || last == ':' || last == '!' || last == '?';
    // A period is added only when the name has no closing mark of its own: "Ярость" becomes
    // "Ярость.", while "Ярость:" stays as it is.
    out.push_back(textBlock(body, punctuated ? std::string(name) : std::string(name) + ".", rule));
}

void addCaption(Json& out, std::string_view caption) { out.push_back(Json{{"t", "caption"}, {"text", caption}}); }

void addLine(Json& out, std::string_view line) {
    if (!blank(line)) out.push_back(Json{{"t", "line"}, {"text", std::string(text::trim(line))}});
}

// `type` becomes the block's "t" value, so the same code makes both the "list" and the "tags"
// blocks. If every item is blank, no block is written at all.
void addStrings(Json& out, const char* type, const std::vector<std::string>& items) {
    Json list = Json::array();
    for (const auto& s : items)
        if (!blank(s)) list.push_back(std::string(text::trim(s)));
    if (!list.empty()) out.push_back(Json{{"t", type}, {"items", std::move(list)}});
}

void addSection(Json& out, std::string_view title, bool collapsed, Json blocks) {
    // A section without content is dropped together with its title. classBlocks builds its block
    // by hand in the one case where an empty section must still show.
    if (blocks.empty()) return;
    out.push_back(Json{{"t", "section"}, {"title", title}, {"collapsed", collapsed}, {"blocks", std::move(blocks)}});
}

// `level` is passed through as a plain string ("resistance", "immunity" or "condition") that tells
// the groups of chips apart. As with the lists, blank items are skipped and a group without items
// is left out.
void addChips(Json& out, std::string_view label, std::string_view level, const std::vector<std::string>& items) {
    Json list = Json::array();
    for (const auto& s : items)
        if (!blank(s)) list.push_back(std::string(text::trim(s)));
    if (list.empty()) return;
    out.push_back(Json{{"t", "chips"}, {"label", label}, {"level", level}, {"items", std::move(list)}});
}

// A definition list; rows with an empty value are left out, and so is a list
// without rows.
class Defs {
public:
    // Label and value are copied into the row, so temporaries may be passed. Returning the object
    // itself allows calls to be chained.
    Defs& add(std::string_view label, std::string_view value) {
        if (!blank(value)) rows_.push_back(Json{{"label", label}, {"value", std::string(text::trim(value))}});
        return *this;
    }
    void flush(Json& out) {
        if (!rows_.empty()) out.push_back(Json{{"t", "defs"}, {"rows", std::move(rows_)}});
        // The rows were moved out above, so a fresh array is put back. creatureBlocks relies on
        // this: it flushes one Defs object twice, and the second list must start without rows from
        // the first.
        rows_ = Json::array();
    }

private:
    Json rows_ = Json::array();
};

// Ability bonuses over their short names, in the order of the six abilities and
// unknown keys after them.
void addBonuses(Json& out, const AbilityBonuses& bonuses) {
    Json items = Json::array();
    // A zero bonus is not shown. A map holding only zeros therefore yields no block, and
    // raceBlocks tests for that case beforehand.
    auto add = [&](const std::string& key, int n) {
        if (n != 0) items.push_back(Json{{"value", formatSigned(n)}, {"label", abilityShort(key)}});
    };
    // The first pass walks the vocabulary and not the map, which gives the fixed order of
    // abilities. The second pass walks the map and takes only keys the vocabulary lacks, so no
    // bonus is listed twice.
    for (const auto& a : kAbilities)
        if (auto it = bonuses.find(std::string(a.key)); it != bonuses.end()) add(it->first, it->second);
    for (const auto& [key, n] : bonuses)
        if (!isAbilityKey(key)) add(key, n);
    if (!items.empty()) out.push_back(Json{{"t", "bonuses"}, {"items", std::move(items)}});
}

// ---- backgrounds ----

std::string gearLine(const GearEntry& g, const Library& library) {
    // The sources are tried in a fixed order: a choice between items, then a single item
    // reference, then the note, then the label. The first that applies decides the line.
    if (!g.choose.empty()) {
        std::vector<std::string> names;
        bool resolved = false;
        for (const auto& ref : g.choose) {
            // One reference found in the library is enough to show the list of names. A reference
            // not found then appears in that list as its bare id, because nameIn falls back to it.
            resolved = resolved || library.get(TemplateKind::Item, ref);
            names.push_back(nameIn(library, TemplateKind::Item, ref));
        }
        // Bare ids read worse than the choice's own label.
        if (!resolved && g.label && !blank(*g.label)) return capitalized(*g.label);
        return joined(names, " или ");
    }
    if (g.ref && !blank(*g.ref)) {
        std::string line = nameIn(library, TemplateKind::Item, *g.ref);
        // The count is added only from two up: qty 20 gives the item's name with " ×20", and a
        // quantity of 1 is left unsaid.
        if (g.qty > 1) line += " ×" + std::to_string(g.qty);
        return line;
    }
    if (g.note) return capitalized(*g.note);
    if (g.label) return capitalized(*g.label);
    return {};
}

void backgroundBlocks(Json& out, const BackgroundTemplate& bg, const Library& library) {
    addNamed(out, bg.feature.name, bg.feature.text, true);
    addOptText(out, bg.text, false);
    addOptText(out, bg.notes, false, "Мастеру:");

    // Fixed skills and free choices share one row. Two known skills and a choice count of 1 give
    // "A, B · +1 на выбор"; with no fixed skills the row is just "+1 на выбор", without the dot.
    std::string skills = joined(mapped(bg.skillProficiencies, skillName), ", ");
    if (bg.skillChoices && bg.skillChoices->count > 0) {
        if (!skills.empty()) skills += " · ";
        skills += "+" + std::to_string(bg.skillChoices->count) + " на выбор";
    }
    std::vector<std::string> gear;
    for (const auto& g : bg.gear) gear.push_back(gearLine(g, library));
    // Decided before the money is appended below, so coins alone do not count as structured gear.
    // The result picks one of two forms: the itemised list under its own caption, or the free
    // equipment text as a row among the definitions.
    const bool hasGear = std::any_of(gear.begin(), gear.end(), [](const std::string& s) { return !blank(s); });

    Defs defs;
    defs.add("Навыки", skills).add("Инструменты", joined(bg.tools, ", ")).add("Языки", bg.languages.value_or(""));
    if (!hasGear) defs.add("Снаряжение", bg.equipment.value_or(""));
    defs.flush(out);

    if (hasGear) {
        if (bg.money) {
            // coinsText can come back empty, and then no line is added, so "Деньги:" does not
            // stand without an amount.
            const std::string money = coinsText(coinAmounts(*bg.money), ", ");
            if (!money.empty()) gear.push_back("Деньги: " + money);
        }
        addCaption(out, "Снаряжение");
        addStrings(out, "list", gear);
    }

    static constexpr std::array<std::string_view, 4> kTableNames = {"Черты характера", "Идеалы", "Привязанности",
                                                                    "Слабости"};
    Json tables = Json::array();
    // The index has to count tables without options too, because an unlabelled table is named by
    // its position. If the first table is empty and its section is dropped, the second is still
    // "Идеалы".
    for (std::size_t i = 0; i < bg.personalization.size(); ++i) {
        const auto& table = bg.personalization[i];
        Json rows = Json::array();
        addStrings(rows, "list", table.options);
        std::string title(text::trim(table.label));
        // The four standard names serve positions 0 to 3; from there on the number is used, so an
        // unlabelled table at index 4 becomes "Таблица 5".
        if (title.empty()) title = i < kTableNames.size() ? std::string(kTableNames[i]) : "Таблица " + std::to_string(i + 1);
        addSection(tables, title, true, std::move(rows));
    }
    if (!tables.empty()) {
        addCaption(out, "Персонализация");
        for (auto& s : tables) out.push_back(std::move(s));
    }
}

// ---- races ----

void raceBlocks(Json& out, const RaceTemplate& race, const Library& library) {
    // Tests for a non-zero value and not for an empty map, since addBonuses would write nothing
    // for a map of zeros and the race would show no word about its bonuses. Without a non-zero
    // bonus the note is shown, or "на выбор: 2+1 или 1/1/1" when there is no note.
    if (std::any_of(race.abilityBonuses.begin(), race.abilityBonuses.end(), [](const auto& b) { return b.second != 0; }))
        addBonuses(out, race.abilityBonuses);
    else
        out.push_back(textBlock("на выбор: " + race.abilityBonusNote.value_or("2+1 или 1/1/1"), "Бонусы характеристик.",
                                false));

    Defs defs;
    defs.add("Размер", race.size.value_or(""));
    if (race.speed > 0) defs.add("Скорость", std::to_string(race.speed) + " фт");
    defs.add("Языки", joined(race.languages, ", ")).flush(out);

    addChips(out, "Сопротивление урону", "resistance", mapped(race.damageResistances, damageTypeName));
    addChips(out, "Иммунитет к урону", "immunity", mapped(race.damageImmunities, damageTypeName));
    addChips(out, "Иммунитет к состояниям", "condition", mapped(race.conditionImmunities, [&](const std::string& c) {
                 return nameIn(library, TemplateKind::Condition, c);
             }));

    // The traits are collected apart from `out` so that the caption is written only if at least
    // one trait has a name or a text.
    Json traits = Json::array();
    for (const auto& tr : race.traits) addNamed(traits, tr.name, tr.text, true);
    if (!traits.empty()) {
        addCaption(out, "Расовые черты");
        for (auto& b : traits) out.push_back(std::move(b));
    }

    Json subraces = Json::array();
    for (const auto& sub : race.subraces) {
        Json blocks = Json::array();
        // Unlike the race itself, a subrace without bonuses gets no fallback text, as the block is
        // simply left out.
        addBonuses(blocks, sub.abilityBonuses);
        Defs subDefs;
        subDefs.add("Размер", sub.size.value_or(""));
        // The speed is optional here: the row appears only when the subrace sets a positive value
        // of its own, and nothing is copied down from the race.
        if (sub.speed && *sub.speed > 0) subDefs.add("Скорость", std::to_string(*sub.speed) + " фт");
        subDefs.add("Языки", joined(sub.languages, ", ")).flush(blocks);
        for (const auto& tr : sub.traits) addNamed(blocks, tr.name, tr.text, true);
        // The id stands in for a blank name. A subrace with no bonuses, rows or traits is dropped
        // by addSection, and if that leaves none, the caption below is not written either.
        addSection(subraces, blank(sub.name) ? sub.id : sub.name, false, std::move(blocks));
    }
    if (!subraces.empty()) {
        addCaption(out, "Подрасы");
        for (auto& b : subraces) out.push_back(std::move(b));
    }

    // The history goes last and starts collapsed.
    if (race.text && !blank(*race.text)) {
        Json lore = Json::array();
        addOptText(lore, race.text, false);
        addSection(out, "История и традиции", true, std::move(lore));
    }
}

// ---- classes ----

void progressionBlocks(Json& out, const Progression& progression) {
    // Shared by the class and its subclasses. Levels come in the order the progression iterates,
    // and a level whose features are all blank gets no "3 уровень" caption, so it leaves no trace
    // in the output.
    for (const auto& [level, features] : progression) {
        Json blocks = Json::array();
        for (const auto& f : features) addNamed(blocks, f.name, f.text, true);
        if (blocks.empty()) continue;
        addCaption(out, std::to_string(level) + " уровень");
        for (auto& b : blocks) out.push_back(std::move(b));
    }
}

void classBlocks(Json& out, const ClassTemplate& cls) {
    Defs defs;
    // A die of 8 is written "к8"; zero means that none is set and leaves the row out.
    if (cls.hitDie > 0) defs.add("Кость хитов", "к" + std::to_string(cls.hitDie));
    defs.add("Основная", joined(mapped(cls.primaryAbility, abilityShort), ", "));
    defs.add("Спасброски", joined(mapped(cls.saveProficiencies, abilityShort), ", "));
    if (cls.spellcasting) {
        // The row starts with the ability's short name, and only the types "known" and "prepared"
        // add a word after it. With another type the ability stands alone.
        std::string casting = abilityShort(cls.spellcasting->ability);
        if (cls.spellcasting->type == "known") casting += " · известные";
        else if (cls.spellcasting->type == "prepared") casting += " · подготовка";
        defs.add("Заклинания", casting);
    }
    defs.add("Доспехи", joined(cls.armorProficiencies, ", "))
        .add("Оружие", joined(cls.weaponProficiencies, ", "))
        .add("Инструменты", joined(cls.toolProficiencies, ", "));
    if (cls.skillChoices && cls.skillChoices->count > 0)
        defs.add("Навыки", "на выбор: " + std::to_string(cls.skillChoices->count));
    defs.flush(out);

    Json progression = Json::array();
    progressionBlocks(progression, cls.progression);
    if (!progression.empty()) {
        addCaption(out, "Прогрессия умений");
        for (auto& b : progression) out.push_back(std::move(b));
    }

    // Returning here keeps the caption below from ever reading "Архетипы · 0".
    if (cls.subclasses.empty()) return;
    addCaption(out, "Архетипы · " + std::to_string(cls.subclasses.size()));
    for (const auto& sub : cls.subclasses) {
        std::string title = blank(sub.name) ? sub.id : sub.name;
        // A positive chooseAt is added to the title, for example " · с 3 ур."; zero or less leaves
        // the title as it is.
        if (sub.chooseAt > 0) title += " · с " + std::to_string(sub.chooseAt) + " ур.";
        Json blocks = Json::array();
        progressionBlocks(blocks, sub.progression);
        // A subclass without features still counts in the caption: show it as a title.
        if (blocks.empty()) out.push_back(Json{{"t", "section"}, {"title", title}, {"collapsed", true}, {"blocks", blocks}});
        else addSection(out, title, true, std::move(blocks));
    }
}

// ---- feats, invocations, conditions ----

void featBlocks(Json& out, const FeatTemplate& feat) {
    // None of the three parts is checked here: the helpers skip a missing prerequisite, a blank
    // text and an empty modifier line.
    addOptText(out, feat.prerequisite, false, "Требование:");
    addText(out, feat.text, true);
    addLine(out, modifierLine(feat.modifiers));
}

void invocationBlocks(Json& out, const InvocationTemplate& inv, const Library& library) {
    if (inv.requires_) {
        const InvocationRequirements& r = *inv.requires_;
        std::vector<std::string> parts;
        if (r.minWarlockLevel && *r.minWarlockLevel > 0) parts.push_back(std::to_string(*r.minWarlockLevel) + " ур. колдуна");
        // A pact written as text wins over the boon's key. The key is looked up for its name only
        // when no such text exists, so the pact is never listed twice, and an unknown key is shown
        // as stored.
        if (r.pact && !blank(*r.pact)) {
            parts.push_back(*r.pact);
        } else if (r.pactBoon && !blank(*r.pactBoon)) {
            const PactBoon* boon = findPactBoon(*r.pactBoon);
            parts.push_back(boon ? boon->name : *r.pactBoon);
        }
        if (r.spell && !blank(*r.spell)) parts.push_back("заклинание «" + nameIn(library, TemplateKind::Spell, *r.spell) + "»");
        // If no requirement turned out to be usable, the joined text is empty and addText drops
        // the lead with it. With level 5 and a pact set, the text is "5 ур. колдуна, " followed by
        // the pact.
        addText(out, joined(parts, ", "), false, "Требование:");
    }
    addText(out, inv.text, true);
}

// ---- items ----

std::string itemKindLabel(std::string_view kind) {
    static constexpr std::pair<std::string_view, std::string_view> kLabels[] = {
        {"weapon", "Оружие"},        {"armor", "Доспех"},
        {"shield", "Щит"},           {"potion", "Зелье"},
        {"scroll", "Свиток"},        {"ring", "Кольцо"},
        {"wand", "Палочка"},         {"rod", "Жезл"},
        {"staff", "Посох"},          {"wondrous", "Чудесный предмет"},
        {"gear", "Снаряжение"},      {"tool", "Инструмент"},
        {"ammo", "Боеприпасы"},      {"focus", "Фокус"},
        {"consumable", "Расходуемый предмет"},
    };
    for (const auto& [key, label] : kLabels)
        if (key == kind) return std::string(label);
    // A kind not in the table is shown under its stored key.
    return std::string(kind);
}

// Heavy armor shows its base value alone. For the rest, a base of 14 with a dexCap of 2 gives "14
// + ЛОВ (макс. 2)", and without a cap the parentheses are left out.
std::string armorValue(const ArmorData& a) {
    std::string s = std::to_string(a.baseAC);
    if (a.type == "heavy") return s;
    s += " + ЛОВ";
    if (a.dexCap) s += " (макс. " + std::to_string(*a.dexCap) + ")";
    return s;
}

void itemBlocks(Json& out, const ItemTemplate& item, const Library& library) {
    // A missing rarity goes in as an empty string, which joined skips, so no stray dot appears
    // between the neighbours.
    std::vector<std::string> parts{itemKindLabel(item.kind), item.rarity.value_or("")};
    if (item.requiresAttunement) parts.push_back("требует настройки");
    // Built once because weight and cost both refer to the whole bundle: a weight of 1 with a
    // bundle of 20 reads "1 фнт за 20 шт.". A bundle of 1 or none adds nothing.
    const std::string per = item.bundle && *item.bundle > 1 ? " за " + std::to_string(*item.bundle) + " шт." : "";
    if (item.weight && *item.weight > 0) parts.push_back(ruNumber(*item.weight) + " фнт" + per);
    addLine(out, joined(parts, " · "));

    Defs defs;
    defs.add("Стоимость", item.cost ? *item.cost + per : "");
    defs.add("Скорость", item.speed.value_or(""));
    defs.add("Грузоподъёмность", item.capacity.value_or(""));
    if (item.armor) {
        defs.add("КД", armorValue(*item.armor));
        if (item.armor->strength) defs.add("Сила", "не ниже " + std::to_string(*item.armor->strength));
        if (item.armor->stealthDisadvantage) defs.add("Скрытность", "помеха");
    }
    if (item.weapon) {
        const WeaponData& w = *item.weapon;
        std::string damage = shownDice(w.damage);
        // The damage type is added only after dice. A type alone would otherwise make a damage row
        // with no amount in it.
        if (!blank(w.damage) && !blank(w.damageType)) damage += " " + damageTypeName(w.damageType);
        defs.add("Урон", damage).add("Свойства", joined(w.properties, ", ")).add("Дистанция", w.range.value_or(""));
        // A bonus of zero gives no row. The plus is added by hand, while to_string already
        // supplies the minus of a negative number.
        if (w.bonus) defs.add("Бонус атаки и урона", (w.bonus > 0 ? "+" : "") + std::to_string(w.bonus));
    }
    defs.flush(out);

    addChips(out, "Сопротивление урону", "resistance", mapped(item.damageResistances, damageTypeName));
    addChips(out, "Иммунитет к урону", "immunity", mapped(item.damageImmunities, damageTypeName));
    addChips(out, "Иммунитет к состояниям", "condition", mapped(item.conditionImmunities, [&](const std::string& c) {
                 return nameIn(library, TemplateKind::Condition, c);
             }));

    addLine(out, modifierLine(item.modifiers));
    addOptText(out, item.description, true);
}

// ---- creatures ----

// "18000" -> "18 000" (a no-break space between thousands).
std::string groupedThousands(int n) {
    // Widened to long long before the sign is flipped, because negating the smallest int would
    // overflow. The minus is put back at the end, so the grouping sees digits only.
    std::string digits = std::to_string(n < 0 ? -static_cast<long long>(n) : n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever the number of digits left is a multiple of three. In
        // "18000" that happens at i = 2, with three digits left. The test i > 0 keeps "100" from
        // starting with a space.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += "\u00A0";
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

// "ТЕЛ +6, МДР +6" / "Внимательность +10": the bonuses in the order of the
// vocabulary, then any key it does not know as stored.
template <std::size_t N, class Info>
std::string bonusList(const std::map<std::string, int>& bonuses, const std::array<Info, N>& order,
                      std::string (*name)(std::string_view)) {
    std::vector<std::string> parts;
    for (const auto& info : order) {
        auto it = bonuses.find(std::string(info.key));
        // A zero bonus is kept here, unlike in addBonuses: a save or skill that is listed stays
        // listed.
        if (it != bonuses.end()) parts.push_back(name(it->first) + " " + formatSigned(it->second));
    }
    for (const auto& entry : bonuses) {
        const std::string& key = entry.first;
        const bool known = std::any_of(order.begin(), order.end(), [&](const Info& i) { return i.key == key; });
        // Only keys missing from the vocabulary are taken in this pass, so the two passes cannot
        // repeat an entry. A blank key is dropped, as there would be nothing to put before its
        // number.
        if (!known && !blank(key)) parts.push_back(key + " " + formatSigned(entry.second));
    }
    return joined(parts, ", ");
}

// Damage types by their sheet names; a qualified phrase holds commas itself, so a
// list with one is separated by semicolons.
std::string defenceList(const std::vector<std::string>& entries) {
    const std::vector<std::string> names = mapped(entries, damageTypeName);
    // Looked for in the names after mapping, because those are what the reader sees. One phrase
    // with a comma switches the separator for the entire list, so that its inner comma cannot be
    // taken for a break between entries.
    const bool phrase = std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.find(',') != std::string::npos; });
    return joined(names, phrase ? "; " : ", ");
}

// The lines of a stat block between the scores and the traits, in their usual
// order; lines without a value are left out.
std::vector<std::pair<std::string, std::string>> creatureLines(const CreatureTemplate& c, const Library& library) {
    std::vector<std::pair<std::string, std::string>> lines;
    // The value is trimmed and a blank one dropped here, so the calls below need no checks. Both
    // creature views read this list, and a line added or moved here changes in both.
    auto add = [&](std::string label, std::string value) {
        if (!blank(value)) lines.emplace_back(std::move(label), std::string(text::trim(value)));
    };
    add("Спасброски", bonusList(c.saves, kAbilities, abilityShort));
    add("Навыки", bonusList(c.skills, kSkills, skillName));
    add("Уязвимость к урону", defenceList(c.damageVulnerabilities));
    add("Сопротивление урону", defenceList(c.damageResistances));
    add("Иммунитет к урону", defenceList(c.damageImmunities));
    // Written like the damage lists beside it: in lower case ("испуган, очарован").
    add("Иммунитет к состояниям", joined(mapped(c.conditionImmunities, [&](const std::string& id) {
                                              return text::lowerRu(nameIn(library, TemplateKind::Condition, id));
                                          }),
                                          ", "));
    add("Чувства", c.senses.value_or(""));
    add("Языки", c.languages.value_or(""));
    // A dash in the data is treated like a missing rating, so that it does not produce a row by
    // itself.
    std::string danger = blank(c.cr) || text::trim(c.cr) == "—" ? std::string() : std::string(text::trim(c.cr));
    // Experience is put in parentheses after the rating: "5" with 1800 gives "5 (1 800 опыта)".
    // With no rating a dash holds its place, as in "— (200 опыта)". With neither, the string stays
    // empty and the row is left out.
    if (c.xp) danger = (danger.empty() ? std::string("—") : danger) + " (" + groupedThousands(*c.xp) + " опыта)";
    add("Опасность", danger);
    return lines;
}

// What the SRD says over every list of legendary actions (each creature with them
// takes three a round).
constexpr std::string_view kLegendaryNote =
    "Может совершить 3 легендарных действия за раунд, выбирая из вариантов ниже: по одному и только в конце хода "
    "другого существа. Потраченные действия восстанавливаются в начале его хода.";

// The stat block's groups of actions, in their order, with the caption over each.
constexpr std::pair<std::string_view, std::string_view> kActionGroups[] = {
    {"action", "Действия"}, {"bonus", "Бонусные действия"}, {"reaction", "Реакции"},
    {"legendary", "Легендарные действия"}};

// The group an action is listed under; an unknown kind counts as an action and a
// passive one as none (it is shown with the traits).
std::string_view actionGroup(std::string_view kind) {
    if (kind == "passive") return {};
    // The view returned is the table's own literal and not the argument, so it stays valid after a
    // temporary `kind` is gone. The empty view for "passive" equals no key of the table, so such
    // an action falls into no group.
    for (const auto& [key, caption] : kActionGroups)
        if (key == kind) return key;
    return "action";
}

void creatureBlocks(Json& out, const CreatureTemplate& c, const Library& library) {
    // Size and kind are joined with a space and the alignment follows after a comma. Any of the
    // three may be missing without leaving a stray separator.
    std::string head = joined({c.size, c.kind}, " ");
    const std::string alignment(text::trim(c.alignment.value_or("")));
    if (!alignment.empty()) head = head.empty() ? alignment : head + ", " + alignment;
    addLine(out, head);

    Defs defs;
    // The armor class holds either a number or a ready text. get_if returns null for the text
    // form, and std::get then takes the string.
    if (const int* ac = std::get_if<int>(&c.ac)) defs.add("КД", std::to_string(*ac));
    else defs.add("КД", std::get<std::string>(c.ac));
    std::string hp = c.hp ? std::to_string(*c.hp) : "";
    // With both values the dice go in parentheses after the hit points. With only dice they stand
    // alone, so no empty number comes before them.
    if (c.hitDice && !blank(*c.hitDice)) hp = hp.empty() ? shownDice(*c.hitDice) : hp + " (" + shownDice(*c.hitDice) + ")";
    defs.add("Хиты", hp).add("Скорость", c.speed).flush(out);

    if (c.abilities) {
        Json items = Json::array();
        for (const auto& a : kAbilities) {
            auto it = c.abilities->find(std::string(a.key));
            // An ability missing from the map is skipped in this view, whereas creatureStatBlock
            // shows it with a score of 10.
            if (it == c.abilities->end()) continue;
            items.push_back(Json{{"value", std::to_string(it->second) + " (" + formatSigned(abilityModifier(it->second)) + ")"},
                                 {"label", a.ru}});
        }
        if (!items.empty()) out.push_back(Json{{"t", "bonuses"}, {"items", std::move(items)}});
    }

    // The same Defs object starts a second list below the scores; the flush above has already
    // emptied it.
    for (const auto& [label, value] : creatureLines(c, library)) defs.add(label, value);
    defs.flush(out);

    for (const auto& tr : c.traits) addNamed(out, tr.name, tr.text, true);
    // Passive actions come right after the traits and look the same, without a caption.
    for (const auto& a : c.actions)
        if (actionGroup(a.kind).empty()) addNamed(out, a.name, a.text.value_or(""), true);
    // The order of the groups is the order of the table, while inside a group the actions keep
    // their stored order. An action of unknown kind ends up under "Действия" and is not lost.
    for (const auto& [kind, caption] : kActionGroups) {
        Json blocks = Json::array();
        for (const auto& a : c.actions)
            if (actionGroup(a.kind) == kind) addNamed(blocks, a.name, a.text.value_or(""), true);
        if (blocks.empty()) continue;
        addCaption(out, caption);
        // Written after the empty-group check, so the note appears only when a legendary action is
        // really listed.
        if (kind == "legendary") addLine(out, std::string(kLegendaryNote));
        for (auto& b : blocks) out.push_back(std::move(b));
    }
}

// ---- modifiers ----

std::string modifierTarget(const ModifierTarget& t) {
    // These kinds need an ability to name their target. When it is missing, the raw kind is
    // returned, so the modifier still shows something.
    if (t.kind == "abilityScore" || t.kind == "setAbilityScore" || t.kind == "save")
        return t.ability ? abilityShort(*t.ability) : t.kind;
    if (t.kind == "skill") return t.skill ? skillName(*t.skill) : t.kind;
    static constexpr std::pair<std::string_view, std::string_view> kTargets[] = {
        {"ac", "КД"},
        {"saveAll", "спасброски"},
        {"spellDC", "СЛ заклинаний"},
        {"spellAttack", "атака заклинаний"},
        {"initiative", "инициатива"},
        {"speed", "скорость"},
        {"hpMax", "макс. хиты"},
    };
    for (const auto& [key, label] : kTargets)
        if (key == t.kind) return std::string(label);
    return t.kind;
}

}  // namespace

// A template that is missing or has a blank name gives back the id, so the result is empty only
// when the id itself is.
std::string nameIn(const Library& library, TemplateKind kind, const std::string& id) {
    const Template* t = library.get(kind, id);
    return t && !blank(t->name) ? t->name : id;
}

std::string modifierLine(const std::vector<Modifier>& modifiers) {
    std::vector<std::string> entries;
    for (const auto& m : modifiers) {
        std::string value;
        if (const double* n = std::get_if<double>(&m.value))
            value = m.target.kind == "setAbilityScore" ? ruNumber(*n) : ruSigned(*n);
        else
            value = std::string(text::trim(std::get<std::string>(m.value)));
        const std::string target = modifierTarget(m.target);
        // Value and target are each optional and no loose space is left when one is absent. If
        // both are empty the entry is empty too, and joined skips it.
        entries.push_back(target.empty() ? value : value.empty() ? target : value + " " + target);
    }
    return joined(entries, " · ");
}

// Gives code outside this unit the same labels that itemBlocks uses, so the two cannot drift
// apart.
std::string itemKindName(std::string_view kind) { return itemKindLabel(kind); }

std::string kindSingular(TemplateKind kind) {
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // out a new kind. The return after the switch covers a value that matches no case.
    switch (kind) {
    case TemplateKind::Spell: return "Заклинание";
    case TemplateKind::Background: return "Предыстория";
    case TemplateKind::Race: return "Раса";
    case TemplateKind::Class: return "Класс";
    case TemplateKind::Feat: return "Черта";
    case TemplateKind::Invocation: return "Воззвание";
    case TemplateKind::Condition: return "Состояние";
    case TemplateKind::Creature: return "Существо";
    case TemplateKind::Item: return "Предмет";
    }
    return "Справка";
}

std::string spellDetailSubtitle(const Template& t) {
    const SpellTemplate* spell = t.as<SpellTemplate>();
    // The origin falls back in steps: the spell's book, then the template's source, then "SRD". It
    // is therefore never empty.
    std::string origin = "SRD";
    if (spell && spell->book && !blank(*spell->book)) origin = text::trim(*spell->book);
    else if (!blank(t.source)) origin = text::trim(t.source);
    if (!spell) return origin;
    // Level 0 or below is a cantrip and gets a word in place of a number; level 3 gives "3 круг ·
    // " and the origin. A template that is not a spell has already returned with the origin alone.
    return (spell->level <= 0 ? std::string("Заговор") : std::to_string(spell->level) + " круг") + " · " + origin;
}

Json spellDetailBlocks(const Template& t, const Sheet* sheet, std::string_view status, int unlockLevel) {
    Json out = Json::array();
    const SpellTemplate* spell = t.as<SpellTemplate>();
    if (!spell) return out;

    // The unlock level travels only inside this block. It is not written when the status is empty
    // and the spell needs neither concentration nor a ritual.
    if (!status.empty() || spell->concentration || spell->ritual)
        out.push_back(Json{{"t", "status"},
                           {"status", std::string(status)},
                           {"unlockLevel", unlockLevel},
                           {"concentration", spell->concentration},
                           {"ritual", spell->ritual}});

    // No components named (an empty field too): the spell needs none.
    {
        Json items = Json::array();
        const std::string material(text::trim(spell->material.value_or("")));
        // The material component shows the spell's own material as its hint when one is given; the
        // other components, and a material left blank, keep the general hint.
        for (const auto& c : spellComponents(spell->components))
            items.push_back(Json{{"label", c.label}, {"hint", c.key == "material" && !material.empty() ? material : c.hint}});
        if (items.empty()) out.push_back(textBlock("Без вербальных, соматических и материальных компонентов.", {}, false));
        else out.push_back(Json{{"t", "components"}, {"items", std::move(items)}});
    }

    Defs()
        .add("Время", spell->castingTime)
        .add("Дистанция", spell->range)
        .add("Длительность", spell->duration)
        .add("Компоненты", spellComponentsText(*spell))
        .flush(out);

    // Without a sheet there is nothing to compute the numbers from, so the stats are skipped and
    // the descriptive blocks still follow.
    if (sheet) {
        try {
            // Declared inside the try, so if a formula fails partway the lines gathered so far are
            // discarded and only the message is shown. The text, scaling and tags below are
            // written either way.
            Json items = Json::array();
            for (const auto& line : spellCardStats(t, *sheet, true)) {
                Json j = statLineToJson(line);
                // Makes sure that every stat line has a "sources" array, so whoever reads the JSON
                // can loop over it without a check. creatureStatBlock does the same.
                if (!j.contains("sources")) j["sources"] = Json::array();
                items.push_back(std::move(j));
            }
            if (!items.empty()) out.push_back(Json{{"t", "stats"}, {"items", std::move(items)}});
        } catch (const FormulaError& e) {
            addLine(out, std::string("Формула урона не разобрана: ") + e.what());
        }
    }

    addOptText(out, spell->text, true);
    if (spell->scaling && spell->scaling->note) addText(out, *spell->scaling->note, false, "Усиление.");
    std::vector<std::string> tags;
    for (const auto& tag : spell->tags) tags.emplace_back(spellTagLabel(tag));
    addStrings(out, "tags", tags);
    return out;
}

// ---- the creature stat block ----

namespace {

// Labels of the creature fields the block draws as extra rows (any other field
// shows under its own key).
constexpr std::pair<std::string_view, std::string_view> kCreatureFieldLabels[] = {
    {"proficiency", "Бонус мастерства"},
    {"reactions", "Реакции"},
    {"legendaryActions", "Легендарные действия"},
    {"description", "Описание"},
};

// Fields the block draws in its own places.
constexpr std::string_view kCreatureDrawn[] = {
    "id",     "name",      "source",   "kind",    "size",  "cr",     "ac",
    "hp",     "hitDice",   "speed",    "abilities", "traits", "actions", "icon",
    "school", "alignment", "saves",    "skills",  "damageVulnerabilities", "damageResistances",
    "damageImmunities",    "conditionImmunities", "senses", "languages", "xp"};

std::string creatureFieldLabel(std::string_view key) {
    for (const auto& [k, label] : kCreatureFieldLabels)
        if (k == key) return std::string(label);
    return std::string(key);
}

// One stored value as a line of text: keys of damage types, conditions, abilities
// and skills in Russian; a map as "key value" pairs; named entries as "Name. text".
std::string creatureFieldText(const std::string& field, const Json& v, const Library& library) {
    auto word = [&](const std::string& s) -> std::string {
        // The field decides before the word does: any field whose name starts with "damage" is
        // read as damage types, and conditions go to the library. Elsewhere abilities are tried
        // before skills, and an unmatched word is kept.
        if (field.rfind("damage", 0) == 0) return damageTypeName(s);
        if (field == "conditionImmunities") return nameIn(library, TemplateKind::Condition, s);
        if (findAbility(s)) return abilityShort(s);
        if (findSkill(s)) return skillName(s);
        return s;
    };
    if (v.is_string()) return word(v.get<std::string>());
    if (v.is_boolean()) return v.get<bool>() ? "да" : "нет";
    if (v.is_number()) {
        const double n = v.get<double>();
        // These three fields hold bonuses and so take a sign: proficiency 3 becomes "+3". A number
        // in another field is printed plain.
        return field == "proficiency" || field == "saves" || field == "skills" ? ruSigned(n) : ruNumber(n);
    }
    if (v.is_array()) {
        std::vector<std::string> parts;
        for (const Json& e : v) {
            // An object with a name or a text is written as a sentence. Other elements recurse
            // with the same `field`, so nested words and numbers are still translated by the rules
            // of the outer field.
            if (e.is_object() && (e.contains("name") || e.contains("text"))) {
                const std::string name(text::trim(js::str(e, "name")));
                const std::string body(text::trim(js::str(e, "text")));
                parts.push_back(name.empty() ? body : body.empty() ? name : name + ". " + body);
            } else {
                parts.push_back(creatureFieldText(field, e, library));
            }
        }
        const bool named = std::any_of(v.begin(), v.end(), [](const Json& e) { return e.is_object(); });
        // Entries that are objects can run to whole sentences, so they are put on separate lines;
        // plain values share one line with commas.
        return joined(parts, named ? "\n" : ", ");
    }
    if (v.is_object()) {
        std::vector<std::string> parts;
        // Keys are translated like values. {"fly": 60} gives "fly 60", and a key whose value has
        // no text stands alone.
        for (const auto& [k, e] : v.items()) {
            const std::string value = creatureFieldText(field, e, library);
            parts.push_back(value.empty() ? word(k) : word(k) + " " + value);
        }
        return joined(parts, ", ");
    }
    // Reached for null, which has no text. creatureStatBlock then drops the row as blank.
    return {};
}

// Returns null for an unknown kind, and the caller then shows the stored kind in its place.
const char* actionKindLabel(std::string_view kind) {
    if (kind == "action") return "Действие";
    if (kind == "bonus") return "Бонусное";
    if (kind == "reaction") return "Реакция";
    if (kind == "legendary") return "Легендарное";
    if (kind == "passive") return "Пассивно";
    return nullptr;
}

}  // namespace

// Unlike the block builders, this keeps its keys for every creature and fills gaps with a dash, an
// empty string, an empty array or null, so the reader can rely on the shape. Only a template that
// is not a creature gives an empty object.
Json creatureStatBlock(const Template& t, const Library& library) {
    Json out = Json::object();
    const auto* c = t.as<CreatureTemplate>();
    if (!c) return out;
    out["id"] = t.id;
    out["name"] = t.name;
    out["kind"] = std::string(text::trim(c->kind));
    out["size"] = std::string(text::trim(c->size));
    out["cr"] = blank(c->cr) ? std::string("—") : std::string(text::trim(c->cr));
    out["icon"] = c->icon.value_or("");
    out["school"] = c->school.value_or("");
    if (const int* ac = std::get_if<int>(&c->ac)) out["ac"] = std::to_string(*ac);
    else out["ac"] = std::string(text::trim(std::get<std::string>(c->ac)));
    // Missing hit points become null, which keeps them apart from a real 0.
    out["hp"] = c->hp ? Json(*c->hp) : Json(nullptr);
    out["hitDice"] = c->hitDice && !blank(*c->hitDice) ? shownDice(text::trim(*c->hitDice)) : std::string("—");
    out["speed"] = blank(c->speed) ? std::string("—") : std::string(text::trim(c->speed));
    out["alignment"] = std::string(text::trim(c->alignment.value_or("")));

    Json abilities = Json::array();
    // Without any scores the array stays empty. Once a creature has scores, all the abilities of
    // the vocabulary are listed and a missing one counts as 10.
    if (c->abilities)
        for (const auto& a : kAbilities) {
            auto it = c->abilities->find(std::string(a.key));
            const int score = it == c->abilities->end() ? 10 : it->second;
            abilities.push_back(Json{{"ability", a.key}, {"score", score}, {"modifier", abilityModifier(score)}});
        }
    out["abilities"] = std::move(abilities);

    Json traits = Json::array();
    for (const auto& tr : c->traits)
        if (!blank(tr.name) || !blank(tr.text))
            traits.push_back(Json{{"name", std::string(text::trim(tr.name))}, {"text", std::string(text::trim(tr.text))}});
    out["traits"] = std::move(traits);

    // Actions in stored order, except that reactions and then legendary actions
    // follow the rest, each group under its caption.
    std::vector<const CreatureAction*> ordered;
    // The pointers refer to elements of the template's own action list, so nothing is copied and
    // they stay valid while the template is unchanged. Stored as reaction, action, legendary,
    // bonus, the result is action, bonus, reaction, legendary. Passive actions stay in the first
    // part here, whereas creatureBlocks puts them with the traits.
    for (const auto& a : c->actions)
        if (a.kind != "reaction" && a.kind != "legendary") ordered.push_back(&a);
    for (std::string_view kind : {"reaction", "legendary"})
        for (const auto& a : c->actions)
            if (a.kind == kind) ordered.push_back(&a);
    Json actions = Json::array();
    // Holds the kind of the previous action when it was a reaction or a legendary one. It views a
    // string inside the template, not the loop's locals, so it may be read in the next round.
    std::string_view lastSection;
    for (const CreatureAction* action : ordered) {
        const CreatureAction& a = *action;
        const char* label = actionKindLabel(a.kind);
        std::string section, sectionNote;
        // Only the first action of a group carries the section title; the ones after it get an
        // empty string. This works because the sorting above has put each group in one run.
        if ((a.kind == "reaction" || a.kind == "legendary") && a.kind != lastSection)
            section = a.kind == "reaction" ? "Реакции" : "Легендарные действия";
        if (a.kind == "legendary" && !section.empty()) sectionNote = kLegendaryNote;
        lastSection = a.kind == "reaction" || a.kind == "legendary" ? std::string_view(a.kind) : std::string_view();
        Json stats = Json::array();
        std::string note;
        for (const ActionStat& stat : a.stats) {
            // The try covers a single stat, so a broken formula loses only its own line and the
            // action's other stats remain. If several fail, `note` keeps the message of the last
            // one.
            try {
                Json line = statLineToJson(computeCreatureStat(stat, *c));
                if (!line.contains("sources")) line["sources"] = Json::array();
                stats.push_back(std::move(line));
            } catch (const FormulaError& e) {
                note = std::string("Формула не разобрана: ") + e.what();
            }
        }
        actions.push_back(Json{{"name", std::string(text::trim(a.name))},
                               {"kind", a.kind},
                               {"kindLabel", label ? std::string(label) : a.kind},
                               {"section", section},
                               {"sectionNote", sectionNote},
                               {"stats", std::move(stats)},
                               {"note", note},
                               {"text", std::string(text::trim(a.text.value_or("")))}});
    }
    out["actions"] = std::move(actions);

    Json extras = Json::array();
    // The shared lines come first, and the fields of the raw data that have no place of their own
    // follow.
    for (const auto& [label, value] : creatureLines(*c, library)) extras.push_back(Json{{"label", label}, {"value", value}});
    for (const auto& [key, value] : t.raw.items()) {
        // Keys that begin with an underscore are not shown. The empty check has to come first, as
        // key[0] has no character to read otherwise.
        if (key.empty() || key[0] == '_') continue;
        // Fields already shown elsewhere are skipped. When a field gets its own place in this
        // view, its key must join kCreatureDrawn, or it will appear a second time among the
        // extras.
        if (std::find(std::begin(kCreatureDrawn), std::end(kCreatureDrawn), key) != std::end(kCreatureDrawn)) continue;
        const std::string text = creatureFieldText(key, value, library);
        if (!blank(text)) extras.push_back(Json{{"label", creatureFieldLabel(key)}, {"value", text}});
    }
    out["extras"] = std::move(extras);
    return out;
}

Json entryDetailBlocks(const Template& t, const Library& library) {
    Json out = Json::array();
    // The types are tried one after another and the first match fills the array. A condition is
    // just its text, and a spell is built without a sheet or status, so it has no computed stats.
    // A template of another type gives an empty array.
    if (const auto* bg = t.as<BackgroundTemplate>()) backgroundBlocks(out, *bg, library);
    else if (const auto* race = t.as<RaceTemplate>()) raceBlocks(out, *race, library);
    else if (const auto* cls = t.as<ClassTemplate>()) classBlocks(out, *cls);
    else if (const auto* feat = t.as<FeatTemplate>()) featBlocks(out, *feat);
    else if (const auto* inv = t.as<InvocationTemplate>()) invocationBlocks(out, *inv, library);
    else if (const auto* cond = t.as<ConditionTemplate>()) addText(out, cond->text, true);
    else if (const auto* item = t.as<ItemTemplate>()) itemBlocks(out, *item, library);
    else if (const auto* creature = t.as<CreatureTemplate>()) creatureBlocks(out, *creature, library);
    else if (t.as<SpellTemplate>()) out = spellDetailBlocks(t, nullptr, "", 0);
    return out;
}

}  // namespace vm
