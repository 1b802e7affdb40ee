/*
 * Builds the short summary shown for each hero and serves the summaries to QML as a flat list
 * model. heroSummary joins a character's own data with Library names and the computed sheet.
 * attach subscribes to the app state and fills the rows; after that onChange recomputes either one
 * row or the whole list, depending on the change flags. The rows are cached, so data, get and
 * summary read stored results and never compute a sheet.
 */
#include "shell/herolist.h"

#include "shell/guard.h"
#include "shell/qstr.h"

#include "core/appstate.h"
#include "engine/sheet.h"
#include "shell/kitlogic.h"

#include <iostream>

namespace vm::ui {

// Without a computed maximum the current hit points still show, for example "7/—".
QString HeroSummary::hpText() const {
    return hpMax ? QStringLiteral("%1/%2").arg(hp).arg(*hpMax) : QStringLiteral("%1/—").arg(hp);
}
QString HeroSummary::acText() const { return armorClass ? QString::number(*armorClass) : QStringLiteral("—"); }
// The ui:: prefix is needed: inside the class the plain name would find this member, which takes
// no arguments, and not the free function.
int HeroSummary::hpPercent() const { return ui::hpPercent(hp, hpMax.value_or(0)); }
// Low: above 0 and at most a quarter of the maximum, rounded up.
bool HeroSummary::hpLow() const { return hpMax && *hpMax > 0 && hp > 0 && hp * 4 <= *hpMax + 3; }

// An unknown maximum becomes 0 here, so only hpText still tells it apart by its dash.
QVariantMap HeroSummary::toMap() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("firstName"), firstName},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("colorKey"), colorKey},
            {QStringLiteral("level"), level},
            {QStringLiteral("line"), line},
            {QStringLiteral("hp"), hp},
            {QStringLiteral("hpMax"), hpMax.value_or(0)},
            {QStringLiteral("hpText"), hpText()},
            {QStringLiteral("hpPercent"), hpPercent()},
            {QStringLiteral("hpLow"), hpLow()},
            {QStringLiteral("acText"), acText()}};
}

HeroSummary heroSummary(const Character& c, const Library* lib) {
    HeroSummary s;
    s.id = qstr(c.id);
    s.name = qstr(c.name);
    // "Anna Bell" has its space at 4 and gives "Anna". With no space (-1) or a leading one (0) the
    // whole name is kept, so the first name is not cut to nothing.
    const int sp = s.name.indexOf(QLatin1Char(' '));
    s.firstName = sp > 0 ? s.name.left(sp) : s.name;
    const QString firstClass = c.classes.empty() ? QString() : qstr(c.classes.front().ref);
    // The class icon needs a class that the Library knows; otherwise the generic player icon is
    // used. The colour key below gets the class id in either case.
    const bool classKnown = lib && !c.classes.empty() && lib->cls(c.classes.front().ref);
    s.icon = classKnown ? classIcon(firstClass) : QStringLiteral("ra-player");
    s.colorKey = heroColorKey(c.color, firstClass);
    s.level = c.totalLevel();

    QStringList classParts;
    for (const auto& e : c.classes) {
        // A class or race the Library lacks is shown by its raw id, so the hero's line still names
        // it. Two classes come out like "Fighter 3 / Wizard 2", with the race placed before them
        // and a dot between.
        const Template* t = lib ? lib->get(TemplateKind::Class, e.ref) : nullptr;
        classParts << QStringLiteral("%1 %2").arg(t ? qstr(t->name) : qstr(e.ref)).arg(e.level);
    }
    QStringList line;
    if (!c.race.empty()) {
        const Template* r = lib ? lib->get(TemplateKind::Race, c.race) : nullptr;
        line << (r ? qstr(r->name) : qstr(c.race));
    }
    if (!classParts.isEmpty()) line << classParts.join(QStringLiteral(" / "));
    s.line = line.isEmpty() ? QStringLiteral("без класса") : line.join(QStringLiteral(" · "));

    s.hp = c.state.hp;
    if (lib) {
        // Both values are set only after computeSheet returns, so if it throws they stay empty and
        // show as dashes. Catching here keeps one bad hero from stopping the whole list.
        try {
            const Sheet sheet = computeSheet(c, *lib);
            s.hpMax = static_cast<int>(sheet.maxHp.value);
            s.armorClass = static_cast<int>(sheet.armorClass.value);
        } catch (const std::exception& e) {
            std::cerr << "[Вельмора] лист героя «" << c.name << "» не рассчитан: " << e.what() << std::endl;
        }
    }
    return s;
}

HeroListModel::HeroListModel(QObject* parent) : QAbstractListModel(parent) {}

void HeroListModel::attach(AppState* state) {
    state_ = state;
    // The callback captures this and the state pointer is not owned. The rebuild that follows
    // picks up heroes already present, for which no change would be reported.
    if (state_) state_->subscribe([this](const StateChange& c) { onChange(c); });
    rebuild();
}

HeroSummary HeroListModel::compute(const Character& c) {
    ++computed_;
    // The local lib keeps hold of the Library while heroSummary works through the raw pointer.
    const LibraryPtr lib = state_ ? state_->templateDB() : nullptr;
    return heroSummary(c, lib.get());
}

void HeroListModel::rebuild() {
    // Taken before the reset so that countChanged fires only when the number of rows really
    // differs.
    const int before = count();
    beginResetModel();
    rows_.clear();
    if (state_)
        for (const auto& c : state_->characters()) rows_.push_back(compute(c));
    endResetModel();
    if (count() != before) Q_EMIT countChanged();
}

void HeroListModel::onChange(const StateChange& c) {
    // Tested first because a Library change can affect every row, even when the same change also
    // names a single hero.
    if (c.flags & kChangedLibrary) {
        rebuild();  // names, classes and sheets may all differ
        return;
    }
    if (!(c.flags & kChangedCharacters)) return;
    if (c.flags & kChangedHero) {
        // The short path needs the hero both in the rows and in the state. One just added has no
        // row and one just removed is not found, so both fall through to the full rebuild.
        const int row = indexOf(qstr(c.heroId));
        const Character* hero = state_->find(c.heroId);
        if (row >= 0 && hero) {
            // The row is replaced before the signals go out, since listeners read it back through
            // data. Updating in place also spares views a model reset.
            rows_[row] = compute(*hero);
            const QModelIndex i = index(row);
            Q_EMIT dataChanged(i, i);
            Q_EMIT heroChanged(rows_[row].id);
            return;
        }
    }
    rebuild();
}

// A valid parent means a row is being asked for its children, and a flat list has none.
int HeroListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant HeroListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const HeroSummary& s = rows_[index.row()];
    switch (role) {
        case IdRole: return s.id;
        case Qt::DisplayRole:
        case NameRole: return s.name;
        case FirstNameRole: return s.firstName;
        case IconRole: return s.icon;
        case ColorKeyRole: return s.colorKey;
        case LevelRole: return s.level;
        case LineRole: return s.line;
        case HpRole: return s.hp;
        case HpMaxRole: return s.hpMax.value_or(0);
        case HpTextRole: return s.hpText();
        case HpPercentRole: return s.hpPercent();
        case HpLowRole: return s.hpLow();
        case AcTextRole: return s.acText();
        default: return {};
    }
}

QHash<int, QByteArray> HeroListModel::roleNames() const {
    // The id and icon are called heroId and crestIcon here, but id and icon in the map from toMap;
    // delegates and users of get must each use their own names.
    return {{IdRole, "heroId"},       {NameRole, "name"},       {FirstNameRole, "firstName"},
            {IconRole, "crestIcon"},       {ColorKeyRole, "colorKey"}, {LevelRole, "level"},
            {LineRole, "line"},       {HpRole, "hp"},           {HpMaxRole, "hpMax"},
            {HpTextRole, "hpText"},   {HpPercentRole, "hpPercent"}, {HpLowRole, "hpLow"},
            {AcTextRole, "acText"}};
}

QString HeroListModel::countLine() const { return heroCountLine(count()); }

QVariantMap HeroListModel::get(int row) const {
    return guarded("HeroListModel::get", [&]() -> QVariantMap {
        // A row out of range gives an empty map, which also covers passing on the -1 from indexOf.
        if (row < 0 || row >= count()) return {};
        return rows_[row].toMap();
    });
}

int HeroListModel::indexOf(const QString& id) const {
    return guarded("HeroListModel::indexOf", [&]() -> int {
        for (int i = 0; i < count(); ++i)
            if (rows_[i].id == id) return i;
        return -1;
    });
}

// The pointer leads into rows_, so use it at once and do not keep it: a rebuild clears the rows,
// and a change to that hero overwrites the entry.
const HeroSummary* HeroListModel::summary(const QString& id) const {
    const int i = indexOf(id);
    return i >= 0 ? &rows_[i] : nullptr;
}

}  // namespace vm::ui
