/*
 * Turns stored templates into editable JSON forms and back into records, and judges what was typed
 * in between. editorFormOf lays a record's values over editorDefaults, applyImportDraft lays an
 * imported draft over an existing form, and editorRecord writes the form over the edited record's
 * own JSON. Because of that base, and the stored object that list rows carry in "extra", data the
 * form does not show can survive a save. editorFieldErrors and editorSaveBlocker only report
 * problems; editorRecord does not call them, so the caller must ask before saving. Classes, races
 * and backgrounds are handed to editor_origins for their forms, drafts and saving.
 */
#include "engine/editor.h"

#include "engine/editor_origins.h"
#include "engine/editor_util.h"
#include "core/ids.h"

#include "engine/formula.h"
#include "engine/import/text_util.h"
#include "engine/vocab.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <tuple>

namespace vm {
namespace {

using namespace js;
using namespace editor_util;
using imp::join;
using imp::stringList;
using imp::trimmed;

// The object the save functions write over. Keys they leave alone keep the edited record's values;
// a new record starts from an empty object.
Json recordBase(const Template* edited) { return edited ? templateToJson(*edited) : Json::object(); }


// ---- feat ----

// The ability modifiers a feat's six fields show: numeric abilityScore ones.
bool isNumericAbilityMod(const Json& m) {
    // Loading and saving must share this test. What passes is shown in an ability field and
    // rebuilt from it on save; what fails is carried over untouched. If the two sides disagreed, a
    // modifier would be doubled or lost.
    const Json* t = object(m, "target");
    const Json* v = field(m, "value");
    return t && str(*t, "kind") == "abilityScore" && isAbilityKey(str(*t, "ability")) && v && v->is_number();
}

void fillFeatAbilities(Json& form, const Json& modifiers) {
    if (!modifiers.is_array()) return;
    // The test comes first because the lookups after it need both target and value to exist. The
    // field is assigned, not added to, so a later modifier for the same ability replaces an
    // earlier one.
    for (const Json& m : modifiers)
        if (isNumericAbilityMod(m)) form[str(m["target"], "ability")] = formatNumber(m["value"].get<double>());
}

// Parts of a feat that travel through the form as whole JSON values. The objects have no entry in
// editorDefaults, so a missing key means the feat has none; the lists start as empty arrays.
constexpr const char* kFeatObjects[] = {"abilityChoice", "resource", "spellGrant"};
constexpr const char* kFeatLists[] = {"grants", "rollHints"};

EditorForm featForm(const Json& r) {
    // Starting from the defaults keeps a key present for each ability, even when the record has no
    // modifier for it.
    EditorForm f = editorDefaults(TemplateKind::Feat);
    f["name"] = str(r, "name");
    f["prerequisite"] = str(r, "prerequisite");
    f["text"] = str(r, "text");
    if (const Json* m = array(r, "modifiers")) fillFeatAbilities(f, *m);
    for (const char* k : kFeatObjects)
        if (const Json* v = object(r, k)) f[k] = *v;
    for (const char* k : kFeatLists)
        if (const Json* v = array(r, k)) f[k] = *v;
    f["saveProfFromChoice"] = boolean(r, "saveProfFromChoice");
    return f;
}

void saveFeat(Json& r, const EditorForm& f) {
    r["text"] = trimmedOf(f, "text");
    putText(r, "prerequisite", trimmedOf(f, "prerequisite"));
    // The list is rebuilt from scratch: first the ability fields, in kAbilities order, then the
    // stored modifiers those fields cannot show.
    Json mods = Json::array();
    for (const auto& a : kAbilities) {
        // A field reading "2" becomes an abilityScore modifier with value 2. Zero or unreadable
        // text adds nothing, which is also how clearing a field removes a stored bonus.
        auto v = readInt(textOf(f, std::string(a.key).c_str()));
        if (v && *v != 0) mods.push_back({{"target", {{"kind", "abilityScore"}, {"ability", a.key}}}, {"value", *v}});
    }
    // r still holds the edited record's modifiers: the ones the fields do not show stay.
    if (const Json* old = array(r, "modifiers"))
        for (const Json& m : *old)
            if (!isNumericAbilityMod(m)) mods.push_back(m);
    // This has to follow the loop above, which still reads the old modifiers out of the same key.
    putList(r, "modifiers", mods);
    // A part missing from the form is erased from the record. Otherwise the copy inherited from
    // the edited record would come back after the user removed it.
    for (const char* k : kFeatObjects) {
        if (const Json* v = object(f, k))
            r[k] = *v;
        else
            r.erase(k);
    }
    for (const char* k : kFeatLists) {
        if (const Json* v = array(f, k); v && !v->empty())
            r[k] = *v;
        else
            r.erase(k);
    }
    // Stored only when set, so an unset flag leaves no key behind, not even one inherited from the
    // edited record.
    if (boolOf(f, "saveProfFromChoice"))
        r["saveProfFromChoice"] = true;
    else
        r.erase("saveProfFromChoice");
}

void importFeat(EditorForm& f, const Json& d) {
    copyText(d, f, "name");
    copyText(d, f, "prerequisite");
    copyText(d, f, "text");
    // Only objects the draft really has replace those in the form; the others stay as they were.
    for (const char* k : kFeatObjects)
        if (const Json* v = object(d, k)) f[k] = *v;
    for (const char* k : kFeatLists) copyList(d, f, k);
    // A draft can switch this on but not off: a false or missing value leaves the form's own
    // setting.
    if (boolean(d, "saveProfFromChoice")) f["saveProfFromChoice"] = true;
    if (const Json* m = array(d, "modifiers")) fillFeatAbilities(f, *m);
}

// ---- invocation ----

EditorForm invocationForm(const Json& r) {
    EditorForm f = editorDefaults(TemplateKind::Invocation);
    f["name"] = str(r, "name");
    f["text"] = str(r, "text");
    // The requirements are nested under "requires" in the record but are flat fields in the form.
    // Without that object the three fields keep their blank defaults.
    if (const Json* q = object(r, "requires")) {
        if (auto lvl = optInt(*q, "minWarlockLevel")) f["minWarlockLevel"] = std::to_string(*lvl);
        f["pact"] = str(*q, "pact");
        f["spell"] = str(*q, "spell");
    }
    return f;
}

void saveInvocation(Json& r, const EditorForm& f) {
    r["text"] = trimmedOf(f, "text");
    // Starting from the stored requirements keeps any that the form has no field for.
    Json q = Json::object();
    if (const Json* old = object(r, "requires")) q = *old;
    auto lvl = readInt(textOf(f, "minWarlockLevel"));
    // Zero, a negative number and unreadable text all mean no level requirement, so the key is
    // dropped instead of being stored as 0.
    if (lvl && *lvl > 0)
        q["minWarlockLevel"] = *lvl;
    else
        q.erase("minWarlockLevel");
    putText(q, "pact", trimmedOf(f, "pact"));
    putText(q, "spell", trimmedOf(f, "spell"));
    // With no requirement left the whole object goes, so the record does not keep an empty
    // "requires".
    if (q.empty())
        r.erase("requires");
    else
        r["requires"] = q;
}

void importInvocation(EditorForm& f, const Json& d) {
    copyText(d, f, "name");
    copyText(d, f, "text");
    // Only the level and the pact are taken from a draft's requirements; the form's spell field
    // keeps what it had.
    if (const Json* q = object(d, "requires")) {
        copyText(*q, f, "minWarlockLevel");
        copyText(*q, f, "pact");
    }
}

// ---- spell ----

EditorForm spellForm(const Json& r) {
    EditorForm f = editorDefaults(TemplateKind::Spell);
    f["name"] = str(r, "name");
    // The form holds the level as text, matching the values editorOptions gives for "level". A
    // record without a level shows as "0", a cantrip.
    f["level"] = std::to_string(integer(r, "level", 0));
    f["school"] = str(r, "school", "evocation");
    f["classes"] = stringList(strings(r, "classes"));
    for (const char* k : {"castingTime", "range", "components", "duration", "damageFormula", "text"})
        f[k] = str(r, k);
    f["save"] = str(r, "save");
    f["concentration"] = boolean(r, "concentration");
    f["ritual"] = boolean(r, "ritual");
    f["tags"] = stringList(strings(r, "tags"));
    f["note"] = std::string();
    // The note is the only part of "scaling" the form shows; saveSpell puts it back inside that
    // object.
    if (const Json* s = object(r, "scaling")) f["note"] = str(*s, "note");
    return f;
}

void saveSpell(Json& r, const EditorForm& f) {
    // editorFieldFilter has no number check for spells, so the range is enforced here: 12 is saved
    // as 9, -1 as 0, and unreadable text as 0.
    int level = std::clamp(readInt(textOf(f, "level")).value_or(0), 0, 9);
    r["level"] = level;
    r["school"] = textOf(f, "school");
    r["classes"] = rowsOf(f, "classes");
    // These four are written even when blank, so a saved spell has all of these keys.
    for (const char* k : {"castingTime", "range", "components", "duration"}) r[k] = textOf(f, k);
    r["concentration"] = boolOf(f, "concentration");
    r["ritual"] = boolOf(f, "ritual");
    putText(r, "damageFormula", textOf(f, "damageFormula"));
    putText(r, "save", textOf(f, "save"));
    r["tags"] = rowsOf(f, "tags");
    putText(r, "text", trimmedOf(f, "text"));
    Json scaling = Json::object();
    // Other stored scaling fields are kept; only the mode and the note are rewritten.
    if (const Json* old = object(r, "scaling")) scaling = *old;
    // The mode follows the level on each save. Changing a level 0 spell to level 1 therefore
    // switches it from "cantrip" to "slot" with no separate field to keep in step.
    scaling["mode"] = level == 0 ? "cantrip" : "slot";
    putText(scaling, "note", trimmedOf(f, "note"));
    r["scaling"] = scaling;
}

void importSpell(EditorForm& f, const Json& d) {
    copyText(d, f, "name");
    copyText(d, f, "level");
    copyText(d, f, "school");
    copyList(d, f, "classes");
    for (const char* k : {"castingTime", "range", "components", "duration", "damageFormula", "save", "text"})
        copyText(d, f, k);
    copyBool(d, f, "concentration");
    copyBool(d, f, "ritual");
    copyList(d, f, "tags");
    // The draft nests the note under "scaling" just as a record does, so it is copied from there
    // and not from the top level.
    if (const Json* s = object(d, "scaling")) copyText(*s, f, "note");
}

// ---- item ----

Json modifierRow(const Json& m) {
    // The whole modifier goes into "extra", so modifierOfRow can restore fields the row does not
    // show. A modifier without a target reads as "ac", and one whose value is neither number nor
    // text shows "0".
    Json row = {{"target", "ac"}, {"value", "0"}, {"extra", m}};
    if (const Json* t = object(m, "target")) row["target"] = str(*t, "kind", "ac");
    if (const Json* v = field(m, "value")) {
        if (v->is_number())
            row["value"] = formatNumber(v->get<double>());
        else if (v->is_string())
            row["value"] = v->get<std::string>();
    }
    return row;
}

EditorForm itemForm(const Json& r) {
    EditorForm f = editorDefaults(TemplateKind::Item);
    f["name"] = str(r, "name");
    // A stored item without a kind opens as "gear", whereas editorDefaults starts a new one as
    // "wondrous".
    f["kind"] = str(r, "kind", "gear");
    f["rarity"] = str(r, "rarity");
    // An item with no weight keeps the blank default, so an unknown weight is not shown as 0.
    if (auto w = optNumber(r, "weight")) f["weight"] = formatNumber(*w);
    f["requiresAttunement"] = boolean(r, "requiresAttunement");
    f["description"] = str(r, "description");
    // Entries that are not objects get no row. Since saveItem rebuilds the list from the rows,
    // they do not return on save.
    Json rows = Json::array();
    if (const Json* mods = array(r, "modifiers"))
        for (const Json& m : *mods)
            if (m.is_object()) rows.push_back(modifierRow(m));
    f["modifiers"] = rows;
    return f;
}

// A modifier row back into a Modifier: its stored fields, the chosen target kind
// (the target's other fields only while the kind is unchanged) and the value as a
// number, or as a formula when it is not one.
Json modifierOfRow(const Json& row) {
    Json m = Json::object();
    if (const Json* e = object(row, "extra")) m = *e;
    const std::string kind = str(row, "target", "ac");
    Json target = Json::object();
    // A target's extra fields belong to its kind. Changing a "save" target that names an ability
    // to "ac" leaves just the kind, without the old ability hanging on; an unchanged kind keeps
    // them.
    if (const Json* t = object(m, "target"); t && str(*t, "kind") == kind) target = *t;
    target["kind"] = kind;
    m["target"] = target;
    const std::string value = trimmed(str(row, "value"));
    // A blank value is saved as the number 0, not as an empty formula.
    if (value.empty())
        m["value"] = 0;
    else if (auto n = readNumber(value))
        m["value"] = *n == std::floor(*n) && std::fabs(*n) < 1e9 ? Json(static_cast<long long>(*n)) : Json(*n);
    else
        m["value"] = value;
    return m;
}

void saveItem(Json& r, const EditorForm& f) {
    r["kind"] = textOf(f, "kind");
    putText(r, "rarity", textOf(f, "rarity"));
    // Blank or unreadable weight removes the key, so clearing the field also clears a weight
    // inherited from the edited record.
    if (auto w = readNumber(textOf(f, "weight")))
        r["weight"] = *w;
    else
        r.erase("weight");
    if (boolOf(f, "requiresAttunement"))
        r["requiresAttunement"] = true;
    else
        r.erase("requiresAttunement");
    putText(r, "description", trimmedOf(f, "description"));
    // The rows alone decide the new list, so deleting a row in the editor deletes its modifier
    // from the record.
    Json mods = Json::array();
    for (const Json& row : rowsOf(f, "modifiers"))
        if (row.is_object()) mods.push_back(modifierOfRow(row));
    putList(r, "modifiers", mods);
}

void importItem(EditorForm& f, const Json& d) {
    // A draft fills the descriptive fields only; modifier rows already in the form stay as they
    // are.
    copyText(d, f, "name");
    copyText(d, f, "kind");
    copyText(d, f, "rarity");
    copyText(d, f, "weight");
    copyBool(d, f, "requiresAttunement");
    copyText(d, f, "description");
}

// ---- creature ----

EditorForm creatureForm(const Json& r) {
    EditorForm f = editorDefaults(TemplateKind::Creature);
    f["name"] = str(r, "name");
    // Only text values replace the defaults, so a creature stored without a speed, for example,
    // opens with "30 фт".
    for (const char* k : {"kind", "icon", "size", "cr", "hitDice", "speed"})
        if (const Json* v = field(r, k); v && v->is_string()) f[k] = *v;
    // Armour class may be stored as a number or as text. Both become text here, and saveCreature
    // decides again which one to store.
    if (const Json* ac = field(r, "ac")) f["ac"] = ac->is_string() ? ac->get<std::string>() : textOf(r, "ac");
    f["hp"] = textOf(r, "hp");
    // A missing or non-numeric proficiency leaves the default of 2 in the field.
    if (const Json* p = field(r, "proficiency"); p && p->is_number()) f["proficiency"] = textOf(r, "proficiency");
    // Abilities the record lacks, or holds as something other than a number, keep the default
    // score of 10.
    if (const Json* a = object(r, "abilities"))
        for (const auto& ab : kAbilities)
            if (const Json* v = field(*a, std::string(ab.key).c_str()); v && v->is_number())
                f[std::string(ab.key)] = formatNumber(v->get<double>());
    // Each trait and action row keeps its stored object in "extra", so namedRows can lay the
    // edited name, kind and text over it and keep the rest.
    Json traits = Json::array();
    if (const Json* ts = array(r, "traits"))
        for (const Json& t : *ts)
            if (t.is_object()) traits.push_back({{"name", str(t, "name")}, {"text", str(t, "text")}, {"extra", t}});
    f["traits"] = traits;
    Json actions = Json::array();
    if (const Json* as = array(r, "actions"))
        for (const Json& a : *as)
            if (a.is_object())
                actions.push_back({{"name", str(a, "name")}, {"kind", str(a, "kind", "action")}, {"text", str(a, "text")}, {"extra", a}});
    f["actions"] = actions;
    return f;
}

// Rows with a non-blank name, each its stored row with the shown fields over it.
Json namedRows(const EditorForm& f, const char* list, bool withKind) {
    Json out = Json::array();
    for (const Json& row : rowsOf(f, list)) {
        const std::string name = trimmedOf(row, "name");
        // A row with a blank name is dropped even if its text is filled in, so a row added and
        // left unnamed does not reach the record.
        if (name.empty()) continue;
        Json r = Json::object();
        // The stored row must be copied before the shown fields are set, or the old name and text
        // would overwrite the edited ones.
        if (const Json* e = object(row, "extra")) r = *e;
        r["name"] = name;
        // Actions have a kind and traits do not. A trait's text is stored even when blank, while
        // an action's goes through putText.
        if (withKind) {
            r["kind"] = str(row, "kind", "action");
            putText(r, "text", trimmedOf(row, "text"));
        } else {
            r["text"] = trimmedOf(row, "text");
        }
        out.push_back(std::move(r));
    }
    return out;
}

void saveCreature(Json& r, const EditorForm& f) {
    r["kind"] = trimmedOf(f, "kind");
    const std::string icon = trimmedOf(f, "icon");
    // A cleared icon falls back to the same one editorDefaults gives, so a saved creature has an
    // icon name.
    r["icon"] = icon.empty() ? std::string("ra-wolf-howl") : icon;
    r["size"] = trimmedOf(f, "size");
    const std::string cr = trimmedOf(f, "cr");
    r["cr"] = cr.empty() ? std::string("0") : cr;
    const std::string ac = trimmedOf(f, "ac");
    // Text that reads as a number is stored as one, so "12" becomes 12; other text is kept as
    // typed. The explicit blank check stores an empty field as empty text, whatever readInt makes
    // of it.
    if (auto n = readInt(ac); n && !ac.empty())
        r["ac"] = *n;
    else
        r["ac"] = ac;
    // A blank or unreadable field removes the key, so unknown hit points are not saved as a
    // number.
    if (auto hp = readInt(textOf(f, "hp")); hp && !trimmedOf(f, "hp").empty())
        r["hp"] = *hp;
    else
        r.erase("hp");
    putText(r, "hitDice", trimmedOf(f, "hitDice"));
    r["speed"] = trimmedOf(f, "speed");
    auto prof = readInt(textOf(f, "proficiency"));
    // Zero counts as not filled in and becomes 2, so a proficiency of 0 cannot be stored from this
    // form.
    r["proficiency"] = prof && *prof != 0 ? *prof : 2;
    Json abilities = Json::object();
    // Ability entries outside kAbilities are kept from the stored object.
    if (const Json* old = object(r, "abilities")) abilities = *old;
    for (const auto& ab : kAbilities) {
        auto v = readInt(textOf(f, std::string(ab.key).c_str()));
        // As with proficiency, zero or unreadable text falls back to the default, here a score of
        // 10.
        abilities[std::string(ab.key)] = v && *v != 0 ? *v : 10;
    }
    r["abilities"] = abilities;
    putList(r, "traits", namedRows(f, "traits", false));
    putList(r, "actions", namedRows(f, "actions", true));
}

void importCreature(EditorForm& f, const Json& d) {
    // The listed texts and the ability scores are all that a draft changes. Kind, icon, traits and
    // actions keep what the form already holds.
    for (const char* k : {"name", "size", "ac", "hp", "hitDice", "speed", "cr", "proficiency"}) copyText(d, f, k);
    if (const Json* a = object(d, "abilities"))
        for (const auto& ab : kAbilities) copyText(*a, f, std::string(ab.key).c_str());
}

// Modifier kinds whose value is words (proficiencies, defences), not a number.
bool modifierTakesWords(std::string_view kind) {
    // editorFieldErrors uses this to leave such values out of the formula check, where plain words
    // would be parsed as a formula.
    return kind == "armorProficiency" || kind == "weaponProficiency" || kind == "damageResistance" ||
           kind == "damageImmunity" || kind == "conditionImmunity";
}

}  // namespace

// Gives the starting form for a new record and the base that the form functions here fill in.
// Numbers are held as text because that is what the input fields edit, and blank means not given.
// The three origin kinds return their own complete form and do not use the one begun here.
EditorForm editorDefaults(TemplateKind kind) {
    EditorForm f = {{"name", ""}};
    switch (kind) {
        case TemplateKind::Class: return editor_origins::classDefaults();
        case TemplateKind::Race: return editor_origins::raceDefaults();
        case TemplateKind::Background: return editor_origins::backgroundDefaults();
        case TemplateKind::Feat:
            f["prerequisite"] = "";
            f["text"] = "";
            for (const auto& a : kAbilities) f[std::string(a.key)] = "";
            f["grants"] = Json::array();
            f["rollHints"] = Json::array();
            f["saveProfFromChoice"] = false;
            break;
        case TemplateKind::Invocation:
            f["text"] = "";
            f["minWarlockLevel"] = "";
            f["pact"] = "";
            f["spell"] = "";
            break;
        case TemplateKind::Condition: f["text"] = ""; break;
        case TemplateKind::Spell:
            f["level"] = "0";
            f["school"] = "evocation";
            // A new spell starts with one class ticked, which already meets editorSaveBlocker's
            // demand for at least one.
            f["classes"] = Json::array({"warlock"});
            f["castingTime"] = "1 действие";
            f["range"] = "";
            f["components"] = "В, С";
            f["duration"] = "Мгновенная";
            f["concentration"] = false;
            f["ritual"] = false;
            f["damageFormula"] = "";
            f["save"] = "";
            f["tags"] = Json::array();
            f["note"] = "";
            f["text"] = "";
            break;
        case TemplateKind::Item:
            f["kind"] = "wondrous";
            f["rarity"] = "";
            f["weight"] = "";
            f["requiresAttunement"] = false;
            f["description"] = "";
            f["modifiers"] = Json::array();
            break;
        case TemplateKind::Creature:
            f["kind"] = "Фамильяр";
            f["icon"] = "ra-wolf-howl";
            f["size"] = "Маленькое";
            f["cr"] = "0";
            f["ac"] = "12";
            f["hp"] = "";
            f["hitDice"] = "";
            f["proficiency"] = "2";
            f["speed"] = "30 фт";
            // For a creature these are scores, hence 10; for a feat the same keys hold bonuses and
            // start blank.
            for (const auto& a : kAbilities) f[std::string(a.key)] = "10";
            f["traits"] = Json::array();
            f["actions"] = Json::array();
            break;
        default: break;
    }
    return f;
}

// The record is first turned into JSON so that the form functions can read fields leniently by
// name, with fallbacks for what is missing. The return after the switch serves a kind value
// without a case of its own.
EditorForm editorFormOf(const Template& record) {
    const Json r = templateToJson(record);
    switch (record.kind) {
        case TemplateKind::Feat: return featForm(r);
        case TemplateKind::Invocation: return invocationForm(r);
        case TemplateKind::Condition: return {{"name", record.name}, {"text", str(r, "text")}};
        case TemplateKind::Spell: return spellForm(r);
        case TemplateKind::Item: return itemForm(r);
        case TemplateKind::Creature: return creatureForm(r);
        case TemplateKind::Class: return editor_origins::classForm(r);
        case TemplateKind::Race: return editor_origins::raceForm(r);
        case TemplateKind::Background: return editor_origins::backgroundForm(r);
    }
    return {{"name", record.name}};
}

// Changes the form in place and ignores a draft that is not an object. Nothing is saved or checked
// here; the result goes through the same checks as typed input.
void applyImportDraft(TemplateKind kind, EditorForm& form, const Json& draft) {
    if (!draft.is_object()) return;
    switch (kind) {
        case TemplateKind::Feat: importFeat(form, draft); break;
        case TemplateKind::Invocation: importInvocation(form, draft); break;
        case TemplateKind::Condition:
            copyText(draft, form, "name");
            copyText(draft, form, "text");
            break;
        case TemplateKind::Spell: importSpell(form, draft); break;
        case TemplateKind::Item: importItem(form, draft); break;
        case TemplateKind::Creature: importCreature(form, draft); break;
        case TemplateKind::Class: editor_origins::importClass(form, draft); break;
        case TemplateKind::Race: editor_origins::importRace(form, draft); break;
        case TemplateKind::Background: editor_origins::importBackground(form, draft); break;
    }
}

// Tells how the text of one top-level field is treated. Keys not named here get None, so
// editorFieldErrors does no number check on them; a creature's "ac" is one, since it may hold
// words.
FieldFilter editorFieldFilter(TemplateKind kind, std::string_view key) {
    switch (kind) {
        case TemplateKind::Class:
            return key == "skillCount" || key == "level" || key == "minLevel" ? FieldFilter::Digits : FieldFilter::None;
        case TemplateKind::Race:
            // Race and feat ability fields are bonuses and may be negative, hence Signed. A
            // creature's are scores and use Digits.
            return key == "speed" ? FieldFilter::Digits : isAbilityKey(key) ? FieldFilter::Signed : FieldFilter::None;
        case TemplateKind::Background: return key == "choiceCount" ? FieldFilter::ChoiceCount : FieldFilter::None;
        case TemplateKind::Feat: return isAbilityKey(key) ? FieldFilter::Signed : FieldFilter::None;
        case TemplateKind::Invocation: return key == "minWarlockLevel" ? FieldFilter::Digits : FieldFilter::None;
        case TemplateKind::Creature:
            return key == "hp" || key == "proficiency" || isAbilityKey(key) ? FieldFilter::Digits : FieldFilter::None;
        default: return FieldFilter::None;
    }
}

std::string applyFieldFilter(FieldFilter filter, std::string_view text) {
    if (filter == FieldFilter::ChoiceCount) return editor_origins::choiceCountText(std::string(text));
    // Number fields keep what was typed: dropping a refused character would glue the
    // digits around it ("2,9" typed key by key would read 29). The field's error
    // says when the text is not a number, and saving reads it down to its whole part.
    return std::string(text);
}

std::string numberFieldProblem(FieldFilter filter, std::string_view text) {
    // None and ChoiceCount pass without a check; the latter is handled by applyFieldFilter.
    if (filter != FieldFilter::Digits && filter != FieldFilter::Signed) return {};
    // Blank is accepted because the save functions treat an empty number field as not given or use
    // a default.
    if (trimmed(text).empty()) return {};
    const auto v = readTypedNumber(text);
    if (!v) return "Введите число.";
    // "-1" is refused in a Digits field but accepted in a Signed one.
    if (filter == FieldFilter::Digits && *v < 0) return "Введите число не меньше 0.";
    return {};
}

// Returns the parser's own message, or an empty string when the formula is good or blank. The
// numbers in both contexts only give the names a value for the trial; the result is thrown away.
// Errors other than FormulaError pass on to the caller.
std::string formulaProblem(std::string_view text, bool dice) {
    if (trimmed(text).empty()) return {};
    try {
        if (dice) {
            // Dice formulas are only parsed, with spellMod and level as the names supplied.
            parseFormula(text, FormulaContext{{"spellMod", 1}, {"level", 1}});
        } else {
            // Formulas for a plain number are fully evaluated, with the level, proficiency and
            // each ability key supplied.
            FormulaContext ctx{{"level", 1}, {"prof", 2}, {"classLevel", 1}};
            for (const auto& a : kAbilities) ctx.set(a.key, 0);
            evaluateFormula(text, ctx);
        }
        return {};
    } catch (const FormulaError& e) {
        return e.what();
    }
}

// Collects pairs of field key and message. A problem inside a list row is filed under the list
// name and the row's index from 0, such as "features.0". Nothing stops at the first problem, so
// one form can give several.
std::vector<std::pair<std::string, std::string>> editorFieldErrors(TemplateKind kind, const EditorForm& form) {
    std::vector<std::pair<std::string, std::string>> out;
    // Values that are not text, such as flags and lists, are skipped here; the rows inside lists
    // are handled below.
    if (form.is_object())
        for (const auto& [key, value] : form.items())
            if (value.is_string())
                if (auto e = numberFieldProblem(editorFieldFilter(kind, key), value.get<std::string>()); !e.empty())
                    out.emplace_back(key, e);
    // Number fields inside rows: the class's feature level and a resource's first level.
    if (kind == TemplateKind::Class)
        for (const auto& [list, key, label] : {std::tuple{"features", "level", "Уровень"}, std::tuple{"resources", "minLevel", "С уровня"}}) {
            const Json rows = rowsOf(form, list);
            // The message follows a label, so its capital letter is swapped for a small one:
            // "Введите число." becomes "Уровень: введите число." The replaced length is the
            // letter's size in bytes, since a Cyrillic letter takes more than one in UTF-8.
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (auto e = numberFieldProblem(FieldFilter::Digits, str(rows[i], key)); !e.empty())
                    out.emplace_back(std::string(list) + "." + std::to_string(i),
                                     std::string(label) + ": " + e.replace(0, std::string("В").size(), "в"));
        }
    if (kind == TemplateKind::Spell) {
        if (auto e = formulaProblem(textOf(form, "damageFormula"), true); !e.empty()) out.emplace_back("damageFormula", e);
    }
    if (kind == TemplateKind::Class) {
        // The preparation formula matters only to a prepared caster. Text left in the field after
        // switching to another type is not checked.
        if (boolOf(form, "spellcasting") && textOf(form, "scType") == "prepared")
            if (auto e = formulaProblem(textOf(form, "scFormula"), false); !e.empty()) out.emplace_back("scFormula", e);
        // A known table: whole numbers from 0, one per class level, at most 20.
        if (boolOf(form, "spellcasting"))
            for (const auto& [field, label] : {std::pair{"scCantrips", "Заговоры по уровням"},
                                               std::pair{"scKnown", "Известные заклинания по уровням"}}) {
                const std::string text = trimmed(textOf(form, field));
                // An empty table is allowed and means no entry in the error list.
                if (text.empty()) continue;
                const auto pieces = splitCommaList(text);
                const bool numbers = std::all_of(pieces.begin(), pieces.end(), [](const std::string& p) {
                    return !p.empty() && std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; });
                });
                // "2, 2, 3" passes as three levels and "2, x" fails. Text of commas alone gives no
                // pieces, and all_of is true for an empty list, so that case needs its own test.
                if (!numbers || pieces.empty() || pieces.size() > 20)
                    out.emplace_back(field, std::string(label) + ": целые числа через запятую, по одному на уровень (до 20).");
            }
        const Json rows = rowsOf(form, "resources");
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::string max = trimmed(str(rows[i], "max"));
            // A comma marks a list of values per level, which is not a formula and would fail the
            // check below.
            if (max.find(',') != std::string::npos) continue;  // a maximum per level
            // A row with both a bad first level and a bad maximum gives two entries under the same
            // key, so a reader of the list must not expect unique keys.
            if (auto e = formulaProblem(max, false); !e.empty()) out.emplace_back("resources." + std::to_string(i), e);
        }
    }
    if (kind == TemplateKind::Item) {
        const Json rows = rowsOf(form, "modifiers");
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::string v = trimmed(str(rows[i], "value"));
            // Blank values, plain numbers and word values need no formula check. What remains will
            // be saved as a formula by modifierOfRow, so it has to evaluate.
            if (v.empty() || readNumber(v) || modifierTakesWords(str(rows[i], "target"))) continue;
            if (auto e = formulaProblem(v, false); !e.empty()) out.emplace_back("modifiers." + std::to_string(i), e);
        }
    }
    return out;
}

// An empty result means the record may be saved. Otherwise it is the one message to show: the name
// is checked first, then a spell's classes, then the field errors.
std::string editorSaveBlocker(TemplateKind kind, const EditorForm& form) {
    if (trimmedOf(form, "name").empty()) return "Введите название.";
    if (kind == TemplateKind::Spell) {
        // A missing or wrongly typed class list counts the same as an empty one.
        const Json* c = array(form, "classes");
        if (!c || c->empty()) return "Отметьте хотя бы один класс.";
    }
    const auto errors = editorFieldErrors(kind, form);
    for (const auto& [key, e] : errors) {
        if (e.find("Введите число") != std::string::npos)
            return "Исправьте число в поле с ошибкой — иначе запись не сохранить.";
        if (key == "scCantrips" || key == "scKnown") return "Исправьте таблицу по уровням — иначе запись не сохранить.";
    }
    // Any error left at this point still blocks the save.
    if (!errors.empty()) return "Исправьте формулу — с ошибкой запись не сохранить.";
    return {};
}

// Builds the JSON to store. The steps are ordered: the base first, then id and name, then the
// kind's own fields, and the source last.
Json editorRecord(TemplateKind kind, const EditorForm& form, const Template* edited, const std::string& newId) {
    Json r = recordBase(edited);
    r.erase("_kind");
    r.erase("_v");
    // An edited record keeps its id, so saving replaces it instead of making a second one. The id
    // must be set before the switch because the class and race savers are given it. Here newId is
    // the parameter, which hides the function of that name used by editorNewRow.
    r["id"] = edited && !edited->id.empty() ? edited->id : newId;
    r["name"] = trimmedOf(form, "name");
    switch (kind) {
        case TemplateKind::Feat: saveFeat(r, form); break;
        case TemplateKind::Invocation: saveInvocation(r, form); break;
        case TemplateKind::Condition: r["text"] = trimmedOf(form, "text"); break;
        case TemplateKind::Spell: saveSpell(r, form); break;
        case TemplateKind::Item: saveItem(r, form); break;
        case TemplateKind::Creature: saveCreature(r, form); break;
        case TemplateKind::Class: editor_origins::saveClass(r, form, str(r, "id")); break;
        case TemplateKind::Race: editor_origins::saveRace(r, form, str(r, "id")); break;
        case TemplateKind::Background: editor_origins::saveBackground(r, form); break;
    }
    // Set after everything else, so a record edited from another source is also marked as
    // homebrew.
    r["source"] = kHomebrew;
    return r;
}

// Describes in words the parts of a feat that the form carries as whole JSON values, so the user
// can see what will be saved along with the visible fields. A feat without such parts gives an
// empty list.
std::vector<std::string> featCapturedNotes(const EditorForm& form) {
    std::vector<std::string> out;
    if (const Json* c = object(form, "abilityChoice")) {
        std::vector<std::string> options;
        for (const std::string& key : strings(*c, "options")) {
            const AbilityInfo* a = findAbility(key);
            // An ability key that findAbility does not know is shown as it stands instead of being
            // left out.
            options.push_back(a ? std::string(a->ru) : key);
        }
        // A missing amount reads as 1, giving "+1 к одной из характеристик" followed by the
        // options in brackets.
        out.push_back("Захвачен выбор: +" + std::to_string(integer(*c, "amount", 1)) +
                      " к одной из характеристик (" + join(options, ", ") +
                      ") — игрок выберет при взятии.");
    }
    if (auto g = strings(form, "grants"); !g.empty()) out.push_back("Даёт владения: " + join(g, ", ") + ".");
    // Any recharge other than "short", a missing one included, is described as a long rest.
    if (const Json* res = object(form, "resource"))
        out.push_back("Ресурс (трекер на Бое): " + str(*res, "name") + " — " + std::to_string(integer(*res, "max", 1)) +
                      ", восстановление на " + (str(*res, "recharge") == "short" ? "коротком" : "длинном") +
                      " отдыхе.");
    if (boolOf(form, "saveProfFromChoice")) out.push_back("Плюс владение спасбросками выбранной характеристики.");
    if (const Json* hints = array(form, "rollHints"); hints && !hints->empty()) {
        std::vector<std::string> parts;
        for (const Json& h : *hints) {
            std::string when = str(h, "when");
            // The hint's own wording wins. Only without it is the text derived from the kind of
            // roll, and an unknown kind is shown as its raw key.
            if (when.empty()) {
                const std::string on = str(h, "on");
                when = on == "attack" ? "атака" : on == "save" ? "спасбросок" : on == "check" ? "проверка" : on;
            }
            // Any mode other than "disadvantage" is worded as advantage.
            parts.push_back(std::string(str(h, "mode") == "disadvantage" ? "помеха" : "преим.") + " — " + when);
        }
        out.push_back("Ситуативные влияния (чип на Бое): " + join(parts, "; ") + ".");
    }
    return out;
}

std::string invocationSpellWarning(const EditorForm& form, const Library& library) {
    const std::string id = trimmedOf(form, "spell");
    // A blank field means no spell requirement and gives no warning. The warning is advice only:
    // editorSaveBlocker does not consult it, so an unknown id can still be saved.
    if (id.empty() || library.spell(id)) return {};
    return "⚠ Заклинание с id «" + id +
           "» не найдено — укажите id (напр. eldritch-blast), а не название, иначе требование не сработает.";
}

// Pairs of stored value and shown label for one named list. The values are written into records,
// so changing one would cut off records already saved with it; labels that differ from their value
// can change freely. An unknown list name gives an empty result.
EditorOptions editorOptions(std::string_view list) {
    EditorOptions out;
    if (list == "level") {
        out.emplace_back("0", "Заговор");
        for (int i = 1; i <= 9; ++i) out.emplace_back(std::to_string(i), std::to_string(i) + " круг");
    } else if (list == "school") {
        for (const auto& s : kSchools) out.emplace_back(s.key, s.ru);
    } else if (list == "classes") {
        out = {{"bard", "Бард"},     {"cleric", "Жрец"},      {"druid", "Друид"},   {"paladin", "Паладин"},
               {"ranger", "Следопыт"}, {"sorcerer", "Чародей"}, {"warlock", "Колдун"}, {"wizard", "Волшебник"}};
    } else if (list == "save") {
        // The empty value is a real choice, meaning that the spell has no saving throw.
        out.emplace_back("", "нет");
        for (const auto& a : kAbilities) out.emplace_back(a.key, a.ru);
    } else if (list == "tags") {
        // Tags are stored as these Russian words themselves; spellTagLabel supplies only the shown
        // text.
        for (const char* t : {"урон", "лечение", "контроль", "AoE", "атака", "концентрация", "ритуал", "поддержка",
                              "полезное", "защита"})
            out.emplace_back(t, spellTagLabel(t));
    } else if (list == "itemKind") {
        out = {{"armor", "Доспех"}, {"shield", "Щит"},         {"weapon", "Оружие"},       {"ring", "Кольцо"},
               {"wondrous", "Чудесный предмет"}, {"focus", "Фокус"}, {"consumable", "Расходник"}, {"gear", "Снаряжение"}};
    } else if (list == "rarity") {
        // Here too the stored value is the Russian word, and the empty one stands for no rarity.
        out = {{"", "без редкости"}, {"обычный", "обычный"}, {"необычный", "необычный"}, {"редкий", "редкий"},
               {"очень редкий", "очень редкий"}, {"легендарный", "легендарный"}, {"артефакт", "артефакт"}};
    } else if (list == "modifierTarget") {
        out = {{"ac", "КД"},           {"saveAll", "Все спасброски"}, {"spellDC", "СЛ заклинаний"},
               {"spellAttack", "Атака заклинаний"}, {"initiative", "Инициатива"}, {"speed", "Скорость"},
               {"hpMax", "Макс. хиты"}};
    } else if (list == "hitDie") {
        out = {{"6", "к6"}, {"8", "к8"}, {"10", "к10"}, {"12", "к12"}};
    } else if (list == "abilityFull") {
        for (const auto& a : kAbilities) out.emplace_back(a.key, a.full);
    } else if (list == "skills") {
        for (const auto& sk : kSkills) out.emplace_back(sk.key, sk.ru);
    } else if (list == "scType") {
        out = {{"known", "Известные"}, {"prepared", "Подготавливаемые"}};
    } else if (list == "scProgression") {
        out = {{"full", "Полный"}, {"half", "Половинный"}, {"third", "Треть"}, {"pact", "Пакт"}, {"none", "Нет"}};
    } else if (list == "recharge") {
        out = {{"short", "Короткий отдых"}, {"long", "Длинный отдых"}, {"none", "Не восстан."}};
    } else if (list == "display") {
        out = {{"pips", "Пипсы"}, {"pool", "Счётчик ±"}};
    } else if (list == "actionKind") {
        out = {{"action", "Действие"}, {"bonus", "Бонусное"}, {"reaction", "Реакция"}, {"passive", "Пассивно"},
               {"legendary", "Легендарное"}};
    }
    return out;
}

std::string modifierTargetLabel(std::string_view kind) {
    // The kinds a user can pick come first, so their labels stay the same as in the drop-down
    // list.
    for (const auto& [value, label] : editorOptions("modifierTarget"))
        if (value == kind) return label;
    // Kinds that a stored modifier may have but that the editor does not offer for choice. They
    // still need a label when such a row is shown.
    static const std::pair<std::string_view, std::string_view> kOthers[] = {
        {"abilityScore", "Характеристика"},     {"setAbilityScore", "Характеристика не ниже"},
        {"save", "Спасбросок"},                 {"skill", "Навык"},
        {"check", "Проверки характеристики"},   {"unarmoredAc", "КД без доспеха"},
        {"armorProficiency", "Владение доспехами"}, {"weaponProficiency", "Владение оружием"},
        {"damageResistance", "Сопротивление урону"}, {"damageImmunity", "Иммунитет к урону"},
        {"conditionImmunity", "Иммунитет к состоянию"}};
    for (const auto& [k, label] : kOthers)
        if (k == kind) return std::string(label);
    // A kind in neither list is shown by its raw key, so the row is not left without a name.
    return std::string(kind);
}

// splitCommaList undoes this as long as no item is blank, contains a comma or has spaces at its
// ends.
std::string joinCommaList(const std::vector<std::string>& items) { return join(items, ", "); }

std::vector<std::string> splitCommaList(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The bound includes the end itself, where substr still gives an empty piece. For "a, b,,c"
    // the pieces are "a", "b", "" and "c", and the blank one is dropped, so the result has three
    // items.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        std::string piece = trimmed(text.substr(start, comma - start));
        if (!piece.empty()) out.push_back(std::move(piece));
        // For the last piece the comma position is the text's size, so start lands one past it and
        // the loop ends.
        start = comma + 1;
    }
    return out;
}

// Gives a blank row for a list in the form. Each has an empty "extra", so new rows have the same
// shape as those made from stored records.
Json editorNewRow(std::string_view list) {
    if (list == "resources")
        return {{"id", newId("res")}, {"name", ""},        {"max", ""},          {"minLevel", ""},
                {"recharge", "long"}, {"display", "pips"}, {"extra", Json::object()}};
    if (list == "features") return {{"level", "1"}, {"name", ""}, {"text", ""}, {"extra", Json::object()}};
    if (list == "subraces") {
        // Subraces, like resources, receive their id when the row is made, not when the record is
        // saved.
        Json row = {{"id", newId("subrace")}, {"name", ""}, {"traits", Json::array()}, {"extra", Json::object()}};
        for (const auto& a : kAbilities) row[std::string(a.key)] = "";
        return row;
    }
    if (list == "modifiers") return {{"target", "ac"}, {"value", "1"}, {"extra", Json::object()}};
    if (list == "actions") return {{"name", ""}, {"kind", "action"}, {"text", ""}, {"extra", Json::object()}};
    // The plain shape of name and text serves every other list, such as a creature's traits.
    return {{"name", ""}, {"text", ""}, {"extra", Json::object()}};
}

// Falls back to the value itself, so a stored value outside the offered choices stays visible. For
// modifier kinds modifierTargetLabel knows more names than this does.
std::string editorOptionLabel(std::string_view list, const std::string& value) {
    for (const auto& [v, label] : editorOptions(list))
        if (v == value) return label;
    return value;
}

}  // namespace vm
