// The editors' rules: a stored record opened, one field changed and saved keeps
// every other field (also those no form shows); what each form writes for the
// values a player types; what a pasted text fills in; and what blocks saving.
#include "engine/editor.h"

#include "engine/import/readers.h"

#include <gtest/gtest.h>

using namespace vm;

namespace {

// Opens a stored record the way an editor does, changes one form field and saves. The template
// goes back in as the base, which is how fields without a place in the form survive; the record
// keeps its own id, so the one passed last must not show up.
Json saved(TemplateKind kind, const Json& record, const char* key, const Json& value) {
    Template t = parseTemplate(kind, record);
    EditorForm form = editorFormOf(t);
    form[key] = value;
    return editorRecord(kind, form, &t, "unused");
}

// Builds a record with nothing stored behind it: the form starts from the defaults, the changes
// are laid over them, and the null base makes the passed id the record's id. The values are given
// as typed, so numbers are mostly strings here.
Json savedNew(TemplateKind kind, const Json& changes) {
    EditorForm form = editorDefaults(kind);
    for (auto it = changes.begin(); it != changes.end(); ++it) form[it.key()] = it.value();
    return editorRecord(kind, form, nullptr, "fresh-1");
}

// The form and the record have separate keys and values because saving converts them: a weight
// typed as "18" is stored as the number 18.0.
struct RoundTrip {
    TemplateKind kind;
    const char* record;
    const char* formKey;
    Json value;
    const char* recordKey;
    Json stored;
};

// Each record opened, one field changed and saved equals the stored record with
// that field changed and the homebrew source.
template <std::size_t N>
void expectRoundTrips(const RoundTrip (&cases)[N]) {
    for (const auto& c : cases) {
        const Json record = Json::parse(c.record);
        Json expected = record;
        // The expectation is a copy of the whole input with two keys replaced, so a field that is
        // lost, added or rewritten on the way through the form fails the comparison. The source
        // changes even when the record came with "SRD".
        expected[c.recordKey] = c.stored;
        expected["source"] = "хоумбрю";
        EXPECT_EQ(saved(c.kind, record, c.formKey, c.value), expected) << c.record;
    }
}

}  // namespace

TEST(Editor, OneChangedFieldLeavesEveryOtherFieldAsStored) {
    // Each record carries more than a name and text: nested choices, modifiers with conditions,
    // formulas beside plain numbers, and free keys such as `extraNote`, `tint` and `book`. When a
    // form starts to write a new field, extend the matching record here, or its loss will go
    // unnoticed.
    const RoundTrip cases[] = {
        {TemplateKind::Feat,
         R"({"id":"feat-tough","name":"Стойкий","source":"SRD","text":"Хиты растут.","prerequisite":"ТЕЛ 13",
             "modifiers":[{"target":{"kind":"abilityScore","ability":"con"},"value":1},
                          {"target":{"kind":"hpMax"},"value":"level * 2"}],
             "abilityChoice":{"options":["str","con"],"amount":1},"grants":["щиты"],
             "resource":{"name":"Удача","max":3,"recharge":"long"},
             "rollHints":[{"mode":"advantage","on":"save","when":"против яда"}],
             "saveProfFromChoice":true,"spellGrant":{"cantrips":2,"level1":1,"chooseClass":true},"extraNote":"x"})",
         "name", "Очень стойкий", "name", "Очень стойкий"},
        {TemplateKind::Invocation,
         R"({"id":"inv-blades","name":"Клинки","source":"SRD","text":"Две атаки.",
             "requires":{"minWarlockLevel":5,"pactBoon":"blade","pact":"Пакт Клинка"},
             "spellDamage":{"spell":"eldritch-blast","addSpellMod":true}})",
         "text", "Три атаки.", "text", "Три атаки."},
        {TemplateKind::Condition, R"({"id":"cond-x","name":"Ошеломление","source":"хоумбрю","text":"Недееспособно.","tint":"red"})",
         "text", "Недееспособно и роняет всё.", "text", "Недееспособно и роняет всё."},
        {TemplateKind::Spell,
         R"({"id":"spell-x","name":"Шёпот","source":"хоумбрю","level":2,"school":"illusion","classes":["bard","necromancer"],
             "castingTime":"1 действие","range":"30 фт","components":"В, М","duration":"1 минута","concentration":true,
             "ritual":false,"damageFormula":"2d6 + spellMod","save":"wis","tags":["контроль","шёпот"],"text":"Голос.",
             "scaling":{"mode":"slot","note":"+1к6 за круг"},"book":"Своя книга","material":"перо"})",
         "range", "60 фт", "range", "60 фт"},
        {TemplateKind::Item,
         R"({"id":"shadow-armor","name":"Теневой доспех","source":"хоумбрю","kind":"armor","rarity":"редкий","weight":20,
             "cost":"1500 зм","requiresAttunement":true,"description":"Тени.",
             "armor":{"type":"medium","baseAC":14,"dexCap":2},
             "modifiers":[{"target":{"kind":"skill","skill":"stealth"},"value":2,"when":["noShield"]},
                          {"target":{"kind":"spellAttack","class":"warlock"},"value":"prof"},
                          {"target":{"kind":"armorProficiency"},"value":"средние доспехи"}],
             "damageResistances":["некротический"]})",
         "weight", "18", "weight", 18.0},
        {TemplateKind::Creature,
         R"({"id":"creature-wolf","name":"Теневой волк","source":"хоумбрю","kind":"Фамильяр","icon":"ra-wolf-howl",
             "size":"Среднее","cr":"1/4","school":"necromancy","ac":13,"hp":11,"hitDice":"2к8+2","speed":"40 фт",
             "proficiency":2,"abilities":{"str":12,"dex":15,"con":12,"int":3,"wis":12,"cha":6},
             "traits":[{"name":"Нюх","text":"Чует.","modifiers":[{"target":{"kind":"initiative"},"value":1}]}],
             "actions":[{"name":"Укус","kind":"action","text":"Кусает.",
                         "stats":[{"kind":"attack","label":"Укус","ability":"dex"}]}],
             "alignment":"нейтральный"})",
         "speed", "50 фт", "speed", "50 фт"},
    };
    expectRoundTrips(cases);
}

TEST(Editor, NewRecordsWriteWhatTheFormSays) {
    // Feat: the ability fields in str..cha order, non-zero ones only.
    Json feat = savedNew(TemplateKind::Feat, {{"name", " Ловкач "}, {"cha", "-1"}, {"str", "1"}, {"dex", "0"}});
    // The spaces around the typed name are cut.
    EXPECT_EQ(feat["name"], "Ловкач");
    EXPECT_EQ(feat["id"], "fresh-1");
    EXPECT_EQ(feat["source"], "хоумбрю");
    // An empty text is still written, while an empty prerequisite leaves its key out.
    EXPECT_EQ(feat["text"], "");
    // `cha` was given before `str`, yet `str` is written first, and the "0" for `dex` makes no
    // modifier. A negative bonus is kept.
    EXPECT_EQ(feat["modifiers"], Json::parse(R"([{"target":{"kind":"abilityScore","ability":"str"},"value":1},
                                                 {"target":{"kind":"abilityScore","ability":"cha"},"value":-1}])"));
    EXPECT_FALSE(feat.contains("prerequisite"));

    // Invocation: level 0 is no requirement; a pact alone is one.
    Json inv = savedNew(TemplateKind::Invocation, {{"name", "Взгляд"}, {"minWarlockLevel", "0"}, {"pact", " Пакт Цепи "}});
    // The level typed as "0" leaves no `minWarlockLevel` behind, and the pact is trimmed.
    EXPECT_EQ(inv["requires"], Json::parse(R"({"pact":"Пакт Цепи"})"));
    // With neither a level nor a pact the whole `requires` object is left out instead of being
    // stored empty.
    EXPECT_FALSE(savedNew(TemplateKind::Invocation, {{"name", "Взгляд"}}).contains("requires"));

    // Spell: the scaling mode follows the level.
    EXPECT_EQ(savedNew(TemplateKind::Spell, {{"name", "Искра"}})["scaling"], Json::parse(R"({"mode":"cantrip"})"));
    // Level 3 switches the mode to `slot`, where the untouched default level gave `cantrip`; the
    // note joins the object because it was filled in.
    Json spell = savedNew(TemplateKind::Spell, {{"name", "Искра"}, {"level", "3"}, {"note", "ещё"}});
    EXPECT_EQ(spell["scaling"], Json::parse(R"({"mode":"slot","note":"ещё"})"));
    // The class comes from the form's defaults. Empty tags are written as an empty list, but an
    // unset save leaves no key.
    EXPECT_EQ(spell["classes"], Json::parse(R"(["warlock"])"));
    EXPECT_EQ(spell["tags"], Json::array());
    EXPECT_FALSE(spell.contains("save"));

    // Item: weight as a number, only when typed; modifier values as numbers or formulas.
    Json item = savedNew(TemplateKind::Item, {{"name", "Амулет"}, {"weight", "0.5"},
                                              {"modifiers", Json::parse(R"([{"target":"ac","value":"1"},
                                                                           {"target":"spellDC","value":"prof / 2"}])")}});
    EXPECT_EQ(item["weight"], 0.5);
    // The form holds a target as a plain word, which becomes an object with a `kind`. A value that
    // reads as a number is stored as one, and "prof / 2" stays text to be worked out later.
    EXPECT_EQ(item["modifiers"], Json::parse(R"([{"target":{"kind":"ac"},"value":1},
                                                 {"target":{"kind":"spellDC"},"value":"prof / 2"}])"));
    EXPECT_FALSE(savedNew(TemplateKind::Item, {{"name", "Амулет"}}).contains("weight"));

    // Creature: a number or a text for AC; blanks and zeros fall back.
    Json wolf = savedNew(TemplateKind::Creature, {{"name", "Волк"}, {"ac", "13"}, {"str", ""}, {"proficiency", "0"}, {"icon", " "}});
    // The typed "13" becomes a number; a dash, checked below, is kept as the text it is.
    EXPECT_EQ(wolf["ac"], 13);
    // Fallbacks for a blank score, a proficiency of 0 and an icon of spaces. Hit points have no
    // such fallback: untyped, they are left out of the record.
    EXPECT_EQ(wolf["abilities"]["str"], 10);
    EXPECT_EQ(wolf["proficiency"], 2);
    EXPECT_EQ(wolf["icon"], "ra-wolf-howl");
    EXPECT_FALSE(wolf.contains("hp"));
    EXPECT_EQ(savedNew(TemplateKind::Creature, {{"name", "Волк"}, {"ac", "—"}})["ac"], "—");

    // Rows without a name are dropped; a list left empty is not written.
    Json rows = savedNew(TemplateKind::Creature,
                         {{"name", "Волк"},
                          {"traits", Json::parse(R"([{"name":" ","text":"x"},{"name":"Нюх","text":" Чует. "}])")},
                          {"actions", Json::parse(R"([{"name":"","kind":"action","text":""}])")}});
    // The first trait is dropped with its text because its name is only a space. The kept row
    // loses the spaces around its text.
    EXPECT_EQ(rows["traits"], Json::parse(R"([{"name":"Нюх","text":"Чует."}])"));
    // The single action has no name, so the list ends up empty and its key is not written.
    EXPECT_FALSE(rows.contains("actions"));
}

TEST(Editor, ChangingAModifiersTargetDropsTheOldTargetsDetails) {
    // A saving throw target carries an extra detail, the ability, while `when` belongs to the
    // modifier as a whole. The test tells the two apart.
    Template t = parseTemplate(TemplateKind::Item, Json::parse(R"({"id":"i","name":"Кольцо","kind":"ring",
        "modifiers":[{"target":{"kind":"save","ability":"dex"},"value":1,"when":["noArmor"]}]})"));
    EditorForm form = editorFormOf(t);
    EXPECT_EQ(form["modifiers"][0]["target"], "save");
    // The row still remembers its stored modifier, so only what belongs to the old target may go.
    form["modifiers"][0]["target"] = "ac";
    Json r = editorRecord(TemplateKind::Item, form, &t, "x");
    // `ability` has no meaning for armour class and is gone; the value and the `when` condition
    // stay. If `ability` were carried over, the record would hold a target mixed from two kinds.
    EXPECT_EQ(r["modifiers"], Json::parse(R"([{"target":{"kind":"ac"},"value":1,"when":["noArmor"]}])"));
}

TEST(Editor, SavingIsBlockedByAMissingNameClassOrABadFormula) {
    // The result is the message for the player, and an empty string means that nothing blocks the
    // save.
    EXPECT_EQ(editorSaveBlocker(TemplateKind::Condition, editorDefaults(TemplateKind::Condition)), "Введите название.");
    EditorForm spell = editorDefaults(TemplateKind::Spell);
    spell["name"] = "Искра";
    // A name is enough here, because the defaults already hold a class and an empty damage formula
    // is allowed.
    EXPECT_EQ(editorSaveBlocker(TemplateKind::Spell, spell), "");
    spell["classes"] = Json::array();
    EXPECT_EQ(editorSaveBlocker(TemplateKind::Spell, spell), "Отметьте хотя бы один класс.");
    spell["classes"] = Json::array({"wizard"});
    // The formula breaks off after the plus, so it does not read. The error is listed under its
    // field and also blocks the save.
    spell["damageFormula"] = "2d6 + ";
    ASSERT_EQ(editorFieldErrors(TemplateKind::Spell, spell).size(), 1u);
    EXPECT_FALSE(editorSaveBlocker(TemplateKind::Spell, spell).empty());
    // The Cyrillic к works as the die letter, and `spellMod` is a known name.
    spell["damageFormula"] = "1к10 + spellMod";
    EXPECT_TRUE(editorFieldErrors(TemplateKind::Spell, spell).empty());

    EditorForm item = editorDefaults(TemplateKind::Item);
    item["name"] = "Кольцо";
    // One row for each outcome: a valid formula, an unknown name, a proficiency whose value is
    // free text and is not read as a formula, and a die roll where a plain number is needed.
    item["modifiers"] = Json::parse(R"([{"target":"ac","value":"prof + wis"},{"target":"spellDC","value":"lvl"},
                                        {"target":"armorProficiency","value":"тяжёлые доспехи"},
                                        {"target":"speed","value":"1d4"}])");
    auto errors = editorFieldErrors(TemplateKind::Item, item);
    // The assertion stops the test before the indexing below could run past the end of a shorter
    // list.
    ASSERT_EQ(errors.size(), 2u);
    // The key names the row counted from 0, so the form can mark the modifier that is wrong;
    // `modifiers.1` is the second one.
    EXPECT_EQ(errors[0].first, "modifiers.1");
    EXPECT_NE(errors[0].second.find("lvl"), std::string::npos) << errors[0].second;
    EXPECT_EQ(errors[1].first, "modifiers.3");  // a modifier is a number, not a roll
    EXPECT_FALSE(editorSaveBlocker(TemplateKind::Item, item).empty());
}

TEST(Editor, PastedTextFillsOnlyWhatWasRecognised) {
    // The fields are filled before the import so that the test can tell a kept value from a
    // default one.
    EditorForm feat = editorDefaults(TemplateKind::Feat);
    feat["wis"] = "1";
    feat["saveProfFromChoice"] = true;
    feat["prerequisite"] = "старое";
    // The pasted text gives a name, a bonus to Strength and a description. It has no prerequisite
    // and no word about Wisdom or saving throws.
    applyImportDraft(TemplateKind::Feat, feat,
                     readFeatText("Атлет\nВы получаете +1 к Силе. Вы встаёте быстро.\n"));
    EXPECT_EQ(feat["name"], "Атлет");
    // "+1 к Силе" is turned into the form's own field and, like a typed value, is held as text.
    EXPECT_EQ(feat["str"], "1");
    EXPECT_EQ(feat["wis"], "1");              // not recognised: kept
    EXPECT_EQ(feat["prerequisite"], "старое");  // none in the text: kept
    EXPECT_EQ(feat["saveProfFromChoice"], true);  // never switched off by an import
    EXPECT_NE(feat["text"].get<std::string>().find("быстро"), std::string::npos);

    EditorForm wolf = editorDefaults(TemplateKind::Creature);
    // Chosen by hand beforehand; the text says "Среднее существо", which names a size and not this
    // kind, so the choice must outlive the import.
    wolf["kind"] = "Зверь";
    applyImportDraft(TemplateKind::Creature, wolf,
                     readCreatureText("Дикий волк\nСреднее существо\nКласс Доспеха 13\nХиты 11 (2к8+2)\n"
                                      "Скорость 40 фт.\nСИЛ 12 ЛОВ 15\nОпасность 1/4\n"));
    EXPECT_EQ(wolf["name"], "Дикий волк");
    EXPECT_EQ(wolf["ac"], "13");
    // The average alone goes into this field, without the dice "2к8+2" that follow it in brackets.
    EXPECT_EQ(wolf["hp"], "11");
    EXPECT_EQ(wolf["cr"], "1/4");
    EXPECT_EQ(wolf["kind"], "Зверь");
    // The ability line uses the Russian short names, and ЛОВ lands in `dex`.
    EXPECT_EQ(wolf["dex"], "15");

    EditorForm spell = editorDefaults(TemplateKind::Spell);
    applyImportDraft(TemplateKind::Spell, spell,
                     readSpellText("Огненный шар\n3 круг, воплощение\nВремя накладывания: 1 действие\n"
                                   "Дистанция: 150 футов\nКомпоненты: В, С, М\nДлительность: Мгновенная\n"
                                   "Спасбросок Ловкости, 8к6 урона огнём.\n"));
    // The circle, the range and the save are picked out of differently worded lines; "Спасбросок
    // Ловкости" stands inside a sentence and still gives `dex`.
    EXPECT_EQ(spell["level"], "3");
    EXPECT_EQ(spell["range"], "150 футов");
    EXPECT_EQ(spell["save"], "dex");
    EXPECT_EQ(spell["classes"], Json::array({"warlock"}));  // the text names none: kept
}

TEST(Editor, FieldsFilterAndListsSplit) {
    // Number fields keep what was typed (a dropped character would glue digits) and
    // say why it does not read.
    EXPECT_EQ(applyFieldFilter(editorFieldFilter(TemplateKind::Feat, "str"), "+-1a2"), "+-1a2");
    // If the filter dropped the bad characters instead, "+-1a2" could turn into a plausible 12
    // that nobody typed.
    EXPECT_EQ(numberFieldProblem(editorFieldFilter(TemplateKind::Feat, "str"), "+-1a2"), "Введите число.");
    // The typographic minus, as it comes with pasted text, reads the same as a hyphen.
    EXPECT_EQ(numberFieldProblem(editorFieldFilter(TemplateKind::Feat, "str"), "−1"), "");
    // Hit points may not be negative, while the feat's ability bonus above may be, so the message
    // depends on the field.
    EXPECT_EQ(numberFieldProblem(editorFieldFilter(TemplateKind::Creature, "hp"), "-1"), "Введите число не меньше 0.");
    // A decimal comma is accepted in a number field.
    EXPECT_EQ(numberFieldProblem(editorFieldFilter(TemplateKind::Creature, "hp"), "2,9"), "");
    // Armour class takes free text, so neither the filter nor the number check may object to a
    // dash.
    EXPECT_EQ(applyFieldFilter(editorFieldFilter(TemplateKind::Creature, "ac"), "—"), "—");
    EXPECT_EQ(numberFieldProblem(editorFieldFilter(TemplateKind::Creature, "ac"), "—"), "") << "not a number field";
    // Entries are trimmed and blank ones dropped, so a stray or trailing comma adds no empty
    // language. Joining puts back one comma and one space.
    EXPECT_EQ(splitCommaList(" Общий, ,Эльфийский ,"), (std::vector<std::string>{"Общий", "Эльфийский"}));
    EXPECT_EQ(joinCommaList({"Общий", "Эльфийский"}), "Общий, Эльфийский");
}

TEST(Editor, FeatNotesNameEveryCapturedValue) {
    // The record goes through the form first, because the notes are made from what the form holds.
    // A captured value that the form lost would be missing from the notes.
    Template t = parseTemplate(TemplateKind::Feat, Json::parse(R"({"id":"f","name":"Ф","text":"",
        "abilityChoice":{"options":["str","dex"],"amount":1},"grants":["щиты","копья"],
        "resource":{"name":"Удача","max":3,"recharge":"short"},"saveProfFromChoice":true,
        "rollHints":[{"mode":"advantage","on":"save","when":"против яда"},{"mode":"disadvantage","on":"check"}]})"));
    // The notes come in a fixed order with ids turned into Russian words. A roll hint shows its
    // `when` text if it has one; the second hint has none, so its roll type, "проверка", stands
    // in.
    EXPECT_EQ(featCapturedNotes(editorFormOf(t)),
              (std::vector<std::string>{
                  "Захвачен выбор: +1 к одной из характеристик (СИЛ, ЛОВ) — игрок выберет при взятии.",
                  "Даёт владения: щиты, копья.",
                  "Ресурс (трекер на Бое): Удача — 3, восстановление на коротком отдыхе.",
                  "Плюс владение спасбросками выбранной характеристики.",
                  "Ситуативные влияния (чип на Бое): преим. — против яда; помеха — проверка."}));
}

TEST(Editor, ClassesRacesAndBackgroundsKeepWhatTheirFormsDoNotShow) {
    // Here the forms hold resources, features and subraces as rows of text fields, so those parts
    // must survive being taken apart and put together again. The stored rows keep their own ids,
    // and details such as a feature's modifiers or a trait's save action come through unchanged.
    const RoundTrip cases[] = {
        {TemplateKind::Class,
         R"({"id":"warden","name":"Страж","source":"SRD","hitDie":10,"saveProficiencies":["str","con"],
             "primaryAbility":["str"],"skillChoices":{"count":2,"from":["athletics","survival"]},
             "armorProficiencies":["лёгкие","щиты"],"weaponProficiencies":["простое"],"toolProficiencies":["кузнец"],
             "spellcasting":{"type":"prepared","ability":"wis","slotProgression":"half","preparedFormula":"wis + level"},
             "resources":[{"id":"vigil","name":"Бдение","maxByLevel":[2,2,3],"minLevel":2,"recharge":"short",
                           "display":"pips","shortRestFromLevel":5}],
             "progression":{"1":[{"feature":{"id":"watch","name":"Дозор","text":"Не спит.",
                                             "modifiers":[{"target":{"kind":"initiative"},"value":2}]}}],
                            "3":[{"feature":{"id":"ward","name":"Оберег","text":"Щит."}}]},
             "subclasses":[{"id":"oak","name":"Дуб","chooseAt":3}],"unarmoredDefense":"10 + dex + con",
             "multiclassProficiencies":{"armor":["щиты"]},"toolChoices":{"count":1,"from":["lute","drum"]},
             "startingEquipment":[{"options":[{"items":[{"ref":"chain-mail"}]},
                                              {"items":[{"choose":["longsword","battleaxe"],"label":"оружие"},{"ref":"arrow","qty":20}]}]}],
             "startingGold":{"dice":"5к4","multiplier":10}})",
         "name", "Старший страж", "name", "Старший страж"},
        {TemplateKind::Race,
         R"({"id":"hillfolk","name":"Холмовик","source":"SRD","abilityBonuses":{"con":2},"speed":25,"size":"Средний",
             "languages":["Общий","Дварфский"],"text":"Живут в холмах.","skillProficiencies":["history"],
             "traits":[{"id":"hf-dark","name":"Тёмное зрение","text":"60 фт.",
                        "modifiers":[{"target":{"kind":"speed"},"value":5}]},
                       {"id":"hf-pick","name":"Наследие","text":"+1 и навык.",
                        "abilityChoice":{"options":["str","dex"],"amount":1,"count":2},"skillChoice":{"count":1,"from":[]},
                        "toolChoice":{"count":1,"from":["smiths-tools"]},"languageChoice":1,
                        "options":[{"id":"red","name":"Красный","damageType":"огонь"}],
                        "saveAction":{"ability":"con","damageByLevel":{"1":"2к6"},"optionsFrom":"hf-pick","recharge":"short"},
                        "rollHints":[{"mode":"advantage","on":"save","when":"против яда"}]}],
             "subraces":[{"id":"hf-deep","name":"Глубинный","abilityBonuses":{"wis":1},"speed":20,
                          "skillProficiencies":["perception"],"traits":[{"id":"hf-deep-t","name":"Стойкость","text":"+1 хит."}]}],
             "damageResistances":["яд"],"conditionImmunities":["очарован"]})",
         "speed", "30", "speed", 30},
        {TemplateKind::Background,
         R"({"id":"smuggler","name":"Контрабандист","source":"SRD","skillProficiencies":["stealth"],
             "skillChoices":{"count":1,"from":["deception","persuasion"]},"tools":["воровские инструменты"],
             "languages":"один на выбор","equipment":"Плащ, кошель с 15 зм",
             "gear":[{"ref":"cloak"},{"choose":["dagger","club"],"label":"оружие"}],"money":{"gp":15},"aliases":["Контра"],
             "feature":{"name":"Свои на улице","text":"Вас прячут."},
             "personalization":[{"label":"Черта характера","options":["Тихий","Громкий"]}],
             "text":"Возил товар.","notes":"Мастер решает."})",
         "name", "Контрабандистка", "name", "Контрабандистка"},
    };
    // The race case also checks that the speed typed as "30" is stored as a number.
    expectRoundTrips(cases);
}

TEST(Editor, ClassRowsBecomeResourcesAndFeaturesByLevel) {
    Json form = editorDefaults(TemplateKind::Class);
    form["name"] = "Страж";
    // A count of zero means no choice of skills, so the record gets no `skillChoices` at all.
    form["skillCount"] = "0";
    form["scType"] = "prepared";  // spellcasting stays off
    // The rows cover a table by level, a single maximum, a list with an entry that is not a
    // number, and a row whose name is only a space. The last one is dropped although it has an id
    // and a maximum.
    form["resources"] = Json::parse(R"([
        {"id":"r1","name":"Бдение","max":"2, 2, 3, 3","minLevel":"1","recharge":"short","display":"pips"},
        {"id":"r2","name":"Ярость","max":"2","minLevel":"3","recharge":"long","display":"pool"},
        {"id":"","name":"Шёпот","max":"1, 2а","minLevel":"","recharge":"none","display":"pips"},
        {"id":"r4","name":" ","max":"9"}])");
    // Level 25 is past the last class level and the second row has no name, so both are dropped;
    // the two rows left share level 2.
    form["features"] = Json::parse(R"([
        {"level":"25","name":"Слишком поздно","text":""},
        {"level":"1","name":"","text":"без имени"},
        {"level":"2","name":"Дозор","text":" Не спит. "},
        {"level":"2","name":"Оберег","text":""}])");
    Json r = editorRecord(TemplateKind::Class, form, nullptr, "class-new");
    EXPECT_FALSE(r.contains("skillChoices"));
    EXPECT_FALSE(r.contains("spellcasting"));
    ASSERT_EQ(r["resources"].size(), 3u);
    // Several numbers separated by commas become a table with one entry per level, and `max` is
    // then left out so that the two cannot disagree.
    EXPECT_EQ(r["resources"][0]["maxByLevel"], Json::parse("[2,2,3,3]"));
    EXPECT_FALSE(r["resources"][0].contains("max"));
    // Level 1 is where a resource starts anyway, so it is not stored; the 3 of the next resource
    // is.
    EXPECT_FALSE(r["resources"][0].contains("minLevel"));
    // A single value stays the text that was typed, not a table of one entry.
    EXPECT_EQ(r["resources"][1]["max"], "2");
    EXPECT_EQ(r["resources"][1]["minLevel"], 3);
    // One part does not read as a number, so the whole text is kept as the maximum instead of a
    // shortened table.
    EXPECT_EQ(r["resources"][2]["max"], "1, 2а");
    // The row had no id, so one is made on saving.
    EXPECT_FALSE(r["resources"][2]["id"].get<std::string>().empty());
    // A new feature id is built from the class id, the level and the row's place in the form,
    // counted from 0 with dropped rows included: Дозор is the third row, hence `class-new-l2-2`.
    EXPECT_EQ(r["progression"], Json::parse(R"({"2":[{"feature":{"id":"class-new-l2-2","name":"Дозор","text":"Не спит."}},
                                                   {"feature":{"id":"class-new-l2-3","name":"Оберег","text":""}}]})"));

    // The type chosen earlier now takes effect, and so does the check of its formula.
    form["spellcasting"] = true;
    form["scFormula"] = "wis +";
    EXPECT_FALSE(editorSaveBlocker(TemplateKind::Class, form).empty());
    form["scFormula"] = "wis + level";
    EXPECT_EQ(editorSaveBlocker(TemplateKind::Class, form), "");
    // The ability `cha` and the `full` slot progression are the form's defaults, since the test
    // sets neither.
    EXPECT_EQ(editorRecord(TemplateKind::Class, form, nullptr, "c")["spellcasting"],
              Json::parse(R"({"type":"prepared","ability":"cha","slotProgression":"full","preparedFormula":"wis + level"})"));

    // Known tables by level: numbers one per level; anything else blocks the save.
    form["scType"] = "known";
    // The cantrip table reads well and stays so, which leaves the other table as the one source of
    // the error below.
    form["scCantrips"] = "2, 2, 3";
    form["scKnown"] = "2, 3, x";
    EXPECT_EQ(editorSaveBlocker(TemplateKind::Class, form), "Исправьте таблицу по уровням — иначе запись не сохранить.");
    // `at` throws if the list is empty, so a missing error fails the test instead of reading past
    // the end.
    EXPECT_EQ(editorFieldErrors(TemplateKind::Class, form).at(0).first, "scKnown");
    form["scKnown"] = "2, 3, 4";
    EXPECT_EQ(editorSaveBlocker(TemplateKind::Class, form), "");
    const Json known = editorRecord(TemplateKind::Class, form, nullptr, "c");
    // The typed texts are stored as lists of numbers, each under its own key.
    EXPECT_EQ(known["spellcasting"]["cantripsKnown"], Json::parse("[2,2,3]"));
    EXPECT_EQ(known["spellcasting"]["spellsKnown"], Json::parse("[2,3,4]"));
    const TemplatePtr knownClass = makeTemplate(TemplateKind::Class, known);
    // The pointer is dereferenced below, so a null here must end the test.
    ASSERT_TRUE(knownClass);
    EXPECT_EQ(editorFormOf(*knownClass)["scKnown"], "2, 3, 4") << "the form reads the table back";
    form["scCantrips"] = "";
    // The saved class is passed as the base and still holds the table. Fields outside the form are
    // carried over from that base, but a field the form shows has the last word, also when it is
    // empty.
    EXPECT_FALSE(editorRecord(TemplateKind::Class, form, knownClass.get(), "c")["spellcasting"].contains("cantripsKnown"))
        << "an emptied field removes the table";
    // Back to the prepared type with no table left over, so the import below starts from a plain
    // form.
    form["scType"] = "prepared";
    form["scKnown"] = "";

    // A pasted text without a hit die leaves the chosen one.
    form["hitDie"] = "12";
    // The text names two saving throws and no hit die, so the saves are replaced and the die
    // stays.
    applyImportDraft(TemplateKind::Class, form, readClassText("Страж\nСпасброски: Сила, Телосложение\n"));
    EXPECT_EQ(form["hitDie"], "12");
    EXPECT_EQ(form["saves"], Json::parse(R"(["str","con"])"));
}

TEST(Editor, RaceAndBackgroundFormsFollowTheirRules) {
    Json race = editorDefaults(TemplateKind::Race);
    race["name"] = "Холмовик";
    // A positive, a negative and a zero bonus, then a blank speed: the four cases that the saved
    // record treats differently.
    race["str"] = "2";
    race["dex"] = "-1";
    race["con"] = "0";
    race["speed"] = "";
    // The first subrace has a bonus and a trait but no name, so it is dropped whole. The second
    // one has a nameless trait ahead of a named one.
    race["subraces"] = Json::parse(R"([{"id":"","name":"","str":"2","traits":[{"name":"Потеря","text":""}]},
                                       {"id":"s1","name":"Глубинный","wis":"1","traits":[{"name":"","text":""},{"name":"Стойкость","text":"x"}]}])");
    Json r = editorRecord(TemplateKind::Race, race, nullptr, "race-1");
    // Zero is no bonus and is left out; a penalty is a value like any other and stays.
    EXPECT_EQ(r["abilityBonuses"], Json::parse(R"({"str":2,"dex":-1})"));
    // A blank speed falls back to 30 and is not left out.
    EXPECT_EQ(r["speed"], 30);
    // The trait number is counted after the nameless row is dropped, so Стойкость gets 0 although
    // it was typed second. Class features are numbered the other way, by their place among all
    // typed rows.
    EXPECT_EQ(r["subraces"], Json::parse(R"([{"id":"s1","name":"Глубинный","abilityBonuses":{"wis":1},
                                             "traits":[{"id":"s1-trait-0","name":"Стойкость","text":"x"}]}])"));
    // The middle character is a letter and not a zero, which is hard to see on screen, so the
    // field has to report it.
    EXPECT_EQ(numberFieldProblem(editorFieldFilter(TemplateKind::Race, "speed"), "3о0"), "Введите число.");

    Json bg = editorDefaults(TemplateKind::Background);
    bg["name"] = "Бродяга";
    // A background is written with a feature even when the form has none: a stock name with an
    // empty text.
    EXPECT_EQ(editorRecord(TemplateKind::Background, bg, nullptr, "bg-1")["feature"],
              Json::parse(R"({"name":"Особенность","text":""})"));
    const FieldFilter count = editorFieldFilter(TemplateKind::Background, "choiceCount");
    // The filter keeps a single digit from 0 to 4: "12" is cut to its first digit, 7 is lowered to
    // 4, and a text without digits gives 0.
    EXPECT_EQ(applyFieldFilter(count, "12"), "1");
    EXPECT_EQ(applyFieldFilter(count, "7"), "4");
    EXPECT_EQ(applyFieldFilter(count, "нет"), "0");
    bg["choiceCount"] = "2";
    // The count alone is enough to store the choice; no skills were marked, so `from` is written
    // as an empty list.
    EXPECT_EQ(editorRecord(TemplateKind::Background, bg, nullptr, "bg-1")["skillChoices"],
              Json::parse(R"({"count":2,"from":[]})"));
}
