/*
 * Builds one hero as a JSON record, which characterFromJson turns into the Character that the
 * sheet benchmarks compute from. Classes, items and feats are named by id only, so the Library
 * used with it has to hold their records; benchLibrary in bench_sheet.cpp adds the three feats
 * whose ids begin with hb-feat. A small lambda writes the inventory entries.
 */
#pragma once
// The benchmarks' level-20 multiclass hero (paladin 6, warlock 5, sorcerer 6,
// fighter 3) with ten inventory entries and three homebrew feats.
#include "core/json.h"

inline vm::Json benchHeroJson() {
    using vm::Json;
    // Leaves qty out when it is 1: the dagger entry gets qty 2 and the potion 3, while the shield
    // has no qty key at all. equipped and attuned are written either way.
    auto inv = [](const char* ref, bool equipped, bool attuned = false, int qty = 1) {
        Json e{{"ref", ref}, {"equipped", equipped}, {"attuned", attuned}};
        if (qty > 1) e["qty"] = qty;
        return e;
    };
    return Json{
        {"id", "bench"},
        {"name", "Многоликий"},
        {"race", "dwarf-mountain"},
        {"classes", Json::array({Json{{"ref", "paladin"}, {"level", 6}}, Json{{"ref", "warlock"}, {"level", 5}},
                                 Json{{"ref", "sorcerer"}, {"level", 6}}, Json{{"ref", "fighter"}, {"level", 3}}})},
        {"abilities", Json{{"str", 16}, {"dex", 12}, {"con", 14}, {"int", 8}, {"wis", 10}, {"cha", 17}}},
        {"choices", Json{{"skills", {"athletics", "intimidation", "persuasion", "arcana"}},
                         {"expertise", {"athletics"}},
                         {"background", "soldier"},
                         {"invocations", {"agonizing-blast", "devils-sight"}},
                         {"feats", {"hb-feat-tough", "hb-feat-alert", "hb-feat-resilient"}},
                         {"featAbilities", Json{{"hb-feat-resilient", "con"}}}}},
        {"inventory", Json::array({inv("chain-mail", true), inv("shield", true), inv("longsword", true),
                                   inv("dagger", true, false, 2), inv("ring-of-protection", true, true),
                                   inv("cloak-of-protection", true, true), inv("amulet-of-health", true, true),
                                   inv("rod-of-the-pact", true, false), inv("potion-of-healing", false, false, 3),
                                   inv("rapier", false)})},
        {"state", Json{{"hp", 100}, {"conditions", Json::array()}}}};
}
