#pragma once
// The combat sheet of one hero: every number from the hero's Sheet (with its
// sources), the rows of each card as list models, and the actions of the table
// (damage and healing with a one-step undo, hit dice, death saves, concentration,
// attacks, checks, saves, resources and rests). Every die goes through the app's
// roll log. What the screen remembers besides the stored hero (the undo, a
// pending concentration check, critical hits waiting for their damage, the
// situational chips) belongs to the hero on screen and starts afresh with another.
#include "engine/combat.h"
#include "engine/roll_effects.h"
#include "shell/heroscreen.h"
#include "shell/rowsmodel.h"
#include "shell/screens/combat/battlecard.h"
#include "shell/screens/combat/conditionscard.h"
#include "shell/screens/combat/quickbelt.h"

#include <QSet>
#include <QVariantMap>

#include <map>
#include <optional>
#include <set>

namespace vm::ui {

// An amount typed into a number field (hit points, the enemy's damage, rounds):
// the number read down to its whole part (engine/numbers.h), held within
// ±kMaxTypedAmount; unreadable text counts 0.
inline constexpr int kMaxTypedAmount = 999'999;
int wholeAmount(const QString& text);

class CombatViewModel : public HeroScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("shell/rowsmodel.h")
    // hp, max, maxSources, temp, low, dying, undoShown, undoHp, undoName
    Q_PROPERTY(QVariantMap hpCard READ hpCard NOTIFY refreshed)
    // The last change of a slot or resource count, to take back: shown, label.
    Q_PROPERTY(QVariantMap usedUndo READ usedUndo NOTIFY refreshed)
    // shown, attack, attackSources, saveDC, saveDCSources
    Q_PROPERTY(QVariantMap caster READ caster NOTIFY refreshed)
    // successes, failures, status ("dying", "stable", "dead"), statusText, canRoll
    Q_PROPERTY(QVariantMap deathSaves READ deathSaves NOTIFY refreshed)
    // shown, spell, pendingDC (0: none), droppedShown, droppedSpell
    Q_PROPERTY(QVariantMap concentration READ concentration NOTIFY refreshed)
    // ac, acSources, initiative, initiativeSources, speed, proficiency, inspiration
    Q_PROPERTY(QVariantMap vitals READ vitals NOTIFY refreshed)
    // perception, investigation, insight: {value, sources}
    Q_PROPERTY(QVariantMap passives READ passives NOTIFY refreshed)
    // attacked (the line after "Атаки по вам:", empty when none), notes
    Q_PROPERTY(QVariantMap effectsNote READ effectsNote NOTIFY refreshed)
    Q_PROPERTY(bool sourcesOn READ sourcesOn WRITE setSourcesOn NOTIFY refreshed)
    // The spell opened in the detail overlay; empty when none.
    Q_PROPERTY(QString openedSpell READ openedSpell NOTIFY refreshed)
    Q_PROPERTY(vm::ui::RowsModel* hitDice READ hitDice CONSTANT)
    Q_PROPERTY(vm::ui::RowsModel* attacks READ attacks CONSTANT)
    Q_PROPERTY(vm::ui::RowsModel* chips READ chips CONSTANT)
    Q_PROPERTY(vm::ui::RowsModel* abilities READ abilities CONSTANT)
    Q_PROPERTY(vm::ui::RowsModel* resources READ resources CONSTANT)
    Q_PROPERTY(vm::ui::RowsModel* saves READ saves CONSTANT)
    Q_PROPERTY(vm::ui::RowsModel* skills READ skills CONSTANT)
    Q_PROPERTY(vm::ui::RowsModel* actions READ actions CONSTANT)
    Q_PROPERTY(vm::ui::BattleCard* battle READ battle CONSTANT)
    Q_PROPERTY(vm::ui::QuickBelt* belt READ belt CONSTANT)
    Q_PROPERTY(vm::ui::ConditionsCard* conditions READ conditions CONSTANT)

public:
    explicit CombatViewModel(QObject* parent = nullptr);
    explicit CombatViewModel(App* app, QObject* parent = nullptr);

    QVariantMap hpCard() const { return hpCard_; }
    QVariantMap usedUndo() const;
    QVariantMap caster() const { return caster_; }
    QVariantMap deathSaves() const { return deathSaves_; }
    QVariantMap concentration() const { return concentration_; }
    QVariantMap vitals() const { return vitals_; }
    QVariantMap passives() const { return passives_; }
    QVariantMap effectsNote() const { return effectsNote_; }
    bool sourcesOn() const { return sourcesOn_; }
    void setSourcesOn(bool on);
    QString openedSpell() const { return openedSpell_; }
    RowsModel* hitDice() const { return hitDice_; }
    RowsModel* attacks() const { return attacks_; }
    RowsModel* chips() const { return chips_; }
    RowsModel* abilities() const { return abilities_; }
    RowsModel* resources() const { return resources_; }
    RowsModel* saves() const { return saves_; }
    RowsModel* skills() const { return skills_; }
    RowsModel* actions() const { return actions_; }
    BattleCard* battle() const { return battle_; }
    QuickBelt* belt() const { return belt_; }
    ConditionsCard* conditions() const { return conditions_; }

    // Merges fields into the hero's state (the cards write through it).
    void patch(const Json& p);
    // Uses one of the item `ref` from a quick slot: healing dice are rolled into the
    // log and healed (with the undo), and a consumable is taken from the inventory.
    Q_INVOKABLE void useItem(const QString& ref);

    // Hit points. The amount field's text: digits read down to a whole number;
    // empty, unreadable or below 1 changes nothing.
    Q_INVOKABLE void damage(const QString& amount);
    Q_INVOKABLE void heal(const QString& amount);
    void damageBy(int amount, bool critical = false);
    void healBy(int amount);
    Q_INVOKABLE void damageOne();
    // Damage from a critical hit: on a hero already at 0 it counts two failures.
    Q_INVOKABLE void damageCritical(const QString& amount);
    Q_INVOKABLE void healOne();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void spendHitDie(int die);

    // Death saves: which is "successes" or "failures", n = 1..3.
    Q_INVOKABLE void setDeathPip(const QString& which, int n);
    Q_INVOKABLE void rollDeathSave();
    Q_INVOKABLE void stabilize();

    Q_INVOKABLE void dropConcentration();
    Q_INVOKABLE void rollConcentration();
    Q_INVOKABLE void restoreConcentration();

    Q_INVOKABLE void toggleInspiration();
    Q_INVOKABLE void rollAttack(const QString& key);
    Q_INVOKABLE void rollDamage(const QString& key, bool twoHanded);
    Q_INVOKABLE void toggleChip(const QString& key);
    Q_INVOKABLE void rollAbility(const QString& ability);
    Q_INVOKABLE void rollSave(const QString& ability);
    Q_INVOKABLE void rollSkill(const QString& skill);
    Q_INVOKABLE void rollSpellAttack();

    // A resource row's key ("pact", "slot:3", "res:ki") and its new used count.
    Q_INVOKABLE void setUsed(const QString& key, int used);
    // Puts back the count the last setUsed changed (a click that spent a whole circle).
    Q_INVOKABLE void undoUsed();
    Q_INVOKABLE void shortRest();
    Q_INVOKABLE void longRest();

    Q_INVOKABLE void openSpell(const QString& id);
    Q_INVOKABLE void closeSpell();
    // A spell card's stat chip with dice: "{spell} · {label}".
    Q_INVOKABLE void rollSpellStat(const QString& spellName, const QString& label, const QString& formula);
    // Feature cards open and close in table density.
    Q_INVOKABLE void toggleFeature(const QString& key);

    // The hints each roll gets (the hero's effects and the chips that are on).
    std::vector<RollEffect> attackHints() const;
    std::vector<RollEffect> checkHints(const std::string& ability) const;
    std::vector<RollEffect> saveHints(const std::string& ability) const;

protected:
    void refresh() override;

private:
    // What a blow or a heal may change, to be put back by the undo: the hit points
    // and death saves, and the concentration and conditions a fall to 0 takes.
    struct Snapshot {
        int hp = 0;
        int tempHp = 0;
        std::optional<DeathSaves> deathSaves;
        std::optional<std::string> concentration;
        std::vector<std::string> conditions;
        int pendingDC = 0;  // the check waiting before the blow
    };
    void resetView();
    void build();
    void changed();  // transient state changed: rebuild and tell the views
    void takeSnapshot();
    struct FeatHint {
        std::string key;  // "{feat id}:{index}"
        std::string featName;
        const FeatRollHint* hint;  // owned by the Library, which outlives the call
    };
    std::vector<FeatHint> featHints() const;
    std::vector<RollEffect> chipHints(std::string_view on) const;
    int maxHp() const;

    RowsModel* hitDice_;
    RowsModel* attacks_;
    RowsModel* chips_;
    RowsModel* abilities_;
    RowsModel* resources_;
    RowsModel* saves_;
    RowsModel* skills_;
    RowsModel* actions_;
    BattleCard* battle_;
    QuickBelt* belt_;
    ConditionsCard* conditions_;
    QVariantMap hpCard_, caster_, deathSaves_, concentration_, vitals_, passives_, effectsNote_;

    // The hero's effects on rolls, recomputed with the sheet.
    RollEffects effects_;
    std::vector<ResourceCounter> resourceList_;

    // View state of the hero on screen.
    bool sourcesOn_ = true;
    std::optional<Snapshot> snapshot_;
    struct UsedChange {
        QString key;
        int before = 0;
    };
    std::optional<UsedChange> usedUndo_;
    void storeUsed(const QString& key, int used);
    const QVariantMap* resourceRow(const QString& key) const;  // the row of resources_ with that key
    int pendingDC_ = 0;
    std::optional<std::string> dropped_;
    std::string droppedReason_;  // "провал спасброска" | "0 хитов"
    std::map<std::string, bool> crit_;
    std::set<std::string> chipsOn_;
    QSet<QString> openFeatures_;
    QString openedSpell_;
    bool reconcilePending_ = false;
};

}  // namespace vm::ui
