// The built-in SRD content pack: the committed packs/srd-5e.json and its embedded,
// Brotli-compressed copy.
#include "core/builtin_packs.h"
#include "core/embedded.h"
#include "core/json.h"
#include "core/library.h"
#include "core/templates.h"
#include "engine/data/builtin.h"
#include "engine/text/collate.h"
#include "engine/text/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using vm::Json;

namespace {

// Read once and shared by the tests. Binary mode keeps the bytes exact, which the comparison with
// the embedded copy depends on. A file that can't be opened gives an empty string, not an
// exception.
const std::string& packFileText() {
    static const std::string text = [] {
        std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/packs/srd-5e.json", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }();
    return text;
}

const Json& pack() {
    // With exceptions turned off, broken JSON becomes a discarded value, which HeaderAndCounts
    // reports with a clear message.
    static const Json j = Json::parse(packFileText(), nullptr, false);
    return j;
}

const Json& list(const char* kind) { return pack()["templates"][kind]; }

// Searches the list from the start on each call. An unknown id is recorded as a test failure, and
// the shared null value gives the function something valid to refer to on return.
const Json& byId(const char* kind, const std::string& id) {
    static const Json none;
    for (const auto& r : list(kind))
        if (r.value("id", "") == id) return r;
    ADD_FAILURE() << kind << " " << id << " is not in the pack";
    return none;
}

// ---- script checks, independent of the converter's own ----

std::vector<char32_t> codepoints(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        // The lead byte tells the length and its low bits start the code point; each following
        // byte adds six bits. For "я", bytes D1 8F, the length is 2, D1 leaves 0x11, and (0x11 <<
        // 6) | 0x0F gives 0x44F. The text is taken to be valid UTF-8.
        int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        // The size check keeps a sequence cut off at the end of the string from being read past
        // it.
        for (int k = 1; k < len && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += len;
    }
    return out;
}

bool latin(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// The whole block U+0400 to U+04FF, so "ё" (U+0451) and "Ё" (U+0401), which lie outside the а–я
// and А–Я ranges, count too.
bool cyrillic(char32_t c) { return c >= 0x400 && c <= 0x4FF; }

// What scan() finds in one text. checkName and checkText in EveryNameAndTextIsRussian turn it into
// a strict rule for names and a looser one for running text.
struct Scripts {
    bool anyCyrillic = false, anyLatin = false, mixedWord = false;
    int latinRun = 0;  // longest run of Latin-only words
};

Scripts scan(const std::string& s) {
    Scripts r;
    auto cps = codepoints(s);
    int run = 0;
    for (std::size_t i = 0; i < cps.size();) {
        bool wordChar = latin(cps[i]) || cyrillic(cps[i]) || (cps[i] >= '0' && cps[i] <= '9');
        if (!wordChar) { ++i; continue; }
        bool lat = false, cyr = false, other = false;
        // The character at i is already known to belong to a word, so j ends up beyond i and the
        // outer loop moves forward each time.
        std::size_t j = i;
        for (; j < cps.size(); ++j) {
            char32_t c = cps[j];
            if (latin(c)) lat = true;
            else if (cyrillic(c)) cyr = true;
            else if (c >= '0' && c <= '9') other = true;
            else if (c == '\'' && j > i && j + 1 < cps.size() && latin(cps[j + 1])) continue;
            else break;
        }
        r.anyCyrillic |= cyr;
        r.anyLatin |= lat;
        r.mixedWord |= lat && cyr;
        // Only a purely Latin word extends the run. A Cyrillic word, a number or a word such as
        // "d20" sets it back to zero, while spaces and punctuation between Latin words leave it
        // alone.
        run = lat && !cyr && !other ? run + 1 : 0;
        r.latinRun = std::max(r.latinRun, run);
        i = j;
    }
    return r;
}

// Keys of `rec` must appear in the order of `order` and come from it only.
void expectFieldOrder(const Json& rec, const std::vector<std::string>& order, const std::string& where) {
    // The search for each key starts just after the previous match, so a key that is repeated,
    // misplaced or unknown isn't found. With the order id, name, level, a record holding id and
    // level passes, since fields may be absent, but name after level is searched for from index 3
    // and fails. The ASSERT leaves only this helper; the calling test goes on.
    std::size_t pos = 0;
    for (auto it = rec.begin(); it != rec.end(); ++it) {
        auto found = std::find(order.begin() + static_cast<long>(pos), order.end(), it.key());
        ASSERT_NE(found, order.end()) << where << ": field " << it.key() << " unknown or out of order";
        pos = static_cast<std::size_t>(found - order.begin()) + 1;
    }
}

}  // namespace

TEST(SrdPack, HeaderAndCounts) {
    // Checked first and fatally: the lines below look up keys, which makes sense only in a parsed
    // object.
    ASSERT_FALSE(pack().is_discarded()) << "packs/srd-5e.json is missing or not JSON";
    EXPECT_EQ(pack()["format"], "velmora-pack");
    EXPECT_EQ(pack()["schemaVersion"], 1);
    EXPECT_EQ(pack()["name"], "SRD 5.1 (полный)");
    const std::string attribution = pack().value("attribution", "");
    for (const char* part : {"System Reference Document 5.1", "CC-BY-4.0", "5e-database"})
        EXPECT_NE(attribution.find(part), std::string::npos) << part;
    // The arrays are compared as a sequence, so their order in the file counts as well as their
    // names. That order is not alphabetical, so it shows that Json keeps keys as written;
    // expectFieldOrder needs this too.
    std::vector<std::string> arrays;
    for (auto it = pack()["templates"].begin(); it != pack()["templates"].end(); ++it) arrays.push_back(it.key());
    EXPECT_EQ(arrays, (std::vector<std::string>{"spells", "creatures", "items"}));
    EXPECT_EQ(list("spells").size(), 198u);
    EXPECT_EQ(list("creatures").size(), 311u);
    EXPECT_EQ(list("items").size(), 410u);
}

TEST(SrdPack, SpellFields) {
    std::map<int, int> perLevel;
    // Totals over the whole pack. They catch a field that vanishes from some records, which the
    // checks on single records would accept because these fields are optional.
    int concentration = 0, ritual = 0, damage = 0, save = 0, untagged = 0;
    const std::vector<std::string> order = {"id", "name", "level", "school", "classes", "tags", "castingTime",
                                            "range", "components", "material", "duration", "concentration", "ritual",
                                            "damageFormula", "save", "scaling", "text", "source"};
    const std::set<std::string> classes = {"bard", "cleric", "druid", "paladin", "ranger", "sorcerer", "warlock", "wizard"};
    const std::regex time(R"J(^(1 действие|1 бонусное действие|1 реакция|\d+ мин|\d+ ч)$)J");
    const std::regex range(R"J(^(На себя|Касание|\d+ фт|\d+ мил(я|и|ь)|Видимость|Особая|Неогранич\.)$)J");
    // The optional "До " is allowed here for any duration; the loop below ties it to
    // concentration.
    const std::regex duration(R"J(^(До )?(Мгновенная|\d+ раунд(а|ов)?|\d+ мин|\d+ ч|\d+ дн|Пока не рассеяно|Особая)$)J");
    // The verbal component can only stand first; "В, С, М" and "С, М" match, "С, В" does not.
    const std::regex components(R"J(^(В|С|М)(, (С|М))*$)J");
    for (const auto& s : list("spells")) {
        std::string id = s.value("id", "");
        expectFieldOrder(s, order, id);
        // A spell without a level lands under -1, a key the expected map lacks, so it shows up in
        // the comparison after the loop.
        perLevel[s.value("level", -1)]++;
        bool conc = s.value("concentration", false), rit = s.value("ritual", false);
        concentration += conc;
        ritual += rit;
        damage += s.contains("damageFormula");
        save += s.contains("save");
        // Tags follow from the other fields only, in a fixed order.
        Json tags = Json::array();
        if (s.contains("damageFormula")) tags.push_back("урон");
        if (s.contains("save")) tags.push_back("спасбросок");
        if (conc) tags.push_back("концентрация");
        if (rit) tags.push_back("ритуал");
        // A spell with nothing to tag must leave the field out altogether; an empty array would
        // fail.
        if (tags.empty()) {
            ++untagged;
            EXPECT_FALSE(s.contains("tags")) << id;
        } else {
            EXPECT_EQ(s["tags"], tags) << id;
        }
        // The mode depends on the level alone: level 0 scales as a cantrip, levels from 1 up by
        // slot.
        EXPECT_EQ(s["scaling"], (Json{{"mode", s.value("level", 0) == 0 ? "cantrip" : "slot"}})) << id;
        EXPECT_TRUE(std::regex_match(s.value("castingTime", ""), time)) << id;
        EXPECT_TRUE(std::regex_match(s.value("range", ""), range)) << id;
        EXPECT_TRUE(std::regex_match(s.value("duration", ""), duration)) << id;
        // rfind with position 0 looks only at the start of the string, so this is a prefix test.
        // The equality works both ways: a concentration spell must begin with "До ", and no other
        // spell may.
        EXPECT_EQ(s.value("duration", "").rfind("До ", 0) == 0, conc) << id;
        EXPECT_TRUE(std::regex_match(s.value("components", ""), components)) << id;
        ASSERT_TRUE(s["classes"].is_array() && !s["classes"].empty()) << id;
        for (const auto& c : s["classes"]) EXPECT_TRUE(classes.count(c.get<std::string>())) << id;
    }
    // The ten levels add up to 198, the spell count in HeaderAndCounts, so a spell added to the
    // pack changes both places.
    EXPECT_EQ(perLevel, (std::map<int, int>{{0, 4}, {1, 28}, {2, 38}, {3, 26}, {4, 19}, {5, 25},
                                            {6, 25}, {7, 14}, {8, 11}, {9, 8}}));
    EXPECT_EQ(concentration, 84);
    EXPECT_EQ(ritual, 26);
    EXPECT_EQ(damage, 28);
    EXPECT_EQ(save, 52);
    EXPECT_EQ(untagged, 65);

    const Json& arrow = byId("spells", "acid-arrow");
    EXPECT_EQ(arrow["name"], "Кислотная стрела");
    EXPECT_EQ(arrow["level"], 2);
    EXPECT_EQ(arrow["school"], "evocation");
    EXPECT_EQ(arrow["classes"], Json::array({"wizard"}));
    EXPECT_EQ(arrow["tags"], Json::array({"урон"}));
    EXPECT_EQ(arrow["castingTime"], "1 действие");
    EXPECT_EQ(arrow["range"], "90 фт");
    EXPECT_EQ(arrow["components"], "В, С, М");
    EXPECT_EQ(arrow["duration"], "Мгновенная");
    EXPECT_EQ(arrow["damageFormula"], "4d4");
    EXPECT_EQ(byId("spells", "sending")["name"], "Послание");
}

TEST(SrdPack, ItemFields) {
    std::map<std::string, int> perKind;
    int magic = 0, withoutRarity = 0, attunement = 0;
    // Two layouts are in use: magic items put kind and rarity right after the name, while the
    // others place kind after the description. The loop picks one by isMagic, so a record that
    // falls on the wrong side fails on its field order.
    const std::vector<std::string> mundaneOrder = {"id", "name", "source", "weight", "cost", "bundle", "speed", "capacity", "description",
                                                   "kind", "weapon", "armor", "contents"};
    const std::vector<std::string> magicOrder = {"id", "name", "kind", "rarity", "requiresAttunement", "weight",
                                                 "description", "source", "weapon", "armor", "modifiers"};
    const std::set<std::string> rarities = {"обычный", "необычный", "редкий", "очень редкий", "легендарный", "артефакт"};
    // Property words; a thrown melee weapon names its range, a versatile one its
    // two-handed die in Russian dice.
    const std::regex property(R"J(^(двуручное|тяжёлое|метательное( \(\d+/\d+\))?|боеприпасы|досягаемость|лёгкое|)J"
                              R"J(заряжаемое|монашеское|фехтовальное|особое|универсальное \(\d+к\d+\))$)J");
    // A whole number and one coin, as in "2 см"; fractions and sums of several coins are refused.
    const std::regex cost(R"J(^\d+ (зм|см|мм)$)J");
    int thrownMelee = 0, versatile = 0;
    for (const auto& i : list("items")) {
        std::string id = i.value("id", ""), kind = i.value("kind", "");
        perKind[kind]++;
        // Magic items carry no price; their weapons and armour are built on a base item.
        bool isMagic = kind != "gear" && !i.contains("cost");
        if (kind == "weapon") {
            const Json& w = i["weapon"];
            for (const auto& p : w["properties"]) {
                const std::string text = p.get<std::string>();
                EXPECT_TRUE(std::regex_match(text, property)) << id << ": " << text;
                // Both prefixes include the opening bracket, so only a property that states its
                // range or its two-handed die is counted. The regex above also accepts a plain
                // "метательное", which adds nothing here.
                thrownMelee += w["reach"] == "melee" && text.rfind("метательное (", 0) == 0;
                versatile += text.rfind("универсальное (", 0) == 0;
            }
            // The range field belongs to ranged weapons alone. A melee weapon that can be thrown
            // gives its distances inside the property text, as the trident does with "метательное
            // (20/60)".
            EXPECT_EQ(w.contains("range"), w["reach"] == "ranged") << id;
        }
        // The weapon and armor objects are present exactly when the kind asks for them. A shield
        // is a kind of its own, so it must have neither.
        EXPECT_EQ(i.contains("weapon"), kind == "weapon") << id;
        EXPECT_EQ(i.contains("armor"), kind == "armor") << id;
        if (isMagic) {
            ++magic;
            expectFieldOrder(i, magicOrder, id);
            withoutRarity += !i.contains("rarity");
            if (i.contains("rarity")) { EXPECT_TRUE(rarities.count(i["rarity"].get<std::string>())) << id; }
            bool attune = i.value("requiresAttunement", false);
            attunement += attune;
            // The first line of the description is the Russian category line.
            std::string desc = i.value("description", "");
            // Without a line break find returns npos and substr takes the whole description; the
            // next check then reports the item.
            std::string first = desc.substr(0, desc.find('\n'));
            EXPECT_NE(desc.find('\n'), std::string::npos) << id;
            // The flag and the category line state the same fact twice, and they must agree in
            // both directions.
            EXPECT_EQ(first.find("(требует настройки") != std::string::npos, attune) << id << ": " << first;
        } else {
            expectFieldOrder(i, mundaneOrder, id);
            if (i.contains("cost")) { EXPECT_TRUE(std::regex_match(i["cost"].get<std::string>(), cost)) << id; }
        }
    }
    // The kinds add up to all 410 items. The 181 pieces of gear leave 229 others, of which 207 are
    // counted as magic below, so 22 weapons, armours or other non-gear items carry a price.
    EXPECT_EQ(perKind, (std::map<std::string, int>{{"gear", 181}, {"weapon", 56}, {"armor", 12}, {"shield", 4},
                                                   {"wondrous", 103}, {"consumable", 16}, {"ring", 19}, {"focus", 19}}));
    EXPECT_EQ(magic, 207);
    EXPECT_EQ(withoutRarity, 8);
    // The data set's category lines ask for attunement on 107 items (hammer-of-thunderbolts
    // does not); the luckstone is the compiled-in one.
    EXPECT_EQ(attunement, 106);
    // Thrown melee weapons: javelin, light hammer, trident and the magic javelin,
    // trident and dagger. Versatile: the two tridents, the seven staffs that are
    // quarterstaffs and the eighteen swords, axes and hammers built on a versatile weapon.
    EXPECT_EQ(thrownMelee, 6);
    EXPECT_EQ(versatile, 27);

    // Every armour of the pack is magic now (the plain ones are compiled in); a few
    // read off the printed items: the +1 of elven chain and dwarven plate's +2 sit in
    // the base AC, mithral drops the Strength and stealth penalties of its plate.
    std::map<std::string, Json> armour;
    for (const auto& i : list("items"))
        if (i.value("kind", "") == "armor") armour[i["id"]] = i["armor"];
    // The map is keyed by id and the kind count above is also 12, so no two armours share an id.
    EXPECT_EQ(armour.size(), 12u);
    EXPECT_EQ(armour["elven-chain"], Json::parse(R"J({"type":"medium","baseAC":14,"dexCap":2})J"));
    EXPECT_EQ(armour["dwarven-plate"],
              Json::parse(R"J({"type":"heavy","baseAC":20,"strength":15,"stealthDisadvantage":true})J"));
    EXPECT_EQ(armour["mithral-armor"], Json::parse(R"J({"type":"heavy","baseAC":18})J"));
    EXPECT_EQ(byId("items", "spellguard-shield")["modifiers"], Json::parse(R"J([{"target":{"kind":"ac"},"value":2}])J"));
    EXPECT_EQ(byId("items", "staff-of-power")["weapon"]["bonus"], 2);
    EXPECT_EQ(byId("items", "trident")["weapon"]["properties"],
              Json::parse(R"J(["метательное (20/60)","универсальное (1к8)"])J"));

    const Json& greatclub = byId("items", "greatclub");
    // Comparing the dumped text makes the order of the fields part of the check, inside the weapon
    // object as well.
    EXPECT_EQ(greatclub.dump(), Json::parse(R"J({"id":"greatclub","name":"Палица","source":"SRD","weight":10,
        "cost":"2 см","kind":"weapon","weapon":{"category":"simple","reach":"melee","damage":"1d8",
        "damageType":"дробящий","properties":["двуручное"]}})J").dump());
    // Damage is a string even where no dice are rolled: the blowgun has a bare "1" and the net a
    // dash, so code that reads this field can't assume a dice formula.
    const Json& blowgun = byId("items", "blowgun")["weapon"];
    EXPECT_EQ(blowgun["damage"], "1");
    const Json& net = byId("items", "net")["weapon"];
    EXPECT_EQ(net["damage"], "—");
    EXPECT_EQ(net["damageType"], "");
    // As a ranged weapon the dart stays out of the thrownMelee count, whatever its properties say.
    EXPECT_EQ(byId("items", "dart")["weapon"]["reach"], "ranged");

    const Json& adamantine = byId("items", "adamantine-armor");
    EXPECT_EQ(adamantine["name"], "Адамантиновый доспех");
    EXPECT_EQ(adamantine["kind"], "armor");
    EXPECT_EQ(adamantine["rarity"], "необычный");
    EXPECT_EQ(adamantine.value("description", "").rfind("Доспех (", 0), 0u);
    EXPECT_EQ(byId("items", "periapt-of-health")["name"], "Талисман здоровья");
}

TEST(SrdPack, CreatureKindsAndStats) {
    // Each creature kind has one icon and an expected number of records. The numbers add up to
    // 311, the creature count in HeaderAndCounts.
    struct Kind { const char* icon; int count; };
    const std::map<std::string, Kind> kinds = {
        {"Зверь", {"ra-paw", 77}}, {"Гуманоид", {"ra-player", 46}}, {"Дракон", {"ra-dragon", 42}},
        {"Чудовище", {"ra-monster-skull", 38}}, {"Исчадие", {"ra-fireball-sword", 21}},
        {"Нежить", {"ra-skull", 17}}, {"Элементаль", {"ra-fire-symbol", 16}}, {"Рой", {"", 10}},
        {"Конструкт", {"ra-gear-hammer", 9}}, {"Великан", {"ra-muscle-up", 9}}, {"Растение", {"ra-sprout", 6}},
        {"Небожитель", {"ra-angel-wings", 6}}, {"Аберрация", {"ra-eyeball", 5}}, {"Фея", {"ra-fairy", 5}},
        {"Слизь", {"ra-bubbling-potion", 4}}};
    const std::set<std::string> sizes = {"Крошечное", "Маленькое", "Среднее", "Большое", "Огромное", "Громадное"};
    const std::vector<std::string> order = {"id", "name", "kind", "icon", "size", "alignment", "cr", "ac", "hp",
                                            "hitDice", "speed", "proficiency", "abilities", "saves", "skills",
                                            "damageVulnerabilities", "damageResistances", "damageImmunities",
                                            "conditionImmunities", "senses", "languages", "xp", "traits",
                                            "actions", "source"};
    const std::regex hitDice(R"J(^\d+к\d+([+-]\d+)?$)J");
    std::map<std::string, int> perKind, perActionKind;
    int actions = 0, withStats = 0;
    for (const auto& c : list("creatures")) {
        std::string id = c.value("id", ""), kind = c.value("kind", "");
        expectFieldOrder(c, order, id);
        perKind[kind]++;
        auto k = kinds.find(kind);
        // Fatal, because k is dereferenced on the next line; an unknown kind ends the whole test
        // here.
        ASSERT_NE(k, kinds.end()) << id << " " << kind;
        // Dereferencing the icon looks at its first character. A kind listed without icon text
        // therefore requires that the record has no icon field, not merely a blank one.
        if (*k->second.icon) EXPECT_EQ(c.value("icon", ""), k->second.icon) << id;
        else EXPECT_FALSE(c.contains("icon")) << id;
        EXPECT_TRUE(sizes.count(c.value("size", ""))) << id;
        EXPECT_TRUE(std::regex_match(c.value("hitDice", ""), hitDice)) << id;
        EXPECT_EQ(c["abilities"].size(), 6u) << id;
        // Starting from the lowest rank lets a creature's first entry be of any listed kind.
        std::string lastKind = "action";
        // The default array covers creatures that have no actions.
        for (const auto& a : c.value("actions", Json::array())) {
            ++actions;
            withStats += a.contains("stats");
            const std::string actionKind = a.value("kind", "");
            perActionKind[actionKind]++;
            // Reactions and legendary actions are text only and follow the actions, in that order.
            if (actionKind != "action") {
                EXPECT_FALSE(a.contains("stats")) << id;
            }
            // The position in this list is the rank: action 0, reaction 1, legendary 2. A reaction
            // after a legendary action compares 2 with 1 and fails. An unlisted kind would rank 3
            // and could pass here, but it would break the perActionKind comparison after the loop.
            const std::vector<std::string> kindOrder = {"action", "reaction", "legendary"};
            EXPECT_LE(std::find(kindOrder.begin(), kindOrder.end(), lastKind) - kindOrder.begin(),
                      std::find(kindOrder.begin(), kindOrder.end(), actionKind) - kindOrder.begin())
                << id << " " << a.value("name", "");
            lastKind = actionKind;
        }
        EXPECT_TRUE(c.contains("alignment") && c.contains("senses") && c.contains("xp")) << id;
    }
    // Built from the table above, so a changed count needs editing in one place only.
    std::map<std::string, int> expectedPerKind;
    for (const auto& [name, k] : kinds) expectedPerKind[name] = k.count;
    EXPECT_EQ(perKind, expectedPerKind);
    EXPECT_EQ(actions, 907);
    // The three kinds add up to the 907 actions. Since only plain actions may have stats, the 576
    // below leave 220 of the 796 as text alone.
    EXPECT_EQ(perActionKind, (std::map<std::string, int>{{"action", 796}, {"reaction", 12}, {"legendary", 99}}));
    // One action of the data set (the octopus's ink cloud) carries a zero attack
    // bonus without being an attack; it gets no stats.
    EXPECT_EQ(withStats, 576);

    const Json& aboleth = byId("creatures", "aboleth");
    // A copy without its two long lists, so that all the remaining fields can be compared in one
    // go, order included. The figures also agree among themselves: Constitution 15 gives +2, and
    // with proficiency 4 that makes the save of 6.
    Json head = aboleth;
    head.erase("traits");
    head.erase("actions");
    EXPECT_EQ(head.dump(), Json::parse(R"J({"id":"aboleth","name":"Аболет","kind":"Аберрация","icon":"ra-eyeball",
        "size":"Большое","alignment":"законно-злой","cr":"10","ac":17,"hp":135,"hitDice":"18к10+36",
        "speed":"10 фт, плавание 40 фт","proficiency":4,"abilities":{"str":21,"dex":9,"con":15,"int":18,"wis":15,"cha":18},
        "saves":{"con":6,"int":8,"wis":6},"skills":{"history":12,"perception":10},
        "senses":"тёмное зрение 120 фт, пассивная Внимательность 20","languages":"Глубинная речь, телепатия 120 фт",
        "xp":5900,"source":"SRD"})J").dump());
    // Its second action is the tentacle.
    EXPECT_EQ(aboleth["actions"][1]["stats"], Json::parse(R"J([
        {"kind":"attack","label":"Атака","ability":"str"},
        {"kind":"damage","label":"Урон (дробящий)","formula":"2d6 + str"},
        {"kind":"damage","label":"Урон (кислота)","formula":"1d12"},
        {"kind":"save","label":"Спасбросок","ability":"con"}])J"));
    // The fifth entry is already legendary, so by the order checked in the loop above nothing but
    // legendary actions can follow it.
    const Json& legendary = aboleth["actions"][4];
    EXPECT_EQ(legendary["kind"], "legendary");
    EXPECT_EQ(legendary["name"], "Обнаружение");

    const Json& air = byId("creatures", "air-elemental");
    EXPECT_EQ(air["speed"], "полёт 90 фт, парит");
    // Stats come in two shapes. The aboleth's attack names an ability and its formula adds "str",
    // while this one holds finished numbers: a flat "+8" and "2d8+5". Code that shows or rolls
    // stats has to handle both.
    EXPECT_EQ(air["actions"][1]["stats"], Json::parse(R"J([
        {"kind":"flat","label":"Атака","value":"+8"},
        {"kind":"damage","label":"Урон (дробящий)","formula":"2d8+5"}])J"));
    // The ghost's record states a walking speed of zero, whereas those of the air elemental and
    // the giant shark leave walking out. Readers of this text can't count on a walking speed
    // coming first.
    EXPECT_EQ(byId("creatures", "ghost")["speed"], "0 фт, полёт 40 фт, парит");
    EXPECT_EQ(byId("creatures", "giant-shark")["speed"], "плавание 50 фт");
    EXPECT_EQ(byId("creatures", "adult-red-dragon")["proficiency"], 6);   // challenge 17
    // The challenge rating is text, which leaves room for fractions.
    EXPECT_EQ(byId("creatures", "giant-rat")["cr"], "1/8");
}

TEST(SrdPack, EveryNameAndTextIsRussian) {
    // Lower-case Latin letters and digits in groups joined by single hyphens: "ink-1-ounce-bottle"
    // passes, while a leading, trailing or doubled hyphen fails.
    std::regex slug("^[a-z0-9]+(-[a-z0-9]+)*$");
    // Names follow the strict rule: at least one Cyrillic letter and no Latin one. Digits and
    // punctuation don't matter.
    auto checkName = [](const std::string& s, const std::string& where) {
        Scripts sc = scan(s);
        EXPECT_TRUE(sc.anyCyrillic && !sc.anyLatin) << where << ": " << s;
    };
    // Running text may hold some Latin, up to two Latin words in a row. A word that mixes both
    // scripts is refused, which catches a Latin "c" or "o" typed inside a Russian word, where the
    // eye can't see it.
    auto checkText = [](const std::string& s, const std::string& where) {
        Scripts sc = scan(s);
        EXPECT_TRUE(sc.anyCyrillic) << where;
        EXPECT_FALSE(sc.mixedWord) << where << ": " << s;
        EXPECT_LT(sc.latinRun, 3) << where << ": " << s;
    };
    for (const char* kind : {"spells", "creatures", "items"}) {
        // A new set for each kind: an id must be unique among the spells, say, but an item may use
        // the same one.
        std::set<std::string> ids;
        for (const auto& r : list(kind)) {
            std::string id = r.value("id", "");
            std::string where = std::string(kind) + " " + id;
            EXPECT_TRUE(std::regex_match(id, slug)) << where;
            EXPECT_TRUE(ids.insert(id).second) << "repeated id " << where;
            EXPECT_EQ(r.value("source", ""), "SRD") << where;
            checkName(r.value("name", ""), where);
            for (const char* f : {"text", "description"})
                if (r.contains(f)) checkText(r[f].get<std::string>(), where);
            for (const char* listKey : {"traits", "actions"})
                for (const auto& e : r.value(listKey, Json::array())) {
                    std::string name = e.value("name", "");
                    // Legendary actions carry the Russian prefix; the rest is checked as a name.
                    checkName(name, where);
                    // A trait or action with no text yields an empty string, which has no Cyrillic
                    // letter and fails, so the text is required. The same goes for its name above.
                    checkText(e.value("text", ""), where + " / " + name);
                }
        }
    }
}

TEST(SrdPack, KitItemsAndTheCompiledInCore) {
    const char* kit[] = {"amulet", "emblem", "reliquary", "block-of-incense", "clothes-common", "dice-set",
                         "playing-card-set", "ink-1-ounce-bottle", "ink-pen", "alchemists-supplies",
                         "brewers-supplies", "calligraphers-supplies", "carpenters-tools", "cartographers-tools",
                         "cobblers-tools", "cooks-utensils", "glassblowers-tools", "jewelers-tools",
                         "leatherworkers-tools", "masons-tools", "painters-supplies", "potters-tools", "smiths-tools",
                         "tinkers-tools", "weavers-tools", "woodcarvers-tools", "shovel", "pot-iron", "bagpipes",
                         "drum", "dulcimer", "flute", "lute", "lyre", "horn", "pan-flute", "clothes-costume"};
    std::set<std::string> items;
    for (const auto& i : list("items")) items.insert(i.value("id", ""));
    // Pins the length of the list itself, so an id dropped from it by accident doesn't go
    // unnoticed.
    EXPECT_EQ(std::size(kit), 37u);
    for (const char* id : kit) EXPECT_TRUE(items.count(id)) << id;

    // The pack adds to the compiled-in records and never shares an id with them.
    const vm::BuiltinIndex& core = vm::builtinIndex();
    // The last number is the size of the compiled-in records and the pack taken together. For
    // spells, 321 less the pack's 198 leaves 123 compiled in; for items it is 488 - 410 = 78 and
    // for creatures 335 - 311 = 24. As no id is shared, these are also the sizes of a merged
    // library.
    struct Kind { const char* array; vm::TemplateKind kind; std::size_t together; };
    for (const auto& k : {Kind{"spells", vm::TemplateKind::Spell, 321}, Kind{"items", vm::TemplateKind::Item, 488},
                          Kind{"creatures", vm::TemplateKind::Creature, 335}}) {
        for (const auto& r : list(k.array))
            EXPECT_FALSE(core.of(k.kind).contains(r.value("id", ""))) << k.array << " " << r["id"];
        EXPECT_EQ(core.of(k.kind).size() + list(k.array).size(), k.together) << k.array;
    }

    // No pack record shares a compiled-in record's name: the armours, crossbow and
    // luckstone that were the same thing are left out, and different things (sending
    // and message, periapt and amulet of health) are told apart.
    std::set<std::string> sameName;
    for (const auto& k : {std::pair{"spells", vm::TemplateKind::Spell}, std::pair{"items", vm::TemplateKind::Item},
                          std::pair{"creatures", vm::TemplateKind::Creature}}) {
        // Names are gathered afresh for each kind, so a spell and an item may share a name. The
        // comparison is exact, including upper and lower case.
        std::set<std::string> coreNames;
        for (const auto& t : core.of(k.second)) coreNames.insert(t->name);
        for (const auto& r : list(k.first))
            if (coreNames.count(r.value("name", ""))) sameName.insert(r.value("id", ""));
    }
    // The clashing ids are collected first and compared once, so a failure lists them all
    // together.
    EXPECT_EQ(sameName, std::set<std::string>{});
}

// The items the pack left out because a compiled-in record is the same thing: the
// pack has none of them, and a Library of the compiled-in records and the pack finds
// the kept record under the old id, so a stored hero naming it loses nothing.
TEST(SrdPack, LeftOutTwinsResolveToTheCompiledInRecords) {
    const vm::BuiltinIndex& core = vm::builtinIndex();
    // The library is filled as a separate object, which leaves core to answer what is compiled in
    // without the pack.
    vm::Library lib = core;
    for (const auto& r : list("items")) lib.of(vm::TemplateKind::Item).put(vm::makeTemplate(vm::TemplateKind::Item, r));
    std::set<std::string> packIds;
    for (const auto& r : list("items")) packIds.insert(r.value("id", ""));

    const std::map<std::string, std::string> expected = {
        {"padded-armor", "padded"}, {"leather-armor", "leather"}, {"studded-leather-armor", "studded-leather"},
        {"hide-armor", "hide"}, {"half-plate-armor", "half-plate"}, {"splint-armor", "splint"},
        {"plate-armor", "plate"}, {"crossbow-light", "light-crossbow"}, {"rations-1-day", "rations"},
        {"rope-hempen-50-feet", "rope-hempen"}, {"stone-of-good-luck-luckstone", "stone-of-good-luck"}};
    // The whole map is compared, so retiring another id means adding it here as well.
    EXPECT_EQ(vm::retiredPackItemIds(), expected);
    for (const auto& [old, kept] : vm::retiredPackItemIds()) {
        // Adds the old id to the message of any check that fails in this pass of the loop.
        SCOPED_TRACE(old);
        EXPECT_FALSE(packIds.count(old));
        // The record an old id leads to must come from the compiled-in set itself, not from the
        // pack that was merged into lib.
        ASSERT_TRUE(core.of(vm::TemplateKind::Item).contains(kept));
        const vm::Template* found = lib.get(vm::TemplateKind::Item, old);
        ASSERT_NE(found, nullptr);
        // The lookup under the old id returns the kept record with its own id: asking for
        // "plate-armor" gives a template whose id is "plate". Callers can't expect the id they
        // passed in to come back.
        EXPECT_EQ(found->id, kept);
        EXPECT_NE(lib.item(old), nullptr);
    }
    // Only listed ids are redirected; any other unknown id still gives null.
    EXPECT_EQ(lib.get(vm::TemplateKind::Item, "no-such-item"), nullptr);
    EXPECT_EQ(lib.get(vm::TemplateKind::Spell, "plate-armor"), nullptr) << "only item ids are retired";
}

TEST(SrdPack, EmbeddedCopyDecompressesToTheFile) {
    // The embedded file is looked up by its full name, with the .br ending, while builtinPackText
    // below takes the bare pack name and returns the decompressed text.
    auto embedded = vm::embedded::find(vm::embedded::packs(), "srd-5e.json.br");
    ASSERT_TRUE(embedded) << "the pack is not embedded";
    auto text = vm::builtinPackText("srd-5e");
    ASSERT_TRUE(text);
    // Compared as a whole; a diff of two megabyte strings is of no use.
    EXPECT_TRUE(*text == packFileText()) << "the embedded pack differs from packs/srd-5e.json";
    // Printed for information only; neither size is checked.
    std::cout << "[ pack ] srd-5e.json " << packFileText().size() << " bytes, embedded Brotli "
              << embedded->size() << " bytes\n";

    // An unknown pack gives an empty result that the caller has to test for.
    EXPECT_FALSE(vm::builtinPackText("no-such-pack"));
    EXPECT_FALSE(vm::builtinPackText(""));

    // Damaged data is refused rather than returned in part.
    std::string data(*embedded);
    EXPECT_FALSE(vm::brotliDecompress(data.substr(0, data.size() / 2)));  // cut short
    EXPECT_FALSE(vm::brotliDecompress(data + "x"));                       // bytes after the stream
    std::string flipped = data;
    // Starting at byte 16, every 997th byte is changed. XOR with a value other than zero alters
    // each byte it touches, so the data is sure to differ from the original.
    for (std::size_t i = 16; i < flipped.size(); i += 997) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    auto damaged = vm::brotliDecompress(flipped);
    // Brotli streams carry no checksum, so a damaged one may still decode. Either outcome is
    // accepted, as long as the result isn't the genuine text.
    EXPECT_TRUE(!damaged || *damaged != packFileText());
    EXPECT_FALSE(vm::brotliDecompress(""));
}

// The bag of tricks' tables name their creatures as the creature records do, so a
// reader finds each one in the library.
TEST(SrdPack, BagOfTricksNamesItsCreaturesAsTheirRecords) {
    // Creatures from the pack and the compiled-in ones go into one set, because a table may name
    // either. The names are lower-cased, but the rows are not, so a row has to be written in lower
    // case to match.
    std::set<std::string> names;
    for (const auto& c : list("creatures")) names.insert(vm::text::lowerRu(c.value("name", "")));
    for (const auto& t : vm::builtinIndex().of(vm::TemplateKind::Creature).items()) names.insert(vm::text::lowerRu(t->name));
    int rows = 0;
    for (const char* id : {"bag-of-tricks"}) {  // its three tables, grey, rust and tan
        std::istringstream lines(byId("items", id).value("description", ""));
        // A table row is a digit from 1 to 8, a colon, a space and the name. substr(3) drops the
        // first three bytes, so "1: x" leaves "x". Other lines of the description are passed over.
        for (std::string line; std::getline(lines, line);)
            if (line.size() > 3 && line[0] >= '1' && line[0] <= '8' && line[1] == ':') {
                EXPECT_TRUE(names.count(line.substr(3))) << id << ": " << line;
                ++rows;
            }
    }
    // Three tables of eight rows. The count also keeps the test from passing with nothing checked
    // if the layout of the rows changes.
    EXPECT_EQ(rows, 24);
}

namespace {

// A name's words lower-cased.
std::vector<std::u32string> nameWords(const std::string& name) {
    // Only letters make up words; spaces, hyphens, digits and brackets end them. The result holds
    // code points, not bytes, so declinedForm can count letters.
    std::vector<std::u32string> out;
    std::u32string word;
    auto flush = [&] {
        if (!word.empty()) out.push_back(word);
        word.clear();
    };
    const std::string low = vm::text::lowerRu(name);
    for (std::size_t i = 0; i < low.size();) {
        std::size_t len = 1;
        const char32_t cp = vm::text::decodeUtf8(low, i, len);
        i += len;
        // "ё" is named separately because its code lies outside the range from а to я. Capitals
        // need no case of their own after lowerRu.
        if ((cp >= U'а' && cp <= U'я') || cp == U'ё' || (cp >= U'a' && cp <= U'z')) word.push_back(cp);
        else flush();
    }
    // Stores the last word, which has no separator after it.
    flush();
    return out;
}

// A declined form of a name: the same words in the same order, each pair sharing all
// but their last two letters ("Обнаружении мыслей", "Дневного света", "Тьму").
bool declinedForm(const std::vector<std::u32string>& a, const std::vector<std::u32string>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::size_t common = 0;
        while (common < a[i].size() && common < b[i].size() && a[i][common] == b[i][common]) ++common;
        // The shared beginning must reach the shorter word's length less two, and at least three
        // letters. "тьму" and "тьма" share 3 and need max(3, 4 - 2) = 3, so they match;
        // "обнаружении" and "обнаружение" share 10 and need 9. The floor of three keeps short
        // words from matching on a letter or two.
        if (common < std::max<std::size_t>(3, std::min(a[i].size(), b[i].size()) - 2)) return false;
    }
    return true;
}

}  // namespace

// An item text that names spells in «» names every one as a spell record does (a
// declined form of a record's name counts), so each becomes a link.
TEST(SrdPack, ItemTextsNameSpellsAsTheirRecords) {
    std::set<std::string> spells;
    std::vector<std::vector<std::u32string>> words;
    // Each spell is stored twice: its lower-cased name for exact lookups and its words for the
    // comparison of declined forms.
    auto addSpell = [&](const std::string& name) {
        spells.insert(vm::text::lowerRu(name));
        words.push_back(nameWords(name));
    };
    for (const auto& s : list("spells")) addSpell(s.value("name", ""));
    for (const auto& t : vm::builtinIndex().of(vm::TemplateKind::Spell).items()) addSpell(t->name);
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& i : list("items")) texts.emplace_back(i.value("id", ""), i.value("description", ""));
    // Compiled-in items are held to the same rule as those of the pack; one without a description
    // contributes an empty text, which has nothing to quote.
    for (const auto& t : vm::builtinIndex().of(vm::TemplateKind::Item).items())
        texts.emplace_back(t->id, t->as<vm::ItemTemplate>()->description.value_or(""));
    static const std::regex kQuoted("«([^»]+)»");
    int named = 0;
    for (const auto& [id, text] : texts) {
        std::vector<std::string> quoted;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), kQuoted); it != std::sregex_iterator(); ++it)
            quoted.push_back((*it)[1].str());
        // One exact spell name among the quoted phrases marks the text as one that names spells,
        // and only then are its other phrases checked. A text that quotes nothing but command
        // words is skipped.
        const bool namesSpells = std::any_of(quoted.begin(), quoted.end(),
                                             [&](const std::string& q) { return spells.count(vm::text::lowerRu(q)) > 0; });
        if (!namesSpells) continue;
        for (const auto& q : quoted) {
            if (spells.count(vm::text::lowerRu(q))) {
                ++named;
                continue;
            }
            // Quoted words that are no name (a command word, a property) start in lower case.
            if (vm::text::lowerRu(q.substr(0, 2)) == q.substr(0, 2)) continue;
            // Reached only by a capitalised phrase that is no exact spell name; it passes if it is
            // a declined form of any one spell.
            const auto w = nameWords(q);
            EXPECT_TRUE(std::any_of(words.begin(), words.end(), [&](const auto& s) { return declinedForm(w, s); }))
                << id << ": «" << q << "» is no spell's name";
        }
    }
    // Counts exact names only, not declined forms. The lower bound makes the test fail if the
    // search for quoted phrases stops finding them.
    EXPECT_GT(named, 50);
}
