/*
 * Turns the stored hero and the library into the rows of the level-up window, and the window's
 * actions into writes to the app state. build() recomputes the class lists, the feats and the open
 * growth choices. Actions that change the hero only hand a patch or a new character to the state
 * and leave the built rows alone; refresh() is where those are built again. The feat search text
 * is the one input kept here, so changing it rebuilds directly.
 */
#include "levelupviewmodel.h"

#include "shell/guard.h"

#include "featrows.h"
#include "growthrows.h"

#include "core/appstate.h"
#include "engine/heropage.h"
#include "engine/levelup.h"
#include "engine/resources.h"
#include "engine/text/collate.h"
#include "engine/text/utf8.h"
#include "shell/app.h"
#include "shell/qstr.h"

#include <algorithm>

namespace vm::ui {

namespace {
// Decodes as UTF-8 because some of the literals, such as the arrow and the middle dot, are not
// ASCII.
QString k(const char* s) { return QString::fromUtf8(s); }
}  // namespace

LevelUpViewModel::LevelUpViewModel(QObject* parent) : LevelUpViewModel(App::instance(), parent) {}

// The role names given to the models must match the keys build() puts in its row maps. The models
// are created once with this object as parent, and later only their rows are replaced.
LevelUpViewModel::LevelUpViewModel(App* app, QObject* parent)
    : HeroScreenModel(app, parent),
      raise_(new RowsModel({k("classId"), k("name"), k("step"), k("note")}, this)),
      newClasses_(new RowsModel({k("classId"), k("name"), k("note")}, this)),
      featRows_(new RowsModel(featRowRoles(), this)) {
    connect(this, &HeroScreenModel::heroIdChanged, this, [this] {
        // A search typed for one hero must not filter the feats of the next. build() sends no
        // signal itself, so refreshed has to follow it here.
        featQuery_.clear();
        build();
        Q_EMIT refreshed();
    });
}

void LevelUpViewModel::refresh() { build(); }

// Without a hero or a library the row models and choice lists are emptied, and nothing below that
// check has to test either pointer again. The sheet may still be absent, so each use of it is
// tested separately.
void LevelUpViewModel::build() {
    const Character* c = hero();
    const LibraryPtr lib = library();
    total_ = c ? c->totalLevel() : 0;
    if (!c || !lib) {
        raise_->setRows({});
        newClasses_->setRows({});
        featRows_->setRows({});
        feats_.clear();
        improvements_.clear();
        expertise_.clear();
        multiclassSkills_.clear();
        return;
    }
    QList<QVariantMap> raise, added;
    // At 20 total levels both class lists stay empty, which also leaves the minimums line blank.
    if (!atMax()) {
        for (const auto& e : c->classes) {
            // A class the library lacks still gets a row, with its id shown as the name.
            const Template* t = lib->get(TemplateKind::Class, e.ref);
            raise.push_back({{k("classId"), qstr(e.ref)},
                             {k("name"), qstr(t ? t->name : e.ref)},
                             {k("step"), QString::number(e.level) + k(" → ") + QString::number(e.level + 1)},
                             {k("note"), qstr(nextLevelNote(*c, *lib, e.ref))}});
        }
        std::vector<const Template*> others;
        // Only classes the hero has no level in are offered here, so no class appears in both
        // lists.
        for (const auto& t : lib->of(TemplateKind::Class))
            if (std::none_of(c->classes.begin(), c->classes.end(), [&](const ClassEntry& e) { return e.ref == t->id; }))
                others.push_back(t.get());
        text::sortRuBy(others, [](const Template* t) -> std::string_view { return t->name; });
        for (const Template* t : others) {
            std::vector<std::string> note{nextLevelNote(*c, *lib, t->id)};
            if (sheet()) note.push_back(multiclassMinimumNote(*c, *lib, *sheet(), t->id));
            added.push_back({{k("classId"), qstr(t->id)},
                             {k("name"), qstr(t->name)},
                             {k("note"), qstr(text::joinNonEmpty(note, " · "))}});
        }
    }
    raise_->setRows(raise);
    newClasses_->setRows(added);
    // Cleared first, so that an old line does not survive when the sheet is absent or no new class
    // is offered.
    minimums_.clear();
    if (sheet() && !added.isEmpty()) {
        std::vector<std::string> ids;
        for (const auto& row : added) ids.push_back(row.value(k("classId")).toString().toStdString());
        minimums_ = qstr(multiclassMinimumsLine(*c, *lib, *sheet(), ids));
    }

    const FeatCard card = featCard(*c, *lib, true, featQuery_.toStdString());
    feats_ = {{k("shown"), !lib->of(TemplateKind::Feat).empty()},
              {k("caption"), k(" · ") + QString::number(card.taken) + k(" / ") + QString::number(card.slots)},
              {k("levels"), qstr(improvementLevelsLine(*c, *lib))},
              {k("searchable"), card.searchable},
              {k("nothing"), card.rows.empty()}};
    featRows_->setRows(featRowMaps(card));

    // Growth choices: what each class's current level brings, and what was left open.
    auto levelOf = [&](const std::string& ref) {
        // Gives 0 for a class the hero does not have, which matches no level actually reached.
        for (const auto& e : c->classes)
            if (e.ref == ref) return e.level;
        return 0;
    };
    improvements_.clear();
    const auto rows = improvementRows(*c, *lib);
    const QVariantList improvementMaps = improvementList(rows);
    // A finished choice stays visible while its class is still at that level, so it can be
    // changed. With a class at level 5, a complete row from level 4 is hidden and an incomplete
    // one is kept. Indexing the maps by i relies on improvementList() returning one map per row in
    // the same order.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].complete || rows[i].level == levelOf(rows[i].classRef))
            improvements_ << improvementMaps[static_cast<qsizetype>(i)];
    expertise_.clear();
    if (sheet()) {
        const auto slots = expertiseSlots(*c, *lib, *sheet());
        const QVariantList maps = expertiseList(slots);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // One empty pick is enough to keep the whole slot on show, whatever level the class
            // has now.
            const bool open = std::any_of(slots[i].picks.begin(), slots[i].picks.end(),
                                          [](const std::string& p) { return p.empty(); });
            if (open || slots[i].level == levelOf(slots[i].classRef)) expertise_ << maps[static_cast<qsizetype>(i)];
        }
    }
    multiclassSkills_.clear();
    const auto skillSlots = multiclassSkillSlots(*c, *lib);
    const QVariantList skillMaps = multiclassSkillList(skillSlots);
    for (std::size_t i = 0; i < skillSlots.size(); ++i)
        if (skillSlots[i].picked.empty() || levelOf(skillSlots[i].classRef) == 1)
            multiclassSkills_ << skillMaps[static_cast<qsizetype>(i)];
}

// An empty patch is dropped, so a helper that finds nothing to change causes no write.
void LevelUpViewModel::patch(const Json& choicesPatch) {
    const Character* c = hero();
    if (c && app() && !choicesPatch.empty()) app()->state()->patchChoices(c->id, choicesPatch);
}

void LevelUpViewModel::setImprovement(const QString& classRef, int level, const QString& mode, const QString& first,
                                      const QString& second) {
    guarded("LevelUpViewModel::setImprovement", [&] {
        if (const Character* c = hero()) patch(improvementSelectPatch(*c, classRef, level, mode, first, second));
    });
}

void LevelUpViewModel::setExpertise(int slot, int pick, const QString& key) {
    guarded("LevelUpViewModel::setExpertise", [&] {
        const Character* c = hero();
        const LibraryPtr lib = library();
        if (c && lib && sheet()) patch(expertisePatch(*c, *lib, *sheet(), slot, pick, key.toStdString()));
    });
}

void LevelUpViewModel::setMulticlassSkill(const QString& classRef, const QString& kind, const QString& value) {
    guarded("LevelUpViewModel::setMulticlassSkill", [&] {
        const Character* c = hero();
        const LibraryPtr lib = library();
        if (c && lib) patch(multiclassSkillPatch(*c, *lib, classRef.toStdString(), kind.toStdString(), value.toStdString()));
    });
}

void LevelUpViewModel::levelUp(const QString& classId) {
    guarded("LevelUpViewModel::levelUp", [&] {
        const Character* c = hero();
        const LibraryPtr lib = library();
        if (!c || !lib || !app()) return;
        // The vm:: prefix is needed, since the plain name would find this method instead of the
        // rule function. The state is written only if that function yields a character.
        if (const auto next = vm::levelUp(*c, *lib, classId.toStdString())) app()->state()->upsert(*next);
    });
}

void LevelUpViewModel::toggleFeat(const QString& id) {
    guarded("LevelUpViewModel::toggleFeat", [&] {
        const Character* c = hero();
        const LibraryPtr lib = library();
        if (c && lib && app()) app()->state()->patchChoices(c->id, toggleFeatPatch(*c, *lib, id.toStdString()));
    });
}

void LevelUpViewModel::setFeatAbility(const QString& featId, const QString& ability) {
    guarded("LevelUpViewModel::setFeatAbility", [&] {
        const Character* c = hero();
        const Json patch = c ? featAbilityPatch(*c, featId.toStdString(), ability.toStdString()) : Json::object();
        // The local patch hides the method of the same name, so the state is called directly, with
        // the same test for an empty patch.
        if (c && app() && !patch.empty()) app()->state()->patchChoices(c->id, patch);
    });
}

void LevelUpViewModel::setFeatQuery(const QString& query) {
    guarded("LevelUpViewModel::setFeatQuery", [&] {
        // Setting the same text again stops here, without a rebuild or a signal.
        if (query == featQuery_) return;
        featQuery_ = query;
        build();
        Q_EMIT refreshed();
    });
}

}  // namespace vm::ui
