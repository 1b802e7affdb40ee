// Links between content texts, "mentioned in" lists and repeated templates.
#include "engine/links.h"

#include <gtest/gtest.h>

using namespace vm;

namespace {

// The id and the name are written after the extra fields, so they win over any that extra brings
// along.
TemplatePtr make(TemplateKind kind, const std::string& id, const std::string& name, Json extra = Json::object()) {
    Json rec = std::move(extra);
    rec["id"] = id;
    rec["name"] = name;
    return makeTemplate(kind, rec);
}

// The names are chosen to collide: a spell and an item are both "Щит", and two invocations share
// their second word. Tests that add records do so before they build the index.
Library sampleLibrary() {
    Library lib;
    lib.of(TemplateKind::Spell).put(make(TemplateKind::Spell, "fireball", "Огненный шар"));
    lib.of(TemplateKind::Spell).put(make(TemplateKind::Spell, "shield-spell", "Щит"));
    lib.of(TemplateKind::Item).put(make(TemplateKind::Item, "shield", "Щит", {{"kind", "shield"}}));
    lib.of(TemplateKind::Item).put(make(TemplateKind::Item, "lantern", "Фонарь"));
    lib.of(TemplateKind::Condition).put(make(TemplateKind::Condition, "blinded", "Ослеплённый"));
    lib.of(TemplateKind::Invocation).put(make(TemplateKind::Invocation, "blast", "Мистический заряд"));
    lib.of(TemplateKind::Invocation).put(make(TemplateKind::Invocation, "agonizing", "Мучительный заряд"));
    lib.of(TemplateKind::Feat).put(make(TemplateKind::Feat, "ox", "Яд"));  // too short to link
    lib.of(TemplateKind::Creature).put(make(TemplateKind::Creature, "wolf", "Волк"));
    return lib;
}

// The text with every link shown as [text|id].
std::string render(const std::vector<TextSegment>& segs) {
    // Plain segments are copied unchanged, so a comparison with the expected text also catches
    // bytes lost or doubled between links.
    std::string out;
    for (const auto& s : segs) out += s.isRef ? "[" + s.str + "|" + s.id + "]" : s.str;
    return out;
}

}  // namespace

TEST(Links, WordStems) {
    struct Case {
        const char* word;
        const char* stem;
    };
    // Stems are in lower case and lose a Russian ending, as in "молния" to "молн". "сила" becomes
    // "сил", but "оса" stays whole, since cutting it would leave two letters. Latin words and
    // words that end in a digit lose nothing.
    const Case cases[] = {
        {"Огненный", "огненн"}, {"шар", "шар"},     {"Шара", "шар"},     {"ослеплённый", "ослеплённ"},
        {"Яд", "яд"},           {"воля", "вол"},     {"сила", "сил"},     {"оса", "оса"},
        {"стрела", "стрел"},    {"Ice", "ice"},      {"щит-2", "щит-2"},  {"молния", "молн"},
    };
    for (const auto& c : cases) EXPECT_EQ(wordStem(c.word), c.stem) << c.word;
}

TEST(Links, InflectedMentionsCapitalsAndSentenceStarts) {
    Library lib = sampleLibrary();
    LinkIndex index = buildLinkIndex(lib);
    struct Case {
        const char* text;
        const char* linked;
    };
    // A name of several words links in lower case too, as "огненного шара" does. A one-word name
    // needs a capital that the start of a sentence does not explain, or common words would turn
    // into links. Conditions are exempt from both rules. The text inside a link stays as written,
    // double or no-break spaces included.
    const Case cases[] = {
        {"Вы бросаете огненного шара сгусток.", "Вы бросаете [огненного шара|fireball] сгусток."},
        {"Удар Огненным  шаром", "Удар [Огненным  шаром|fireball]"},
        {"Удар огненным\u00A0шаром", "Удар [огненным\u00A0шаром|fireball]"},
        {"огненнейшего шара не бывает", "огненнейшего шара не бывает"},  // more than three letters after the stem
        {"Щит закрывает вас.", "Щит закрывает вас."},                      // one word at the very start
        {"Вы падаете. Щит трескается.", "Вы падаете. Щит трескается."},    // right after a sentence end
        {"Заклятие:\nЩит спасает. • Щит", "Заклятие:\nЩит спасает. • Щит"},
        {"Вы поднимаете Щит над головой.", "Вы поднимаете [Щит|shield-spell] над головой."},  // spell before item
        {"Вы поднимаете щит над головой.", "Вы поднимаете щит над головой."},                 // lower case: no name
        {"Ослеплённый не видит. Цель становится ослеплённой.",
         "[Ослеплённый|blinded] не видит. Цель становится [ослеплённой|blinded]."},  // conditions in any case
        {"урон Мистического заряда и Мучительного заряда",
         "урон [Мистического заряда|blast] и [Мучительного заряда|agonizing]"},
        {"Яд и Волки", "Яд и [Волки|wolf]"},
        {"аФонарь и 2Фонарь и «Фонарь»", "аФонарь и 2Фонарь и «[Фонарь|lantern]»"},  // a name starts a word
        {"Фонарём светит", "Фонарём светит"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(render(linkText(c.text, index)), c.linked) << c.text;

    auto segs = linkText("Берите Фонарь", index);
    // No empty segment follows a link that ends the text.
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[1], (TextSegment{true, "Фонарь", TemplateKind::Item, "lantern"}));
    // The kind is written as a word, and a plain segment carries neither kind nor id.
    EXPECT_EQ(segmentToJson(segs[1]), Json({{"t", "ref"}, {"str", "Фонарь"}, {"kind", "item"}, {"id", "lantern"}}));
    EXPECT_EQ(segmentToJson(segs[0]), Json({{"t", "text"}, {"str", "Берите "}}));
    // The third argument is the id of the record the text belongs to; its own name then stays
    // plain text.
    EXPECT_EQ(render(linkText("Берите Фонарь", index, "lantern")), "Берите Фонарь") << "no link to itself";
}

// A name ending in a hard consonant links its own case forms only, never the forms
// of a longer word it begins ("Цепи" is the chain's, not the flail's).
TEST(Links, ConsonantNamesLinkOnlyTheirOwnForms) {
    Library lib;
    lib.of(TemplateKind::Item).put(make(TemplateKind::Item, "flail", "Цеп"));
    lib.of(TemplateKind::Item).put(make(TemplateKind::Item, "longsword", "Длинный меч"));
    lib.of(TemplateKind::Item).put(make(TemplateKind::Item, "bow", "Лук"));
    LinkIndex index = buildLinkIndex(lib);
    // The ending must suit the last consonant of the name. "Цеп" has "Цепом" and "Цепа" but not
    // "Цепи", while "и" is right after "к" and "ч", so "Луки" and "мечи" link. Each word is
    // checked by itself, so "Длинных меча" links although its two words do not agree. "мечник" and
    // "Лукавых" are other words.
    const std::pair<const char*, const char*> cases[] = {
        {"Пакт Цепи и Цепь", "Пакт Цепи и Цепь"},
        {"удар Цепом и два Цепа", "удар [Цепом|flail] и два [Цепа|flail]"},
        {"два Длинных меча, Длинными мечами", "два [Длинных меча|longsword], [Длинными мечами|longsword]"},
        {"Длинные мечи и Длинный мечник", "[Длинные мечи|longsword] и Длинный мечник"},
        {"берите Луки, не Лукавых", "берите [Луки|bow], не Лукавых"},
    };
    for (const auto& [text, linked] : cases) EXPECT_EQ(render(linkText(text, index)), linked) << text;
}

// Pact boons and class features are no records: their names stay text and hide the
// record names inside them; a record of the same length still links.
TEST(Links, NamesThatAreNoRecordsHideTheRecordsInside) {
    Library lib;
    lib.of(TemplateKind::Item).put(make(TemplateKind::Item, "book", "Книга"));
    lib.of(TemplateKind::Item).put(make(TemplateKind::Item, "chain", "Цепь"));
    // The feature's name has a prefix before the colon, while the text below uses only the part
    // after it. That part alone must be enough to hide the chain.
    lib.of(TemplateKind::Class).put(make(TemplateKind::Class, "hb-keeper", "Хранитель",
                                         {{"hitDie", 8}, {"progression", {{"1", {{{"feature", {{"id", "hb-ward"}, {"name", "Хранитель: Цепь стража"}, {"text", "…"}}}}}}}}}));
    LinkIndex index = buildLinkIndex(lib);
    // No pact is put into this Library, yet "Пакт Книги" hides the book inside it, and the same
    // sentence still links the book where it stands alone. "Цепь" links again as soon as "стража"
    // does not follow.
    const std::pair<const char*, const char*> cases[] = {
        {"Вы берёте Пакт Книги и Книгу.", "Вы берёте Пакт Книги и [Книгу|book]."},
        {"и Цепь стража держит", "и Цепь стража держит"},
        {"а Цепь звенит", "а [Цепь|chain] звенит"},
    };
    for (const auto& [text, linked] : cases) EXPECT_EQ(render(linkText(text, index)), linked) << text;
}

TEST(Links, LongestNameWinsAndEmptyIndex) {
    Library lib;
    lib.of(TemplateKind::Item).put(make(TemplateKind::Item, "ring", "Кольцо"));
    lib.of(TemplateKind::Item).put(make(TemplateKind::Item, "ring-fire", "Кольцо огненной защиты"));
    lib.of(TemplateKind::Item).put(make(TemplateKind::Item, "rings", "Кольцо-хранитель"));
    LinkIndex index = buildLinkIndex(lib);
    // The short name must still link later in the same sentence, so finding the long one does not
    // use it up.
    EXPECT_EQ(render(linkText("Наденьте Кольцо огненной защиты и Кольцо.", index)),
              "Наденьте [Кольцо огненной защиты|ring-fire] и [Кольцо|ring].");
    EXPECT_EQ(render(linkText("Наденьте Кольцо-хранитель", index)), "Наденьте [Кольцо-хранитель|rings]")
        << "the longer stem found at a place is the one tried";

    LinkIndex empty = buildLinkIndex(Library{});
    // Without records there is no scanner, and linkText must give the whole text back as one plain
    // segment.
    EXPECT_FALSE(empty.scanner);
    auto segs = linkText("Любой текст", empty);
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].str, "Любой текст");
}

TEST(Links, NamesWithPatternCharactersMatchOnlyThemselves) {
    Library lib;
    // These names are full of characters that have a meaning in regular expressions. Read as a
    // pattern, "(.*)" would also match "(абв)" in the text below.
    lib.of(TemplateKind::Spell).put(make(TemplateKind::Spell, "s1", "Шар (.*) [огня]"));
    lib.of(TemplateKind::Spell).put(make(TemplateKind::Spell, "s2", "Стрела+ $1 \\d+ ^|"));
    lib.of(TemplateKind::Item).put(make(TemplateKind::Item, "i1", "Сфера\xff\xfe"));  // damaged bytes
    LinkIndex index = buildLinkIndex(lib);
    EXPECT_EQ(render(linkText("Вот Шар (.*) [огня] и Шар (абв) [огня].", index)),
              "Вот [Шар (.*) [огня]|s1] и Шар (абв) [огня].");
    // The double bar in the expected text is the last character of the name followed by the
    // separator that render adds.
    EXPECT_EQ(render(linkText("Вот Стрела+ $1 \\d+ ^| и Стрела 1 22", index)), "Вот [Стрела+ $1 \\d+ ^||s2] и Стрела 1 22");
    // Both the indexed name and this text hold bytes that are not valid UTF-8. Only the absence of
    // an exception is checked, not the segments.
    EXPECT_NO_THROW(linkText("Сфера \xff", index));
}

TEST(Links, BacklinksInKindOrderUpToTheLimit) {
    Library lib = sampleLibrary();
    // Each record mentions the spell in a different place: the text of a feat, a trait of a race,
    // the feature of a background and the description of an item. All of them have to be searched.
    lib.of(TemplateKind::Feat).put(make(TemplateKind::Feat, "pyro", "Пиромант", {{"text", "Ваш Огненный шар жжёт сильнее."}}));
    lib.of(TemplateKind::Race).put(make(TemplateKind::Race, "salamander", "Саламандра",
                                        {{"traits", Json::array({{{"id", "t"}, {"name", "Пламя"},
                                                                  {"text", "Раз в день вы накладываете Огненный шар."}}})}}));
    lib.of(TemplateKind::Background)
        .put(make(TemplateKind::Background, "arsonist", "",
                  {{"feature", {{"name", "Поджог"}, {"text", "Вы знаете, как работает Огненный шар."}}}}));
    // Has the same id as the sample's spell, so it stands in for that record, now with a text that
    // names itself.
    lib.of(TemplateKind::Spell).put(make(TemplateKind::Spell, "fireball", "Огненный шар",
                                         {{"text", "Этот Огненный шар взрывается."}}));  // itself: never listed
    lib.of(TemplateKind::Item).put(make(TemplateKind::Item, "wand", "Жезл", {{"description", "Слово огненного шара."}}));
    // Built after the last record has been added, so that the index covers the Library as it is
    // searched.
    LinkIndex index = buildLinkIndex(lib);

    auto links = findBacklinks("fireball", lib, index);
    std::vector<std::string> ids;
    for (const auto& b : links) ids.push_back(b.id);
    // The order goes by kind and not by insertion: the item was added last and comes first, and
    // the background comes before the race.
    EXPECT_EQ(ids, (std::vector<std::string>{"wand", "pyro", "arsonist", "salamander"}));
    EXPECT_EQ(links[2].name, "arsonist") << "a template without a name is listed by id";

    Library many = sampleLibrary();
    // Twenty records mention the lantern, more than the default limit of 12, so both the default
    // and the explicit limit of 3 cut the list short.
    for (int i = 0; i < 20; ++i)
        many.of(TemplateKind::Feat)
            .put(make(TemplateKind::Feat, "f" + std::to_string(i), "Черта " + std::to_string(i),
                      {{"text", "Берёт с собой Фонарь."}}));
    LinkIndex manyIndex = buildLinkIndex(many);
    EXPECT_EQ(findBacklinks("lantern", many, manyIndex).size(), 12u);
    EXPECT_EQ(findBacklinks("lantern", many, manyIndex, 3).size(), 3u);
}

TEST(Duplicates, SameNameSameContentAndBuiltInsKept) {
    // An empty source leaves the key out altogether, which is the case tested further down. An
    // omitted extra arrives as a null Json and is replaced by an empty object.
    auto spell = [](const std::string& id, const std::string& source, const std::string& text, Json extra = {}) {
        Json rec = extra.is_object() ? extra : Json::object();
        rec["id"] = id;
        rec["name"] = "Огненный шар";
        if (!source.empty()) rec["source"] = source;
        rec["level"] = 3;
        rec["text"] = text;
        return makeTemplate(TemplateKind::Spell, rec);
    };
    // Two homebrew copies that differ only in spacing: the first is kept.
    auto a = spell("hb-1", "хоумбрю", "Пламя  разливается\nвокруг.");
    // Differs from the first in id, source, spacing, an empty tag list and the "_kind" key. None
    // of these counts as content.
    auto b = spell("hb-2", "импорт", " Пламя разливается вокруг. ", {{"tags", Json::array()}, {"_kind", "spell"}});
    auto c = spell("hb-3", "хоумбрю", "Совсем другой текст.");
    auto groups = findDuplicates({a, b, c});
    // The third spell has the same name but another text, so it is in no group: a shared name
    // alone does not make a duplicate.
    ASSERT_EQ(groups.size(), 1u);
    // Template pointers are compared, so this checks which record is kept and not just that its
    // content is equal.
    EXPECT_EQ(groups[0].keep, a);
    ASSERT_EQ(groups[0].drop.size(), 1u);
    EXPECT_EQ(groups[0].drop[0], b);

    // A built-in record is kept even when it comes later, and never dropped.
    auto srd = spell("fireball", "SRD", "Пламя разливается вокруг.");
    auto core = spell("fireball-core", "SRD 5.1", "Пламя разливается вокруг.");
    groups = findDuplicates({a, srd, core});
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].keep, srd);
    // Only the homebrew copy is dropped. The second built-in one has the same content but does not
    // appear in the list.
    EXPECT_EQ(groups[0].drop, (std::vector<TemplatePtr>{a}));
    EXPECT_TRUE(findDuplicates({srd, core}).empty()) << "two built-in copies: nothing to drop";
    auto missingSource = spell("old", "", "Пламя разливается вокруг.");
    EXPECT_TRUE(findDuplicates({missingSource, core}).empty()) << "a record without source counts as built-in";

    // Nested records compare by value, not by the order of their keys.
    auto n1 = makeTemplate(TemplateKind::Spell, Json::parse(R"({"id":"x1","source":"хоумбрю","name":"Щит","scaling":{"mode":"slot","note":"n"}})"));
    // Has the keys of "scaling" in the other order and spaces around the name; neither makes it a
    // different record.
    auto n2 = makeTemplate(TemplateKind::Spell, Json::parse(R"({"id":"x2","source":"хоумбрю","name":" Щит ","scaling":{"note":"n","mode":"slot"}})"));
    auto n3 = makeTemplate(TemplateKind::Spell, Json::parse(R"({"id":"x3","source":"хоумбрю","name":"Щит","scaling":{"mode":"cantrip","note":"n"}})"));
    EXPECT_TRUE(sameContent(*n1, *n2));
    EXPECT_FALSE(sameContent(*n1, *n3));
    // The first record given has the same name but another mode, so it must not become the one
    // that is kept. The group starts with n1, the first of the two that match.
    groups = findDuplicates({n3, n1, n2});
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].keep, n1);

    // Groups sorted by name in Russian collation; unnamed records ignored.
    const Json mine{{"source", "хоумбрю"}};
    // The homebrew source matters here: records without a source count as built-in, and a group of
    // those would have nothing to drop.
    auto e1 = make(TemplateKind::Item, "e1", "Ёлка", mine);
    auto e2 = make(TemplateKind::Item, "e2", "Ёлка", mine);
    auto z1 = make(TemplateKind::Item, "z1", "Жезл", mine);
    auto z2 = make(TemplateKind::Item, "z2", "Жезл ", mine);
    auto u1 = make(TemplateKind::Item, "u1", "", mine);
    auto u2 = make(TemplateKind::Item, "u2", "", mine);
    // The groups arrive in the opposite order to the one expected. "Жезл " with its trailing space
    // joins "Жезл", and the two unnamed items, though alike, must not make a third group.
    groups = findDuplicates({z1, z2, e1, e2, u1, u2});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "Ёлка");
    EXPECT_EQ(groups[1].name, "Жезл");
}
