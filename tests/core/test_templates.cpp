/*
 * Checks how template records are read from JSON into typed values and written back. Each test
 * feeds parseTemplate a record or fills a Template by hand, then looks at the typed body through
 * as<T>() or at the text from templateToJson. The record table is shared by several tests, which
 * pick entries by position. Two rules run through the checks: stored data that the types don't
 * know must survive a read and write, and wrong-typed input must turn into defaults or be dropped
 * instead of failing. Many comparisons use dump(), so key order and number form count as well as
 * values.
 */
#include "core/templates.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vm;

namespace {

// Throws on malformed text, so a typing mistake in a test record ends that test with an exception
// and not with a failed comparison.
Json parse(const char* text) { return Json::parse(text); }

// One realistic record per kind, each with unknown fields at the top and inside
// nested records, odd key orders and numbers in their stored form.
struct RoundTripCase {
    // Passed to parseTemplate next to the text, since most records don't name their template kind.
    // The "kind" key inside items and creatures is a field of the record, such as "armor".
    TemplateKind kind;
    // The literals use the J delimiter because some values contain a bracket followed by a quote,
    // as in "max(1, cha)", which would end a plain raw string too early.
    const char* json;
};

// Tests below use fixed positions: 0 class, 1 race, 3 feat, 5 and 6 items, 8 and 11 creatures, 12
// spell, 13 and 14 items. Add new records at the end, because one put in earlier shifts those
// positions and the tests would read the wrong record.
const RoundTripCase kRecords[] = {
    {TemplateKind::Class, R"J({"_kind":"class","_v":1,"id":"bard","name":"Бард","source":"SRD 5.1","hitDie":8,
      "saveProficiencies":["dex","cha"],"primaryAbility":["cha"],
      "skillChoices":{"from":[],"count":3},"armorProficiencies":["лёгкие"],
      "weaponProficiencies":["простое","длинный меч"],"toolProficiencies":["три музыкальных инструмента"],
      "spellcasting":{"type":"known","ability":"cha","slotProgression":"full","x-note":"known list"},
      "resources":[{"id":"bardic-inspiration","name":"Вдохновение барда","max":"max(1, cha)","recharge":"long",
                    "shortRestFromLevel":5,"display":"pips","x-color":"gold"},
                   {"id":"song","name":"Песнь","maxByLevel":[0,2,2,3],"minLevel":2,"recharge":"short"}],
      "progression":{"1":[{"feature":{"id":"f1","name":"Вдохновение","text":"Бонусное действие…"},"x-icon":"ra-harp"},
                          {"note":"ignored entry without a feature"}],
                     "3":[{"feature":{"name":"Коллегия","text":"…","id":"f3"}}]},
      "subclasses":[{"id":"lore","name":"Коллегия знаний","chooseAt":3,"progression":{"3":[{"feature":{"id":"s3","name":"Острое слово","text":"…"}}]},"x-book":"PHB"}],
      "homebrewTag":"x"})J"},
    {TemplateKind::Race, R"J({"id":"dwarf-hill","name":"Холмовой дварф","source":"SRD 5.1",
      "abilityBonuses":{"con":2,"wis":1},"speed":25,"size":"Средний","languages":["Общий","Дварфийский"],
      "text":"Крепкий народ.","traits":[{"id":"t1","name":"Тёмное зрение","text":"60 фт.","x-range":60}],
      "subraces":[{"id":"sr1","name":"Глубинный","abilityBonuses":{"str":1},"speed":30,"x-rare":true}],
      "skillProficiencies":[],"damageResistances":["яд"],"futureField":{"a":[1,2]}})J"},
    {TemplateKind::Background, R"J({"id":"acolyte","name":"Прислужник","source":"SRD 5.1",
      "skillProficiencies":["insight","religion"],"skillChoices":{"count":1,"from":[]},
      "tools":[],"languages":"два на выбор","equipment":"Символ веры, 15 зм",
      "gear":[{"ref":"holy-symbol"},{"ref":"incense","qty":5},{"choose":["prayer-book","prayer-wheel"],"label":"молитвенник"},{"note":"облачение"}],
      "money":{"gp":15,"x-gems":2},"feature":{"name":"Приют верующих","text":"…","x":1},
      "personalization":[{"label":"Идеал","options":["Традиция","Милосердие"]}],
      "aliases":["Служитель"],"unknown":null})J"},
    {TemplateKind::Feat, R"J({"id":"tough","name":"Крепкий","source":"SRD","text":"Больше хитов.",
      "modifiers":[{"target":{"kind":"hpMax"},"value":"2 * level","x-why":"feat"},
                   {"target":{"kind":"abilityScore","ability":"con"},"value":1.0},
                   {"target":{"kind":"speed"},"value":2.5}],
      "abilityChoice":{"options":["str","con"],"amount":1},"saveProfFromChoice":false,
      "resource":{"name":"Удача","max":3,"recharge":"long"},
      "rollHints":[{"mode":"advantage","on":"save","when":"против яда"}],
      "spellGrant":{"cantrips":2,"level1":1,"chooseClass":true,"oncePerRest":true},"extra":[1]})J"},
    {TemplateKind::Spell, R"J({"id":"fireball","name":"Огненный шар","source":"SRD","level":3,"school":"evocation",
      "classes":["sorcerer","wizard"],"castingTime":"1 действие","range":"150 фт","components":"В, С, М",
      "duration":"Мгновенная","concentration":false,"ritual":false,"damageFormula":"8d6","save":"dex",
      "tags":["урон","AoE"],"text":"Взрыв пламени.","scaling":{"mode":"slot","note":"+1d6 за круг"},"srdIndex":"fireball"})J"},
    {TemplateKind::Item, R"J({"id":"studded-leather","name":"Проклёпанная кожа","source":"SRD 5.1","kind":"armor",
      "weight":13,"cost":"45 зм","armor":{"type":"light","baseAC":12,"dexCap":null,"x":0},
      "requiresAttunement":false,"tags":["x"]})J"},
    {TemplateKind::Item, R"J({"id":"longsword","name":"Длинный меч","kind":"weapon","rarity":"редкий","weight":0.5,
      "requiresAttunement":true,"modifiers":[{"target":{"kind":"save","ability":"wis"},"value":1}],
      "weapon":{"category":"martial","reach":"melee","damage":"1d8","damageType":"рубящий",
                "properties":["универсальное (1d10)"],"x-mastery":"sap"},"damageResistances":["огонь"]})J"},
    {TemplateKind::Creature, R"J({"id":"wolf","name":"Волк","source":"SRD 5.1","kind":"Зверь","icon":"ra-wolf-head",
      "size":"Среднее","cr":"1/4","ac":13,"hp":11,"hitDice":"2к8+2","speed":"40 фт","proficiency":2,
      "abilities":{"str":12,"dex":15,"con":12,"int":3,"wis":12,"cha":6},
      "traits":[{"name":"Тонкий нюх","text":"…"}],
      "actions":[{"name":"Укус","kind":"action","text":"…","stats":[{"kind":"attack","label":"Атака","ability":"dex"},
                 {"kind":"damage","label":"Урон","formula":"2d4 + str"},{"kind":"flat","label":"Сбить","value":"СЛ 11"}]}],
      "lair":false})J"},
    {TemplateKind::Creature, R"J({"id":"hadar-tentacle","name":"Щупальце","kind":"Эффект","size":"Эффект области",
      "cr":"—","ac":"—","speed":"0 фт","proficiency":0,"abilities":null})J"},
    {TemplateKind::Condition, R"J({"id":"blinded","name":"Ослеплённый","source":"SRD 5.1","text":"Не видит.","icon":"eye"})J"},
    {TemplateKind::Invocation, R"J({"id":"agonizing-blast","name":"Мучительный взрыв","source":"SRD 5.1","text":"",
      "requires":{"spell":"eldritch-blast","x":1},"spellDamage":{"spell":"eldritch-blast","addSpellMod":true},"order":4})J"},
    // The full stat block: saves, skills, defences, senses, languages, experience,
    // reactions and legendary actions.
    {TemplateKind::Creature, R"J({"id":"pit-fiend","name":"Исчадие преисподней","kind":"Исчадие","size":"Большое",
      "alignment":"законно-злой","cr":"20","ac":19,"hp":300,"speed":"30 фт","proficiency":6,
      "abilities":{"str":26,"dex":14,"con":24,"int":22,"wis":18,"cha":24},
      "saves":{"dex":8,"con":13,"wis":10},"skills":{"perception":8,"history":4},
      "damageVulnerabilities":["излучение"],
      "damageResistances":["холод","дробящий, колющий и рубящий урон от немагического оружия, кроме посеребрённого"],
      "damageImmunities":["огонь","яд"],"conditionImmunities":["poisoned"],
      "senses":"истинное зрение 120 фт","languages":"Инфернальный, телепатия 120 фт","xp":25000,
      "actions":[{"name":"Парирование","kind":"reaction","text":"…"},{"name":"Хвост","kind":"legendary","text":"…"}]})J"},
    {TemplateKind::Spell, R"J({"id":"identify","name":"Опознание","level":1,"school":"divination","classes":["wizard"],
      "castingTime":"1 мин","range":"Касание","components":"В, С, М","material":"жемчужина стоимостью не менее 100 зм",
      "duration":"Мгновенная","concentration":false,"ritual":true})J"},
    // Armour that asks for Strength and hinders stealth; a magic weapon's bonus.
    {TemplateKind::Item, R"J({"id":"demon-armor","name":"Демонические латы","kind":"armor","weight":65,
      "armor":{"type":"heavy","baseAC":19,"strength":15,"stealthDisadvantage":true}})J"},
    {TemplateKind::Item, R"J({"id":"defender","name":"Защитник","kind":"weapon","requiresAttunement":true,
      "weapon":{"category":"martial","reach":"melee","damage":"1d8","damageType":"рубящий",
                "properties":["универсальное (1к10)"],"bonus":3}})J"},
};

}  // namespace

// Whole numbers become JSON integers as long as a double holds them exactly. 8.99e15 is just under
// 2^53 (about 9.007e15) and is written digit by digit, while 1e16 is above it and stays a double.
TEST(Templates, NumberJsonWritesWholeNumbersAsIntegers) {
    struct Case {
        double value;
        // Negative zero has to lose its sign and come out as the integer 0. The "null" rows hold
        // for a JSON null and for a non-finite double alike, since dump() prints both that way.
        const char* written;
        // Checks the stored type apart from the text, so that code asking the value whether it is
        // an integer gets the answer that the text suggests.
        bool integer;
    } cases[] = {
        {3, "3", true},
        {-7, "-7", true},
        {0.5, "0.5", false},
        {-0.0, "0", true},
        {8.99e15, "8990000000000000", true},
        {1e16, "1e+16", false},  // beyond exact doubles: kept a double
        {std::numeric_limits<double>::quiet_NaN(), "null", false},
        {std::numeric_limits<double>::infinity(), "null", false},
        {-std::numeric_limits<double>::infinity(), "null", false},
    };
    for (const auto& c : cases) {
        const Json j = numberJson(c.value);
        EXPECT_EQ(j.dump(), c.written) << c.value;
        EXPECT_EQ(j.is_number_integer(), c.integer) << c.value;
    }
}

// Runs each record through two passes. The first demands identical text, the second shows that the
// typed body alone carries enough to rebuild the same values.
TEST(Templates, RecordsRoundTripUnchanged) {
    for (const auto& c : kRecords) {
        Json in = parse(c.json);
        Template t = parseTemplate(c.kind, in);
        // The stored form of an unchanged value has to survive. The feat record holds "value":1.0,
        // which must come back as 1.0, although a modifier built in code with 1.0 is written as 1.
        // Nulls, false flags and empty lists in the records must stay too.
        Json out = templateToJson(t);
        // dump() compares key order and number form as well as values
        EXPECT_EQ(out.dump(), in.dump()) << in.value("id", "");
        // a second pass through a fresh template (no raw) reads back the same values
        Template fresh = t;
        // Empties only the record's own raw and leaves the body as it was copied from t. Whatever
        // the writer now puts out for the top-level fields has to come from typed values, so a
        // field that is read but never written shows up as a difference in the body.
        fresh.raw = Json::object();
        Template again = parseTemplate(c.kind, templateToJson(fresh));
        EXPECT_TRUE(again.body == t.body) << in.value("id", "");
        EXPECT_EQ(again.id, t.id);
        EXPECT_EQ(again.name, t.name);
    }
}

// Covers both directions for creatures: reading the full stat block, then writing a record that
// was built in code and so has no stored key order to follow.
TEST(Templates, CreatureStatBlockFieldsReadAndWriteInOrder) {
    Template fiend = parseTemplate(TemplateKind::Creature, parse(kRecords[11].json));
    const auto* c = fiend.as<CreatureTemplate>();
    // ASSERT stops the test here, because the checks below dereference the pointer.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->alignment, "законно-злой");
    // The comparison is between maps, so the order of the saves in the record plays no part here.
    EXPECT_EQ(c->saves, (std::map<std::string, int>{{"dex", 8}, {"con", 13}, {"wis", 10}}));
    EXPECT_EQ(c->skills.at("perception"), 8);
    EXPECT_EQ(c->damageVulnerabilities, std::vector<std::string>{"излучение"});
    // The second entry contains commas itself. A size of 2 shows that list entries are taken whole
    // and not split at commas.
    EXPECT_EQ(c->damageResistances.size(), 2u);
    EXPECT_EQ(c->damageImmunities, (std::vector<std::string>{"огонь", "яд"}));
    EXPECT_EQ(c->conditionImmunities, std::vector<std::string>{"poisoned"});
    EXPECT_EQ(c->senses, "истинное зрение 120 фт");
    EXPECT_EQ(c->languages, "Инфернальный, телепатия 120 фт");
    EXPECT_EQ(c->xp, 25000);
    EXPECT_EQ(c->actions[0].kind, "reaction");
    EXPECT_EQ(c->actions[1].kind, "legendary");

    // A record built in code writes the new fields after the scores, saves first,
    // and leaves out the empty ones.
    Template made;
    // The template kind and the body are separate fields, so a record built in code has to set
    // both, and they have to match.
    made.kind = TemplateKind::Creature;
    made.id = "made";
    made.name = "Страж";
    CreatureTemplate body;
    body.kind = "Конструкт";
    body.size = "Большое";
    // Zero experience is a real value, unlike experience that was never set. It must therefore be
    // written, as the check at the end of this block confirms, while the stored wolf record, which
    // has no xp, must come back without one.
    body.xp = 0;
    body.languages = "понимает Общий, но не говорит";
    body.skills = {{"perception", 4}};
    body.saves = {{"wis", 2}, {"str", 5}};
    made.body = body;
    const Json out = templateToJson(made);
    std::vector<std::string> keys;
    // Collects the keys in the order they were written. This depends on Json keeping insertion
    // order and not sorting its keys.
    for (auto it = out.begin(); it != out.end(); ++it) keys.push_back(it.key());
    // The fields cr, ac, speed, proficiency and abilities were not set above and still appear, so
    // they are written with their defaults. Alignment, senses and the damage lists are empty and
    // have to be absent.
    const std::vector<std::string> expected = {"id", "name", "kind", "size", "cr", "ac", "speed", "proficiency",
                                               "abilities", "saves", "skills", "languages", "xp"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(out["saves"].dump(), R"({"str":5,"wis":2})");  // in ability order
    EXPECT_EQ(out["xp"], 0);

    Template spell = parseTemplate(TemplateKind::Spell, parse(kRecords[12].json));
    EXPECT_EQ(spell.as<SpellTemplate>()->material, "жемчужина стоимостью не менее 100 зм");
}

// Spot checks on values deep inside the records, which the round trip alone can't vouch for: a
// value that was misread but kept in its stored form could still be written back correctly.
TEST(Templates, ReadsNestedValues) {
    Template cls = parseTemplate(TemplateKind::Class, parse(kRecords[0].json));
    const auto* c = cls.as<ClassTemplate>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(cls.source, "SRD 5.1");
    ASSERT_EQ(c->resources.size(), 2u);
    EXPECT_EQ(c->resources[0].shortRestFromLevel, 5);
    // The maximum is kept as formula text and not worked out while reading.
    EXPECT_EQ(c->resources[0].max, "max(1, cha)");
    EXPECT_EQ(c->resources[1].maxByLevel, (std::vector<int>{0, 2, 2, 3}));
    EXPECT_EQ(c->resources[1].minLevel, 2);
    // entries without a feature are ignored; levels are keyed by number
    ASSERT_EQ(c->progression.size(), 2u);
    // Level "1" of the record lists two entries, but the second has only a note, so one feature is
    // left.
    EXPECT_EQ(c->progression.at(1).size(), 1u);
    EXPECT_EQ(c->progression.at(3).front().name, "Коллегия");
    ASSERT_EQ(c->subclasses.size(), 1u);
    EXPECT_EQ(c->subclasses[0].chooseAt, 3);
    // Subclasses carry a progression of their own, with the same level keys as the class.
    EXPECT_EQ(c->subclasses[0].progression.at(3).front().id, "s3");

    Template feat = parseTemplate(TemplateKind::Feat, parse(kRecords[3].json));
    const auto& mods = feat.as<FeatTemplate>()->modifiers;
    ASSERT_EQ(mods.size(), 3u);
    // A modifier value holds either text or a double. std::get throws when the other one is
    // stored, so these lines check the chosen type as well as the value.
    EXPECT_EQ(std::get<std::string>(mods[0].value), "2 * level");
    EXPECT_EQ(std::get<double>(mods[1].value), 1.0);
    EXPECT_EQ(mods[1].target.ability, "con");

    Template armor = parseTemplate(TemplateKind::Item, parse(kRecords[5].json));
    ASSERT_TRUE(armor.as<ItemTemplate>()->armor.has_value());
    // The record has "dexCap":null, which reads as no value. Strength and the stealth flag are
    // missing from it altogether and give no value and false.
    EXPECT_FALSE(armor.as<ItemTemplate>()->armor->dexCap.has_value());
    EXPECT_FALSE(armor.as<ItemTemplate>()->armor->strength.has_value());
    EXPECT_FALSE(armor.as<ItemTemplate>()->armor->stealthDisadvantage);
    Template plate = parseTemplate(TemplateKind::Item, parse(kRecords[13].json));
    ASSERT_TRUE(plate.as<ItemTemplate>()->armor.has_value());
    // An optional without a value compares unequal to 15, so this line also proves that the field
    // was read.
    EXPECT_EQ(plate.as<ItemTemplate>()->armor->strength, 15);
    EXPECT_TRUE(plate.as<ItemTemplate>()->armor->stealthDisadvantage);
    Template defender = parseTemplate(TemplateKind::Item, parse(kRecords[14].json));
    ASSERT_TRUE(defender.as<ItemTemplate>()->weapon.has_value());
    EXPECT_EQ(defender.as<ItemTemplate>()->weapon->bonus, 3);
    // The longsword has no "bonus" key, and a missing bonus reads as 0.
    EXPECT_EQ(parseTemplate(TemplateKind::Item, parse(kRecords[6].json)).as<ItemTemplate>()->weapon->bonus, 0);

    Template effect = parseTemplate(TemplateKind::Creature, parse(kRecords[8].json));
    EXPECT_FALSE(effect.as<CreatureTemplate>()->abilities.has_value());
    // Armour class can be text as well as a number. The dash has to stay text and not turn into
    // some default number.
    EXPECT_EQ(std::get<std::string>(effect.as<CreatureTemplate>()->ac), "—");
}

// Reading must get through badly typed input without throwing. Each bad value affects only its own
// field or list entry, and the good parts around it are still read.
TEST(Templates, WrongTypesReadAsDefaults) {
    Template cls = parseTemplate(TemplateKind::Class, parse(R"J({"id":7,"name":["x"],"hitDie":"d10",
        "saveProficiencies":"str","skillChoices":[],"resources":[5,{"id":"r","max":3,"recharge":1}],
        "progression":{"x":[{"feature":{"id":"a","name":"b","text":"c"}}],"2":{"feature":{}},"4":[{"feature":"no"}]},
        "subclasses":[{"id":"s","chooseAt":"3"}]})J"));
    const auto* c = cls.as<ClassTemplate>();
    EXPECT_EQ(cls.id, "");
    EXPECT_EQ(cls.name, "");
    // The text "d10" is not searched for a number, so the default of 8 applies.
    EXPECT_EQ(c->hitDie, 8);
    // A single text where a list belongs gives an empty list, not a list with one entry.
    EXPECT_TRUE(c->saveProficiencies.empty());
    EXPECT_FALSE(c->skillChoices.has_value());
    // The bare 5 is dropped because it is not an object, while the second entry stays even though
    // its recharge has the wrong type.
    ASSERT_EQ(c->resources.size(), 1u);
    EXPECT_EQ(c->resources[0].max, "3");  // a plain number is a formula text
    EXPECT_EQ(c->resources[0].recharge, "long");
    // Each level fails for its own reason: "x" is not a number, "2" holds an object instead of a
    // list, and the feature at "4" is a text. None of them may leave an empty level behind.
    EXPECT_TRUE(c->progression.empty());
    ASSERT_EQ(c->subclasses.size(), 1u);
    EXPECT_EQ(c->subclasses[0].chooseAt, 1);

    Template race = parseTemplate(TemplateKind::Race, parse(R"({"speed":"fast","abilityBonuses":{"str":"2","dex":1,"con":0},
        "traits":{"id":"t"},"skillProficiencies":null})"));
    const auto* r = race.as<RaceTemplate>();
    EXPECT_EQ(r->speed, 30);
    // The text "2" is not converted to a number and a bonus of 0 is dropped, which leaves dex
    // alone.
    EXPECT_EQ(r->abilityBonuses, (AbilityBonuses{{"dex", 1}}));
    EXPECT_TRUE(r->traits.empty());
    // Null means the list is not there, which differs from an empty list. The hill dwarf record
    // stores [] and must keep it through the round trip.
    EXPECT_FALSE(r->skillProficiencies.has_value());

    Template item = parseTemplate(TemplateKind::Item, parse(R"({"kind":3,"weight":"2 фунта","requiresAttunement":"да",
        "modifiers":[{"value":2},{"target":"ac","value":1},{"target":{"kind":"ac"},"value":[1]}],
        "armor":{"type":"medium","baseAC":"14","dexCap":"2"}})"));
    const auto* i = item.as<ItemTemplate>();
    EXPECT_EQ(i->kind, "gear");
    EXPECT_FALSE(i->weight.has_value());
    EXPECT_FALSE(i->requiresAttunement);
    // Of the three entries, the first has no target and the second has a text as target. The third
    // has a proper target and stays, with its unusable value [1] read as 0.
    ASSERT_EQ(i->modifiers.size(), 1u);  // a modifier needs a target object
    EXPECT_EQ(std::get<double>(i->modifiers[0].value), 0.0);
    // The text "14" is not taken as a number, so the base falls back to 10, and the "2" given for
    // dexCap reads as no value.
    EXPECT_EQ(i->armor->baseAC, 10);
    EXPECT_FALSE(i->armor->dexCap.has_value());

    // not an object at all
    Template spell = parseTemplate(TemplateKind::Spell, Json::array());
    EXPECT_EQ(spell.as<SpellTemplate>()->level, 0);
    // Even for an array as input, raw must end up an object, because it stands for the stored
    // fields of the record.
    EXPECT_TRUE(spell.raw.is_object());
}

TEST(Templates, WriterRewritesGarbageAndKeepsRequiredFields) {
    // A wrong-typed field is replaced by its default (required) or dropped (optional).
    Json in = parse(R"({"id":"c","name":"К","hitDie":"d10","unarmoredDefense":5,"keep":1})");
    Json out = templateToJson(parseTemplate(TemplateKind::Class, in));
    // Shows where each kind of field ends up. The required hitDie is corrected in its old place,
    // the optional unarmoredDefense disappears, the unknown keep stays, and the missing required
    // saveProficiencies is added at the end.
    EXPECT_EQ(out.dump(), R"({"id":"c","name":"К","hitDie":8,"keep":1,"saveProficiencies":[]})");

    // Fresh records: required fields always, empty optional ones never, in field order.
    Template bg;
    bg.kind = TemplateKind::Background;
    bg.id = "hb-bg-1";
    bg.name = "Странник";
    bg.source = "хоумбрю";
    BackgroundTemplate b;
    // Three entries for the three forms checked below: a plain reference whose unset quantity is
    // not written, a reference with quantity 10, and a choice with a label.
    GearEntry rope, torches, instrument;
    rope.ref = "rope";
    torches.ref = "torch";
    torches.qty = 10;
    instrument.choose = {"lute", "drum"};
    instrument.label = "инструмент";
    b.gear = {rope, torches, instrument};
    bg.body = b;
    // The empty skill list and the feature with blank texts are required and so are written,
    // whereas tools, languages, equipment and money are left out.
    EXPECT_EQ(templateToJson(bg).dump(),
              R"({"id":"hb-bg-1","name":"Странник","source":"хоумбрю","skillProficiencies":[],)"
              R"("gear":[{"ref":"rope"},{"ref":"torch","qty":10},{"choose":["lute","drum"],"label":"инструмент"}],)"
              R"("feature":{"name":"","text":""}})");

    Template feat;
    feat.kind = TemplateKind::Feat;
    feat.id = "f";
    feat.name = "Ч";
    FeatTemplate f;
    // The double 1.0 has to come out as 1, and the target fields set to nullopt must not appear at
    // all, not even as null.
    f.modifiers.push_back(Modifier{{"abilityScore", "str", std::nullopt, std::nullopt}, 1.0, {}});
    f.modifiers.push_back(Modifier{{"hpMax", std::nullopt, std::nullopt, std::nullopt}, std::string("2 * level"), {}});
    feat.body = f;
    // No source was set, so none is written, but the empty text is required and stays.
    EXPECT_EQ(templateToJson(feat).dump(),
              R"({"id":"f","name":"Ч","text":"","modifiers":[{"target":{"kind":"abilityScore","ability":"str"},"value":1},)"
              R"({"target":{"kind":"hpMax"},"value":"2 * level"}]})");
}

// Follows the path of an edit: copy the body out, change the copy, put it back and write. Raw is
// left alone, so the writer can merge the new values into the stored record.
TEST(Templates, EditedRecordKeepsUnknownFieldsOfUntouchedParts) {
    Json in = parse(kRecords[1].json);  // race
    Template t = parseTemplate(TemplateKind::Race, in);
    auto race = *t.as<RaceTemplate>();
    race.speed = 30;
    // Inserting at the front moves the stored trait from position 0 to 1. A writer that matched
    // old and new traits by position would then give x-range to the new trait.
    race.traits.insert(race.traits.begin(), Trait{"t0", "Новая черта", "Текст", {}});
    race.subraces.clear();
    // Clearing an optional value has to remove its key from the output, although raw still holds
    // the old "Средний".
    race.size.reset();
    t.body = race;
    Json out = templateToJson(t);
    EXPECT_EQ(out["speed"], 30);
    EXPECT_FALSE(out.contains("subraces"));
    EXPECT_FALSE(out.contains("size"));
    EXPECT_EQ(out["futureField"], in["futureField"]);
    ASSERT_EQ(out["traits"].size(), 2u);
    EXPECT_EQ(out["traits"][0].dump(), R"({"id":"t0","name":"Новая черта","text":"Текст"})");
    EXPECT_EQ(out["traits"][1]["x-range"], 60);  // the unchanged trait keeps its unknown field
    // key order of the record stays as stored
    std::vector<std::string> keys;
    for (auto it = out.begin(); it != out.end(); ++it) keys.push_back(it.key());
    // This is the stored order with only size and subraces taken out. The changed speed keeps its
    // place and does not move to the end.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "source", "abilityBonuses", "speed", "languages", "text",
                                              "traits", "skillProficiencies", "damageResistances", "futureField"}));
}

// Levels are numbers in memory and text keys in JSON. They have to be written in numeric order, 2
// before 10, where sorting them as text would put "10" first.
TEST(Templates, ProgressionWrittenByLevelText) {
    ClassTemplate c;
    c.progression[10].push_back(ClassFeature{"f10", "Десятый", "…", {}});
    c.progression[2].push_back(ClassFeature{"f2", "Второй", "…", {}});
    // Subscripting alone creates the entry, so the map really holds level 5 with an empty list.
    c.progression[5];  // an empty level is not written
    Template t;
    t.kind = TemplateKind::Class;
    t.id = "x";
    t.name = "X";
    t.body = c;
    Json out = templateToJson(t);
    EXPECT_EQ(out["progression"].dump(),
              R"({"2":[{"feature":{"id":"f2","name":"Второй","text":"…"}}],"10":[{"feature":{"id":"f10","name":"Десятый","text":"…"}}]})");
    EXPECT_EQ(out["hitDie"], 8);
}

// Tests the modifier functions directly, without a record around them.
TEST(Templates, ModifierJson) {
    auto m = modifierFromJson(parse(R"({"target":{"kind":"skill","skill":"stealth"},"value":"prof"})"));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->target.skill, "stealth");
    EXPECT_EQ(std::get<std::string>(m->value), "prof");
    EXPECT_EQ(modifierToJson(*m).dump(), R"({"target":{"kind":"skill","skill":"stealth"},"value":"prof"})");
    // A missing target or a value that is not an object gives no modifier at all. This matches the
    // item test above, where such entries vanish from the list.
    EXPECT_FALSE(modifierFromJson(parse(R"({"value":1})")).has_value());
    EXPECT_FALSE(modifierFromJson(parse("3")).has_value());
    // A fraction stays a double in the output, and the empty target fields are left out.
    EXPECT_EQ(modifierToJson(Modifier{{"ac", {}, {}, {}}, 2.5, {}}).dump(), R"({"target":{"kind":"ac"},"value":2.5})");
}
