/*
 * Builds a hero from JSON, stores it in the booted app and points the view-model at it. Tests then
 * act through the view-model and compare two views of the result: st() reads the stored state,
 * while hp(), max() and pendingDC() read what the sheet shows.
 */
#pragma once
// The combat sheet's view-model over a booted app with one hero, "tess".
#include "core/character.h"
#include "shell/rolls.h"
#include "shell/screens/combat/combatviewmodel.h"
#include "tests/support/dice.h"

#include "booted_app.h"

#include <deque>

// A cleric 5 with a longsword, the grappler feat and three spells; `state` and
// `con` vary per case.
struct CombatFixture {
    using Json = vm::Json;
    // Declared before the view-model, which takes the app's address, and therefore also destroyed
    // after it.
    BootedApp booted;
    vm::ui::CombatViewModel vm{&booted.app};

    explicit CombatFixture(Json state = Json{{"hp", 999}}, int con = 6, std::string cls = "cleric") {
        if (!state.contains("conditions")) state["conditions"] = Json::array();
        Json hero{{"id", "tess"},
                  {"name", "Тесса"},
                  {"race", "human"},
                  {"classes", Json::array({{{"ref", cls}, {"level", 5}}})},
                  {"abilities", {{"str", 14}, {"dex", 10}, {"con", con}, {"int", 10}, {"wis", 16}, {"cha", 10}}},
                  {"choices",
                   {{"feats", {"grappler"}}, {"preparedSpells", {"bless", "healing-word", "guiding-bolt", "nope"}}}},
                  {"inventory", Json::array({{{"ref", "longsword"}, {"equipped", true}}})},
                  {"state", state},
                  {"schemaVersion", 1}};
        booted.state().upsert(vm::characterFromJson(hero));
        vm.setHeroId("tess");
    }
    const vm::PlayState& st() { return booted.state().find("tess")->state; }
    // Takes numbers made by face(), not bare faces. Each call replaces the whole script, leftovers
    // included, and a script that has run out yields 0.
    void dice(std::deque<double> faces) { booted.app.setRandomSource(scripted(std::move(faces))); }
    // The newest record comes first; the log must not be empty.
    const vm::RollRecord& last() { return booted.app.rolls()->log().records().front(); }
    int hp() { return vm.hpCard().value("hp").toInt(); }
    int max() { return vm.hpCard().value("max").toInt(); }
    int pendingDC() { return vm.concentration().value("pendingDC").toInt(); }
    QVariantMap row(vm::ui::RowsModel* m, const char* role, const QString& value) {
        for (const auto& r : m->rows())
            if (r.value(role).toString() == value) return r;
        return {};
    }
};

