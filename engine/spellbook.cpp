/*
 * Builds the list of spells a hero sees, filters it, and turns a button press on a row into a
 * patch of the hero's choices. spellbookRows computes statuses and search forms up front, and
 * filterSpells then runs spellPasses over those rows without going back to the Library.
 * spellbookCaster sums up how the hero casts, and the counters, button labels and patches read
 * that summary together with a row. The patch functions leave the Character as it is and return
 * Json for the caller to apply, after which rows and summary are out of date and have to be built
 * again.
 */
#include "engine/spellbook.h"

#include "engine/formula.h"
#include "engine/text/collate.h"
#include "engine/text/utf8.h"

#include <algorithm>

namespace vm {

std::string spellSourceKey(std::string_view source) {
    // A spell without a source matches none of the three here.
    if (!source.empty() && source.rfind("SRD", 0) == 0) return "srd";
    // These two need an exact match, while "SRD" is a prefix test: "SRD 5.1" gives "srd", but
    // "импорт 2" gives "other".
    if (source == "хоумбрю") return "home";
    if (source == "импорт") return "import";
    return "other";
}

std::vector<SpellbookRow> spellbookRows(const Character& character, const Library& library) {
    // The access sets depend on the hero, not on the spell, so one build serves the whole loop.
    const SpellAccess access = spellAccessContext(character, library);
    std::vector<SpellbookRow> rows;
    rows.reserve(library.of(TemplateKind::Spell).size());
    for (const TemplatePtr& t : library.of(TemplateKind::Spell)) {
        const auto* body = t->as<SpellTemplate>();
        // Rows made here have a non-null body, which the sort below and spellPasses dereference
        // without a check.
        if (!body) continue;
        // The row keeps raw pointers into the Library's templates, so it must not outlive them.
        rows.push_back({t.get(), body, spellStatus(*t, access), text::searchFold(t->name), spellSourceKey(t->source)});
    }
    // Spells equal in level and in name keep the Library's order, so the list does not shuffle
    // between rebuilds.
    std::stable_sort(rows.begin(), rows.end(), [](const SpellbookRow& a, const SpellbookRow& b) {
        if (a.body->level != b.body->level) return a.body->level < b.body->level;
        return text::compareRu(a.spell->name, b.spell->name) < 0;
    });
    return rows;
}

namespace {

bool hasTag(const SpellTemplate& sp, const std::set<std::string>& tags) {
    for (const auto& tag : sp.tags)
        if (tags.count(tag)) return true;
    // The concentration and ritual marks are separate fields, so a spell passes on them even when
    // its tag list lacks the word.
    return (sp.concentration && tags.count("концентрация")) || (sp.ritual && tags.count("ритуал"));
}

bool onClassList(const SpellTemplate& sp, const std::set<std::string>& classes) {
    return std::any_of(sp.classes.begin(), sp.classes.end(), [&](const std::string& c) { return classes.count(c) > 0; });
}

}  // namespace

// The filters are joined by "and": the first that fails rejects the row. foldedSearch must already
// be folded with text::searchFold, as searchName is, or the substring test misses names that
// differ only in case.
bool spellPasses(const SpellbookRow& row, const SpellFilter& f, std::string_view foldedSearch) {
    const SpellTemplate& sp = *row.body;
    if (!foldedSearch.empty() && row.searchName.find(foldedSearch) == std::string::npos) return false;
    if (f.source != "all" && row.sourceKey != f.source) return false;
    if (f.scope == "mine" && row.status.offList) return false;
    if (!f.schools.empty() && !f.schools.count(sp.school)) return false;
    if (!f.circles.empty() && !f.circles.count(sp.level)) return false;
    if (!f.tags.empty() && !hasTag(sp, f.tags)) return false;
    if (!f.classes.empty() && !onClassList(sp, f.classes)) return false;
    if (f.onlyAvailable && row.status.status == "locked") return false;
    // A spell in the book passes too, because pickLabel and unpickLabel both have a button for it.
    if (f.editMode && row.status.status != "open" && row.status.status != "known" && row.status.status != "book")
        return false;
    return true;
}

std::vector<std::size_t> filterSpells(const std::vector<SpellbookRow>& rows, const SpellFilter& filter) {
    // Trimming and folding happen once here, not per row.
    const std::string folded = text::searchFold(text::trim(filter.search));
    std::vector<std::size_t> out;
    out.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (spellPasses(rows[i], filter, folded)) out.push_back(i);
    return out;
}

SpellbookCaster spellbookCaster(const Character& character, const Sheet& sheet, const Library& library) {
    SpellbookCaster out;
    out.casts = !sheet.spellcasting.empty();
    out.counted = preparedSpellCount(character, library);
    // The first class with spellcasting decides for the whole hero. preparedSpellLimit walks the
    // classes in the same order with the same test, so the limit belongs to this class; change
    // both together.
    for (const ClassEntry& e : character.classes) {
        const ClassTemplate* cls = library.cls(e.ref);
        if (!cls || !cls->spellcasting) continue;
        out.classId = e.ref;
        out.preparing = cls->spellcasting->type == "prepared";
        break;
    }
    if (out.preparing) {
        // A limit formula that throws must not take the whole summary down: the message is kept,
        // and spellbookCounter shows the count without a limit.
        try {
            out.limit = preparedSpellLimit(character, sheet, library);
        } catch (const FormulaError& e) {
            out.limitError = std::string("Формула лимита не читается: ") + e.what();
        }
    }
    for (const ClassEntry& e : character.classes)
        if (e.ref == out.classId)
            if (const ClassTemplate* cls = library.cls(e.ref); cls && cls->spellcasting && cls->spellcasting->spellbook) {
                out.spellbook = true;
                out.inBook = static_cast<int>(spellbookIds(character, library).size());
                // Level 5 gives 6 + 2 × 4 = 14. The clamp keeps a stored level of 0 at 6.
                out.bookByLevel = 6 + 2 * (std::clamp(e.level, 1, 20) - 1);
            }
    const KnownLimits tables = knownLimits(character, library);
    // A preparing caster is held to the prepared limit, so the spells-known sum is dropped for it.
    if (!out.preparing) out.knownLimit = tables.spells;
    out.cantripLimit = tables.cantrips;
    out.cantrips = knownCantripCount(character, library);
    return out;
}

namespace {

// "4 / 6", "7 / 6 · превышен лимит", or the bare count without a limit.
std::string countOf(int n, const std::optional<int>& limit) {
    std::string out = std::to_string(n);
    if (limit) {
        out += " / " + std::to_string(*limit);
        // Reaching the limit is fine: 6 of 6 shows no warning, 7 of 6 does.
        if (n > *limit) out += " · превышен лимит";
    }
    return out;
}

}  // namespace

std::string spellbookCounter(const SpellbookCaster& c) {
    // A failed formula keeps the prepared counter, only without its limit.
    if (!c.preparing || (!c.limit && c.limitError.empty()))
        return "Известно заклинаний: " + countOf(c.counted, c.preparing ? std::nullopt : c.knownLimit);
    return "Подготовлено: " + countOf(c.counted, c.limit);
}

std::string cantripCounter(const SpellbookCaster& c) {
    return c.cantripLimit ? "Заговоры: " + countOf(c.cantrips, c.cantripLimit) : std::string();
}

bool spellsOverLimit(const SpellbookCaster& c) {
    // Uses the same choice of limit as the counter; without a limit nothing counts as over.
    const std::optional<int>& limit = c.preparing ? c.limit : c.knownLimit;
    return limit && c.counted > *limit;
}

bool cantripsOverLimit(const SpellbookCaster& c) { return c.cantripLimit && c.cantrips > *c.cantripLimit; }

std::string spellbookLine(const SpellbookCaster& c) {
    if (!c.spellbook) return {};
    return "В книге: " + std::to_string(c.inBook) + " · по уровням " + std::to_string(c.bookByLevel) +
           " (найденные и переписанные — сверх)";
}

// Joins the stored book with the prepared spells, each id once and book entries first. Cantrips
// and ids the Library doesn't know are dropped. A book of A and B with B and C prepared gives A,
// B, C.
std::vector<std::string> spellbookIds(const Character& character, const Library& library) {
    std::vector<std::string> out;
    auto add = [&](const std::optional<std::vector<std::string>>& ids) {
        if (!ids) return;
        for (const auto& id : *ids) {
            const SpellTemplate* s = library.spell(id);
            if (s && s->level >= 1 && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
        }
    };
    add(character.choices.spellbook);
    add(character.choices.preparedSpells);
    return out;
}

// pickPatch and unpickPatch branch on these label strings, so rewording a label here means
// changing the comparisons there too.
std::string pickLabel(const SpellbookRow& row, const SpellbookCaster& caster) {
    if (row.status.offList || row.status.alwaysPrepared) return {};
    if (row.status.status == "known") return "Убрать";
    if (row.status.status == "book") return "Подготовить";
    if (row.status.status == "open") {
        // A cantrip doesn't go into the book, so it is learnt even by a spellbook caster.
        if (caster.spellbook) return row.body && row.body->level >= 1 ? "В книгу" : "Изучить";
        return caster.preparing ? "Подготовить" : "Изучить";
    }
    return {};
}

std::string unpickLabel(const SpellbookRow& row, const SpellbookCaster& caster) {
    return caster.spellbook && row.status.status == "book" ? "Из книги" : std::string();
}

Json unpickPatch(const Character& character, const SpellbookRow& row, const SpellbookCaster& caster) {
    // Reusing the label test keeps the patch and the button in step: no button, no change.
    if (unpickLabel(row, caster).empty()) return Json::object();
    std::vector<std::string> book = character.choices.spellbook.value_or(std::vector<std::string>{});
    std::erase(book, row.spell->id);
    // An emptied book is written as null, not as an empty list.
    return Json{{"spellbook", book.empty() ? Json(nullptr) : Json(book)}};
}

Json pickPatch(const Character& character, const SpellbookRow& row, const SpellbookCaster& caster) {
    const std::string& id = row.spell->id;
    std::vector<std::string> known = character.choices.knownSpells.value_or(std::vector<std::string>{});
    std::vector<std::string> prepared = character.choices.preparedSpells.value_or(std::vector<std::string>{});
    const std::string label = pickLabel(row, caster);
    if (label == "Убрать") {
        const auto k0 = known.size(), p0 = prepared.size();
        std::erase(known, id);
        std::erase(prepared, id);
        // Neither list held the id, so there is nothing to take away.
        if (known.size() == k0 && prepared.size() == p0) return Json::object();  // granted by a feat only
        // Only the lists that changed are written, and an emptied one is left out.
        Json patch = Json::object();
        if (known.size() != k0) patch["knownSpells"] = known.empty() ? Json(nullptr) : Json(known);
        if (prepared.size() != p0) patch["preparedSpells"] = prepared.empty() ? Json(nullptr) : Json(prepared);
        // A spell a wizard stops preparing stays in the book.
        if (caster.spellbook && row.body && row.body->level >= 1) {
            std::vector<std::string> book = character.choices.spellbook.value_or(std::vector<std::string>{});
            // spellbookIds counts a prepared spell as in the book even if the stored list lacks
            // it. Without this step such a spell would drop out of the book as soon as it is
            // unprepared.
            if (std::find(book.begin(), book.end(), id) == book.end()) {
                book.push_back(id);
                patch["spellbook"] = book;
            }
        }
        return patch;
    }
    if (label == "В книгу") {
        std::vector<std::string> book = character.choices.spellbook.value_or(std::vector<std::string>{});
        if (std::find(book.begin(), book.end(), id) != book.end()) return Json::object();
        book.push_back(id);
        return Json{{"spellbook", book}};
    }
    // This has to come before the general case below, which would put a preparing caster's cantrip
    // among the prepared spells.
    if (label == "Изучить" && caster.spellbook) {
        if (std::find(known.begin(), known.end(), id) != known.end()) return Json::object();
        known.push_back(id);
        return Json{{"knownSpells", known}};
    }
    if (label.empty()) return Json::object();
    // What is left is "Подготовить" or "Изучить" outside the book cases, and the caster's kind
    // picks the list. An id already there gives an empty patch, not a duplicate.
    std::vector<std::string>& target = caster.preparing ? prepared : known;
    if (std::find(target.begin(), target.end(), id) != target.end()) return Json::object();
    target.push_back(id);
    return caster.preparing ? Json{{"preparedSpells", prepared}} : Json{{"knownSpells", known}};
}

}  // namespace vm
