/*
 * Turns stored class, race and background records into flat form values and writes edited forms
 * back over the records. For each kind, the defaults supply a full set of fields, the form
 * function overwrites them from a record, the import function overlays what a draft holds, and the
 * save function changes the record it is given in place. Nested lists travel as rows whose `extra`
 * holds the stored object; saving starts from that object and overwrites the fields the form
 * shows. Blank optional fields are mostly erased from the record instead of stored empty. The save
 * functions do not write the record's own name.
 */
#include "engine/editor_origins.h"

#include "core/ids.h"
#include "engine/editor_util.h"

#include <algorithm>
#include <map>

namespace vm::editor_origins {
namespace {

using namespace editor_util;
using imp::join;
using imp::stringList;

std::string commaText(const Json& record, const char* key) { return joinCommaList(strings(record, key)); }

// Clearing the text erases the key, because putList removes a field whose list came out empty.
void putCommaList(Json& record, const char* key, const std::string& text) { putList(record, key, commaList(text)); }

// Each ability is blanked before a bonus is looked up, so a null `bonuses` or an ability without
// an integer still leaves its key in the form as empty text.
void setAbilityFields(Json& form, const Json* bonuses) {
    for (const auto& a : kAbilities) {
        const std::string key(a.key);
        form[key] = "";
        if (bonuses)
            if (auto v = optInt(*bonuses, key.c_str())) form[key] = std::to_string(*v);
    }
}

// Gives an empty list for null, so callers can pass the result of a lookup that found nothing.
Json traitRows(const Json* traits) {
    Json rows = Json::array();
    if (traits)
        for (const Json& t : *traits)
            if (t.is_object()) rows.push_back({{"name", str(t, "name")}, {"text", str(t, "text")}, {"extra", t}});
    return rows;
}

// Traits with a name, numbered "{owner}-trait-{n}" over the kept ones unless they
// have a stored id (rules and heroes may name it).
Json savedTraits(const Json& rows, const std::string& owner) {
    Json out = Json::array();
    for (const Json& row : rows) {
        const std::string name = trimmedOf(row, "name");
        if (name.empty()) continue;
        Json t = Json::object();
        // Starting from the stored trait keeps fields such as effects; the name and text typed in
        // the form then replace the stored ones.
        if (const Json* e = object(row, "extra")) t = *e;
        // The number is the count of traits already kept, so nameless rows leave no gap: new rows
        // "A", "" and "B" under owner "elf" get elf-trait-0 and elf-trait-1.
        if (str(t, "id").empty()) t["id"] = owner + "-trait-" + std::to_string(out.size());
        t["name"] = name;
        t["text"] = trimmedOf(row, "text");
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace

// ---- class ----

Json classDefaults() {
    // Numbers are held as text because the fields are typed. The caster choices are filled in even
    // while `spellcasting` is false, so switching it on starts from a complete set.
    return {{"name", ""},         {"hitDie", "8"},          {"saves", Json::array()},     {"primary", Json::array()},
            {"skillCount", "2"},  {"skillFrom", Json::array()}, {"armor", ""},              {"weapons", ""},
            {"spellcasting", false}, {"scType", "known"},    {"scAbility", "cha"},         {"scProgression", "full"},
            {"scFormula", ""},    {"scCantrips", ""},       {"scKnown", ""},
            {"resources", Json::array()}, {"features", Json::array()}};
}

Json classForm(const Json& r) {
    Json f = classDefaults();
    f["name"] = str(r, "name");
    // A record without an integer hit die keeps the default "8", the same value saveClass falls
    // back to.
    if (auto hd = optInt(r, "hitDie")) f["hitDie"] = std::to_string(*hd);
    f["saves"] = stringList(strings(r, "saveProficiencies"));
    f["primary"] = stringList(strings(r, "primaryAbility"));
    if (const Json* sc = object(r, "skillChoices")) {
        f["skillCount"] = std::to_string(integer(*sc, "count", 1));
        f["skillFrom"] = stringList(strings(*sc, "from"));
    } else {
        // Zero replaces the default of "2" here. saveClass erases `skillChoices` at zero, so
        // opening and saving a class without skill choices does not give it any.
        f["skillCount"] = "0";
    }
    f["armor"] = commaText(r, "armorProficiencies");
    f["weapons"] = commaText(r, "weaponProficiencies");
    if (const Json* sc = object(r, "spellcasting")) {
        f["spellcasting"] = true;
        f["scType"] = str(*sc, "type", "known");
        f["scAbility"] = str(*sc, "ability", "cha");
        // A stored caster without a progression shows "none", while a new form starts at "full";
        // the missing field is not taken for full progression.
        f["scProgression"] = str(*sc, "slotProgression", "none");
        f["scFormula"] = str(*sc, "preparedFormula");
        // The tables known by level: "2, 2, 2, 3, …" (class level 1 first).
        for (const auto& [key, field] : {std::pair{"cantripsKnown", "scCantrips"}, std::pair{"spellsKnown", "scKnown"}})
            if (const Json* by = array(*sc, key)) {
                std::vector<std::string> parts;
                for (const Json& n : *by) parts.push_back(n.is_number() ? formatNumber(n.get<double>()) : std::string());
                f[field] = join(parts, ", ");
            }
    }
    Json resources = Json::array();
    if (const Json* rs = array(r, "resources"))
        for (const Json& res : *rs) {
            if (!res.is_object()) continue;
            std::string max = str(res, "max");
            // A non-empty table by level takes precedence over `max` and is shown in the same text
            // field, so [2, 3, 4] becomes "2, 3, 4". saveClass tells the two apart again by the
            // shape of the text.
            if (const Json* by = array(res, "maxByLevel"); by && !by->empty()) {
                std::vector<std::string> parts;
                for (const Json& n : *by) parts.push_back(n.is_number() ? formatNumber(n.get<double>()) : std::string());
                max = join(parts, ", ");
            }
            auto minLevel = optInt(res, "minLevel");
            resources.push_back({{"id", str(res, "id")},
                                 {"name", str(res, "name")},
                                 {"max", max},
                                 {"minLevel", minLevel ? std::to_string(*minLevel) : std::string()},
                                 {"recharge", str(res, "recharge", "long")},
                                 {"display", str(res, "display", "pips")},
                                 {"extra", res}});
        }
    f["resources"] = resources;
    Json features = Json::array();
    if (const Json* prog = object(r, "progression")) {
        // Level keys are text, and as text "10" sorts before "2". They are read as numbers and
        // sorted so the rows run by level. The pointers refer into `r`, so the entries are not
        // copied.
        std::vector<std::pair<int, const Json*>> levels;
        for (auto it = prog->begin(); it != prog->end(); ++it)
            if (it.value().is_array()) levels.emplace_back(imp::toInt(it.key()), &it.value());
        std::stable_sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // Entries without a `feature` object get no row here; saveClass picks them up from the
        // record itself.
        for (const auto& [level, entries] : levels)
            for (const Json& e : *entries)
                if (const Json* feat = object(e, "feature"))
                    features.push_back({{"level", std::to_string(level)},
                                        {"name", str(*feat, "name")},
                                        {"text", str(*feat, "text")},
                                        {"extra", *feat}});
    }
    f["features"] = features;
    return f;
}

// Overlays a draft on the form. Caster fields, resources, features and primary abilities are not
// touched, and an absent or empty draft value leaves the form's own value in place.
void importClass(Json& f, const Json& d) {
    copyText(d, f, "name");
    copyText(d, f, "hitDie");
    if (const Json* v = draftValue(d, "saveProficiencies"); v && v->is_array()) f["saves"] = *v;
    if (auto a = strings(d, "armorProficiencies"); !a.empty()) f["armor"] = joinCommaList(a);
    if (auto w = strings(d, "weaponProficiencies"); !w.empty()) f["weapons"] = joinCommaList(w);
    if (const Json* sc = object(d, "skillChoices")) {
        // The count and the skill list are taken independently, so a draft that gives just one of
        // them leaves the other as the form had it.
        if (auto n = optInt(*sc, "count")) f["skillCount"] = std::to_string(*n);
        if (auto from = strings(*sc, "from"); !from.empty()) f["skillFrom"] = stringList(from);
    }
}

// Writes the form over `r`, which must still hold the edited record's data: the nested skill
// choices, caster block and progression are read from it before being replaced. `id` is used to
// build ids for new features.
void saveClass(Json& r, const Json& f, const std::string& id) {
    const int hitDie = readInt(textOf(f, "hitDie")).value_or(8);
    r["hitDie"] = hitDie;
    r["saveProficiencies"] = rowsOf(f, "saves");
    if (Json p = rowsOf(f, "primary"); !p.empty())
        r["primaryAbility"] = p;
    else
        r.erase("primaryAbility");
    // A blank, unreadable or zero count removes the whole choice, including the skills picked for
    // it.
    if (auto n = readInt(textOf(f, "skillCount")); n && *n > 0) {
        Json sc = object(r, "skillChoices") ? r["skillChoices"] : Json::object();
        sc["count"] = *n;
        sc["from"] = rowsOf(f, "skillFrom");
        r["skillChoices"] = sc;
    } else {
        r.erase("skillChoices");
    }
    putCommaList(r, "armorProficiencies", textOf(f, "armor"));
    putCommaList(r, "weaponProficiencies", textOf(f, "weapons"));
    if (boolOf(f, "spellcasting")) {
        // Works on a copy of the stored block so its other fields survive. Switching spellcasting
        // off erases the block entirely, with those fields too.
        Json sc = object(r, "spellcasting") ? r["spellcasting"] : Json::object();
        sc["type"] = textOf(f, "scType");
        sc["ability"] = textOf(f, "scAbility");
        sc["slotProgression"] = textOf(f, "scProgression");
        const std::string formula = trimmedOf(f, "scFormula");
        // The formula is kept just for the "prepared" type; saving with another type removes a
        // formula stored earlier.
        if (textOf(f, "scType") == "prepared" && !formula.empty())
            sc["preparedFormula"] = formula;
        else
            sc.erase("preparedFormula");
        for (const auto& [key, field] : {std::pair{"cantripsKnown", "scCantrips"}, std::pair{"spellsKnown", "scKnown"}}) {
            Json by = Json::array();
            for (const auto& p : splitCommaList(trimmedOf(f, field)))
                if (auto n = readInt(p)) by.push_back(*n);
            // A field with no readable numbers removes its table instead of storing an empty one.
            if (by.empty()) sc.erase(key);
            else sc[key] = by;
        }
        r["spellcasting"] = sc;
    } else {
        r.erase("spellcasting");
    }

    Json resources = Json::array();
    for (const Json& row : rowsOf(f, "resources")) {
        const std::string name = trimmedOf(row, "name");
        if (name.empty()) continue;
        Json res = Json::object();
        if (const Json* e = object(row, "extra")) res = *e;
        std::string rid = trimmedOf(row, "id");
        // A row keeps the id it was loaded with, even when renamed; a fresh one is made for a
        // blank id.
        res["id"] = rid.empty() ? newId("res") : rid;
        res["name"] = name;
        res["recharge"] = str(row, "recharge", "long");
        res["display"] = str(row, "display", "pips");
        const std::string maxText = trimmedOf(row, "max");
        const auto pieces = splitCommaList(maxText);
        // Text counts as a table by level when it has at least two pieces and all are digits. "2,
        // 3, 4" is a table, "3" stays a plain `max`, and "max(1, 2)" stays text because its pieces
        // hold letters and brackets. Blank pieces were already dropped by splitCommaList, so an
        // empty piece cannot pass as digits.
        const bool allDigits = pieces.size() > 1 && std::all_of(pieces.begin(), pieces.end(), [](const std::string& p) {
                                   return std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; });
                               });
        if (allDigits) {
            Json by = Json::array();
            for (const auto& p : pieces) by.push_back(imp::toInt(p));
            res["maxByLevel"] = by;
            // One of `max` and `maxByLevel` is erased whenever the other is written. A leftover
            // table would otherwise win over the new text the next time classForm reads the
            // record.
            res.erase("max");
        } else {
            putText(res, "max", maxText);
            res.erase("maxByLevel");
        }
        // Level 1 is the lowest class level, so a minimum of 1 restricts nothing and is dropped
        // like a blank one.
        if (auto m = readInt(textOf(row, "minLevel")); m && *m > 1)
            res["minLevel"] = *m;
        else
            res.erase("minLevel");
        resources.push_back(std::move(res));
    }
    putList(r, "resources", std::move(resources));

    // Features by level over the stored progression: entries that are not features
    // stay where they were.
    std::map<int, Json> levels;
    if (const Json* prog = object(r, "progression"))
        for (auto it = prog->begin(); it != prog->end(); ++it)
            if (it.value().is_array())
                for (const Json& e : it.value())
                    if (!object(e, "feature")) levels[imp::toInt(it.key())].push_back(e);
    // The map now holds the entries that are not features. Features from the rows are appended
    // after them at each level, in row order.
    const Json rows = rowsOf(f, "features");
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const Json& row = rows[n];
        const std::string name = trimmedOf(row, "name");
        auto level = readInt(textOf(row, "level"));
        // Rows without a name or with a level outside 1 to 20 are not saved, so a half-filled row
        // adds nothing to the progression.
        if (name.empty() || !level || *level < 1 || *level > 20) continue;
        Json feat = Json::object();
        if (const Json* e = object(row, "extra")) feat = *e;
        // `n` is the row's position, counting skipped rows, so ids made in one save differ from
        // each other: the third row at level 5 of "fighter" gets fighter-l5-2. A stored id stays
        // even if the feature moves to another level.
        if (str(feat, "id").empty()) feat["id"] = id + "-l" + std::to_string(*level) + "-" + std::to_string(n);
        feat["name"] = name;
        feat["text"] = trimmedOf(row, "text");
        levels[*level].push_back(Json{{"feature", std::move(feat)}});
    }
    if (levels.empty()) {
        r.erase("progression");
    } else {
        // The progression is rebuilt from the map, so a level whose last entry was removed loses
        // its key.
        Json prog = Json::object();
        for (auto& [level, entries] : levels) prog[std::to_string(level)] = std::move(entries);
        r["progression"] = prog;
    }
}

// ---- race ----

Json raceDefaults() {
    Json f = {{"name", ""},   {"size", ""}, {"speed", "30"}, {"languages", ""},      {"bonusNote", ""},
              {"resist", ""}, {"immune", ""}, {"text", ""},  {"traits", Json::array()}, {"subraces", Json::array()}};
    // The ability fields come from the shared ability list, which keeps the form's keys the same
    // as those abilityBonusesOf reads on saving.
    setAbilityFields(f, nullptr);
    return f;
}

// Serves both stored records and drafts. Ability bonuses lie flat on the row, as they do on the
// race form, so abilityBonusesOf can read either one.
Json subraceRow(const Json& s) {
    Json row = {{"id", str(s, "id")}, {"name", str(s, "name")}, {"traits", traitRows(array(s, "traits"))}, {"extra", s}};
    setAbilityFields(row, object(s, "abilityBonuses"));
    return row;
}

Json raceForm(const Json& r) {
    Json f = raceDefaults();
    f["name"] = str(r, "name");
    f["size"] = str(r, "size");
    if (auto sp = optInt(r, "speed")) f["speed"] = std::to_string(*sp);
    f["languages"] = commaText(r, "languages");
    setAbilityFields(f, object(r, "abilityBonuses"));
    f["bonusNote"] = str(r, "abilityBonusNote");
    f["resist"] = commaText(r, "damageResistances");
    f["immune"] = commaText(r, "damageImmunities");
    f["text"] = str(r, "text");
    f["traits"] = traitRows(array(r, "traits"));
    Json subs = Json::array();
    if (const Json* ss = array(r, "subraces"))
        for (const Json& s : *ss)
            if (s.is_object()) subs.push_back(subraceRow(s));
    f["subraces"] = subs;
    return f;
}

void importRace(Json& f, const Json& d) {
    copyText(d, f, "name");
    copyText(d, f, "speed");
    if (const Json* b = object(d, "abilityBonuses"))
        for (const auto& a : kAbilities) copyText(*b, f, std::string(a.key).c_str());
    if (auto v = strings(d, "damageResistances"); !v.empty()) f["resist"] = joinCommaList(v);
    if (auto v = strings(d, "damageImmunities"); !v.empty()) f["immune"] = joinCommaList(v);
    copyText(d, f, "size");
    copyText(d, f, "abilityBonusNote", "bonusNote");
    if (auto v = strings(d, "languages"); !v.empty()) f["languages"] = joinCommaList(v);
    copyText(d, f, "text");
    // A draft with subraces replaces the form's whole list; nothing is merged by name or id. Each
    // draft subrace becomes its row's `extra`, so fields without a form field still reach the
    // saved record.
    if (const Json* ss = array(d, "subraces"); ss && !ss->empty()) {
        Json subs = Json::array();
        for (const Json& s : *ss)
            if (s.is_object()) subs.push_back(subraceRow(s));
        f["subraces"] = subs;
    }
}

void saveRace(Json& r, const Json& f, const std::string& id) {
    // Written even when empty, unlike a subrace's bonuses, which are erased when there are none.
    // Blank and zero bonuses are left out of the object.
    r["abilityBonuses"] = abilityBonusesOf(f);
    auto speed = readInt(textOf(f, "speed"));
    // Blank, unreadable and zero speeds all become 30, the default of a new form.
    r["speed"] = speed && *speed != 0 ? *speed : 30;
    putText(r, "abilityBonusNote", trimmedOf(f, "bonusNote"));
    putText(r, "size", trimmedOf(f, "size"));
    putCommaList(r, "languages", textOf(f, "languages"));
    putText(r, "text", trimmedOf(f, "text"));
    if (Json traits = savedTraits(rowsOf(f, "traits"), id); !traits.empty())
        r["traits"] = traits;
    else
        r.erase("traits");
    Json subs = Json::array();
    for (const Json& row : rowsOf(f, "subraces")) {
        const std::string name = trimmedOf(row, "name");
        if (name.empty()) continue;
        Json s = Json::object();
        if (const Json* e = object(row, "extra")) s = *e;
        std::string sid = trimmedOf(row, "id");
        // The id must be settled before the traits are saved, since new traits are numbered under
        // it.
        s["id"] = sid.empty() ? newId("subrace") : sid;
        s["name"] = name;
        if (Json b = abilityBonusesOf(row); !b.empty())
            s["abilityBonuses"] = b;
        else
            s.erase("abilityBonuses");
        if (Json traits = savedTraits(rowsOf(row, "traits"), str(s, "id")); !traits.empty())
            s["traits"] = traits;
        else
            s.erase("traits");
        subs.push_back(std::move(s));
    }
    putList(r, "subraces", std::move(subs));
    putCommaList(r, "damageResistances", textOf(f, "resist"));
    putCommaList(r, "damageImmunities", textOf(f, "immune"));
}

// ---- background ----

Json backgroundDefaults() {
    return {{"name", ""},      {"skills", Json::array()}, {"choiceCount", "0"}, {"tools", ""},
            {"languages", ""}, {"equipment", ""},         {"text", ""},         {"notes", ""},
            {"featureName", ""}, {"featureText", ""},     {"personalization", Json::array()}};
}

Json backgroundForm(const Json& r) {
    Json f = backgroundDefaults();
    f["name"] = str(r, "name");
    f["skills"] = stringList(strings(r, "skillProficiencies"));
    // The stored count passes through the same limit as typed text, so a stored 7 is shown as "4".
    if (const Json* sc = object(r, "skillChoices")) f["choiceCount"] = choiceCountText(std::to_string(integer(*sc, "count", 0)));
    f["tools"] = commaText(r, "tools");
    for (const char* k : {"languages", "equipment", "text", "notes"}) f[k] = str(r, k);
    if (const Json* feat = object(r, "feature")) {
        f["featureName"] = str(*feat, "name");
        f["featureText"] = str(*feat, "text");
    }
    if (const Json* p = array(r, "personalization")) f["personalization"] = *p;
    return f;
}

void importBackground(Json& f, const Json& d) {
    copyText(d, f, "name");
    if (const Json* v = draftValue(d, "skillProficiencies"); v && v->is_array()) f["skills"] = *v;
    if (auto v = strings(d, "tools"); !v.empty()) f["tools"] = joinCommaList(v);
    for (const char* k : {"languages", "equipment", "text", "notes"}) copyText(d, f, k);
    copyList(d, f, "personalization");
    if (const Json* feat = object(d, "feature")) {
        // The draft nests the feature's name and text, while the form keeps them as two flat
        // fields, hence the different key names.
        copyText(*feat, f, "name", "featureName");
        copyText(*feat, f, "text", "featureText");
    }
    if (const Json* sc = object(d, "skillChoices"))
        if (auto n = optInt(*sc, "count")) f["choiceCount"] = choiceCountText(std::to_string(*n));
}

void saveBackground(Json& r, const Json& f) {
    r["skillProficiencies"] = rowsOf(f, "skills");
    const int count = readInt(textOf(f, "choiceCount")).value_or(0);
    if (count > 0) {
        // The form does not show which skills may be chosen from, so a stored `from` list is kept.
        // A new choice gets an empty list, and so does a stored one that lacks the key.
        Json sc = object(r, "skillChoices") ? r["skillChoices"] : Json{{"count", count}, {"from", Json::array()}};
        sc["count"] = count;
        if (!sc.contains("from")) sc["from"] = Json::array();
        r["skillChoices"] = sc;
    } else {
        r.erase("skillChoices");
    }
    putCommaList(r, "tools", textOf(f, "tools"));
    putText(r, "languages", trimmedOf(f, "languages"));
    putText(r, "equipment", trimmedOf(f, "equipment"));
    if (const Json* p = array(f, "personalization"); p && !p->empty())
        r["personalization"] = *p;
    else
        r.erase("personalization");
    const std::string featureName = trimmedOf(f, "featureName");
    // A background is saved with a feature even when both fields are blank; the name then falls
    // back to a default title. Other fields of a stored feature are kept.
    Json feature = object(r, "feature") ? r["feature"] : Json::object();
    feature["name"] = featureName.empty() ? std::string("Особенность") : featureName;
    feature["text"] = trimmedOf(f, "featureText");
    r["feature"] = feature;
    putText(r, "text", trimmedOf(f, "text"));
    putText(r, "notes", trimmedOf(f, "notes"));
}

// Skips anything before the first digit and ignores all that follows it: "x3" gives "3" and "-25"
// gives "2". Text without a digit, including empty text, gives "0".
std::string choiceCountText(const std::string& typed) {
    for (char c : typed)
        if (c >= '0' && c <= '9') return std::to_string(std::min(4, c - '0'));
    return "0";
}

}  // namespace vm::editor_origins
