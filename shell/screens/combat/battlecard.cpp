/*
 * Shows the hero's stored fight and timed effects as a title, a caption and rows, and turns the
 * card's buttons into patches. An action reads the hero from the owning view-model, runs its fight
 * and effects through the engine's functions and hands the result to owner_->patch(). The way back
 * is build(), which the owner calls at the end of its own build: it copies the stored fight into
 * the fields, refills the rows and emits changed(). The typed texts are kept apart from the stored
 * state and go back to their starting values in reset().
 */
#include "battlecard.h"

#include "shell/guard.h"

#include "combatviewmodel.h"
#include "engine/combat.h"
#include "shell/qstr.h"

namespace vm::ui {

namespace {
QString k(const char* s) { return QString::fromUtf8(s); }

// Gives a copy to work on. A null hero and a hero without a stored list both read as an empty
// list.
std::vector<TimedEffect> effectsOf(const Character* c) {
    return c && c->state.effects ? *c->state.effects : std::vector<TimedEffect>{};
}
}  // namespace

BattleCard::BattleCard(CombatViewModel* owner)
    : QObject(owner),
      owner_(owner),
      effects_(new RowsModel({k("index"), k("name"), k("rounds"), k("expired"), k("roundsText")}, this)) {}

QString BattleCard::title() const {
    return inFight() ? QStringLiteral("Бой · раунд %1").arg(round_) : k("Бой");
}

void BattleCard::setDamageText(const QString& t) {
    guarded("BattleCard::setDamageText", [&] {
        if (t == damageText_) return;
        damageText_ = t;
        Q_EMIT changed();
    });
}

void BattleCard::setEffectName(const QString& t) {
    guarded("BattleCard::setEffectName", [&] {
        if (t == effectName_) return;
        effectName_ = t;
        Q_EMIT changed();
    });
}

void BattleCard::setEffectRounds(const QString& t) {
    guarded("BattleCard::setEffectRounds", [&] {
        if (t == effectRounds_) return;
        effectRounds_ = t;
        Q_EMIT changed();
    });
}

// Emits nothing by itself: the owner calls build() right after it on a change of hero, and that
// emits changed().
void BattleCard::reset() {
    damageText_.clear();
    effectName_.clear();
    effectRounds_ = QStringLiteral("10");
}

void BattleCard::build() {
    const Character* c = owner_->hero();
    const std::optional<BattleState>& battle = c ? c->state.battle : std::optional<BattleState>{};
    round_ = battle ? battle->round : 0;
    // Any stored turn but "enemy" reads as "mine", so turn_ is filled for every fight; inFight()
    // relies on that.
    turn_ = battle ? (battle->turn == "enemy" ? k("enemy") : k("mine")) : QString();
    QList<QVariantMap> rows;
    int expired = 0;
    const std::vector<TimedEffect> list = effectsOf(c);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TimedEffect& e = list[i];
        // Rounds below 0 show as 0 and count as expired: stored rounds of 3, 0 and -1 give the
        // caption "Эффекты · 3 · истекло: 2".
        const int rounds = std::max(0, e.rounds);
        if (rounds == 0) ++expired;
        // The index is the effect's position in the stored list; stepEffect() and removeEffect()
        // take it back as their argument.
        rows.push_back({{k("index"), static_cast<int>(i)},
                        {k("name"), qstr(e.name)},
                        {k("rounds"), rounds},
                        {k("expired"), rounds == 0},
                        {k("roundsText"), rounds == 0 ? k("истёк") : QStringLiteral("%1 р.").arg(rounds)}});
    }
    effects_->setRows(rows);
    caption_ = k("Эффекты");
    if (!list.empty()) caption_ += QStringLiteral(" · %1").arg(list.size());
    if (expired > 0) caption_ += QStringLiteral(" · истекло: %1").arg(expired);
    Q_EMIT changed();
}

void BattleCard::start() {
    guarded("BattleCard::start", [&] {
        const Character* c = owner_->hero();
        if (!c || c->state.battle) return;
        // Effects that were already running are carried into the new fight.
        owner_->patch(battlePatch(startBattle(), effectsOf(c)));
    });
}

void BattleCard::end() {
    guarded("BattleCard::end", [&] {
        const Character* c = owner_->hero();
        if (!c || !c->state.battle) return;
        owner_->patch(endBattlePatch());
    });
}

void BattleCard::passTurn() {
    guarded("BattleCard::passTurn", [&] {
        const Character* c = owner_->hero();
        if (!c || !c->state.battle) return;
        const TurnResult next = vm::passTurn(*c->state.battle, effectsOf(c));
        owner_->patch(battlePatch(next.battle, next.effects));
    });
}

void BattleCard::takeDamage() {
    guarded("BattleCard::takeDamage", [&] {
        const Character* c = owner_->hero();
        if (!c || !c->state.battle) return;
        const int amount = wholeAmount(damageText_);
        damageText_.clear();
        if (amount > 0) owner_->damageBy(amount);
        // Reads the hero again, so the turn is passed on the state as it stands after the damage.
        passTurn();
    });
}

void BattleCard::addEffect() {
    guarded("BattleCard::addEffect", [&] {
        const Character* c = owner_->hero();
        if (!c || !canAdd()) return;
        const std::vector<TimedEffect> next =
            addTimedEffect(effectsOf(c), effectName_.toStdString(), wholeAmount(effectRounds_));
        effectName_.clear();
        owner_->patch(effectsPatch(next));
    });
}

void BattleCard::stepEffect(int index, int delta) {
    guarded("BattleCard::stepEffect", [&] {
        const Character* c = owner_->hero();
        const std::vector<TimedEffect> list = effectsOf(c);
        if (!c || index < 0 || index >= static_cast<int>(list.size())) return;
        // Widened before adding, so an extreme delta cannot overflow an int. One round less from 1
        // gives 0, which keeps the effect in the list as expired.
        const long long rounds = std::max(0LL, static_cast<long long>(list[index].rounds) + delta);
        owner_->patch(effectsPatch(setTimedEffectRounds(list, index, rounds)));
    });
}

void BattleCard::removeEffect(int index) {
    guarded("BattleCard::removeEffect", [&] {
        const Character* c = owner_->hero();
        const std::vector<TimedEffect> list = effectsOf(c);
        if (!c || index < 0 || index >= static_cast<int>(list.size())) return;
        owner_->patch(effectsPatch(removeTimedEffect(list, index)));
    });
}

}  // namespace vm::ui
