/*
 * Lists the Library's spells for one hero as ready-made card rows and edits the hero's spell
 * choices. A hero or Library change goes through rebuild, which works out the caster, the rows,
 * the cards and the edit block, then runs updateChips and refilter. Filter setters change filter_
 * and call changed, or chipsChanged when a chip or the edit button must be redrawn as well; both
 * end with the refreshed signal. Picking and unpicking do not alter the rows here: they send a
 * patch to AppState.
 */
#include "spellbookviewmodel.h"

#include "shell/guard.h"

#include "core/appstate.h"
#include "engine/formula.h"
#include "engine/sheet.h"
#include "engine/spellcasting.h"
#include "engine/vocab.h"
#include "shell/app.h"
#include "shell/kitlogic.h"
#include "shell/qstr.h"
#include "shell/statlines.h"


namespace vm::ui {

namespace {

QString k(const char* s) { return QString::fromUtf8(s); }

// The built-in source gets a fixed short label; any other key shows the source text of the
// template itself.
QString sourceLabel(const std::string& key, const std::string& source) {
    if (key == "srd") return k("SRD");
    return qstr(source);
}

// erase returns 0 when the value was absent, and then it is inserted. With {1, 3}, toggling 3
// gives {1} and toggling 2 gives {1, 2, 3}.
template <class T>
void toggleIn(std::set<T>& set, const T& value) {
    if (!set.erase(value)) set.insert(value);
}

}  // namespace

// These words are the keys kept in filter_.tags, not just captions: the shown label comes from
// spellTagLabel, so changing a word here changes what the filter looks for.
const QStringList& SpellbookViewModel::tagWords() {
    static const QStringList words{k("урон"),         k("лечение"), k("контроль"), k("AoE"),         k("атака"),
                                   k("концентрация"), k("ритуал"),  k("поддержка"), k("полезное"), k("защита")};
    return words;
}

SpellbookViewModel::SpellbookViewModel(QObject* parent) : SpellbookViewModel(App::instance(), parent) {}

SpellbookViewModel::SpellbookViewModel(App* app, QObject* parent)
    : HeroScreenModel(app, parent),
      circles_(new RowsModel({k("level"), k("label"), k("on")}, this)),
      schools_(new RowsModel({k("key"), k("label"), k("on")}, this)),
      tags_(new RowsModel({k("key"), k("label"), k("on")}, this)),
      classes_(new RowsModel({k("key"), k("label"), k("on")}, this)),
      spells_(new RowsModel({k("spellId"), k("name"), k("level"), k("school"), k("line"), k("status"), k("unlockLevel"),
                             k("offList"), k("concentration"), k("ritual"), k("source"), k("details"), k("tags"),
                             k("stats"), k("text"), k("pick"), k("unpick"), k("selected")},
                            this)) {
    // Another hero starts from the default filters, which also turns edit mode off because that
    // flag lives in filter_. The reset precedes rebuild so that the chips and the list are made
    // from the cleared state.
    connect(this, &HeroScreenModel::heroIdChanged, this, [this] {
        filter_ = SpellFilter{};
        selected_.clear();
        opened_.clear();
        rebuild();
        Q_EMIT refreshed();
    });
}

void SpellbookViewModel::refresh() { rebuild(); }

// The list is filtered before the signal because the count line and the selected row, which views
// read again on refreshed, are set by refilter.
void SpellbookViewModel::changed() {
    refilter();
    Q_EMIT refreshed();
}

// Builds everything a card shows except its selection. The pick and unpick labels depend on
// caster_, so rebuild has to set the caster before it calls this.
QVariantMap SpellbookViewModel::cardRow(const SpellbookRow& row) const {
    const SpellTemplate& sp = *row.body;
    const Template& t = *row.spell;
    QVariantList stats;
    // Stat chips are computed from the hero's sheet, so they are left out for off-list spells and
    // for a hero without one.
    if (!row.status.offList && sheet()) {
        try {
            stats = statLineMaps(spellCardStats(t, *sheet(), false));
        } catch (const FormulaError&) {
            // A homebrew damage line that does not read: the card goes without chips.
        }
    }
    QVariantList tags;
    for (const auto& tag : sp.tags) tags.push_back(QVariantMap{{k("text"), qstr(spellTagLabel(tag))}});
    const QString school = qstr(sp.school);
    // A school outside the known keys is shown as it is written in the template.
    const QString schoolText = schoolKeys().contains(school) ? schoolName(school) : school;
    // Level 0 is a cantrip and has its own word; level 3 gives "3 круг".
    const QString levelText = sp.level == 0 ? k("Заговор") : QStringLiteral("%1 круг").arg(sp.level);
    const QString source = sourceLabel(row.sourceKey, t.source);
    // The line joins level, school and source, so a level 3 SRD spell starts with "3 круг" and
    // ends with "SRD". An unlockLevel of 0 stands for a status without one, and a missing text
    // becomes an empty string. The selected flag starts at false and is set by refilter on its own
    // copy.
    return {{k("spellId"), qstr(t.id)},
            {k("name"), qstr(t.name)},
            {k("level"), sp.level},
            {k("school"), school},
            {k("line"), QStringList{levelText, schoolText, source}.join(k(" · "))},
            {k("status"), qstr(row.status.status)},
            {k("unlockLevel"), row.status.unlockLevel.value_or(0)},
            {k("offList"), row.status.offList},
            {k("concentration"), sp.concentration},
            {k("ritual"), sp.ritual},
            {k("source"), source},
            {k("details"), QVariantMap{{k("time"), qstr(sp.castingTime)},
                                       {k("range"), qstr(sp.range)},
                                       {k("components"), qstr(spellComponentsText(sp))},
                                       {k("duration"), qstr(sp.duration)}}},
            {k("tags"), tags},
            {k("stats"), stats},
            {k("text"), qstr(sp.text.value_or(""))},
            {k("pick"), qstr(pickLabel(row, caster_))},
            {k("unpick"), qstr(unpickLabel(row, caster_))},
            {k("selected"), false}};
}

// Recomputes all that depends on the hero or the Library, and emits nothing itself; the hero
// change handler sends refreshed after it. The filters and the selection are kept, so a Library
// change does not disturb what the user has set.
void SpellbookViewModel::rebuild() {
    const Character* c = hero();
    const LibraryPtr lib = library();
    // Emptied first, so without a hero or a Library no spells of the previous state remain.
    rows_.clear();
    cards_.clear();
    caster_ = {};
    if (c && lib) {
        // Without a sheet the caster keeps its default values, but the spells are still listed.
        if (sheet()) caster_ = spellbookCaster(*c, *sheet(), *lib);
        rows_ = spellbookRows(*c, *lib);
        cards_.reserve(rows_.size());
        // One card per row in the same order: refilter uses an index from filterSpells on rows_ to
        // read cards_.
        for (const SpellbookRow& row : rows_) cards_.push_back(cardRow(row));
    }
    // The first word of the name: " Мира из Леса " gives "Мира". Without trimmed() the leading
    // space would make the first section empty.
    const QString first = c ? qstr(c->name).trimmed().section(QLatin1Char(' '), 0, 0) : QString();
    subtitle_ = k("SRD и хоумбрю — равноправно · статусы для ") + first;

    // Counted over all rows, so the number of open spells does not move with the filters.
    openCount_ = 0;
    std::set<int> levels;
    for (const SpellbookRow& row : rows_) {
        if (row.status.status == "open") ++openCount_;
        levels.insert(row.body->level);
    }
    // The set has removed duplicates and sorted the levels: spells of levels 3, 0, 3 and 1 leave
    // 0, 1, 3.
    levels_.assign(levels.begin(), levels.end());
    classOptions_ = lib ? casterClassOptions(*lib) : std::vector<ClassOption>{};

    const bool prep = caster_.preparing;
    // The whole map is replaced, which drops the button text; updateChips below puts it back, so
    // it must run after this. The hint tests the spellbook before the preparing flag, so a caster
    // with both gets the text about the book.
    editBlock_ = {{k("shown"), caster_.casts},
                  {k("counter"), qstr(spellbookCounter(caster_))},
                  {k("over"), spellsOverLimit(caster_)},
                  {k("cantrips"), qstr(cantripCounter(caster_))},
                  {k("cantripsOver"), cantripsOverLimit(caster_)},
                  {k("book"), qstr(spellbookLine(caster_))},
                  {k("hint"), caster_.spellbook
                                  ? k("Волшебник готовит заклинания из книги: «В книгу» записывает заклинание (6 на "
                                      "1 уровне и по 2 за уровень, найденные переписываются сверх), «Подготовить» — на "
                                      "день, после длительного отдыха; заговоры изучаются.")
                              : prep ? k("Список подготовленных меняется после длительного отдыха; лимит = модификатор "
                                       "заклинателя + уровень. Превысить можно — движок предупредит, но не заблокирует.")
                                   : k("Заклинания «известных» классов учатся при повышении уровня — тогда же можно "
                                       "заменить одно известное. Правка здесь мягкая: за соответствие правилам отвечаете "
                                       "вы.")},
                  {k("note"), qstr(caster_.limitError)}};
    updateChips();
    refilter();
}

// Redraws the four chip rows from filter_, which alone holds what is switched on, and then the
// caption of the edit button.
void SpellbookViewModel::updateChips() {
    // A circle chip that is on stays on even when the Library lost its spells.
    std::set<int> levels(levels_.begin(), levels_.end());
    // With levels 0 and 1 in the Library and circle 9 switched on, the chips are 0, 1 and 9, so
    // the user can still switch 9 off.
    levels.insert(filter_.circles.begin(), filter_.circles.end());
    QList<QVariantMap> circleRows;
    for (int level : levels)
        circleRows.push_back({{k("level"), level},
                              {k("label"), level == 0 ? k("Заговор") : QStringLiteral("%1 круг").arg(level)},
                              {k("on"), filter_.circles.count(level) > 0}});
    circles_->setRows(circleRows);
    QList<QVariantMap> schoolRows;
    for (const QString& key : schoolKeys())
        schoolRows.push_back({{k("key"), key}, {k("label"), schoolName(key)}, {k("on"), filter_.schools.count(key.toStdString()) > 0}});
    schools_->setRows(schoolRows);
    QList<QVariantMap> tagRows;
    for (const QString& word : tagWords())
        tagRows.push_back({{k("key"), word},
                           {k("label"), qstr(spellTagLabel(word.toStdString()))},
                           {k("on"), filter_.tags.count(word.toStdString()) > 0}});
    tags_->setRows(tagRows);
    QList<QVariantMap> classRows;
    for (const ClassOption& o : classOptions_)
        classRows.push_back({{k("key"), qstr(o.id)}, {k("label"), qstr(o.name)}, {k("on"), filter_.classes.count(o.id) > 0}});
    classes_->setRows(classRows);
    // Edit mode is tested first: while it is on the button offers to finish, whatever kind of
    // caster the hero is. Otherwise the caption depends on whether the caster prepares spells.
    editBlock_[k("button")] = filter_.editMode      ? k("Готово")
                              : caster_.preparing ? k("Подготовка после отдыха")
                                                  : k("Левел-ап / перевыбор");
}

// The chips and the button text are updated before changed() sends the signal, because editBlock
// is read again on it.
void SpellbookViewModel::chipsChanged() {
    updateChips();
    changed();
}

// Picks the cards that pass the filters without building them again. Sends no signal; its callers
// do that once their other values are ready.
void SpellbookViewModel::refilter() {
    const std::vector<std::size_t> shown = filterSpells(rows_, filter_);
    QList<QVariantMap> list;
    list.reserve(static_cast<qsizetype>(shown.size()));
    // Stays empty when the filters hide the selected spell; selected_ keeps the id, so the row
    // returns when they let it through.
    selectedRow_.clear();
    for (std::size_t i : shown) {
        QVariantMap row = cards_[i];
        const bool isSelected = !selected_.isEmpty() && row.value(k("spellId")).toString() == selected_;
        row[k("selected")] = isSelected;
        // Copied after the flag is set and before the row is moved into the list, so it carries
        // selected as true and all its values.
        if (isSelected) selectedRow_ = row;
        list.push_back(std::move(row));
    }
    spells_->setRows(list);
    // Shown and total, for example "12 из 320"; the total ignores the filters.
    countLine_ = QStringLiteral("%1 из %2").arg(shown.size()).arg(rows_.size());
}

void SpellbookViewModel::setSearch(const QString& text) {
    guarded("SpellbookViewModel::setSearch", [&] {
        const std::string s = text.toStdString();
        // Unchanged text causes neither filtering nor a signal, which stops a two-way bound field
        // from going round in circles.
        if (s == filter_.search) return;
        filter_.search = s;
        changed();
    });
}

void SpellbookViewModel::setSource(const QString& key) {
    guarded("SpellbookViewModel::setSource", [&] {
        // A key outside these four leaves the current source as it is.
        if (key != k("all") && key != k("srd") && key != k("import") && key != k("home")) return;
        filter_.source = key.toStdString();
        changed();
    });
}

void SpellbookViewModel::setScope(const QString& key) {
    guarded("SpellbookViewModel::setScope", [&] {
        // The scope has two values; other keys are ignored.
        if (key != k("mine") && key != k("all")) return;
        filter_.scope = key.toStdString();
        changed();
    });
}

void SpellbookViewModel::setOnlyAvailable(bool on) {
    guarded("SpellbookViewModel::setOnlyAvailable", [&] {
        filter_.onlyAvailable = on;
        changed();
    });
}

void SpellbookViewModel::setEditMode(bool on) {
    guarded("SpellbookViewModel::setEditMode", [&] {
        // A hero who does not cast cannot enter edit mode, but leaving it is possible for anyone,
        // for example after the caster data has changed.
        if (on && !caster_.casts) return;
        filter_.editMode = on;
        // More than a filter change: the caption of the edit button follows the mode, and
        // updateChips sets it.
        chipsChanged();
    });
}

void SpellbookViewModel::setSelected(const QString& id) {
    guarded("SpellbookViewModel::setSelected", [&] {
        // Selecting the same spell again does nothing, so this does not toggle; an empty id clears
        // the selection.
        if (id == selected_) return;
        selected_ = id;
        changed();
    });
}

// As with the other chip toggles, the set in filter_ changes first and the chip rows are then
// derived from it.
void SpellbookViewModel::toggleCircle(int level) {
    guarded("SpellbookViewModel::toggleCircle", [&] {
        toggleIn(filter_.circles, level);
        chipsChanged();
    });
}

void SpellbookViewModel::toggleSchool(const QString& key) {
    guarded("SpellbookViewModel::toggleSchool", [&] {
        toggleIn(filter_.schools, key.toStdString());
        chipsChanged();
    });
}

void SpellbookViewModel::toggleTag(const QString& tag) {
    guarded("SpellbookViewModel::toggleTag", [&] {
        toggleIn(filter_.tags, tag.toStdString());
        chipsChanged();
    });
}

void SpellbookViewModel::toggleClass(const QString& classId) {
    guarded("SpellbookViewModel::toggleClass", [&] {
        toggleIn(filter_.classes, classId.toStdString());
        chipsChanged();
    });
}

// The shared path of pick and unpick, which differ just in the function that makes the patch. It
// looks through all rows, so a spell that the filters hide can be edited as well.
void SpellbookViewModel::storeEdit(const QString& spellId,
                                   Json (*patchOf)(const Character&, const SpellbookRow&, const SpellbookCaster&)) {
    const Character* c = hero();
    // Nothing is stored outside edit mode, even if a view calls pick or unpick directly.
    if (!c || !filter_.editMode || !app() || !app()->state()) return;
    for (const SpellbookRow& row : rows_)
        if (qstr(row.spell->id) == spellId) {
            // The patch is made from the cached row and caster, so it rests on the status computed
            // by the last rebuild.
            const Json p = patchOf(*c, row, caster_);
            // An empty patch means there is nothing to change, and AppState is not called.
            if (!p.empty()) app()->state()->patchChoices(c->id, p);
            // Leaves the loop right after storing: if the change leads to a rebuild, rows_ is
            // cleared and refilled, and going on would use an invalid iterator.
            return;
        }
}

void SpellbookViewModel::pick(const QString& spellId) {
    guarded("SpellbookViewModel::pick", [&] { storeEdit(spellId, &pickPatch); });
}

void SpellbookViewModel::unpick(const QString& spellId) {
    guarded("SpellbookViewModel::unpick", [&] { storeEdit(spellId, &unpickPatch); });
}

// Resets the three opened values before searching, so an empty or unknown id closes the overlay;
// close() relies on this by passing an empty id.
void SpellbookViewModel::open(const QString& spellId) {
    guarded("SpellbookViewModel::open", [&] {
        opened_.clear();
        openedStatus_.clear();
        openedUnlock_ = 0;
        for (const SpellbookRow& row : rows_)
            if (!spellId.isEmpty() && qstr(row.spell->id) == spellId) {
                opened_ = spellId;
                // The status and the unlock level are taken from the hero's row, with 0 where the
                // status has no unlock level.
                openedStatus_ = qstr(row.status.status);
                openedUnlock_ = row.status.unlockLevel.value_or(0);
            }
        // The list does not depend on the opened spell, so the signal is sent without filtering
        // again.
        Q_EMIT refreshed();
    });
}

}  // namespace vm::ui
