// The Sheet and its companions as JSON, for the command-line tool and for tests.
#include "engine/sheet.h"
#include "engine/vocab.h"

#include <cmath>

namespace vm {
namespace {

// Keeps the variant's kind in the output: a double becomes a JSON number through numberJson, and
// text stays a string. With just these two alternatives, the std::get after the failed get_if
// finds the string.
Json numOrText(const std::variant<double, std::string>& v) {
    if (const double* d = std::get_if<double>(&v)) return numberJson(*d);
    return Json(std::get<std::string>(v));
}

// Starting from an explicit array makes an empty list come out as [] instead of null.
Json strings(const std::vector<std::string>& list) {
    Json a = Json::array();
    for (const auto& s : list) a.push_back(s);
    return a;
}

}  // namespace

// Writes the total next to its contributions, which keep the order in which they were added. The
// total is copied from v.value and not summed again here.
Json sourcedValueToJson(const SourcedValue& v) {
    Json sources = Json::array();
    for (const auto& s : v.sources) sources.push_back(Json{{"label", s.label}, {"value", numberJson(s.value)}});
    return Json{{"value", numberJson(v.value)}, {"sources", std::move(sources)}};
}

Json sheetToJson(const Sheet& sh) {
    Json j = Json::object();
    j["name"] = sh.name;
    j["totalLevel"] = sh.totalLevel;
    j["proficiencyBonus"] = sh.proficiencyBonus;
    Json scores = Json::object(), mods = Json::object(), saves = Json::object();
    // The sheet's ability arrays run parallel to kAbilities, so the index pairs a key with its
    // numbers. Reordering one without the other would file scores under the wrong ability.
    // Modifiers are written as bare numbers, while scores and saves carry their sources.
    for (std::size_t i = 0; i < kAbilities.size(); ++i) {
        const std::string key(kAbilities[i].key);
        scores[key] = sourcedValueToJson(sh.abilityScores[i]);
        mods[key] = sh.abilityMods[i];
        saves[key] = sourcedValueToJson(sh.saves[i]);
    }
    j["abilityScores"] = std::move(scores);
    j["abilityMods"] = std::move(mods);
    j["saves"] = std::move(saves);
    Json skills = Json::object();
    // Skills are matched to kSkills by index in the same way. Each starts as a sourced value
    // object and then gains the ability and proficiency beside "value" and "sources".
    for (std::size_t i = 0; i < kSkills.size(); ++i) {
        Json s = sourcedValueToJson(sh.skills[i]);
        s["ability"] = std::string(sh.skills[i].ability);
        s["proficiency"] = std::string(sh.skills[i].proficiency);
        skills[std::string(kSkills[i].key)] = std::move(s);
    }
    j["skills"] = std::move(skills);
    j["passives"] = Json{{"perception", sourcedValueToJson(sh.passives.perception)},
                         {"investigation", sourcedValueToJson(sh.passives.investigation)},
                         {"insight", sourcedValueToJson(sh.passives.insight)}};
    // The same number as passives.perception, written a second time at the top level. Both come
    // from one field, so they can't differ.
    j["passivePerception"] = sourcedValueToJson(sh.passives.perception);
    j["initiative"] = sourcedValueToJson(sh.initiative);
    j["speed"] = sourcedValueToJson(sh.speed);
    j["armorClass"] = sourcedValueToJson(sh.armorClass);
    j["maxHp"] = sourcedValueToJson(sh.maxHp);
    Json dice = Json::array();
    for (const auto& h : sh.hitDice) dice.push_back(Json{{"die", h.die}, {"count", h.count}});
    j["hitDice"] = std::move(dice);
    Json casting = Json::array();
    for (const auto& c : sh.spellcasting)
        casting.push_back(Json{{"classId", c.classId},
                               {"className", c.className},
                               {"ability", c.ability},
                               {"saveDC", sourcedValueToJson(c.saveDC)},
                               {"spellAttack", sourcedValueToJson(c.spellAttack)}});
    j["spellcasting"] = std::move(casting);
    // Position gives the spell level: the first number is for level 1 slots. A hero without slots
    // gets an empty array.
    Json slots = Json::array();
    for (int n : sh.spellSlots) slots.push_back(n);
    j["spellSlots"] = std::move(slots);
    // The key is present even without pact magic, with null as its value. Both branches have to be
    // of type Json for the conditional to compile.
    j["pactMagic"] = sh.pactMagic ? Json{{"slots", sh.pactMagic->slots}, {"slotLevel", sh.pactMagic->slotLevel}} : Json();
    j["carry"] = Json{{"value", numberJson(sh.carry.value)}, {"max", numberJson(sh.carry.max)}};
    j["attunement"] = Json{{"used", sh.attunement.used}, {"max", sh.attunement.max}};
    // Built as an object from the start, so that no modifiers gives {} and not null. The key is
    // the spell, and the source names what grants the modifier.
    Json dmg = Json::object();
    for (const auto& [spell, m] : sh.spellDamageMods) dmg[spell] = Json{{"addSpellMod", m.addSpellMod}, {"source", m.source}};
    j["spellDamageMods"] = std::move(dmg);
    Json errors = Json::array();
    for (const auto& e : sh.errors) errors.push_back(Json{{"source", e.source}, {"message", e.message}});
    j["errors"] = std::move(errors);
    return j;
}

// Optional parts are left out when absent instead of being written as null, so a reader has to
// test for the keys damageVersatile, range and properties.
Json attackToJson(const Attack& a) {
    Json j{{"ref", a.ref}, {"name", a.name}, {"ability", a.ability}, {"attack", sourcedValueToJson(a.attack)},
           {"damage", a.damage}};
    if (a.damageVersatile) j["damageVersatile"] = *a.damageVersatile;
    j["damageType"] = a.damageType;
    if (a.range) j["range"] = *a.range;
    if (!a.properties.empty()) j["properties"] = strings(a.properties);
    return j;
}

Json defensesToJson(const Defenses& d) {
    return Json{{"damageResistances", strings(d.damageResistances)},
                {"damageImmunities", strings(d.damageImmunities)},
                {"conditionImmunities", strings(d.conditionImmunities)}};
}

Json statLineToJson(const StatLine& l) {
    Json j{{"label", l.label}, {"value", numOrText(l.value)}, {"prefix", l.prefix}};
    // Absent sources leave the key out, while a present but empty list is still written as [].
    // This keeps "not requested" apart from "nothing contributed".
    if (l.sources) {
        Json s = Json::array();
        for (const auto& src : *l.sources) s.push_back(Json{{"label", src.label}, {"value", numOrText(src.value)}});
        j["sources"] = std::move(s);
    }
    return j;
}

}  // namespace vm
