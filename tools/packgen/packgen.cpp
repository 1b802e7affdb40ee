/*
 * Turns English SRD records into pack records with Russian texts: the loaders read both sides,
 * small translators map fixed English wording to Russian, and the record builders join the two by
 * slug. Phrase translators such as rangeRu answer nullopt for wording they do not know; the
 * builder makes that an error, so the record is left out and reported. Problems of one record
 * gather in a Rec, those of the run in the shared Diagnostics. loadSrd and loadRu come first, then
 * buildPack, which skips what the program has compiled in and notes table entries it did not need.
 */
#include "packgen.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace packgen {

namespace {

// ---------------------------------------------------------------------------
// Small helpers

std::string trim(std::string_view s) {
    auto b = s.find_first_not_of(" \t\r\n");
    // A text of nothing but whitespace has no first character to keep. Without this return substr
    // would be asked to start at npos, which throws.
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// Changes ASCII letters only and leaves other bytes alone, so UTF-8 text passes through undamaged
// but Cyrillic capitals stay capitals. Use it for English lookup keys, not for comparing Russian
// words.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// substr cuts the length down to what is there, so a text shorter than the prefix simply compares
// unequal.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// A value that is no object, an absent key and an explicit null all give nullptr, so callers
// handle a null field as a missing one. The pointer leads into obj and is good only while obj
// lives and is not changed.
const Json* get(const Json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

// A missing field and one of another type both come back as an empty string. Callers that must
// tell these apart have to use get() themselves.
std::string str(const Json& obj, const char* key) {
    const Json* f = get(obj, key);
    return f && f->is_string() ? f->get<std::string>() : std::string();
}

// Index of a nested reference such as {"index": "acid", "name": "Acid"}.
std::string refIndex(const Json& obj, const char* key) {
    // An incomplete reference gives an empty string. The vocabularies this feeds have no empty
    // key, so the lookup fails there and the record is reported.
    const Json* f = get(obj, key);
    return f ? str(*f, "index") : std::string();
}

// Both an unreadable file and broken JSON leave as a runtime_error that names the path; nothing is
// collected in Diagnostics here. The parser's own message does not know the file, which is why it
// is caught and wrapped.
Json readJsonFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("не удалось открыть " + p.string());
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return Json::parse(ss.str());
    } catch (const std::exception& e) {
        throw std::runtime_error(p.string() + ": " + e.what());
    }
}

// Russian plural: 1 миля, 2 мили, 5 миль.
std::string plural(long long n, const char* one, const char* few, const char* many) {
    // The last two digits are tested first because 11 to 14 take the third form whatever their
    // last digit is: 11 gives many, 21 gives one, 22 gives few, 112 gives many. Counts are
    // expected to be non-negative.
    long long m100 = n % 100, m10 = n % 10;
    if (m100 >= 11 && m100 <= 14) return many;
    if (m10 == 1) return one;
    if (m10 >= 2 && m10 <= 4) return few;
    return many;
}

// ---------------------------------------------------------------------------
// UTF-8 scanning for the text checks

struct CodePoint {
    // The position and length are counted in bytes of the original text, not in characters, so
    // that a word found by scanning can be cut out of that text again.
    char32_t c;
    std::size_t pos, len;
};

std::vector<CodePoint> decode(std::string_view s) {
    std::vector<CodePoint> out;
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte tell the length; a byte that fits no pattern is taken as
        // a character of its own. For "Ж", bytes D0 96, the length is 2, the first byte gives
        // 0x10, and 0x10 shifted by six bits joined with 0x16 is 0x416.
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the text counts as a single byte, which keeps the inner
        // loop within s. Each pass moves on by at least one byte, so the scan ends on malformed
        // input too.
        if (i + len > s.size()) len = 1;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back({c, i, len});
        i += len;
    }
    return out;
}

bool isLatin(char32_t c) {
    // Accented letters count as Latin as well. The two codes left out are the multiplication and
    // division signs, which lie inside that range without being letters.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}
bool isCyrillic(char32_t c) { return c >= 0x400 && c <= 0x4FF; }
bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
// Accepts the straight and the typographic apostrophe, since either may appear in a text.
bool isApostrophe(char32_t c) { return c == '\'' || c == 0x2019; }

}  // namespace

bool hasLatinLetter(std::string_view text) {
    for (const auto& cp : decode(text))
        if (isLatin(cp.c)) return true;
    return false;
}

bool hasCyrillicLetter(std::string_view text) {
    for (const auto& cp : decode(text))
        if (isCyrillic(cp.c)) return true;
    return false;
}

std::optional<std::string> mixedScriptWord(std::string_view text) {
    // Catches look-alike letters: "cлово" typed with a Latin "c" looks right on screen but will
    // not be found by a search. A word here is an unbroken run of letters of the two scripts, so
    // digits, hyphens and spaces end it, and a Latin word hyphenated to a Russian one passes.
    auto cps = decode(text);
    std::size_t i = 0;
    while (i < cps.size()) {
        if (!isLatin(cps[i].c) && !isCyrillic(cps[i].c)) { ++i; continue; }
        std::size_t j = i;
        bool lat = false, cyr = false;
        while (j < cps.size() && (isLatin(cps[j].c) || isCyrillic(cps[j].c))) {
            lat = lat || isLatin(cps[j].c);
            cyr = cyr || isCyrillic(cps[j].c);
            ++j;
        }
        // The slice runs in bytes from the start of the first letter to the end of the last one,
        // so no character is cut in half. Only the first mixed word is returned.
        if (lat && cyr) return std::string(text.substr(cps[i].pos, cps[j - 1].pos + cps[j - 1].len - cps[i].pos));
        i = j;
    }
    return std::nullopt;
}

// Counts Latin words in a row to spot English left in a Russian text. Spaces and punctuation
// between words do not break a run. In "щит of the dawn" the count goes 0, 1, 2, 3 and the answer
// is 3, which checkText rejects; a token like "d20" holds a digit and sets the count back to 0.
int longestLatinRun(std::string_view text) {
    // Tokens are runs of letters, digits and inner apostrophes; a token of Latin
    // letters only is a Latin word, any other token breaks the run.
    auto cps = decode(text);
    int best = 0, run = 0;
    std::size_t i = 0;
    while (i < cps.size()) {
        char32_t c = cps[i].c;
        if (!isLatin(c) && !isCyrillic(c) && !isDigit(c)) { ++i; continue; }
        bool latinOnly = true;
        std::size_t j = i;
        while (j < cps.size()) {
            char32_t d = cps[j].c;
            if (isLatin(d)) { ++j; continue; }
            if (isCyrillic(d) || isDigit(d)) { latinOnly = false; ++j; continue; }
            // An apostrophe belongs to the word only when a Latin letter follows, so "don't" is
            // one word while a closing quote ends the token.
            if (isApostrophe(d) && j + 1 < cps.size() && isLatin(cps[j + 1].c) && j > i) { ++j; continue; }
            break;
        }
        run = latinOnly ? run + 1 : 0;
        best = std::max(best, run);
        i = j;
    }
    return best;
}

// ---------------------------------------------------------------------------
// Core ids (records compiled into the program; the pack never repeats them)

const std::set<std::string>& coreSpellIds() {
    // Slugs must match the data set's index exactly. buildPack skips a listed spell before looking
    // at its texts, so an entry for it in spells.json ends up among the notes as not needed.
    static const std::set<std::string> ids = {
        "eldritch-blast", "fire-bolt", "ray-of-frost", "sacred-flame", "vicious-mockery", "mage-hand",
        "prestidigitation", "minor-illusion", "light", "guidance", "acid-splash", "chill-touch",
        "shocking-grasp", "poison-spray", "true-strike", "mending", "message", "spare-the-dying",
        "thaumaturgy", "dancing-lights",
        "magic-missile", "cure-wounds", "healing-word", "shield", "burning-hands", "charm-person",
        "detect-magic", "faerie-fire", "thunderwave", "sleep", "bless", "mage-armor", "guiding-bolt",
        "inflict-wounds", "hunters-mark", "witch-bolt", "disguise-self", "feather-fall", "fog-cloud",
        "goodberry", "find-familiar", "sanctuary",
        "invisibility", "misty-step", "scorching-ray", "hold-person", "spiritual-weapon",
        "lesser-restoration", "aid", "darkness", "flaming-sphere", "shatter", "suggestion", "web",
        "pass-without-trace", "spike-growth", "see-invisibility", "zone-of-truth",
        "fireball", "counterspell", "fly", "hunger-of-hadar", "dispel-magic", "revivify",
        "lightning-bolt", "haste", "slow", "fear", "hypnotic-pattern", "spirit-guardians",
        "vampiric-touch", "animate-dead", "conjure-animals", "sleet-storm", "water-breathing",
        "banishment", "polymorph", "dimension-door", "greater-invisibility", "blight", "ice-storm",
        "wall-of-fire", "stoneskin", "freedom-of-movement", "phantasmal-killer", "death-ward",
        "stone-shape",
        "cone-of-cold", "hold-monster", "wall-of-force", "mass-cure-wounds", "flame-strike",
        "greater-restoration", "raise-dead", "cloudkill", "dominate-person", "telekinesis",
        "wall-of-stone", "scrying",
        "disintegrate", "heal", "chain-lightning", "sunbeam", "true-seeing", "mass-suggestion",
        "finger-of-death", "delayed-blast-fireball", "teleport", "regenerate", "resurrection",
        "plane-shift",
        "power-word-stun", "dominate-monster", "sunburst", "feeblemind", "earthquake",
        "wish", "meteor-swarm", "power-word-kill", "time-stop", "true-resurrection", "foresight",
        "mass-heal"};
    return ids;
}

const std::set<std::string>& coreItemIds() {
    // Checked for both equipment and magic items, because buildPack puts the two into one item
    // list with one set of ids.
    static const std::set<std::string> ids = {
        "padded", "leather", "studded-leather", "hide", "chain-shirt", "scale-mail", "breastplate",
        "half-plate", "ring-mail", "chain-mail", "splint", "plate", "shield",
        "club", "dagger", "handaxe", "mace", "quarterstaff", "spear", "light-crossbow", "shortbow",
        "shortsword", "rapier", "longsword", "battleaxe", "warhammer", "greatsword", "longbow",
        "backpack", "rations", "rope-hempen", "torch", "spellbook", "component-pouch", "arcane-focus",
        "potion-of-healing", "ring-of-protection", "cloak-of-protection", "studded-leather-plus-1",
        "half-plate-plus-1", "plate-plus-1", "shield-plus-1", "bracers-of-defense",
        "ring-of-resistance", "ring-of-free-action", "amulet-of-health", "headband-of-intellect",
        "gauntlets-of-ogre-power", "belt-of-hill-giant-strength", "stone-of-good-luck",
        "bag-of-holding", "boots-of-speed", "boots-of-elvenkind", "cloak-of-elvenkind",
        "winged-boots", "slippers-of-spider-climbing", "goggles-of-night", "eyes-of-the-eagle",
        "hat-of-disguise", "gem-of-brightness", "driftglobe", "immovable-rod", "pearl-of-power",
        "portable-hole", "sending-stones", "decanter-of-endless-water", "wand-of-magic-missiles",
        "wand-of-fireballs", "staff-of-healing", "staff-of-fire", "rod-of-the-pact-keeper-plus-1",
        "potion-of-greater-healing", "potion-of-superior-healing", "potion-of-supreme-healing", "potion-of-flying",
        "potion-of-giant-strength", "potion-of-invisibility", "spell-scroll"};
    return ids;
}

const std::map<std::string, std::string>& droppedTwinIds() {
    // The key is the data set's slug, the value the compiled-in id of the same thing, as with
    // rations-1-day and rations. buildPack drops the record under the key, and buildMundaneItem
    // rewrites references inside equipment packs to the value. A new pair therefore needs a value
    // that is present in coreItemIds, or such a reference would lead nowhere.
    static const std::map<std::string, std::string> ids = {
        {"padded-armor", "padded"}, {"leather-armor", "leather"}, {"studded-leather-armor", "studded-leather"},
        {"hide-armor", "hide"}, {"half-plate-armor", "half-plate"}, {"splint-armor", "splint"},
        {"plate-armor", "plate"}, {"crossbow-light", "light-crossbow"}, {"rations-1-day", "rations"},
        {"rope-hempen-50-feet", "rope-hempen"}, {"stone-of-good-luck-luckstone", "stone-of-good-luck"}};
    return ids;
}

const std::set<std::string>& coreCreatureIds() {
    static const std::set<std::string> ids = {
        "imp", "hadar-tentacle", "wolf", "dire-wolf", "brown-bear", "panther", "giant-spider",
        "giant-eagle", "owl", "pseudodragon", "sprite", "skeleton", "zombie", "quasit", "goblin",
        "orc", "bandit", "kobold", "ghoul", "ogre", "owlbear", "cat", "hawk", "bat"};
    return ids;
}

// ---------------------------------------------------------------------------
// Field vocabularies

std::optional<std::string> castingTimeRu(std::string_view en) {
    static const std::regex re(R"(^(\d+) (action|bonus action|reaction|minutes?|hours?)$)");
    std::cmatch m;
    // The match results point into this string, so it has to stay alive while they are read.
    std::string s = trim(en);
    if (!std::regex_match(s.c_str(), m, re)) return std::nullopt;
    std::string n = m[1].str(), unit = m[2].str();
    // These three units are translated for a count of one only, since the Russian phrase is fixed.
    // Minutes and hours use abbreviations that need no plural: "10 minutes" gives "10 мин".
    if (unit == "action") return n == "1" ? std::optional<std::string>("1 действие") : std::nullopt;
    if (unit == "bonus action") return n == "1" ? std::optional<std::string>("1 бонусное действие") : std::nullopt;
    if (unit == "reaction") return n == "1" ? std::optional<std::string>("1 реакция") : std::nullopt;
    if (startsWith(unit, "minute")) return n + " мин";
    return n + " ч";
}

std::optional<std::string> rangeRu(std::string_view en) {
    static const std::map<std::string, std::string> fixed = {
        {"Self", "На себя"}, {"Touch", "Касание"}, {"Sight", "Видимость"},
        {"Special", "Особая"}, {"Unlimited", "Неогранич."}};
    // Fixed words are tried first, then a number with a unit; anything else, such as a range with
    // a remark after it, is refused. "150 feet" gives "150 фт", "1 mile" gives "1 миля" and "500
    // miles" gives "500 миль".
    std::string s = trim(en);
    if (auto it = fixed.find(s); it != fixed.end()) return it->second;
    static const std::regex re(R"(^(\d+) (feet|foot|miles?)$)");
    std::smatch m;
    if (!std::regex_match(s, m, re)) return std::nullopt;
    long long n = std::stoll(m[1].str());
    if (m[2].str() == "feet" || m[2].str() == "foot") return m[1].str() + " фт";
    return m[1].str() + " " + plural(n, "миля", "мили", "миль");
}

std::optional<std::string> durationRu(std::string_view en, bool concentration) {
    std::string s = trim(en);
    // "Up to" and the concentration flag must agree; if only one is present the answer is nullopt,
    // although the words themselves could be translated. This exposes records whose two fields
    // contradict each other.
    bool upTo = startsWith(s, "Up to ");
    if (upTo != concentration) return std::nullopt;
    // Drops the six characters of "Up to ", so the rest goes through the same rules as a plain
    // duration and the Russian prefix returns at the end: "Up to 1 hour" becomes "1 hour", then
    // "До 1 ч".
    if (upTo) s = s.substr(6);
    std::string base;
    static const std::regex re(R"(^(\d+) (rounds?|minutes?|hours?|days?)$)");
    std::smatch m;
    if (s == "Instantaneous") base = "Мгновенная";
    else if (s == "Until dispelled") base = "Пока не рассеяно";
    else if (s == "Special") base = "Особая";
    else if (std::regex_match(s, m, re)) {
        // Only rounds, of these units, are written out and need a plural form; the others are
        // abbreviated.
        long long n = std::stoll(m[1].str());
        std::string unit = m[2].str();
        if (startsWith(unit, "round")) base = m[1].str() + " " + plural(n, "раунд", "раунда", "раундов");
        else if (startsWith(unit, "minute")) base = m[1].str() + " мин";
        else if (startsWith(unit, "hour")) base = m[1].str() + " ч";
        else base = m[1].str() + " дн";
    } else {
        return std::nullopt;
    }
    return upTo ? "До " + base : base;
}

// Only the three fractional ratings are written as fractions; the small tolerance avoids an exact
// comparison of doubles. Other values are rounded to a whole number, so 0 gives "0".
std::string crText(double cr) {
    if (std::fabs(cr - 0.125) < 1e-9) return "1/8";
    if (std::fabs(cr - 0.25) < 1e-9) return "1/4";
    if (std::fabs(cr - 0.5) < 1e-9) return "1/2";
    return std::to_string(static_cast<long long>(std::llround(cr)));
}

// The bonus grows by one for every four ratings from 5 on. Integer division does it: 5 gives 4 / 4
// + 2 = 3, 8 gives 7 / 4 + 2 = 3, 9 gives 8 / 4 + 2 = 4. Fractions and ratings below 5 stay at 2.
int proficiencyForCr(double cr) {
    if (cr < 5) return 2;
    int whole = static_cast<int>(cr);
    return (whole - 1) / 4 + 2;
}

std::optional<std::string> speedRu(const Json& speed) {
    if (!speed.is_object()) return std::nullopt;
    static const std::vector<std::pair<std::string, std::string>> order = {
        {"walk", ""}, {"burrow", "копание "}, {"climb", "лазание "}, {"fly", "полёт "},
        {"hover", ""}, {"swim", "плавание "}};
    // An unknown kind of movement refuses the whole line. Without this pass the loop below, which
    // asks only for known keys, would lose it silently.
    for (auto it = speed.begin(); it != speed.end(); ++it) {
        bool known = std::any_of(order.begin(), order.end(), [&](const auto& o) { return o.first == it.key(); });
        if (!known) return std::nullopt;
    }
    static const std::regex feet(R"(^(\d+) ft\.?$)");
    std::vector<std::string> parts;
    // The order comes from the table, not from the JSON. Walk 10 ft., fly 60 ft. and hover true
    // give "10 фт, полёт 60 фт, парит"; walking carries no word of its own.
    for (const auto& [key, prefix] : order) {
        const Json* v = get(speed, key.c_str());
        if (!v) continue;
        // Hover is a flag and not a distance; false adds nothing, and any value that is no boolean
        // refuses the line.
        if (key == "hover") {
            if (!v->is_boolean()) return std::nullopt;
            if (v->get<bool>()) parts.push_back("парит");
            continue;
        }
        std::smatch m;
        std::string text = v->is_string() ? trim(v->get<std::string>()) : std::string();
        if (!std::regex_match(text, m, feet)) return std::nullopt;
        parts.push_back(prefix + m[1].str() + " фт");
    }
    // An object without a usable speed counts as untranslatable, so the caller never receives an
    // empty line.
    if (parts.empty()) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
    return out;
}

std::string hitDiceRu(std::string_view roll) {
    std::string out;
    // Removes the inner spaces as well as changing the letter: "2d6 + 2" becomes "2к6+2".
    for (char c : trim(roll))
        if (c == 'd') out += "к";
        else if (c != ' ') out += c;
    return out;
}

namespace {

std::optional<std::string> damageTypeRu(const std::string& index) {
    static const std::map<std::string, std::string> m = {
        {"piercing", "колющий"}, {"slashing", "рубящий"}, {"bludgeoning", "дробящий"},
        {"fire", "огонь"}, {"cold", "холод"}, {"acid", "кислота"}, {"poison", "яд"},
        {"lightning", "молния"}, {"necrotic", "некротический"}, {"radiant", "излучение"},
        {"psychic", "психический"}, {"thunder", "гром"}, {"force", "силовое поле"}};
    auto it = m.find(index);
    if (it == m.end()) return std::nullopt;
    return it->second;
}

const std::vector<std::string>& abilityKeys() {
    static const std::vector<std::string> k = {"str", "dex", "con", "int", "wis", "cha"};
    return k;
}

// The short ability names of the sheet, for labels a reader sees.
std::string abilityShortRu(const std::string& key) {
    static const std::map<std::string, std::string> m = {{"str", "СИЛ"}, {"dex", "ЛОВ"}, {"con", "ТЕЛ"},
                                                         {"int", "ИНТ"}, {"wis", "МДР"}, {"cha", "ХАР"}};
    auto it = m.find(key);
    return it == m.end() ? key : it->second;
}

// Rounds down, which matters below 10: a score of 9 gives −0.5 and so −1, where integer division
// would give 0. A missing score counts as 10, with modifier 0; buildCreature has reported the gap
// by then.
int modifierOf(const Json& abilities, const std::string& key) {
    const Json* v = get(abilities, key.c_str());
    int score = v && v->is_number() ? v->get<int>() : 10;
    return static_cast<int>(std::floor((score - 10) / 2.0));
}

std::string signedText(long long n) {
    // Zero gets a plus too; negative numbers bring their own sign.
    std::string out = n >= 0 ? "+" : "";
    out += std::to_string(n);
    return out;
}

}  // namespace

// ---- creature stat block lines ----

std::optional<std::string> alignmentRu(std::string_view en) {
    static const std::map<std::string, std::string> m = {
        {"unaligned", "без мировоззрения"},
        {"lawful good", "законно-добрый"},
        {"neutral good", "нейтрально-добрый"},
        {"chaotic good", "хаотично-добрый"},
        {"lawful neutral", "законно-нейтральный"},
        {"neutral", "нейтральный"},
        {"chaotic neutral", "хаотично-нейтральный"},
        {"lawful evil", "законно-злой"},
        {"neutral evil", "нейтрально-злой"},
        {"chaotic evil", "хаотично-злой"},
        {"any alignment", "любое мировоззрение"},
        {"any non-good alignment", "любое недоброе мировоззрение"},
        {"any non-lawful alignment", "любое незаконопослушное мировоззрение"},
        {"any chaotic alignment", "любое хаотичное мировоззрение"},
        {"any evil alignment", "любое злое мировоззрение"},
        {"neutral good (50%) or neutral evil (50%)", "нейтрально-добрый (50%) или нейтрально-злой (50%)"}};
    // The whole phrase is looked up, with case and outer spaces ignored. There is no assembly from
    // single words, so a new combination in the data needs a row of its own.
    auto it = m.find(lower(trim(en)));
    if (it == m.end()) return std::nullopt;
    return it->second;
}

namespace {

// "60 ft." -> "60 фт", with the notes the data set adds to a range.
std::optional<std::string> senseRangeRu(const std::string& en) {
    // Both remarks are optional but their order is fixed. "30 ft. or 10 ft. while deafened (blind
    // beyond this radius)" gives the 30 feet first, then the bracket with 10, then the bracket
    // about the radius. Any other remark refuses the text.
    static const std::regex re(R"(^(\d+) ft\.(?: or (\d+) ft\. while deafened)?( \(blind beyond this radius\))?$)");
    std::smatch m;
    if (!std::regex_match(en, m, re)) return std::nullopt;
    std::string out = m[1].str() + " фт";
    if (m[2].matched) out += " (" + m[2].str() + " фт, если оглохло)";
    if (m[3].matched) out += " (за пределами этого радиуса ничего не видит)";
    return out;
}

}  // namespace

std::optional<std::string> sensesRu(const Json& senses) {
    if (!senses.is_object()) return std::nullopt;
    static const std::vector<std::pair<std::string, std::string>> order = {
        {"blindsight", "слепое зрение"}, {"darkvision", "тёмное зрение"},
        {"tremorsense", "чувство вибрации"}, {"truesight", "истинное зрение"},
        {"passive_perception", "пассивная Внимательность"}};
    // As with speeds, an unknown sense refuses the line here, because the loop below visits only
    // the keys of the table.
    for (auto it = senses.begin(); it != senses.end(); ++it) {
        bool known = std::any_of(order.begin(), order.end(), [&](const auto& o) { return o.first == it.key(); });
        if (!known) return std::nullopt;
    }
    std::vector<std::string> parts;
    for (const auto& [key, ru] : order) {
        const Json* v = get(senses, key.c_str());
        if (!v) continue;
        // Passive perception is a bare number in the data, while the other senses are texts with a
        // range; hence its separate branch.
        if (key == "passive_perception") {
            if (!v->is_number_integer()) return std::nullopt;
            parts.push_back(ru + " " + std::to_string(v->get<int>()));
            continue;
        }
        auto range = v->is_string() ? senseRangeRu(trim(v->get<std::string>())) : std::nullopt;
        if (!range) return std::nullopt;
        parts.push_back(ru + " " + *range);
    }
    if (parts.empty()) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
    return out;
}

namespace {

std::optional<std::string> languageNameRu(const std::string& en) {
    static const std::map<std::string, std::string> m = {
        {"abyssal", "Бездны"}, {"aquan", "Акван"}, {"auran", "Ауран"}, {"celestial", "Небесный"},
        {"common", "Общий"}, {"deep speech", "Глубинная речь"}, {"draconic", "Драконий"},
        {"druidic", "Друидический"}, {"dwarvish", "Дварфийский"}, {"elvish", "Эльфийский"},
        {"giant", "Великаний"}, {"gnomish", "Гномий"}, {"goblin", "Гоблинский"}, {"gnoll", "Гноллий"},
        {"ignan", "Игнан"}, {"infernal", "Инфернальный"}, {"orc", "Орочий"}, {"primordial", "Первичный"},
        {"sylvan", "Сильван"}, {"terran", "Терран"}, {"undercommon", "Подземный"},
        {"sahuagin", "Сахуагинский"}, {"otyugh", "язык отиджей"}, {"sphinx", "язык сфинксов"},
        {"worg", "язык воргов"}, {"winter wolf", "язык зимних волков"}, {"giant eagle", "язык гигантских орлов"},
        {"giant elk", "язык гигантских лосей"}, {"giant owl", "язык гигантских сов"},
        {"blink dog", "язык мерцающих псов"},
        {"thieves' cant", "Воровской жаргон"}};
    // Case does not matter, but the full name has to match. The caller turns nullopt into the
    // failure of the whole language line.
    auto it = m.find(lower(trim(en)));
    if (it == m.end()) return std::nullopt;
    return it->second;
}

// "A, B, and C" / "A and B" / "A" -> "A, B и C"; after "понимает" the names that
// change their form take it ("Глубинную речь", "язык Бездны").
std::optional<std::string> languageListRu(const std::string& en, bool afterUnderstands) {
    // The first alternative swallows the comma before "and". If ", " came first, "Common, Elvish,
    // and Giant" would leave "and Giant" as a name, which no table row matches. Iterating with −1
    // yields the pieces between the separators.
    static const std::regex sep(R"(,? and |, )");
    std::vector<std::string> names;
    for (std::sregex_token_iterator it(en.begin(), en.end(), sep, -1), end; it != end; ++it) {
        auto ru = languageNameRu(it->str());
        if (!ru) return std::nullopt;
        if (afterUnderstands && *ru == "Глубинная речь") ru = "Глубинную речь";
        if (afterUnderstands && *ru == "Бездны") ru = "язык Бездны";
        names.push_back(*ru);
    }
    if (names.empty()) return std::nullopt;
    std::string out = names[0];
    // The last name is joined with "и" without a comma before it, so three names read "A, B и C".
    for (std::size_t i = 1; i < names.size(); ++i) out += (i + 1 == names.size() ? " и " : ", ") + names[i];
    return out;
}

}  // namespace

std::optional<std::string> languagesRu(std::string_view enView) {
    std::string en = trim(enView);
    // An empty text means the creature has no languages and is a success; nullopt is kept for
    // wording that cannot be translated. buildCreature then leaves the field out.
    if (en.empty()) return std::string();
    // Whole phrases, tried at each position before a single language name.
    static const std::vector<std::pair<std::regex, std::string>> phrases = [] {
        std::vector<std::pair<std::string, std::string>> p = {
            {R"(telepathy 60 ft\. \(works only with creatures that understand Abyssal\))",
             "телепатия 60 фт (только с существами, понимающими язык Бездны)"},
            {R"(understands all languages it (?:knew|spoke) in life but can't speak)",
             "понимает языки, которые знало при жизни, но не говорит"},
            {R"(understands commands given in any language but can't speak)",
             "понимает команды на любом языке, но не говорит"},
            {R"(understands the languages of its creator but can't speak)",
             "понимает языки своего создателя, но не говорит"},
            {R"((?:any|the) languages it knew in life)", "языки, которые знало при жизни"},
            {R"(one language known by its creator)", "один язык, известный его создателю"},
            {R"(any one language \(usually Common\))", "один любой язык (обычно Общий)"},
            {R"(any one language)", "один любой язык"},
            {R"(any two languages)", "два любых языка"},
            {R"(any four languages)", "четыре любых языка"},
            {R"(any six languages)", "шесть любых языков"},
            {R"(Common plus up to five other languages)", "Общий и до пяти других языков"},
            {R"(Common \(can't speak in boar form\))", "Общий (в облике кабана не говорит)"},
            {R"(all)", "все языки"}};
        std::vector<std::pair<std::regex, std::string>> out;
        for (auto& [re, ru] : p) out.emplace_back(std::regex(re, std::regex::icase), ru);
        return out;
    }();
    static const std::regex telepathy(R"(telepathy (\d+) ft\.)");
    static const std::regex understands(R"(understands ((?:[A-Za-z' ]+?)(?:,? and [A-Za-z' ]+?|, [A-Za-z' ]+?)*)(?: but (?:can't|doesn't) speak(?: it)?)?(?=,|$))",
                                        std::regex::icase);
    static const std::regex plusAny(R"(([A-Za-z' ]+?) plus any two languages)");
    // Takes the shortest run of letters, spaces and apostrophes that ends at a comma or at the end
    // of the text.
    static const std::regex name(R"([A-Za-z' ]+?(?=,|$))");
    std::vector<std::string> parts;
    std::size_t pos = 0;
    // Each pass translates one piece at pos and then jumps over the separator. For "Common,
    // telepathy 60 ft." the first pass yields "Общий", the second starts at "telepathy" and yields
    // "телепатия 60 фт"; the parts are joined with commas at the end.
    while (pos < en.size()) {
        const std::string rest = en.substr(pos);
        std::smatch m;
        std::optional<std::string> part;
        std::size_t used = 0;
        for (const auto& [re, ru] : phrases) {
            // The flag ties the match to the start of the rest. Without it a phrase further along
            // would match and the text before it would be skipped unseen.
            if (std::regex_search(rest, m, re, std::regex_constants::match_continuous)) {
                const std::size_t end = static_cast<std::size_t>(m.length(0));
                // A phrase counts only if it fills its piece up to a comma or the end. "any one
                // language" is thus not accepted for the start of a longer remark that means
                // something else.
                if (end == rest.size() || rest[end] == ',') {
                    part = ru;
                    used = end;
                    break;
                }
            }
        }
        if (!part && std::regex_search(rest, m, telepathy, std::regex_constants::match_continuous)) {
            part = "телепатия " + m[1].str() + " фт";
            used = static_cast<std::size_t>(m.length(0));
        }
        if (!part && std::regex_search(rest, m, understands, std::regex_constants::match_continuous)) {
            // "understands Common and Goblin but can't speak" passes "Common and Goblin" on as a
            // list and gives "понимает Общий и Гоблинский, но не говорит". One unknown name in the
            // list refuses the whole line.
            auto list = languageListRu(m[1].str(), true);
            if (!list) return std::nullopt;
            // The part about not speaking is optional in the pattern, so the matched text is
            // searched for it to decide on the ending.
            const bool mute = m.str(0).find(" speak") != std::string::npos;
            part = "понимает " + *list + (mute ? ", но не говорит" : "");
            used = static_cast<std::size_t>(m.length(0));
        }
        if (!part && std::regex_search(rest, m, plusAny, std::regex_constants::match_continuous)) {
            auto first = languageNameRu(m[1].str());
            if (!first) return std::nullopt;
            part = *first + " и два любых языка";
            used = static_cast<std::size_t>(m.length(0));
        }
        // A single name is tried last because its pattern is so loose that it would also take
        // "Common plus any two languages" as one name and fail on it.
        if (!part && std::regex_search(rest, m, name, std::regex_constants::match_continuous)) {
            part = languageNameRu(m.str(0));
            used = static_cast<std::size_t>(m.length(0));
        }
        // Without a translation the line is given up, and a match of zero length is refused as
        // well, since pos would then never move on.
        if (!part || used == 0) return std::nullopt;
        parts.push_back(*part);
        pos += used;
        while (pos < en.size() && (en[pos] == ',' || en[pos] == ' ')) ++pos;
    }
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
    return out;
}

std::optional<std::string> damageDefenceRu(std::string_view enView) {
    std::string en = lower(trim(enView));
    // A single damage type is the usual short form; otherwise the entire sentence must be in the
    // table. The sentences are not cut at their commas, because "bludgeoning, piercing, and
    // slashing" shares one condition at the end.
    if (auto simple = damageTypeRu(en)) return simple;
    static const std::map<std::string, std::string> phrases = {
        {"bludgeoning, piercing, and slashing from nonmagical weapons",
         "дробящий, колющий и рубящий урон от немагического оружия"},
        {"bludgeoning, piercing, and slashing from nonmagical weapons that aren't silvered",
         "дробящий, колющий и рубящий урон от немагического оружия, кроме посеребрённого"},
        {"bludgeoning, piercing, and slashing from nonmagical weapons that aren't adamantine",
         "дробящий, колющий и рубящий урон от немагического оружия, кроме адамантинового"},
        {"bludgeoning, piercing, and slashing from nonmagical attacks (from stoneskin)",
         "дробящий, колющий и рубящий урон от немагических атак (от заклинания «Каменная кожа»)"},
        {"piercing and slashing from nonmagical weapons that aren't adamantine",
         "колющий и рубящий урон от немагического оружия, кроме адамантинового"},
        {"piercing from magic weapons wielded by good creatures",
         "колющий урон от магического оружия в руках добрых существ"},
        {"damage from spells", "урон от заклинаний"}};
    auto it = phrases.find(en);
    if (it == phrases.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> saveKey(std::string_view index) {
    static const std::string prefix = "saving-throw-";
    // Not starting with the prefix is no error here: buildCreature tries saveKey first and then
    // skillKey on the same index. "saving-throw-dex" gives "dex", and an ability not in
    // abilityKeys() is refused.
    if (!startsWith(index, prefix)) return std::nullopt;
    std::string key(index.substr(prefix.size()));
    if (std::find(abilityKeys().begin(), abilityKeys().end(), key) == abilityKeys().end()) return std::nullopt;
    return key;
}

std::optional<std::string> skillKey(std::string_view index) {
    static const std::string prefix = "skill-";
    if (!startsWith(index, prefix)) return std::nullopt;
    // Dashes become camel case: animal-handling -> animalHandling.
    std::string key;
    // Set by a dash and spent on the next character, so "skill-sleight-of-hand" becomes
    // "sleightOfHand". The dashes themselves are dropped, and the result must still be one of the
    // known keys.
    bool upper = false;
    for (char c : index.substr(prefix.size())) {
        if (c == '-') { upper = true; continue; }
        key += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        upper = false;
    }
    static const std::set<std::string> known = {
        "acrobatics", "animalHandling", "arcana", "athletics", "deception", "history",
        "insight", "intimidation", "investigation", "medicine", "nature", "perception",
        "performance", "persuasion", "religion", "sleightOfHand", "stealth", "survival"};
    if (!known.count(key)) return std::nullopt;
    return key;
}

const std::set<std::string>& conditionIds() {
    static const std::set<std::string> ids = {
        "blinded", "charmed", "deafened", "frightened", "grappled", "incapacitated", "invisible", "paralyzed",
        "petrified", "poisoned", "prone", "restrained", "stunned", "unconscious", "exhaustion"};
    return ids;
}

namespace {

// ---- magic item category lines ----

enum class Gender { M, N, F };

// A rarity agrees in gender with the Russian word for the item: "редкий" for a staff, "редкое" for
// a ring, "редкая" for a wand. The rows below are filled by position, so the order of the fields
// must not change.
struct RarityWord {
    const char* en;
    const char* m;
    const char* n;
    const char* f;
};

const std::vector<RarityWord>& rarityWords() {
    // Longest first, so "very rare" wins over "rare" and "uncommon" over "common".
    static const std::vector<RarityWord> w = {
        {"very rare", "очень редкий", "очень редкое", "очень редкая"},
        {"uncommon", "необычный", "необычное", "необычная"},
        {"common", "обычный", "обычное", "обычная"},
        {"rare", "редкий", "редкое", "редкая"},
        {"legendary", "легендарный", "легендарное", "легендарная"},
        {"artifact", "артефакт", "артефакт", "артефакт"}};
    return w;
}

std::optional<std::string> rarityPhraseRu(const std::string& en, Gender g, std::string& why) {
    static const std::map<std::string, std::string> whole = {
        {"rarity by figurine", "редкость зависит от статуэтки"},
        {"rarity varies", "редкость различается"},
        {"varies", "редкость различается"}};
    // These phrases describe the item as a whole and need no agreement in gender, so they are
    // answered before the word-by-word reading starts.
    if (auto it = whole.find(en); it != whole.end()) return it->second;
    // Bracketed notes that follow a rarity word.
    static const std::map<std::string, std::string> notes = {
        {"(silver or brass)", "(серебряный или латунный)"}, {"(bronze)", "(бронзовый)"},
        {"(iron)", "(железный)"}};
    static const std::regex bonus(R"(^\(\+\d\))");
    std::string out;
    std::size_t i = 0;
    // Eats the phrase from left to right: a rarity word, a separator, a bonus or a bracketed note.
    // For a neuter item "uncommon (+1), rare (+2), or very rare (+3)" becomes "необычное (+1),
    // редкое (+2) или очень редкое (+3)".
    while (i < en.size()) {
        std::string_view rest(en.c_str() + i, en.size() - i);
        bool matched = false;
        for (const auto& w : rarityWords()) {
            if (startsWith(rest, w.en)) {
                out += g == Gender::M ? w.m : g == Gender::N ? w.n : w.f;
                i += std::string_view(w.en).size();
                matched = true;
                break;
            }
        }
        if (matched) continue;
        // The longer separators have to come first. If ", " were tried before ", or ", the text
        // would go on with "or", which is neither a rarity nor a separator, and the phrase would
        // be refused.
        for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
                 {", or ", " или "}, {" or ", " или "}, {", ", ", "}, {" ", " "}}) {
            if (startsWith(rest, from)) {
                out += to;
                i += from.size();
                matched = true;
                break;
            }
        }
        if (matched) continue;
        std::cmatch m;
        std::string restStr(rest);
        if (std::regex_search(restStr.c_str(), m, bonus)) {
            // The bonus is copied unchanged, as it reads the same in both languages. The pattern
            // allows a single digit.
            out += m[0].str();
            i += m[0].length();
            continue;
        }
        for (const auto& [from, to] : notes) {
            if (startsWith(rest, from)) {
                out += to;
                i += from.size();
                matched = true;
                break;
            }
        }
        if (matched) continue;
        // Nothing fitted at this position. Leaving here also keeps the loop from standing still,
        // since i has not moved.
        why = "неизвестная редкость «" + en + "»";
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> attunementRu(const std::string& en, std::string& why) {
    // en: the text inside the brackets, e.g. "requires attunement by a cleric, druid, or paladin".
    static const std::string head = "requires attunement";
    if (!startsWith(en, head)) { why = "неизвестная оговорка «" + en + "»"; return std::nullopt; }
    std::string rest = trim(std::string_view(en).substr(head.size()));
    // No owner is named, so the plain condition is enough.
    if (rest.empty()) return "(требует настройки)";
    if (rest == "outdoors at night") return "(требует настройки под открытым небом ночью)";
    // From here on the only known form is "by a …"; five characters are then cut off to leave the
    // owner or the list of owners.
    if (!startsWith(rest, "by a ")) { why = "неизвестная оговорка «" + en + "»"; return std::nullopt; }
    rest = rest.substr(5);
    static const std::map<std::string, std::string> whole = {
        {"creature of evil alignment", "существом злого мировоззрения"},
        {"creature of good alignment", "существом доброго мировоззрения"}};
    if (auto it = whole.find(rest); it != whole.end()) return "(требует настройки " + it->second + ")";
    static const std::map<std::string, std::string> who = {
        {"bard", "бардом"}, {"cleric", "жрецом"}, {"druid", "друидом"}, {"paladin", "паладином"},
        {"sorcerer", "чародеем"}, {"warlock", "колдуном"}, {"wizard", "волшебником"},
        {"spellcaster", "заклинателем"}, {"dwarf", "дварфом"}, {"ranger", "следопытом"}};
    // "a bard, cleric, or wizard" -> items split on ", or ", ", ", " or ".
    std::vector<std::string> names;
    std::string cur;
    // Turns the word between the last two owners into a comma, so one split handles all forms:
    // "cleric, druid, or paladin" becomes "cleric, druid, paladin" and ends as "жрецом, друидом
    // или паладином".
    std::string s = std::regex_replace(rest, std::regex(R"(,? or )"), ", ");
    std::stringstream ss(s);
    while (std::getline(ss, cur, ',')) {
        cur = trim(cur);
        auto it = who.find(cur);
        // One unknown owner refuses the whole condition, since a shortened list would tell the
        // reader something false.
        if (it == who.end()) { why = "неизвестный владелец «" + cur + "» в оговорке настройки"; return std::nullopt; }
        names.push_back(it->second);
    }
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) list += i + 1 == names.size() ? " или " : ", ";
        list += names[i];
    }
    return "(требует настройки " + list + ")";
}

}  // namespace

// Reads the line from left to right: item type, optional bracket, rarity, optional attunement.
// "Weapon (longsword), legendary (requires attunement by a paladin)" gives "Оружие (длинный меч),
// легендарное (требует настройки паладином)" with kind "wondrous" and attunement set. On failure
// the result is nullopt and why holds the reason for the report.
std::optional<CategoryLine> categoryLineRu(std::string_view enView, std::string& why) {
    struct Type {
        const char* en;
        const char* kind;
        const char* ru;
        Gender g;
    };
    // The plural must stand before the singular: matched as "Wondrous item", the plural would
    // leave an "s" where a bracket or a comma is expected. The kind given for armour and weapons
    // is only a fallback; buildMagicItem replaces it once a base item is found.
    static const std::vector<Type> types = {
        {"Wondrous items", "wondrous", "Чудесный предмет", Gender::M},
        {"Wondrous item", "wondrous", "Чудесный предмет", Gender::M},
        {"Armor", "wondrous", "Доспех", Gender::M},
        {"Weapon", "wondrous", "Оружие", Gender::N},
        {"Potion", "consumable", "Зелье", Gender::N},
        {"Ring", "ring", "Кольцо", Gender::N},
        {"Rod", "focus", "Жезл", Gender::M},
        {"Staff", "focus", "Посох", Gender::M},
        {"Wand", "focus", "Волшебная палочка", Gender::F}};
    static const std::map<std::string, std::string> subtypes = {
        {"chain shirt", "кольчужная рубаха"},
        {"light, medium, or heavy", "лёгкий, средний или тяжёлый"},
        {"medium or heavy", "средний или тяжёлый"},
        {"medium or heavy, but not hide", "средний или тяжёлый, кроме шкурного"},
        {"plate", "латы"},
        {"scale mail", "чешуйчатый доспех"},
        {"shield", "щит"},
        {"studded leather", "проклёпанный кожаный доспех"},
        {"any ammunition", "любые боеприпасы"},
        {"any axe or sword", "любой топор или меч"},
        {"any axe", "любой топор"},
        {"any sword that deals slashing damage", "любой меч, наносящий рубящий урон"},
        {"any sword", "любой меч"},
        {"any", "любое"},
        {"arrow", "стрела"},
        {"dagger", "кинжал"},
        {"javelin", "метательное копьё"},
        {"longbow", "длинный лук"},
        {"longsword", "длинный меч"},
        {"mace", "булава"},
        {"maul", "молот"},
        {"scimitar", "скимитар"},
        {"trident", "трезубец"},
        {"warhammer", "боевой молот"}};

    std::string en = trim(enView);
    const Type* type = nullptr;
    for (const auto& t : types) {
        // Only the type is compared without regard to case; the bracket and the rarity after it
        // must be written exactly as in the tables.
        if (lower(en.substr(0, std::string_view(t.en).size())) == lower(t.en)) {
            type = &t;
            break;
        }
    }
    if (!type) { why = "неизвестный вид предмета в строке «" + en + "»"; return std::nullopt; }
    std::string rest = en.substr(std::string_view(type->en).size());
    std::string line = type->ru;
    if (startsWith(rest, " (")) {
        auto close = rest.find(')');
        if (close == std::string::npos) { why = "незакрытая скобка в «" + en + "»"; return std::nullopt; }
        std::string sub = rest.substr(2, close - 2);
        auto it = subtypes.find(sub);
        if (it == subtypes.end()) { why = "неизвестное уточнение «" + sub + "» в «" + en + "»"; return std::nullopt; }
        line += " (" + it->second + ")";
        rest = rest.substr(close + 1);
    }
    if (!startsWith(rest, ", ")) { why = "нет редкости в строке «" + en + "»"; return std::nullopt; }
    rest = rest.substr(2);
    CategoryLine out;
    out.kind = type->kind;
    std::string attune;
    // The attunement bracket is searched by its opening words, because the rarity before it may
    // contain brackets of its own, such as "(+1)".
    auto att = rest.find("(requires attunement");
    if (att != std::string::npos) {
        auto close = rest.find(')', att);
        // The condition has to close the line. Text after it would otherwise be lost without a
        // word.
        if (close == std::string::npos || close + 1 != rest.size()) {
            why = "неразборчивая оговорка настройки в «" + en + "»";
            return std::nullopt;
        }
        auto a = attunementRu(rest.substr(att + 1, close - att - 1), why);
        if (!a) return std::nullopt;
        attune = *a;
        out.attunement = true;
        // Cuts the condition off together with the space before it, so that rarityPhraseRu sees
        // nothing but the rarity.
        rest = trim(rest.substr(0, att));
    }
    auto rarity = rarityPhraseRu(rest, type->g, why);
    if (!rarity) return std::nullopt;
    line += ", " + *rarity;
    if (!attune.empty()) line += " " + attune;
    out.line = line;
    return out;
}

// Tries to express an action's numbers through the creature's abilities, and falls back to the
// printed number where the sum does not come out. The result is an array, possibly empty. On
// unreadable data it is null and an error has been added to diag, which buildCreature notices by
// the error count.
Json actionStats(const Json& action, const Json& abilities, int proficiency, Diagnostics& diag,
                 const std::string& where) {
    Json stats = Json::array();
    std::optional<std::string> tested;  // ability of the attack roll

    if (const Json* bonusJ = get(action, "attack_bonus")) {
        long long bonus = bonusJ->is_number() ? bonusJ->get<long long>() : 0;
        std::string desc = trim(str(action, "desc"));
        // The kind of attack is read from the start of the description. The text for both kinds
        // comes before plain "Melee", though the space after the word alone would not tell them
        // apart. It also decides which ability the damage bonus is compared with.
        if (startsWith(desc, "Melee or Ranged ") || startsWith(desc, "Ranged ")) tested = "dex";
        else if (startsWith(desc, "Melee ")) tested = "str";
        if (!tested) {
            if (bonus != 0) {
                diag.errors.push_back(where + ": бонус атаки " + signedText(bonus) +
                                      " без вида атаки (ближний или дальний бой) в описании");
                return Json();
            }
            // The data set marks one non-attack action with a zero bonus.
            diag.notes.push_back(where + ": нулевой бонус атаки у действия без атаки пропущен");
        } else if (modifierOf(abilities, *tested) + proficiency == bonus) {
            // Worked example: Strength 18 gives +4, and with proficiency 2 that makes the printed
            // +6, so the entry names the ability. A printed +7 would not fit and is stored as the
            // fixed text "+7" instead.
            stats.push_back(Json{{"kind", "attack"}, {"label", "Атака"}, {"ability", *tested}});
        } else {
            stats.push_back(Json{{"kind", "flat"}, {"label", "Атака"}, {"value", signedText(bonus)}});
        }
    }

    const Json* partDc = nullptr;  // a saving throw given on a damage part
    if (const Json* dmg = get(action, "damage")) {
        static const std::regex dice(R"(^(\d+d\d+)\s*(?:([+-])\s*(\d+))?$)");
        static const std::regex fixed(R"(^\d+$)");
        for (const Json& part0 : *dmg) {
            const Json* part = &part0;
            if (get(*part, "choose")) {
                // A choice between grips or damage kinds: the first option stands for it.
                const Json* from = get(*part, "from");
                const Json* opts = from ? get(*from, "options") : nullptr;
                if (!opts || !opts->is_array() || opts->empty()) {
                    diag.errors.push_back(where + ": выбор урона без вариантов");
                    return Json();
                }
                // part now points at the option inside the action's own data, so the same checks
                // serve a chosen part and a plain one.
                part = &(*opts)[0];
            }
            std::string type = refIndex(*part, "damage_type");
            std::string d = trim(str(*part, "damage_dice"));
            auto typeRu = damageTypeRu(type);
            if (!typeRu || d.empty()) {
                diag.errors.push_back(where + ": урон без кубов или с неизвестным видом «" + type + "»");
                return Json();
            }
            std::string formula;
            std::smatch m;
            // A bare number is fixed damage without dice and is kept as it stands.
            if (std::regex_match(d, m, fixed)) {
                formula = d;
            } else if (std::regex_match(d, m, dice)) {
                formula = m[1].str();
                if (m[2].matched) {
                    // The sign is caught separately from the number because spaces may stand
                    // between them, as in "1d6 - 1".
                    long long n = std::stoll(m[3].str()) * (m[2].str() == "-" ? -1 : 1);
                    if (n != 0) {
                        // With Strength 18 a melee "2d6+4" becomes "2d6 + str"; if the bonus
                        // differs from the modifier, or no attack kind is known, it stays "2d6+4".
                        // A bonus of zero is left out.
                        if (tested && modifierOf(abilities, *tested) == n) formula += " + " + *tested;
                        else formula += (n > 0 ? "+" : "-") + std::to_string(std::llabs(n));
                    }
                }
            } else {
                diag.errors.push_back(where + ": неразборчивые кубы урона «" + d + "»");
                return Json();
            }
            stats.push_back(Json{{"kind", "damage"}, {"label", "Урон (" + *typeRu + ")"}, {"formula", formula}});
            // Only the first part with a saving throw is remembered, and it counts only when the
            // action has none of its own.
            if (!partDc) partDc = get(*part, "dc");
        }
    }

    const Json* dc = get(action, "dc");
    if (!dc) dc = partDc;
    if (dc) {
        std::string ability = refIndex(*dc, "dc_type");
        const Json* value = get(*dc, "dc_value");
        if (std::find(abilityKeys().begin(), abilityKeys().end(), ability) == abilityKeys().end() ||
            !value || !value->is_number()) {
            diag.errors.push_back(where + ": спасбросок без характеристики или сложности");
            return Json();
        }
        long long d = value->get<long long>();
        // The usual sum is 8 + proficiency + modifier: with proficiency 3 and Constitution 14 that
        // is 8 + 3 + 2 = 13. If the printed difficulty is 13 the entry names the ability;
        // otherwise the number itself is stored, labelled with the short Russian name.
        if (8 + proficiency + modifierOf(abilities, ability) == d)
            stats.push_back(Json{{"kind", "save"}, {"label", "Спасбросок"}, {"ability", ability}});
        else
            stats.push_back(
                Json{{"kind", "flat"}, {"label", "СЛ спасброска (" + abilityShortRu(ability) + ")"}, {"value", d}});
    }
    return stats;
}

// ---------------------------------------------------------------------------
// Loading

SrdData loadSrd(const std::filesystem::path& dir) {
    // All four files are required: a missing, broken or non-array one throws and ends the run,
    // since no pack could be built without it.
    SrdData d;
    d.spells = readJsonFile(dir / "5e-SRD-Spells.json");
    d.monsters = readJsonFile(dir / "5e-SRD-Monsters.json");
    d.equipment = readJsonFile(dir / "5e-SRD-Equipment.json");
    d.magicItems = readJsonFile(dir / "5e-SRD-Magic-Items.json");
    for (const Json* a : {&d.spells, &d.monsters, &d.equipment, &d.magicItems})
        if (!a->is_array()) throw std::runtime_error("файл данных SRD не является массивом записей");
    return d;
}

RuTables loadRu(const std::filesystem::path& dir, Diagnostics& diag) {
    RuTables t;
    // A missing table is only an error in the list and continues as an empty object, so one run
    // still reports the gaps of the others. A file that exists but is broken, or is no object,
    // throws.
    auto readTable = [&](const char* file) -> Json {
        auto p = dir / file;
        if (!std::filesystem::exists(p)) {
            diag.errors.push_back(std::string(file) + ": таблицы нет");
            return Json::object();
        }
        Json j = readJsonFile(p);
        if (!j.is_object()) throw std::runtime_error(p.string() + ": ожидался объект «слаг → тексты»");
        return j;
    };
    t.spells = readTable("spells.json");
    t.items = readTable("items.json");
    for (const char* file : {"creatures-1.json", "creatures-2.json"}) {
        Json part = readTable(file);
        for (auto it = part.begin(); it != part.end(); ++it) {
            // The two creature files form one table. When a slug occurs in both, the first text
            // wins and the second is reported; creatureFile remembers the origin so that later
            // messages can name the right file.
            if (t.creatures.contains(it.key())) {
                diag.errors.push_back(std::string(file) + ": «" + it.key() + "» уже есть в " +
                                      t.creatureFile[it.key()]);
                continue;
            }
            t.creatures[it.key()] = it.value();
            t.creatureFile[it.key()] = file;
        }
    }
    return t;
}

// ---------------------------------------------------------------------------
// Building

namespace {

// Collects the problems of one record; a record with any problem is not emitted.
struct Rec {
    // Held by reference: the messages go straight into the list of the run, while ok belongs to
    // this record. Nothing sets ok back to true, so one problem is enough to keep the record out.
    Diagnostics& diag;
    std::string where;
    bool ok = true;

    void error(const std::string& msg) {
        diag.errors.push_back(where + ": " + msg);
        ok = false;
    }
    // A gap in the text tables is an error like others, and is also counted per table for the
    // summary at the end of the run.
    void missing(const std::string& table, const std::string& what) {
        diag.errors.push_back(table + ": нет " + what + " для «" + where + "»");
        diag.missingByTable[table]++;
        ok = false;
    }
};

std::optional<std::string> tableText(const Json& entry, const char* key) {
    const Json* f = get(entry, key);
    if (!f || !f->is_string()) return std::nullopt;
    // A field of spaces only counts as not filled in, just like an absent one.
    std::string s = trim(f->get<std::string>());
    if (s.empty()) return std::nullopt;
    return s;
}

void checkName(Rec& r, const std::string& what, const std::string& s) {
    // Stricter than checkText: a name needs a Cyrillic letter and may not hold a single Latin one.
    if (!hasCyrillicLetter(s) || hasLatinLetter(s)) r.error(what + " «" + s + "» не русское");
}

void checkText(Rec& r, const std::string& what, const std::string& s) {
    // The three tests are independent, so one text can give several messages. One or two Latin
    // words in a row are allowed; three count as an English phrase.
    if (!hasCyrillicLetter(s)) r.error(what + " без русских слов");
    if (auto w = mixedScriptWord(s)) r.error(what + ": слово «" + *w + "» смешивает кириллицу и латиницу");
    if (longestLatinRun(s) >= 3) r.error(what + ": в тексте английская фраза");
}

// name + the one text field of a table entry.
std::optional<std::pair<std::string, std::optional<std::string>>> nameAndText(
    Rec& r, const Json& table, const std::string& tableFile, const std::string& slug,
    const char* textKey, bool textRequired, bool textAllowed) {
    // Looks up the slug and reports all gaps of the entry at once, so the name, the text and their
    // wording can be corrected in one go. textRequired makes a missing text an error; textAllowed
    // only decides whether an extra one is noted, and the text is used either way.
    const Json* entry = get(table, slug.c_str());
    if (!entry || !entry->is_object()) {
        r.missing(tableFile, "записи");
        return std::nullopt;
    }
    auto name = tableText(*entry, "name");
    auto text = tableText(*entry, textKey);
    if (!name) r.missing(tableFile, "названия");
    if (!text && textRequired) r.missing(tableFile, std::string("текста «") + textKey + "»");
    if (text && !textAllowed) {
        r.diag.notes.push_back(tableFile + ": у «" + slug + "» есть «" + textKey +
                               "», хотя в SRD текста нет; он взят в пак");
    }
    if (name) checkName(r, "название", *name);
    if (text) checkText(r, textKey, *text);
    // A required part is missing, so no pair can be formed. An optional text that is absent still
    // gives a pair, with an empty second half. Wording problems do not show here but only in r.ok.
    if (!name || (!text && textRequired)) return std::nullopt;
    return std::make_pair(*name, text);
}

const std::set<std::string>& schoolKeys() {
    static const std::set<std::string> s = {"abjuration", "conjuration", "divination", "enchantment",
                                            "evocation", "illusion", "necromancy", "transmutation"};
    return s;
}

const std::set<std::string>& classKeys() {
    static const std::set<std::string> s = {"bard", "cleric", "druid", "paladin",
                                            "ranger", "sorcerer", "warlock", "wizard"};
    return s;
}

// Checks every field before giving up, so one run lists all the problems of a spell; only then is
// the record put together.
std::optional<Json> buildSpell(const Json& s, const RuTables& ru, Diagnostics& diag) {
    std::string id = str(s, "index");
    Rec r{diag, "заклинание " + id};
    auto texts = nameAndText(r, ru.spells, "spells.json", id, "text", true, true);

    const Json* levelJ = get(s, "level");
    // A missing or non-integer level becomes −1, which the range check below reports. Level 0 is
    // valid and means a cantrip.
    int level = levelJ && levelJ->is_number_integer() ? levelJ->get<int>() : -1;
    if (level < 0 || level > 9) r.error("нет круга");
    std::string school = refIndex(s, "school");
    if (!schoolKeys().count(school)) r.error("неизвестная школа «" + school + "»");
    Json classes = Json::array();
    if (const Json* cl = get(s, "classes")) {
        for (const Json& c : *cl) {
            std::string k = str(c, "index");
            if (!classKeys().count(k)) r.error("неизвестный класс «" + k + "»");
            else classes.push_back(k);
        }
    }
    // A missing flag counts as false. It feeds durationRu as well, which refuses "Up to 1 hour"
    // without the flag and "1 hour" with it.
    bool concentration = get(s, "concentration") && (*get(s, "concentration")).is_boolean() &&
                         get(s, "concentration")->get<bool>();
    bool ritual = get(s, "ritual") && get(s, "ritual")->is_boolean() && get(s, "ritual")->get<bool>();
    auto time = castingTimeRu(str(s, "casting_time"));
    if (!time) r.error("время накладывания «" + str(s, "casting_time") + "» не переводится");
    auto range = rangeRu(str(s, "range"));
    if (!range) r.error("дистанция «" + str(s, "range") + "» не переводится");
    auto duration = durationRu(str(s, "duration"), concentration);
    if (!duration) r.error("длительность «" + str(s, "duration") + "» не переводится или расходится с концентрацией");
    std::string components;
    if (const Json* comps = get(s, "components")) {
        for (const Json& c : *comps) {
            std::string k = c.is_string() ? c.get<std::string>() : std::string();
            // Cyrillic letters replace the Latin ones that look much the same, so the result does
            // not mix scripts. An unknown letter is reported.
            std::string letter = k == "V" ? "В" : k == "S" ? "С" : k == "M" ? "М" : "";
            if (letter.empty()) r.error("неизвестный компонент «" + k + "»");
            components += (components.empty() ? "" : ", ") + letter;
        }
    }
    if (components.empty()) r.error("нет компонентов");
    // The material component in the table's words; the data set's text only says
    // whether there is one.
    std::optional<std::string> material;
    const Json* entry = get(ru.spells, id.c_str());
    if (entry) material = tableText(*entry, "material");
    const bool srdMaterial = !str(s, "material").empty();
    // A missing entry is reported once, above.
    if (srdMaterial && entry && !material) r.missing("spells.json", "материального компонента «material»");
    if (!srdMaterial && material) r.error("spells.json: «material» есть, а в SRD материального компонента нет");
    if (material) checkText(r, "material", *material);

    std::optional<std::string> damage;
    if (const Json* dmg = get(s, "damage")) {
        // The table by slot level is preferred; the one by character level is used when it is
        // absent.
        const Json* table = get(*dmg, "damage_at_slot_level");
        if (!table) table = get(*dmg, "damage_at_character_level");
        if (!table || !table->is_object() || table->empty()) {
            r.error("урон без таблицы кубов");
        } else {
            // Looks for the dice at the spell's own level: a level 3 spell with entries "3": "8d6"
            // and "4": "9d6" gives "8d6". If that level has no entry, as when a cantrip's table
            // starts at character level 1, the table's first entry is taken.
            const Json* at = get(*table, std::to_string(level).c_str());
            const Json& v = at ? *at : table->begin().value();
            std::string f = v.is_string() ? trim(v.get<std::string>()) : std::string();
            // Only plain dice or a plain number pass. A formula with something added to the dice
            // is reported instead of being shortened.
            static const std::regex ok(R"(^\d+(d\d+)?$)");
            if (!std::regex_match(f, ok)) r.error("неразборчивый урон «" + f + "»");
            else damage = f;
        }
    }
    std::optional<std::string> save;
    if (const Json* dc = get(s, "dc")) {
        std::string a = refIndex(*dc, "dc_type");
        if (std::find(abilityKeys().begin(), abilityKeys().end(), a) == abilityKeys().end())
            r.error("неизвестная характеристика спасброска «" + a + "»");
        else
            save = a;
    }
    // From here on the optionals for time, range and duration are read without a test. That holds
    // because an empty one has already cleared r.ok.
    if (!r.ok || !texts) return std::nullopt;

    Json out;
    out["id"] = id;
    out["name"] = texts->first;
    out["level"] = level;
    out["school"] = school;
    out["classes"] = classes;
    Json tags = Json::array();
    if (damage) tags.push_back("урон");
    if (save) tags.push_back("спасбросок");
    if (concentration) tags.push_back("концентрация");
    if (ritual) tags.push_back("ритуал");
    // Optional fields are written only when they say something; the same goes for the flags and
    // the formula below.
    if (!tags.empty()) out["tags"] = tags;
    out["castingTime"] = *time;
    out["range"] = *range;
    out["components"] = components;
    if (material) out["material"] = *material;
    out["duration"] = *duration;
    if (concentration) out["concentration"] = true;
    if (ritual) out["ritual"] = true;
    if (damage) out["damageFormula"] = *damage;
    if (save) out["save"] = *save;
    out["scaling"] = Json{{"mode", level == 0 ? "cantrip" : "slot"}};
    out["text"] = *texts->second;
    out["source"] = "SRD";
    return out;
}

// The dice of a damage roll as the texts write them: "1d8" -> "1к8".
std::string diceRu(const std::string& dice) {
    // Replaces the letter only. Unlike hitDiceRu it keeps spaces, and it is used where dice stand
    // inside a Russian word list.
    std::string out;
    for (char c : dice)
        if (c == 'd') out += "к";
        else out += c;
    return out;
}

}  // namespace

// Translates the rules part of an equipment record. It knows nothing of Rec: problems go into the
// caller's list, and nullopt means that this call added at least one. Plain items and magic items
// built on a base share it.
std::optional<EquipmentBlock> equipmentBlock(const Json& e, std::vector<std::string>& problems) {
    std::string category = refIndex(e, "equipment_category");
    EquipmentBlock out;
    if (category == "adventuring-gear" || category == "tools" || category == "mounts-and-vehicles") {
        out.kind = "gear";
        return out;
    }
    // The caller's list may already hold entries, so success is judged by growth and not by
    // emptiness.
    std::size_t before = problems.size();
    if (category == "weapon") {
        out.kind = "weapon";
        std::string cat = lower(str(e, "weapon_category"));
        std::string reach = lower(str(e, "weapon_range"));
        if (cat != "simple" && cat != "martial") problems.push_back("неизвестный разряд оружия «" + cat + "»");
        if (reach != "melee" && reach != "ranged") problems.push_back("неизвестная дальность оружия «" + reach + "»");
        // A weapon without a damage entry is valid and shows a dash with an empty damage type.
        // Only an entry that exists and cannot be read is a problem.
        std::string dice = "—", type;
        if (const Json* d = get(e, "damage")) {
            dice = trim(str(*d, "damage_dice"));
            auto t = damageTypeRu(refIndex(*d, "damage_type"));
            if (dice.empty() || !t) problems.push_back("неразборчивый урон оружия");
            else type = *t;
        }
        // "range/long" of a span object, or nullopt.
        auto span = [](const Json* rg) -> std::optional<std::string> {
            const Json* n = rg ? get(*rg, "normal") : nullptr;
            const Json* l = rg ? get(*rg, "long") : nullptr;
            if (!n || !l || !n->is_number_integer() || !l->is_number_integer()) return std::nullopt;
            return std::to_string(n->get<int>()) + "/" + std::to_string(l->get<int>());
        };
        static const std::map<std::string, std::string> props = {
            {"two-handed", "двуручное"}, {"heavy", "тяжёлое"}, {"thrown", "метательное"},
            {"ammunition", "боеприпасы"}, {"reach", "досягаемость"}, {"light", "лёгкое"},
            {"loading", "заряжаемое"}, {"monk", "монашеское"}, {"finesse", "фехтовальное"},
            {"special", "особое"}, {"versatile", "универсальное"}};
        Json properties = Json::array();
        if (const Json* ps = get(e, "properties")) {
            for (const Json& p : *ps) {
                std::string index = str(p, "index");
                auto it = props.find(index);
                if (it == props.end()) {
                    problems.push_back("неизвестное свойство оружия «" + index + "»");
                    continue;
                }
                std::string word = it->second;
                // A melee weapon that can be thrown carries its throwing range, a
                // versatile one its two-handed die, as the compiled-in weapons do.
                if (index == "thrown" && reach == "melee") {
                    // Worked example: a melee weapon with a throw range of 20 and 60 gets
                    // "метательное (20/60)". A thrown weapon whose reach is ranged gets the bare
                    // word, because its distance goes into the block's range below.
                    auto thrown = span(get(e, "throw_range"));
                    if (!thrown) problems.push_back("у метательного оружия нет дистанции броска");
                    else word += " (" + *thrown + ")";
                } else if (index == "versatile") {
                    const Json* two = get(e, "two_handed_damage");
                    // The two-handed die goes into the word itself: "1d10" gives "универсальное
                    // (1к10)". The main damage in the block keeps the Latin "d", since it is
                    // stored as data.
                    std::string d = two ? trim(str(*two, "damage_dice")) : std::string();
                    if (d.empty()) problems.push_back("у универсального оружия нет урона двумя руками");
                    else word += " (" + diceRu(d) + ")";
                }
                properties.push_back(word);
            }
        }
        out.block = Json{{"category", cat}, {"reach", reach}, {"damage", dice}, {"damageType", type},
                         {"properties", properties}};
        if (reach == "ranged") {
            auto rg = span(get(e, "range"));
            if (!rg) problems.push_back("у дальнобойного оружия нет дистанции");
            else out.block["range"] = *rg;
        }
    } else if (category == "armor") {
        std::string type = lower(str(e, "armor_category"));
        const Json* ac = get(e, "armor_class");
        const Json* base = ac ? get(*ac, "base") : nullptr;
        if (!base || !base->is_number_integer()) {
            problems.push_back("нет базового КД");
        } else if (type == "shield") {
            out.kind = "shield";
            out.block = Json{{"ac", base->get<int>()}};
        } else if (type != "light" && type != "medium" && type != "heavy") {
            problems.push_back("неизвестный тип доспеха «" + type + "»");
        } else {
            out.kind = "armor";
            out.block = Json{{"type", type}, {"baseAC", base->get<int>()}};
            // The three armour types differ here: light stores null, medium a number, which is 2
            // if the data gives none, and heavy has no such key at all.
            if (type == "light") out.block["dexCap"] = nullptr;
            if (type == "medium") {
                const Json* cap = get(*ac, "max_bonus");
                out.block["dexCap"] = cap && cap->is_number_integer() ? cap->get<int>() : 2;
            }
            const Json* strength = get(e, "str_minimum");
            if (strength && strength->is_number_integer() && strength->get<int>() > 0)
                out.block["strength"] = strength->get<int>();
            const Json* stealth = get(e, "stealth_disadvantage");
            if (stealth && stealth->is_boolean() && stealth->get<bool>()) out.block["stealthDisadvantage"] = true;
        }
    } else {
        problems.push_back("неизвестная категория снаряжения «" + category + "»");
    }
    if (problems.size() != before) return std::nullopt;
    return out;
}

// Finds the mundane item that a magic weapon or armour is built on. There are two kinds of
// nullopt: with why empty the item is simply neither, while a text in why means that it is but the
// base is not known, which buildMagicItem reports.
std::optional<MagicBase> magicBase(const Json& g, std::string& why) {
    why.clear();
    const Json* desc = get(g, "desc");
    if (!desc || !desc->is_array() || desc->empty() || !(*desc)[0].is_string()) return std::nullopt;
    const std::string line = trim((*desc)[0].get<std::string>());
    std::string text;
    // Only the paragraphs after the first, which is the category line, are searched for rules.
    // They are joined with line breaks, so a phrase cannot be matched across two of them by
    // accident.
    for (std::size_t i = 1; i < desc->size(); ++i)
        if ((*desc)[i].is_string()) text += (*desc)[i].get<std::string>() + "\n";

    // The base item named in brackets; an "any …" line is read as one item the
    // sheet can show: the best armour allowed, the longsword for a sword or any
    // weapon, the battleaxe for an axe.
    struct Base {
        const char* base;
        bool any;
    };
    static const std::map<std::string, Base> armour = {
        {"chain shirt", {"chain-shirt", false}}, {"plate", {"plate-armor", false}},
        {"scale mail", {"scale-mail", false}}, {"studded leather", {"studded-leather-armor", false}},
        {"shield", {"shield", false}},
        {"light, medium, or heavy", {"plate-armor", true}}, {"medium or heavy", {"plate-armor", true}},
        {"medium or heavy, but not hide", {"plate-armor", true}}};
    static const std::map<std::string, Base> weapons = {
        {"dagger", {"dagger", false}}, {"javelin", {"javelin", false}}, {"longbow", {"longbow", false}},
        {"longsword", {"longsword", false}}, {"mace", {"mace", false}}, {"maul", {"maul", false}},
        {"scimitar", {"scimitar", false}}, {"trident", {"trident", false}}, {"warhammer", {"warhammer", false}},
        {"any axe", {"battleaxe", true}}, {"any axe or sword", {"longsword", true}},
        {"any sword", {"longsword", true}}, {"any sword that deals slashing damage", {"longsword", true}},
        {"any", {"longsword", true}}};
    // Ammunition is no item the sheet attacks with: it stays a plain magic item.
    static const std::set<std::string> notWeapons = {"any ammunition", "arrow"};

    static const std::regex head(R"(^(Armor|Weapon)(?: \(([^)]*)\))?,)");
    static const std::regex staff(R"(^Staff\b)");
    static const std::regex quarterstaff(R"((wielded|used) as a magic quarterstaff)", std::regex::icase);
    std::smatch m;
    MagicBase out;
    bool weapon = true;
    if (std::regex_search(line, m, head)) {
        weapon = m[1].str() == "Weapon";
        const std::string sub = m[2].str();
        // Leaves why empty, so ammunition stays an ordinary magic item and is not reported.
        if (weapon && notWeapons.count(sub)) return std::nullopt;
        const auto& table = weapon ? weapons : armour;
        auto it = table.find(sub);
        if (it == table.end()) {
            why = "не ясно, на каком предмете основан «" + line + "»";
            return std::nullopt;
        }
        out.base = it->second.base;
        out.any = it->second.any;
    } else if (std::regex_search(line, staff) && std::regex_search(text, quarterstaff)) {
        out.base = "quarterstaff";
    } else {
        return std::nullopt;
    }

    // The bonus: the first of a line that lists several ("rare (+1), very rare
    // (+2) …"), else the text's "+N bonus to attack and damage rolls" (weapons) or
    // "+N bonus to AC" (armour; a bonus only against some attacks does not count).
    static const std::regex listed(R"(\(\+(\d+)\))");
    static const std::regex weaponBonus(R"(\+(\d+) bonus to attack and damage rolls)", std::regex::icase);
    static const std::regex armourBonus(R"(\+(\d+) bonus to (AC|Armor Class)(?! against))", std::regex::icase);
    // The line is searched before the text. "uncommon (+1), rare (+2), or very rare (+3)" gives 1,
    // the lowest of the variants. The choice of pattern keeps a bonus to armour class on a weapon
    // from being taken for an attack bonus.
    if (std::regex_search(line, m, listed) || std::regex_search(text, m, weapon ? weaponBonus : armourBonus))
        out.bonus = std::stoi(m[1].str());
    return out;
}

std::optional<std::string> vehicleSpeedRu(const Json& speed) {
    const Json* q = get(speed, "quantity");
    const std::string unit = str(speed, "unit");
    if (!q || !q->is_number()) return std::nullopt;
    const double v = q->get<double>();
    // to_string writes six decimals, and the zeros go in two steps: 1.5 is "1.500000", then "1.5",
    // and the comma makes "1,5"; 60 is "60.000000", then "60." and then "60". The point stops the
    // erasing, so the zero of 60 itself stays.
    std::string n = std::to_string(v);
    n.erase(n.find_last_not_of('0') + 1);
    if (!n.empty() && n.back() == '.') n.pop_back();
    std::replace(n.begin(), n.end(), '.', ',');
    if (unit == "ft/round") return n + " фт";
    if (unit != "mph") return std::nullopt;
    // 1 миля, 2–4 мили, 5 миль; a fraction: "1,5 мили".
    const long long whole = static_cast<long long>(v);
    std::string word = "миль";
    // A speed with a fraction takes "мили" whatever its whole part is. Whole numbers follow the
    // usual rule: 1 миля, 4 мили, 8 миль, and 11 миль in spite of the final 1.
    if (static_cast<double>(whole) != v) word = "мили";
    else if (whole % 10 == 1 && whole % 100 != 11) word = "миля";
    else if (whole % 10 >= 2 && whole % 10 <= 4 && (whole % 100 < 12 || whole % 100 > 14)) word = "мили";
    return n + " " + word + " в час";
}

std::optional<std::string> capacityRu(std::string_view en) {
    static const std::regex kPounds(R"(^\s*([\d,]+)\s*lb\.?\s*$)");
    std::cmatch m;
    // Matches over pointer and length because a string_view need not end in a zero byte.
    if (!std::regex_match(en.data(), en.data() + en.size(), m, kPounds)) return std::nullopt;
    std::string digits = m[1].str();
    // The commas only group the thousands: "1,500 lb." gives "1500 фнт".
    digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
    return digits + " фнт";
}

namespace {

// The shield's armour class bonus as the compiled-in shields carry it.
Json shieldModifiers(int ac) { return Json::array({Json{{"target", {{"kind", "ac"}}}, {"value", ac}}}); }

// Joins the equipment data with its Russian texts. Records without a description in the data need
// only a name in items.json; if the table has a description all the same, it is noted and used.
std::optional<Json> buildMundaneItem(const Json& e, const RuTables& ru, Diagnostics& diag) {
    std::string id = str(e, "index");
    Rec r{diag, "предмет " + id};
    const Json* desc = get(e, "desc");
    bool srdHasText = desc && desc->is_array() && !desc->empty();
    auto texts = nameAndText(r, ru.items, "items.json", id, "description", srdHasText, srdHasText);

    std::vector<std::string> problems;
    auto eq = equipmentBlock(e, problems);
    for (const auto& p : problems) r.error(p);

    std::optional<std::string> cost;
    if (const Json* c = get(e, "cost")) {
        const Json* q = get(*c, "quantity");
        std::string unit = str(*c, "unit");
        // Only gold, silver and copper are known. Another unit leaves the word empty and is
        // reported as an unreadable price.
        std::string word = unit == "gp" ? "зм" : unit == "sp" ? "см" : unit == "cp" ? "мм" : "";
        if (!q || !q->is_number_integer() || word.empty()) r.error("неразборчивая цена");
        else cost = std::to_string(q->get<long long>()) + " " + word;
    }
    const Json* weight = get(e, "weight");
    if (weight && !weight->is_number()) r.error("вес не число");
    // After this point texts and eq can be read without a test. Speed and capacity are checked
    // while the record is being filled, which is why r.ok is looked at once more below.
    if (!r.ok || !texts || !eq) return std::nullopt;

    Json out;
    out["id"] = id;
    out["name"] = texts->first;
    out["source"] = "SRD";
    if (weight) out["weight"] = *weight;
    if (cost) out["cost"] = *cost;
    // A bundle is written only for more than one piece, so a missing field stands for a single
    // item.
    if (const Json* q = get(e, "quantity"); q && q->is_number_integer() && q->get<long long>() > 1)
        out["bundle"] = q->get<long long>();
    if (const Json* sp = get(e, "speed")) {
        if (auto s = vehicleSpeedRu(*sp)) out["speed"] = *s;
        else r.error("неразборчивая скорость");
    }
    if (const Json* cap = get(e, "capacity"); cap && cap->is_string()) {
        if (auto c = capacityRu(cap->get<std::string>())) out["capacity"] = *c;
        else r.error("неразборчивая грузоподъёмность");
    }
    if (!r.ok) return std::nullopt;
    if (texts->second) out["description"] = *texts->second;
    out["kind"] = eq->kind;
    if (eq->kind == "weapon") out["weapon"] = eq->block;
    if (eq->kind == "armor") out["armor"] = eq->block;
    if (eq->kind == "shield") out["modifiers"] = shieldModifiers(eq->block["ac"].get<int>());
    // An equipment pack lists what it holds; a twin of a compiled-in item is named
    // by the compiled-in id.
    if (const Json* contents = get(e, "contents"); contents && contents->is_array() && !contents->empty()) {
        Json list = Json::array();
        for (const Json& c : *contents) {
            const Json* item = get(c, "item");
            const Json* q = get(c, "quantity");
            std::string ref = item ? str(*item, "index") : "";
            if (ref.empty() || !q || !q->is_number_integer() || q->get<long long>() < 1) {
                r.error("неразборчивое содержимое набора");
                return std::nullopt;
            }
            // Without this step a pack holding "rations-1-day" would refer to a record that
            // buildPack leaves out; it becomes "rations", the compiled-in id.
            if (auto twin = droppedTwinIds().find(ref); twin != droppedTwinIds().end()) ref = twin->second;
            Json entry{{"ref", ref}};
            // As with bundles, a missing quantity in the list means one.
            if (q->get<long long>() != 1) entry["qty"] = q->get<long long>();
            list.push_back(std::move(entry));
        }
        out["contents"] = std::move(list);
    }
    return out;
}

// The armour or weapon block of a magic item from its base item, with its bonus
// written as the compiled-in magic items carry one: a higher base AC for armour
// (the +1 plate is "baseAC": 19), the shield's whole AC modifier, `bonus` in the
// weapon block. Text that changes the base's numbers is applied too: another
// damage type, the finesse property, no Strength or stealth penalty.
std::optional<EquipmentBlock> magicBlock(const Json& g, const MagicBase& base, const Json& equipment,
                                         std::vector<std::string>& problems) {
    auto eq = equipmentBlock(equipment, problems);
    // The reasons are already in problems, so there is nothing to add.
    if (!eq) return std::nullopt;
    std::string text;
    if (const Json* desc = get(g, "desc"))
        for (std::size_t i = 1; i < desc->size(); ++i)
            if ((*desc)[i].is_string()) text += (*desc)[i].get<std::string>() + "\n";
    if (eq->kind == "armor") {
        eq->block["baseAC"] = eq->block["baseAC"].get<int>() + base.bonus;
        if (text.find("the armor doesn't") != std::string::npos) {
            // The text cancels both drawbacks of the base armour, and erasing a key that is not
            // there does no harm.
            eq->block.erase("strength");
            eq->block.erase("stealthDisadvantage");
        }
    } else if (eq->kind == "shield") {
        // Raises the number that shieldModifiers later turns into the modifier: a shield of 2 with
        // a bonus of 1 gives 3.
        eq->block["ac"] = eq->block["ac"].get<int>() + base.bonus;
    } else if (eq->kind == "weapon") {
        static const std::regex instead(R"(deals (\w+) damage instead of)");
        std::smatch m;
        // A text such as "deals radiant damage instead of" replaces the base's damage type by
        // "излучение". The word is lowered first, as the table's keys are in lower case.
        if (std::regex_search(text, m, instead)) {
            auto type = damageTypeRu(lower(m[1].str()));
            if (!type) problems.push_back("неизвестный вид урона «" + m[1].str() + "»");
            else eq->block["damageType"] = *type;
        }
        Json& props = eq->block["properties"];
        if (text.find("has the finesse property") != std::string::npos &&
            std::find(props.begin(), props.end(), Json("фехтовальное")) == props.end())
            props.push_back("фехтовальное");
        // A bonus of zero writes no key.
        if (base.bonus) eq->block["bonus"] = base.bonus;
    } else {
        problems.push_back("основа «" + base.base + "» не оружие и не доспех");
        return std::nullopt;
    }
    return eq;
}

std::optional<Json> buildMagicItem(const Json& g, const RuTables& ru, const std::map<std::string, const Json*>& equipment,
                                   Diagnostics& diag) {
    // Puts together three sources: the Russian texts, the category line translated from the first
    // paragraph, and, for weapons and armour, the numbers of a mundane base item. As in the other
    // builders, all problems are collected before the record is given up.
    std::string id = str(g, "index");
    Rec r{diag, "магический предмет " + id};
    auto texts = nameAndText(r, ru.items, "items.json", id, "description", true, true);
    const Json* desc = get(g, "desc");
    std::string enLine = desc && desc->is_array() && !desc->empty() && (*desc)[0].is_string()
                             ? (*desc)[0].get<std::string>() : std::string();
    std::string why;
    auto cat = categoryLineRu(enLine, why);
    if (!cat) r.error(why.empty() ? "нет строки категории" : why);

    static const std::map<std::string, std::optional<std::string>> rarities = {
        {"Common", "обычный"}, {"Uncommon", "необычный"}, {"Rare", "редкий"},
        {"Very Rare", "очень редкий"}, {"Legendary", "легендарный"}, {"Artifact", "артефакт"},
        {"Varies", std::nullopt}};
    std::string en = str(get(g, "rarity") ? *get(g, "rarity") : Json(), "name");
    std::optional<std::string> rarity;
    // "Varies" is known but has no value, so such an item gets no rarity field and no error. Only
    // a word outside the table is reported.
    if (auto it = rarities.find(en); it == rarities.end()) r.error("неизвестная редкость «" + en + "»");
    else rarity = it->second;

    std::optional<EquipmentBlock> block;
    const Json* baseRecord = nullptr;
    std::string baseWhy;
    if (auto base = magicBase(g, baseWhy)) {
        auto it = equipment.find(base->base);
        if (it == equipment.end()) {
            r.error("основы «" + base->base + "» нет в снаряжении");
        } else {
            baseRecord = it->second;
            std::vector<std::string> problems;
            // The problems are kept apart first, so that each message can name the base item it
            // came from.
            block = magicBlock(g, *base, *baseRecord, problems);
            for (const auto& p : problems) r.error("основа «" + base->base + "»: " + p);
        }
    } else if (!baseWhy.empty()) {
        r.error(baseWhy);
    }

    if (!r.ok || !texts) return std::nullopt;
    Json out;
    out["id"] = id;
    out["name"] = texts->first;
    // A magic weapon or armour takes the kind of its base item; otherwise the kind from the
    // category line holds. Reading cat needs no test, because a failed line has already cleared
    // r.ok.
    out["kind"] = block ? block->kind : cat->kind;
    if (rarity) out["rarity"] = *rarity;
    if (cat->attunement) out["requiresAttunement"] = true;
    // The magic record itself is not asked for a weight; the base item's is used, and without a
    // base the field stays out.
    if (const Json* w = baseRecord ? get(*baseRecord, "weight") : nullptr; w && w->is_number()) out["weight"] = *w;
    // The translated category line opens the description, so the reader sees type, rarity and
    // attunement before the text.
    out["description"] = cat->line + "\n" + *texts->second;
    out["source"] = "SRD";
    if (block && block->kind == "armor") out["armor"] = block->block;
    if (block && block->kind == "weapon") out["weapon"] = block->block;
    if (block && block->kind == "shield") out["modifiers"] = shieldModifiers(block->block["ac"].get<int>());
    return out;
}

struct KindInfo {
    const char* ru;
    const char* icon;  // empty: none
};

std::optional<KindInfo> creatureKind(const std::string& type) {
    static const std::map<std::string, KindInfo> m = {
        {"beast", {"Зверь", "ra-paw"}},
        {"humanoid", {"Гуманоид", "ra-player"}},
        {"dragon", {"Дракон", "ra-dragon"}},
        {"monstrosity", {"Чудовище", "ra-monster-skull"}},
        {"fiend", {"Исчадие", "ra-fireball-sword"}},
        {"undead", {"Нежить", "ra-skull"}},
        {"elemental", {"Элементаль", "ra-fire-symbol"}},
        {"construct", {"Конструкт", "ra-gear-hammer"}},
        {"giant", {"Великан", "ra-muscle-up"}},
        {"plant", {"Растение", "ra-sprout"}},
        {"celestial", {"Небожитель", "ra-angel-wings"}},
        {"aberration", {"Аберрация", "ra-eyeball"}},
        {"fey", {"Фея", "ra-fairy"}},
        {"ooze", {"Слизь", "ra-bubbling-potion"}}};
    std::string t = lower(trim(type));
    // Swarms come as "swarm of …" with the creature type after it; all of them share one kind, and
    // the empty icon tells buildCreature to leave that field out.
    if (startsWith(t, "swarm of ")) return KindInfo{"Рой", ""};
    auto it = m.find(t);
    if (it == m.end()) return std::nullopt;
    return it->second;
}

// Russian name/text entries of one list of a creature table entry, matched
// against the SRD list of the same role.
std::optional<std::vector<std::pair<std::string, std::string>>> creatureEntries(
    Rec& r, const Json& entry, const std::string& tableFile, const char* key, const Json* srdList) {
    // No list in the data counts as zero entries. If the table has none either, the result is an
    // empty vector and not nullopt, which buildCreature would read as a failure.
    std::size_t expected = srdList && srdList->is_array() ? srdList->size() : 0;
    const Json* list = get(entry, key);
    std::size_t have = list && list->is_array() ? list->size() : 0;
    // The entries are matched by position alone, so unequal counts make each pairing doubtful and
    // stop the comparison. A list that is wholly absent counts as a missing text, a wrong count as
    // an error.
    if (have != expected) {
        if (have == 0) r.missing(tableFile, std::string("списка «") + key + "» (" + std::to_string(expected) + " шт.)");
        else r.error(tableFile + ": в «" + key + "» " + std::to_string(have) + " записей, а в SRD " +
                     std::to_string(expected));
        return std::nullopt;
    }
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t i = 0; i < have; ++i) {
        const Json& e = (*list)[i];
        // The English name serves only to make the messages easier to find; it is not compared
        // with the Russian one.
        std::string enName = str((*srdList)[i], "name");
        auto name = tableText(e, "name");
        auto text = tableText(e, "text");
        std::string what = std::string(key) + "[" + std::to_string(i) + "] (" + enName + ")";
        if (!name) r.missing(tableFile, "названия " + what);
        if (!text) r.missing(tableFile, "текста " + what);
        if (name) checkName(r, "название " + what, *name);
        if (text) checkText(r, "текст " + what, *text);
        // Stops at the first incomplete entry, so gaps further down the list show only in the next
        // run.
        if (!name || !text) return std::nullopt;
        out.emplace_back(*name, *text);
    }
    return out;
}

// The longest builder, in three stages: texts from the table, values from the data with each
// problem noted, then the output. The derived proficiency and the abilities must be ready before
// the actions, which are compared with them.
std::optional<Json> buildCreature(const Json& m, const RuTables& ru, Diagnostics& diag) {
    std::string id = str(m, "index");
    Rec r{diag, "существо " + id};
    std::string tableFile = "creatures";
    // Names the file the entry came from, so that messages about gaps point to the right one of
    // the two creature tables.
    if (auto it = ru.creatureFile.find(id); it != ru.creatureFile.end()) tableFile = it->second;

    std::optional<std::string> name;
    std::optional<std::vector<std::pair<std::string, std::string>>> traits, actions, legendary, reactions;
    const Json* entry = get(ru.creatures, id.c_str());
    if (!entry || !entry->is_object()) {
        r.missing("creatures-*.json", "записи");
    } else {
        name = tableText(*entry, "name");
        if (!name) r.missing(tableFile, "названия");
        else checkName(r, "название", *name);
        traits = creatureEntries(r, *entry, tableFile, "traits", get(m, "special_abilities"));
        actions = creatureEntries(r, *entry, tableFile, "actions", get(m, "actions"));
        legendary = creatureEntries(r, *entry, tableFile, "legendary", get(m, "legendary_actions"));
        reactions = creatureEntries(r, *entry, tableFile, "reactions", get(m, "reactions"));
    }

    auto kind = creatureKind(str(m, "type"));
    if (!kind) r.error("неизвестный тип существа «" + str(m, "type") + "»");
    static const std::map<std::string, std::string> sizes = {
        {"Tiny", "Крошечное"}, {"Small", "Маленькое"}, {"Medium", "Среднее"},
        {"Large", "Большое"}, {"Huge", "Огромное"}, {"Gargantuan", "Громадное"}};
    auto size = sizes.find(str(m, "size"));
    if (size == sizes.end()) r.error("неизвестный размер «" + str(m, "size") + "»");
    const Json* crJ = get(m, "challenge_rating");
    if (!crJ || !crJ->is_number()) r.error("нет показателя опасности");
    double cr = crJ && crJ->is_number() ? crJ->get<double>() : 0;
    int prof = proficiencyForCr(cr);
    // A disagreement is only noted. The value derived from the rating is the one used, both for
    // the output and for checking the actions.
    if (const Json* pb = get(m, "proficiency_bonus"); pb && pb->is_number_integer() && pb->get<int>() != prof)
        diag.notes.push_back("существо " + id + ": бонус мастерства в данных " + std::to_string(pb->get<int>()) +
                             ", по опасности " + std::to_string(prof));
    const Json* acList = get(m, "armor_class");
    const Json* ac = acList && acList->is_array() && !acList->empty() ? get((*acList)[0], "value") : nullptr;
    if (!ac || !ac->is_number_integer()) r.error("нет КД");
    const Json* hp = get(m, "hit_points");
    if (!hp || !hp->is_number_integer()) r.error("нет хитов");
    std::string roll = str(m, "hit_points_roll");
    if (roll.empty()) r.error("нет костей хитов");
    auto speed = speedRu(get(m, "speed") ? *get(m, "speed") : Json());
    if (!speed) r.error("скорость не переводится");
    Json abilities = Json::object();
    static const std::vector<std::pair<const char*, const char*>> abil = {
        {"str", "strength"}, {"dex", "dexterity"}, {"con", "constitution"},
        {"int", "intelligence"}, {"wis", "wisdom"}, {"cha", "charisma"}};
    for (const auto& [key, en] : abil) {
        const Json* v = get(m, en);
        // A missing score clears r.ok but does not stop the function; modifierOf then takes 10 for
        // it, so the actions can still be examined.
        if (!v || !v->is_number_integer()) r.error(std::string("нет значения ") + en);
        else abilities[key] = v->get<int>();
    }

    // The stat block lines between the scores and the traits.
    auto alignment = alignmentRu(str(m, "alignment"));
    if (!alignment) r.error("мировоззрение «" + str(m, "alignment") + "» не переводится");
    Json saves = Json::object(), skills = Json::object();
    if (const Json* profs = get(m, "proficiencies")) {
        for (const Json& p : *profs) {
            std::string index = refIndex(p, "proficiency");
            const Json* v = get(p, "value");
            if (!v || !v->is_number_integer()) {
                r.error("владение «" + index + "» без числа");
            } else if (auto a = saveKey(index)) {
                saves[*a] = v->get<int>();
            } else if (auto k = skillKey(index)) {
                skills[*k] = v->get<int>();
            } else {
                r.error("неизвестное владение «" + index + "»");
            }
        }
    }
    // Serves the three damage lists. It reports through r with the field's name, so one unknown
    // phrase keeps the whole creature out.
    auto defences = [&](const char* key) {
        Json out = Json::array();
        if (const Json* list = get(m, key)) {
            for (const Json& d : *list) {
                std::string en = d.is_string() ? d.get<std::string>() : std::string();
                if (auto phrase = damageDefenceRu(en)) out.push_back(*phrase);
                else r.error(std::string(key) + ": «" + en + "» не переводится");
            }
        }
        return out;
    };
    Json vulnerabilities = defences("damage_vulnerabilities");
    Json resistances = defences("damage_resistances");
    Json immunities = defences("damage_immunities");
    Json conditions = Json::array();
    if (const Json* list = get(m, "condition_immunities")) {
        for (const Json& c : *list) {
            std::string index = str(c, "index");
            if (conditionIds().count(index)) conditions.push_back(index);
            else r.error("неизвестное состояние «" + index + "»");
        }
    }
    auto senses = sensesRu(get(m, "senses") ? *get(m, "senses") : Json());
    if (!senses) r.error("чувства не переводятся");
    auto languages = languagesRu(str(m, "languages"));
    if (!languages) r.error("языки «" + str(m, "languages") + "» не переводятся");
    const Json* xp = get(m, "xp");
    if (!xp || !xp->is_number_integer()) r.error("нет опыта");

    // Stats are derived for the ordinary actions; reactions and legendary actions stay text only.
    std::vector<Json> stats;
    if (const Json* acts = get(m, "actions")) {
        for (const Json& a : *acts) {
            // actionStats writes to diag directly and does not know r. Comparing the error count
            // before and after carries its failure over to this record; notes alone do not count.
            std::size_t before = diag.errors.size();
            Json s = actionStats(a, abilities, prof, diag, "существо " + id + ", действие " + str(a, "name"));
            if (diag.errors.size() != before) r.ok = false;
            stats.push_back(s);
        }
    }
    // Behind this test ac, hp, xp, size and the optionals may be read freely: each problem with
    // them has cleared r.ok. The four lists are tested on their own as well, since they stay empty
    // when the entry is missing.
    if (!r.ok || !name || !traits || !actions || !legendary || !reactions) return std::nullopt;

    Json out;
    out["id"] = id;
    out["name"] = *name;
    out["kind"] = kind->ru;
    if (*kind->icon) out["icon"] = kind->icon;
    out["size"] = size->second;
    out["alignment"] = *alignment;
    out["cr"] = crText(cr);
    out["ac"] = ac->get<int>();
    out["hp"] = hp->get<int>();
    out["hitDice"] = hitDiceRu(roll);
    out["speed"] = *speed;
    out["proficiency"] = prof;
    out["abilities"] = abilities;
    if (!saves.empty()) out["saves"] = saves;
    if (!skills.empty()) out["skills"] = skills;
    if (!vulnerabilities.empty()) out["damageVulnerabilities"] = vulnerabilities;
    if (!resistances.empty()) out["damageResistances"] = resistances;
    if (!immunities.empty()) out["damageImmunities"] = immunities;
    if (!conditions.empty()) out["conditionImmunities"] = conditions;
    out["senses"] = *senses;
    if (!languages->empty()) out["languages"] = *languages;
    out["xp"] = xp->get<int>();
    if (!traits->empty()) {
        Json t = Json::array();
        for (const auto& [n, x] : *traits) t.push_back(Json{{"name", n}, {"text", x}});
        out["traits"] = t;
    }
    Json acts = Json::array();
    // Texts and numbers meet by position: stats follows the order of the data's actions, and
    // creatureEntries has made sure that the Russian list has the same length. An action without
    // numbers gets no stats key.
    for (std::size_t i = 0; i < actions->size(); ++i) {
        Json a{{"name", (*actions)[i].first}, {"kind", "action"}, {"text", (*actions)[i].second}};
        if (i < stats.size() && stats[i].is_array() && !stats[i].empty()) a["stats"] = stats[i];
        acts.push_back(a);
    }
    // All three kinds end up in one list and are told apart by their kind: ordinary actions first,
    // then reactions, then legendary ones.
    for (const auto& [n, x] : *reactions) acts.push_back(Json{{"name", n}, {"kind", "reaction"}, {"text", x}});
    for (const auto& [n, x] : *legendary) acts.push_back(Json{{"name", n}, {"kind", "legendary"}, {"text", x}});
    if (!acts.empty()) out["actions"] = acts;
    out["source"] = "SRD";
    return out;
}

void noteUnused(const Json& table, const std::string& file, const std::set<std::string>& used, Diagnostics& diag) {
    // Finds entries whose slug is misspelt or belongs to a record that was skipped. These are
    // notes and not errors, so they do not prevent the pack from being written.
    for (auto it = table.begin(); it != table.end(); ++it)
        if (!used.count(it.key()))
            diag.notes.push_back(file + ": запись «" + it.key() + "» паку не нужна");
}

}  // namespace

// Builds the three lists and then compares the tables with what was asked of them. A failed record
// is simply absent from its list, its errors being in diag, so the caller decides whether an
// incomplete pack is acceptable. Equipment has to run before the magic items, because these check
// their slugs against it.
Json buildPack(const SrdData& srd, const RuTables& ru, Diagnostics& diag, const Options&) {
    Json spells = Json::array(), creatures = Json::array(), items = Json::array();
    std::set<std::string> usedSpells, usedItems, usedCreatures;

    for (const Json& s : srd.spells) {
        std::string id = str(s, "index");
        if (id.empty() || coreSpellIds().count(id)) continue;
        // Marked as used before building, so a record that fails is not reported a second time as
        // an entry nobody needs.
        usedSpells.insert(id);
        if (auto rec = buildSpell(s, ru, diag)) spells.push_back(std::move(*rec));
    }
    for (const Json& m : srd.monsters) {
        std::string id = str(m, "index");
        if (id.empty() || coreCreatureIds().count(id)) continue;
        usedCreatures.insert(id);
        if (auto rec = buildCreature(m, ru, diag)) creatures.push_back(std::move(*rec));
    }
    // Gives magic items access to their base by slug. It covers all equipment, including what is
    // skipped below as compiled in, since a base such as the longsword is found there. The
    // pointers lead into srd and are good as long as it is not changed.
    std::map<std::string, const Json*> equipment;
    for (const Json& e : srd.equipment) equipment[str(e, "index")] = &e;
    for (const Json& e : srd.equipment) {
        std::string id = str(e, "index");
        if (id.empty() || coreItemIds().count(id)) continue;
        // A compiled-in record holds the same item under another id; its table
        // entry is not reported as unused.
        if (droppedTwinIds().count(id)) {
            usedItems.insert(id);
            continue;
        }
        usedItems.insert(id);
        if (auto rec = buildMundaneItem(e, ru, diag)) items.push_back(std::move(*rec));
    }
    for (const Json& g : srd.magicItems) {
        std::string id = str(g, "index");
        if (id.empty() || coreItemIds().count(id)) continue;
        // Variants (armor-1, dragon-scale-mail-red ...) are described by their parent item.
        if (const Json* v = get(g, "variant"); v && v->is_boolean() && v->get<bool>()) continue;
        if (droppedTwinIds().count(id)) {
            usedItems.insert(id);
            continue;
        }
        // Keeps the ids of the joint item list apart: a magic item whose slug was already taken by
        // an earlier item is reported and left out, not added as a second record.
        if (usedItems.count(id)) {
            diag.errors.push_back("магический предмет " + id + ": тот же слаг уже есть среди снаряжения");
            continue;
        }
        usedItems.insert(id);
        if (auto rec = buildMagicItem(g, ru, equipment, diag)) items.push_back(std::move(*rec));
    }

    // Only sensible after all the loops, when the sets hold each slug that was looked for.
    noteUnused(ru.spells, "spells.json", usedSpells, diag);
    noteUnused(ru.items, "items.json", usedItems, diag);
    noteUnused(ru.creatures, "creatures-*.json", usedCreatures, diag);

    Json pack;
    pack["format"] = "velmora-pack";
    pack["schemaVersion"] = 1;
    pack["name"] = "SRD 5.1 (полный)";
    pack["attribution"] =
        "Содержит материалы System Reference Document 5.1 («Документ системных правил 5.1») "
        "© Wizards of the Coast LLC, доступные по лицензии Creative Commons «Атрибуция 4.0 "
        "Международная» (CC-BY-4.0). Записи преобразованы из открытого набора данных SRD "
        "5e-database (лицензия MIT), на котором работает веб-сервис D&D 5e API; "
        "все названия и тексты написаны по-русски заново.";
    pack["templates"] = Json{{"spells", spells}, {"creatures", creatures}, {"items", items}};
    return pack;
}

}  // namespace packgen
