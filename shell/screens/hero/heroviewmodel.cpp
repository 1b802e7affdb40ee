/*
 * Prepares the hero page: it reads the current character and library, lets the engine compute each
 * card, and stores the results as maps, lists and row models for QML. Choices that belong to the
 * character are written through AppState, mostly as a choices patch, and those methods don't
 * rebuild the page themselves. The feat list's open state, its search text and the gear picks live
 * here alone, so changing them rebuilds one part and emits refreshed. All the engine calls need
 * both a hero and a library, hence the repeated null checks.
 */
#include "heroviewmodel.h"
#include "shell/screens/wizard/wizardviewmodel.h"
#include "engine/race_traits.h"
#include "engine/startkit.h"

#include "shell/guard.h"

#include "featrows.h"
#include "growthrows.h"

#include "core/appstate.h"
#include "engine/fighting_styles.h"
#include "engine/heropage.h"
#include "engine/inventory.h"
#include "engine/levelup.h"
#include "engine/resources.h"
#include "engine/sheet.h"
#include "engine/spellcasting.h"
#include "engine/vocab.h"
#include "engine/text/utf8.h"
#include "shell/app.h"
#include "shell/jsonvariant.h"
#include "shell/kitlogic.h"
#include "shell/qstr.h"

namespace vm::ui {

namespace {

QString k(const char* s) { return QString::fromUtf8(s); }

// The label is a literal from this file and the value comes from the engine, hence the two string
// types. The pair makes one line of the background's description.
QVariantMap def(const char* label, const std::string& value) { return {{k("label"), k(label)}, {k("value"), qstr(value)}}; }

}  // namespace

HeroViewModel::HeroViewModel(QObject* parent) : HeroViewModel(App::instance(), parent) {}

HeroViewModel::HeroViewModel(App* app, QObject* parent)
    : HeroScreenModel(app, parent),
      palette_(new RowsModel({k("key"), k("label"), k("selected")}, this)),
      upcoming_(new RowsModel({k("caption"), k("features")}, this)),
      pactRows_(new RowsModel({k("boonId"), k("name"), k("iconName"), k("text"), k("chosen")}, this)),
      invocationRows_(new RowsModel({k("invId"), k("name"), k("text"), k("status"), k("unmet"), k("pact")}, this)),
      featRows_(new RowsModel(featRowRoles(), this)),
      featureGroups_(new RowsModel({k("groupKey"), k("title"), k("subclassOffered"), k("subclassOptions"),
                                    k("subclassChosen"), k("classId"), k("features")},
                                   this)) {
    // The open feat list, search text and gear picks concern the previous hero. They are cleared
    // before build(), which reads them; otherwise the new hero's background would be worked out
    // with someone else's gear picks.
    connect(this, &HeroScreenModel::heroIdChanged, this, [this] {
        featsOpen_ = false;
        featQuery_.clear();
        gearPicks_.clear();
        build();
        Q_EMIT refreshed();
    });
}

// Rebuilds everything but emits nothing here, unlike the local changes further down, which emit
// refreshed() after their partial rebuild.
void HeroViewModel::refresh() { build(); }

// Recomputes the whole page from the hero and the library. The pointer from hero() and the library
// snapshot are used only for reading, and nothing in here writes to the state.
void HeroViewModel::build() {
    const Character* c = hero();
    const LibraryPtr lib = library();
    // Cleared before the check below, so that a hero that is gone leaves no header or cards
    // behind, and levelling up is off.
    header_.clear();
    pact_.clear();
    invocations_.clear();
    background_.clear();
    defences_.clear();
    canLevelUp_ = false;
    if (!c || !lib) {
        for (RowsModel* m : {palette_, upcoming_, pactRows_, invocationRows_, featRows_, featureGroups_}) m->setRows({});
        feats_.clear();
        return;
    }
    // The first class in the list decides the icon and is passed on for the colour. A hero without
    // classes gives an empty string.
    const QString firstClass = c->classes.empty() ? QString() : qstr(c->classes.front().ref);
    const int total = c->totalLevel();
    header_ = {{k("name"), qstr(c->name)},
               {k("line"), qstr(heroBuildLine(*c, *lib))},
               {k("level"), total},
               {k("colorKey"), heroColorKey(c->color, firstClass)},
               {k("icon"), classIcon(firstClass)}};
    // Compares the total over all classes with the cap, so a multiclass hero stops at the same
    // total as a single-class one.
    canLevelUp_ = total < kMaxTotalLevel;
    levelTip_ = k("Повысить уровень / мультикласс");

    QList<QVariantMap> paletteRows;
    for (const auto& color : kHeroPalette)
        paletteRows.push_back({{k("key"), qstr(color.key)}, {k("label"), qstr(color.label)},
                               {k("selected"), c->color && *c->color == color.key}});
    palette_->setRows(paletteRows);
    // The colour counts as automatic both when none is stored and when the stored key is not a
    // known hero colour. In the second case no palette entry need be marked as selected.
    autoColor_ = !c->color || !isHeroColorKey(*c->color);

    QList<QVariantMap> upcomingRows;
    for (const auto& group : upcomingFeatures(*c, *lib)) {
        QVariantList features;
        for (const auto& f : group.features) features << QVariantMap{{k("name"), qstr(f.name)}, {k("text"), qstr(f.text)}};
        // The caption joins class name and level, so a group of level 5 reads as the class name
        // followed by "5". Groups keep the order in which the engine returns them.
        upcomingRows.push_back({{k("caption"), qstr(group.className + " " + std::to_string(group.level))},
                                {k("features"), features}});
    }
    upcoming_->setRows(upcomingRows);

    // Pact boon and invocations.
    const PactBoonCard boons = pactBoonCard(*c, *lib);
    // Two separate conditions: the card is shown from the first warlock level, while choosing is
    // possible only when the engine reports it open. In between, the caption and note explain the
    // wait.
    pact_ = {{k("shown"), boons.warlockLevel > 0},
             {k("open"), boons.open},
             {k("caption"), boons.open ? QString() : k("с 3 ур.")},
             {k("note"), boons.open ? QString() : k("Дар договора колдун получает на 3 уровне.")}};
    QList<QVariantMap> boonRows;
    for (const auto& b : boons.rows)
        boonRows.push_back({{k("boonId"), qstr(b.id)}, {k("name"), qstr(b.name)}, {k("iconName"), qstr(b.icon)},
                            {k("text"), qstr(b.text)}, {k("chosen"), b.chosen}});
    pactRows_->setRows(boonRows);

    const InvocationCard inv = invocationCard(*c, *lib);
    // Hidden when the hero has no warlock levels or there is nothing to list. The caption reads
    // known against maximum, for example "2 / 3". The limit note names the warlock level, not the
    // total level.
    invocations_ = {{k("shown"), inv.warlockLevel > 0 && !inv.rows.empty()},
                    {k("caption"), QString::number(inv.known) + k(" / ") + QString::number(inv.maximum)},
                    {k("atLimit"), inv.atLimit},
                    {k("limitNote"), inv.atLimit ? k("Достигнут предел воззваний для ") + QString::number(inv.warlockLevel) +
                                                       k(" уровня — уберите одно, чтобы выбрать другое.")
                                                 : QString()}};
    QList<QVariantMap> invRows;
    for (const auto& r : inv.rows)
        invRows.push_back({{k("invId"), qstr(r.id)}, {k("name"), qstr(r.name)}, {k("text"), qstr(r.text)},
                           {k("status"), qstr(r.status)}, {k("unmet"), qstr(r.unmet)}, {k("pact"), qstr(r.pact)}});
    invocationRows_->setRows(invRows);

    // A separate method because opening the list or typing a search must redo this card without
    // rebuilding the rest. The same goes for buildBackground() and gear picks.
    buildFeats();

    // Class features with the subclass choice, race traits, item properties.
    const FeatureCatalogue catalogue = featureCatalogue(*c, *lib);
    QList<QVariantMap> groups;
    // Goes by the hero's own class order and looks up each class in the catalogue. If the
    // catalogue has no entry for it, the title stays the class reference and the feature list
    // empty.
    for (const auto& entry : c->classes) {
        const SubclassChoice sc = subclassChoice(lib->cls(entry.ref), entry);
        QVariantList features;
        std::string title = entry.ref;
        for (const auto& list : catalogue.classes) {
            if (list.classId != entry.ref) continue;
            title = list.className;
            for (const auto& f : list.features)
                features << QVariantMap{{k("level"), f.level}, {k("name"), qstr(f.name)}, {k("text"), qstr(f.text)}};
            break;
        }
        // A class without features is still listed when it offers a subclass, as its group is
        // where the select appears.
        if (features.isEmpty() && !sc.offered) continue;
        // The "class:" prefix keeps these keys apart from the plain "race" and "items" groups,
        // even if a class reference happened to be one of those words.
        groups.push_back({{k("groupKey"), k("class:") + qstr(entry.ref)},
                          {k("title"), qstr(title)},
                          {k("subclassOffered"), sc.offered},
                          {k("subclassOptions"), optionList(sc.options)},
                          {k("subclassChosen"), qstr(sc.chosen)},
                          {k("classId"), qstr(entry.ref)},
                          {k("features"), features}});
    }
    // Race traits and item properties share the model with class features, so the subclass roles
    // are filled with neutral values. The group is appended after the class groups, in the order
    // of the calls below.
    auto plainGroup = [&](const QString& key, const std::string& title, const QVariantList& features) {
        groups.push_back({{k("groupKey"), key}, {k("title"), qstr(title)}, {k("subclassOffered"), false},
                          {k("subclassOptions"), QVariantList{}}, {k("subclassChosen"), QString()},
                          {k("classId"), QString()}, {k("features"), features}});
    };
    if (!catalogue.raceTraits.empty()) {
        QVariantList traits;
        // These traits carry no level of their own here, so 0 fills the role that class features
        // use for theirs.
        for (const auto& t : catalogue.raceTraits)
            traits << QVariantMap{{k("level"), 0}, {k("name"), qstr(t.name)}, {k("text"), qstr(t.text)}};
        // Falls back to the stored race reference when the catalogue has no race name.
        plainGroup(k("race"), catalogue.raceName.value_or(c->race), traits);
    }
    if (!catalogue.items.empty()) {
        QVariantList items;
        for (const auto& t : catalogue.items)
            items << QVariantMap{{k("level"), 0}, {k("name"), qstr(t.name)}, {k("text"), qstr(t.text)}};
        plainGroup(k("items"), "Предметы", items);
    }
    featureGroups_->setRows(groups);

    buildBackground();

    fightingStyles_.clear();
    const auto slots = fightingStyleSlots(*c, *lib);
    // The loop index becomes the "slot" value, and setFightingStyle() passes it back to the
    // engine. The two agree as long as the slots are computed from the same hero.
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        const FightingStyleSlot& slot = slots[static_cast<std::size_t>(i)];
        std::vector<std::pair<std::string, std::string>> options;
        // Ids without a known style are skipped, so the select never shows an entry without a
        // name.
        for (const auto& id : slot.options)
            if (const FightingStyle* style = findFightingStyle(id)) options.emplace_back(id, std::string(style->name));
        // A slot with no pick, or with an id that isn't known, gives null here and is shown as
        // unchosen with no description.
        const FightingStyle* picked = findFightingStyle(slot.picked);
        fightingStyles_ << QVariantMap{{k("slot"), i},
                                       {k("label"), qstr(slot.label)},
                                       {k("options"), optionList(options)},
                                       {k("picked"), picked ? qstr(picked->id) : QString()},
                                       {k("text"), picked ? qstr(picked->text) : QString()}};
    }

    improvements_ = improvementList(improvementRows(*c, *lib));
    improvementCaption_ = qstr(improvementLevelsLine(*c, *lib));
    // Expertise slots are computed from the sheet as well, so without one the list is empty.
    // setExpertise() checks for the sheet in the same way.
    expertise_ = sheet() ? expertiseList(expertiseSlots(*c, *lib, *sheet())) : QVariantList{};
    multiclassSkills_ = multiclassSkillList(multiclassSkillSlots(*c, *lib));
    {
        const Proficiencies p = inventoryProficiencies(*c, *lib);
        // Joins names with a comma and leaves out empty ones, so the line has no stray separators.
        auto joined = [](const std::vector<std::string>& v) { return qstr(text::joinNonEmpty(v, ", ")); };
        proficiencies_ = {{k("armor"), joined(p.armor)},
                          {k("weapons"), joined(p.weapons)},
                          {k("tools"), joined(p.tools)},
                          {k("languages"), joined(heroLanguages(*c, *lib))}};
    }
    // Emptied first because the blocks below fill these only under conditions; a hero whose race
    // or class isn't found must not keep the picks of the last build.
    racePicks_.clear();
    racePicksOpen_.clear();
    classTools_.clear();
    // Only the first class is asked for a tool choice, and toggleClassTool() follows the same
    // rule. If classToolRow() yields nothing, the list stays empty. The displayed name falls back
    // to the class reference when no template is found.
    if (!c->classes.empty())
        if (const ClassTemplate* first = lib->cls(c->classes.front().ref)) {
            const Template* t = lib->get(TemplateKind::Class, c->classes.front().ref);
            if (const auto row = classToolRow(*first, c->classes.front().ref, t ? t->name : c->classes.front().ref,
                                              c->choices.classTools.value_or(std::vector<std::string>{}), *lib))
                classTools_ = racePickList({*row});
        }
    if (const RaceTemplate* race = lib->race(c->race)) {
        // Collects the skills the sheet already marks as proficient, at whatever degree other than
        // "none", and hands them to racePickRows(). The loop relies on sheet skills standing in
        // the same order as kSkills. Without a sheet the list is empty and the race rows are still
        // built.
        std::vector<std::string> had;
        if (const Sheet* sh = sheet())
            for (std::size_t i = 0; i < kSkills.size(); ++i)
                if (sh->skills[i].proficiency != "none") had.emplace_back(kSkills[i].key);
        racePicks_ = racePickList(racePickRows(*race, heroSubrace(*c, *race),
                                               c->choices.raceChoices.value_or(std::map<std::string, RaceTraitPicks>{}),
                                               *lib, had));
        // The engine returns the names of race choices still to be made. With none open the text
        // stays empty; otherwise it becomes one reminder line with the names joined by commas.
        const auto open = openRaceChoices(*c, *lib);
        if (!open.empty())
            racePicksOpen_ = k("Не выбрано: ") + qstr(text::joinNonEmpty(open, ", ")) + k(" — выберите, и лист это учтёт.");
    }

    featureOptions_.clear();
    // One entry per feature that lets the player choose among options. The feature id is kept in
    // the entry because setFeatureOption() needs it to say which feature an option is for.
    for (const FeatureSpellChoice& choice : featureSpellChoices(*c, *lib)) {
        std::vector<std::pair<std::string, std::string>> options;
        for (const auto& o : choice.options) options.emplace_back(o.id, o.name);
        featureOptions_ << QVariantMap{{k("featureId"), qstr(choice.featureId)},
                                       {k("label"), qstr(choice.label)},
                                       {k("options"), optionList(options)},
                                       {k("picked"), qstr(choice.picked)}};
    }

    // The defences are computed first and then passed through defenseNames(), which uses the
    // library. Wrapping the lists in Json lets toVariantList() do the conversion. "empty" is true
    // only if all three lists are empty, so one condition immunity is enough to make it false.
    const Defenses d = defenseNames(computeDefenses(*c, *lib), *lib);
    defences_ = {{k("resist"), toVariantList(Json(d.damageResistances))},
                 {k("immune"), toVariantList(Json(d.damageImmunities))},
                 {k("conditions"), toVariantList(Json(d.conditionImmunities))},
                 {k("empty"), d.damageResistances.empty() && d.damageImmunities.empty() && d.conditionImmunities.empty()}};
}

// Rebuilds the background card from the stored background and the local gear picks. It can run on
// its own, as pickGear() does, and so repeats the null checks that build() has already made.
void HeroViewModel::buildBackground() {
    const Character* c = hero();
    const LibraryPtr lib = library();
    if (!c || !lib) return;
    // Null both when no background is chosen and when the chosen one is not in the library; the
    // two cases lead to the same hidden card.
    const BackgroundTemplate* bg = c->choices.background ? lib->background(*c->choices.background) : nullptr;
    if (bg) {
        const Template* t = lib->get(TemplateKind::Background, *c->choices.background);
        std::vector<std::string> skills;
        for (const auto& s : bg->skillProficiencies) {
            const SkillInfo* info = findSkill(s);
            // A skill that isn't in the table is shown by its stored key instead of being dropped.
            skills.push_back(info ? std::string(info->ru) : s);
        }
        QVariantList defs;
        if (!skills.empty()) defs << def("Навыки", text::joinNonEmpty(skills, ", "));
        if (!bg->tools.empty()) defs << def("Инструменты", text::joinNonEmpty(bg->tools, ", "));
        if (bg->languages && !bg->languages->empty()) defs << def("Языки", *bg->languages);
        // The free-text equipment line is used only when there is no structured gear list, which
        // would otherwise state the same belongings twice.
        if (bg->gear.empty() && bg->equipment && !bg->equipment->empty()) defs << def("Снаряжение", *bg->equipment);

        // The gear rows and the grant button use the same merged picks, and grantGear() computes
        // them by the same call. Keep these in step, or the button would hand out something other
        // than what the card shows.
        const auto picks = carriedGearPicks(*c, *bg, gearPicks_);
        const QVariantList gear = gearRowList(gearRows(*bg, *lib, picks));
        const GearGrant grant = gearGrant(*c, *bg, *lib, picks);
        // Looks up the saved answer by table label. No saved personality, a missing label or a
        // non-string value such as null all read as "nothing chosen", which fits the null that
        // setPersonality() writes for an empty text.
        const QVariantList tables = personalityTables(*bg, [&](const std::string& label) {
            if (!c->choices.personality || !c->choices.personality->is_object()) return QString();
            const auto it = c->choices.personality->find(label);
            return it != c->choices.personality->end() && it->is_string() ? qstr(it->get<std::string>()) : QString();
        });
        background_ = {{k("shown"), true},
                       {k("title"), qstr(t->name + " · " + bg->feature.name)},
                       {k("featureText"), qstr(bg->feature.text)},
                       {k("defs"), defs},
                       {k("gear"), bg->gear.empty() ? QVariantList{} : gear},
                       {k("grant"), QVariantMap{{k("button"), qstr(grant.button)}, {k("enabled"), grant.enabled}}},
                       {k("note"), bg->gear.empty() && !bg->tools.empty()
                                       ? k("Пункты «на выбор» — на усмотрение игрока; предметы добавляются в Инвентарь вручную.")
                                       : QString()},
                       {k("tables"), tables}};
    } else {
        // The map holds the single key "shown" here, so QML must check that before reading the
        // others.
        background_ = {{k("shown"), false}};
    }

}

// Rebuilds the feat card and its rows from the hero, the open state and the search text. The
// engine gets both of the latter, so it decides which rows a closed or filtered list contains.
void HeroViewModel::buildFeats() {
    const Character* c = hero();
    const LibraryPtr lib = library();
    if (!c || !lib) return;
    const FeatCard card = featCard(*c, *lib, featsOpen_, featQuery_.toStdString());
    QString orphanNote;
    // Orphans are chosen feats whose ids the library no longer has. They have no row to switch
    // off, so the note reports their number and removeOrphanFeats() clears them together.
    if (!card.orphans.empty()) {
        const int n = static_cast<int>(card.orphans.size());
        orphanNote = QString::number(n) + QChar(0x00A0) + k("выбранных черт") + (n == 1 ? k("а") : QString()) +
                     k(" удалены из базы (id больше не существует).");
    }
    // The card is shown when the library has at least one feat. Exceeding the slots is allowed:
    // with 3 taken and 2 slots the caption reads "3 / 2" and overNote explains it, but nothing is
    // blocked. "nothing" needs an open list, so a closed one doesn't claim that a search failed.
    feats_ = {{k("shown"), !lib->of(TemplateKind::Feat).empty()},
              {k("caption"), QString::number(card.taken) + k(" / ") + QString::number(card.slots)},
              {k("emptyNote"), card.taken == 0 && !featsOpen_ ? k("Черты берутся при повышении уровня — или добавьте здесь.")
                                                            : QString()},
              {k("orphanNote"), orphanNote},
              {k("overNote"), card.taken > card.slots
                                  ? k("Взято черт (") + QString::number(card.taken) + k(") больше, чем типовых ячеек повышения (") +
                                        QString::number(card.slots) + k("). Это допустимо — за соответствие правилам отвечаете вы.")
                                  : QString()},
              {k("searchable"), card.searchable},
              {k("open"), featsOpen_},
              {k("query"), featQuery_},
              {k("nothing"), featsOpen_ && card.rows.empty()}};
    featRows_->setRows(featRowMaps(card));
}

// The common way out for changes to the hero's choices. An empty patch means that the engine found
// nothing to change, and it is dropped without a write. Treat character pointers taken earlier as
// stale after this call.
void HeroViewModel::patch(const Json& choicesPatch) {
    const Character* c = hero();
    if (!c || !app() || choicesPatch.empty()) return;
    app()->state()->patchChoices(c->id, choicesPatch);
}

// An empty key removes the stored colour and returns to the automatic one; an unknown key is
// ignored.
void HeroViewModel::setColor(const QString& key) {
    guarded("HeroViewModel::setColor", [&] {
        const Character* c = hero();
        if (!c || !app()) return;
        // Edits a copy, because the hero belongs to the state and is changed there by upsert().
        // The comparison below avoids a write when the same colour is clicked again.
        Character next = *c;
        if (key.isEmpty()) next.color.reset();
        else if (isHeroColorKey(key.toStdString())) next.color = key.toStdString();
        else return;
        if (next.color == c->color) return;
        app()->state()->upsert(next);
    });
}

// Checks again that the boon is open, the same condition that the card shows, so a call made too
// early changes nothing.
void HeroViewModel::togglePactBoon(const QString& boonId) {
    guarded("HeroViewModel::togglePactBoon", [&] {
        const Character* c = hero();
        const LibraryPtr lib = library();
        if (!c || !lib || !pactBoonCard(*c, *lib).open) return;
        patch(pactBoonPatch(*c, boonId.toStdString()));
    });
}

// Passes the library too, since the engine needs it to work out the patch. If the engine returns
// an empty patch, patch() stores nothing.
void HeroViewModel::toggleInvocation(const QString& id) {
    guarded("HeroViewModel::toggleInvocation", [&] {
        const Character* c = hero();
        const LibraryPtr lib = library();
        if (c && lib) patch(toggleInvocationPatch(*c, *lib, id.toStdString()));
    });
}

// Closing also forgets the search, so the list opens unfiltered next time. This is view state:
// only the feat card is rebuilt and the hero isn't written.
void HeroViewModel::setFeatsOpen(bool open) {
    guarded("HeroViewModel::setFeatsOpen", [&] {
        if (open == featsOpen_) return;
        featsOpen_ = open;
        if (!open) featQuery_.clear();
        buildFeats();
        Q_EMIT refreshed();
    });
}

// Runs as the search text changes, so it rebuilds the feat card alone and skips equal text.
void HeroViewModel::setFeatQuery(const QString& query) {
    guarded("HeroViewModel::setFeatQuery", [&] {
        if (query == featQuery_) return;
        featQuery_ = query;
        buildFeats();
        Q_EMIT refreshed();
    });
}

void HeroViewModel::toggleFeat(const QString& id) {
    guarded("HeroViewModel::toggleFeat", [&] {
        const Character* c = hero();
        const LibraryPtr lib = library();
        if (c && lib) patch(toggleFeatPatch(*c, *lib, id.toStdString()));
    });
}

void HeroViewModel::setFeatAbility(const QString& featId, const QString& ability) {
    guarded("HeroViewModel::setFeatAbility", [&] {
        if (const Character* c = hero()) patch(featAbilityPatch(*c, featId.toStdString(), ability.toStdString()));
    });
}

void HeroViewModel::removeOrphanFeats() {
    guarded("HeroViewModel::removeOrphanFeats", [&] {
        const Character* c = hero();
        const LibraryPtr lib = library();
        if (c && lib) patch(removeOrphanFeatsPatch(*c, *lib));
    });
}

// The class must exist in the library; an unknown or empty reference is ignored and doesn't clear
// the earlier choice.
void HeroViewModel::setFeatClass(const QString& featId, const QString& classRef) {
    guarded("HeroViewModel::setFeatClass", [&] {
        const Character* c = hero();
        const LibraryPtr lib = library();
        if (c && lib && lib->cls(classRef.toStdString())) patch(featClassPatch(*c, featId.toStdString(), classRef.toStdString()));
    });
}

// kind and index pass through unchanged, so any range check on them belongs to featSpellPatch().
void HeroViewModel::setFeatSpell(const QString& featId, int kind, int index, const QString& spellId) {
    guarded("HeroViewModel::setFeatSpell", [&] {
        const Character* c = hero();
        const LibraryPtr lib = library();
        if (c && lib) patch(featSpellPatch(*c, *lib, featId.toStdString(), kind, index, spellId.toStdString()));
    });
}

// Uses its own state call and not patch(), since a subclass goes with one of the hero's classes
// and isn't part of the choices.
void HeroViewModel::setSubclass(const QString& classId, const QString& subclassId) {
    guarded("HeroViewModel::setSubclass", [&] {
        const Character* c = hero();
        if (!c || !app()) return;
        std::optional<std::string> sub;
        // An empty id leaves the optional unset, which tells the state that no subclass is chosen.
        if (!subclassId.isEmpty()) sub = subclassId.toStdString();
        app()->state()->setSubclass(c->id, classId.toStdString(), sub);
    });
}

// Remembers which item the player wants for one line of the gear list. The pick stays in this
// model until grantGear() uses it. An empty id removes the entry, so the line counts as having no
// local pick.
void HeroViewModel::pickGear(int line, const QString& itemId) {
    guarded("HeroViewModel::pickGear", [&] {
        if (itemId.isEmpty()) gearPicks_.erase(line);
        else gearPicks_[line] = itemId.toStdString();
        buildBackground();
        Q_EMIT refreshed();
    });
}

// Gives the hero the background's gear: items, then money, then the mark that it was granted. The
// grant is worked out afresh from the current hero, and nothing happens if it is not enabled.
void HeroViewModel::grantGear() {
    guarded("HeroViewModel::grantGear", [&] {
        const Character* c = hero();
        const LibraryPtr lib = library();
        if (!c || !lib || !app() || !c->choices.background) return;
        const BackgroundTemplate* bg = lib->background(*c->choices.background);
        if (!bg) return;
        const GearGrant grant = gearGrant(*c, *bg, *lib, carriedGearPicks(*c, *bg, gearPicks_));
        if (!grant.enabled) return;
        const std::string id = c->id;  // `c` goes stale with the first write
        for (const auto& ref : grant.adds) app()->state()->addInventoryItem(id, ref);
        if (grant.money) app()->state()->patchMoney(id, *grant.money);
        // Written last, so an exception in one of the earlier writes leaves the gear unmarked.
        if (grant.markGranted) app()->state()->patchChoices(id, Json{{"gearGranted", true}});
    });
}

void HeroViewModel::setFightingStyle(int slot, const QString& styleId) {
    guarded("HeroViewModel::setFightingStyle", [&] {
        const Character* c = hero();
        const LibraryPtr lib = library();
        if (c && lib) patch(fightingStylePatch(*c, *lib, slot, styleId.toStdString()));
    });
}

// Level and class together say which improvement is meant. The two ability selects are packed into
// one list by improvementSelectPatch(), which drops the empty ones.
void HeroViewModel::setImprovement(const QString& classRef, int level, const QString& mode, const QString& first,
                                   const QString& second) {
    guarded("HeroViewModel::setImprovement", [&] {
        if (const Character* c = hero()) patch(improvementSelectPatch(*c, classRef, level, mode, first, second));
    });
}

// slot and pick are the positions that expertiseList() put into the rows. They are resolved
// against the slots of the current sheet, so the patch can't be built without one.
void HeroViewModel::setExpertise(int slot, int pick, const QString& key) {
    guarded("HeroViewModel::setExpertise", [&] {
        const Character* c = hero();
        const LibraryPtr lib = library();
        if (c && lib && sheet()) patch(expertisePatch(*c, *lib, *sheet(), slot, pick, key.toStdString()));
    });
}

// Trait id and kind together name the group of choices, and value is the entry to switch.
void HeroViewModel::toggleRacePick(const QString& traitId, const QString& kind, const QString& value) {
    guarded("HeroViewModel::toggleRacePick", [&] {
        const Character* c = hero();
        const LibraryPtr lib = library();
        if (c && lib) patch(racePickPatch(*c, *lib, traitId.toStdString(), kind.toStdString(), value.toStdString()));
    });
}

// Works on the first class only, as the card does. The picks are copied, changed by the engine
// function and then patched as a whole list; if that function reports no change, nothing is
// written.
void HeroViewModel::toggleClassTool(const QString& itemId) {
    guarded("HeroViewModel::toggleClassTool", [&] {
        const Character* c = hero();
        const LibraryPtr lib = library();
        if (!c || !lib || c->classes.empty()) return;
        const ClassTemplate* first = lib->cls(c->classes.front().ref);
        std::vector<std::string> picks = c->choices.classTools.value_or(std::vector<std::string>{});
        // The vm:: prefix is required: the unqualified name would find this member function
        // instead of the engine's.
        if (first && vm::toggleClassTool(picks, *first, itemId.toStdString())) patch(Json{{"classTools", picks}});
    });
}

// Class and kind both come from the row, because one class may ask for more than one kind of
// choice.
void HeroViewModel::setMulticlassSkill(const QString& classRef, const QString& kind, const QString& value) {
    guarded("HeroViewModel::setMulticlassSkill", [&] {
        const Character* c = hero();
        const LibraryPtr lib = library();
        if (c && lib) patch(multiclassSkillPatch(*c, *lib, classRef.toStdString(), kind.toStdString(), value.toStdString()));
    });
}

void HeroViewModel::setFeatureOption(const QString& featureId, const QString& optionId) {
    guarded("HeroViewModel::setFeatureOption", [&] {
        const Character* c = hero();
        const LibraryPtr lib = library();
        if (!c || !lib) return;
        const Json p = featureOptionPatch(*c, *lib, featureId.toStdString(), optionId.toStdString());
        if (!p.empty()) patch(p);
    });
}

// Patches the answer for one table, keyed by its label. An empty text is sent as null and not as
// "", so that clearing a choice differs from storing an empty answer; buildBackground() reads null
// as nothing chosen.
void HeroViewModel::setPersonality(const QString& label, const QString& text) {
    guarded("HeroViewModel::setPersonality", [&] {
        patch(Json{{"personality", Json{{label.toStdString(), text.isEmpty() ? Json(nullptr) : Json(text.toStdString())}}}});
    });
}

}  // namespace vm::ui
