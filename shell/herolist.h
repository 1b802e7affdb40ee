#pragma once
// The heroes as a list model (hub cards, the switcher, the palette): one row per
// hero in list order. A change of one hero recomputes and redraws its row only.
#include "core/library_build.h"

#include <QAbstractListModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace vm {
class AppState;
struct Character;
struct StateChange;
}

namespace vm::ui {

// What a card shows of a hero; the maximum and the armour class come from the
// derived sheet, "—" when the sheet cannot be computed.
struct HeroSummary {
    QString id, name, firstName, icon, colorKey, line;
    int level = 0;
    int hp = 0;
    std::optional<int> hpMax, armorClass;

    QString hpText() const;
    QString acText() const;
    int hpPercent() const;
    bool hpLow() const;
    QVariantMap toMap() const;
};
HeroSummary heroSummary(const Character& c, const Library* library);

class HeroListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString countLine READ countLine NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        FirstNameRole,
        IconRole,
        ColorKeyRole,
        LevelRole,
        LineRole,
        HpRole,
        HpMaxRole,
        HpTextRole,
        HpPercentRole,
        HpLowRole,
        AcTextRole,
    };
    Q_ENUM(Role)

    explicit HeroListModel(QObject* parent = nullptr);

    void attach(AppState* state);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(rows_.size()); }
    // "5 персонажей · выберите, чтобы открыть лист"
    QString countLine() const;
    Q_INVOKABLE QVariantMap get(int row) const;
    Q_INVOKABLE int indexOf(const QString& id) const;
    const HeroSummary* summary(const QString& id) const;

    // How many summaries (and so sheets) were computed since start: one hero's
    // change must cost one.
    int summariesComputed() const { return computed_; }

Q_SIGNALS:
    void countChanged();
    // One hero's row changed (its summary was recomputed).
    void heroChanged(const QString& id);

private:
    void onChange(const StateChange& c);
    void rebuild();
    HeroSummary compute(const Character& c);

    AppState* state_ = nullptr;
    std::vector<HeroSummary> rows_;
    int computed_ = 0;
};

}  // namespace vm::ui
