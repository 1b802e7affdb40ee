/*
 * Holds one template's editable form as a JSON object, form_, and turns it into what QML shows. A
 * change of kind or record id goes through load(), which fills form_ from the library record or
 * from defaults. Edits change form_ in place and then call update(), which rebuilds the
 * plain-value map, errors, blocker, notes, warning and six row models before emitting formChanged.
 * Code that touches form_ without a following update() leaves the screen showing old values.
 * save() relies on the blocker from the last update() and hands the built record to AppState.
 */
#include "editorviewmodel.h"

#include "shell/guard.h"

#include "core/appstate.h"
#include "core/ids.h"
#include "engine/editor.h"
#include "engine/import/readers.h"
#include "shell/app.h"
#include "shell/jsonvariant.h"
#include "shell/qstr.h"

#include <QDebug>

namespace vm::ui {

namespace {
QString k(const char* s) { return QString::fromUtf8(s); }

// One role set serves all six row models, so it is the union of what their rows may hold. A key
// missing from this list has no role of its own, and rowDefaults() gives it no default.
const QStringList kRowRoles = {k("row"),      k("id"),    k("name"),  k("text"),     k("kind"),     k("target"),
                               k("value"),    k("targetOptions"), k("error"), k("level"), k("max"), k("minLevel"),
                               k("recharge"), k("display"), k("traits"), k("str"),       k("dex"),      k("con"),
                               k("int"),      k("wis"),   k("cha")};
// Keys of form_ that hold rows instead of plain values. update() leaves them out of the form map
// and pushes them to the models. Each name here must also be known to listModel(), because
// update() uses the returned pointer without a null check.
constexpr const char* kLists[] = {"modifiers", "traits", "actions", "resources", "features", "subraces"};

// Gives each role a value of the right type, since rows of different lists fill different roles.
// Text roles start as an empty string, while row is a number and targetOptions and traits are
// lists.
QVariantMap rowDefaults() {
    QVariantMap d;
    for (const QString& role : kRowRoles) d.insert(role, QString());
    d[k("row")] = 0;
    d[k("targetOptions")] = QVariantList();
    d[k("traits")] = QVariantList();
    return d;
}

QVariantList optionList(const EditorOptions& options) {
    QVariantList out;
    for (const auto& [value, label] : options) out << QVariantMap{{k("value"), qstr(value)}, {k("text"), qstr(label)}};
    return out;
}

// Reduces a value from QML to the three shapes the form uses: bool, array of strings, or string.
// Numbers end up as text, so 5 is stored as "5". Strings are kept out of the list branch
// explicitly, so that a text can't be taken for a list.
Json toJson(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (v.canConvert<QVariantList>() && v.typeId() != QMetaType::QString) {
        Json out = Json::array();
        for (const QVariant& x : v.toList()) out.push_back(x.toString().toStdString());
        return out;
    }
    return v.toString().toStdString();
}

// "Создать черту" and the like: the kind's word in the accusative.
const char* createLabel(TemplateKind kind) {
    // There is no default label, so a compiler with switch warnings can point out a kind added to
    // the enum but not here. Until then such a kind gets the bare verb below.
    switch (kind) {
        case TemplateKind::Feat: return "Создать черту";
        case TemplateKind::Invocation: return "Создать воззвание";
        case TemplateKind::Condition: return "Создать состояние";
        case TemplateKind::Spell: return "Создать заклинание";
        case TemplateKind::Item: return "Создать предмет";
        case TemplateKind::Creature: return "Создать существо";
        case TemplateKind::Class: return "Создать класс";
        case TemplateKind::Race: return "Создать расу";
        case TemplateKind::Background: return "Создать предысторию";
    }
    return "Создать";
}
}  // namespace

EditorViewModel::EditorViewModel(QObject* parent) : EditorViewModel(App::instance(), parent) {}

EditorViewModel::EditorViewModel(App* app, QObject* parent)
    : QObject(parent),
      app_(app),
      modifiers_(new RowsModel(kRowRoles, this)),
      traits_(new RowsModel(kRowRoles, this)),
      actions_(new RowsModel(kRowRoles, this)),
      resources_(new RowsModel(kRowRoles, this)),
      features_(new RowsModel(kRowRoles, this)),
      subraces_(new RowsModel(kRowRoles, this)) {
    // The models are created once and keep their identity, as the CONSTANT properties require;
    // later changes replace their rows and not the models.
    for (RowsModel* m : {modifiers_, traits_, actions_, resources_, features_, subraces_}) m->setDefaults(rowDefaults());
}

// Empty when kind_ is not a known key, which includes the time before QML sets it. The callers
// treat that as "no form": blank titles, refused edits, no saving.
std::optional<TemplateKind> EditorViewModel::templateKind() const { return kindFromKey(kind_.toStdString()); }

bool EditorViewModel::supported() const {
    auto kind = templateKind();
    return kind.has_value();
}

QString EditorViewModel::title() const {
    auto kind = templateKind();
    return kind ? qstr(kindRussian(*kind)) : QString();
}

// The wording depends on whether load() found a record, not on whether an id was given. An id that
// the library doesn't have yields the "create" label.
QString EditorViewModel::saveLabel() const {
    auto kind = templateKind();
    if (!kind) return {};
    return edited_ ? k("Сохранить изменения") : k(createLabel(*kind));
}

// The equality check avoids a reload, which would throw away unsaved edits when a binding sets the
// same kind again.
void EditorViewModel::setKind(const QString& kind) {
    guarded("EditorViewModel::setKind", [&] {
        if (kind == kind_) return;
        kind_ = kind;
        load();
    });
}

// Kind and id arrive separately, so opening an existing record may load twice: first the defaults
// for the kind, then the record once both are known. The result is the same in either order.
void EditorViewModel::setRecordId(const QString& id) {
    guarded("EditorViewModel::setRecordId", [&] {
        if (id == recordId_) return;
        recordId_ = id;
        load();
    });
}

// Starts the form afresh and drops whatever was typed. edited_ receives a copy of the template, so
// it does not depend on the library snapshot held by lib, which is released when this method
// returns.
void EditorViewModel::load() {
    edited_.reset();
    auto kind = templateKind();
    const LibraryPtr lib = app_ ? app_->library() : nullptr;
    if (kind && lib && !recordId_.isEmpty())
        if (const Template* t = lib->get(*kind, recordId_.toStdString())) edited_ = *t;
    // Three cases: a found record is turned into a form, a known kind without a record gets the
    // defaults, and an unknown kind gets an empty object. The last still goes through update(),
    // which clears the models and messages.
    form_ = kind ? (edited_ ? editorFormOf(*edited_) : editorDefaults(*kind)) : Json::object();
    Q_EMIT loaded();
    update();
}

// Maps the names in kLists to their models. Any other name gives null.
RowsModel* EditorViewModel::listModel(const QString& list) const {
    if (list == k("modifiers")) return modifiers_;
    if (list == k("traits")) return traits_;
    if (list == k("actions")) return actions_;
    if (list == k("resources")) return resources_;
    if (list == k("features")) return features_;
    if (list == k("subraces")) return subraces_;
    return nullptr;
}

// Recomputes everything derived from form_ and emits one formChanged at the end, so that listeners
// see values, errors and rows that belong together. It doesn't alter form_, and can be called
// after any edit.
void EditorViewModel::update() {
    auto kind = templateKind();
    QVariantMap plain;
    // Only booleans, strings and arrays reach the plain map. Numbers, objects and nulls are left
    // out, so QML finds no entry under such keys.
    for (auto it = form_.begin(); it != form_.end(); ++it) {
        if (std::find(std::begin(kLists), std::end(kLists), it.key()) != std::end(kLists)) continue;
        const Json& v = it.value();
        if (v.is_boolean())
            plain.insert(qstr(it.key()), v.get<bool>());
        else if (v.is_string())
            plain.insert(qstr(it.key()), qstr(v.get<std::string>()));
        else if (v.is_array())
            plain.insert(qstr(it.key()), toVariantList(v));
    }
    formMap_ = plain;

    // Errors are kept twice: errors_ for QML, and a string map for the row lookup below. Row
    // errors use keys built from list name and position, such as "modifiers.2" for the third
    // modifier.
    errors_.clear();
    QMap<QString, QString> rowErrors;
    if (kind)
        for (const auto& [key, message] : editorFieldErrors(*kind, form_)) {
            errors_.insert(qstr(key), qstr(message));
            rowErrors.insert(qstr(key), qstr(message));
        }
    blocker_ = kind ? qstr(editorSaveBlocker(*kind, form_)) : QString();
    notes_.clear();
    // Comparing the optional directly with a kind is false when it is empty, so an unknown kind
    // produces no notes. The same holds for the warning below.
    if (kind == TemplateKind::Feat)
        for (const auto& n : featCapturedNotes(form_)) notes_ << qstr(n);
    warning_.clear();
    if (kind == TemplateKind::Invocation && app_ && app_->library())
        warning_ = qstr(invocationSpellWarning(form_, *app_->library()));

    // Fetched once, outside the loops, because the modifier rows share the same base choices.
    const EditorOptions targetOptions = editorOptions("modifierTarget");
    for (const char* list : kLists) {
        QList<QVariantMap> rows;
        if (const Json* arr = js::array(form_, list))
            for (std::size_t i = 0; i < arr->size(); ++i) {
                // Works on a copy, so dropping "extra" hides it from the row model while form_
                // keeps it for saving.
                Json r = (*arr)[i];
                if (!r.is_object()) continue;
                r.erase("extra");
                QVariantMap row = toVariantMap(r);
                // The position is the index in form_, not in the visible rows. If element 1 of
                // three is not an object and is skipped, the rows carry 0 and 2, and setRow() or
                // removeRow() with those numbers still reaches the right element.
                row[k("row")] = static_cast<int>(i);
                row[k("error")] = rowErrors.value(k(list) + k(".") + QString::number(i));
                if (std::string_view(list) == "modifiers") {
                    const std::string target = js::str(r, "target");
                    QVariantList targets = optionList(targetOptions);
                    // A stored target may be missing from the standard choices. It is then
                    // appended to this row's own list with a label, because the select would
                    // otherwise have no entry for the current value.
                    bool offered = false;
                    for (const auto& [value, label] : targetOptions) offered |= value == target;
                    if (!offered && !target.empty())
                        targets << QVariantMap{{k("value"), qstr(target)}, {k("text"), qstr(modifierTargetLabel(target))}};
                    row[k("targetOptions")] = targets;
                }
                rows.push_back(row);
            }
        // Runs even when the form has no such list, so rows left from the previous kind or record
        // are cleared.
        listModel(k(list))->setRows(rows);
    }
    Q_EMIT formChanged();
}

// Converts the value, filters texts by the field's rule, and stores the result only if it differs
// from the form. Bools and lists skip the filter.
void EditorViewModel::set(const QString& key, const QVariant& value) {
    guarded("EditorViewModel::set", [&] {
        auto kind = templateKind();
        if (!kind) return;
        const std::string name = key.toStdString();
        Json v = toJson(value);
        if (v.is_string()) v = applyFieldFilter(editorFieldFilter(*kind, name), v.get<std::string>());
        // The early return spares a full rebuild when nothing changed. With a text whose refused
        // characters were filtered away, form_ stays the same but the input field doesn't, so
        // formChanged is emitted alone.
        if (form_.contains(name) && form_[name] == v) {
            // The filter may have refused what was typed: the field shows the form again.
            if (value.typeId() == QMetaType::QString && value.toString() != qstr(v.get<std::string>())) Q_EMIT formChanged();
            return;
        }
        form_[name] = v;
        update();
    });
}

// Adds the value if absent and removes it if present: toggling "a" in ["a","b"] leaves ["b"], and
// toggling it again gives ["b","a"]. A missing or non-array entry becomes an empty list first.
void EditorViewModel::toggle(const QString& key, const QString& value) {
    guarded("EditorViewModel::toggle", [&] {
        Json& list = form_[key.toStdString()];
        if (!list.is_array()) list = Json::array();
        const std::string v = value.toStdString();
        auto it = std::find(list.begin(), list.end(), Json(v));
        if (it != list.end())
            list.erase(it);
        else
            list.push_back(v);
        update();
    });
}

// The index is the row's "row" role. Values are stored as text after the field filter, which is
// looked up by the row's key and not by the list name. With an unknown kind the text is taken as
// it is.
void EditorViewModel::setRow(const QString& list, int index, const QString& key, const QVariant& value) {
    guarded("EditorViewModel::setRow", [&] {
        Json& rows = form_[list.toStdString()];
        if (!rows.is_array() || index < 0 || index >= static_cast<int>(rows.size())) return;
        Json& row = rows[static_cast<std::size_t>(index)];
        auto kind = templateKind();
        const std::string v = kind ? applyFieldFilter(editorFieldFilter(*kind, key.toStdString()), value.toString().toStdString())
                                   : value.toString().toStdString();
        if (js::str(row, key.toUtf8().constData()) == v) {
            if (value.toString() != qstr(v)) update();  // a refused character: the row shows its value again
            return;
        }
        row[key.toStdString()] = v;
        update();
    });
}

// Finds the list inside a row, creating it when the row has none. Null means that the outer list
// or index doesn't exist. The pointer leads into form_, so use it before anything else adds or
// removes rows.
Json* EditorViewModel::subRows(const QString& list, int index, const QString& sub) {
    Json& rows = form_[list.toStdString()];
    if (!rows.is_array() || index < 0 || index >= static_cast<int>(rows.size())) return nullptr;
    Json& row = rows[static_cast<std::size_t>(index)];
    Json& inner = row[sub.toStdString()];
    if (!inner.is_array()) inner = Json::array();
    return &inner;
}

// Stores the text as typed; unlike setRow(), no field filter is applied here. Equal text causes no
// rebuild.
void EditorViewModel::setSubRow(const QString& list, int index, const QString& sub, int subIndex, const QString& key,
                                const QVariant& value) {
    Json* inner = subRows(list, index, sub);
    if (!inner || subIndex < 0 || subIndex >= static_cast<int>(inner->size())) return;
    Json& row = (*inner)[static_cast<std::size_t>(subIndex)];
    const std::string v = value.toString().toStdString();
    if (js::str(row, key.toUtf8().constData()) == v) return;
    row[key.toStdString()] = v;
    update();
}

void EditorViewModel::addSubRow(const QString& list, int index, const QString& sub) {
    guarded("EditorViewModel::addSubRow", [&] {
        Json* inner = subRows(list, index, sub);
        if (!inner) return;
        inner->push_back(editorNewRow(sub.toStdString()));
        update();
    });
}

// The bounds are checked before the iterator is formed, since erasing at or past the end is
// invalid. Removing an element shifts the later ones down by one.
void EditorViewModel::removeSubRow(const QString& list, int index, const QString& sub, int subIndex) {
    guarded("EditorViewModel::removeSubRow", [&] {
        Json* inner = subRows(list, index, sub);
        if (!inner || subIndex < 0 || subIndex >= static_cast<int>(inner->size())) return;
        inner->erase(inner->begin() + subIndex);
        update();
    });
}

// The list name also selects the shape of the blank row, which editorNewRow() supplies. A list the
// form lacks is created on the first add.
void EditorViewModel::addRow(const QString& list) {
    guarded("EditorViewModel::addRow", [&] {
        Json& rows = form_[list.toStdString()];
        if (!rows.is_array()) rows = Json::array();
        rows.push_back(editorNewRow(list.toStdString()));
        update();
    });
}

// Later rows move up by one, so update() has to run to renumber their "row" roles; old positions
// would otherwise point at the wrong element.
void EditorViewModel::removeRow(const QString& list, int index) {
    guarded("EditorViewModel::removeRow", [&] {
        Json& rows = form_[list.toStdString()];
        if (!rows.is_array() || index < 0 || index >= static_cast<int>(rows.size())) return;
        rows.erase(rows.begin() + index);
        update();
    });
}

QVariantList EditorViewModel::options(const QString& list) const {
    return guarded("EditorViewModel::options", [&]() -> QVariantList {
        return optionList(editorOptions(list.toStdString()));
    });
}

// Needs a known kind and a text reader for it; otherwise returns false with the form untouched.
// The draft is applied to the current form_, not to a fresh one, and like other edits it is stored
// only by save().
bool EditorViewModel::applyImport(const QString& text) {
    return guarded("EditorViewModel::applyImport", [&]() -> bool {
        auto kind = templateKind();
        if (!kind || text.trimmed().isEmpty()) return false;
        TextReader reader = textReaderFor(kindKey(*kind));
        if (!reader) return false;
        applyImportDraft(*kind, form_, reader(text.toStdString()));
        update();
        return true;
    });
}

// Refuses to run while a blocker is set. The record is built from form_, from the template being
// edited if there is one, and from a freshly made id with the kind's prefix.
bool EditorViewModel::save() {
    return guarded("EditorViewModel::save", [&]() -> bool {
        auto kind = templateKind();
        AppState* state = app_ ? app_->state() : nullptr;
        if (!kind || !state || !blocker_.isEmpty()) return false;
        const Template* edited = edited_ ? &*edited_ : nullptr;
        Json record = editorRecord(*kind, form_, edited, newId(std::string(kindIdPrefix(*kind))));
        // Caught here, and not left to the outer guard, so that the reason reaches the user as the
        // blocker text. That text stays until the next update() recomputes the blocker. The form
        // is kept, so nothing typed is lost.
        try {
            state->saveTemplateAndReload(*kind, record);
        } catch (const std::exception& e) {
            qWarning().noquote() << "[editor] не удалось сохранить запись:" << e.what();
            blocker_ = k("Не удалось сохранить запись: ") + QString::fromUtf8(e.what());
            Q_EMIT formChanged();
            return false;
        }
        // Set before done is emitted, so a handler of that signal can already read the stored id.
        savedId_ = qstr(js::str(record, "id"));
        Q_EMIT done();
        return true;
    });
}

}  // namespace vm::ui
