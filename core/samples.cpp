/*
 * Builds sample content as plain JSON: five heroes and two homebrew items. Heroes name their race,
 * class, spells and gear by id, so they need a library that holds those records; two of Corvus's
 * items come from sampleHomebrewItems, so the two sets belong together. Nothing is stored or
 * checked here, and each call builds fresh values.
 */
#include "core/samples.h"

namespace vm {
namespace {

// The order is str, dex, con, int, wis, cha; all six are plain ints, so a swapped pair compiles
// unnoticed.
Json abilities(int s, int d, int c, int i, int w, int ch) {
    return Json{{"str", s}, {"dex", d}, {"con", c}, {"int", i}, {"wis", w}, {"cha", ch}};
}

// Writes qty only above 1, so an entry without it stands for a single item: the daggers below
// carry qty 2, a shield has no qty.
Json inv(const char* ref, bool equipped, bool attuned = false, int qty = 1) {
    Json e{{"ref", ref}, {"equipped", equipped}, {"attuned", attuned}};
    if (qty > 1) e["qty"] = qty;
    return e;
}

}  // namespace

Json sampleHeroes() {
    Json heroes = Json::array();

    // Json::array wraps the single class so that classes stays a list with one entry; conditions
    // likewise starts as an explicit empty list.
    heroes.push_back(Json{
        {"id", "brynn"}, {"name", "Бринн Камнещит"}, {"race", "dwarf-mountain"},
        {"classes", Json::array({Json{{"ref", "paladin"}, {"level", 7}}})},
        {"abilities", abilities(16, 10, 14, 8, 11, 14)},
        {"choices", Json{{"skills", {"athletics", "intimidation"}}}},
        {"inventory", Json::array({inv("chain-mail", true), inv("shield", true), inv("longsword", true)})},
        {"state", Json{{"hp", 64}, {"conditions", Json::array()}}},
        {"schemaVersion", 1}});

    // Corvus is shown mid-play: concentration names hunger-of-hadar, which is also in his
    // knownSpells and upholds the summoned tentacle companion, so the three should change
    // together.
    Json corvusState{{"hp", 31}, {"tempHp", 0}, {"concentration", "hunger-of-hadar"}, {"pactSlotsUsed", 1},
                     {"conditions", Json::array()}};
    // Only this sample sets a background; heroBackgroundIds picks it up once he is stored, which
    // keeps the built-in sage from being hidden by a homebrew namesake. The imp carries its own
    // current and max hit points, while the tentacle has none and is marked summoned.
    heroes.push_back(Json{
        {"id", "corvus"}, {"name", "Корвус Вейл"}, {"race", "tiefling"},
        {"classes", Json::array({Json{{"ref", "warlock"}, {"level", 5}, {"subclass", "great-old-one"}}})},
        {"abilities", abilities(9, 14, 14, 10, 12, 16)},
        {"choices", Json{{"skills", {"deception", "arcana"}},
                         {"knownSpells", {"eldritch-blast", "hunger-of-hadar", "charm-person", "invisibility",
                                          "hold-person", "misty-step"}},
                         {"invocations", {"agonizing-blast", "devils-sight", "mask-of-many-faces"}},
                         {"pactBoon", "tome"},
                         {"background", "sage"}}},
        {"inventory", Json::array({inv("shadow-armor", true), inv("ring-of-protection", true, true),
                                   inv("rod-of-the-pact", true, true), inv("dagger", true, false, 2),
                                   inv("potion-of-healing", false, false, 3)})},
        {"money", Json{{"gp", 142}, {"sp", 8}, {"cp", 15}}},
        {"companions", Json::array({
            Json{{"ref", "imp"}, {"hp", Json{{"current", 10}, {"max", 10}}},
                 {"link", "Реакцией Корвус может приказать бесу использовать свою реакцию. Жуткий взгляд работает через глаза фамильяра."}},
            Json{{"ref", "hadar-tentacle"}, {"summoned", true},
                 {"link", "Поддерживается концентрацией Корвуса. Урон не требует его действия."}}})},
        {"state", corvusState},
        {"schemaVersion", 1}});

    // leather is the kept id in retiredPackItemIds, as are hide for Thorn and studded-leather for
    // Vex, so these lookups do not depend on the fallback.
    heroes.push_back(Json{
        {"id", "sera"}, {"name", "Сера Полудень"}, {"race", "halfling-lightfoot"},
        {"classes", Json::array({Json{{"ref", "bard"}, {"level", 4}}})},
        {"abilities", abilities(8, 14, 12, 12, 10, 16)},
        {"choices", Json{{"skills", {"deception", "persuasion", "performance"}},
                         {"knownSpells", {"vicious-mockery", "healing-word", "charm-person", "invisibility"}}}},
        {"inventory", Json::array({inv("leather", true), inv("rapier", true)})},
        {"state", Json{{"hp", 27}, {"conditions", Json::array()}}},
        {"schemaVersion", 1}});

    heroes.push_back(Json{
        {"id", "thorn"}, {"name", "Торн"}, {"race", "half-elf"},
        {"classes", Json::array({Json{{"ref", "druid"}, {"level", 6}}})},
        {"abilities", abilities(10, 13, 14, 10, 16, 12)},
        {"choices", Json{{"skills", {"animalHandling", "perception"}},
                         {"knownSpells", {"guidance", "cure-wounds", "faerie-fire", "lesser-restoration"}}}},
        {"inventory", Json::array({inv("hide", true), inv("shield", true), inv("quarterstaff", true)})},
        {"state", Json{{"hp", 45}, {"conditions", Json::array()}}},
        {"schemaVersion", 1}});

    // Both expertise entries also appear in skills, so a skill removed from one list should leave
    // the other too.
    heroes.push_back(Json{
        {"id", "vex"}, {"name", "Векс Тень"}, {"race", "human"},
        {"classes", Json::array({Json{{"ref", "rogue"}, {"level", 3}}})},
        {"abilities", abilities(9, 16, 13, 13, 11, 12)},
        {"choices", Json{{"skills", {"stealth", "acrobatics", "deception", "perception"}},
                         {"expertise", {"stealth", "perception"}}}},
        {"inventory", Json::array({inv("studded-leather", true), inv("shortsword", true),
                                   inv("dagger", true, false, 2)})},
        {"state", Json{{"hp", 21}, {"conditions", Json::array()}}},
        {"schemaVersion", 1}});

    return heroes;
}

// The ids must match the refs in Corvus's inventory. The figures stand twice, in the description
// and in the data: 13 plus Dexterity is baseAC 13, and the rod's +1 to save DC and to attacks is
// one modifier each, limited to warlock. Change text and data together.
Json sampleHomebrewItems() {
    return Json::array({
        Json{{"id", "shadow-armor"}, {"name", "Доспех теней"}, {"kind", "armor"}, {"source", "хоумбрю"},
             {"rarity", "необычный"}, {"weight", 12},
             {"description", "Дублёная кожа, сотканная из сумрака. КД 13 + ЛОВ."},
             {"armor", Json{{"type", "light"}, {"baseAC", 13}}}},
        Json{{"id", "rod-of-the-pact"}, {"name", "Жезл договора"}, {"kind", "focus"}, {"source", "хоумбрю"},
             {"rarity", "необычный"}, {"requiresAttunement", true}, {"weight", 2},
             {"description", "Фокус заклинаний колдуна. +1 к СЛ спасбросков и к атакам заклинаниями."},
             {"modifiers", Json::array({Json{{"target", Json{{"kind", "spellDC"}, {"class", "warlock"}}}, {"value", 1}},
                                        Json{{"target", Json{{"kind", "spellAttack"}, {"class", "warlock"}}}, {"value", 1}}})}}});
}

}  // namespace vm
