#include "levelupviewmodel.h"

#include "shell/guard.h"

#include "featrows.h"

#include "core/appstate.h"
#include "engine/heropage.h"
#include "engine/levelup.h"
#include "engine/resources.h"
#include "engine/text/collate.h"
#include "shell/app.h"
#include "shell/qstr.h"

#include <algorithm>

namespace vm::ui {

namespace {
QString k(const char* s) { return QString::fromUtf8(s); }
}  // namespace

LevelUpViewModel::LevelUpViewModel(QObject* parent) : LevelUpViewModel(App::instance(), parent) {}

LevelUpViewModel::LevelUpViewModel(App* app, QObject* parent)
    : HeroScreenModel(app, parent),
      raise_(new RowsModel({k("classId"), k("name"), k("step")}, this)),
      newClasses_(new RowsModel({k("classId"), k("name")}, this)),
      featRows_(new RowsModel(featRowRoles(), this)) {
    connect(this, &HeroScreenModel::heroIdChanged, this, [this] {
        featQuery_.clear();
        build();
        Q_EMIT refreshed();
    });
}

void LevelUpViewModel::refresh() { build(); }

void LevelUpViewModel::build() {
    const Character* c = hero();
    const LibraryPtr lib = library();
    total_ = c ? c->totalLevel() : 0;
    if (!c || !lib) {
        raise_->setRows({});
        newClasses_->setRows({});
        featRows_->setRows({});
        feats_.clear();
        return;
    }
    QList<QVariantMap> raise, added;
    if (!atMax()) {
        for (const auto& e : c->classes) {
            const Template* t = lib->get(TemplateKind::Class, e.ref);
            raise.push_back({{k("classId"), qstr(e.ref)},
                             {k("name"), qstr(t ? t->name : e.ref)},
                             {k("step"), QString::number(e.level) + k(" → ") + QString::number(e.level + 1)}});
        }
        std::vector<const Template*> others;
        for (const auto& t : lib->of(TemplateKind::Class))
            if (std::none_of(c->classes.begin(), c->classes.end(), [&](const ClassEntry& e) { return e.ref == t->id; }))
                others.push_back(t.get());
        text::sortRuBy(others, [](const Template* t) -> std::string_view { return t->name; });
        for (const Template* t : others) added.push_back({{k("classId"), qstr(t->id)}, {k("name"), qstr(t->name)}});
    }
    raise_->setRows(raise);
    newClasses_->setRows(added);

    const FeatCard card = featCard(*c, *lib, true, featQuery_.toStdString());
    feats_ = {{k("shown"), !lib->of(TemplateKind::Feat).empty()},
              {k("caption"), k(" · ") + QString::number(card.taken) + k(" / ") + QString::number(card.slots)},
              {k("searchable"), card.searchable},
              {k("nothing"), card.rows.empty()}};
    featRows_->setRows(featRowMaps(card));
}

void LevelUpViewModel::levelUp(const QString& classId) {
    guarded("LevelUpViewModel::levelUp", [&] {
        const Character* c = hero();
        const LibraryPtr lib = library();
        if (!c || !lib || !app()) return;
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
        if (c && app() && !patch.empty()) app()->state()->patchChoices(c->id, patch);
    });
}

void LevelUpViewModel::setFeatQuery(const QString& query) {
    guarded("LevelUpViewModel::setFeatQuery", [&] {
        if (query == featQuery_) return;
        featQuery_ = query;
        build();
        Q_EMIT refreshed();
    });
}

}  // namespace vm::ui
