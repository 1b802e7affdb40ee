/*
 * Builds the cards of the combat screen from the open hero, the computed sheet and the library,
 * and turns its buttons into dice rolls and patches of the play state. An action reads hero(),
 * gets a Json patch from the engine and gives it to patch(), which hands it to the AppState;
 * build() derives the cards from the stored state again. View state such as the undo snapshot, the
 * pending check, crits and chips lives in members: resetView() drops it on a change of hero, and
 * changed() makes an edit of it visible. Rolls and rests reuse rows, effects_ and resourceList_
 * from the last build().
 */
#include "combatviewmodel.h"

#include "engine/race_traits.h"

#include "shell/guard.h"
#include "shell/qstr.h"

#include "core/appstate.h"
#include "engine/formula.h"
#include "engine/numbers.h"
#include "engine/resources.h"
#include "engine/sheet.h"
#include "engine/spellcasting.h"
#include "engine/vocab.h"
#include "shell/app.h"
#include "shell/rolls.h"
#include "shell/statlines.h"

#include <algorithm>
#include <cmath>

namespace vm::ui {

namespace {

QString k(const char* s) { return QString::fromUtf8(s); }

QVariantList sourcesOf(const SourcedValue& v) {
    QVariantList out;
    for (const auto& s : v.sources) out.push_back(QVariantMap{{k("label"), qstr(s.label)}, {k("value"), numberVariant(s.value)}});
    return out;
}

// Rounds down, which differs from a plain cast below zero: 2.5 gives 2, but -0.5 gives -1 where a
// cast would give 0.
int whole(const SourcedValue& v) { return static_cast<int>(std::floor(v.value)); }


// Any outcome other than the two named ones reads as a plain failure. A reviving roll does not get
// here, because rollDeathSave() returns before asking for this text.
std::string deathOutcomeText(const DeathSaveRoll& roll) {
    if (roll.outcome == "critical-failure") return "провал ×2";
    if (roll.outcome == "success") return "успех";
    return "провал";
}

const char* groupLabel(std::string_view kind) {
    if (kind == "bonus") return "Бонусное";
    if (kind == "reaction") return "Реакция";
    if (kind == "passive") return "Пассивно";
    return "Действие";
}

// The numbers index kinds[] in build(), so both must keep the same order: "reaction" gives 2, and
// kinds[2] is "reaction" again for groupLabel(). An unrecognised kind gives 0 and is listed among
// the actions.
int groupOrder(std::string_view kind) {
    if (kind == "bonus") return 1;
    if (kind == "reaction") return 2;
    if (kind == "passive") return 3;
    return 0;
}

}  // namespace

// When the reader returns no value the result is 0, and damageBy() and healBy() ignore amounts
// below 1, so an unreadable entry leaves the hit points alone.
int wholeAmount(const QString& text) {
    return static_cast<int>(readTypedWhole(text.toStdString(), -kMaxTypedAmount, kMaxTypedAmount).value_or(0));
}

CombatViewModel::CombatViewModel(QObject* parent) : CombatViewModel(App::instance(), parent) {}

// The role names listed here have to match the keys that build() writes into the rows. The models
// and the battle card are children of this object and are deleted along with it.
CombatViewModel::CombatViewModel(App* app, QObject* parent)
    : HeroScreenModel(app, parent),
      hitDice_(new RowsModel({k("die"), k("remaining"), k("total"), k("canSpend"), k("text")}, this)),
      attacks_(new RowsModel({k("key"), k("name"), k("meta"), k("attack"), k("attackSources"), k("damage"),
                              k("damageText"), k("versatile"), k("versatileText"), k("crit")},
                             this)),
      chips_(new RowsModel({k("key"), k("label"), k("when"), k("on")}, this)),
      abilities_(new RowsModel({k("ability"), k("label"), k("fullName"), k("score"), k("modifier"),
                                k("proficientSave")},
                               this)),
      resources_(new RowsModel({k("key"), k("label"), k("sublabel"), k("pipName"), k("total"), k("used"), k("variant"),
                                k("pool"), k("unlimited")},
                               this)),
      saves_(new RowsModel({k("ability"), k("name"), k("value"), k("sources"), k("proficient")}, this)),
      skills_(new RowsModel({k("skill"), k("skillName"), k("abilityLabel"), k("value"), k("proficiency")}, this)),
      actions_(new RowsModel({k("key"), k("type"), k("group"), k("name"), k("spellId"), k("level"), k("school"),
                              k("actionType"), k("concentration"), k("ritual"), k("stats"), k("details"), k("tags"),
                              k("source"), k("text"), k("line"), k("open")},
                             this)),
      battle_(new BattleCard(this)),
      belt_(new QuickBelt(this)),
      conditions_(new ConditionsCard(this)) {
    // Headers, spells and features share this list with different keys: a header sets only key,
    // type and name, and a feature has no level or school. Each role therefore gets a fallback of
    // its own type, so a new role needs an entry here too.
    actions_->setDefaults({{k("key"), QString()},       {k("type"), QString()},   {k("group"), QString()},
                           {k("name"), QString()},      {k("spellId"), QString()}, {k("level"), 0},
                           {k("school"), QString()},    {k("actionType"), QString()}, {k("concentration"), false},
                           {k("ritual"), false},        {k("stats"), QVariantList()}, {k("details"), QVariantMap()},
                           {k("tags"), QVariantList()}, {k("source"), QString()}, {k("text"), QString()},
                           {k("line"), QString()},      {k("open"), false}});
    // The view state is dropped before the build, otherwise one hero's snapshot, chips or pending
    // check would be drawn on the cards of the next.
    connect(this, &HeroScreenModel::heroIdChanged, this, [this] {
        resetView();
        build();
        Q_EMIT refreshed();
    });
}

// Emits nothing and rebuilds nothing itself; the caller does both. reconcilePending_ is left alone
// on purpose of order: the queued call is still due, and it reads whichever hero is open when it
// runs.
void CombatViewModel::resetView() {
    sourcesOn_ = true;
    snapshot_.reset();
    usedUndo_.reset();
    pendingDC_ = 0;
    dropped_.reset();
    crit_.clear();
    chipsOn_.clear();
    openFeatures_.clear();
    openedSpell_.clear();
    battle_->reset();
    belt_->reset();
    conditions_->reset();
}

int CombatViewModel::maxHp() const { return sheet() ? whole(sheet()->maxHp) : 0; }

void CombatViewModel::refresh() {
    // The maximum follows the sheet: first sight stores it, growth raises hit points.
    // Stored after the current change has finished notifying (never from inside
    // another store's notification).
    const Character* c = hero();
    // The flag lets one queued call stand for several refreshes that arrive before the event loop
    // gets to it.
    if (c && sheet() && !reconcileMaxHp(c->state, maxHp()).empty() && !reconcilePending_) {
        reconcilePending_ = true;
        // With this object as the context, Qt drops the queued call if the view-model is destroyed
        // first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the patch, so a refresh that the patch sets off can queue another
                // call if the maximum has moved again. Hero, sheet and difference are all read
                // anew, because any of them may have changed while the call was waiting.
                reconcilePending_ = false;
                const Character* h = hero();
                if (!h || !sheet()) return;
                const Json p = reconcileMaxHp(h->state, maxHp());
                if (!p.empty()) patch(p);
            },
            Qt::QueuedConnection);
    }
    build();
}

// For edits of view state, where nothing is stored and the cards would otherwise stay as they
// were.
void CombatViewModel::changed() {
    build();
    Q_EMIT refreshed();
}

// Callers may have changed pendingDC_, dropped_ or the snapshot before coming here, so even an
// empty patch, or one with nowhere to go, rebuilds the cards. A patch that is passed on to the
// AppState does not rebuild here.
void CombatViewModel::patch(const Json& p) {
    AppState* s = app() ? app()->state() : nullptr;
    if (!s || p.empty() || !hero()) {
        changed();
        return;
    }
    s->patchState(heroId().toStdString(), p);
}

// The sources are copied into the cards and rows during build(), so switching them on or off takes
// a full rebuild.
void CombatViewModel::setSourcesOn(bool on) {
    guarded("CombatViewModel::setSourcesOn", [&] {
        if (on == sourcesOn_) return;
        sourcesOn_ = on;
        changed();
    });
}

// ---- building the cards ----

void CombatViewModel::build() {
    const Character* c = hero();
    const Sheet* sh = sheet();
    const LibraryPtr lib = library();
    // All three inputs are needed for the cards. Without them the maps and row lists are emptied,
    // so numbers of an earlier hero do not stay on screen, and the child cards still get their
    // turn to update.
    if (!c || !sh || !lib) {
        hpCard_ = caster_ = deathSaves_ = concentration_ = vitals_ = passives_ = effectsNote_ = {};
        for (RowsModel* m : {hitDice_, attacks_, chips_, abilities_, resources_, saves_, skills_, actions_})
            m->setRows({});
        battle_->build();
        belt_->build();
        conditions_->build();
        return;
    }
    const PlayState& st = c->state;
    const int max = maxHp();
    const int temp = st.tempHp.value_or(0);

    // Hit points and the undo.
    bool undoShown = false;
    // The undo is offered only while it would change a number: if a hero hit from 20 to 15 is back
    // at 20 with the same temporary points and death saves, it hides although the snapshot is
    // still held. Absent death saves compare as default ones.
    if (snapshot_) {
        const DeathSaves now = deathSavesOf(st);
        const DeathSaves then = snapshot_->deathSaves.value_or(DeathSaves{});
        undoShown = snapshot_->hp != st.hp || snapshot_->tempHp != temp || now.successes != then.successes ||
                    now.failures != then.failures;
    }
    // Low means a quarter of the maximum, rounded up: with a maximum of 30, (30 + 3) / 4 is 8, so
    // 8 is low and 9 is not. Exactly 0 counts as dying and not as low. The sources of the maximum
    // are passed on whatever sourcesOn_ says.
    hpCard_ = {{k("hp"), st.hp},
               {k("max"), max},
               {k("maxSources"), sourcesOf(sh->maxHp)},
               {k("temp"), temp},
               {k("low"), st.hp > 0 && st.hp <= (max + 3) / 4},
               {k("dying"), st.hp == 0},
               {k("undoShown"), undoShown},
               {k("undoHp"), snapshot_ ? snapshot_->hp : 0}};

    QList<QVariantMap> dice;
    for (const HitDiePool& pool : hitDicePools(sh->hitDice, st.hitDiceUsed)) {
        const int remaining = pool.total - pool.used;
        dice.push_back({{k("die"), pool.die},
                        {k("remaining"), remaining},
                        {k("total"), pool.total},
                        {k("canSpend"), pool.used < pool.total},
                        {k("text"), QStringLiteral("Кости хитов · к%1: %2/%3").arg(pool.die).arg(remaining).arg(pool.total)}});
    }
    hitDice_->setRows(dice);

    // Only the first casting class is shown. rollSpellAttack() takes the same entry, so the bonus
    // on the card is the one rolled.
    if (!sh->spellcasting.empty()) {
        const CastingClass& cc = sh->spellcasting.front();
        caster_ = {{k("shown"), true},
                   {k("attack"), whole(cc.spellAttack)},
                   {k("attackSources"), sourcesOn_ ? sourcesOf(cc.spellAttack) : QVariantList()},
                   {k("saveDC"), whole(cc.saveDC)},
                   {k("saveDCSources"), sourcesOn_ ? sourcesOf(cc.saveDC) : QVariantList()}};
    } else {
        caster_ = {{k("shown"), false}};
    }

    // Death saves.
    const DeathSaves ds = deathSavesOf(st);
    const std::string status = dyingStatus(ds);
    const char* statusText = status == "dead"     ? "Персонаж погиб."
                             : status == "stable" ? "Стабилизирован — без сознания, но вне опасности."
                                                  : "Спасбросок от смерти к20: 10+ — успех, 9− — провал, 1 — два "
                                                    "провала, 20 — приходите в себя с 1 хитом.";
    // Rolling closes once either count reaches 3: 2 successes with 2 failures may still roll, 3
    // with 0 may not. This is also what turns the roll off after stabilize().
    deathSaves_ = {{k("successes"), ds.successes},
                   {k("failures"), ds.failures},
                   {k("status"), qstr(status)},
                   {k("statusText"), k(statusText)},
                   {k("canRoll"), ds.successes < 3 && ds.failures < 3}};

    // Concentration.
    const Template* concSpell = st.concentration ? lib->get(TemplateKind::Spell, *st.concentration) : nullptr;
    const Template* droppedSpell = dropped_ ? lib->get(TemplateKind::Spell, *dropped_) : nullptr;
    // A concentration id that the library does not know hides the card and its pending check. The
    // offer to restore appears only while no known spell is held; a dropped spell missing from the
    // library still gets the offer, with an empty name.
    concentration_ = {{k("shown"), concSpell != nullptr},
                      {k("spell"), concSpell ? qstr(concSpell->name) : QString()},
                      {k("pendingDC"), concSpell ? pendingDC_ : 0},
                      {k("droppedShown"), !concSpell && dropped_.has_value()},
                      {k("droppedSpell"), droppedSpell ? qstr(droppedSpell->name) : QString()},
                      {k("droppedReason"), qstr(droppedReason_)}};

    // Vitals.
    auto pill = [this](const SourcedValue& v) { return sourcesOn_ ? sourcesOf(v) : QVariantList(); };
    // With the sources switched off, pill() gives empty lists and not absent values, so these
    // entries keep their type.
    vitals_ = {{k("ac"), whole(sh->armorClass)},
               {k("acSources"), pill(sh->armorClass)},
               {k("initiative"), whole(sh->initiative)},
               {k("initiativeSources"), pill(sh->initiative)},
               {k("speed"), whole(sh->speed)},
               {k("proficiency"), sh->proficiencyBonus},
               {k("inspiration"), st.inspiration.value_or(false)}};
    passives_ = {
        {k("perception"), QVariantMap{{k("value"), whole(sh->passives.perception)}, {k("sources"), pill(sh->passives.perception)}}},
        {k("investigation"),
         QVariantMap{{k("value"), whole(sh->passives.investigation)}, {k("sources"), pill(sh->passives.investigation)}}},
        {k("insight"), QVariantMap{{k("value"), whole(sh->passives.insight)}, {k("sources"), pill(sh->passives.insight)}}}};

    // Effects on rolls.
    effects_ = mergeRollEffects({stateRollEffects(st), armorProficiencyEffects(*c, *lib)});
    // These texts are for reading only. Rolls take effects_ itself through attackHints(),
    // checkHints() and saveHints(), so they follow the state as of the last build().
    QStringList attacked;
    for (const auto& e : effects_.attacked)
        attacked << QStringLiteral("%1 (%2)").arg(e.mode == "advantage" ? k("преимущество") : k("помеха"), qstr(e.source));
    QStringList notes;
    for (const auto& n : effects_.notes) notes << qstr(n);
    effectsNote_ = {{k("attacked"), attacked.join(QStringLiteral(", "))}, {k("notes"), notes}};

    // Attacks.
    QList<QVariantMap> attackRows;
    for (const Attack& a : computeAttacks(*c, *sh, *lib)) {
        // The key must come out the same in each build, because crit_ remembers a critical hit
        // under it and rollAttack() and rollDamage() find the row by it. An attack without a ref
        // goes by its name.
        const std::string key = a.ref.empty() ? a.name : a.ref;
        QStringList meta;
        if (!a.damageType.empty()) meta << qstr(a.damageType);
        if (a.range) meta << QStringLiteral("дист. ") + qstr(*a.range);
        auto dText = [](const std::string& f) { return qstr(shownDice(f)); };
        const bool crit = crit_.count(key) && crit_.at(key);
        // The damage and versatile roles carry the raw formulas that rollDamage() reads back from
        // the row; the Text roles are the form for display and are not rolled.
        attackRows.push_back({{k("key"), qstr(key)},
                              {k("name"), qstr(a.name)},
                              {k("meta"), meta.join(QStringLiteral(" · "))},
                              {k("attack"), whole(a.attack)},
                              {k("attackSources"), pill(a.attack)},
                              {k("damage"), qstr(a.damage)},
                              {k("damageText"), dText(a.damage)},
                              {k("versatile"), a.damageVersatile ? qstr(*a.damageVersatile) : QString()},
                              {k("versatileText"), a.damageVersatile ? dText(*a.damageVersatile) : QString()},
                              {k("crit"), crit}});
    }
    attacks_->setRows(attackRows);

    // Situational chips from the feats' roll hints.
    QList<QVariantMap> chipRows;
    // Any mode other than "advantage" gets the down mark. The key ties a chip to chipsOn_, where
    // toggleChip() records it.
    for (const FeatHint& h : featHints())
        chipRows.push_back({{k("key"), qstr(h.key)},
                            {k("label"), (h.hint->mode == "advantage" ? k("▲ ") : k("▼ ")) + qstr(h.featName)},
                            {k("when"), qstr(h.hint->when)},
                            {k("on"), chipsOn_.count(h.key) > 0}});
    chips_->setRows(chipRows);

    // Abilities, saves, skills.
    QList<QVariantMap> abilityRows, saveRows, skillRows;
    // The sheet's saves, save proficiencies, scores and modifiers are all read by position in
    // kAbilities, so those arrays must share its order.
    for (std::size_t i = 0; i < kAbilities.size(); ++i) {
        const AbilityInfo& a = kAbilities[i];
        const SourcedValue& save = sh->saves[i];
        const bool prof = sh->saveProficient[i];
        abilityRows.push_back({{k("ability"), qstr(a.key)},
                               {k("label"), qstr(a.ru)},
                               {k("fullName"), qstr(a.full)},
                               {k("score"), whole(sh->abilityScores[i])},
                               {k("modifier"), sh->abilityMods[i]},
                               {k("proficientSave"), prof}});
        saveRows.push_back({{k("ability"), qstr(a.key)},
                            {k("name"), qstr(a.full)},
                            {k("value"), whole(save)},
                            {k("sources"), pill(save)},
                            {k("proficient"), prof}});
    }
    // The sheet's skills follow the order of kSkills. Each skill has to name a known ability,
    // since the result of findAbility() is used directly.
    for (std::size_t i = 0; i < kSkills.size(); ++i) {
        const SkillInfo& s = kSkills[i];
        const SkillValue& v = sh->skills[i];
        skillRows.push_back({{k("skill"), qstr(s.key)},
                             {k("skillName"), qstr(s.ru)},
                             {k("abilityLabel"), qstr(findAbility(s.ability)->ru)},
                             {k("value"), whole(v)},
                             {k("proficiency"), v.proficiency == "expertise" ? k("exp") : qstr(v.proficiency)}});
    }
    abilities_->setRows(abilityRows);
    saves_->setRows(saveRows);
    skills_->setRows(skillRows);

    // Resources: pact magic, slots by circle, class and feat counters.
    resourceList_ = heroResources(*c, *sh, *lib);
    // The key tells storeUsed() which part of the state a row belongs to: "pact", "slot:3" for the
    // third circle, "res:" plus the id for a counter. A change of these forms has to be made in
    // both places.
    QList<QVariantMap> resRows;
    if (sh->pactMagic && sh->pactMagic->slots > 0)
        resRows.push_back({{k("key"), k("pact")},
                           {k("label"), k("Пакт-магия")},
                           {k("sublabel"), QStringLiteral("%1 круг").arg(sh->pactMagic->slotLevel)},
                           {k("pipName"), QStringLiteral("ячейка пакта %1-го круга").arg(sh->pactMagic->slotLevel)},
                           {k("total"), sh->pactMagic->slots},
                           {k("used"), std::clamp(st.pactSlotsUsed.value_or(0), 0, sh->pactMagic->slots)},
                           {k("variant"), k("pact")},
                           {k("pool"), false},
                           {k("unlimited"), false}});
    // Position 0 is the first circle, so index 2 becomes "slot:3". Circles without slots get no
    // row, and entries past the ninth are not read.
    for (std::size_t i = 0; i < sh->spellSlots.size() && i < 9; ++i) {
        const int total = sh->spellSlots[i];
        if (total <= 0) continue;
        const int circle = static_cast<int>(i) + 1;
        // No record means none used. The count is clamped for display only: 4 stored against a
        // total of 3 shows 3, and the stored 4 stays until the next write.
        int used = 0;
        if (st.slotsUsed && st.slotsUsed->count(circle)) used = st.slotsUsed->at(circle);
        resRows.push_back({{k("key"), QStringLiteral("slot:%1").arg(circle)},
                           {k("label"), k("Ячейки")},
                           {k("sublabel"), QStringLiteral("%1 круг").arg(circle)},
                           {k("pipName"), QStringLiteral("ячейка %1-го круга").arg(circle)},
                           {k("total"), total},
                           {k("used"), std::clamp(used, 0, total)},
                           {k("variant"), k("slot")},
                           {k("pool"), false},
                           {k("unlimited"), false}});
    }
    // Unlike an empty circle, a counter with a maximum of 0 still gets its row, but storeUsed()
    // turns down writes to it.
    for (const ResourceCounter& r : resourceList_) {
        int used = 0;
        if (st.resourcesUsed && st.resourcesUsed->count(r.id)) used = st.resourcesUsed->at(r.id);
        resRows.push_back({{k("key"), QStringLiteral("res:") + qstr(r.id)},
                           {k("label"), qstr(r.name)},
                           {k("sublabel"), qstr(r.source)},
                           {k("pipName"), qstr(r.name)},
                           {k("total"), r.max},
                           {k("used"), std::clamp(used, 0, r.max)},
                           {k("variant"), k("charge")},
                           {k("pool"), r.display == "pool"},
                           {k("unlimited"), r.unlimited}});
    }
    resources_->setRows(resRows);

    // What the hero can do: spells, then class features, by the action they take.
    struct Entry {
        // Both the sort key and the index into kinds[] below, so it must stay within 0 to 3.
        int group;
        QVariantMap row;
    };
    std::vector<Entry> entries;
    std::vector<std::string> spellIds;
    // Keeps the first occurrence of an id, so a spell that is known, prepared and granted at once
    // appears one time and its row key stays unique. The order is known, then prepared, then
    // granted.
    auto addIds = [&](const std::vector<std::string>& ids) {
        for (const auto& id : ids)
            if (std::find(spellIds.begin(), spellIds.end(), id) == spellIds.end()) spellIds.push_back(id);
    };
    if (c->choices.knownSpells) addIds(*c->choices.knownSpells);
    if (c->choices.preparedSpells) addIds(*c->choices.preparedSpells);
    addIds(grantedSpellIds(*c, *lib));
    for (const std::string& id : spellIds) {
        const Template* t = lib->get(TemplateKind::Spell, id);
        const SpellTemplate* sp = t ? t->as<SpellTemplate>() : nullptr;
        // Ids with no record in the library, or whose record is no spell, are passed over.
        if (!sp) continue;
        const std::string_view kind = castingTimeKind(*sp);
        QVariantList stats;
        try {
            stats = statLineMaps(spellCardStats(*t, *sh, sourcesOn_));
        } catch (const std::exception&) {
            // A homebrew damage line that does not read: the card goes without chips.
        }
        QVariantList tags;
        for (const auto& tag : sp->tags) tags.push_back(QVariantMap{{k("text"), qstr(spellTagLabel(tag))}});
        // The group role is left out here and filled in after the sort. An empty source and any
        // source beginning with "SRD" both show as "SRD".
        entries.push_back({groupOrder(kind),
                           {{k("key"), QStringLiteral("spell:") + qstr(id)},
                            {k("type"), k("spell")},
                            {k("name"), qstr(t->name)},
                            {k("spellId"), qstr(id)},
                            {k("level"), sp->level},
                            {k("school"), qstr(sp->school)},
                            {k("actionType"), qstr(kind)},
                            {k("concentration"), sp->concentration},
                            {k("ritual"), sp->ritual},
                            {k("stats"), stats},
                            {k("details"), QVariantMap{{k("time"), qstr(sp->castingTime)},
                                                       {k("range"), qstr(sp->range)},
                                                       {k("components"), qstr(spellComponentsText(*sp))},
                                                       {k("duration"), qstr(sp->duration)}}},
                            {k("tags"), tags},
                            {k("source"), t->source.empty() || t->source.rfind("SRD", 0) == 0 ? k("SRD") : qstr(t->source)},
                            {k("text"), qstr(sp->text.value_or(""))}}});
    }
    const FeatureCatalogue catalogue = featureCatalogue(*c, *lib);
    for (const ClassFeatureList& cls : catalogue.classes) {
        std::vector<CatalogueFeature> features = cls.features;
        // Works on a copy of the list. Being stable, the sort leaves features of equal level in
        // the order of the catalogue.
        std::stable_sort(features.begin(), features.end(),
                         [](const CatalogueFeature& a, const CatalogueFeature& b) { return a.level < b.level; });
        for (std::size_t i = 0; i < features.size(); ++i) {
            const CatalogueFeature& f = features[i];
            const std::string kind = featureActionKind(f.text);
            // The number is the position after the sort, so the sort has to come first and give
            // the same order each time for the keys in openFeatures_ to match from one build to
            // the next.
            const QString key = QStringLiteral("feature:%1:%2").arg(qstr(cls.classId)).arg(i);
            entries.push_back({groupOrder(kind),
                               {{k("key"), key},
                                {k("type"), k("feature")},
                                {k("name"), qstr(f.name)},
                                {k("line"), QStringLiteral("%1 · %2 ур.").arg(qstr(cls.className)).arg(f.level)},
                                {k("text"), qstr(f.text)},
                                {k("open"), openFeatures_.contains(key)}}});
        }
    }
    // Race traits used as actions (a dragonborn's breath), with the hero's numbers.
    for (const RaceSaveAction& a : raceSaveActions(*c, *lib, *sh)) {
        // A null here means that the trait's save names no known ability. The short line then
        // shows the DC without an ability, and the long text becomes a request to choose the
        // ancestor.
        const AbilityInfo* save = findAbility(a.save);
        // The parts are joined with dots below: a DC of 13 and damage of 2d6 without a type begin
        // as "СЛ 13 · 2d6". The ability goes into the same part as the DC, which is why it is
        // appended to last().
        QStringList parts{k("СЛ ") + QString::number(static_cast<int>(a.dc.value))};
        if (save) parts.last() += k(" (") + qstr(save->ru) + k(")");
        parts << (a.damageType.empty() ? qstr(a.damage) : qstr(a.damage) + k(" ") + qstr(a.damageType));
        if (!a.area.empty()) parts << qstr(a.area);
        // Any recharge other than "long" is worded as a short rest.
        parts << (a.recharge == "long" ? k("раз за длительный отдых") : k("раз за короткий отдых"));
        // Assembled even without a save, with an empty ability name, because the next statement
        // replaces the whole sentence in that case.
        std::string head = "Спасбросок " + std::string(save ? save->ru : "") + ", СЛ " +
                           std::to_string(static_cast<int>(a.dc.value)) + ", урон " + a.damage +
                           (a.damageType.empty() ? "" : " (" + a.damageType + ")") + ", при успехе вдвое меньше.";
        if (!save) head = "Выберите дракона-предка на странице «Герой» — от него зависят вид урона, область и спасбросок.";
        const QString key = QStringLiteral("race:") + qstr(a.traitId);
        const Template* raceRecord = lib->get(TemplateKind::Race, c->race);
        std::string text = head;
        // The trait's own text follows the computed sentence after a blank line, so the hero's
        // numbers come first.
        for (const auto& [trait, picks] : raceTraitsOf(*c, *lib))
            if (trait->id == a.traitId) text += "\n\n" + trait->text;
        entries.push_back({groupOrder("action"),
                           {{k("key"), key},
                            {k("type"), k("feature")},
                            {k("name"), qstr(a.name)},
                            {k("line"), (raceRecord ? qstr(raceRecord->name) + k(" · ") : QString()) + parts.join(k(" · "))},
                            {k("text"), qstr(text)},
                            {k("open"), openFeatures_.contains(key)}}});
    }
    // Has to be stable: within a group the entries stay in the order they were added, which is
    // spells, class features, then race traits.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.group < b.group; });
    QList<QVariantMap> actionRows;
    int lastGroup = -1;
    for (auto& e : entries) {
        static const char* const kinds[] = {"action", "bonus", "reaction", "passive"};
        const QString group = k(groupLabel(kinds[e.group]));
        // A header goes in where the group changes, which works only on sorted entries. Starting
        // from -1 gives the first entry a header too, and a group without entries gets none:
        // groups 0, 0, 2 produce a header, two rows, a header and one row.
        if (e.group != lastGroup) {
            actionRows.push_back({{k("key"), QStringLiteral("group:") + group}, {k("type"), k("header")}, {k("name"), group}});
            lastGroup = e.group;
        }
        e.row.insert(k("group"), group);
        actionRows.push_back(e.row);
    }
    actions_->setRows(actionRows);

    // build() does not emit refreshed() itself. changed() and the switch of heroes emit it
    // afterwards, when these child cards have been built as well.
    battle_->build();
    belt_->build();
    conditions_->build();
}

// ---- hit points ----

void CombatViewModel::takeSnapshot() {
    const Character* c = hero();
    if (!c) return;
    // There is one level of undo, and each call overwrites the last. It must run before the patch
    // and before pendingDC_ is touched, because it copies the state and the check as they were
    // before the blow.
    snapshot_ = Snapshot{c->state.hp, c->state.tempHp.value_or(0), c->state.deathSaves, c->state.concentration,
                         c->state.conditions, pendingDC_};
}

void CombatViewModel::damage(const QString& amount) {
    guarded("CombatViewModel::damage", [&] {
        damageBy(wholeAmount(amount));
    });
}
void CombatViewModel::heal(const QString& amount) {
    guarded("CombatViewModel::heal", [&] {
        healBy(wholeAmount(amount));
    });
}

void CombatViewModel::damageOne() {
    guarded("CombatViewModel::damageOne", [&] { damageBy(1); });
}

void CombatViewModel::healOne() {
    guarded("CombatViewModel::healOne", [&] { healBy(1); });
}

// The typed field, the one-point button and the battle card all end up here. The order matters:
// the snapshot first, then the engine's patch from the unchanged state, then pendingDC_ and
// dropped_, and patch() last, so that a rebuild already sees the new check.
void CombatViewModel::damageBy(int amount, bool critical) {
    const Character* c = hero();
    if (!c || !sheet() || amount < 1) return;
    takeSnapshot();
    const Json p = applyDamage(c->state, maxHp(), amount, critical);
    if (c->state.concentration) {
        if (p.contains("concentration")) {
            // Fallen to 0: the spell ends, no check to roll.
            pendingDC_ = 0;
            dropped_ = *c->state.concentration;
            droppedReason_ = "0 хитов";
        } else {
            // From the whole amount, before temporary hit points take their share.
            pendingDC_ = concentrationCheckDC(amount);
            // The hero still holds a spell, so an offer to restore an earlier one no longer
            // applies.
            dropped_.reset();
        }
    }
    patch(p);
}

void CombatViewModel::damageCritical(const QString& amount) {
    guarded("CombatViewModel::damageCritical", [&] { damageBy(wholeAmount(amount), true); });
}

// A check raised by an earlier blow stays pending: healing does not answer it. The snapshot makes
// healing undoable just like damage.
void CombatViewModel::healBy(int amount) {
    const Character* c = hero();
    if (!c || !sheet() || amount < 1) return;
    takeSnapshot();
    patch(applyHealing(c->state, maxHp(), amount));
}

void CombatViewModel::undo() {
    guarded("CombatViewModel::undo", [&] {
        if (!snapshot_ || !hero()) return;
        // Copied out and cleared before anything is stored, so a second press does nothing and the
        // rebuilt card has no snapshot left to offer.
        const Snapshot s = *snapshot_;
        snapshot_.reset();
        // Hit points go back to the recorded values and not by a difference, so later changes to
        // them are overwritten as well. A null stands for death saves that were absent at the
        // time.
        Json p{{"hp", s.hp}, {"tempHp", s.tempHp}};
        p["deathSaves"] = s.deathSaves ? deathSavesToJson(*s.deathSaves) : Json(nullptr);
        // The blow is taken back whole: the check it raised, and what a fall to 0 took.
        const Character* c = hero();
        // Conditions and concentration enter the patch only where they differ from the snapshot.
        if (c->state.conditions != s.conditions) p["conditions"] = s.conditions;
        if (c->state.concentration != s.concentration) {
            p["concentration"] = s.concentration ? Json(*s.concentration) : Json(nullptr);
            // The spell is being held again, so the offer to restore that same spell is withdrawn.
            if (s.concentration && dropped_ == s.concentration) dropped_.reset();
        }
        // Brings back the check that was due before the blow: if a DC of 10 was waiting and the
        // undone blow raised it to 15, 10 is due again. Set before patch(), so that a rebuild
        // shows it.
        pendingDC_ = s.pendingDC;
        patch(p);
    });
}

void CombatViewModel::spendHitDie(int die) {
    guarded("CombatViewModel::spendHitDie", [&] {
        const Character* c = hero();
        if (!c || !sheet() || !app()) return;
        // The vm:: prefix is needed, because inside this class the bare name finds the member
        // function.
        HitDieSpend spend = vm::spendHitDie(c->state, *sheet(), die, app()->random());
        // A roll of 0 means that no die was spent, so nothing is logged and nothing is stored.
        if (spend.roll == 0) return;
        app()->rolls()->push({0, spend.label, "check", spend.healed, spend.detail, std::nullopt});
        patch(spend.patch);
    });
}

void CombatViewModel::useItem(const QString& ref) {
    guarded("CombatViewModel::useItem", [&] {
        const Character* c = hero();
        const LibraryPtr lib = library();
        const std::string id = ref.toStdString();
        const Template* t = lib ? lib->get(TemplateKind::Item, id) : nullptr;
        const ItemTemplate* item = t ? t->as<ItemTemplate>() : nullptr;
        if (!c || !sheet() || !item || !app()) return;
        const bool consumable = isConsumable(*item);
        // Only consumables have to be carried; other items go on without a look at the inventory.
        if (consumable && carriedCount(c->inventory, id) <= 0) return;
        // Healing and the used-up item are put into one copy of the hero and stored by a single
        // upsert(), so one is never saved without the other. patch() would not do here, as it
        // covers the play state and not the inventory.
        Character next = *c;
        if (const auto dice = consumableHealFormula(*item)) {
            const long long healed = app()->rolls()->damage(t->name, *dice, false).total;
            // A total below 1 heals nothing and leaves the earlier snapshot in place, but a
            // consumable is used up all the same.
            if (healed >= 1) {
                takeSnapshot();
                Json st = playStateToJson(next.state);
                // The total is cut to 1,000,000 before the cast, so a huge formula cannot overflow
                // the int. The healing patch is merged into the state's Json form because
                // applyHealing() returns a patch and not a state.
                mergePatch(st, applyHealing(c->state, maxHp(), static_cast<int>(std::min<long long>(healed, 1'000'000))));
                next.state = playStateFromJson(st);
            }
        } else if (!consumable) {
            // Neither healing nor a consumable: the hero would be unchanged, so nothing is stored.
            return;
        }
        if (consumable) next.inventory = inventoryLessOne(c->inventory, id);
        app()->state()->upsert(next);
    });
}

// ---- death saves ----

void CombatViewModel::setDeathPip(const QString& which, int n) {
    guarded("CombatViewModel::setDeathPip", [&] {
        const Character* c = hero();
        if (!c) return;
        patch({{"deathSaves", deathSavesToJson(setDeathSavePip(c->state, which.toStdString(), n))}});
    });
}

void CombatViewModel::rollDeathSave() {
    guarded("CombatViewModel::rollDeathSave", [&] {
        const Character* c = hero();
        if (!c || !app()) return;
        const DeathSaveRoll roll = vm::rollDeathSave(app()->random());
        // Coming round goes through healBy(), which takes a snapshot, so it can be undone like
        // other healing. The return keeps this roll from being counted as a success too.
        if (roll.revives) {
            app()->rolls()->push({0, "Спасбросок от смерти", "death", roll.d20,
                                  "к20 " + std::to_string(roll.d20) + " — подъём, 1 хит!", "nat20"});
            healBy(1);
            return;
        }
        // Only a natural 1 is marked here; the natural 20 belongs to the branch above.
        app()->rolls()->push({0, "Спасбросок от смерти", "death", roll.d20,
                              "к20 " + std::to_string(roll.d20) + " — " + deathOutcomeText(roll),
                              roll.d20 == 1 ? std::optional<std::string>("nat1") : std::nullopt});
        patch({{"deathSaves", deathSavesToJson(addDeathSaveRoll(deathSavesOf(c->state), roll))}});
    });
}

void CombatViewModel::stabilize() {
    guarded("CombatViewModel::stabilize", [&] {
        const Character* c = hero();
        if (!c) return;
        DeathSaves s = deathSavesOf(c->state);
        // Being stable is stored as three successes, with the failures left as they are. build()
        // then stops offering the roll.
        s.successes = 3;
        patch({{"deathSaves", deathSavesToJson(s)}});
    });
}

// ---- concentration ----

void CombatViewModel::dropConcentration() {
    // Ending the spell by choice also clears dropped_, so there is no offer to restore it, unlike
    // after a failed check or a fall to 0.
    guarded("CombatViewModel::dropConcentration", [&] {
        if (!hero()) return;
        pendingDC_ = 0;
        dropped_.reset();
        patch({{"concentration", nullptr}});
    });
}

void CombatViewModel::rollConcentration() {
    guarded("CombatViewModel::rollConcentration", [&] {
        const Character* c = hero();
        if (!c || !sheet() || !app() || pendingDC_ <= 0 || !c->state.concentration) return;
        const int dc = pendingDC_;
        // Cleared before the roll and before any rebuild, so that one blow is answered by one
        // check. The copy in dc serves the label and the comparison.
        pendingDC_ = 0;
        const D20Roll roll = app()->rolls()->check("Концентрация (СЛ " + std::to_string(dc) + ")",
                                                   whole(sheet()->save("con")), saveHints("con"));
        // A saving throw: a natural 20 is no automatic success.
        if (roll.total < dc) {
            // Meeting the DC is enough: at DC 12 a total of 12 keeps the spell and 11 drops it.
            dropped_ = *c->state.concentration;
            droppedReason_ = "провал спасброска";
            patch({{"concentration", nullptr}});
        } else {
            // A passed check stores nothing, so the card has to be rebuilt here for the check to
            // disappear.
            changed();
        }
    });
}

// Both places that fill dropped_ set pendingDC_ to 0 as well, so the spell comes back without a
// check waiting.
void CombatViewModel::restoreConcentration() {
    guarded("CombatViewModel::restoreConcentration", [&] {
        if (!dropped_ || !hero()) return;
        const std::string id = *dropped_;
        dropped_.reset();
        patch({{"concentration", id}});
    });
}

// ---- rolls ----

void CombatViewModel::toggleInspiration() {
    guarded("CombatViewModel::toggleInspiration", [&] {
        const Character* c = hero();
        // An absent value counts as off, so the first toggle writes true.
        if (c) patch({{"inspiration", !c->state.inspiration.value_or(false)}});
    });
}

// Every roll hint of the hero's feats (in feat order), keyed "{feat id}:{index}",
// then those of its race traits, keyed "race:{trait id}:{index}".
std::vector<CombatViewModel::FeatHint> CombatViewModel::featHints() const {
    // Each entry points at a hint inside a library record, so the list is good only as long as
    // that record is. Callers use it at once and keep nothing but the keys.
    std::vector<FeatHint> out;
    const Character* c = hero();
    const LibraryPtr lib = library();
    if (!c || !lib) return out;
    if (c->choices.feats)
        for (const std::string& featId : *c->choices.feats) {
            const Template* t = lib->get(TemplateKind::Feat, featId);
            const FeatTemplate* f = t ? t->as<FeatTemplate>() : nullptr;
            // A feat id without a feat record gives no hints, and the remaining feats are still
            // read.
            if (!f) continue;
            for (std::size_t i = 0; i < f->rollHints.size(); ++i)
                out.push_back({featId + ":" + std::to_string(i), t->name, &f->rollHints[i]});
        }
    // A trait without an id is keyed by its name. The "race:" prefix sets these keys apart from
    // those built from a bare feat id.
    for (const auto& [trait, picks] : raceTraitsOf(*c, *lib))
        for (std::size_t i = 0; i < trait->rollHints.size(); ++i)
            out.push_back({"race:" + trait->id.value_or(trait->name) + ":" + std::to_string(i), trait->name,
                           &trait->rollHints[i]});
    return out;
}

// The situational chips that are on for one kind of roll, as hints in feat order.
std::vector<RollEffect> CombatViewModel::chipHints(std::string_view on) const {
    std::vector<RollEffect> out;
    // Goes by the hints the hero has now, so a key left in chipsOn_ after its feat is gone has no
    // effect on a roll.
    for (const FeatHint& h : featHints())
        if (h.hint->on == on && chipsOn_.count(h.key)) out.push_back({h.hint->mode, h.featName, {}, {}});
    return out;
}

namespace {
// Takes the first list by value to append to it. Both lists stay whole, with the state's effects
// first; opposing modes are not cancelled out here.
std::vector<RollEffect> joined(std::vector<RollEffect> a, const std::vector<RollEffect>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
}  // namespace

std::vector<RollEffect> CombatViewModel::attackHints() const {
    return joined(attackRollEffects(effects_), chipHints("attack"));
}

// The state's effects are picked by ability, so a skill passes on the ability it is based on.
// Chips are picked by the kind of roll alone.
std::vector<RollEffect> CombatViewModel::checkHints(const std::string& ability) const {
    return joined(checkRollEffects(effects_, ability), chipHints("check"));
}

std::vector<RollEffect> CombatViewModel::saveHints(const std::string& ability) const {
    return joined(saveRollEffects(effects_, ability), chipHints("save"));
}

void CombatViewModel::rollAttack(const QString& key) {
    guarded("CombatViewModel::rollAttack", [&] {
        if (!app()) return;
        // The bonus is read from the row on screen, so the roll uses the number that is shown. An
        // unknown key rolls nothing.
        for (const QVariantMap& row : attacks_->rows())
            if (row.value(k("key")).toString() == key) {
                const D20Roll roll = app()->rolls()->check(row.value(k("name")).toString().toStdString() + ": атака",
                                                           row.value(k("attack")).toInt(), attackHints());
                // Remembered for the next damage roll of this attack. Another attack roll
                // overwrites it: a natural 20 followed by a 7 leaves no critical.
                crit_[key.toStdString()] = roll.crit == "nat20";
                changed();
                // changed() has refilled the rows that this loop walks, so the loop must end here
                // and row must not be read again.
                return;
            }
    });
}

void CombatViewModel::rollDamage(const QString& key, bool twoHanded) {
    guarded("CombatViewModel::rollDamage", [&] {
        if (!app()) return;
        for (const QVariantMap& row : attacks_->rows())
            if (row.value(k("key")).toString() == key) {
                const QString formula = row.value(twoHanded ? k("versatile") : k("damage")).toString();
                // An attack without a versatile formula has an empty one, so a two-handed roll
                // does nothing and keeps a waiting critical.
                if (formula.isEmpty()) return;
                const std::string id = key.toStdString();
                const bool crit = crit_.count(id) && crit_.at(id);
                app()->rolls()->damage(row.value(k("name")).toString().toStdString() + ": урон", formula.toStdString(),
                                       crit);
                // One critical hit pays for one damage roll. The flag is cleared before changed(),
                // so the rebuilt row no longer shows it.
                crit_[id] = false;
                changed();
                return;
            }
    });
}

void CombatViewModel::toggleChip(const QString& key) {
    guarded("CombatViewModel::toggleChip", [&] {
        const std::string id = key.toStdString();
        // erase() returns how many keys it removed, so 0 means that the chip was off and has to be
        // switched on.
        if (!chipsOn_.erase(id)) chipsOn_.insert(id);
        changed();
    });
}

// Rolls of abilities, saves, skills and spell attacks only go through app()->rolls(): they change
// neither the hero nor the view state here, so no rebuild follows. A name that findAbility() does
// not know rolls nothing.
void CombatViewModel::rollAbility(const QString& ability) {
    guarded("CombatViewModel::rollAbility", [&] {
        const Sheet* sh = sheet();
        const AbilityInfo* a = findAbility(ability.toStdString());
        if (!sh || !a || !app()) return;
        app()->rolls()->check("Проверка: " + std::string(a->full), sh->abilityMod(a->key), checkHints(std::string(a->key)));
    });
}

void CombatViewModel::rollSave(const QString& ability) {
    guarded("CombatViewModel::rollSave", [&] {
        const Sheet* sh = sheet();
        const AbilityInfo* a = findAbility(ability.toStdString());
        if (!sh || !a || !app()) return;
        app()->rolls()->check("Спасбросок: " + std::string(a->full), whole(sh->save(a->key)), saveHints(std::string(a->key)));
    });
}

void CombatViewModel::rollSkill(const QString& skill) {
    guarded("CombatViewModel::rollSkill", [&] {
        const Sheet* sh = sheet();
        const SkillInfo* s = findSkill(skill.toStdString());
        if (!sh || !s || !app()) return;
        app()->rolls()->check(std::string(s->ru), whole(sh->skill(s->key)), checkHints(std::string(s->ability)));
    });
}

void CombatViewModel::rollSpellAttack() {
    guarded("CombatViewModel::rollSpellAttack", [&] {
        const Sheet* sh = sheet();
        if (!sh || sh->spellcasting.empty() || !app()) return;
        // Conditions and the situational chips act on a spell attack as on any attack.
        app()->rolls()->check("Атака заклинанием", whole(sh->spellcasting.front().spellAttack), attackHints());
    });
}

// ---- resources and rests ----

const QVariantMap* CombatViewModel::resourceRow(const QString& key) const {
    // The result points into the model's own rows and is good only until they are refilled, so
    // callers read what they need before they store anything.
    for (const QVariantMap& row : resources_->rows())
        if (row.value(k("key")).toString() == key) return &row;
    return nullptr;
}

void CombatViewModel::setUsed(const QString& key, int used) {
    guarded("CombatViewModel::setUsed", [&] {
        const QVariantMap* row = resourceRow(key);
        if (!row) return;
        const int before = row->value(k("used")).toInt();
        // Clamped before the comparison, so a request beyond the end is no change: with 3 of 3
        // used, asking for 4 returns here and leaves the earlier undo in place.
        if (std::clamp(used, 0, row->value(k("total")).toInt()) == before) return;
        usedUndo_ = UsedChange{key, before};
        storeUsed(key, used);
    });
}

// Writes through storeUsed() and not setUsed(), which would record the undo itself as a new change
// to undo. The record is cleared first, so there is a single step back.
void CombatViewModel::undoUsed() {
    guarded("CombatViewModel::undoUsed", [&] {
        if (!usedUndo_) return;
        const UsedChange change = *usedUndo_;
        usedUndo_.reset();
        storeUsed(change.key, change.before);
    });
}

QVariantMap CombatViewModel::usedUndo() const {
    // The offer hides when the resource has no row any more. For "slot:3" the label reads "Ячейки,
    // 3 круг"; without a sublabel the comma is left out as well.
    if (const QVariantMap* row = usedUndo_ ? resourceRow(usedUndo_->key) : nullptr) {
        const QString sub = row->value(k("sublabel")).toString();
        return {{k("shown"), true}, {k("label"), row->value(k("label")).toString() + (sub.isEmpty() ? QString() : k(", ") + sub)}};
    }
    return {{k("shown"), false}, {k("label"), QString()}};
}

void CombatViewModel::storeUsed(const QString& key, int used) {
    const Character* c = hero();
    const QVariantMap* row = resourceRow(key);
    const int total = row ? row->value(k("total")).toInt() : 0;
    // A key without a row has a total of 0 and writes nothing.
    if (!c || total <= 0) return;
    // Clamped here as well, because undoUsed() passes on a remembered count and the total may have
    // shrunk since.
    used = std::clamp(used, 0, total);
    const PlayState& st = c->state;
    if (key == k("pact")) {
        patch({{"pactSlotsUsed", used}});
    } else if (key.startsWith(k("slot:"))) {
        // Starts from the stored counts and replaces one, so the patch carries the other circles
        // along unchanged. Json object keys are strings, hence the conversion of the circle.
        Json map = Json::object();
        if (st.slotsUsed)
            for (const auto& [circle, n] : *st.slotsUsed) map[std::to_string(circle)] = n;
        map[key.mid(5).toStdString()] = used;
        patch({{"slotsUsed", map}});
    } else if (key.startsWith(k("res:"))) {
        Json map = Json::object();
        if (st.resourcesUsed)
            for (const auto& [id, n] : *st.resourcesUsed) map[id] = n;
        // Drops the four characters of "res:" to get back the counter's id, just as mid(5) turns
        // "slot:3" into "3".
        map[key.mid(4).toStdString()] = used;
        patch({{"resourcesUsed", map}});
    }
}

void CombatViewModel::shortRest() {
    guarded("CombatViewModel::shortRest", [&] {
        const Character* c = hero();
        // A rest changes the counters, so undoing an older click would write an outdated count
        // over the result. A pending concentration check is kept here, while longRest() clears it.
        usedUndo_.reset();
        if (c) patch(vm::shortRest(c->state, resourceList_));
    });
}

void CombatViewModel::longRest() {
    guarded("CombatViewModel::longRest", [&] {
        const Character* c = hero();
        if (!c || !sheet()) return;
        // Cleared before patch(), so that a rebuild after the rest shows no check to roll and no
        // spell to restore.
        pendingDC_ = 0;
        dropped_.reset();
        usedUndo_.reset();
        patch(vm::longRest(c->state, *sheet(), resourceList_));
    });
}

// ---- spells and features ----

void CombatViewModel::openSpell(const QString& id) {
    guarded("CombatViewModel::openSpell", [&] {
        if (id == openedSpell_) return;
        openedSpell_ = id;
        // No rebuild is needed, because build() does not read openedSpell_; the signal alone tells
        // the view.
        Q_EMIT refreshed();
    });
}

void CombatViewModel::closeSpell() {
    guarded("CombatViewModel::closeSpell", [&] {
        // An empty id stands for no open spell. The comparison in openSpell() makes closing twice
        // do nothing.
        openSpell(QString());
    });
}

void CombatViewModel::rollSpellStat(const QString& spellName, const QString& label, const QString& formula) {
    guarded("CombatViewModel::rollSpellStat", [&] {
        // Rolled without a critical: crit_ is kept by attack key, and rollSpellAttack() records
        // nothing there.
        if (app()) app()->rolls()->damage((spellName + QStringLiteral(" · ") + label).toStdString(), formula.toStdString(), false);
    });
}

void CombatViewModel::toggleFeature(const QString& key) {
    guarded("CombatViewModel::toggleFeature", [&] {
        // remove() returns false when the key was not in the set, which means the entry was closed
        // and is to be opened. The keys are the row keys from build(), for class features and race
        // traits alike.
        if (!openFeatures_.remove(key)) openFeatures_.insert(key);
        changed();
    });
}

}  // namespace vm::ui
