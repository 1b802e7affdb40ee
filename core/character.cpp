/*
 * Turns hero records from JSON into typed structs and back. A reader copies its source object into
 * `raw` and fills the typed fields from it; the matching writer starts from `raw` and lays the
 * typed fields over it, so keys not handled here pass through. An unset optional erases its key
 * while writing, otherwise the old value in `raw` would come back. characterFromJson and
 * characterToJson sit on top and call the converters for the parts. A new field therefore needs
 * both a read and a write line. mergePatch works on plain JSON, apart from the structs.
 */
#include "core/character.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace vm {
namespace {

// Gives the writers an object they can index by key: null or any other type becomes {}, so a
// missing part reads like an empty one.
Json objectOr(const Json& j) { return j.is_object() ? j : Json::object(); }

// The overloads share one rule: a set value is written even when it is 0, false or an empty list;
// only an unset one erases the key.
void setOpt(Json& o, const char* key, const std::optional<std::string>& v) {
    if (v) o[key] = *v; else o.erase(key);
}
void setOpt(Json& o, const char* key, const std::optional<int>& v) {
    if (v) o[key] = *v; else o.erase(key);
}
void setOpt(Json& o, const char* key, const std::optional<bool>& v) {
    if (v) o[key] = *v; else o.erase(key);
}
void setOpt(Json& o, const char* key, const std::optional<std::vector<std::string>>& v) {
    if (v) o[key] = *v; else o.erase(key);
}

// Keeps "not stored" (nullopt) apart from a stored array, so a list the hero never had is not
// written back as [].
std::optional<std::vector<std::string>> optStrings(const Json& j, const char* key) {
    if (!js::array(j, key)) return std::nullopt;
    return js::strings(j, key);
}

std::optional<int> optI(const Json& j, const char* key) {
    auto v = js::optInt(j, key);
    if (!v) return std::nullopt;
    // Clamped before narrowing, since a long long may not fit an int: 3000000000 reads as
    // 2000000000.
    return static_cast<int>(std::clamp<long long>(*v, -2000000000LL, 2000000000LL));
}

// Reads an object of numbers into a map keyed by text or by int. Entries with a non-number value
// are skipped one by one; an object with no usable entry still gives an empty map, not nullopt.
template <class K>
std::optional<std::map<K, int>> intMap(const Json& j, const char* key) {
    const Json* o = js::object(j, key);
    if (!o) return std::nullopt;
    std::map<K, int> out;
    for (auto it = o->begin(); it != o->end(); ++it) {
        if (!it.value().is_number()) continue;
        // The clamp has to come before the cast, because casting a double outside the int range is
        // undefined. The cast drops the fraction: 2.9 reads as 2, and 1e12 as 2000000000.
        int v = static_cast<int>(std::clamp<double>(it.value().get<double>(), -2e9, 2e9));
        if constexpr (std::is_same_v<K, int>) {
            int k = 0;
            const std::string& s = it.key();
            auto r = std::from_chars(s.data(), s.data() + s.size(), k);
            // The whole key must be a number that fits an int: "3" passes, while "3a", "+3" and ""
            // are skipped. "3" and "03" both give 3, and the one met later wins.
            if (r.ec != std::errc() || r.ptr != s.data() + s.size()) continue;
            out[k] = v;
        } else {
            out[it.key()] = v;
        }
    }
    return out;
}

// Builds the object anew instead of merging into the stored one, so entries removed from the map
// disappear, and so do those intMap skipped. Int keys become decimal text, as JSON keys are
// strings: "03" comes back as "3".
template <class K>
void setIntMap(Json& o, const char* key, const std::optional<std::map<K, int>>& m) {
    if (!m) { o.erase(key); return; }
    Json obj = Json::object();
    for (const auto& [k, v] : *m) {
        if constexpr (std::is_same_v<K, int>) obj[std::to_string(k)] = v;
        else obj[k] = v;
    }
    o[key] = std::move(obj);
}

// Drives both reading and writing of the scores. The keys must match the names AbilityScores::get
// and set compare with, because those two accept an unknown key without an error.
constexpr std::array<const char*, 6> kAbilityKeys = {"str", "dex", "con", "int", "wis", "cha"};

}  // namespace

// ---- abilities ----
int AbilityScores::get(const std::string& key) const {
    if (key == "str") return str;
    if (key == "dex") return dex;
    if (key == "con") return con;
    if (key == "int") return int_;
    if (key == "wis") return wis;
    if (key == "cha") return cha;
    // An unknown key reads as 10, the same as a default score, so a caller cannot tell the two
    // apart.
    return 10;
}

// An unknown key changes nothing, and the value is stored as given, with no range check.
void AbilityScores::set(const std::string& key, int value) {
    if (key == "str") str = value;
    else if (key == "dex") dex = value;
    else if (key == "con") con = value;
    else if (key == "int") int_ = value;
    else if (key == "wis") wis = value;
    else if (key == "cha") cha = value;
}

// Null is a valid argument: raw becomes {} and all six scores read as 10. abilitiesToJson then
// writes all six, so a hero stored without abilities gains them at the next save.
static AbilityScores abilitiesFromJson(const Json& j) {
    AbilityScores a;
    a.raw = objectOr(j);
    for (const char* k : kAbilityKeys) a.set(k, js::integer(a.raw, k, 10));
    return a;
}

static Json abilitiesToJson(const AbilityScores& a) {
    Json o = a.raw;
    for (const char* k : kAbilityKeys) o[k] = a.get(k);
    return o;
}

// ---- choices ----
namespace {

// An object of strings; other values are left out.
std::optional<std::map<std::string, std::string>> optStringMap(const Json& j, const char* key) {
    const Json* o = js::object(j, key);
    if (!o) return std::nullopt;
    std::map<std::string, std::string> m;
    for (auto it = o->begin(); it != o->end(); ++it)
        if (it.value().is_string()) m[it.key()] = it.value().get<std::string>();
    return m;
}

// Replaces the whole object, so the non-string values optStringMap left out are gone from the
// record after a save. A set but empty map is written as {}.
void setOptMap(Json& o, const char* key, const std::optional<std::map<std::string, std::string>>& m) {
    if (!m) {
        o.erase(key);
        return;
    }
    Json out = Json::object();
    for (const auto& [k, v] : *m) out[k] = v;
    o[key] = std::move(out);
}

}  // namespace

// Starts from the entry's own `raw`, falling back to {} if a caller put something else there. The
// four known fields are written unconditionally, so an entry read without a level is stored with
// level 0.
Json abilityImprovementToJson(const AbilityImprovement& a) {
    Json e = a.raw.is_object() ? a.raw : Json::object();
    e["class"] = a.classRef;
    e["level"] = a.level;
    e["mode"] = a.mode;
    e["abilities"] = a.abilities;
    return e;
}

CharacterChoices choicesFromJson(const Json& j) {
    CharacterChoices c;
    // `r` refers to the copy inside `c`, so all reads below see the object that choicesToJson will
    // later start from. With null input raw is {} and the optionals stay unset.
    c.raw = objectOr(j);
    const Json& r = c.raw;
    c.skills = optStrings(r, "skills");
    c.expertise = optStrings(r, "expertise");
    c.knownSpells = optStrings(r, "knownSpells");
    c.preparedSpells = optStrings(r, "preparedSpells");
    c.spellbook = optStrings(r, "spellbook");
    c.invocations = optStrings(r, "invocations");
    c.pactBoon = js::optString(r, "pactBoon");
    c.background = js::optString(r, "background");
    c.subrace = js::optString(r, "subrace");
    c.feats = optStrings(r, "feats");
    c.fightingStyles = optStrings(r, "fightingStyles");
    if (const Json* cs = js::object(r, "classFightingStyles")) {
        std::map<std::string, std::vector<std::string>> m;
        for (auto it = cs->begin(); it != cs->end(); ++it) {
            // A class whose value is not an array is dropped; the other classes are still read.
            if (!it.value().is_array()) continue;
            std::vector<std::string> ids;
            // A non-string becomes "" instead of being skipped, because the position in the list
            // says which style feature the pick belongs to. ["a", null, "b"] reads as "a", "",
            // "b"; skipping would move "b" to the second place.
            for (const auto& v : it.value()) ids.push_back(v.is_string() ? v.get<std::string>() : std::string());
            m[it.key()] = std::move(ids);
        }
        c.classFightingStyles = std::move(m);
    }
    if (const Json* ai = js::array(r, "abilityImprovements")) {
        std::vector<AbilityImprovement> v;
        for (const auto& e : *ai) {
            if (!e.is_object()) continue;
            AbilityImprovement a;
            // Each improvement keeps its own `raw`, so unknown keys stay with their entry even if
            // the list is reordered or shortened.
            a.raw = e;
            a.classRef = js::str(e, "class");
            a.level = optI(e, "level").value_or(0);
            a.mode = js::str(e, "mode");
            a.abilities = js::strings(e, "abilities");
            v.push_back(std::move(a));
        }
        c.abilityImprovements = std::move(v);
    }
    c.multiclassSkills = optStringMap(r, "multiclassSkills");
    c.multiclassTools = optStringMap(r, "multiclassTools");
    if (js::array(r, "classTools")) c.classTools = js::strings(r, "classTools");
    c.featAbilities = optStringMap(r, "featAbilities");
    c.featureOptions = optStringMap(r, "featureOptions");
    if (const Json* fs = js::object(r, "featSpells")) {
        std::map<std::string, FeatSpellChoice> m;
        for (auto it = fs->begin(); it != fs->end(); ++it) {
            // An entry that is not an object is left out. Since choicesToJson rebuilds the whole
            // featSpells object from this map, it does not return on save.
            if (!it.value().is_object()) continue;
            FeatSpellChoice f;
            f.raw = it.value();
            f.classRef = js::optString(f.raw, "classRef");
            f.spells = js::strings(f.raw, "spells");
            m[it.key()] = std::move(f);
        }
        c.featSpells = std::move(m);
    }
    if (const Json* rc = js::object(r, "raceChoices")) {
        std::map<std::string, RaceTraitPicks> m;
        for (auto it = rc->begin(); it != rc->end(); ++it) {
            if (!it.value().is_object()) continue;
            RaceTraitPicks p;
            p.raw = it.value();
            p.abilities = js::strings(p.raw, "abilities");
            p.skills = js::strings(p.raw, "skills");
            p.tools = js::strings(p.raw, "tools");
            p.languages = js::strings(p.raw, "languages");
            p.spells = js::strings(p.raw, "spells");
            p.option = js::optString(p.raw, "option");
            m[it.key()] = std::move(p);
        }
        c.raceChoices = std::move(m);
    }
    if (const Json* p = js::object(r, "personality")) {
        // Copies only the string values. The result stays a JSON object because a std::map would
        // sort the labels and lose their order.
        Json obj = Json::object();
        for (auto it = p->begin(); it != p->end(); ++it)
            if (it.value().is_string()) obj[it.key()] = it.value();
        c.personality = std::move(obj);
    }
    c.gearGranted = js::optBool(r, "gearGranted");
    return c;
}

Json choicesToJson(const CharacterChoices& c) {
    Json o = c.raw;
    setOpt(o, "skills", c.skills);
    setOpt(o, "expertise", c.expertise);
    setOpt(o, "knownSpells", c.knownSpells);
    setOpt(o, "preparedSpells", c.preparedSpells);
    setOpt(o, "spellbook", c.spellbook);
    setOpt(o, "invocations", c.invocations);
    setOpt(o, "pactBoon", c.pactBoon);
    setOpt(o, "background", c.background);
    setOpt(o, "subrace", c.subrace);
    setOpt(o, "feats", c.feats);
    setOpt(o, "fightingStyles", c.fightingStyles);
    // The three outcomes differ: unset erases the key, a set but empty map writes {}, and a filled
    // one replaces the stored object whole, so a class removed from the map is removed from the
    // record.
    if (c.classFightingStyles) {
        Json m = Json::object();
        for (const auto& [k, v] : *c.classFightingStyles) m[k] = v;
        o["classFightingStyles"] = std::move(m);
    } else {
        o.erase("classFightingStyles");
    }
    if (c.abilityImprovements) {
        Json arr = Json::array();
        for (const auto& a : *c.abilityImprovements) arr.push_back(abilityImprovementToJson(a));
        o["abilityImprovements"] = std::move(arr);
    } else {
        o.erase("abilityImprovements");
    }
    setOptMap(o, "multiclassSkills", c.multiclassSkills);
    setOptMap(o, "multiclassTools", c.multiclassTools);
    if (c.classTools) o["classTools"] = *c.classTools; else o.erase("classTools");
    setOptMap(o, "featAbilities", c.featAbilities);
    setOptMap(o, "featureOptions", c.featureOptions);
    if (c.featSpells) {
        Json m = Json::object();
        for (const auto& [k, f] : *c.featSpells) {
            Json e = f.raw.is_object() ? f.raw : Json::object();
            setOpt(e, "classRef", f.classRef);
            // Written even when empty, unlike the lists of raceChoices below, which are left out
            // when they hold nothing.
            e["spells"] = f.spells;
            m[k] = std::move(e);
        }
        o["featSpells"] = std::move(m);
    } else {
        o.erase("featSpells");
    }
    if (c.raceChoices) {
        Json m = Json::object();
        for (const auto& [k, p] : *c.raceChoices) {
            Json e = p.raw.is_object() ? p.raw : Json::object();
            // Pairs each key with a pointer to its list, so the loop below handles all five alike
            // without copying them. A new list in RaceTraitPicks needs a row here as well as a
            // read in choicesFromJson.
            const std::pair<const char*, const std::vector<std::string>*> lists[] = {
                {"abilities", &p.abilities}, {"skills", &p.skills}, {"tools", &p.tools},
                {"languages", &p.languages}, {"spells", &p.spells}};
            // An empty list erases its key, so clearing the last pick also clears what `raw` held.
            // A trait with no picks left keeps its entry, holding only the keys unknown here.
            for (const auto& [key, list] : lists)
                if (list->empty()) e.erase(key); else e[key] = *list;
            setOpt(e, "option", p.option);
            m[k] = std::move(e);
        }
        o["raceChoices"] = std::move(m);
    } else {
        o.erase("raceChoices");
    }
    if (c.personality) o["personality"] = *c.personality; else o.erase("personality");
    setOpt(o, "gearGranted", c.gearGranted);
    return o;
}

// ---- inventory, money ----
InventoryEntry inventoryEntryFromJson(const Json& j) {
    InventoryEntry e;
    e.raw = objectOr(j);
    e.ref = js::str(e.raw, "ref");
    e.equipped = js::boolean(e.raw, "equipped");
    e.attuned = js::boolean(e.raw, "attuned");
    // Kept optional and unadjusted, so a record without a quantity does not gain one on save.
    // InventoryEntry::quantity() is what turns unset, 0 or a negative number into 1.
    e.qty = optI(e.raw, "qty");
    return e;
}

Json inventoryEntryToJson(const InventoryEntry& e) {
    Json o = e.raw;
    o["ref"] = e.ref;
    o["equipped"] = e.equipped;
    o["attuned"] = e.attuned;
    setOpt(o, "qty", e.qty);
    return o;
}

// Each coin is optional by itself: a stored 0 is written back as 0, while a coin that was absent
// stays absent.
Money moneyFromJson(const Json& j) {
    Money m;
    m.raw = objectOr(j);
    m.pp = optI(m.raw, "pp");
    m.gp = optI(m.raw, "gp");
    m.ep = optI(m.raw, "ep");
    m.sp = optI(m.raw, "sp");
    m.cp = optI(m.raw, "cp");
    return m;
}

Json moneyToJson(const Money& m) {
    Json o = m.raw;
    setOpt(o, "pp", m.pp);
    setOpt(o, "gp", m.gp);
    setOpt(o, "ep", m.ep);
    setOpt(o, "sp", m.sp);
    setOpt(o, "cp", m.cp);
    return o;
}

// ---- companions, journal ----
static CompanionEntry companionFromJson(const Json& j) {
    CompanionEntry c;
    c.raw = objectOr(j);
    c.ref = js::str(c.raw, "ref");
    c.name = js::optString(c.raw, "name");
    // The hit points are set only when "hp" is an object; otherwise they stay unset, which is not
    // the same as 0 of 0.
    if (const Json* hp = js::object(c.raw, "hp")) c.hp = CompanionHp{js::integer(*hp, "current"), js::integer(*hp, "max")};
    c.summoned = js::optBool(c.raw, "summoned");
    c.link = js::optString(c.raw, "link");
    return c;
}

static Json companionToJson(const CompanionEntry& c) {
    Json o = c.raw;
    o["ref"] = c.ref;
    setOpt(o, "name", c.name);
    // Replaced by a new object with just these two keys: CompanionHp has no `raw`, so other keys
    // inside "hp" do not survive, though those of the companion itself do.
    if (c.hp) o["hp"] = Json{{"current", c.hp->current}, {"max", c.hp->max}}; else o.erase("hp");
    setOpt(o, "summoned", c.summoned);
    setOpt(o, "link", c.link);
    return o;
}

// Anything but an array gives an empty list, and entries that are not objects are skipped. The
// order of the entries is kept, here and in journalToJson.
std::vector<JournalEntry> journalFromJson(const Json& j) {
    std::vector<JournalEntry> out;
    if (!j.is_array()) return out;
    for (const auto& e : j) {
        if (!e.is_object()) continue;
        JournalEntry je;
        je.raw = e;
        je.id = js::str(e, "id");
        je.title = js::str(e, "title");
        je.text = js::str(e, "text");
        // Read without optI, whose clamp would cut it at 2000000000; the field is a long long.
        je.ts = js::optInt(e, "ts").value_or(0);
        out.push_back(std::move(je));
    }
    return out;
}

Json journalToJson(const std::vector<JournalEntry>& entries) {
    Json arr = Json::array();
    for (const auto& e : entries) {
        Json o = e.raw.is_object() ? e.raw : Json::object();
        o["id"] = e.id;
        o["title"] = e.title;
        o["text"] = e.text;
        o["ts"] = e.ts;
        arr.push_back(std::move(o));
    }
    return arr;
}

// ---- play state ----
PlayState playStateFromJson(const Json& j) {
    PlayState s;
    s.raw = objectOr(j);
    const Json& r = s.raw;
    s.hp = js::integer(r, "hp", 0);
    s.tempHp = optI(r, "tempHp");
    if (const Json* d = js::object(r, "deathSaves"))
        s.deathSaves = DeathSaves{js::integer(*d, "successes"), js::integer(*d, "failures")};
    s.conditions = js::strings(r, "conditions");
    s.concentration = js::optString(r, "concentration");
    s.pactSlotsUsed = optI(r, "pactSlotsUsed");
    s.slotsUsed = intMap<int>(r, "slotsUsed");
    s.resourcesUsed = intMap<std::string>(r, "resourcesUsed");
    s.hitDiceUsed = intMap<int>(r, "hitDiceUsed");
    s.hpMaxSeen = optI(r, "hpMaxSeen");
    // A battle object missing its fields starts at round 1 with turn "mine", the same defaults as
    // BattleState.
    if (const Json* b = js::object(r, "battle")) s.battle = BattleState{js::integer(*b, "round", 1), js::str(*b, "turn", "mine")};
    if (const Json* e = js::array(r, "effects")) {
        // Timed effects keep no `raw`: the name and the rounds are all that comes back on save,
        // and elements that are not objects are dropped.
        std::vector<TimedEffect> effects;
        for (const auto& x : *e)
            if (x.is_object()) effects.push_back({js::str(x, "name"), js::integer(x, "rounds")});
        s.effects = std::move(effects);
    }
    s.quickSlots = optStrings(r, "quickSlots");
    s.inspiration = js::optBool(r, "inspiration");
    // Clamped to 0..6 only when present: 9 reads as 6 and -1 as 0, while an absent level stays
    // unset. A 0 is still a set value and is written back as 0.
    if (auto e = optI(r, "exhaustion")) s.exhaustion = std::clamp(*e, 0, 6);
    return s;
}

Json playStateToJson(const PlayState& s) {
    Json o = s.raw;
    o["hp"] = s.hp;
    setOpt(o, "tempHp", s.tempHp);
    // Like battle and the effects below, written as a new object, which drops any other keys it
    // was stored with.
    if (s.deathSaves) o["deathSaves"] = Json{{"successes", s.deathSaves->successes}, {"failures", s.deathSaves->failures}};
    else o.erase("deathSaves");
    // Written even when empty, so removing the last condition leaves [] and not the old list from
    // `raw`.
    o["conditions"] = s.conditions;
    setOpt(o, "concentration", s.concentration);
    setOpt(o, "pactSlotsUsed", s.pactSlotsUsed);
    setIntMap(o, "slotsUsed", s.slotsUsed);
    setIntMap(o, "resourcesUsed", s.resourcesUsed);
    setIntMap(o, "hitDiceUsed", s.hitDiceUsed);
    setOpt(o, "hpMaxSeen", s.hpMaxSeen);
    if (s.battle) o["battle"] = Json{{"round", s.battle->round}, {"turn", s.battle->turn}}; else o.erase("battle");
    if (s.effects) {
        Json arr = Json::array();
        for (const auto& e : *s.effects) arr.push_back(Json{{"name", e.name}, {"rounds", e.rounds}});
        o["effects"] = std::move(arr);
    } else {
        o.erase("effects");
    }
    setOpt(o, "quickSlots", s.quickSlots);
    setOpt(o, "inspiration", s.inspiration);
    setOpt(o, "exhaustion", s.exhaustion);
    return o;
}

// ---- character ----
Character characterFromJson(const Json& j) {
    Character c;
    c.raw = objectOr(j);
    const Json& r = c.raw;
    c.id = js::str(r, "id");
    c.name = js::str(r, "name");
    c.race = js::str(r, "race");
    if (const Json* cls = js::array(r, "classes")) {
        for (const auto& e : *cls) {
            if (!e.is_object()) continue;
            ClassEntry ce;
            ce.raw = e;
            ce.ref = js::str(e, "ref");
            // Each level is held to 1..20 by itself and a missing one reads as 1. The sum is not
            // limited here: 15 and 10 load as they are, and it takes totalLevelError to refuse the
            // 25.
            ce.level = std::clamp(js::integer(e, "level", 1), 1, 20);
            ce.subclass = js::optString(e, "subclass");
            c.classes.push_back(std::move(ce));
        }
    }
    // `r` is const, so operator[] cannot add a missing key and must not be asked for one;
    // contains() guards it. The null passed instead makes the converter fill in its defaults. The
    // same holds for choices and state.
    c.abilities = abilitiesFromJson(r.contains("abilities") ? r["abilities"] : Json());
    c.choices = choicesFromJson(r.contains("choices") ? r["choices"] : Json());
    if (const Json* inv = js::array(r, "inventory"))
        for (const auto& e : *inv)
            if (e.is_object()) c.inventory.push_back(inventoryEntryFromJson(e));
    // Money, companions and journal stay unset when absent, so characterToJson does not add them
    // to a hero that never had them.
    if (const Json* m = js::object(r, "money")) c.money = moneyFromJson(*m);
    if (const Json* comps = js::array(r, "companions")) {
        std::vector<CompanionEntry> v;
        for (const auto& e : *comps)
            if (e.is_object()) v.push_back(companionFromJson(e));
        c.companions = std::move(v);
    }
    if (const Json* jr = js::array(r, "journal")) c.journal = journalFromJson(*jr);
    c.state = playStateFromJson(r.contains("state") ? r["state"] : Json());
    c.color = js::optString(r, "color");
    // The stored version is not looked at: a record with another number, or none, is read the same
    // way and saved as 1.
    c.schemaVersion = 1;
    return c;
}

Json characterToJson(const Character& c) {
    Json o = c.raw;
    o["id"] = c.id;
    o["name"] = c.name;
    o["race"] = c.race;
    Json cls = Json::array();
    for (const auto& e : c.classes) {
        // Starts from the class entry's own `raw`, so its unknown keys move with it when classes
        // are added, removed or reordered.
        Json x = e.raw.is_object() ? e.raw : Json::object();
        x["ref"] = e.ref;
        x["level"] = e.level;
        setOpt(x, "subclass", e.subclass);
        cls.push_back(std::move(x));
    }
    // Assigned even when empty: `o` still holds the array the hero was read with, and removed
    // classes would otherwise return.
    o["classes"] = std::move(cls);
    o["abilities"] = abilitiesToJson(c.abilities);
    o["choices"] = choicesToJson(c.choices);
    Json inv = Json::array();
    for (const auto& e : c.inventory) inv.push_back(inventoryEntryToJson(e));
    o["inventory"] = std::move(inv);
    if (c.money) o["money"] = moneyToJson(*c.money); else o.erase("money");
    if (c.companions) {
        Json arr = Json::array();
        for (const auto& e : *c.companions) arr.push_back(companionToJson(e));
        o["companions"] = std::move(arr);
    } else {
        o.erase("companions");
    }
    if (c.journal) o["journal"] = journalToJson(*c.journal); else o.erase("journal");
    o["state"] = playStateToJson(c.state);
    setOpt(o, "color", c.color);
    o["schemaVersion"] = 1;
    return o;
}

// A hero without classes gives 0. Levels are added as they stand in memory; the 1..20 clamp is
// applied only when a record is read.
int Character::totalLevel() const {
    int sum = 0;
    for (const auto& e : classes) sum += e.level;
    return sum;
}

// The limit itself is allowed: 12 and 8 make 20 and give nullopt, while 12 and 9 make 21 and give
// the message. It only reports; the hero is not changed.
std::optional<std::string> totalLevelError(const Character& c) {
    const int total = c.totalLevel();
    if (total <= kMaxTotalLevel) return std::nullopt;
    return "Суммарный уровень героя — " + std::to_string(total) + ", а больше " + std::to_string(kMaxTotalLevel) +
           " быть не может. Уменьшите уровни классов.";
}

// Returns the first entry with that ref, so a second one with the same ref is not reached. The
// pointer leads into `inventory` and must not be used after the list changes or the hero is gone.
const InventoryEntry* Character::inventoryEntry(const std::string& ref) const {
    for (const auto& e : inventory)
        if (e.ref == ref) return &e;
    return nullptr;
}

// The merge is one level deep: a nested object replaces the stored one whole. Patching {"a": {"x":
// 1, "y": 2}} with {"a": {"x": 5}} leaves {"a": {"x": 5}}. Callers must send nested objects
// complete.
void mergePatch(Json& record, const Json& patch) {
    // Done before the patch is checked, so a record that was not an object ends up as {} even when
    // the patch is unusable.
    if (!record.is_object()) record = Json::object();
    if (!patch.is_object()) return;
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        // Null removes the key, so a patch cannot store a null; erasing a key that is absent does
        // nothing.
        if (it.value().is_null()) record.erase(it.key());
        else record[it.key()] = it.value();
    }
}

// The match is exact and case-sensitive, and an empty key gives false. characterFromJson does not
// call this, so `color` may hold a key that fails here.
bool isHeroColorKey(const std::string& key) {
    static const char* const keys[] = {"sapphire", "gold", "evocation", "abjuration", "transmutation",
                                       "enchantment", "illusion", "divination", "necromancy", "conjuration"};
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

}  // namespace vm
