/*
 * Keeps one character draft and turns it into ready-made lists and maps for QML. An action changes
 * draft_, mostly through the engine's wizard functions, and then rebuild() works out the blocker
 * and the step data afresh and emits changed(), after which the getters hand out the stored
 * results. The build functions dereference the App and its library without asking, so they may run
 * only from rebuild(), which checks both first. Search texts and favourites live beside the draft
 * and pass through the same rebuild. create() is the way out: it checks all steps again, stores
 * the character and opens it.
 */
#include "wizardviewmodel.h"

#include "shell/guard.h"

#include "pickergroups.h"
#include "shell/screens/hero/featrows.h"

#include "core/appstate.h"
#include "core/ids.h"
#include "core/library_build.h"
#include "core/settings.h"
#include "engine/heropage.h"
#include "engine/text/utf8.h"
#include "engine/vocab.h"
#include "shell/app.h"
#include "shell/kitlogic.h"
#include "shell/navigation.h"
#include "shell/qstr.h"
#include "shell/session.h"

#include <algorithm>

namespace vm::ui {

namespace {

// The literals here hold Cyrillic text and separators such as "·", so they are decoded explicitly
// as UTF-8.
QString k(const char* s) { return QString::fromUtf8(s); }

// Falls back to the raw key, so a skill the vocabulary does not know still shows up in the lists
// instead of as a blank.
QString skillName(const std::string& key) {
    const SkillInfo* s = findSkill(key);
    return s ? qstr(s->ru) : qstr(key);
}

QString skillNames(const std::vector<std::string>& keys) {
    QStringList out;
    for (const auto& key : keys) out << skillName(key);
    return out.join(k(", "));
}

// Accepts null, which lets callers pass the result of a library lookup directly. The result is
// empty for a missing class and for one without spellcasting.
QString casterLine(const ClassTemplate* cls) {
    if (!cls || !cls->spellcasting) return {};
    const AbilityInfo* a = findAbility(cls->spellcasting->ability);
    return k("заклинатель (") + (a ? qstr(a->ru) : qstr(cls->spellcasting->ability)) + k(")");
}

// A draft may name a class the library does not hold; its id is then shown in place of the name.
QString className(const Library& lib, const std::string& id) {
    const Template* t = lib.get(TemplateKind::Class, id);
    return qstr(t ? t->name : id);
}

// A hidden card carries nothing but shown = false, so the other keys may be read only when shown
// is true. In a visible card, picked is worked out by looking each candidate up in picks.
QVariantMap skillCard(const SkillOffer& offer, const std::vector<std::string>& picks, const char* lead) {
    if (offer.count <= 0) return {{k("shown"), false}};
    QVariantList options;
    for (const auto& key : offer.candidates)
        options << QVariantMap{{k("key"), qstr(key)},
                               {k("name"), skillName(key)},
                               {k("picked"), std::find(picks.begin(), picks.end(), key) != picks.end()}};
    // With an offer of 2 and one pick the title says 1 is left. The floor at 0 keeps the title
    // from going negative when the draft holds more picks than the offer allows.
    const int left = std::max(0, offer.count - static_cast<int>(picks.size()));
    return {{k("shown"), true},
            {k("title"), k(lead) + k(" — выберите ") + QString::number(offer.count) + k(" · осталось ") + QString::number(left)},
            {k("taken"), offer.taken.empty() ? QString()
                                             : k("Уже есть: ") + skillNames(offer.taken) + k(" — выберите другие.")},
            {k("options"), options}};
}

}  // namespace

// Serves both the race traits and the class tools. The traitId, kind and option value go out
// unchanged because toggleRacePick() needs them back to find the pick.
QVariantList racePickList(const std::vector<RacePickRow>& rows) {
    QVariantList out;
    for (const RacePickRow& r : rows) {
        QVariantList options;
        for (const auto& o : r.options)
            options << QVariantMap{{k("value"), qstr(o.value)}, {k("name"), qstr(o.name)}, {k("picked"), o.picked}};
        // single is true when exactly one option may be taken, which lets QML tell a one-of choice
        // from a several-of choice without knowing the count.
        out << QVariantMap{{k("traitId"), qstr(r.traitId)},
                           {k("kind"), qstr(r.kind)},
                           {k("title"), qstr(r.title)},
                           {k("single"), r.count == 1},
                           {k("options"), options}};
    }
    return out;
}

// QML creates the element without arguments, so this constructor supplies the application's App;
// the other one takes whichever App it is given, null included.
WizardViewModel::WizardViewModel(QObject* parent) : WizardViewModel(App::instance(), parent) {}

WizardViewModel::WizardViewModel(App* app, QObject* parent)
    : QObject(parent), app_(app), featRows_(new RowsModel(featRowRoles(), this)) {
    // Read once: the pickers are rebuilt after every change of the draft.
    if (app_) favorites_ = std::make_unique<Favorites>(app_->settings());
    // Fills the maps before the first property read. With no App or no library this only sets the
    // blocker text.
    rebuild();
}

// Defined here and not in the header because Favorites is only forward-declared there, and
// unique_ptr needs the complete type to delete it.
WizardViewModel::~WizardViewModel() = default;

QStringList WizardViewModel::stepTitles() const {
    QStringList out;
    for (const auto& t : kWizardStepTitles) out << qstr(t);
    return out;
}

QString WizardViewModel::name() const { return qstr(draft_.name); }

void WizardViewModel::setName(const QString& name) {
    guarded("WizardViewModel::setName", [&] {
        // An unchanged name ends here, so a text field bound both ways does not set off another
        // round of changed().
        if (name.toStdString() == draft_.name) return;
        draft_.name = name.toStdString();
        // Only the first step's blocker reads the name; the lists stay as they are.
        const LibraryPtr lib = app_ ? app_->library() : nullptr;
        // Without a library the old blocker text stays, since the step cannot be judged.
        if (lib) blocker_ = qstr(wizardStepBlocker(draft_, *lib, draft_.step));
        Q_EMIT changed();
    });
}

bool WizardViewModel::atMax() const { return wizardTotalLevel(draft_) >= kMaxTotalLevel; }

// Manual scores (1..20) have no budget: the point counter is only read in point-buy.
int WizardViewModel::remaining() const {
    return guarded("WizardViewModel::remaining", [&] { return draft_.pointBuy ? pointBuyRemaining(draft_.scores) : 0; });
}

// Empty both when no library is loaded and when the draft's race is not in it, so the result can
// be used in text without a check.
QString WizardViewModel::raceName() const {
    const LibraryPtr lib = app_ ? app_->library() : nullptr;
    const Template* t = lib ? lib->get(TemplateKind::Race, draft_.race) : nullptr;
    return t ? qstr(t->name) : QString();
}

// Recomputes all the steps, not just the open one, because a choice made in one step feeds others:
// the class decides the skills, and the starting gold hides the background's gear.
void WizardViewModel::rebuild() {
    const LibraryPtr lib = app_ ? app_->library() : nullptr;
    if (lib) {
        blocker_ = qstr(wizardStepBlocker(draft_, *lib, draft_.step));
        buildPickers();
        racePicks_ = racePickList(wizardRacePicks(draft_, *lib));
        buildClassStep();
        buildBackground();
        buildAbilities();
        buildSkills();
    } else {
        // Only the blocker changes in this branch; the other maps keep what they held. A non-empty
        // blocker also makes next() refuse to move on.
        blocker_ = k("Библиотека ещё не загружена.");
    }
    // All properties share this one signal, so it is sent last, once the stored values agree with
    // each other.
    Q_EMIT changed();
}

// Needs favorites_ as well as the library. Both are there whenever rebuild() gets this far,
// because a library implies an App and the constructor makes favorites_ from it.
void WizardViewModel::buildPickers() {
    const Library& lib = *app_->library();
    const Favorites& favorites = *favorites_;
    // The group string does three jobs: it is the key of the favourites, the key in queries_, and
    // the name QML passes to setQuery() and toggleFavorite(). All three must stay the same.
    const auto picker = [&](const char* group, const std::vector<TemplatePtr>& list, const std::string& selected,
                            const std::function<QVariantMap(const Template&)>& extra) {
        std::vector<PickerEntry> entries;
        // The entries are built in the order of list, one for one. The section indices returned by
        // groupPicker() rely on that, as they are used below to index list itself.
        for (const auto& t : list) entries.push_back({qstr(t->id), qstr(t->name), qstr(t->source)});
        QStringList favs;
        for (const auto& id : favorites.ids(group)) favs << qstr(id);
        const QString query = queries_.value(k(group));
        const PickerGroups groups = groupPicker(entries, favs, query);
        QVariantList sections;
        for (const auto& s : groups.sections) {
            QVariantList rows;
            for (const int i : s.entries) {
                const Template& t = *list[static_cast<std::size_t>(i)];
                // The row starts from the extra fields and the common ones are inserted after, so
                // on a shared key the common value wins.
                QVariantMap row = extra(t);
                row.insert(k("id"), qstr(t.id));
                row.insert(k("name"), qstr(t.name));
                row.insert(k("favorite"), favs.contains(qstr(t.id)));
                row.insert(k("selected"), t.id == selected);
                rows << row;
            }
            sections << QVariantMap{{k("key"), s.key},
                                    {k("label"), s.label},
                                    {k("count"), static_cast<int>(s.entries.size())},
                                    {k("headed"), s.headed},
                                    {k("entries"), rows}};
        }
        return QVariantMap{{k("searchable"), groups.searchable},
                           {k("query"), query},
                           {k("nothing"), groups.nothing},
                           {k("sections"), sections}};
    };
    const auto plain = [](const Template&) { return QVariantMap{}; };
    races_ = picker("race", lib.of(TemplateKind::Race).items(), draft_.race, plain);
    classes_ = picker("class", preferHomebrew(lib.of(TemplateKind::Class).items()), draft_.cls,
                      [](const Template& t) { return QVariantMap{{k("icon"), classIcon(qstr(t.id))}}; });
    // The detail line names the skills the background gives; a record that is not a
    // BackgroundTemplate gets an empty one.
    backgrounds_ = picker("background", lib.of(TemplateKind::Background).items(), draft_.background, [](const Template& t) {
        const BackgroundTemplate* bg = t.as<BackgroundTemplate>();
        return QVariantMap{{k("detail"), bg ? skillNames(bg->skillProficiencies) : QString()}};
    });

    // The race summary and the subraces.
    const RaceTemplate* race = lib.race(draft_.race);
    // Cleared before the early return below, or the subraces of the previous race would stay on
    // screen after the race is gone.
    subraces_.clear();
    if (!race) {
        raceSummary_ = {{k("shown"), false}};
        return;
    }
    // The vm:: prefix is needed: inside the class, plain raceSummary would find the getter of that
    // name and not the engine function.
    const RaceSummary s = vm::raceSummary(*race, wizardSubrace(draft_, lib));
    QVariantList bonuses;
    for (const auto& [value, label] : s.bonuses) bonuses << QVariantMap{{k("value"), qstr(value)}, {k("label"), qstr(label)}};
    raceSummary_ = {{k("shown"), true},       {k("bonuses"), bonuses},    {k("bonusNote"), qstr(s.bonusNote)},
                    {k("info"), qstr(s.info)}, {k("traits"), qstr(s.traits)}, {k("text"), qstr(s.text)}};
    for (const auto& sub : race->subraces)
        subraces_ << QVariantMap{{k("id"), qstr(sub.id)},
                                 {k("name"), qstr(sub.name.empty() ? sub.id : sub.name)},
                                 {k("selected"), sub.id == draft_.subrace}};
}

// Covers the main class, the extra classes, the classes that may still be added, the subclass card
// and, through buildKit(), the equipment. The total level is taken once at the top, as several of
// these compare against it.
void WizardViewModel::buildClassStep() {
    const Library& lib = *app_->library();
    const ClassTemplate* cls = lib.cls(draft_.cls);
    const int total = wizardTotalLevel(draft_);
    // canRaise looks at the total over the limit for the whole character, not at the main class's
    // own level, so levels spent on extra classes use up the room here. The total line stays empty
    // while there are no extra classes.
    mainClass_ = {{k("chosen"), cls != nullptr},
                  {k("name"), cls ? className(lib, draft_.cls) : QString()},
                  {k("level"), draft_.level},
                  {k("caster"), casterLine(cls)},
                  {k("total"), draft_.extras.empty() ? QString() : k("всего ур. ") + QString::number(total)},
                  {k("canRaise"), cls && total < kMaxTotalLevel},
                  {k("canLower"), draft_.level > 1},
                  {k("warning"), cls ? qstr(multiclassWarning(draft_, lib, draft_.cls)) : QString()}};

    extras_.clear();
    for (int i = 0; i < static_cast<int>(draft_.extras.size()); ++i) {
        const WizardClass& e = draft_.extras[static_cast<std::size_t>(i)];
        const ClassTemplate* ec = lib.cls(e.ref);
        // 0 stands for a class missing from the library. The at > 0 tests below then neither offer
        // a subclass nor show a note about its level.
        const int at = ec ? subclassLevel(*ec) : 0;
        QVariantList options;
        if (ec)
            for (const auto& s : ec->subclasses)
                options << QVariantMap{{k("value"), qstr(s.id)}, {k("text"), qstr(s.name.empty() ? s.id : s.name)}};
        // The index is the position in draft_.extras and comes back through setExtraLevel(),
        // setExtraSubclass() and removeClass(). For a class whose subclass starts at 3, level 2
        // gives the note "архетип — с 3 уровня класса" and no offer; at level 3 the note is empty
        // and the choice is offered.
        extras_ << QVariantMap{{k("index"), i},
                               {k("classId"), qstr(e.ref)},
                               {k("name"), className(lib, e.ref)},
                               {k("level"), e.level},
                               {k("canRaise"), total < kMaxTotalLevel},
                               {k("canLower"), e.level > 1},
                               {k("caster"), casterLine(ec)},
                               {k("subclassOffered"), at > 0 && e.level >= at},
                               {k("subclassNote"), at > 0 && e.level < at
                                                       ? k("архетип — с ") + QString::number(at) + k(" уровня класса")
                                                       : QString()},
                               {k("subclasses"), options},
                               {k("subclass"), qstr(e.subclass)},
                               {k("warning"), qstr(multiclassWarning(draft_, lib, e.ref))}};
    }

    // Stays empty without a main class and at the level limit, since an added class would need a
    // level of its own.
    addOptions_.clear();
    if (cls && total < kMaxTotalLevel) {
        // Uses the same preferHomebrew() list as the class picker, so both places offer the same
        // records.
        for (const auto& t : preferHomebrew(lib.of(TemplateKind::Class).items())) {
            // A class already in the draft, as the main one or as an extra, is not offered a
            // second time.
            if (t->id == draft_.cls ||
                std::any_of(draft_.extras.begin(), draft_.extras.end(), [&](const WizardClass& e) { return e.ref == t->id; }))
                continue;
            addOptions_ << QVariantMap{{k("value"), qstr(t->id)}, {k("text"), qstr(t->name)}};
        }
    }

    // Hidden unless the class has subclasses. Setting it first also drops the card of the class
    // chosen before.
    subclassCard_ = {{k("shown"), false}};
    if (cls && !cls->subclasses.empty()) {
        const int at = subclassLevel(*cls);
        QVariantList options;
        QStringList features;
        for (const auto& s : cls->subclasses) {
            options << QVariantMap{{k("id"), qstr(s.id)},
                                   {k("name"), qstr(s.name.empty() ? s.id : s.name)},
                                   {k("selected"), s.id == draft_.subclass}};
            if (s.id != draft_.subclass) continue;
            // Only the chosen subclass gets here, and only the features reached so far are listed:
            // at level 5, entries for levels 3 and 5 are shown and one for 6 is not.
            for (const auto& [level, list] : s.progression)
                if (level <= draft_.level)
                    for (const auto& f : list) features << qstr(f.name);
        }
        // The card appears even before the subclass level, with offered false and a note naming
        // the level. Once the level is reached the note asks for a choice, and it goes away when
        // one is made.
        subclassCard_ = {{k("shown"), true},
                         {k("offered"), draft_.level >= at},
                         {k("note"), draft_.level < at ? k("Архетип выбирается с ") + QString::number(at) +
                                                             k(" уровня — поднимите уровень, чтобы выбрать.")
                                     : draft_.subclass.empty() ? k("Выберите архетип — его умения добавятся на лист.")
                                                               : QString()},
                         {k("options"), options},
                         {k("features"), features.join(k(" · "))}};
    }
    // rebuild() does not call this itself; the equipment depends on the main class and is
    // refreshed along with it.
    buildKit();
}

// The main class's starting equipment: one row per line, the options as radio
// pills (a line of one option is shown as given), the picks of the option taken
// as selects; or the class's gold instead.
void WizardViewModel::buildKit() {
    const Library& lib = *app_->library();
    const ClassTemplate* cls = lib.cls(draft_.cls);
    // The two are independent: a class may have equipment lines, gold or both, and the card is
    // hidden only when it has neither.
    const bool hasKit = cls && !cls->startingEquipment.empty();
    const bool hasGold = cls && cls->startingGold.has_value();
    if (!hasKit && !hasGold) {
        kit_ = {{k("shown"), false}};
        return;
    }
    QVariantList lines;
    // Counts labels across all lines of the kit, not per line, so that equal picks in different
    // lines can be told apart too.
    QMap<QString, int> labelCount;
    if (hasKit)
        for (const KitLineRow& row : kitRows(*cls, lib, draft_.kit)) {
            QVariantList options, picks;
            for (std::size_t oi = 0; oi < row.options.size(); ++oi) {
                const KitOptionRow& o = row.options[oi];
                const bool taken = static_cast<int>(oi) == row.chosen;
                // The letter is counted up from the Cyrillic "а": index 0 gives "(а)", 1 gives
                // "(б)", 2 gives "(в)". QML sends back the index, not the letter.
                options << QVariantMap{{k("index"), static_cast<int>(oi)},
                                       {k("text"), k("(") + QChar(u'а' + static_cast<char16_t>(oi)) + k(") ") + qstr(o.text)},
                                       {k("selected"), taken}};
                // The item selects belong to the option taken; those of the other options are left
                // out until one of them is chosen.
                if (!taken) continue;
                for (const KitItemRow& item : o.items) {
                    // An item without a key or without choices is fixed, so there is nothing to
                    // select.
                    if (item.key.empty() || item.choices.empty()) continue;
                    QVariantList choices;
                    for (const auto& [id, name] : item.choices)
                        choices << QVariantMap{{k("value"), qstr(id)}, {k("text"), qstr(name)}};
                    const QString label = qstr(item.text);
                    // The first pick with a given label keeps it plain and the next ones are
                    // numbered from 2: "X", "X 2", "X 3". The number is for display only;
                    // setKitItem() goes by the key.
                    const int n = ++labelCount[label];
                    picks << QVariantMap{{k("key"), qstr(item.key)},
                                         {k("label"), n > 1 ? label + k(" ") + QString::number(n) : label},
                                         {k("options"), choices},
                                         {k("picked"), qstr(item.picked)}};
                }
            }
            // A line with one option is sent as text with an empty options list, so no lone radio
            // pill is drawn. Its picks are still sent, as the fixed option can contain items to
            // choose.
            lines << QVariantMap{{k("line"), row.line},
                                 {k("fixed"), row.options.size() == 1},
                                 {k("text"), row.options.size() == 1 ? qstr(row.options.front().text) : QString()},
                                 {k("options"), row.options.size() > 1 ? options : QVariantList{}},
                                 {k("picks"), picks}};
        }
    // The draft's gold flag counts only if the current class has starting gold, so a flag left
    // from another class does not switch the card to gold.
    kit_ = {{k("shown"), true},
            {k("hasKit"), hasKit},
            {k("hasGold"), hasGold},
            {k("gold"), draft_.startingGold && hasGold},
            {k("goldText"), hasGold ? k("Вместо снаряжения класса и предыстории — ") +
                                          qstr(startingGoldText(*cls->startingGold)) + k(" на покупки.")
                                    : QString()},
            {k("goldAverage"), hasGold ? k("Среднее (") + QString::number(startingGoldAverage(*cls->startingGold)) +
                                             k(" зм)")
                                       : QString()},
            {k("goldDetail"), draft_.gold ? qstr(draft_.goldDetail) : QString()},
            {k("lines"), lines}};
}

// Reads the class as well as the background, since taking the class's gold replaces the
// background's gear. That is why it has to run again when the class or the gold choice changes.
void WizardViewModel::buildBackground() {
    const Library& lib = *app_->library();
    const BackgroundTemplate* bg = lib.background(draft_.background);
    if (!bg) {
        background_ = {{k("shown"), false}};
        return;
    }
    // Either part may be missing; collecting them in a list puts the separator only between parts
    // that exist.
    QStringList toolsLanguages;
    if (!bg->tools.empty()) toolsLanguages << k("Инструменты: ") + qstr(text::joinNonEmpty(bg->tools, ", "));
    if (bg->languages && !bg->languages->empty()) toolsLanguages << k("Языки: ") + qstr(*bg->languages);
    const QVariantList gear = gearRowList(gearRows(*bg, lib, draft_.gearPicks));
    // The lookup uses find() because operator[] would add an empty entry to the draft for each
    // table merely shown. A table without an answer gives an empty string.
    const QVariantList tables = personalityTables(*bg, [&](const std::string& label) {
        const auto it = draft_.personality.find(label);
        return it != draft_.personality.end() ? qstr(it->second) : QString();
    });
    const ClassTemplate* cls = lib.cls(draft_.cls);
    // All three conditions are needed: the gold is chosen, the class is known, and that class has
    // gold to give.
    const bool gold = draft_.startingGold && cls && cls->startingGold;
    // The structured gear rows are preferred; the free equipment text is used only for a
    // background that has no gear rows. With gold taken the rows are emptied and goldInstead
    // explains why.
    background_ = {{k("shown"), true},
                   {k("goldInstead"), gold ? k("Вы берёте стартовое золото класса — снаряжение и кошель предыстории не выдаются.")
                                           : QString()},
                   {k("feature"), qstr(bg->feature.name.empty() ? std::string() : bg->feature.name + ".")},
                   {k("featureText"), qstr(bg->feature.text)},
                   {k("text"), qstr(bg->text.value_or(""))},
                   {k("notes"), bg->notes && !bg->notes->empty() ? k("Мастеру: ") + qstr(*bg->notes) : QString()},
                   {k("toolsLanguages"), toolsLanguages.join(k(" · "))},
                   {k("gear"), bg->gear.empty() || gold ? QVariantList{} : gear},
                   {k("equipment"), bg->gear.empty() && bg->equipment && !bg->equipment->empty()
                                        ? k("Снаряжение: ") + qstr(*bg->equipment)
                                        : QString()},
                   {k("tables"), tables}};
}

void WizardViewModel::buildAbilities() {
    const Library& lib = *app_->library();
    const auto bonuses = wizardRaceBonuses(draft_, lib);
    const PointBuyScores finals = wizardFinalScores(draft_, lib);
    abilities_.clear();
    // One index runs through kAbilities, the draft's scores and the final scores, so all three
    // must keep the same order. The bonuses are looked up by ability key instead.
    for (std::size_t i = 0; i < kAbilities.size(); ++i) {
        const auto it = bonuses.find(std::string(kAbilities[i].key));
        const int index = static_cast<int>(i);
        // The modifier comes from the final score, not from the score being edited. canUp and
        // canDown ask the engine about a step of one, the same question stepScore() acts on, and
        // index is the number QML passes to it.
        abilities_ << QVariantMap{{k("index"), index},
                                  {k("key"), qstr(kAbilities[i].key)},
                                  {k("full"), qstr(kAbilities[i].full)},
                                  {k("bonus"), it != bonuses.end() ? qstr(formatSigned(it->second)) : QString()},
                                  {k("score"), draft_.scores[i]},
                                  {k("final"), finals[i]},
                                  {k("mod"), qstr(formatSigned(abilityModifier(finals[i])))},
                                  {k("canUp"), wizardCanStepScore(draft_, index, +1)},
                                  {k("canDown"), wizardCanStepScore(draft_, index, -1)}};
    }
}

// Builds the racial line, the three skill cards, the class tools and the feat card. The offers are
// kept in locals because nothingToPick_ needs their counts further down.
void WizardViewModel::buildSkills() {
    const Library& lib = *app_->library();
    const auto racial = wizardRacialSkills(draft_, lib);
    racialSkills_.clear();
    if (!racial.empty()) {
        const Subrace* sub = wizardSubrace(draft_, lib);
        // A named subrace is credited in place of the race; without one, or if it has no name, the
        // race's name is used.
        racialSkills_ = k("От расы (") + (sub && !sub->name.empty() ? qstr(sub->name) : raceName()) + k(") — уже есть: ") +
                        skillNames(racial);
    }
    const SkillOffer cls = wizardClassSkills(draft_, lib);
    const SkillOffer bg = wizardBackgroundSkills(draft_, lib);
    classSkills_ = skillCard(cls, draft_.classSkills, "От класса");
    backgroundSkills_ = skillCard(bg, draft_.backgroundSkills, "От предыстории");
    const SkillOffer again = wizardReplacementSkills(draft_, lib);
    replacementSkills_ = skillCard(again, draft_.replacementSkills, "Взамен повторов");
    // The general wording of the taken line is replaced by the reason this card exists. The count
    // is tested first so that a hidden card keeps nothing but its shown flag.
    if (again.count > 0)
        replacementSkills_.insert(k("taken"), k("Предыстория даёт навык, который уже есть от расы, — возьмите вместо него любой другой."));
    const auto tools = wizardClassTools(draft_, lib);
    // The tools are a single optional row, wrapped in a list so that racePickList() can shape it
    // like the race picks.
    classTools_ = tools ? racePickList({*tools}) : QVariantList{};
    // Racial skills count as something to show even though they are not a choice, so the note
    // appears only when the cards, the racial line and the tools are all absent.
    nothingToPick_ = cls.count <= 0 && bg.count <= 0 && again.count <= 0 && racial.empty() && !tools;

    const std::string reason = wizardFeatReason(draft_, lib);
    // An empty reason means no feat is due. The rows are emptied along with the card, as featRows_
    // outlives each rebuild and would keep the old ones.
    if (reason.empty()) {
        feat_ = {{k("shown"), false}};
        featRows_->setRows({});
        return;
    }
    // featCard() works on a whole Character, so the draft is turned into one under a fixed id. It
    // is used for this card only and is not stored.
    const Character preview = wizardCharacter(draft_, lib, "c-draft");
    const FeatCard card = featCard(preview, lib, true, featQuery_.toStdString());
    feat_ = {{k("shown"), true},
             {k("reason"), k("· ") + qstr(reason) + k(".")},
             {k("searchable"), card.searchable},
             {k("nothing"), card.rows.empty()}};
    // The model object stays the same and only its rows are replaced, because QML holds it through
    // a CONSTANT property.
    featRows_->setRows(featRowMaps(card));
}

// ---- actions ----

void WizardViewModel::next() {
    guarded("WizardViewModel::next", [&] {
        // blocker_ speaks for the current step as of the last rebuild or name change, so no check
        // against the library is repeated here.
        if (!blocker_.isEmpty()) return;
        // Steps count from 0, so step + 1 reaching kWizardSteps means the last one is open.
        if (draft_.step + 1 >= kWizardSteps) {
            create();
            return;
        }
        ++draft_.step;
        rebuild();
    });
}

void WizardViewModel::back() {
    guarded("WizardViewModel::back", [&] {
        // The blocker is not consulted on the way back, so an incomplete step can always be left
        // in this direction.
        if (draft_.step == 0) {
            if (app_) app_->nav()->setCreating(false);
            return;
        }
        --draft_.step;
        rebuild();
    });
}

QString WizardViewModel::create() {
    const LibraryPtr lib = app_ ? app_->library() : nullptr;
    if (!lib || !app_->state()) return {};
    // All steps are checked, not just the open one: QML can call this directly, and an earlier
    // step may have become incomplete through a later change.
    for (int step = 0; step < kWizardSteps; ++step)
        if (!wizardStepBlocker(draft_, *lib, step).empty()) return {};
    std::string id = newCharacterId();
    // An id already in use is replaced by one made from the current time plus a growing offset:
    // the first retry adds 1, the next 2, until a free one is found. Storing under a used id would
    // touch an existing character.
    for (long long bump = 1; app_->state()->find(id); ++bump) id = "c-" + toBase36(static_cast<std::uint64_t>(nowMs() + bump));
    app_->state()->upsert(wizardCharacter(draft_, *lib, id));
    // Looks the character up again after storing it. If it is not there, nothing is opened and the
    // wizard stays as it is, with the draft intact.
    if (!app_->state()->find(id)) return {};
    app_->session()->openHero(qstr(id));
    app_->nav()->setCreating(false);
    return qstr(id);
}

void WizardViewModel::setQuery(const QString& picker, const QString& query) {
    guarded("WizardViewModel::setQuery", [&] {
        // A picker without a search so far reads as an empty query, so clearing an untouched field
        // does not cause a rebuild.
        if (queries_.value(picker) == query) return;
        queries_[picker] = query;
        rebuild();
    });
}

void WizardViewModel::toggleFavorite(const QString& picker, const QString& id) {
    guarded("WizardViewModel::toggleFavorite", [&] {
        // Only the three group names buildPickers() reads are let through; any other would put
        // favourites into a group no picker here shows.
        if (!favorites_ || (picker != k("race") && picker != k("class") && picker != k("background"))) return;
        // Goes through the same favorites_ object that buildPickers() reads, so the rebuild right
        // after already shows the new state.
        favorites_->toggle(picker.toStdString(), id.toStdString());
        rebuild();
    });
}

// Without a library the change is dropped: the draft stays as it was and changed() is not sent.
// When change runs, both the library and app_ are known to exist.
template <class F> void WizardViewModel::edit(F&& change) {
    const LibraryPtr lib = app_ ? app_->library() : nullptr;
    if (!lib) return;
    change(*lib);
    rebuild();
}

void WizardViewModel::toggleRacePick(const QString& traitId, const QString& kind, const QString& value) {
    guarded("WizardViewModel::toggleRacePick", [&] {
        edit([&](const Library& lib) {
            wizardToggleRacePick(draft_, lib, traitId.toStdString(), kind.toStdString(), value.toStdString());
        });
    });
}
// The item id is enough here, since there is at most one row of class tools.
void WizardViewModel::toggleClassTool(const QString& itemId) {
    guarded("WizardViewModel::toggleClassTool", [&] {
        edit([&](const Library& lib) { wizardToggleClassTool(draft_, lib, itemId.toStdString()); });
    });
}
void WizardViewModel::toggleReplacementSkill(const QString& skill) {
    guarded("WizardViewModel::toggleReplacementSkill", [&] {
        edit([&](const Library& lib) { wizardToggleReplacementSkill(draft_, lib, skill.toStdString()); });
    });
}
// The two numbers are the "line" and the option "index" that buildKit() put into the rows.
void WizardViewModel::setKitOption(int line, int option) {
    guarded("WizardViewModel::setKitOption", [&] {
        edit([&](const Library& lib) { wizardSetKitOption(draft_, lib, line, option); });
    });
}
// slot is the "key" of a pick, not its label, which may carry an added number.
void WizardViewModel::setKitItem(const QString& slot, const QString& itemId) {
    guarded("WizardViewModel::setKitItem", [&] {
        edit([&](const Library& lib) { wizardSetKitItem(draft_, lib, slot.toStdString(), itemId.toStdString()); });
    });
}
void WizardViewModel::setStartingGold(bool gold) {
    // The engine call does not take the library, but going through edit() still means the switch
    // has no effect until one is loaded.
    guarded("WizardViewModel::setStartingGold", [&] { edit([&](const Library&) { wizardSetStartingGold(draft_, gold); }); });
}
void WizardViewModel::rollGold() {
    guarded("WizardViewModel::rollGold", [&] {
        // app_ needs no check inside the lambda, because edit() calls it only after getting a
        // library from app_.
        edit([&](const Library& lib) { wizardRollGold(draft_, lib, app_->random()); });
    });
}
void WizardViewModel::averageGold() {
    guarded("WizardViewModel::averageGold", [&] { edit([&](const Library& lib) { wizardAverageGold(draft_, lib); }); });
}
void WizardViewModel::chooseRace(const QString& id) {
    guarded("WizardViewModel::chooseRace", [&] {
        edit([&](const Library& lib) { wizardSetRace(draft_, lib, id.toStdString()); });
    });
}
void WizardViewModel::chooseSubrace(const QString& id) {
    guarded("WizardViewModel::chooseSubrace", [&] {
        edit([&](const Library& lib) { wizardSetSubrace(draft_, lib, id.toStdString()); });
    });
}
void WizardViewModel::chooseClass(const QString& id) {
    guarded("WizardViewModel::chooseClass", [&] {
        edit([&](const Library& lib) { wizardSetClass(draft_, lib, id.toStdString()); });
    });
}
void WizardViewModel::setLevel(int level) {
    guarded("WizardViewModel::setLevel", [&] {
        edit([&](const Library& lib) { wizardSetLevel(draft_, lib, level); });
    });
}
void WizardViewModel::chooseSubclass(const QString& id) {
    guarded("WizardViewModel::chooseSubclass", [&] {
        edit([&](const Library& lib) { wizardSetSubclass(draft_, lib, id.toStdString()); });
    });
}
// The ids come from addOptions_, which already leaves out the classes in the draft.
void WizardViewModel::addClass(const QString& id) {
    guarded("WizardViewModel::addClass", [&] {
        edit([&](const Library& lib) { wizardAddClass(draft_, lib, id.toStdString()); });
    });
}
void WizardViewModel::setExtraLevel(int index, int level) {
    guarded("WizardViewModel::setExtraLevel", [&] {
        edit([&](const Library& lib) { wizardSetExtraLevel(draft_, lib, index, level); });
    });
}
void WizardViewModel::setExtraSubclass(int index, const QString& id) {
    guarded("WizardViewModel::setExtraSubclass", [&] {
        edit([&](const Library& lib) { wizardSetExtraSubclass(draft_, lib, index, id.toStdString()); });
    });
}
// One action serves both cards; the flag tells the class's picks from the background's.
void WizardViewModel::toggleSkill(bool background, const QString& skill) {
    guarded("WizardViewModel::toggleSkill", [&] {
        edit([&](const Library& lib) { wizardToggleSkill(draft_, lib, background, skill.toStdString()); });
    });
}
void WizardViewModel::toggleFeat(const QString& id) {
    guarded("WizardViewModel::toggleFeat", [&] {
        edit([&](const Library& lib) { wizardToggleFeat(draft_, lib, id.toStdString()); });
    });
}

void WizardViewModel::removeClass(int index) {
    guarded("WizardViewModel::removeClass", [&] {
        // Needs no library, so it bypasses edit() and works on the draft even while none is
        // loaded.
        wizardRemoveClass(draft_, index);
        rebuild();
    });
}

void WizardViewModel::chooseBackground(const QString& id) {
    guarded("WizardViewModel::chooseBackground", [&] {
        edit([&](const Library& lib) { wizardSetBackground(draft_, lib, id.toStdString()); });
    });
}

void WizardViewModel::pickGear(int line, const QString& itemId) {
    guarded("WizardViewModel::pickGear", [&] {
        // An empty id removes the pick instead of storing an empty one, so an entry in gearPicks
        // always names an item.
        if (itemId.isEmpty()) draft_.gearPicks.erase(line);
        else draft_.gearPicks[line] = itemId.toStdString();
        rebuild();
    });
}

void WizardViewModel::setPersonality(const QString& label, const QString& text) {
    guarded("WizardViewModel::setPersonality", [&] {
        // As with the gear, an empty text erases the entry; buildBackground() shows a missing
        // entry as empty, so the two look the same to the user.
        if (text.isEmpty()) draft_.personality.erase(label.toStdString());
        else draft_.personality[label.toStdString()] = text.toStdString();
        rebuild();
    });
}

void WizardViewModel::setPointBuy(bool on) {
    guarded("WizardViewModel::setPointBuy", [&] {
        wizardSetPointBuy(draft_, on);
        rebuild();
    });
}

void WizardViewModel::stepScore(int ability, int delta) {
    guarded("WizardViewModel::stepScore", [&] {
        // The engine refuses a step by returning false. The draft is then taken as unchanged and
        // no rebuild follows.
        if (wizardStepScore(draft_, ability, delta)) rebuild();
    });
}

void WizardViewModel::standardArray() {
    guarded("WizardViewModel::standardArray", [&] {
        // The array is for manual scores only. In point-buy the scores must come from single steps
        // against the budget, so the call is ignored there.
        if (draft_.pointBuy) return;
        draft_.scores = kStandardArray;
        rebuild();
    });
}

void WizardViewModel::setFeatAbility(const QString& featId, const QString& ability) {
    guarded("WizardViewModel::setFeatAbility", [&] {
        wizardSetFeatAbility(draft_, featId.toStdString(), ability.toStdString());
        rebuild();
    });
}

// The feat search is kept apart from queries_ because the feat list is filtered by featCard() and
// not by groupPicker().
void WizardViewModel::setFeatQuery(const QString& query) {
    guarded("WizardViewModel::setFeatQuery", [&] {
        if (query == featQuery_) return;
        featQuery_ = query;
        rebuild();
    });
}

}  // namespace vm::ui
