/*
 * Turns a character, its computed Sheet and the template library into a printable model made of
 * ready text, then flattens that model into plain lines. buildPrintSheet takes numbers from the
 * Sheet, choices and possessions from the Character and names from the Library, and asks other
 * engine functions for attacks, granted spells, features, proficiencies and defences. Sections are
 * appended in reading order, and printSheetLines walks them in that same order. The abilities, the
 * saves with skills, and the hit dice with slots appear for every character; the other sections
 * are appended only when they have something to show.
 */
#include "engine/printsheet.h"

#include "engine/formula.h"
#include "engine/inventory.h"
#include "engine/resources.h"
#include "engine/spellcasting.h"
#include "engine/text/collate.h"
#include "engine/text/utf8.h"
#include "engine/vocab.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vm {

namespace {

// Floors instead of letting the cast truncate, so a negative fraction goes down: -0.5 gives -1,
// where the bare cast would give 0.
int whole(const SourcedValue& v) { return static_cast<int>(std::floor(v.value)); }

// Zero counts as positive: 0 gives "+0", 3 gives "+3", -2 gives "-2". std::abs keeps the minus
// from being written twice.
std::string signedText(int n) { return (n >= 0 ? "+" : "-") + std::to_string(std::abs(n)); }

// Callers pass empty strings for absent parts (no race, no skill mark) without filtering them
// first.
std::string join(const std::vector<std::string>& parts, std::string_view sep) { return text::joinNonEmpty(parts, sep); }

// Falls back to the id, so a reference the library can't resolve still shows on the sheet.
std::string nameOr(const Library& lib, TemplateKind kind, const std::string& id) {
    const Template* t = lib.get(kind, id);
    return t ? t->name : id;
}

}  // namespace

// `c` and `sh` have to describe the same character: total level, slots and modifiers come from
// `sh`, classes, choices and inventory from `c`, and nothing here compares the two.
PrintSheet buildPrintSheet(const Character& c, const Sheet& sh, const Library& lib) {
    PrintSheet out;
    out.title = c.name;

    // Identity.
    std::vector<std::string> classes;
    for (const ClassEntry& e : c.classes) classes.push_back(nameOr(lib, TemplateKind::Class, e.ref) + " " + std::to_string(e.level));
    // An unresolved race or background is left blank in the line, unlike a class, which shows its
    // id.
    const Template* race = lib.get(TemplateKind::Race, c.race);
    const Template* bg = c.choices.background ? lib.get(TemplateKind::Background, *c.choices.background) : nullptr;
    out.line = join({race ? race->name : "", join(classes, " / "), bg ? bg->name : ""}, " · ");
    // The separator is added only after existing text, so a character with no race, class or
    // background gets just the level, without a leading " · ".
    out.line += (out.line.empty() ? "" : " · ") + std::to_string(sh.totalLevel) + " уровень";

    // Boxes are filled by position as value, caption, sub. The proficiency bonus is already an
    // integer, so it skips whole().
    out.vitals = {{std::to_string(whole(sh.armorClass)), "КД", ""},
                  {std::to_string(whole(sh.maxHp)), "Хиты", ""},
                  {std::to_string(whole(sh.speed)) + " фт", "Скорость", ""},
                  {signedText(whole(sh.initiative)), "Иниц.", ""},
                  {signedText(sh.proficiencyBonus), "Бонус мастер.", ""},
                  {std::to_string(whole(sh.passivePerception())), "Пассив. внимание", ""}};

    // Sections are filled by position: title, boxes, columns, lines. Reordering those fields would
    // move content in every section below.
    PrintSection abilities{"Характеристики", {}, {}, {}};
    // One index serves kAbilities, the scores, the modifiers and, further down, the saves, so
    // these arrays must keep the same order.
    for (std::size_t i = 0; i < kAbilities.size(); ++i)
        abilities.boxes.push_back({std::to_string(whole(sh.abilityScores[i])), std::string(kAbilities[i].ru),
                                   signedText(sh.abilityMods[i])});
    out.sections.push_back(std::move(abilities));

    PrintColumn saves{"Спасброски", {}};
    for (std::size_t i = 0; i < kAbilities.size(); ++i)
        saves.rows.push_back({"", std::string(kAbilities[i].full), signedText(whole(sh.saves[i]))});
    PrintColumn skills{"Навыки", {}};
    for (std::size_t i = 0; i < kSkills.size(); ++i) {
        const SkillValue& v = sh.skills[i];
        // Any proficiency value other than "expertise" and "prof" leaves the mark empty.
        skills.rows.push_back({v.proficiency == "expertise" ? "◆" : v.proficiency == "prof" ? "●" : "",
                               std::string(kSkills[i].ru), signedText(whole(v))});
    }
    // The section itself has no title because its two columns carry their own; printSheetLines
    // skips the empty one.
    out.sections.push_back({"", {}, {std::move(saves), std::move(skills)}, {}});

    // Attacks as the combat sheet rolls them.
    PrintSection attacks{"Атаки", {}, {}, {}};
    for (const Attack& a : computeAttacks(c, sh, lib)) {
        const DamageTypeInfo* type = findDamageType(a.damageType);
        std::string line = a.name + ": " + signedText(whole(a.attack)) + ", " + shownDice(a.damage);
        if (a.damageVersatile) line += " (двумя руками " + shownDice(*a.damageVersatile) + ")";
        // A known damage type prints its Russian name, an unknown one its raw key; an empty key
        // with no match adds nothing, not even the blank.
        if (type || !a.damageType.empty()) line += " " + (type ? std::string(type->ru) : a.damageType);
        if (a.range) line += " · " + *a.range;
        attacks.lines.push_back(std::move(line));
    }
    if (!attacks.lines.empty()) out.sections.push_back(std::move(attacks));

    // What runs out at the table: hit dice, spell slots, pact slots.
    PrintSection spend{"Кости хитов и ячейки", {}, {}, {}};
    std::vector<std::string> dice;
    for (const HitDiceEntry& h : sh.hitDice) dice.push_back(std::to_string(h.count) + "к" + std::to_string(h.die));
    if (!dice.empty()) spend.lines.push_back("Кости хитов: " + join(dice, ", "));
    std::vector<std::string> slots;
    // Index 0 is the first circle, hence i + 1: three slots at index 2 print as "3 круг — 3".
    // Circles without slots are left out.
    for (std::size_t i = 0; i < sh.spellSlots.size(); ++i)
        if (sh.spellSlots[i] > 0) slots.push_back(std::to_string(i + 1) + " круг — " + std::to_string(sh.spellSlots[i]));
    if (!slots.empty()) spend.lines.push_back("Ячейки заклинаний: " + join(slots, ", "));
    if (sh.pactMagic && sh.pactMagic->slots > 0)
        spend.lines.push_back("Ячейки договора: " + std::to_string(sh.pactMagic->slots) + " × " +
                              std::to_string(sh.pactMagic->slotLevel) + " круг");
    out.sections.push_back(std::move(spend));

    // Spellcasting, for the classes that cast at their level (a paladin from 2).
    std::vector<const CastingClass*> casters;
    // `casters` keeps pointers into sh.spellcasting, which stays unchanged while they are used.
    for (const CastingClass& cc : sh.spellcasting) {
        const ClassTemplate* cls = lib.cls(cc.classId);
        const ClassEntry* entry = nullptr;
        for (const auto& e : c.classes)
            if (e.ref == cc.classId) entry = &e;
        // A class is dropped only when its template, that template's spellcasting and the
        // character's class entry are all found and the level is too low. If one is absent, the
        // class stays, and the short-circuit also guards the dereferences.
        if (!cls || !cls->spellcasting || !entry || castsAtLevel(cls->spellcasting->slotProgression, entry->level))
            casters.push_back(&cc);
    }
    if (!casters.empty()) {
        PrintSection casting{"Заклинательство", {}, {}, {}};
        for (const CastingClass* cc : casters)
            casting.lines.push_back(cc->className + ": атака " + signedText(whole(cc->spellAttack)) + " · СЛ " +
                                    std::to_string(whole(cc->saveDC)));
        std::vector<const Template*> spells;
        auto add = [&](const std::vector<std::string>& ids) {
            for (const std::string& id : ids) {
                const Template* t = lib.get(TemplateKind::Spell, id);
                // Keeps each spell template once, though it may be known, prepared and granted
                // together. The as<SpellTemplate>() check is what lets the grouping below
                // dereference the result unchecked.
                if (t && t->as<SpellTemplate>() && std::find(spells.begin(), spells.end(), t) == spells.end())
                    spells.push_back(t);
            }
        };
        for (const auto* ids : {&c.choices.knownSpells, &c.choices.preparedSpells})
            if (*ids) add(**ids);
        add(grantedSpellIds(c, lib));  // feats' spells and those class features keep prepared
        std::map<int, std::vector<std::string>> byCircle;
        // Must run before the grouping: names enter each circle in this order, while the map sorts
        // the circles themselves, with cantrips (0) first.
        text::sortRuBy(spells, [](const Template* t) -> std::string_view { return t->name; });
        for (const Template* t : spells) byCircle[t->as<SpellTemplate>()->level].push_back(t->name);
        for (const auto& [level, names] : byCircle)
            casting.lines.push_back((level == 0 ? std::string("Заговоры") : std::to_string(level) + " круг") + ": " +
                                    join(names, ", "));
        out.sections.push_back(std::move(casting));
    }

    // Features and feats.
    const FeatureCatalogue cat = featureCatalogue(c, lib);
    PrintSection features{"Способности и черты", {}, {}, {}};
    for (const ClassFeatureList& cls : cat.classes) {
        if (cls.features.empty()) continue;
        std::vector<std::string> names;
        for (const auto& f : cls.features) names.push_back(f.name);
        features.lines.push_back(cls.className + ": " + join(names, ", "));
    }
    if (!cat.raceTraits.empty()) {
        std::vector<std::string> names;
        for (const auto& t : cat.raceTraits) names.push_back(t.name);
        // Without a race name the raw race reference heads the line.
        features.lines.push_back(cat.raceName.value_or(c.race) + ": " + join(names, ", "));
    }
    if (!cat.feats.empty()) {
        std::vector<std::string> names;
        for (const auto& f : cat.feats) names.push_back(f.name);
        features.lines.push_back("Черты: " + join(names, ", "));
    }
    if (!features.lines.empty()) out.sections.push_back(std::move(features));

    // Proficiencies besides saves and skills.
    const Proficiencies prof = inventoryProficiencies(c, lib);
    PrintSection proficiencies{"Владения", {}, {}, {}};
    if (!prof.armor.empty()) proficiencies.lines.push_back("Доспехи: " + join(prof.armor, ", "));
    if (!prof.weapons.empty()) proficiencies.lines.push_back("Оружие: " + join(prof.weapons, ", "));
    if (!prof.tools.empty()) proficiencies.lines.push_back("Инструменты: " + join(prof.tools, ", "));
    if (!proficiencies.lines.empty()) out.sections.push_back(std::move(proficiencies));

    // Equipment and money.
    std::vector<std::string> items;
    for (const InventoryEntry& e : c.inventory) {
        const Template* t = lib.get(TemplateKind::Item, e.ref);
        // Unlike classes and conditions, an item the library doesn't know is skipped, not shown by
        // id.
        if (!t) continue;
        std::string s = t->name;
        // The count appears only above one: three of an item that is worn and attuned end in " ×3
        // (надето, настроен)".
        if (e.quantity() > 1) s += " ×" + std::to_string(e.quantity());
        std::vector<std::string> marks;
        if (e.equipped) marks.push_back("надето");
        if (e.attuned) marks.push_back("настроен");
        if (!marks.empty()) s += " (" + join(marks, ", ") + ")";
        items.push_back(s);
    }
    if (!items.empty()) {
        // All items share one line, separated by "; " because an item's own marks already use
        // commas.
        PrintSection equipment{"Снаряжение", {}, {}, {join(items, "; ")}};
        if (c.money) {
            const std::string money = coinsText(coinAmounts(*c.money), " · ");
            if (!money.empty()) equipment.lines.push_back("Деньги: " + money);
        }
        out.sections.push_back(std::move(equipment));
    }

    // Defences and conditions.
    const Defenses d = defenseNames(computeDefenses(c, lib), lib);
    // Active conditions are stored as ids and need resolving here, while the lists in `d` have
    // already been through defenseNames.
    auto conditionNames = [&](const std::vector<std::string>& ids) {
        std::vector<std::string> names;
        for (const auto& id : ids) names.push_back(nameOr(lib, TemplateKind::Condition, id));
        return names;
    };
    PrintSection defences{"Защита и состояния", {}, {}, {}};
    if (!d.damageResistances.empty()) defences.lines.push_back("Сопротивление: " + join(d.damageResistances, ", "));
    if (!d.damageImmunities.empty()) defences.lines.push_back("Иммунитет к урону: " + join(d.damageImmunities, ", "));
    if (!d.conditionImmunities.empty())
        defences.lines.push_back("Иммунитет к состояниям: " + join(d.conditionImmunities, ", "));
    if (!c.state.conditions.empty())
        defences.lines.push_back("Активные состояния: " + join(conditionNames(c.state.conditions), ", "));
    if (!defences.lines.empty()) out.sections.push_back(std::move(defences));
    return out;
}

// Title, identity line and footer are pushed even when empty, so the result has at least three
// entries. Inside a section the order is boxes, columns, lines.
std::vector<std::string> printSheetLines(const PrintSheet& s) {
    std::vector<std::string> out{s.title, s.line};
    for (const auto& b : s.vitals) out.push_back(b.caption + " " + b.value);
    for (const auto& sec : s.sections) {
        if (!sec.title.empty()) out.push_back(sec.title);
        // Caption goes first although the value is stored first: a score of 14 reads as caption,
        // "14", "+2".
        for (const auto& b : sec.boxes) out.push_back(b.caption + " " + b.value + " " + b.sub);
        for (const auto& col : sec.columns) {
            out.push_back(col.title);
            // With a mark a row reads "● Скрытность +5"; saves pass an empty mark.
            for (const auto& r : col.rows) out.push_back(join({r.mark, r.name, r.value}, " "));
        }
        for (const auto& l : sec.lines) out.push_back(l);
    }
    // buildPrintSheet doesn't set the footer, so a caller that wants one has to fill it before
    // this call.
    out.push_back(s.footer);
    return out;
}

}  // namespace vm
