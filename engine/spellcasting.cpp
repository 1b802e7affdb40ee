/*
 * Works out a hero's magic from classes, feats, race traits and stored choices: slots, pact magic,
 * spell card numbers, the status of a spell, granted spells and limits. casterLevels reduces the
 * classes to what the slot functions need. For statuses, spellAccessContext gathers the hero's
 * sets once and spellStatus judges one spell against them. Spells from class features start from
 * reachedSpellFeatures, which feeds the always prepared list, the expanded class lists and the
 * option choices. The functions keep no hero state between calls, but several return pointers into
 * the sheet or Library they were given.
 */
#include "engine/spellcasting.h"
#include "engine/race_traits.h"

#include "engine/formula.h"
#include "engine/sheet_text.h"
#include "engine/text/collate.h"
#include "engine/text/utf8.h"
#include "engine/vocab.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace vm {

using sheet_detail::foldRu;

namespace {

using SlotRow = std::array<int, 9>;

// Spell slots per spell level by caster level (SRD 5.1 multiclass spellcaster).
constexpr std::array<SlotRow, 20> kFullTable = {{
    {2},
    {3},
    {4, 2},
    {4, 3},
    {4, 3, 2},
    {4, 3, 3},
    {4, 3, 3, 1},
    {4, 3, 3, 2},
    {4, 3, 3, 3, 1},
    {4, 3, 3, 3, 2},
    {4, 3, 3, 3, 2, 1},
    {4, 3, 3, 3, 2, 1},
    {4, 3, 3, 3, 2, 1, 1},
    {4, 3, 3, 3, 2, 1, 1},
    {4, 3, 3, 3, 2, 1, 1, 1},
    {4, 3, 3, 3, 2, 1, 1, 1},
    {4, 3, 3, 3, 2, 1, 1, 1, 1},
    {4, 3, 3, 3, 3, 1, 1, 1, 1},
    {4, 3, 3, 3, 3, 2, 1, 1, 1},
    {4, 3, 3, 3, 3, 2, 2, 1, 1},
}};

// Half casters (the paladin's table).
constexpr std::array<SlotRow, 20> kHalfTable = {{
    {},
    {2},
    {3},
    {3},
    {4, 2},
    {4, 2},
    {4, 3},
    {4, 3},
    {4, 3, 2},
    {4, 3, 2},
    {4, 3, 3},
    {4, 3, 3},
    {4, 3, 3, 1},
    {4, 3, 3, 1},
    {4, 3, 3, 2},
    {4, 3, 3, 2},
    {4, 3, 3, 3, 1},
    {4, 3, 3, 3, 1},
    {4, 3, 3, 3, 2},
    {4, 3, 3, 3, 2},
}};

// Third casters.
constexpr std::array<SlotRow, 20> kThirdTable = {{
    {},
    {},
    {2},
    {3},
    {3},
    {3},
    {4, 2},
    {4, 2},
    {4, 2},
    {4, 3},
    {4, 3},
    {4, 3},
    {4, 3, 2},
    {4, 3, 2},
    {4, 3, 2},
    {4, 3, 3},
    {4, 3, 3},
    {4, 3, 3},
    {4, 3, 3, 1},
    {4, 3, 3, 1},
}};

// Gives the slots for spell levels 1, 2 and so on, without trailing zeros: level 5 of the full
// table gives 4, 3, 2. A level below 1 gives an empty row, and one above 20 reads row 20.
std::vector<int> rowAt(const std::array<SlotRow, 20>& table, int level) {
    std::vector<int> out;
    if (level < 1) return out;
    const SlotRow& row = table[static_cast<std::size_t>(std::min(level, 20) - 1)];
    for (int n : row) {
        // Short rows in the tables are padded with zeros to nine entries, so the first zero marks
        // the end.
        if (n == 0) break;
        out.push_back(n);
    }
    return out;
}

bool hasSlotTable(std::string_view p) { return p == "full" || p == "half" || p == "third" || p == "artificer"; }

bool contains(const std::vector<std::string>& list, std::string_view s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

// ---------------------------------------------------------------------------
// Slots and pact magic

std::vector<CasterLevels> casterLevels(const Character& c, const Library& lib) {
    std::vector<CasterLevels> out;
    for (const auto& e : c.classes) {
        const ClassTemplate* cls = lib.cls(e.ref);
        // Classes missing from the Library or without spellcasting are skipped. Pact casters stay
        // in the list, and spellSlotsFor and pactMagicFor each pick out the progressions they
        // handle.
        if (cls && cls->spellcasting) out.push_back({e.ref, cls->spellcasting->slotProgression, e.level});
    }
    return out;
}

std::vector<int> slotTable(std::string_view progression, int level) {
    if (progression == "full") return rowAt(kFullTable, level);
    if (progression == "half") return rowAt(kHalfTable, level);
    if (progression == "third") return rowAt(kThirdTable, level);
    if (progression == "artificer") {
        // The half table is empty at level 1, but an artificer already has two slots there. From
        // level 2 the two progressions share their rows.
        if (level == 1) return {2};
        return rowAt(kHalfTable, level);
    }
    return {};
}

// A single slot caster reads its own table, and two or more are turned into one caster level on
// the full table. Half level 5 with full level 3 gives 2 + 3 = 5, so the slots are 4, 3, 2.
std::vector<int> spellSlotsFor(const std::vector<CasterLevels>& casters) {
    const CasterLevels* only = nullptr;
    int count = 0;
    int casterLevel = 0;
    for (const auto& c : casters) {
        // Pact levels are left out of both the count and the sum, so a full caster with pact
        // levels still reads its own table.
        if (!hasSlotTable(c.progression)) continue;
        ++count;
        only = &c;
        // A negative stored level counts as 0, so it can't pull the sum down.
        const int lvl = std::max(0, c.level);
        // Rounding differs by progression: at level 3 a half caster adds 1, an artificer rounds up
        // and adds 2, and a third caster adds 1.
        if (c.progression == "full")
            casterLevel += lvl;
        else if (c.progression == "half")
            casterLevel += lvl / 2;
        else if (c.progression == "artificer")
            casterLevel += (lvl + 1) / 2;
        else
            casterLevel += lvl / 3;
    }
    if (count == 0) return {};
    // With one caster the class table matters: a lone half caster of level 5 has slots 4, 2, while
    // the sum would read level 2 of the full table and give 3.
    if (count == 1) return slotTable(only->progression, only->level);
    return rowAt(kFullTable, casterLevel);
}

std::optional<PactMagic> pactMagicFor(const std::vector<CasterLevels>& casters) {
    // Levels of several pact classes add up before the slots are read.
    int levels = 0;
    for (const auto& c : casters)
        if (c.progression == "pact") levels += std::max(0, c.level);
    if (levels < 1) return std::nullopt;
    PactMagic p;
    // The slot level rises on every odd level and stops at 5: level 5 gives (5 + 1) / 2 = 3, and
    // level 11 gives 6, cut to 5.
    p.slotLevel = std::min(5, (levels + 1) / 2);
    p.slots = levels == 1 ? 1 : levels <= 10 ? 2 : levels <= 16 ? 3 : 4;
    return p;
}

std::map<std::string, SpellDamageMod> spellDamageModsFor(const Character& c, const Library& lib) {
    std::map<std::string, SpellDamageMod> out;
    if (!c.choices.invocations) return out;
    for (const auto& id : *c.choices.invocations) {
        const Template* t = lib.get(TemplateKind::Invocation, id);
        const InvocationTemplate* inv = t ? t->as<InvocationTemplate>() : nullptr;
        if (!inv || !inv->spellDamage) continue;
        // The map is keyed by the spell's id, so if two invocations change the same spell the
        // later one in the list wins. The invocation's name is kept as the source label that
        // spellCardStats shows.
        out[inv->spellDamage->spell] = SpellDamageMod{inv->spellDamage->addSpellMod, t->name};
    }
    return out;
}

// ---------------------------------------------------------------------------
// Spell cards

bool castsAtLevel(std::string_view slotProgression, int classLevel) {
    // These thresholds match the slot tables, where the half table's first row and the third
    // table's first two are empty. Any other progression casts from level 1.
    if (slotProgression == "half") return classLevel >= 2;
    if (slotProgression == "third") return classLevel >= 3;
    return classLevel >= 1;
}

int cantripTier(int characterLevel) {
    // Each comparison adds 0 or 1, so level 4 gives 1, level 11 gives 3 and level 17 gives 4.
    return 1 + (characterLevel >= 5) + (characterLevel >= 11) + (characterLevel >= 17);
}

// Flat bonuses are not scaled: "2d6+3" with factor 3 becomes "6d6+3", and "d8" with factor 2
// becomes "2d8".
std::string multiplyDice(std::string_view formula, int factor) {
    // Each "NdM" (or "dM") term gets N × factor dice; everything else stays.
    std::string out;
    std::size_t i = 0;
    while (i < formula.size()) {
        std::size_t j = i;
        while (j < formula.size() && formula[j] >= '0' && formula[j] <= '9') ++j;
        // A "d" counts as a die only with a digit right after it, so a word that merely contains
        // the letter is left alone.
        const bool dieFollows = j < formula.size() && (formula[j] == 'd' || formula[j] == 'D') && j + 1 < formula.size() &&
                                formula[j + 1] >= '0' && formula[j + 1] <= '9';
        // A term can't begin right after a letter or digit, so a die-like piece inside a name is
        // copied as it stands. The cast matters because std::isalnum is undefined for negative
        // char values, which UTF-8 bytes can be.
        const bool startsTerm = i == 0 || !std::isalnum(static_cast<unsigned char>(formula[i - 1]));
        if (dieFollows && startsTerm) {
            const long n = j > i ? std::stol(std::string(formula.substr(i, j - i))) : 1;
            out += std::to_string(n * factor);
            out.push_back(formula[j]);  // the "d"
            // Reading goes on at the number of sides. That number follows a "d", so it is copied
            // unscaled: in "1d10" only the 1 is multiplied.
            i = j + 1;
            continue;
        }
        // Either the whole run of digits or a single byte is copied, so i moves forward on each
        // pass and the loop ends.
        if (j > i) {
            out.append(formula.substr(i, j - i));
            i = j;
        } else {
            out.push_back(formula[i++]);
        }
    }
    return out;
}

// Picks the first casting class that has the spell on its own list, else the hero's first casting
// class, so a spell from a feat or feature still gets numbers. Null means the hero has no casting
// class. The pointer goes into the sheet and lives only as long as its spellcasting list stays
// unchanged.
const CastingClass* castingClassForSpell(const SpellTemplate& spell, const Sheet& sheet) {
    for (const auto& cc : sheet.spellcasting)
        if (contains(spell.classes, cc.classId)) return &cc;
    return sheet.spellcasting.empty() ? nullptr : &sheet.spellcasting.front();
}

std::vector<StatLine> spellCardStats(const Template& record, const Sheet& sheet, bool withSources) {
    std::vector<StatLine> out;
    const SpellTemplate* spell = record.as<SpellTemplate>();
    if (!spell) return out;
    const CastingClass* cc = castingClassForSpell(*spell, sheet);
    auto sourcesOf = [](const SourcedValue& v) {
        std::vector<StatSource> s;
        s.reserve(v.sources.size());
        for (const auto& b : v.sources) s.push_back({b.label, b.value});
        return s;
    };
    // An ability key that findAbility doesn't know is shown as it is.
    auto abilityShort = [](std::string_view key) -> std::string {
        const AbilityInfo* a = findAbility(key);
        return std::string(a ? a->ru : key);
    };

    // A spell gets a save line or an attack line, not both, and the save wins. A hero without a
    // casting class gets neither, since both numbers come from that class.
    if (spell->save && cc) {
        StatLine l;
        l.label = "СЛ " + abilityShort(*spell->save);
        l.value = cc->saveDC.value;
        if (withSources) l.sources = sourcesOf(cc->saveDC);
        out.push_back(std::move(l));
    } else if (cc && contains(spell->tags, "атака")) {
        StatLine l;
        l.label = "Бонус атаки";
        l.prefix = "+";
        l.value = cc->spellAttack.value;
        if (withSources) l.sources = sourcesOf(cc->spellAttack);
        out.push_back(std::move(l));
    }

    if (spell->damageFormula) {
        const int mod = cc ? sheet.abilityMod(cc->ability) : 0;
        const SpellDamageMod* extra = nullptr;
        // The casting class is part of this condition because the source line further down reads
        // its ability through the pointer.
        if (auto it = sheet.spellDamageMods.find(record.id); it != sheet.spellDamageMods.end() && it->second.addSpellMod && cc)
            extra = &it->second;
        // A cantrip grows with the character's level: more dice, or more beams.
        const bool cantrip = spell->level == 0 && spell->scaling && spell->scaling->mode == "cantrip";
        // A spell that doesn't grow as a cantrip stays at tier 1, which turns off both the dice
        // scaling and the beam line.
        const int tier = cantrip ? cantripTier(sheet.totalLevel) : 1;
        const bool beams = cantrip && spell->scaling->beams;
        // At level 11 a "1d10" cantrip becomes "3d10". One that grows by beams keeps "1d10" and
        // gets a separate line with 3 beams, so the growth isn't counted twice.
        const std::string dice = tier > 1 && !beams ? multiplyDice(*spell->damageFormula, tier) : *spell->damageFormula;
        const std::string formula = extra ? dice + " + spellMod" : dice;
        // Both names are set even if the formula doesn't use them; without a casting class
        // spellMod is 0.
        FormulaContext ctx{{"spellMod", static_cast<double>(mod)}, {"level", static_cast<double>(sheet.totalLevel)}};
        StatLine l;
        l.label = contains(spell->tags, "лечение") ? "Лечение" : "Урон";
        l.value = shownDice(formatDiceValue(parseFormula(formula, ctx)));
        // Sources are listed only when something changed the base dice, as otherwise they would
        // just repeat the value.
        if (withSources && (extra || (tier > 1 && !beams))) {
            std::vector<StatSource> sources{{"кость", shownDice(*spell->damageFormula)}};
            if (tier > 1 && !beams)
                sources.push_back({"заговор, " + std::to_string(sheet.totalLevel) + " ур. персонажа", "×" + std::to_string(tier)});
            if (extra) sources.push_back({extra->source + " (" + abilityShort(cc->ability) + ")", formatSigned(mod)});
            l.sources = std::move(sources);
        }
        out.push_back(std::move(l));
        // Each beam is an attack of its own with that damage.
        if (beams && tier > 1) {
            StatLine b;
            b.label = "Лучей";
            b.value = static_cast<double>(tier);
            out.push_back(std::move(b));
        }
    }
    return out;
}

std::vector<SpellComponent> spellComponents(std::string_view text) {
    const std::string low = foldRu(text);
    // Single letters are looked for only before the bracket, because the material text may hold
    // "в" or "с" as plain prepositions: "В, М (перо с серебром)" must not become somatic. The
    // stems are searched in the whole text.
    const std::string_view head = std::string_view(low).substr(0, low.find('('));
    bool v = low.find("верб") != std::string::npos;
    bool s = low.find("сомат") != std::string::npos;
    bool m = low.find("матер") != std::string::npos;
    std::size_t i = 0;
    auto isSep = [](char ch) {
        // All separators are ASCII, so splitting by bytes can't cut a Cyrillic letter: the bytes
        // of a multi-byte UTF-8 character are all 0x80 or above.
        return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v' || ch == ',' ||
               ch == ';' || ch == '.';
    };
    while (i < head.size()) {
        while (i < head.size() && isSep(head[i])) ++i;
        std::size_t j = i;
        while (j < head.size() && !isSep(head[j])) ++j;
        std::string_view w = head.substr(i, j - i);
        if (w == "в") v = true;
        if (w == "с") s = true;
        if (w == "м") m = true;
        i = j;
    }
    // The result has a fixed order and holds a component once, however the text orders or repeats
    // them.
    std::vector<SpellComponent> out;
    if (v) out.push_back({"verbal", "Вербальный", "нужно произнести вслух"});
    if (s) out.push_back({"somatic", "Соматический", "жест свободной рукой"});
    if (m) out.push_back({"material", "Материальный", "нужны компоненты или фокус"});
    return out;
}

std::string spellComponentsText(const SpellTemplate& spell) {
    const std::string_view base = text::trim(spell.components);
    const std::string_view material = spell.material ? text::trim(*spell.material) : std::string_view();
    // A bracket in the base text means the material is already written there, so adding it would
    // show it twice. Otherwise "В, М" with "перо" gives "В, М (перо)".
    if (material.empty() || base.find('(') != std::string_view::npos) return std::string(base);
    if (base.empty()) return std::string(material);
    return std::string(base) + " (" + std::string(material) + ")";
}

std::string_view castingTimeKind(const SpellTemplate& spell) {
    const std::string low = foldRu(spell.castingTime);
    if (low.find("бонус") != std::string::npos) return "bonus";
    if (low.find("реакц") != std::string::npos) return "reaction";
    // Anything that is neither a bonus action nor a reaction lands here, longer casting times such
    // as "1 час" included.
    return "action";
}

// ---------------------------------------------------------------------------
// Spellbook

std::optional<int> minClassLevelForSpell(std::string_view progression, int spellLevel) {
    // The index is the spell level and the value is the class level at which it opens. Entry 0 is
    // for cantrips, which need no level. The tables must agree with the slot tables above: a half
    // caster reaches level 3 spells at level 9, the first half row with three numbers.
    static constexpr int kFull[] = {0, 1, 3, 5, 7, 9, 11, 13, 15, 17};
    static constexpr int kHalf[] = {0, 2, 5, 9, 13, 17};
    static constexpr int kArtificer[] = {0, 1, 5, 9, 13, 17};
    static constexpr int kThird[] = {0, 3, 7, 13, 19};
    auto pick = [&](const auto& table) -> std::optional<int> {
        // A spell level past the end of a table is out of reach for that progression at any class
        // level: level 6 for a half caster gives nothing.
        if (spellLevel < 0 || spellLevel >= static_cast<int>(std::size(table))) return std::nullopt;
        return table[spellLevel];
    };
    if (progression == "full" || progression == "pact") return pick(kFull);
    if (progression == "half") return pick(kHalf);
    if (progression == "artificer") return pick(kArtificer);
    if (progression == "third") return pick(kThird);
    return std::nullopt;
}

SpellAccess spellAccessContext(const Character& c, const Library& lib) {
    SpellAccess a;
    if (c.choices.knownSpells) a.known.insert(c.choices.knownSpells->begin(), c.choices.knownSpells->end());
    if (c.choices.preparedSpells) a.known.insert(c.choices.preparedSpells->begin(), c.choices.preparedSpells->end());
    for (auto& id : grantedSpellIds(c, lib)) a.known.insert(std::move(id));
    for (auto& id : alwaysPreparedSpellIds(c, lib)) a.alwaysPrepared.insert(std::move(id));
    a.expanded = expandedSpellLists(c, lib);
    // The known set must be complete before this step. A book spell that is also prepared or
    // granted counts as known, so the book set holds only those left to prepare.
    if (c.choices.spellbook)
        for (const auto& id : *c.choices.spellbook)
            if (!a.known.count(id)) a.book.insert(id);
    for (const auto& e : c.classes) {
        // The class joins classIds before its template is looked up, so classes without
        // spellcasting still count for the list test but not among the casters.
        a.classIds.insert(e.ref);
        const ClassTemplate* cls = lib.cls(e.ref);
        if (cls && cls->spellcasting) a.casters.push_back({e.ref, e.level, cls->spellcasting->slotProgression});
    }
    return a;
}

// The tests run from strongest to weakest: known, in the book, open, locked. A known or book spell
// returns before the class lists are looked at, so a spell granted from outside the hero's classes
// is not marked off-list.
SpellStatus spellStatus(const Template& record, const SpellAccess& access) {
    SpellStatus st;
    if (access.known.count(record.id)) {
        st.status = "known";
        st.alwaysPrepared = access.alwaysPrepared.count(record.id) > 0;
        return st;
    }
    if (access.book.count(record.id)) {
        st.status = "book";
        return st;
    }
    const SpellTemplate* spell = record.as<SpellTemplate>();
    // On a class's list: its own, or the spells its features add to it.
    auto onListOf = [&](const std::string& classId) {
        if (contains(spell->classes, classId)) return true;
        auto it = access.expanded.find(classId);
        return it != access.expanded.end() && it->second.count(record.id) > 0;
    };
    bool onList = false;
    // onListOf reads the spell body, so a record without one must not reach it. Such a record
    // stays off-list and returns below, before the body is used again.
    if (spell)
        for (const auto& cls : access.classIds)
            if (onListOf(cls)) onList = true;
    st.status = "locked";
    if (!onList) {
        st.offList = true;
        return st;
    }
    // One caster of sufficient level opens the spell at once. Otherwise the lowest requirement is
    // reported: a level 3 spell on the lists of a level 4 half caster and a level 4 full caster
    // needs 9 or 5, so unlockLevel is 5.
    std::optional<int> smallest;
    for (const auto& caster : access.casters) {
        if (!onListOf(caster.id)) continue;
        auto need = minClassLevelForSpell(caster.progression, spell->level);
        // This progression can't reach the spell. If that holds for every caster with the spell on
        // its list, it stays locked without an unlock level.
        if (!need) continue;
        if (caster.level >= *need) {
            st.status = "open";
            st.unlockLevel.reset();
            return st;
        }
        if (!smallest || *need < *smallest) smallest = need;
    }
    st.unlockLevel = smallest;
    return st;
}

// ---------------------------------------------------------------------------
// Feat spells

std::vector<ClassOption> casterClassOptions(const Library& lib) {
    std::vector<ClassOption> out;
    for (const auto& t : lib.of(TemplateKind::Class)) {
        const ClassTemplate* cls = t->as<ClassTemplate>();
        if (cls && cls->spellcasting) out.push_back({t->id, t->name});
    }
    // Sorted by name in Russian collation, so the choice doesn't depend on the Library's order.
    text::sortRuBy(out, [](const ClassOption& o) -> std::string_view { return o.name; });
    return out;
}

// Lists feats first, then race traits, each with its picked spells sorted into cantrips and level
// 1 and with how many picks are still missing. A grant is listed even when nothing is picked yet,
// so the open choice can be shown.
std::vector<FeatSpellGrant> featSpellGrants(const Character& c, const Library& lib) {
    std::vector<FeatSpellGrant> out;
    // A named empty list lets both arms of the conditional below be references, so the hero's
    // feats are not copied.
    static const std::vector<std::string> kNoFeats;
    std::optional<std::vector<ClassOption>> options;  // built once, when needed
    for (const auto& featId : c.choices.feats ? *c.choices.feats : kNoFeats) {
        const Template* t = lib.get(TemplateKind::Feat, featId);
        const FeatTemplate* feat = t ? t->as<FeatTemplate>() : nullptr;
        if (!feat || !feat->spellGrant) continue;
        FeatSpellGrant g;
        g.featId = featId;
        g.featName = t->name;
        g.grant = *feat->spellGrant;
        const FeatSpellChoice* choice = nullptr;
        if (c.choices.featSpells)
            if (auto it = c.choices.featSpells->find(featId); it != c.choices.featSpells->end()) choice = &it->second;
        // A class fixed by the feat overrides a stored choice. Without either, classRef and the
        // ability stay empty.
        g.classRef = g.grant.classRef ? g.grant.classRef : (choice ? choice->classRef : std::nullopt);
        if (!g.grant.classRef) {
            if (!options) options = casterClassOptions(lib);
            g.classOptions = *options;
        }
        if (choice)
            for (const auto& id : choice->spells) {
                const SpellTemplate* sp = lib.spell(id);
                if (!sp) continue;
                if (sp->level == 0)
                    g.cantrips.push_back(id);
                else if (sp->level == 1)
                    g.level1.push_back(id);
            }
        // A grant of 2 cantrips with 1 picked leaves 1 to pick. Surplus picks give 0, not a
        // negative number.
        g.needCantrips = std::max(0, g.grant.cantrips - static_cast<int>(g.cantrips.size()));
        g.needLevel1 = std::max(0, g.grant.level1 - static_cast<int>(g.level1.size()));
        if (g.classRef)
            if (const ClassTemplate* cls = lib.cls(*g.classRef); cls && cls->spellcasting)
                g.ability = cls->spellcasting->ability;
        out.push_back(std::move(g));
    }
    for (const auto& [trait, picks] : raceTraitsOf(c, lib)) {
        if (!trait->spellGrant || !trait->id) continue;
        FeatSpellGrant g;
        g.featId = *trait->id;
        g.featName = trait->name;
        g.grant = *trait->spellGrant;
        g.race = true;
        g.classRef = g.grant.classRef;
        if (picks)
            for (const auto& id : picks->spells) {
                const SpellTemplate* sp = lib.spell(id);
                // When the trait fixes a class, a pick has to be on that class's list. A spell
                // that names no classes at all is let through.
                if (!sp || (g.classRef && !sp->classes.empty() &&
                            std::find(sp->classes.begin(), sp->classes.end(), *g.classRef) == sp->classes.end()))
                    continue;
                if (sp->level == 0) g.cantrips.push_back(id);
                else if (sp->level == 1) g.level1.push_back(id);
            }
        g.needCantrips = std::max(0, g.grant.cantrips - static_cast<int>(g.cantrips.size()));
        g.needLevel1 = std::max(0, g.grant.level1 - static_cast<int>(g.level1.size()));
        // The trait's own ability comes first; the class's casting ability is a fallback for
        // traits that name none.
        g.ability = trait->spellAbility;
        if (!g.ability && g.classRef)
            if (const ClassTemplate* cls = lib.cls(*g.classRef); cls && cls->spellcasting)
                g.ability = cls->spellcasting->ability;
        out.push_back(std::move(g));
    }
    return out;
}

std::vector<std::string> grantedSpellIds(const Character& c, const Library& lib) {
    std::vector<std::string> out;
    // Takes at most n ids, so picks beyond what the grant allows give nothing, and an id granted
    // twice is added once.
    auto take = [&](const std::vector<std::string>& ids, int n) {
        for (int i = 0; i < n && i < static_cast<int>(ids.size()); ++i)
            if (!contains(out, ids[static_cast<std::size_t>(i)])) out.push_back(ids[static_cast<std::size_t>(i)]);
    };
    for (const auto& g : featSpellGrants(c, lib)) {
        take(g.cantrips, g.grant.cantrips);
        take(g.level1, g.grant.level1);
    }
    const auto always = alwaysPreparedSpellIds(c, lib);
    // The full size is passed as the count because spells from class features have no pick limit.
    take(always, static_cast<int>(always.size()));
    return out;
}

// ---------------------------------------------------------------------------
// Spells from class features

namespace {

struct ReachedFeature {
    const ClassEntry* entry;
    const ClassFeature* feature;
};

// The features with spells the hero's class entries have reached: the class's own,
// then the chosen subclass's, each by level.
std::vector<ReachedFeature> reachedSpellFeatures(const Character& c, const Library& lib) {
    // The result points into the hero's class entries and the Library's templates, so use it only
    // while both stay unchanged.
    std::vector<ReachedFeature> out;
    auto scan = [&](const ClassEntry& e, const Progression& p) {
        for (const auto& [level, features] : p) {
            // Stopping here relies on the progression being ordered by rising level.
            if (level > e.level) break;
            for (const auto& f : features)
                if (f.spells && featureApplies(f, e.subclass)) out.push_back({&e, &f});
        }
    };
    for (const auto& e : c.classes) {
        const ClassTemplate* cls = lib.cls(e.ref);
        if (!cls) continue;
        scan(e, cls->progression);
        if (e.subclass)
            for (const auto& sc : cls->subclasses)
                if (sc.id == *e.subclass) scan(e, sc.progression);
    }
    return out;
}

const std::string* pickedOption(const Character& c, const std::string& featureId) {
    if (!c.choices.featureOptions) return nullptr;
    auto it = c.choices.featureOptions->find(featureId);
    return it == c.choices.featureOptions->end() ? nullptr : &it->second;
}

// The feature's spells by level: its own list, or the picked option's.
const SpellsByLevel* featureSpellsByLevel(const Character& c, const ClassFeature& f) {
    // The feature must have spells, which reachedSpellFeatures has already checked for its
    // results.
    const FeatureSpells& fs = *f.spells;
    if (fs.options.empty()) return &fs.byLevel;
    const std::string* picked = pickedOption(c, f.id);
    // A feature with options gives no spells until one is picked. A stored pick that matches no
    // option ends the same way, in the null below.
    if (!picked) return nullptr;
    for (const auto& o : fs.options)
        if (o.id == *picked) return &o.byLevel;
    return nullptr;
}

}  // namespace

std::vector<FeatureSpellChoice> featureSpellChoices(const Character& c, const Library& lib) {
    std::vector<FeatureSpellChoice> out;
    for (const auto& [entry, f] : reachedSpellFeatures(c, lib)) {
        if (f->spells->options.empty()) continue;
        FeatureSpellChoice choice{entry->ref, f->id, f->name, {}, {}};
        const std::string* picked = pickedOption(c, f->id);
        for (const auto& o : f->spells->options) {
            choice.options.push_back({o.id, o.name});
            // picked is set only when the stored id is among the options, so an outdated pick
            // shows as no choice made.
            if (picked && *picked == o.id) choice.picked = o.id;
        }
        out.push_back(std::move(choice));
    }
    return out;
}

Json featureOptionPatch(const Character& c, const Library& lib, const std::string& featureId,
                        const std::string& optionId) {
    // Going through featureSpellChoices means only a feature the hero has reached can be changed.
    // An unknown feature or option gives an empty patch, while an empty option id writes null to
    // clear the pick.
    for (const auto& choice : featureSpellChoices(c, lib)) {
        if (choice.featureId != featureId) continue;
        if (optionId.empty()) return Json{{"featureOptions", Json{{featureId, nullptr}}}};
        for (const auto& o : choice.options)
            if (o.id == optionId) return Json{{"featureOptions", Json{{featureId, optionId}}}};
        return Json::object();
    }
    return Json::object();
}

std::vector<std::string> alwaysPreparedSpellIds(const Character& c, const Library& lib) {
    std::vector<std::string> out;
    for (const auto& [entry, f] : reachedSpellFeatures(c, lib)) {
        if (f->spells->mode != "prepared") continue;
        const SpellsByLevel* byLevel = featureSpellsByLevel(c, *f);
        if (!byLevel) continue;
        for (const auto& [level, ids] : *byLevel) {
            // Here the level is a class level: a feature's spells come in step by step as the
            // class entry grows, and those of later levels are left out.
            if (level > entry->level) break;
            for (const auto& id : ids)
                if (lib.spell(id) && !contains(out, id)) out.push_back(id);
        }
    }
    return out;
}

std::map<std::string, std::set<std::string>> expandedSpellLists(const Character& c, const Library& lib) {
    std::map<std::string, std::set<std::string>> out;
    for (const auto& [entry, f] : reachedSpellFeatures(c, lib)) {
        if (f->spells->mode != "expanded") continue;
        const SpellsByLevel* byLevel = featureSpellsByLevel(c, *f);
        if (!byLevel) continue;
        // Lists of all levels are taken in, because being on a list doesn't make a spell
        // available: spellStatus still compares the caster's level with what the spell needs. The
        // set is keyed by class, so one class's additions don't widen another's list.
        for (const auto& [level, ids] : *byLevel)
            for (const auto& id : ids)
                if (lib.spell(id)) out[entry->ref].insert(id);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Prepared spells

std::optional<int> preparedSpellLimit(const Character& c, const Sheet& sheet, const Library& lib) {
    for (const auto& e : c.classes) {
        const ClassTemplate* cls = lib.cls(e.ref);
        if (!cls || !cls->spellcasting) continue;
        const SpellcastingBlock& sc = *cls->spellcasting;
        // The first casting class decides, so one that doesn't prepare, or has no formula, ends
        // the search even if a later class prepares.
        if (sc.type != "prepared" || !sc.preparedFormula) return std::nullopt;
        FormulaContext ctx;
        // The abilities' modifiers are matched by index, so sheet.abilityMods has to keep the
        // order of kAbilities.
        for (std::size_t i = 0; i < kAbilities.size(); ++i) ctx.set(kAbilities[i].key, sheet.abilityMods[i]);
        ctx.set("level", e.level);
        ctx.set("prof", sheet.proficiencyBonus);
        double v = evaluateFormula(*sc.preparedFormula, ctx);
        // This has to come before the lower bound: std::max(1.0, NaN) returns 1, which would pass
        // a broken result off as a real limit.
        if (!std::isfinite(v)) return std::nullopt;
        // The SRD's "minimum of one spell".
        v = std::max(1.0, std::floor(v));
        // A result of 7.5 becomes 7 and 0.4 becomes 1. The upper bound comes before the cast
        // because converting a double too large for int is undefined.
        return static_cast<int>(std::min(v, 1e6));
    }
    return std::nullopt;
}

namespace {

// The hero's known and prepared spells (each once), cantrips or those of level 1 and
// above, without the always prepared ones.
int chosenSpellCount(const Character& c, const Library& lib, bool cantrips) {
    // The always prepared spells go in first, so the duplicate test also skips them, and their
    // number is taken off at the end. With 2 always prepared and 4 others chosen, seen ends at 6
    // and the result is 4.
    std::vector<std::string> seen = alwaysPreparedSpellIds(c, lib);
    const std::size_t always = seen.size();
    auto count = [&](const std::optional<std::vector<std::string>>& ids) {
        if (!ids) return;
        for (const auto& id : *ids) {
            const SpellTemplate* sp = lib.spell(id);
            // The comparison keeps cantrips when the flag is set and higher levels when it isn't.
            // Ids the Library doesn't know are not counted.
            if (sp && (sp->level <= 0) == cantrips && !contains(seen, id)) seen.push_back(id);
        }
    };
    count(c.choices.knownSpells);
    count(c.choices.preparedSpells);
    return static_cast<int>(seen.size() - always);
}

}  // namespace

int preparedSpellCount(const Character& c, const Library& lib) { return chosenSpellCount(c, lib, false); }

// ---------------------------------------------------------------------------
// Cantrips and spells known

namespace {

constexpr int kMaxClassLevel = kMaxTotalLevel;

// A table's value at a class level: a level beyond the list reads its last entry,
// one below 1 reads 0. Nothing without a table; an empty list is none either.
std::optional<int> tableAt(const std::optional<std::vector<int>>& table, int level) {
    if (!table || table->empty()) return std::nullopt;
    // Without this test a level of 0 would give index −1 in unsigned arithmetic and read far
    // outside the list.
    if (level < 1) return 0;
    // A list of 3 entries at level 5 reads index min(5, 3) − 1 = 2.
    return (*table)[std::min(static_cast<std::size_t>(level), table->size()) - 1];
}

// 1 заговор, 2 заговора, 5 заговоров; 11..14 take `many`.
const char* ruPlural(int n, const char* one, const char* few, const char* many) {
    // The last two digits are tested before the last one: 12 and 112 take many, while 22 takes few
    // and 21 takes one.
    const int tens = std::abs(n) % 100, units = tens % 10;
    if (tens >= 11 && tens <= 14) return many;
    if (units == 1) return one;
    if (units >= 2 && units <= 4) return few;
    return many;
}

std::string cantripsText(int n) { return std::to_string(n) + " " + ruPlural(n, "заговор", "заговора", "заговоров"); }
std::string spellsText(int n) {
    return std::to_string(n) + " " + ruPlural(n, "заклинание", "заклинания", "заклинаний");
}

// "+1 заговор", "−2 заклинания"; empty for no change.
std::string signedCount(int delta, std::string (*text)(int)) {
    if (delta == 0) return {};
    // The sign is written here and the number passed on without it, so the plural form follows the
    // size of the change.
    return (delta > 0 ? "+" : "−") + text(std::abs(delta));
}

}  // namespace

KnownLimits knownLimits(const Character& c, const Library& lib) {
    // An empty sum means no class has a table, which differs from a table that reads 0: the first
    // shows no limit, the second a limit of 0.
    std::optional<long long> cantrips, spells;
    auto add = [](std::optional<long long>& sum, std::optional<int> v) {
        if (v) sum = sum.value_or(0) + *v;
    };
    for (const auto& e : c.classes) {
        const ClassTemplate* cls = lib.cls(e.ref);
        if (!cls || !cls->spellcasting) continue;
        add(cantrips, tableAt(cls->spellcasting->cantripsKnown, e.level));
        add(spells, tableAt(cls->spellcasting->spellsKnown, e.level));
    }
    // Stored table values are within ±2·10⁹; a sum of several may not be.
    auto clamp = [](std::optional<long long> v) -> std::optional<int> {
        if (!v) return std::nullopt;
        return static_cast<int>(std::clamp(*v, -2000000000LL, 2000000000LL));
    };
    return {clamp(cantrips), clamp(spells)};
}

int knownCantripCount(const Character& c, const Library& lib) { return chosenSpellCount(c, lib, true); }

// Describes what a class gains between two levels. From level 0 it gives totals, later the
// differences. Nothing is returned for a class without spellcasting or a step that doesn't go up.
std::string knownSpellsStep(const ClassTemplate& cls, int fromLevel, int toLevel, std::string_view classId) {
    if (!cls.spellcasting) return {};
    const SpellcastingBlock& sc = *cls.spellcasting;
    const int from = std::clamp(fromLevel, 0, kMaxClassLevel), to = std::clamp(toLevel, 0, kMaxClassLevel);
    if (to <= from) return {};
    const bool spellbook = classId == "wizard";  // two spells a level into the book, six at the start
    auto bookText = [](int n, const char* one, const char* few, const char* many) {
        return std::to_string(n) + " " + ruPlural(n, one, few, many);
    };
    std::vector<std::string> parts;
    if (from == 0) {
        const int cantrips = tableAt(sc.cantripsKnown, to).value_or(0), spells = tableAt(sc.spellsKnown, to).value_or(0);
        if (cantrips > 0) parts.push_back(cantripsText(cantrips));
        if (spells > 0) parts.push_back(spellsText(spells));
        // Reaching level 3 straight from 0 gives 6 + 2 × 2 = 10 spells in the book, the same sum
        // as bookByLevel in spellbookCaster.
        if (spellbook)
            parts.push_back(bookText(6 + 2 * (to - 1), "заклинание в книге", "заклинания в книге", "заклинаний в книге"));
        return text::joinNonEmpty(parts, ", ");
    }
    auto delta = [&](const std::optional<std::vector<int>>& table) {
        const auto a = tableAt(table, from), b = tableAt(table, to);
        // A missing table counts as no change, which signedCount turns into an empty string. With
        // a table of 2, 2, 3, going from level 2 to 3 gives 1.
        return a && b ? *b - *a : 0;
    };
    parts.push_back(signedCount(delta(sc.cantripsKnown), cantripsText));
    parts.push_back(signedCount(delta(sc.spellsKnown), spellsText));
    if (spellbook)
        parts.push_back("+" + bookText(2 * (to - from), "заклинание в книгу", "заклинания в книгу", "заклинаний в книгу"));
    std::string out = text::joinNonEmpty(parts, ", ");
    // One known spell may be swapped on every level gained, once there is one to swap.
    if (tableAt(sc.spellsKnown, from).value_or(0) > 0) {
        const int levels = to - from;
        const std::string swap =
            levels == 1 ? "можно заменить одно известное" : "можно заменить до " + std::to_string(levels) + " известных";
        // The swap note can stand alone, because a level may bring no new spells and still allow a
        // swap.
        out += out.empty() ? swap : "; " + swap;
    }
    return out;
}

}  // namespace vm
