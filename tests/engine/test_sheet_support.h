#pragma once
// Shared helpers of the sheet and spellcasting tests: the built-in Library with the
// sample homebrew items, heroes from JSON, and source-list comparisons.
#include "core/character.h"
#include "core/library.h"
#include "core/samples.h"
#include "engine/data/builtin.h"
#include "engine/sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace sheet_test {

using vm::Json;

// The built-in index plus the two sample homebrew items.
inline vm::Library baseLibrary() {
    vm::Library lib = vm::builtinIndex();
    for (const auto& item : vm::sampleHomebrewItems()) lib.of(vm::TemplateKind::Item).put(vm::makeTemplate(vm::TemplateKind::Item, item));
    return lib;
}

inline void put(vm::Library& lib, vm::TemplateKind kind, const Json& record) {
    lib.of(kind).put(vm::makeTemplate(kind, record));
}

inline vm::Character sampleHero(const std::string& id) {
    for (const auto& h : vm::sampleHeroes())
        if (h["id"] == id) return vm::characterFromJson(h);
    ADD_FAILURE() << "no sample hero " << id;
    return {};
}

inline Json abilities(int s, int d, int c, int i, int w, int ch) {
    return Json{{"str", s}, {"dex", d}, {"con", c}, {"int", i}, {"wis", w}, {"cha", ch}};
}

// A hero from its parts; `classes` is a list of {ref, level} pairs.
inline vm::Character hero(const std::string& race, std::vector<std::pair<std::string, int>> classes, const Json& scores,
                          Json choices = Json::object(), Json inventory = Json::array()) {
    Json cls = Json::array();
    for (const auto& [ref, level] : classes) cls.push_back(Json{{"ref", ref}, {"level", level}});
    return vm::characterFromJson(Json{{"id", "t"},
                                      {"name", "Проба"},
                                      {"race", race},
                                      {"classes", cls},
                                      {"abilities", scores},
                                      {"choices", std::move(choices)},
                                      {"inventory", std::move(inventory)},
                                      {"state", Json{{"hp", 1}, {"conditions", Json::array()}}}});
}

inline Json inv(const char* ref, bool equipped, bool attuned = false, int qty = 1) {
    Json e{{"ref", ref}, {"equipped", equipped}, {"attuned", attuned}};
    if (qty > 1) e["qty"] = qty;
    return e;
}

using Sources = std::vector<std::pair<std::string, double>>;

inline Sources sourcesOf(const vm::SourcedValue& v) {
    Sources out;
    for (const auto& s : v.sources) out.emplace_back(s.label, s.value);
    return out;
}

// The value and its sources together, and the invariant that they agree.
inline void expectSourced(const vm::SourcedValue& v, double total, const Sources& sources) {
    EXPECT_EQ(v.value, total);
    EXPECT_EQ(sourcesOf(v), sources);
    double sum = 0;
    for (const auto& s : v.sources) sum += s.value;
    EXPECT_EQ(sum, v.value) << "the sources must add up to the value";
}

}  // namespace sheet_test
