#pragma once
// The creation wizard: keeps the draft while the wizard is open and turns it into
// what each of the five steps shows. Every rule is the engine's (engine/wizard.h);
// this only maps the draft to lists and maps for QML and back. Closing the wizard
// drops the draft; "Создать героя" stores the hero and opens it.
#include "engine/wizard.h"
#include "shell/rowsmodel.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vm {
class Favorites;
}

namespace vm::ui {

// Rows of race trait picks for QML: traitId, kind, title, single, options {value, name, picked}.
QVariantList racePickList(const std::vector<RacePickRow>& rows);

class App;

class WizardViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("shell/rowsmodel.h")
    Q_PROPERTY(int step READ step NOTIFY changed)
    Q_PROPERTY(QStringList stepTitles READ stepTitles CONSTANT)
    // Why the foot button is disabled; empty when the step is complete.
    Q_PROPERTY(QString blocker READ blocker NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    // Grouped pickers: {searchable, query, nothing, sections [{key, label, count,
    // headed, entries [{id, name, favorite, selected, icon, detail}]}]}.
    Q_PROPERTY(QVariantMap races READ races NOTIFY changed)
    Q_PROPERTY(QVariantMap classes READ classes NOTIFY changed)
    Q_PROPERTY(QVariantMap backgrounds READ backgrounds NOTIFY changed)
    // Step "Основа": {shown, bonuses [{value, label}], bonusNote, info, traits, text}
    // and the subraces [{id, name, selected}].
    Q_PROPERTY(QVariantMap raceSummary READ raceSummary NOTIFY changed)
    Q_PROPERTY(QVariantList subraces READ subraces NOTIFY changed)
    Q_PROPERTY(QVariantList racePicks READ racePicks NOTIFY changed)
    // Step "Класс": the main class {chosen, name, level, caster, total, canRaise,
    // warning}, the extra classes, the classes that may be added, and the subclass card.
    Q_PROPERTY(QVariantMap mainClass READ mainClass NOTIFY changed)
    Q_PROPERTY(QVariantList extras READ extras NOTIFY changed)
    Q_PROPERTY(QVariantList addOptions READ addOptions NOTIFY changed)
    Q_PROPERTY(bool atMax READ atMax NOTIFY changed)
    Q_PROPERTY(QVariantMap subclassCard READ subclassCard NOTIFY changed)
    Q_PROPERTY(QVariantMap kit READ kit NOTIFY changed)
    // Step "Предыстория": the chosen background's card.
    Q_PROPERTY(QVariantMap background READ background NOTIFY changed)
    // Step "Характеристики".
    Q_PROPERTY(bool pointBuy READ pointBuy NOTIFY changed)
    Q_PROPERTY(int remaining READ remaining NOTIFY changed)
    Q_PROPERTY(QVariantList abilities READ abilities NOTIFY changed)
    Q_PROPERTY(QString raceName READ raceName NOTIFY changed)
    // Step "Навыки": racial line, the two skill cards {shown, title, options
    // [{key, name, picked}]}, the nothing-to-pick note, the feat card.
    Q_PROPERTY(QString racialSkills READ racialSkills NOTIFY changed)
    Q_PROPERTY(QVariantMap classSkills READ classSkills NOTIFY changed)
    Q_PROPERTY(QVariantMap backgroundSkills READ backgroundSkills NOTIFY changed)
    Q_PROPERTY(QVariantMap replacementSkills READ replacementSkills NOTIFY changed)
    Q_PROPERTY(QVariantList classTools READ classTools NOTIFY changed)
    Q_PROPERTY(bool nothingToPick READ nothingToPick NOTIFY changed)
    Q_PROPERTY(QVariantMap feat READ feat NOTIFY changed)
    Q_PROPERTY(vm::ui::RowsModel* featRows READ featRows CONSTANT)

public:
    explicit WizardViewModel(QObject* parent = nullptr);
    explicit WizardViewModel(App* app, QObject* parent = nullptr);
    ~WizardViewModel() override;

    int step() const { return draft_.step; }
    QStringList stepTitles() const;
    QString blocker() const { return blocker_; }
    QString name() const;
    void setName(const QString& name);
    QVariantMap races() const { return races_; }
    QVariantMap classes() const { return classes_; }
    QVariantMap backgrounds() const { return backgrounds_; }
    QVariantMap raceSummary() const { return raceSummary_; }
    QVariantList subraces() const { return subraces_; }
    QVariantList racePicks() const { return racePicks_; }
    QVariantMap mainClass() const { return mainClass_; }
    QVariantList extras() const { return extras_; }
    QVariantList addOptions() const { return addOptions_; }
    bool atMax() const;
    QVariantMap subclassCard() const { return subclassCard_; }
    QVariantMap kit() const { return kit_; }
    QVariantMap background() const { return background_; }
    bool pointBuy() const { return draft_.pointBuy; }
    int remaining() const;
    QVariantList abilities() const { return abilities_; }
    QString raceName() const;
    QString racialSkills() const { return racialSkills_; }
    QVariantMap classSkills() const { return classSkills_; }
    QVariantMap backgroundSkills() const { return backgroundSkills_; }
    QVariantMap replacementSkills() const { return replacementSkills_; }
    QVariantList classTools() const { return classTools_; }
    bool nothingToPick() const { return nothingToPick_; }
    QVariantMap feat() const { return feat_; }
    RowsModel* featRows() const { return featRows_; }
    const WizardDraft& draft() const { return draft_; }

    // The foot button: the next step, or on the last one the hero stored and opened.
    Q_INVOKABLE void next();
    // The back button: one step back, or on the first step the wizard closed.
    Q_INVOKABLE void back();
    // The hero the draft becomes, stored; returns its id (empty when a step is not
    // complete or nothing was stored).
    Q_INVOKABLE QString create();

    Q_INVOKABLE void setQuery(const QString& picker, const QString& query);
    Q_INVOKABLE void toggleFavorite(const QString& picker, const QString& id);
    Q_INVOKABLE void chooseRace(const QString& id);
    Q_INVOKABLE void chooseSubrace(const QString& id);
    Q_INVOKABLE void toggleRacePick(const QString& traitId, const QString& kind, const QString& value);
    Q_INVOKABLE void chooseClass(const QString& id);
    Q_INVOKABLE void setLevel(int level);
    Q_INVOKABLE void chooseSubclass(const QString& id);
    Q_INVOKABLE void addClass(const QString& id);
    Q_INVOKABLE void setExtraLevel(int index, int level);
    Q_INVOKABLE void setExtraSubclass(int index, const QString& id);
    Q_INVOKABLE void removeClass(int index);
    Q_INVOKABLE void setKitOption(int line, int option);
    Q_INVOKABLE void setKitItem(const QString& slot, const QString& itemId);
    Q_INVOKABLE void setStartingGold(bool gold);
    Q_INVOKABLE void rollGold();
    Q_INVOKABLE void averageGold();
    Q_INVOKABLE void chooseBackground(const QString& id);
    Q_INVOKABLE void pickGear(int line, const QString& itemId);
    Q_INVOKABLE void setPersonality(const QString& label, const QString& text);
    Q_INVOKABLE void setPointBuy(bool on);
    Q_INVOKABLE void stepScore(int ability, int delta);
    Q_INVOKABLE void standardArray();
    Q_INVOKABLE void toggleSkill(bool background, const QString& skill);
    Q_INVOKABLE void toggleReplacementSkill(const QString& skill);
    Q_INVOKABLE void toggleClassTool(const QString& itemId);
    Q_INVOKABLE void toggleFeat(const QString& id);
    Q_INVOKABLE void setFeatAbility(const QString& featId, const QString& ability);
    Q_INVOKABLE void setFeatQuery(const QString& query);

Q_SIGNALS:
    void changed();

private:
    void rebuild();
    // Applies a change that needs the Library, then rebuilds.
    template <class F> void edit(F&& change);
    void buildPickers();
    void buildClassStep();
    void buildKit();
    void buildBackground();
    void buildAbilities();
    void buildSkills();

    App* app_;
    std::unique_ptr<Favorites> favorites_;
    WizardDraft draft_;
    QString blocker_;
    QMap<QString, QString> queries_;
    QString featQuery_;
    QVariantMap races_, classes_, backgrounds_;
    QVariantMap raceSummary_;
    QVariantList subraces_;
    QVariantList racePicks_;
    QVariantMap mainClass_;
    QVariantList extras_, addOptions_;
    QVariantMap subclassCard_;
    QVariantMap kit_;
    QVariantMap background_;
    QVariantList abilities_;
    QString racialSkills_;
    QVariantMap classSkills_, backgroundSkills_, replacementSkills_;
    QVariantList classTools_;
    bool nothingToPick_ = false;
    QVariantMap feat_;
    RowsModel* featRows_;
};

}  // namespace vm::ui
