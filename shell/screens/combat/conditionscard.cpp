/*
 * Shows the hero's conditions as two row lists and turns clicks on them into changes of the hero's
 * state. Data flows one way: build() reads the hero and the library through the owning view model,
 * fills both models and emits changed(), while toggle() and setExhaustion() only hand a patch to
 * the owner and leave the rows alone. Without a hero or a library both lists come out empty.
 */
#include "conditionscard.h"

#include "shell/guard.h"

#include "combatviewmodel.h"
#include "shell/qstr.h"
#include "engine/roll_effects.h"

#include <algorithm>

namespace vm::ui {

namespace {
QString k(const char* s) { return QString::fromUtf8(s); }
}  // namespace

ConditionsCard::ConditionsCard(CombatViewModel* owner)
    : QObject(owner),
      owner_(owner),
      active_(new RowsModel({k("conditionId"), k("name"), k("text")}, this)),
      all_(new RowsModel({k("conditionId"), k("name"), k("on")}, this)) {}

void ConditionsCard::setEditing(bool on) {
    guarded("ConditionsCard::setEditing", [&] {
        if (on == editing_) return;
        editing_ = on;
        // The editing flag is not part of the hero's state, so no patch carries it and the rows
        // are rebuilt here.
        build();
    });
}

void ConditionsCard::build() {
    const Character* c = owner_->hero();
    const LibraryPtr lib = owner_->library();
    QList<QVariantMap> active, all;
    exhaustion_ = c ? exhaustionLevel(c->state) : 0;
    const RollEffects fx = exhaustionRollEffects(exhaustion_);
    exhaustionText_ = fx.notes.empty() ? QString() : qstr(fx.notes.front());
    if (c && lib) {
        const std::vector<std::string>& on = c->state.conditions;
        for (const std::string& id : on) {
            const Template* t = lib->get(TemplateKind::Condition, id);
            const ConditionTemplate* cond = t ? t->as<ConditionTemplate>() : nullptr;
            // An id the library doesn't know as a condition gets no row but stays in the hero's
            // list.
            if (!cond) continue;
            QString name = qstr(t->name);
            // At level 3 the row reads as the template's name followed by " 3".
            if (id == "exhaustion" && exhaustion_ > 0) name += QStringLiteral(" ") + QString::number(exhaustion_);
            active.push_back({{k("conditionId"), qstr(id)}, {k("name"), name}, {k("text"), qstr(cond->text)}});
        }
        // Outside editing the full list stays empty, which clears rows left from the last edit.
        if (editing_)
            for (const TemplatePtr& t : lib->of(TemplateKind::Condition))
                all.push_back({{k("conditionId"), qstr(t->id)},
                               {k("name"), qstr(t->name)},
                               {k("on"), std::find(on.begin(), on.end(), t->id) != on.end()}});
    }
    active_->setRows(active);
    all_->setRows(all);
    Q_EMIT changed();
}

void ConditionsCard::toggle(const QString& id) {
    guarded("ConditionsCard::toggle", [&] {
        const Character* c = owner_->hero();
        const LibraryPtr lib = owner_->library();
        const std::string key = id.toStdString();
        if (!c || !lib || !lib->get(TemplateKind::Condition, key)) return;
        if (key == "exhaustion") {
            // Exhaustion has a level, so the click switches between none and the first: 0 becomes
            // 1, and 4 drops straight to 0.
            owner_->patch(exhaustionPatch(c->state, exhaustionLevel(c->state) > 0 ? 0 : 1));
            return;
        }
        // Edits a copy, since the hero is read-only here; the patch carries the whole list, with a
        // new condition at its end.
        std::vector<std::string> list = c->state.conditions;
        auto it = std::find(list.begin(), list.end(), key);
        if (it != list.end()) list.erase(it);
        else list.push_back(key);
        owner_->patch(Json{{"conditions", list}});
    });
}

void ConditionsCard::setExhaustion(int level) {
    guarded("ConditionsCard::setExhaustion", [&] {
        const Character* c = owner_->hero();
        // A level out of range is refused, not clamped, and the current level writes nothing.
        if (!c || level < 0 || level > kMaxExhaustion || level == exhaustionLevel(c->state)) return;
        owner_->patch(exhaustionPatch(c->state, level));
    });
}

}  // namespace vm::ui
