// The compiled-in rules data: what the rules engine and the screens rely on.
#include "engine/data/builtin.h"

#include "core/builtin_packs.h"

// pcre2.h needs the code unit width defined before it is included. The value 8 maps the plain
// names used below, such as pcre2_compile and pcre2_match, to the variants that work on bytes,
// which is what a std::string holding UTF-8 contains.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace vm;

namespace {

using Strings = std::vector<std::string>;

// The tests keep references and pointers into this index, for instance the ClassTemplate that
// cls() returns and the gear lists bound by reference, so they rely on the index outliving the
// call that fetched it.
const BuiltinIndex& idx() { return builtinIndex(); }

// Keeps the order in which the index lists the records. The first test compares the result as a
// vector, so a reordered record fails there just as a missing one does.
Strings idsOf(TemplateKind k) {
    Strings out;
    for (const auto& t : idx().of(k)) out.push_back(t->id);
    return out;
}

// Case-insensitive UTF-8 search; returns the first capture group (or the whole match)
// of every match.
Strings findAll(const std::string& pattern, const std::string& text) {
    // pcre2_compile requires both out-parameters, but their values are not reported. A pattern
    // that does not compile shows up in the check below through its own text.
    int err = 0;
    PCRE2_SIZE off = 0;
    // PCRE2_UTF makes a class such as [а-яё] match whole letters instead of single bytes.
    // PCRE2_CASELESS then folds Cyrillic too, so "Реакцией" matches "реакци". PCRE2_UCP lets \s,
    // \d and \b follow Unicode properties, so a word boundary also works next to Cyrillic letters.
    pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), PCRE2_ZERO_TERMINATED,
                                   PCRE2_UTF | PCRE2_UCP | PCRE2_CASELESS, &err, &off, nullptr);
    // An ASSERT macro returns void and cannot be used in a function with a result. The failure is
    // therefore recorded here and the null pattern handled by the early return below, which gives
    // the caller an empty list.
    EXPECT_NE(re, nullptr) << pattern;
    Strings out;
    if (!re) return out;
    pcre2_match_data* md = pcre2_match_data_create_from_pattern(re, nullptr);
    PCRE2_SIZE start = 0;
    // A start equal to the text's size is still allowed, because a pattern may match the empty
    // string at the very end. Only a start beyond the end stops the loop here.
    while (start <= text.size()) {
        int rc = pcre2_match(re, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, 0, md, nullptr);
        // A negative result is either "no more matches" or a PCRE2 error. Both end the search and
        // keep the matches collected so far.
        if (rc < 0) break;
        PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
        // pcre2_match returns one more than the highest group that took part. A pattern with no
        // group, or with a group left unset as in "(a)|b" against "b", gives 1, and the whole
        // match is used. With a matched group the result is at least 2, and group 1 is used.
        int g = rc > 1 ? 1 : 0;
        // The offsets vector holds a start and end pair in bytes for each group: slots 0 and 1 for
        // the whole match, 2 and 3 for the first group. Byte offsets fit substr directly, even in
        // Cyrillic text.
        out.emplace_back(text.substr(ov[2 * g], ov[2 * g + 1] - ov[2 * g]));
        // The search resumes after the whole match, not after the captured group, so text the
        // match consumed past the group is not scanned again. After an empty match the start moves
        // on by one, since otherwise the same empty match would be found for ever.
        start = ov[1] > ov[0] ? ov[1] : ov[1] + 1;
    }
    // The match data and the compiled pattern are allocated by PCRE2 and owned here, so both are
    // released before returning. The early return above happens before the match data exists and
    // has nothing to free.
    pcre2_match_data_free(md);
    pcre2_code_free(re);
    return out;
}

// Runs the full search and asks whether it found anything. A pattern that does not compile gives
// false and also records a test failure inside findAll.
bool matches(const std::string& pattern, const std::string& text) { return !findAll(pattern, text).empty(); }

// The action group a feature's text announces, by the same word rules the combat sheet uses.
std::string actionGroup(const std::string& text) {
    // The order of the three tests decides the result. "Бонусным действием" also satisfies the
    // plain action pattern further down, because "действи" follows a space there, so the bonus
    // test has to come first. A text that mentions both a reaction and an action counts as a
    // reaction.
    if (matches("бонусн[а-яё]*\\s+действ", text)) return "bonus";
    if (matches("реакци", text)) return "reaction";
    // The stem has to begin a word, so "взаимодействие" does not count as an action. It also needs
    // the final "и": "действием" matches, while "действует" does not.
    if (matches("(?:^|[^а-яё])действи", text)) return "action";
    return "passive";
}

// Words (runs of Latin or Cyrillic letters) that mix both alphabets.
Strings mixedWords(const std::string& s) {
    Strings out;
    std::string word;
    bool lat = false, cyr = false;
    // Closes the current word. It is stored only if both flags were raised while it grew, and the
    // state is reset in either case. Calling it with no word open changes nothing, so several
    // separators in a row do no harm.
    auto flush = [&] {
        if (lat && cyr) out.push_back(word);
        word.clear();
        lat = cyr = false;
    };
    // The loop has no increment of its own. The body advances i by the byte length of the
    // character just read, so each step starts on a lead byte as long as the text is valid UTF-8.
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the UTF-8 sequence: below 0x80 one byte, 110xxxxx two,
        // 1110xxxx three, otherwise four. For 0xD0, the first byte of many Cyrillic letters, the
        // shift by 5 gives 6, hence two bytes.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
        // Only one-byte and two-byte characters are decoded. Longer ones, such as a long dash or
        // guillemet-like typographic signs, leave cp at 0, which belongs to neither alphabet and
        // so ends the word.
        char32_t cp = 0;
        // For two bytes the payload bits are joined: the Cyrillic "С" is D0 A1, and (0x10 << 6) |
        // 0x21 gives 0x421, inside the range tested below. The Latin "C" is the single byte 0x43,
        // so the two lookalikes end up in different alphabets.
        if (len == 1) cp = c;
        else if (len == 2 && i + 1 < s.size()) cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
        bool isLat = (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
        // This is the Unicode Cyrillic block. It includes "ё" at 0x451, which lies outside the run
        // from "а" to "я".
        bool isCyr = cp >= 0x400 && cp <= 0x4FF;
        if (isLat || isCyr) {
            // The character's original bytes are appended, not the decoded value, so a reported
            // word can be searched for in the data as it stands.
            word.append(s, i, len);
            lat = lat || isLat;
            cyr = cyr || isCyr;
        } else {
            // A digit, space, hyphen or other sign ends the word. That is why "ra-sword" is read
            // as two Latin words, and why a Cyrillic and a Latin part joined by a hyphen are not
            // reported as mixed.
            flush();
        }
        i += len;
    }
    // A word that runs to the end of the string has no separator after it, so it must be closed
    // here or it would be lost.
    flush();
    return out;
}

// The location only serves failure messages: it is a record id, usually with a feature, trait or
// section after a slash. The checks themselves look at the text alone.
struct Text {
    std::string where;
    std::string text;
};

// Every user-visible text of the compiled-in rules data, with where it lives.
std::vector<Text> allTexts() {
    std::vector<Text> out;
    // Nothing is filtered here. An empty string is added as it is, so that the test which walks
    // this list can report it together with its location.
    auto add = [&](const std::string& where, const std::string& s) { out.push_back({where, s}); };
    for (const auto& t : idx().of(TemplateKind::Class)) {
        add(t->id, t->name);
        const auto* c = t->as<ClassTemplate>();
        // The level is not part of the location. A feature id that recurs at several levels
        // therefore adds its name and text once per level under the same label.
        for (const auto& [lvl, feats] : c->progression)
            for (const auto& f : feats) {
                add(t->id + "/" + f.id, f.name);
                add(t->id + "/" + f.id, f.text);
            }
        for (const auto& r : c->resources) add(t->id + "/" + r.id, r.name);
        for (const auto& w : c->armorProficiencies) add(t->id, w);
        for (const auto& w : c->weaponProficiencies) add(t->id, w);
        // Multiclass proficiencies are optional, and a class without them adds nothing. The inner
        // loop runs over pointers to the three lists, which avoids copying them.
        if (const auto& mc = c->multiclassProficiencies)
            for (const auto* list : {&mc->armor, &mc->weapons, &mc->tools})
                for (const auto& w : *list) add(t->id + "/multiclass", w);
    }
    for (const auto& t : idx().of(TemplateKind::Race)) {
        add(t->id, t->name);
        const auto* r = t->as<RaceTemplate>();
        for (const auto& tr : r->traits) {
            // A trait may lack an id, in which case "?" stands in the location so that the failure
            // message can still be built.
            add(t->id + "/" + tr.id.value_or("?"), tr.name);
            add(t->id + "/" + tr.id.value_or("?"), tr.text);
        }
        for (const auto& w : r->languages) add(t->id, w);
        // An absent size becomes an empty string and is added all the same, so the non-empty check
        // turns a race without a size into a failure.
        add(t->id, r->size.value_or(""));
    }
    for (const auto& t : idx().of(TemplateKind::Background)) {
        const auto* b = t->as<BackgroundTemplate>();
        add(t->id, t->name);
        add(t->id + "/feature", b->feature.name);
        add(t->id + "/feature", b->feature.text);
        // As with a race's size, a missing description or equipment line enters the list as an
        // empty string. In effect both fields are required of each background.
        add(t->id + "/text", b->text.value_or(""));
        add(t->id + "/equipment", b->equipment.value_or(""));
        for (const auto& g : b->gear) {
            // Note and label are added only when present. A gear entry that refers to an item by
            // id has neither, and adding empty strings for it would fail the non-empty check.
            if (g.note) add(t->id + "/gear", *g.note);
            if (g.label) add(t->id + "/gear", *g.label);
        }
        for (const auto& p : b->personalization) {
            add(t->id + "/" + p.label, p.label);
            for (const auto& o : p.options) add(t->id + "/" + p.label, o);
        }
        for (const auto& w : b->tools) add(t->id, w);
    }
    for (const auto& t : idx().of(TemplateKind::Feat)) {
        add(t->id, t->name);
        add(t->id, t->as<FeatTemplate>()->text);
    }
    for (const auto& t : idx().of(TemplateKind::Invocation)) {
        add(t->id, t->name);
        add(t->id, t->as<InvocationTemplate>()->text);
    }
    for (const auto& t : idx().of(TemplateKind::Condition)) {
        add(t->id, t->name);
        add(t->id, t->as<ConditionTemplate>()->text);
    }
    // Pact boons come from their own list and not from the template index, so the loops over
    // template kinds above do not reach them.
    for (const auto& p : pactBoons()) {
        add(p.id, p.name);
        add(p.id, p.text);
    }
    return out;
}

// Throws for an unknown id instead of returning null, so callers can chain member access.
// GoogleTest reports the exception as a failure of the running test, with the id in its message.
// The reference points into the shared index.
const ClassTemplate& cls(const std::string& id) {
    const auto* c = idx().cls(id);
    if (!c) throw std::runtime_error("no class " + id);
    return *c;
}

// Lists the ids in the order in which the level holds them. A level with no entry gives an empty
// list instead of an error, so a misplaced feature appears as a readable difference between two
// lists. An unknown class still throws through cls().
Strings featureIds(const std::string& classId, int level) {
    Strings out;
    auto it = cls(classId).progression.find(level);
    if (it != cls(classId).progression.end())
        for (const auto& f : it->second) out.push_back(f.id);
    return out;
}

}  // namespace

// Each list is compared as a whole, so an extra record, a missing one and a swapped pair all fail.
// Adding a record to one of these kinds means adding its id here at the same position.
TEST(BuiltinData, KindsHoldTheirRecordsInOrder) {
    struct Case {
        TemplateKind kind;
        Strings ids;
    };
    const std::vector<Case> cases = {
        {TemplateKind::Class, {"barbarian", "bard", "cleric", "druid", "fighter", "monk", "paladin", "ranger", "rogue",
                               "sorcerer", "warlock", "wizard"}},
        {TemplateKind::Race, {"human", "dragonborn", "dwarf-hill", "dwarf-mountain", "elf-high", "elf-wood",
                              "halfling-lightfoot", "halfling-stout", "gnome-forest", "gnome-rock", "half-elf",
                              "half-orc", "tiefling"}},
        {TemplateKind::Background, {"acolyte", "criminal", "soldier", "sage", "folk-hero", "entertainer"}},
        {TemplateKind::Feat, {"grappler"}},
        {TemplateKind::Invocation, {"agonizing-blast", "armor-of-shadows", "beast-speech", "beguiling-influence",
                                    "devils-sight", "eldritch-sight", "eldritch-spear", "repelling-blast",
                                    "mask-of-many-faces", "eyes-of-the-rune-keeper", "fiendish-vigor",
                                    "one-with-shadows", "mire-the-mind", "thirsting-blade", "book-of-ancient-secrets",
                                    "gaze-of-two-minds", "misty-visions", "thief-of-five-fates",
                                    "voice-of-the-chain-master", "sign-of-ill-omen", "bewitching-whispers",
                                    "dreadful-word", "sculptor-of-flesh", "ascendant-step", "minions-of-chaos",
                                    "otherworldly-leap", "whispers-of-the-grave", "lifedrinker", "chains-of-carceri",
                                    "master-of-myriad-forms", "visions-of-distant-realms", "witch-sight"}},
        {TemplateKind::Condition, {"blinded", "charmed", "deafened", "frightened", "grappled", "incapacitated",
                                   "invisible", "paralyzed", "petrified", "poisoned", "prone", "restrained", "stunned",
                                   "unconscious", "exhaustion"}},
    };
    for (const auto& c : cases) EXPECT_EQ(idsOf(c.kind), c.ids) << kindPlural(c.kind);

    // Pact boons are not a template kind, so their ids are gathered by hand. Their order is
    // checked in the same way.
    Strings pacts;
    for (const auto& p : pactBoons()) pacts.push_back(p.id);
    EXPECT_EQ(pacts, (Strings{"blade", "tome", "chain"}));
}

// The source label tells SRD records from the program's own. Classes, invocations and conditions
// must all carry the SRD label, while races and backgrounds are mixed and are told apart by id.
TEST(BuiltinData, SourcesByKind) {
    for (TemplateKind k : {TemplateKind::Class, TemplateKind::Invocation, TemplateKind::Condition})
        for (const auto& t : idx().of(k)) EXPECT_EQ(t->source, "SRD 5.1") << kindKey(k) << " " << t->id;
    // SRD 5.1 has one subrace per race; the others are the program's own.
    const std::set<std::string> ownRaces = {"dwarf-mountain", "elf-wood", "halfling-stout", "gnome-forest"};
    for (const auto& t : idx().of(TemplateKind::Race))
        EXPECT_EQ(t->source, ownRaces.count(t->id) ? "хоумбрю" : "SRD 5.1") << t->id;
    // The feat's label has no version number, unlike the other SRD records, so it is compared
    // separately.
    EXPECT_EQ(idx().get(TemplateKind::Feat, "grappler")->source, "SRD");
    for (const auto& t : idx().of(TemplateKind::Background))
        EXPECT_EQ(t->source, t->id == "acolyte" ? "SRD 5.1" : "хоумбрю") << t->id;
}

// Checks the header data of the twelve classes against a table. An empty string in a row means
// that the class lacks that property, so the absence of spellcasting or of a formula is tested as
// strictly as its value.
TEST(BuiltinData, ClassBasics) {
    struct Case {
        std::string id, name;
        int hitDie;
        Strings saves;
        std::string castType, castAbility, slots, prepared;  // empty: no spellcasting / no formula
        std::string unarmored;  // the value of the class's own unarmoured defence modifier
        int skillCount;
        std::size_t skillFrom;  // size of `from`
    };
    const std::vector<Case> cases = {
        {"barbarian", "Варвар", 12, {"str", "con"}, "", "", "", "", "con", 2, 6},
        {"bard", "Бард", 8, {"dex", "cha"}, "known", "cha", "full", "", "", 3, 0},
        {"cleric", "Жрец", 8, {"wis", "cha"}, "prepared", "wis", "full", "wis + level", "", 2, 5},
        {"druid", "Друид", 8, {"int", "wis"}, "prepared", "wis", "full", "wis + level", "", 2, 8},
        {"fighter", "Воин", 10, {"str", "con"}, "", "", "", "", "", 2, 8},
        {"monk", "Монах", 8, {"str", "dex"}, "", "", "", "", "wis", 2, 6},
        {"paladin", "Паладин", 10, {"wis", "cha"}, "prepared", "cha", "half", "cha + floor(level / 2)", "", 2, 6},
        {"ranger", "Следопыт", 10, {"str", "dex"}, "known", "wis", "half", "", "", 3, 8},
        {"rogue", "Плут", 8, {"dex", "int"}, "", "", "", "", "", 4, 11},
        {"sorcerer", "Чародей", 6, {"con", "cha"}, "known", "cha", "full", "", "3", 2, 6},
        {"warlock", "Колдун", 8, {"wis", "cha"}, "known", "cha", "pact", "", "", 2, 7},
        {"wizard", "Волшебник", 6, {"int", "wis"}, "prepared", "int", "full", "int + level", "", 2, 6},
    };
    for (const auto& c : cases) {
        // Adds the class id to each failure reported inside this iteration, as the checks below do
        // not name the class themselves.
        SCOPED_TRACE(c.id);
        const Template* t = idx().get(TemplateKind::Class, c.id);
        // This has to be an ASSERT, because the next line dereferences the pointer. It ends the
        // whole test, so later rows are not checked once a class is missing.
        ASSERT_NE(t, nullptr);
        const auto& k = *t->as<ClassTemplate>();
        EXPECT_EQ(t->name, c.name);
        EXPECT_EQ(k.hitDie, c.hitDie);
        EXPECT_EQ(k.saveProficiencies, c.saves);
        // Compares presence in both directions: a caster without spellcasting data fails, and so
        // does a non-caster that has some. After this line the block below runs exactly for the
        // rows with a cast type.
        ASSERT_EQ(k.spellcasting.has_value(), !c.castType.empty());
        if (k.spellcasting) {
            EXPECT_EQ(k.spellcasting->type, c.castType);
            EXPECT_EQ(k.spellcasting->ability, c.castAbility);
            EXPECT_EQ(k.spellcasting->slotProgression, c.slots);
            // Classes that know their spells have no preparation formula. The absent value turns
            // into an empty string and so matches the empty column in their rows.
            EXPECT_EQ(k.spellcasting->preparedFormula.value_or(""), c.prepared);
        }
        // Unarmoured defence is a modifier of a first-level feature, not the class field.
        EXPECT_FALSE(k.unarmoredDefense);
        // The modifier's value is either a string or a number. The barbarian's "con" and the
        // monk's "wis" are taken as they are. The sorcerer's 3 is stored as a double and goes
        // through int, since std::to_string on the double would give "3.000000" and not "3".
        std::string unarmored;
        // Only the first progression entry is searched, so a class whose modifier sat at a later
        // level would yield an empty string and fail. If several modifiers had this target, the
        // last one would win.
        for (const auto& f : k.progression.begin()->second)
            for (const auto& m : f.modifiers)
                if (m.target.kind == "unarmoredAc")
                    unarmored = std::holds_alternative<std::string>(m.value)
                                    ? std::get<std::string>(m.value)
                                    : std::to_string(static_cast<int>(std::get<double>(m.value)));
        EXPECT_EQ(unarmored, c.unarmored);
        ASSERT_TRUE(k.skillChoices.has_value());
        EXPECT_EQ(k.skillChoices->count, c.skillCount);
        // The bard's row has 0 here: its list of skills to choose from is present but empty, while
        // its count is still 3.
        EXPECT_EQ(k.skillChoices->from.size(), c.skillFrom);
        // Subclass features sit directly in the class's own progression, as the paths and domains
        // in ProgressionEdgeCases show, so the separate subclass list has to stay empty.
        EXPECT_TRUE(k.subclasses.empty());
        // This looks at the stored JSON and not at the parsed list, because only the JSON shows
        // whether the key is missing or holds an empty array. The three classes named here must
        // not have the key at all.
        EXPECT_EQ(t->raw.contains("armorProficiencies"), c.id != "monk" && c.id != "sorcerer" && c.id != "wizard");
    }
}

// A resource takes its maximum either from a table by level or from a formula, and a row fills in
// just one of the two. The test first compares the full list of resources per class, then the
// fields of each one.
TEST(BuiltinData, ClassResourcesMatchTheTable) {
    using V = std::vector<int>;
    struct Case {
        std::string cls, id, name;
        V byLevel;        // empty: `max` is used
        std::string max;  // formula
        int minLevel;
        std::string recharge, display;
    };
    // The tables hold twenty numbers, one per class level, with level n at index n - 1. Rage reads
    // 3 at index 2, which is level 3, and 6 from index 16, which is level 17.
    const V rage = {2, 2, 3, 3, 3, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 6, 6, 6, 6};
    const V channel = {0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3};
    const V surge = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2};
    // The leading zeros agree with the minimum level in the row below: the first 1 is at index 8,
    // so level 9. The other two tables that begin with 0 have their first 1 at index 1, and their
    // rows say level 2.
    const V indomitable = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    const std::vector<Case> cases = {
        {"barbarian", "rage", "Ярость", rage, "", 1, "long", "pips"},
        {"bard", "bardic-inspiration", "Вдохновение барда", {}, "max(1, cha)", 1, "long", "pips"},
        {"cleric", "channel-divinity", "Божественный канал", channel, "", 2, "short", "pips"},
        {"druid", "wild-shape", "Дикий облик", {}, "2", 2, "short", "pips"},
        {"fighter", "second-wind", "Второе дыхание", {}, "1", 1, "short", "pips"},
        {"fighter", "action-surge", "Всплеск действий", surge, "", 2, "short", "pips"},
        {"fighter", "indomitable", "Несгибаемость", indomitable, "", 9, "long", "pips"},
        {"monk", "ki", "Ци", {}, "level", 2, "short", "pool"},
        {"paladin", "divine-sense", "Божественное чувство", {}, "max(0, 1 + cha)", 1, "long", "pips"},
        {"paladin", "lay-on-hands", "Наложение рук", {}, "level * 5", 1, "long", "pool"},
        {"paladin", "channel-divinity-pal", "Божественный канал", {}, "1", 3, "short", "pips"},
        {"sorcerer", "sorcery-points", "Очки чародея", {}, "level", 2, "long", "pool"},
        {"warlock", "mystic-arcanum-6", "Мистический арканум (6 круг)", {}, "1", 11, "long", "pips"},
        {"warlock", "mystic-arcanum-7", "Мистический арканум (7 круг)", {}, "1", 13, "long", "pips"},
        {"warlock", "mystic-arcanum-8", "Мистический арканум (8 круг)", {}, "1", 15, "long", "pips"},
        {"warlock", "mystic-arcanum-9", "Мистический арканум (9 круг)", {}, "1", 17, "long", "pips"},
        {"wizard", "arcane-recovery", "Магическое восстановление", {}, "1", 1, "long", "pips"},
    };
    // Groups the expected ids by class in the order of the rows, so the rows of one class must
    // follow the order in which the class record lists its resources.
    std::map<std::string, Strings> expectedIds;
    for (const auto& c : cases) expectedIds[c.cls].push_back(c.id);
    for (const auto& t : idx().of(TemplateKind::Class)) {
        Strings got;
        for (const auto& r : t->as<ClassTemplate>()->resources) got.push_back(r.id);
        // Indexing the map with a class that has no rows creates an empty list, so any resource
        // such a class might gain is reported as unexpected.
        EXPECT_EQ(got, expectedIds[t->id]) << t->id;  // ranger and rogue have none
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto& res = cls(c.cls).resources;
        auto it = std::find_if(res.begin(), res.end(), [&](const ClassResource& r) { return r.id == c.id; });
        // The iterator is dereferenced right below, so a missing resource must end the test here.
        ASSERT_NE(it, res.end());
        EXPECT_EQ(it->name, c.name);
        EXPECT_EQ(it->maxByLevel, c.byLevel);
        // A resource with a table must have no formula at all. Without this check a record
        // carrying both would pass, and which of the two applies would be unclear.
        if (c.byLevel.empty()) EXPECT_EQ(it->max.value_or(""), c.max);
        else EXPECT_FALSE(it->max.has_value());
        EXPECT_EQ(it->minLevel, c.minLevel);
        EXPECT_EQ(it->recharge, c.recharge);
        EXPECT_EQ(it->display.value_or(""), c.display);
        // Only the bard's inspiration turns into a short-rest resource, from level 5.
        EXPECT_EQ(it->shortRestFromLevel, c.id == "bardic-inspiration" ? std::optional<int>(5) : std::nullopt);
        // Rage (the table's "unlimited" at 20) and wild shape (Archdruid) have no limit at 20.
        EXPECT_EQ(it->unlimitedFromLevel,
                  c.id == "rage" || c.id == "wild-shape" ? std::optional<int>(20) : std::nullopt);
    }
}

// Picks out levels where features of the class and of its subclass meet, where one level holds a
// single feature, or where a name carries prefixes. The lists are compared in order, so the
// class's own feature must come before those of the subclass where both occur.
TEST(BuiltinData, ProgressionEdgeCases) {
    EXPECT_EQ(featureIds("monk", 4), (Strings{"asi", "slow-fall"}));
    EXPECT_EQ(featureIds("barbarian", 3), (Strings{"primal-path", "frenzy"}));
    // Index 1 is the second feature of the level, "frenzy" in the list checked just above. Its
    // name carries the subclass before the colon.
    EXPECT_EQ(cls("barbarian").progression.at(3)[1].name, "Путь берсерка: Неистовство");
    EXPECT_EQ(featureIds("cleric", 1), (Strings{"spellcasting", "divine-domain", "disciple-of-life",
                                                "life-bonus-proficiency", "life-domain-spells"}));
    EXPECT_EQ(featureIds("monk", 3), (Strings{"deflect-missiles", "monastic-tradition", "open-hand-technique"}));
    EXPECT_EQ(featureIds("monk", 6), (Strings{"ki-empowered-strikes", "wholeness-of-body"}));
    EXPECT_EQ(featureIds("monk", 13), (Strings{"tongue-of-the-sun-and-moon"}));
    EXPECT_EQ(featureIds("monk", 15), (Strings{"timeless-body"}));
    EXPECT_EQ(cls("cleric").progression.at(2)[1].name, "Домен жизни: Божественный канал: Сохранение жизни");
    EXPECT_EQ(featureIds("fighter", 20), (Strings{"extra-attack-3"}));
    EXPECT_EQ(featureIds("paladin", 20), (Strings{"holy-nimbus"}));
    EXPECT_EQ(cls("wizard").progression.at(14).at(0).name, "Школа воплощения: Перегрузка");
    EXPECT_EQ(featureIds("bard", 1), (Strings{"spellcasting", "bardic-inspiration"}));
    EXPECT_TRUE(cls("bard").skillChoices->from.empty());

    // Levels are 1..20 and no level holds an empty list.
    for (const auto& t : idx().of(TemplateKind::Class))
        for (const auto& [lvl, feats] : t->as<ClassTemplate>()->progression) {
            // The two loops above go through all classes, so the class id and the level in the
            // message are needed to find the entry.
            EXPECT_TRUE(lvl >= 1 && lvl <= 20) << t->id << " " << lvl;
            EXPECT_FALSE(feats.empty()) << t->id << " " << lvl;
        }
}

// Collects the levels at which two recurring features appear and compares them with a default and
// its exceptions. On the way it checks that the wording is identical at each of these levels.
TEST(BuiltinData, ImprovementAndExtraAttackLevels) {
    using L = std::vector<int>;
    // This list applies to all classes that have no entry in the map below. The fighter adds
    // levels 6 and 14 to it, and the rogue adds level 10.
    const L common = {4, 8, 12, 16, 19};
    const std::map<std::string, L> asi = {
        {"fighter", {4, 6, 8, 12, 14, 16, 19}}, {"rogue", {4, 8, 10, 12, 16, 19}}};
    const std::map<std::string, L> extra = {
        {"barbarian", {5}}, {"fighter", {5}}, {"monk", {5}}, {"paladin", {5}}, {"ranger", {5}}};
    for (const auto& t : idx().of(TemplateKind::Class)) {
        L asiLevels, extraLevels;
        for (const auto& [lvl, feats] : t->as<ClassTemplate>()->progression)
            for (const auto& f : feats) {
                if (f.id == "asi") {
                    asiLevels.push_back(lvl);
                    EXPECT_EQ(f.name, "Увеличение характеристик");
                    EXPECT_EQ(f.text, "+2 к одной или +1 к двум характеристикам (либо черта).");
                }
                // Only the plain id counts. The fighter's later improvements are called
                // "extra-attack-2" and "extra-attack-3", so the fighter is expected to have just
                // level 5 here.
                if (f.id == "extra-attack") {
                    extraLevels.push_back(lvl);
                    EXPECT_EQ(f.name, "Дополнительная атака");
                    EXPECT_EQ(f.text, "Действием Атака вы атакуете дважды.");
                }
            }
        auto a = asi.find(t->id);
        EXPECT_EQ(asiLevels, a == asi.end() ? common : a->second) << t->id;
        auto e = extra.find(t->id);
        // A class missing from the map must have no such feature at all, which is why the fallback
        // is an empty list and not the common one.
        EXPECT_EQ(extraLevels, e == extra.end() ? L{} : e->second) << t->id;
    }
}

// Links each feature's text to the group that actionGroup() reads from it. Rewording a text can
// move a feature to another group, and this table is where such a shift becomes visible.
TEST(BuiltinData, FeatureTextsAnnounceTheirActionGroup) {
    // Features that take an action, a bonus action or a reaction; every other one is passive.
    const std::map<std::string, std::map<std::string, std::string>> marks = {
        {"barbarian", {{"rage", "bonus"}, {"extra-attack", "action"}, {"intimidating-presence", "action"},
                       {"retaliation", "reaction"}, {"frenzy", "bonus"}}},
        {"bard", {{"bardic-inspiration", "bonus"}, {"countercharm", "action"}, {"cutting-words", "reaction"}}},
        {"cleric", {{"divine-intervention", "action"}}},
        {"druid", {{"wild-shape", "action"}}},
        {"fighter", {{"second-wind", "bonus"}, {"action-surge", "action"}, {"extra-attack", "action"},
                     {"extra-attack-2", "action"}, {"extra-attack-3", "action"}}},
        {"monk", {{"martial-arts", "bonus"}, {"ki", "bonus"}, {"deflect-missiles", "reaction"}, {"slow-fall", "reaction"}, {"extra-attack", "action"}, {"stillness-of-mind", "action"},
                  {"open-hand-technique", "reaction"}, {"wholeness-of-body", "action"}, {"quivering-palm", "action"},
                  {"empty-body", "action"}}},
        {"paladin", {{"divine-sense", "action"}, {"lay-on-hands", "action"}, {"extra-attack", "action"}, {"cleansing-touch", "action"}, {"holy-nimbus", "action"}}},
        {"ranger", {{"extra-attack", "action"}, {"vanish", "bonus"}, {"superior-hunters-defense", "reaction"},
                    {"hunters-prey", "reaction"}, {"primeval-awareness", "action"}}},
        {"rogue", {{"cunning-action", "bonus"}, {"uncanny-dodge", "reaction"}, {"fast-hands", "action"}}},
        {"sorcerer", {{"dragon-wings", "bonus"}, {"draconic-presence", "action"}}},
    };
    int checked = 0;
    for (const auto& t : idx().of(TemplateKind::Class)) {
        auto m = marks.find(t->id);
        for (const auto& [lvl, feats] : t->as<ClassTemplate>()->progression)
            for (const auto& f : feats) {
                // A feature without an entry is expected to be passive. A new feature whose text
                // contains one of the action words therefore fails until it is entered in the
                // table above.
                std::string want = "passive";
                if (m != marks.end()) {
                    // The lookup is by id without the level, so a feature that recurs at several
                    // levels must announce the same group at each of them.
                    auto it = m->second.find(f.id);
                    if (it != m->second.end()) want = it->second;
                }
                EXPECT_EQ(actionGroup(f.text), want) << t->id << "/" << f.id << ": " << f.text;
                ++checked;
            }
    }
    // Guards against an empty pass: if the loops found no or few features, the comparisons above
    // would succeed without having tested much.
    EXPECT_GT(checked, 200);
}

// One Russian name per id over class and subclass features, class resources and
// race and subrace traits ("Ци" both as the feature and as the points it counts). A
// subclass feature may carry its subclass before a colon ("Круг земли: Шаг по земле").
TEST(BuiltinData, EveryFeatureIdHasOneName) {
    // The inner map has one entry per distinct name, so an id is consistent exactly when its inner
    // map has size 1. The place is kept for the failure message.
    std::map<std::string, std::map<std::string, std::string>> names;  // id -> name -> where
    auto add = [&](const std::string& id, std::string name, const std::string& where) {
        // Removes only the first prefix. "Домен жизни: Божественный канал: Сохранение жизни"
        // becomes "Божественный канал: Сохранение жизни", so the second colon stays part of the
        // name. A name without a colon followed by a space is left alone.
        if (const auto colon = name.find(": "); colon != std::string::npos) name = name.substr(colon + 2);
        // emplace does not overwrite, so each name keeps the first place where it was seen. A
        // failure then lists one example per competing name instead of every occurrence.
        names[id].emplace(name, where);
    };
    for (const auto& t : idx().of(TemplateKind::Class)) {
        const auto* c = t->as<ClassTemplate>();
        for (const auto& [lvl, feats] : c->progression)
            for (const auto& f : feats) add(f.id, f.name, t->id);
        // Subclass lists are read as well as the merged progression, so the rule continues to hold
        // for features stored in either place.
        for (const auto& sc : c->subclasses)
            for (const auto& [lvl, feats] : sc.progression)
                for (const auto& f : feats) add(f.id, f.name, t->id + "/" + sc.id);
        for (const auto& r : c->resources) add(r.id, r.name, t->id + " (resource)");
    }
    for (const auto& t : idx().of(TemplateKind::Race)) {
        const auto* r = t->as<RaceTemplate>();
        for (const auto& tr : r->traits)
            if (tr.id) add(*tr.id, tr.name, t->id);
        for (const auto& sr : r->subraces)
            for (const auto& tr : sr.traits)
                if (tr.id) add(*tr.id, tr.name, t->id + "/" + sr.id);
    }
    for (const auto& [id, byName] : names) {
        // Joins all names found for the id with their places, so that one failure shows the whole
        // conflict.
        std::string all;
        for (const auto& [name, where] : byName) all += " «" + name + "» (" + where + ")";
        EXPECT_EQ(byName.size(), 1u) << id << ":" << all;
    }
    EXPECT_GT(names.size(), 150u);
}

// Compares the complete mechanical record of each race. Languages, resistances and trait ids are
// compared as ordered lists, so a reordering fails too.
TEST(BuiltinData, RaceBasics) {
    using B = std::map<std::string, int>;
    struct Case {
        std::string id;
        B bonuses;
        int speed;
        std::string size;
        Strings languages, skills, resist, traits;
    };
    const Strings common = {"Общий"};
    const std::vector<Case> cases = {
        {"human", {{"str", 1}, {"dex", 1}, {"con", 1}, {"int", 1}, {"wis", 1}, {"cha", 1}}, 30, "Средний",
         {"Общий", "один на выбор"}, {}, {}, {"human-versatile"}},
        {"dragonborn", {{"str", 2}, {"cha", 1}}, 30, "Средний", {"Общий", "Драконий"}, {}, {},
         {"draconic-ancestry", "breath-weapon", "damage-resistance"}},
        {"dwarf-hill", {{"con", 2}, {"wis", 1}}, 25, "Средний", {"Общий", "Дварфийский"}, {}, {"яд"},
         {"heavy-armor-speed", "darkvision", "dwarven-resilience", "dwarven-combat-training", "tool-proficiency",
          "stonecunning", "dwarven-toughness"}},
        {"dwarf-mountain", {{"con", 2}, {"str", 2}}, 25, "Средний", {"Общий", "Дварфийский"}, {}, {"яд"},
         {"heavy-armor-speed", "darkvision", "dwarven-armor"}},
        {"elf-high", {{"dex", 2}, {"int", 1}}, 30, "Средний", {"Общий", "Эльфийский"}, {"perception"}, {},
         {"darkvision", "fey-ancestry", "keen-senses", "trance", "elf-weapon-training", "high-elf-cantrip",
          "extra-language"}},
        {"elf-wood", {{"dex", 2}, {"wis", 1}}, 35, "Средний", {"Общий", "Эльфийский"}, {"perception"}, {},
         {"darkvision", "fey-ancestry", "mask-of-the-wild"}},
        {"halfling-lightfoot", {{"dex", 2}, {"cha", 1}}, 25, "Малый", {"Общий", "Полуросличий"}, {}, {},
         {"lucky", "brave", "halfling-nimbleness", "naturally-stealthy"}},
        {"halfling-stout", {{"dex", 2}, {"con", 1}}, 25, "Малый", {"Общий", "Полуросличий"}, {}, {"яд"},
         {"lucky", "stout-resilience"}},
        {"gnome-forest", {{"int", 2}, {"dex", 1}}, 25, "Малый", {"Общий", "Гномий"}, {}, {},
         {"darkvision", "gnome-cunning"}},
        {"gnome-rock", {{"int", 2}, {"con", 1}}, 25, "Малый", {"Общий", "Гномий"}, {}, {},
         {"darkvision", "gnome-cunning", "artificers-lore", "tinker"}},
        {"half-elf", {{"cha", 2}}, 30, "Средний", {"Общий", "Эльфийский", "один на выбор"}, {}, {},
         {"half-elf-asi", "darkvision", "fey-ancestry", "skill-versatility"}},
        {"half-orc", {{"str", 2}, {"con", 1}}, 30, "Средний", {"Общий", "Орочий"}, {"intimidation"}, {},
         {"darkvision", "menacing", "relentless-endurance", "savage-attacks"}},
        {"tiefling", {{"int", 1}, {"cha", 2}}, 30, "Средний", {"Общий", "Инфернальный"}, {}, {"огонь"},
         {"darkvision", "hellish-resistance", "infernal-legacy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Looked up by id and asserted, since each of the checks below goes through the pointer.
        const auto* r = idx().race(c.id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->abilityBonuses, c.bonuses);
        EXPECT_EQ(r->speed, c.speed);
        EXPECT_EQ(r->size.value_or(""), c.size);
        EXPECT_EQ(r->languages, c.languages);
        // Absent, not empty, where the race grants no skill.
        EXPECT_EQ(r->skillProficiencies.has_value(), !c.skills.empty());
        // An absent list becomes an empty one and matches the empty column. The check above has
        // already told absent from empty, so the two lines together cover both the presence and
        // the contents.
        EXPECT_EQ(r->skillProficiencies.value_or(Strings{}), c.skills);
        EXPECT_EQ(r->damageResistances, c.resist);
        Strings traits;
        // A trait without an id is recorded as an empty string and not skipped, so it causes a
        // mismatch with the expected list.
        for (const auto& t : r->traits) traits.push_back(t.id.value_or(""));
        EXPECT_EQ(traits, c.traits);
        // Each subrace is a race record of its own here, such as "dwarf-hill" and
        // "dwarf-mountain", so a nested list must not appear.
        EXPECT_TRUE(r->subraces.empty());
    }
}

TEST(BuiltinData, RaceTraitsWithFixedWording) {
    // Returns a copy of the trait's text. The id is optional, and an absent one compares unequal
    // to any string, so such traits are simply passed over.
    auto traitText = [](const std::string& race, const std::string& trait) {
        for (const auto& t : idx().race(race)->traits)
            if (t.id == trait) return t.text;
        // A marker instead of an empty string, so that a missing trait shows up in the failure
        // message as something other than an empty text.
        return std::string("<нет>");
    };
    EXPECT_EQ(traitText("half-elf", "half-elf-asi"), "Дополнительно +1 к двум разным характеристикам на выбор, кроме Харизмы.");
    EXPECT_EQ(traitText("dwarf-hill", "dwarven-toughness"), "+1 хит за каждый уровень.");
    EXPECT_EQ(traitText("dwarf-mountain", "dwarven-armor"), "Владение лёгкими и средними доспехами.");
    // A trait shared by several races reads the same everywhere.
    std::map<std::string, std::string> shared;
    for (const auto& t : idx().of(TemplateKind::Race))
        for (const auto& tr : t->as<RaceTemplate>()->traits) {
            // The first race that has the trait sets the wording, and emplace returns that stored
            // entry for each later race. The dereference relies on the trait having an id.
            auto [it, fresh] = shared.emplace(*tr.id, tr.text);
            if (!fresh) { EXPECT_EQ(it->second, tr.text) << t->id << "/" << *tr.id; }
        }
}

TEST(BuiltinData, TraitTextsGrantNoSkillOrFeatByWording) {
    // Races without listed skills must not name a skill after a proficiency word, or the
    // trait-text reader would grant it; no trait may read as a bonus feat either.
    const Strings stems = {"акробатик", "уход за животн", "атлетик", "обман", "истори", "проницательност",
                           "запугивани", "анализ", "медицин", "природ", "внимательност", "выступлени",
                           "убеждени", "религи", "ловкость рук", "скрытност", "выживани"};
    for (const auto& t : idx().of(TemplateKind::Race)) {
        const auto* r = t->as<RaceTemplate>();
        for (const auto& tr : r->traits) {
            // Name and text are searched as one string, because a telling phrase may stand in
            // either of them or run from one into the other.
            const std::string text = tr.name + " " + tr.text;
            // Catches a feat "на ваш выбор" or "по выбору" as well as a bonus or additional feat.
            // It applies to all races, including those that do list skills, because it comes
            // before the skip below.
            EXPECT_FALSE(matches("черт[ауы]?\\s+(?:на\\s+(?:ваш|свой)\\s+выбор|по\\s+(?:вашему\\s+|своему\\s+)?выбору)"
                                 "|(?:бонусн|дополнительн)[а-яё]*\\s+черт",
                                 text))
                << t->id << "/" << *tr.id;
            // A race that lists its skills in data may also name them in its wording, so only
            // races without such a list go through the search for skill names.
            if (r->skillProficiencies) continue;
            // Captures at most 48 characters after a proficiency word and stops at punctuation. In
            // "владеете навыком Скрытность" the capture is "навыком Скрытность", which contains
            // the stem "скрытност" and would fail. A skill named after the next comma or full stop
            // is not seen.
            for (const auto& captured : findAll("(?:навык[а-яё]*|владе[а-яё]*)\\s+([^.,;:\\n)]{0,48})", text))
                for (const auto& stem : stems)
                    EXPECT_FALSE(matches(stem, captured)) << t->id << "/" << *tr.id << ": " << captured;
        }
    }
}

// Compares each background with its row, then checks rules that hold for all gear entries, and
// last the acolyte's kit item by item.
TEST(BuiltinData, BackgroundBasics) {
    struct Case {
        std::string id, name;
        Strings skills, tools, aliases;
        std::string languages, feature;
        int gp;
        std::size_t gear;
    };
    const std::vector<Case> cases = {
        {"acolyte", "Послушник", {"insight", "religion"}, {}, {"Прислужник", "Служитель"}, "две на выбор",
         "Приют верующих", 15, 5},
        {"criminal", "Преступник", {"deception", "stealth"}, {"воровские инструменты", "один игровой набор"}, {}, "",
         "Преступная связь", 15, 2},
        {"soldier", "Солдат", {"athletics", "intimidation"}, {"игровой набор", "наземный транспорт"}, {}, "",
         "Воинское звание", 10, 4},
        {"sage", "Мудрец", {"arcana", "history"}, {}, {"Учёный", "Книжник"}, "две на выбор", "Исследователь", 10, 5},
        {"folk-hero", "Народный герой", {"animalHandling", "survival"}, {"один ремесленный набор", "наземный транспорт"},
         {}, "", "Деревенское гостеприимство", 10, 4},
        {"entertainer", "Артист", {"acrobatics", "performance"}, {"набор для грима", "один музыкальный инструмент"}, {},
         "", "По многочисленным просьбам", 15, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const Template* t = idx().get(TemplateKind::Background, c.id);
        ASSERT_NE(t, nullptr);
        const auto& b = *t->as<BackgroundTemplate>();
        EXPECT_EQ(t->name, c.name);
        EXPECT_EQ(b.skillProficiencies, c.skills);
        EXPECT_EQ(b.tools, c.tools);
        EXPECT_EQ(b.aliases, c.aliases);
        EXPECT_EQ(b.languages.value_or(""), c.languages);
        EXPECT_EQ(b.feature.name, c.feature);
        // Presence is asserted first because the next lines read through the optional.
        ASSERT_TRUE(b.money.has_value());
        EXPECT_EQ(b.money->gp, c.gp);
        // The starting purse must be in gold alone, since any non-zero amount of another coin
        // makes the expression true.
        EXPECT_FALSE(b.money->sp || b.money->cp || b.money->pp || b.money->ep);
        EXPECT_EQ(b.gear.size(), c.gear);
        EXPECT_FALSE(b.skillChoices.has_value());
        Strings labels;
        for (const auto& p : b.personalization) {
            labels.push_back(p.label);
            EXPECT_GE(p.options.size(), 3u) << p.label;
        }
        // The labels are compared in order. The headings are also used as lookup keys by the
        // acolyte test at the end, so a renamed heading fails in both places.
        EXPECT_EQ(labels, (Strings{"Черта характера", "Идеал", "Привязанность", "Слабость"}));
    }

    // Every gear entry has exactly one shape; the acolyte's kit in detail.
    for (const auto& t : idx().of(TemplateKind::Background))
        for (const auto& g : t->as<BackgroundTemplate>()->gear) {
            // An entry is either a reference to an item, a choice among items or a free note.
            // Adding up the three conditions finds both an entry with none of them and one that
            // mixes two.
            int shapes = int(g.ref.has_value()) + int(!g.choose.empty()) + int(g.note.has_value());
            EXPECT_EQ(shapes, 1) << t->id;
            // A label belongs to a choice and to nothing else: a choice without one fails, and so
            // does a plain reference or note that has one.
            EXPECT_EQ(g.label.has_value(), !g.choose.empty()) << t->id;
        }
    const auto& gear = idx().background("acolyte")->gear;
    // The entries are read by index below, so the size has to be confirmed first.
    ASSERT_EQ(gear.size(), 5u);
    EXPECT_EQ(gear[0].choose, (Strings{"amulet", "emblem", "reliquary"}));
    EXPECT_EQ(gear[0].label.value_or(""), "священный символ");
    EXPECT_EQ(gear[1].note.value_or(""), "молитвенник или молитвенное колесо");
    EXPECT_EQ(gear[2].ref.value_or(""), "block-of-incense");
    EXPECT_EQ(gear[2].qty, 5);
    EXPECT_EQ(gear[3].note.value_or(""), "облачение");
    EXPECT_EQ(gear[4].ref.value_or(""), "clothes-common");
    EXPECT_EQ(gear[4].qty, 1);
}

TEST(BuiltinData, GearUsesExactlyTheKitItems) {
    // Holds every item id that background gear may mention, either directly or among the
    // alternatives of a choice. Notes are free text and are not covered.
    const std::set<std::string> kit = {
        "amulet", "emblem", "reliquary", "block-of-incense", "clothes-common", "dice-set", "playing-card-set",
        "ink-1-ounce-bottle", "ink-pen", "alchemists-supplies", "brewers-supplies", "calligraphers-supplies",
        "carpenters-tools", "cartographers-tools", "cobblers-tools", "cooks-utensils", "glassblowers-tools",
        "jewelers-tools", "leatherworkers-tools", "masons-tools", "painters-supplies", "potters-tools", "smiths-tools",
        "tinkers-tools", "weavers-tools", "woodcarvers-tools", "shovel", "pot-iron", "bagpipes", "drum", "dulcimer",
        "flute", "lute", "lyre", "horn", "pan-flute", "clothes-costume"};
    // A set silently drops duplicates, so the count shows that no id was typed twice in the list
    // above.
    ASSERT_EQ(kit.size(), 37u);
    std::set<std::string> used;
    for (const auto& t : idx().of(TemplateKind::Background))
        for (const auto& g : t->as<BackgroundTemplate>()->gear) {
            if (g.ref) used.insert(*g.ref);
            used.insert(g.choose.begin(), g.choose.end());
        }
    // Equality works both ways: an item used but not listed fails, and so does one that is listed
    // but no longer used by any background.
    EXPECT_EQ(used, kit);
    // folk-hero offers all seventeen artisan's tools in one choice
    const auto& folk = idx().background("folk-hero")->gear;
    ASSERT_FALSE(folk.empty());
    EXPECT_EQ(folk[0].choose.size(), 17u);
    EXPECT_EQ(folk[0].label.value_or(""), "ремесленные инструменты");
}

TEST(BuiltinData, GrapplerFeat) {
    const Template* t = idx().get(TemplateKind::Feat, "grappler");
    ASSERT_NE(t, nullptr);
    const auto& f = *t->as<FeatTemplate>();
    EXPECT_EQ(t->name, "Борец");
    EXPECT_EQ(f.prerequisite.value_or(""), "Сила 13+");
    // Exactly one hint is expected, and the size must be confirmed before the entry is read by
    // index.
    ASSERT_EQ(f.rollHints.size(), 1u);
    EXPECT_EQ(f.rollHints[0].mode, "advantage");
    EXPECT_EQ(f.rollHints[0].on, "attack");
    EXPECT_EQ(f.rollHints[0].when, "броски атаки против существа, которое вы схватили");
    EXPECT_TRUE(f.modifiers.empty());
    // The feat works purely through its text and its roll hint. Any of these optional parts, or a
    // modifier or grant, would make it change the character in some other way.
    EXPECT_FALSE(f.abilityChoice || f.resource || f.spellGrant);
    EXPECT_TRUE(f.grants.empty());
}

// The rows cover the invocations with a requirement, plus "armor-of-shadows" as an example with
// none. Whatever is left out of the table is held to the opposite rule at the end of the test.
TEST(BuiltinData, InvocationRequirements) {
    struct Case {
        std::string id, name, spell;
        int minLevel;  // 0: none
        std::string pact;
        bool damage;
    };
    const std::vector<Case> cases = {
        {"agonizing-blast", "Агонизирующий взрыв", "eldritch-blast", 0, "", true},
        {"armor-of-shadows", "Доспех теней", "", 0, "", false},
        {"eldritch-spear", "Мистическое копьё", "eldritch-blast", 0, "", false},
        {"repelling-blast", "Отталкивающий взрыв", "eldritch-blast", 0, "", false},
        {"one-with-shadows", "Слияние с тенями", "", 5, "", false},
        {"mire-the-mind", "Затуманивание разума", "", 5, "", false},
        {"thirsting-blade", "Жаждущий клинок", "", 5, "blade", false},
        {"book-of-ancient-secrets", "Книга древних тайн", "", 0, "tome", false},
        {"voice-of-the-chain-master", "Голос повелителя цепи", "", 0, "chain", false},
        {"sign-of-ill-omen", "Знак дурного предзнаменования", "", 5, "", false},
        {"bewitching-whispers", "Чарующий шёпот", "", 7, "", false},
        {"dreadful-word", "Ужасное слово", "", 7, "", false},
        {"sculptor-of-flesh", "Ваятель плоти", "", 7, "", false},
        {"ascendant-step", "Восходящий шаг", "", 9, "", false},
        {"minions-of-chaos", "Прислужники хаоса", "", 9, "", false},
        {"otherworldly-leap", "Потусторонний прыжок", "", 9, "", false},
        {"whispers-of-the-grave", "Шёпот могилы", "", 9, "", false},
        {"lifedrinker", "Пьющий жизнь", "", 12, "blade", false},
        {"chains-of-carceri", "Цепи Карцери", "", 15, "chain", false},
        {"master-of-myriad-forms", "Мастер бесчисленных обличий", "", 15, "", false},
        {"visions-of-distant-realms", "Видения далёких миров", "", 15, "", false},
        {"witch-sight", "Ведьмовское зрение", "", 15, "", false},
    };
    // Remembers which ids the table has dealt with, so that the last loop can tell the remaining
    // invocations apart.
    std::set<std::string> listed;
    for (const auto& c : cases) {
        listed.insert(c.id);
        SCOPED_TRACE(c.id);
        const Template* t = idx().get(TemplateKind::Invocation, c.id);
        ASSERT_NE(t, nullptr);
        const auto& inv = *t->as<InvocationTemplate>();
        EXPECT_EQ(t->name, c.name);
        // True if any of the three columns is filled. The record must then have a requirements
        // block, and otherwise must not have one, so an empty block fails too.
        bool any = !c.spell.empty() || c.minLevel || !c.pact.empty();
        ASSERT_EQ(inv.requires_.has_value(), any);
        if (any) {
            EXPECT_EQ(inv.requires_->spell.value_or(""), c.spell);
            // The 0 for an absent level matches the table's own marker for "none", so a missing
            // level and an expected 0 compare equal.
            EXPECT_EQ(inv.requires_->minWarlockLevel.value_or(0), c.minLevel);
            EXPECT_EQ(inv.requires_->pactBoon.value_or(""), c.pact);
            // The boon is given through pactBoon. The separate pact field has to stay unset in
            // each of these records.
            EXPECT_FALSE(inv.requires_->pact.has_value());
        }
        ASSERT_EQ(inv.spellDamage.has_value(), c.damage);
        if (c.damage) {
            EXPECT_EQ(inv.spellDamage->spell, "eldritch-blast");
            EXPECT_TRUE(inv.spellDamage->addSpellMod);
        }
    }
    // The rest are open to every warlock and add no damage.
    for (const auto& t : idx().of(TemplateKind::Invocation)) {
        if (listed.count(t->id)) continue;
        EXPECT_FALSE(t->as<InvocationTemplate>()->requires_.has_value()) << t->id;
        EXPECT_FALSE(t->as<InvocationTemplate>()->spellDamage.has_value()) << t->id;
    }
}

// ---- spells of class features ----

namespace {

// Every feature with spells: "class/feature" or "class/feature/option" -> level -> ids.
std::map<std::string, std::map<int, Strings>> featureSpellLists(std::map<std::string, std::string>* modes = nullptr) {
    std::map<std::string, std::map<int, Strings>> out;
    for (const auto& t : idx().of(TemplateKind::Class))
        for (const auto& [lvl, feats] : t->as<ClassTemplate>()->progression)
            for (const auto& f : feats) {
                if (!f.spells) continue;
                // The class id is part of the key, so features with the same id in two classes do
                // not overwrite each other.
                const std::string key = t->id + "/" + f.id;
                // The mode is noted once per feature under the plain key, even when its spells are
                // split into options. That is why "druid/circle-spells" has a mode entry although
                // no spell list is stored under that name.
                if (modes) (*modes)[key] = f.spells->mode;
                // An entry in the result appears only when there is at least one level to store. A
                // feature that has nothing but options therefore adds one key per option and none
                // for itself.
                for (const auto& [level, ids] : f.spells->byLevel) out[key][level] = ids;
                for (const auto& o : f.spells->options)
                    for (const auto& [level, ids] : o.byLevel) out[key + "/" + o.id][level] = ids;
            }
    return out;
}

// The SRD data set beside the repository (../shared/srd-data), when it is there.
std::optional<Json> srdFile(const char* name) {
    // The path is built from the source directory that the build passes in as a macro, so it does
    // not depend on the directory the tests are run from.
    const auto path = std::filesystem::path(VELMORA_SOURCE_DIR) / ".." / "shared" / "srd-data" / name;
    std::ifstream in(path);
    // A file that cannot be opened gives an empty result and not a failure. Callers turn it into a
    // skipped test, so the suite still passes without the data set.
    if (!in) return std::nullopt;
    return Json::parse(in);
}

}  // namespace

TEST(BuiltinData, FeatureSpellsNameExistingSpells) {
    // Collected in a lambda called on the spot, then widened below with the spells of the pack. A
    // class feature may name a spell from either source.
    std::set<std::string> spells = [] {
        std::set<std::string> ids;
        for (const auto& t : idx().of(TemplateKind::Spell)) ids.insert(t->id);
        return ids;
    }();
    // The pack's text is looked up by name and may be absent, so it is asserted before being
    // parsed.
    const auto pack = builtinPackText("srd-5e");
    ASSERT_TRUE(pack);
    const Json packJson = Json::parse(*pack);
    for (const auto& sp : packJson["templates"]["spells"]) spells.insert(sp["id"].get<std::string>());

    std::map<std::string, std::string> modes;
    const auto lists = featureSpellLists(&modes);
    // Comparing the whole map pins down which features have spells at all, besides their modes.
    // The warlock's list is the single one marked "expanded".
    EXPECT_EQ(modes, (std::map<std::string, std::string>{{"cleric/life-domain-spells", "prepared"},
                                                         {"druid/circle-spells", "prepared"},
                                                         {"paladin/devotion-oath-spells", "prepared"},
                                                         {"warlock/fiend-expanded-spells", "expanded"}}));
    // Three features have one list each, and the druid's feature has seven, one per option and
    // none under its own key, which makes ten.
    EXPECT_EQ(lists.size(), 3u + 7u);  // the land's seven terrains
    for (const auto& [where, byLevel] : lists)
        for (const auto& [level, ids] : byLevel) {
            // Two ids are expected at each level of each list, so a forgotten or doubled entry is
            // found even if all the names are valid.
            EXPECT_EQ(ids.size(), 2u) << where << " " << level;
            for (const auto& id : ids) EXPECT_TRUE(spells.count(id)) << where << " " << level << ": " << id;
        }
}

// The class records as stored and as written anew: the feature spells (lists, options)
// and the unlimited resources read back the same, and an unchanged record writes
// exactly what was read.
TEST(BuiltinData, ClassRecordsWithFeatureSpellsRoundTrip) {
    int withSpells = 0;
    for (const auto& t : idx().of(TemplateKind::Class)) {
        SCOPED_TRACE(t->id);
        // With its raw JSON still attached, a record must be written back exactly, including the
        // order of keys, because the dumped strings are compared.
        EXPECT_EQ(templateToJson(*t).dump(), t->raw.dump());
        // Clearing the raw JSON in a copy forces the writer to build the record from the parsed
        // fields alone. A field that is parsed but not written, or the reverse, would then be lost
        // and show up in the comparison of the bodies.
        Template fresh = *t;
        fresh.raw = Json::object();
        const Template again = parseTemplate(TemplateKind::Class, templateToJson(fresh));
        EXPECT_TRUE(again.body == t->body);
        for (const auto& [lvl, feats] : again.as<ClassTemplate>()->progression)
            for (const auto& f : feats) withSpells += f.spells ? 1 : 0;
    }
    EXPECT_EQ(withSpells, 4);
    // A value of the wrong type reads as absent; a bad level key is skipped.
    const Template odd = parseTemplate(TemplateKind::Class, Json::parse(R"({"id":"x","name":"X","progression":{"1":[
        {"feature":{"id":"a","name":"А","text":"т","spells":{"mode":"prepared","byLevel":{"x":["bless"],"2":"aid","3":["aid",5]}}}},
        {"feature":{"id":"b","name":"Б","text":"т","spells":"bless"}}]},
        "resources":[{"id":"r","name":"Р","max":"1","recharge":"long","unlimitedFromLevel":"20"}]})"));
    const ClassTemplate& c = *odd.as<ClassTemplate>();
    // Asserted because the next line reads through the optional. The block has to survive although
    // most of its entries are unusable.
    ASSERT_TRUE(c.progression.at(1)[0].spells);
    // Only level 3 remains, and with it only "aid": the number 5 next to it is dropped without
    // losing the rest of the list.
    EXPECT_EQ(c.progression.at(1)[0].spells->byLevel, (SpellsByLevel{{3, {"aid"}}}));
    EXPECT_FALSE(c.progression.at(1)[1].spells);
    EXPECT_FALSE(c.resources.at(0).unlimitedFromLevel);
}

// The compiled-in lists against the SRD data set: the subclass spells, the invocations'
// prerequisites and the monk's features by level.
TEST(BuiltinData, SubclassSpellsInvocationsAndMonkFeaturesFollowTheSrdData) {
    const auto subclasses = srdFile("5e-SRD-Subclasses.json");
    const auto features = srdFile("5e-SRD-Features.json");
    if (!subclasses || !features) GTEST_SKIP() << "no SRD data set beside the repository";

    // Maps the data set's subclass index to the key used by featureSpellLists(). Subclasses that
    // are not listed here are skipped below.
    const std::map<std::string, std::string> ourFeature = {{"life", "cleric/life-domain-spells"},
                                                           {"devotion", "paladin/devotion-oath-spells"},
                                                           {"fiend", "warlock/fiend-expanded-spells"},
                                                           {"land", "druid/circle-spells"}};
    std::map<std::string, std::map<int, Strings>> srd;
    for (const auto& sc : *subclasses) {
        auto f = ourFeature.find(sc["index"].get<std::string>());
        if (f == ourFeature.end()) continue;
        for (const auto& sp : sc["spells"]) {
            // Each spell starts from the feature's key. Its prerequisites then supply the level
            // and, for the druid, a further key part for the terrain.
            std::string key = f->second;
            int level = 0;
            for (const auto& pre : sp["prerequisites"]) {
                const std::string index = pre["index"];
                // The level is the number after the last hyphen of the index, so an index ending
                // in "-5" gives 5. A prerequisite that is not a level is taken to be a terrain,
                // and its fixed prefix is cut off to leave the option's id.
                if (pre["type"] == "level") level = std::stoi(index.substr(index.rfind('-') + 1));
                else key += "/" + index.substr(std::string("circle-of-the-land-").size());
            }
            srd[key][level].push_back(sp["spell"]["index"]);
        }
    }
    // The data set leaves out the second 7th-level spell of the Life domain that the
    // SRD's table gives: guardian of faith.
    srd["cleric/life-domain-spells"][7].push_back("guardian-of-faith");
    auto ours = featureSpellLists();
    // Both sides are sorted because only the choice of spells matters here, not their order within
    // a level. Going through pointers lets the same loop change both maps in place.
    for (auto* m : {&ours, &srd})
        for (auto& [key, byLevel] : *m)
            for (auto& [level, ids] : byLevel) std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ours, srd);

    int invocations = 0;
    for (const auto& f : *features) {
        const std::string index = f["index"];
        const std::string prefix = "eldritch-invocation-";
        // rfind with position 0 can match only at the start, so this keeps the features whose
        // index begins with the prefix and skips the others.
        if (index.rfind(prefix, 0) != 0) continue;
        ++invocations;
        const std::string id = index.substr(prefix.size());
        SCOPED_TRACE(id);
        const Template* t = idx().get(TemplateKind::Invocation, id);
        ASSERT_NE(t, nullptr);
        int level = 0;
        std::string pact, spell;
        // The key may be missing for an invocation without requirements. The default empty array
        // lets the loop run zero times and leaves the expected values at 0 and empty.
        for (const auto& pre : f.value("prerequisites", Json::array())) {
            if (pre["type"] == "level") level = pre["level"];
            // "/api/2014/spells/eldritch-blast", "/api/2014/features/pact-of-the-blade"
            const std::string url = pre.value("spell", pre.value("feature", std::string()));
            // The spell id is the last segment of the path. For the pact only the part after the
            // last hyphen counts, so "pact-of-the-blade" gives "blade", the id used in our
            // records.
            if (pre["type"] == "spell") spell = url.substr(url.rfind('/') + 1);
            if (pre["type"] == "feature") pact = url.substr(url.rfind('-') + 1);
        }
        const auto& req = t->as<InvocationTemplate>()->requires_;
        // The requirements block is itself optional, so each line first asks whether it exists. No
        // block and a block without a level both read as 0.
        EXPECT_EQ(req ? req->minWarlockLevel.value_or(0) : 0, level);
        EXPECT_EQ(req ? req->pactBoon.value_or("") : "", pact);
        EXPECT_EQ(req ? req->spell.value_or("") : "", spell);
    }
    // Every entry of the data set has been found among our records above. With 32 on both sides,
    // our list cannot hold an invocation that the data set lacks.
    EXPECT_EQ(invocations, 32);
    EXPECT_EQ(idx().of(TemplateKind::Invocation).size(), 32u);

    // Maps the data set's index to our id. The names agree except for the last one, where the data
    // set adds the class name in front.
    const std::map<std::string, std::string> monk = {{"deflect-missiles", "deflect-missiles"},
                                                     {"ki-empowered-strikes", "ki-empowered-strikes"},
                                                     {"tongue-of-the-sun-and-moon", "tongue-of-the-sun-and-moon"},
                                                     {"monk-timeless-body", "timeless-body"}};
    int found = 0;
    for (const auto& f : *features) {
        auto m = monk.find(f["index"].get<std::string>());
        if (m == monk.end()) continue;
        ++found;
        const Strings atLevel = featureIds("monk", f["level"].get<int>());
        // Only membership at the level is tested, since the same level may hold other features as
        // well.
        EXPECT_TRUE(std::count(atLevel.begin(), atLevel.end(), m->second)) << m->second << " at " << f["level"];
    }
    // Makes sure that all four features were really met in the data set. A changed index there
    // would otherwise let the loop skip them without notice.
    EXPECT_EQ(found, 4);
}

// Every compiled-in creature with a twin in the SRD data set against its data: saves,
// skills, experience, passive Perception, reactions and legendary actions as given,
// and the alignment and the defence lists in the pack's words (the English to Russian
// pairs are read off the pack's creatures and their data, so a compiled-in record
// cannot word a phrase other than the pack does).
TEST(BuiltinData, CreaturesWithAnSrdTwinCarryItsStatBlockLines) {
    const auto monsters = srdFile("5e-SRD-Monsters.json");
    if (!monsters) GTEST_SKIP() << "no SRD data set beside the repository";
    // The map holds pointers into the parsed document, which is neither changed nor released
    // before the test ends. It spares a search of the whole array for each creature.
    std::map<std::string, const Json*> byIndex;
    for (const auto& m : *monsters) byIndex[m["index"].get<std::string>()] = &m;

    // Pairs the data set's key with ours. Both the learning pass over the pack and the later
    // comparison use this table, so they cover the same three lists.
    const std::vector<std::pair<const char*, const char*>> defenceLists = {
        {"damage_vulnerabilities", "damageVulnerabilities"},
        {"damage_resistances", "damageResistances"},
        {"damage_immunities", "damageImmunities"}};
    const auto packText = builtinPackText("srd-5e");
    ASSERT_TRUE(packText);
    std::map<std::string, std::string> alignmentRu, defenceRu;
    // The first pair seen sets the translation. A later pair with the same English phrase must
    // bring the same Russian one, so an inconsistency within the pack is reported here before the
    // compiled-in creatures are looked at.
    auto learn = [](std::map<std::string, std::string>& table, const std::string& en, const std::string& ru) {
        auto [it, fresh] = table.emplace(en, ru);
        EXPECT_TRUE(fresh || it->second == ru) << en << ": " << it->second << " / " << ru;
    };
    const Json pack = Json::parse(*packText);
    for (const auto& c : pack["templates"]["creatures"]) {
        auto m = byIndex.find(c["id"].get<std::string>());
        // Each creature of the pack needs its counterpart in the data set, because the
        // translations are learned from such pairs.
        ASSERT_NE(m, byIndex.end()) << c["id"];
        learn(alignmentRu, (*m->second)["alignment"].get<std::string>(), c["alignment"].get<std::string>());
        for (const auto& [en, ru] : defenceLists) {
            const Json& ens = (*m->second)[en];
            const Json ruList = c.value(ru, Json::array());
            // The phrases are paired by position, so lists of unequal length would pair the wrong
            // ones. The test stops here in that case.
            ASSERT_EQ(ens.size(), ruList.size()) << c["id"] << " " << ru;
            for (std::size_t i = 0; i < ens.size(); ++i) learn(defenceRu, ens[i].get<std::string>(), ruList[i].get<std::string>());
        }
    }

    // "skill-sleight-of-hand" -> "sleightOfHand"
    auto camel = [](std::string s) {
        for (std::size_t i; (i = s.find('-')) != std::string::npos;)
            s.replace(i, 2, 1, static_cast<char>(std::toupper(static_cast<unsigned char>(s[i + 1]))));
        return s;
    };
    int twins = 0;
    for (const auto& t : idx().of(TemplateKind::Creature)) {
        auto found = byIndex.find(t->id);
        if (found == byIndex.end()) continue;
        ++twins;
        SCOPED_TRACE(t->id);
        const Json& m = *found->second;
        const CreatureTemplate& c = *t->as<CreatureTemplate>();

        std::map<std::string, int> saves, skills;
        for (const auto& p : m["proficiencies"]) {
            const std::string index = p["proficiency"]["index"];
            // The numbers 13 and 6 are the lengths of the prefixes "saving-throw-" and "skill-".
            // What follows is the ability or skill name, and only the skill needs converting to
            // our spelling.
            if (index.rfind("saving-throw-", 0) == 0) saves[index.substr(13)] = p["value"].get<int>();
            else if (index.rfind("skill-", 0) == 0) skills[camel(index.substr(6))] = p["value"].get<int>();
            else ADD_FAILURE() << index;
        }
        // The maps are compared whole, so a bonus that the data set does not list fails just like
        // a wrong value.
        EXPECT_EQ(c.saves, saves);
        EXPECT_EQ(c.skills, skills);
        EXPECT_EQ(c.xp, std::optional<int>(m["xp"].get<int>()));

        auto alignment = alignmentRu.find(m["alignment"].get<std::string>());
        // Without a learned translation there is nothing to compare with, and the next line would
        // dereference the end iterator.
        ASSERT_NE(alignment, alignmentRu.end()) << "the pack has no creature of alignment " << m["alignment"];
        EXPECT_EQ(c.alignment, std::optional<std::string>(alignment->second));

        // Gives access to the three lists by our field names, so that one loop over defenceLists
        // can serve them all.
        const std::map<std::string, const Strings*> ours = {{"damageVulnerabilities", &c.damageVulnerabilities},
                                                            {"damageResistances", &c.damageResistances},
                                                            {"damageImmunities", &c.damageImmunities}};
        for (const auto& [en, ru] : defenceLists) {
            Strings expected;
            for (const auto& e : m[en]) {
                auto phrase = defenceRu.find(e.get<std::string>());
                // An unknown phrase is reported on the spot and left out of the expected list, so
                // the comparison below may fail for the same creature as a consequence.
                if (phrase == defenceRu.end()) ADD_FAILURE() << "the pack never words " << e;
                else expected.push_back(phrase->second);
            }
            EXPECT_EQ(*ours.at(ru), expected) << ru;
        }
        Strings conditions;
        // Conditions are compared by id in the data set's order, so no translation is needed.
        for (const auto& ci : m["condition_immunities"]) conditions.push_back(ci["index"].get<std::string>());
        EXPECT_EQ(c.conditionImmunities, conditions);

        ASSERT_TRUE(c.senses);
        // The passive value has to close the senses line, after any special senses. A number that
        // merely begins with the right digits does not pass, as the text must end there.
        EXPECT_TRUE(c.senses->ends_with("пассивная Внимательность " +
                                        std::to_string(m["senses"]["passive_perception"].get<int>())))
            << *c.senses;
        EXPECT_EQ(c.languages.has_value(), !m["languages"].get<std::string>().empty());

        // Counting by kind creates a zero for a kind that is absent, which matches the empty array
        // used when the data set has no such section.
        std::map<std::string, std::size_t> perKind;
        for (const auto& a : c.actions) perKind[a.kind]++;
        EXPECT_EQ(perKind["reaction"], m.value("reactions", Json::array()).size());
        EXPECT_EQ(perKind["legendary"], m.value("legendary_actions", Json::array()).size());
    }
    // An exact count, so a creature that loses its twin through a changed id is noticed and not
    // silently left out. It has to be adjusted when a creature with a twin is added.
    EXPECT_EQ(twins, 23);
}

TEST(BuiltinData, PactBoonsAndConditions) {
    struct Case {
        std::string id, name, icon;
    };
    const std::vector<Case> pacts = {
        {"blade", "Пакт Клинка", "ra-sword"}, {"tome", "Пакт Книги", "ra-book"}, {"chain", "Пакт Цепи", "ra-bat"}};
    for (const auto& c : pacts) {
        const PactBoon* p = findPactBoon(c.id);
        ASSERT_NE(p, nullptr) << c.id;
        EXPECT_EQ(p->name, c.name);
        EXPECT_EQ(p->icon, c.icon);
    }
    // The lookup goes by id alone. A display name or an empty string must give null, not a default
    // boon.
    EXPECT_EQ(findPactBoon("Пакт Клинка"), nullptr);
    EXPECT_EQ(findPactBoon(""), nullptr);

    const Template* ex = idx().get(TemplateKind::Condition, "exhaustion");
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(ex->name, "Истощение");
    // Position 0 makes this a test for the beginning of the text. The rest of the description is
    // left free.
    EXPECT_EQ(ex->as<ConditionTemplate>()->text.rfind("Измеряется уровнями 1–6 (накапливаются). ", 0), 0u);
    EXPECT_EQ(idx().get(TemplateKind::Condition, "prone")->name, "Сбит с ног");
}

// Every compiled-in spell with a twin in the SRD data set keeps the twin's numbers: each
// dice expression of the twin's text and higher-level note ("3d10", written "3к10"), and
// each number the twin gives with a unit of distance, time or price ("100-foot radius",
// "8 hours", "25,000 gp").
TEST(BuiltinData, SpellTextsKeepTheSrdDiceAndMeasures) {
    const auto srd = srdFile("5e-SRD-Spells.json");
    if (!srd) GTEST_SKIP() << "no SRD data set beside the repository";
    std::map<std::string, std::string> srdText;
    // Joins the description and the note on higher levels into one text per spell, separated by
    // line breaks so that a number at the end of one paragraph cannot run into the next.
    for (const auto& sp : *srd) {
        std::string text;
        for (const char* key : {"desc", "higher_level"})
            for (const auto& para : sp.value(key, Json::array())) text += para.get<std::string>() + "\n";
        srdText[sp["index"].get<std::string>()] = text;
    }
    // A kind describes one sort of number by two patterns, one for the English text and one for
    // ours. Both place the value in the first group, which is what findAll() returns.
    struct Kind {
        const char* what;
        std::string srdPattern;  // the twin's values, as the first group
        std::string ourPattern;  // our text's values of that kind
    };
    // The English measure pattern requires a unit after the number, while ours accepts any number.
    // The check thus shows that the value occurs somewhere in our text, but not that it stands
    // next to the right unit.
    const std::vector<Kind> kinds = {
        {"dice", R"((?<!\d)(\d+d\d+))", R"((?<!\d)(\d+к\d+)(?!\d))"},
        // "25 000" with a plain or a no-break space between the groups
        {"measure", R"((?<![\d,])(\d{1,3}(?:,\d{3})*|\d+)[ -](?:feet|foot|minutes?|hours?|days?|rounds?|miles?|gp)\b)",
         R"((?<!\d)(\d+(?:[ \x{00A0}]\d{3})*)(?!\d))"},
    };
    // "3d10" as we write it, "3к10"; "25,000" as "25000".
    const auto ourForm = [](const std::string& srdValue) {
        std::string out;
        for (const char c : srdValue) {
            // The search ignores case, so a capital D can also turn up and is converted too.
            // Dropping the comma turns "25,000" into "25000", the same form that our numbers get
            // below.
            if (c == 'd' || c == 'D') out += "к";
            else if (c != ',') out += c;
        }
        return out;
    };
    int twins = 0;
    for (const auto& t : idx().of(TemplateKind::Spell)) {
        const auto twin = srdText.find(t->id);
        if (twin == srdText.end()) continue;
        ++twins;
        // Reads the text from the stored JSON, and a spell without one gives an empty string. Each
        // number of its twin would then be reported as missing.
        const std::string text = t->raw.value("text", "");
        for (const auto& k : kinds) {
            // A set is enough, because only the presence of a value counts. A value that the SRD
            // text repeats needs to appear just once in ours, and extra numbers in our text are
            // accepted.
            std::set<std::string> ours;
            for (auto v : findAll(k.ourPattern, text)) {
                // Removes the spaces between groups of digits, so "25 000" becomes "25000". The
                // no-break space takes two bytes in UTF-8, which is why the erased length comes
                // from the string and is not a fixed 1.
                for (const std::string_view space : {" ", "\u00A0"})
                    for (auto at = v.find(space); at != std::string::npos; at = v.find(space)) v.erase(at, space.size());
                ours.insert(v);
            }
            for (const auto& v : findAll(k.srdPattern, twin->second))
                EXPECT_TRUE(ours.count(ourForm(v))) << t->id << ": the " << k.what << " " << v << " of the SRD text is missing";
        }
    }
    EXPECT_GT(twins, 100);
}

TEST(BuiltinData, TextsAreNonEmptyAndCleanRussian) {
    const auto texts = allTexts();
    // Confirms that allTexts() really collected the data. With an empty list the loop below would
    // pass without testing anything.
    EXPECT_GT(texts.size(), 500u);
    for (const auto& t : texts) {
        EXPECT_FALSE(t.text.empty()) << t.where;
        // GoogleTest evaluates the streamed message only when the check fails. The index 0 is
        // therefore used only when there is at least one mixed word to show.
        EXPECT_TRUE(mixedWords(t.text).empty()) << t.where << ": " << mixedWords(t.text)[0];
        // Looks for two spaces in a row, a typical trace of edited or joined sentences.
        EXPECT_EQ(t.text.find("  "), std::string::npos) << t.where;
    }
}

// Tests the helper itself, since the check on the texts would also pass if the detector never
// reported anything.
TEST(BuiltinData, MixedWordDetectorCatchesLatinLookalikes) {
    // "Сверхcanализация" with a Latin c, a, n; "КД" and "ra-sword" are fine.
    EXPECT_EQ(mixedWords("Сверхcanализация"), (Strings{"Сверхcanализация"}));
    EXPECT_EQ(mixedWords("Ваш КД равен 13, иконка ra-sword."), Strings{});
    // The literal is split because a hex escape takes in as many hex digits as follow: written
    // together, the "a" would become part of the escape after A1. The two adjacent literals are
    // joined only after the escapes have been read.
    EXPECT_EQ(mixedWords("\xD0\xA1" "a"), (Strings{"\xD0\xA1" "a"}));  // Cyrillic С + Latin a
}

TEST(BuiltinData, MalformedFilesFailWithTheirName) {
    const std::string ok = R"([{"id": "x", "name": "X"}])";
    // Builds the smallest valid set of files and applies one change to it. The name decides
    // whether a file is replaced or added, and an empty text removes the file instead.
    auto files = [&](const std::string& name, const std::string& text) {
        std::vector<std::pair<std::string, std::string>> set = {
            {"classes.json", ok}, {"races.json", ok}, {"backgrounds.json", ok}, {"feats.json", ok},
            {"invocations.json", ok}, {"conditions.json", ok}};
        bool replaced = false;
        for (auto& [n, t] : set)
            if (n == name) t = text, replaced = true;
        // A name outside the six required files is appended, as for "spells.json" or "items.json".
        // With both arguments empty nothing is added, and the erase below finds no match either,
        // so the minimal set comes back unchanged.
        if (!replaced && !text.empty()) set.push_back({name, text});
        if (text.empty()) std::erase_if(set, [&](const auto& p) { return p.first == name; });
        return set;
    };
    // Copies the pairs into the form the loader expects. The set passed in stays alive until the
    // index has been built and returned.
    auto build = [](const std::vector<std::pair<std::string, std::string>>& set) {
        std::vector<embedded::File> fs;
        for (const auto& [n, t] : set) fs.push_back({n, t});
        return buildBuiltinIndex(fs);
    };

    // The minimal valid set loads; spells, items and creatures are optional.
    const auto minimal = build(files("", ""));
    EXPECT_EQ(minimal.of(TemplateKind::Class).size(), 1u);
    EXPECT_EQ(minimal.of(TemplateKind::Spell).size(), 0u);
    // These elements have just an id and no name, and they still load. Together with the zero
    // count above, this shows the file being optional and being read when present.
    const auto withSpells = build(files("spells.json", R"([{"id": "a"}, {"id": "b"}])"));
    EXPECT_EQ(withSpells.of(TemplateKind::Spell).size(), 2u);

    struct Case {
        std::string file, text;  // empty text: the file is missing
    };
    // Each row breaks one rule in one file while the other files stay valid, so the error can come
    // only from the file named in the row.
    const std::vector<Case> cases = {
        {"classes.json", "[{\"id\": \"x\""},                     // not JSON
         {"races.json", R"({"id": "x"})"},                       // not an array
         {"feats.json", R"([{"name": "без id"}])"},              // no id
         {"conditions.json", R"([{"id": ""}])"},                 // empty id
         {"invocations.json", R"([{"id": 5}])"},                 // id of the wrong type
         {"backgrounds.json", R"([{"id": "a"}, {"id": "a"}])"},  // repeated id
         {"items.json", R"([1, 2])"},                            // elements not objects
         {"backgrounds.json", ""},                               // missing
    };
    for (const auto& c : cases) {
        try {
            build(files(c.file, c.text));
            // Reached only if building succeeded, which is itself the failure in this test.
            ADD_FAILURE() << c.file << " " << c.text << ": no error";
        } catch (const std::runtime_error& e) {
            // The message has to contain the file's name, so that a broken data file can be found
            // from the error alone. An exception of another type is not caught here and fails the
            // test as well.
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
        }
    }
    // The pact list goes through its own parser, so the rules on repeated ids and on the outer
    // array are checked for it separately.
    EXPECT_THROW(parsePactBoons("[{\"id\": \"blade\"}, {\"id\": \"blade\"}]"), std::runtime_error);
    EXPECT_THROW(parsePactBoons("{}"), std::runtime_error);
}

// Every class's weapon proficiencies as the data set words them: "длинные мечи", not
// "мечи" (which would read as greatswords too).
TEST(BuiltinData, ClassWeaponProficienciesFollowTheSrdData) {
    const auto classes = srdFile("5e-SRD-Classes.json");
    if (!classes) GTEST_SKIP() << "no SRD data set beside the repository";
    // Gives our wording for each weapon entry of the data set. Proficiencies that are not in this
    // table are ignored, so a weapon name missing here would make our own word for it look
    // unexpected.
    const std::map<std::string, std::string> ru = {
        {"Simple Weapons", "простое"},     {"Martial Weapons", "воинское"}, {"Longswords", "длинные мечи"},
        {"Rapiers", "рапиры"},             {"Shortswords", "короткие мечи"}, {"Hand crossbows", "ручные арбалеты"},
        {"Clubs", "дубинки"},              {"Daggers", "кинжалы"},          {"Javelins", "метательные копья"},
        {"Maces", "булавы"},               {"Quarterstaffs", "боевые посохи"}, {"Sickles", "серпы"},
        {"Spears", "копья"},               {"Darts", "дротики"},            {"Slings", "пращи"},
        {"Scimitars", "скимитары"},        {"Crossbows, light", "лёгкие арбалеты"}};
    int checked = 0;
    for (const auto& c : *classes) {
        const std::string id = c["index"].get<std::string>();
        SCOPED_TRACE(id);
        const ClassTemplate* cls = idx().cls(id);
        ASSERT_TRUE(cls);
        // Sets are used on both sides, so the order of the proficiencies in a class record does
        // not matter.
        std::set<std::string> expected;
        for (const auto& p : c["proficiencies"])
            if (auto it = ru.find(p["name"].get<std::string>()); it != ru.end()) expected.insert(it->second);
        // Copied into a set that can be changed, because one word is replaced below before the
        // comparison. The record in the index is left as it is.
        std::set<std::string> ours(cls->weaponProficiencies.begin(), cls->weaponProficiencies.end());
        // The wizard's and sorcerer's quarterstaff reads "посохи" in their lists.
        if (ours.erase("посохи")) ours.insert("боевые посохи");
        EXPECT_EQ(ours, expected);
        ++checked;
    }
    // All twelve classes must have been compared. An empty file or a shortened one would otherwise
    // pass.
    EXPECT_EQ(checked, 12);
}

// Every class's starting equipment against the data set, line by line: fixed items
// as lines of one option, "(a) … or (b) …" as options, "any martial weapon" as one
// pick per weapon over the category's items; compiled-in twins by their own ids.
TEST(BuiltinData, ClassStartingEquipmentFollowsTheSrdData) {
    const auto classes = srdFile("5e-SRD-Classes.json");
    const auto categories = srdFile("5e-SRD-Equipment-Categories.json");
    if (!classes || !categories) GTEST_SKIP() << "no SRD data set beside the repository";
    // Two items have different ids in the data set and in our records. The conversion is applied
    // in id(), so that fixed items, options and whole categories all benefit from it.
    const std::map<std::string, std::string> twins = {{"leather-armor", "leather"}, {"crossbow-light", "light-crossbow"}};
    auto id = [&](const Json& ref) {
        const std::string i = ref["index"].get<std::string>();
        const auto t = twins.find(i);
        return t == twins.end() ? i : t->second;
    };
    // Returns the items of a category in the data set's order, already converted to our ids. An
    // unknown category gives an empty list, which the callers must not pass on to front() and
    // back().
    auto category = [&](const std::string& index) {
        std::vector<std::string> out;
        for (const auto& c : *categories)
            if (c["index"] == index)
                for (const auto& e : c["equipment"]) out.push_back(id(e));
        return out;
    };
    // One option of the data set as our gear entries: "ref×qty" or "[first..last]".
    std::function<std::vector<std::string>(const Json&)> theirs = [&](const Json& o) -> std::vector<std::string> {
        // Turns one option into comparable strings. It is held in a std::function because an
        // option of type "multiple" contains further options, and the lambda has to call itself
        // for them.
        const std::string type = o["option_type"];
        // An item with a count becomes a single string, for example "dagger×2" for two daggers.
        // Our side writes its reference and quantity in the same way.
        if (type == "counted_reference") return {id(o["of"]) + "×" + std::to_string(o["count"].get<int>())};
        if (type == "multiple") {
            std::vector<std::string> out;
            for (const auto& i : o["items"])
                for (auto& s : theirs(i)) out.push_back(s);
            return out;
        }
        const Json& choice = o["choice"];
        const auto items = category(choice["from"]["equipment_category"]["index"]);
        // Choosing two from a category gives the same string twice, as our records hold one entry
        // per pick. The string names the first item, the last item and the number of items, so the
        // length and both ends of the list are compared but not each item between them.
        return std::vector<std::string>(static_cast<std::size_t>(choice["choose"].get<int>()),
                                        "[" + items.front() + ".." + items.back() + "]" + std::to_string(items.size()));
    };
    // Writes our gear entries in the notation used above. An entry with neither an item nor a
    // choice appears as "?", which cannot match anything from the data set.
    auto ours = [](const StartingOption& o) {
        std::vector<std::string> out;
        for (const auto& g : o.items)
            out.push_back(g.choose.empty() ? g.ref.value_or("?") + "×" + std::to_string(g.qty)
                                           : "[" + g.choose.front() + ".." + g.choose.back() + "]" +
                                                 std::to_string(g.choose.size()));
        return out;
    };
    int checked = 0;
    for (const auto& c : *classes) {
        const std::string cid = c["index"].get<std::string>();
        SCOPED_TRACE(cid);
        const ClassTemplate* cls = idx().cls(cid);
        ASSERT_TRUE(cls);
        // The nesting is line, then option, then the items of that option. Fixed items take part
        // as lines with one option holding one item.
        std::vector<std::vector<std::vector<std::string>>> expected, got;
        for (const auto& e : c["starting_equipment"])
            expected.push_back({{id(e["equipment"]) + "×" + std::to_string(e["quantity"].get<int>())}});
        for (const auto& line : c["starting_equipment_options"]) {
            std::vector<std::vector<std::string>> options;
            // A line either lists its options or names a whole category. The second form becomes
            // one option with a single pick.
            if (line["from"]["option_set_type"] == "options_array") {
                for (const auto& o : line["from"]["options"]) options.push_back(theirs(o));
            } else {
                const auto items = category(line["from"]["equipment_category"]["index"]);
                options.push_back({"[" + items.front() + ".." + items.back() + "]" + std::to_string(items.size())});
            }
            expected.push_back(options);
        }
        for (const auto& line : cls->startingEquipment) {
            std::vector<std::vector<std::string>> options;
            for (const auto& o : line.options) options.push_back(ours(o));
            got.push_back(options);
        }
        // The order counts at each depth: our record must have the fixed items first and the
        // choices after them, because the expected list is filled in that sequence.
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(cls->startingGold);
        ++checked;
    }
    EXPECT_EQ(checked, 12);
}

// Every trait of every SRD race and its subrace is in our merged race record under
// the data set's index, and the skill, weapon and tool proficiencies they give are
// data the sheet applies.
TEST(BuiltinData, RaceTraitsFollowTheSrdData) {
    const auto races = srdFile("5e-SRD-Races.json");
    const auto subraces = srdFile("5e-SRD-Subraces.json");
    if (!races || !subraces) GTEST_SKIP() << "no SRD data set beside the repository";
    // The data set's race (and subrace) -> our record.
    const std::map<std::string, std::string> ours = {
        {"dwarf", "dwarf-hill"}, {"elf", "elf-high"}, {"halfling", "halfling-lightfoot"}, {"gnome", "gnome-rock"},
        {"human", "human"},      {"dragonborn", "dragonborn"}, {"half-elf", "half-elf"}, {"half-orc", "half-orc"},
        {"tiefling", "tiefling"}};
    int checked = 0;
    for (const auto& r : *races) {
        const std::string index = r["index"];
        SCOPED_TRACE(index);
        // at() throws for a race that the map above does not know, so a new race in the data set
        // fails the test instead of passing unseen.
        const RaceTemplate* race = idx().race(ours.at(index));
        ASSERT_TRUE(race);
        // Expected traits come from the race and from all its subraces in the data set, since our
        // record merges the two.
        std::set<std::string> expected, got;
        for (const auto& t : r["traits"]) expected.insert(t["index"].get<std::string>());
        for (const auto& s : r["subraces"])
            for (const auto& sub : *subraces)
                if (sub["index"] == s["index"])
                    for (const auto& t : sub["racial_traits"]) expected.insert(t["index"].get<std::string>());
        // Traits of ours that the data set does not have are left out before the comparison. The
        // test thus finds missing traits, while additional ones are allowed.
        for (const auto& t : race->traits)
            if (t.id && expected.count(*t.id)) got.insert(*t.id);
        EXPECT_EQ(got, expected);
        ++checked;
    }
    EXPECT_EQ(checked, 9);

    // Returns a reference into the index, so no trait is copied. If the trait is missing, a
    // failure is recorded and a static empty trait returned. It has to be static because the
    // reference is used after the lambda has ended.
    auto trait = [&](const std::string& race, const std::string& id) -> const Trait& {
        static const Trait none;
        for (const auto& t : idx().race(race)->traits)
            if (t.id == id) return t;
        ADD_FAILURE() << race << " has no " << id;
        return none;
    };
    // Picks out the weapon names that the trait grants as modifiers, which is data the sheet can
    // apply, in contrast to the trait's descriptive text.
    auto weaponWords = [](const Trait& t) {
        std::vector<std::string> out;
        for (const auto& m : t.modifiers)
            if (m.target.kind == "weaponProficiency") out.push_back(std::get<std::string>(m.value));
        return out;
    };
    EXPECT_EQ(weaponWords(trait("dwarf-hill", "dwarven-combat-training")),
              (std::vector<std::string>{"боевые топоры", "ручные топоры", "лёгкие молоты", "боевые молоты"}));
    EXPECT_EQ(weaponWords(trait("elf-high", "elf-weapon-training")),
              (std::vector<std::string>{"длинные мечи", "короткие мечи", "короткие луки", "длинные луки"}));
    // The trait is looked up again on each line, and the presence of its choice is asserted before
    // the next line reads through it.
    ASSERT_TRUE(trait("dwarf-hill", "tool-proficiency").toolChoice);
    EXPECT_EQ(trait("dwarf-hill", "tool-proficiency").toolChoice->from,
              (std::vector<std::string>{"smiths-tools", "brewers-supplies", "masons-tools"}));
    ASSERT_TRUE(trait("half-elf", "skill-versatility").skillChoice);
    EXPECT_EQ(trait("half-elf", "skill-versatility").skillChoice->count, 2);
    ASSERT_TRUE(trait("half-elf", "half-elf-asi").abilityChoice);
    EXPECT_EQ(trait("half-elf", "half-elf-asi").abilityChoice->count, 2);
    EXPECT_EQ(trait("dragonborn", "draconic-ancestry").options.size(), 10u);
    EXPECT_EQ(trait("elf-high", "extra-language").languageChoice, 1);
    EXPECT_EQ(idx().race("half-orc")->skillProficiencies, std::optional<std::vector<std::string>>({"intimidation"}));
    EXPECT_EQ(idx().race("elf-high")->skillProficiencies, std::optional<std::vector<std::string>>({"perception"}));
}

// Tool proficiencies against the data set: a class's fixed tools by their words, its
// tool choice (the bard's three instruments, the monk's tool or instrument) as item
// ids in the data set's order; the dwarf's tool choice the same way.
TEST(BuiltinData, ToolProficienciesFollowTheSrdData) {
    const auto classes = srdFile("5e-SRD-Classes.json");
    const auto traits = srdFile("5e-SRD-Traits.json");
    if (!classes || !traits) GTEST_SKIP() << "no SRD data set beside the repository";
    const std::map<std::string, std::string> words = {{"thieves-tools", "воровские инструменты"},
                                                      {"herbalism-kit", "набор травника"}};
    // The references of an option set, nested choices flattened in order.
    std::function<void(const Json&, std::vector<std::string>&)> refs = [&](const Json& from, std::vector<std::string>& out) {
        // Nested choices are followed in place, so their references end up between those of the
        // surrounding options in reading order. Options of any other type are ignored.
        for (const auto& o : from["options"]) {
            if (o["option_type"] == "reference") out.push_back(o["item"]["index"]);
            else if (o["option_type"] == "choice") refs(o["choice"]["from"], out);
        }
    };
    int checked = 0;
    for (const auto& c : *classes) {
        const std::string id = c["index"];
        SCOPED_TRACE(id);
        const ClassTemplate* cls = idx().cls(id);
        ASSERT_TRUE(cls);
        // Filled in the order of the data set's proficiencies and compared as a list, so our
        // record must keep that order. Entries without a translation in the table above are passed
        // over.
        Strings fixed;
        for (const auto& p : c["proficiencies"])
            if (auto w = words.find(p["index"].get<std::string>()); w != words.end()) fixed.push_back(w->second);
        EXPECT_EQ(cls->toolProficiencies, fixed);
        std::optional<std::pair<int, Strings>> choice;
        for (const auto& pc : c["proficiency_choices"]) {
            Strings from;
            refs(pc["from"], from);
            // The data set's monk list also holds the disguise and forgery kits, which the
            // SRD's own table of artisan's tools (its equipment category) does not.
            std::erase_if(from, [](const std::string& i) { return i == "disguise-kit" || i == "forgery-kit"; });
            // Skill choices are recognised by the prefix of their first entry and are not handled
            // here. What remains is the tool choice, and if there were several, the last one would
            // be kept.
            if (!from.empty() && from.front().rfind("skill-", 0) != 0) choice = std::make_pair(pc["choose"].get<int>(), from);
        }
        if (choice) {
            ASSERT_TRUE(cls->toolChoices);
            EXPECT_EQ(cls->toolChoices->count, choice->first);
            EXPECT_EQ(cls->toolChoices->from, choice->second);
        } else {
            // A class without a tool choice in the data set must not have one in our record
            // either.
            EXPECT_FALSE(cls->toolChoices);
        }
        ++checked;
    }
    EXPECT_EQ(checked, 12);
    for (const auto& t : *traits)
        if (t["index"] == "tool-proficiency") {
            Strings from;
            // Uses the same flattening as for the classes. The order of the items is compared as
            // well.
            refs(t["proficiency_choices"]["from"], from);
            for (const auto& tr : idx().race("dwarf-hill")->traits)
                if (tr.id == "tool-proficiency") {
                    ASSERT_TRUE(tr.toolChoice);
                    EXPECT_EQ(tr.toolChoice->from, from);
                    EXPECT_EQ(tr.toolChoice->count, t["proficiency_choices"]["choose"].get<int>());
                }
        }
}

// A class feature that the SRD says takes a bonus action, a reaction or an action
// says so too, in words the combat sheet sorts by. Features whose SRD record is only
// the heading of options recorded apart (ki, the hunter's picks) are left out.
TEST(BuiltinData, FeatureActionWordsFollowTheSrdText) {
    const auto features = srdFile("5e-SRD-Features.json");
    if (!features) GTEST_SKIP() << "no SRD data set beside the repository";
    std::map<std::string, std::string> srd;
    for (const auto& f : *features) {
        std::string desc;
        for (const auto& d : f["desc"]) desc += d.get<std::string>() + " ";
        // Lower case is needed because the searches below are case-sensitive, and a sentence may
        // begin with "Bonus action" or "Reaction".
        std::transform(desc.begin(), desc.end(), desc.begin(), ::tolower);
        srd[f["index"]] = desc;
    }
    const std::set<std::string> split = {"ki", "hunters-prey", "superior-hunters-defense", "hide-in-plain-sight"};
    // Covers phrases such as "use your action", "as an action" and "action to". The last one also
    // matches within "bonus action to", so a text may count as both bonus and action, which the
    // comparison below allows for.
    const std::regex action(R"(\b(?:use|take) (?:your|an|the attack) action\b|\bas an action\b|\baction to\b)");
    int compared = 0;
    for (const auto& t : idx().of(TemplateKind::Class))
        for (const auto& [lvl, feats] : t->as<ClassTemplate>()->progression)
            for (const auto& f : feats) {
                const auto it = srd.find(f.id);
                // Features are matched by id, and those without a record of the same id are
                // skipped. The lower bound on the count at the end keeps this from emptying the
                // test.
                if (it == srd.end() || split.count(f.id)) continue;
                const std::string& d = it->second;
                // An English text may mention several kinds of action, so all of them are
                // collected. Our side yields a single group, and it is enough that this group is
                // one of them.
                std::set<std::string> theirs;
                if (d.find("bonus action") != std::string::npos) theirs.insert("bonus");
                if (d.find("reaction") != std::string::npos) theirs.insert("reaction");
                if (std::regex_search(d, action)) theirs.insert("action");
                const std::string ours = actionGroup(f.text);
                // With no action phrase in the English text, ours must not contain one either. A
                // stray "действием" in a passive feature is caught here.
                if (theirs.empty()) {
                    EXPECT_EQ(ours, "passive") << t->id << "/" << f.id << ": " << f.text;
                } else {
                    EXPECT_TRUE(theirs.count(ours)) << t->id << "/" << f.id << " is " << ours << ": " << f.text;
                }
                ++compared;
            }
    EXPECT_GT(compared, 100);
}

// The draconic sorcerer's ancestor and the dragonborn's give each dragon the same
// damage type, written once the same way.
TEST(BuiltinData, DraconicAncestryTableIsTheSameForSorcerersAndDragonborn) {
    std::string dragonborn, sorcerer;
    for (const auto& t : idx().race("dragonborn")->traits)
        if (t.id == "draconic-ancestry") dragonborn = t.text;
    for (const auto& [lvl, feats] : idx().cls("sorcerer")->progression)
        for (const auto& f : feats)
            if (f.id == "dragon-ancestor") sorcerer = f.text;
    const auto colon = dragonborn.find(": ");
    ASSERT_NE(colon, std::string::npos);
    // Everything after the first colon and space in the dragonborn's trait is taken as the table.
    // The sorcerer's text must contain it character for character, so a change to one of the two
    // has to be made in the other too.
    const std::string table = dragonborn.substr(colon + 2);
    EXPECT_NE(sorcerer.find(table), std::string::npos) << sorcerer;
    // Ties the selectable options to the same table: the damage type of each option must appear in
    // it. The check is for the word anywhere in the table, not for its pairing with a certain
    // dragon.
    for (const auto& t : idx().race("dragonborn")->traits)
        for (const auto& o : t.options) EXPECT_NE(table.find(*o.damageType), std::string::npos) << o.id;
}

// A compiled-in creature with an SRD twin lists the SRD's actions as its actions and
// its special abilities among the traits (the goblin's Nimble Escape is a trait that
// mentions a bonus action, not an action of the stat block).
TEST(BuiltinData, CreatureActionsAndTraitsFollowTheSrdStatBlock) {
    const auto monsters = srdFile("5e-SRD-Monsters.json");
    if (!monsters) GTEST_SKIP() << "no SRD data set beside the repository";
    int compared = 0;
    for (const auto& m : *monsters) {
        // Here the data set leads and our index is asked for each monster. A null result just
        // means that the monster is not compiled in.
        const Template* t = idx().get(TemplateKind::Creature, m["index"].get<std::string>());
        if (!t) continue;
        SCOPED_TRACE(t->id);
        const CreatureTemplate& c = *t->as<CreatureTemplate>();
        // Actions and bonus actions are counted together, while reactions and legendary actions
        // are left to the other creature test.
        const auto actions = std::count_if(c.actions.begin(), c.actions.end(),
                                           [](const CreatureAction& a) { return a.kind == "action" || a.kind == "bonus"; });
        EXPECT_EQ(static_cast<std::size_t>(actions), m.value("actions", Json::array()).size());
        // Our record may have more traits than the data set, but not fewer. The number of actions,
        // in contrast, has to agree exactly.
        EXPECT_GE(c.traits.size(), m.value("special_abilities", Json::array()).size());
        ++compared;
    }
    EXPECT_GT(compared, 15);
}

// The acolyte's personality tables are the SRD's, entry by entry in our words: as
// many entries in each table, and each ideal under the SRD's heading.
TEST(BuiltinData, AcolytePersonalityFollowsTheSrd) {
    const auto backgrounds = srdFile("5e-SRD-Backgrounds.json");
    if (!backgrounds) GTEST_SKIP() << "no SRD data set beside the repository";
    // Points into the parsed document, which stays alive for the whole test. It remains null if
    // the background is not there, and the assertion below then ends the test.
    const Json* acolyte = nullptr;
    for (const auto& b : *backgrounds)
        if (b["index"] == "acolyte") acolyte = &b;
    ASSERT_TRUE(acolyte);
    const BackgroundTemplate* ours = idx().background("acolyte");
    ASSERT_TRUE(ours);
    const std::pair<const char*, const char*> tables[] = {
        {"Черта характера", "personality_traits"}, {"Идеал", "ideals"}, {"Привязанность", "bonds"}, {"Слабость", "flaws"}};
    for (const auto& [label, key] : tables) {
        SCOPED_TRACE(label);
        const auto t = std::find_if(ours->personalization.begin(), ours->personalization.end(),
                                    [&](const PersonalizationTable& p) { return p.label == label; });
        // The table is dereferenced on the next line. As this loop also covers the ideals, the
        // second search for them further down can rely on finding them.
        ASSERT_NE(t, ours->personalization.end());
        EXPECT_EQ(t->options.size(), (*acolyte)[key]["from"]["options"].size());
    }
    // Translates the heading of each ideal. The texts themselves are worded freely, so only the
    // heading can be compared.
    const std::map<std::string, std::string> headings = {{"Tradition", "Традиция"}, {"Charity", "Милосердие"},
                                                         {"Change", "Перемены"},   {"Power", "Власть"},
                                                         {"Faith", "Вера"},        {"Aspiration", "Стремление"}};
    const auto& ideals = (*acolyte)["ideals"]["from"]["options"];
    const auto ourIdeals = std::find_if(ours->personalization.begin(), ours->personalization.end(),
                                        [](const PersonalizationTable& p) { return p.label == "Идеал"; });
    // Both lists are read with the same index below, so their sizes must agree first.
    ASSERT_EQ(ourIdeals->options.size(), ideals.size());
    for (std::size_t i = 0; i < ideals.size(); ++i) {
        const std::string desc = ideals[i].value("desc", "");
        // The heading is the part before the first full stop, so a text beginning "Charity." gives
        // "Charity". Without a full stop the whole text would be taken, and the assertion below
        // would show it.
        const std::string heading = desc.substr(0, desc.find('.'));
        ASSERT_TRUE(headings.count(heading)) << desc;
        // Our ideal has to begin with the translated heading and a colon, for example
        // "Милосердие:". The comparison goes by position, so our ideals must also follow the SRD's
        // order.
        EXPECT_EQ(ourIdeals->options[i].rfind(headings.at(heading) + ":", 0), 0u) << ourIdeals->options[i];
    }
}
