#pragma once
// The level-up window: one more level in a class the hero has or a new class at
// level 1, and feats taken at the same time. It keeps nothing of its own: every
// number is read from the hero as stored, so the window follows each step.
#include "shell/heroscreen.h"
#include "shell/rowsmodel.h"

#include <QVariantList>
#include <QVariantMap>

namespace vm::ui {

class LevelUpViewModel : public HeroScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("shell/rowsmodel.h")
    Q_PROPERTY(int total READ total NOTIFY refreshed)
    Q_PROPERTY(bool atMax READ atMax NOTIFY refreshed)
    // classId, name, step ("3 → 4"), note (what the level brings)
    Q_PROPERTY(vm::ui::RowsModel* raise READ raise CONSTANT)
    // classId, name, note (what it brings, and the minimum scores it asks for)
    Q_PROPERTY(vm::ui::RowsModel* newClasses READ newClasses CONSTANT)
    // The minimum scores the new classes (and the hero's own) miss; empty when none.
    Q_PROPERTY(QString minimums READ minimums NOTIFY refreshed)
    // shown, caption (" · 1 / 2"), levels ("Волшебник 4/8/12/16/19"), searchable
    Q_PROPERTY(QVariantMap feats READ feats NOTIFY refreshed)
    // the hero page's feat rows (featrows.h)
    Q_PROPERTY(vm::ui::RowsModel* featRows READ featRows CONSTANT)
    // The growth choices the levels reached ask for (growthrows.h): those of each
    // class's current level, and any left unfinished.
    Q_PROPERTY(QVariantList improvements READ improvements NOTIFY refreshed)
    Q_PROPERTY(QVariantList expertise READ expertise NOTIFY refreshed)
    Q_PROPERTY(QVariantList multiclassSkills READ multiclassSkills NOTIFY refreshed)

public:
    explicit LevelUpViewModel(QObject* parent = nullptr);
    explicit LevelUpViewModel(App* app, QObject* parent = nullptr);

    int total() const { return total_; }
    bool atMax() const { return total_ >= 20; }
    RowsModel* raise() const { return raise_; }
    RowsModel* newClasses() const { return newClasses_; }
    QVariantMap feats() const { return feats_; }
    QString minimums() const { return minimums_; }
    RowsModel* featRows() const { return featRows_; }
    QVariantList improvements() const { return improvements_; }
    QVariantList expertise() const { return expertise_; }
    QVariantList multiclassSkills() const { return multiclassSkills_; }

    Q_INVOKABLE void levelUp(const QString& classId);
    Q_INVOKABLE void toggleFeat(const QString& id);
    Q_INVOKABLE void setFeatAbility(const QString& featId, const QString& ability);
    Q_INVOKABLE void setFeatQuery(const QString& query);
    Q_INVOKABLE void setImprovement(const QString& classRef, int level, const QString& mode, const QString& first,
                                    const QString& second);
    Q_INVOKABLE void setExpertise(int slot, int pick, const QString& key);
    Q_INVOKABLE void setMulticlassSkill(const QString& classRef, const QString& kind, const QString& value);

protected:
    void refresh() override;

private:
    void build();

    int total_ = 0;
    RowsModel* raise_;
    RowsModel* newClasses_;
    RowsModel* featRows_;
    QVariantMap feats_;
    QString minimums_;
    QVariantList improvements_, expertise_, multiclassSkills_;
    void patch(const Json& choicesPatch);
    QString featQuery_;
};

}  // namespace vm::ui
