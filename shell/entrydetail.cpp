/*
 * Turns a kind, an entry id and some optional hero details into the display data of one Library
 * record. A changed input emits inputChanged, which runs rebuild; a new Library or a change to the
 * chosen hero reaches the same rebuild through App::stateChanged. rebuild clears the outputs,
 * looks the record up, fills the fields that suit its kind and then emits changed once for all of
 * them.
 */
#include "shell/entrydetail.h"

#include "shell/guard.h"
#include "shell/qstr.h"

#include "core/appstate.h"
#include "engine/entry_detail.h"
#include "engine/links.h"
#include "engine/sheet.h"
#include "shell/app.h"

#include "shell/jsonvariant.h"

namespace vm::ui {

EntryDetailModel::EntryDetailModel(QObject* parent) : EntryDetailModel(App::instance(), parent) {}

EntryDetailModel::EntryDetailModel(App* app, QObject* parent) : QObject(parent), app_(app) {
    connect(this, &EntryDetailModel::inputChanged, this, &EntryDetailModel::rebuild);
    if (app_)
        connect(app_, &App::stateChanged, this, [this](unsigned flags, const QString& heroId) {
            // The isEmpty test matters: without it, a state change that names no hero would match
            // a model that has none set.
            if ((flags & kChangedLibrary) || (!heroId_.isEmpty() && heroId == heroId_)) rebuild();
        });
}

// The value is stored before the signal because rebuild runs inside the emit and reads it. Setting
// an equal value returns early and costs no rebuild.
#define VM_SETTER(Name, member, Type)          \
    void EntryDetailModel::Name(Type v) {      \
        if (v == member) return;               \
        member = v;                            \
        Q_EMIT inputChanged();                 \
    }
VM_SETTER(setKind, kind_, const QString&)
VM_SETTER(setEntryId, entryId_, const QString&)
VM_SETTER(setHeroId, heroId_, const QString&)
VM_SETTER(setStatus, status_, const QString&)
VM_SETTER(setUnlockLevel, unlockLevel_, int)
VM_SETTER(setWithMentions, withMentions_, bool)
#undef VM_SETTER

void EntryDetailModel::rebuild() {
    guarded("EntryDetailModel::rebuild", [&] {
        exists_ = false;
        title_ = subtitle_ = singular_ = school_ = QString();
        blocks_.clear();
        mentions_.clear();
        creature_.clear();
        const LibraryPtr lib = app_ ? app_->library() : nullptr;
        const auto kind = kindFromKey(kind_.toStdString());
        // An unknown kind, an empty id or an absent Library all leave t null; the cleared fields
        // are then published with exists false.
        const Template* t = lib && kind && !entryId_.isEmpty() ? lib->get(*kind, entryId_.toStdString()) : nullptr;
        if (t) {
            exists_ = true;
            title_ = qstr(t->name);
            singular_ = qstr(kindSingular(t->kind));
            if (const SpellTemplate* sp = t->as<SpellTemplate>()) {
                school_ = qstr(sp->school);
                subtitle_ = qstr(spellDetailSubtitle(*t));
                std::optional<Sheet> sheet;
                const Character* c = heroId_.isEmpty() || !app_->state() ? nullptr : app_->state()->find(heroId_.toStdString());
                if (c) {
                    try {
                        sheet = computeSheet(*c, *lib);
                    } catch (const std::exception&) {
                        // Without a sheet the detail goes without stat chips.
                    }
                }
                // The sheet is passed as a pointer so that null can stand for no hero, an unknown
                // hero or a failed calculation.
                blocks_ = toVariantList(spellDetailBlocks(*t, sheet ? &*sheet : nullptr, status_.toStdString(), unlockLevel_));
            } else {
                // Creatures are drawn by the stat block alone.
                if (t->as<CreatureTemplate>()) creature_ = toVariantMap(creatureStatBlock(*t, *lib));
                else blocks_ = toVariantList(entryDetailBlocks(*t, *lib));
            }
            if (withMentions_)
                if (const auto index = app_->linkIndex())
                    for (const Backlink& b : findBacklinks(t->id, *lib, *index, 12))
                        mentions_.push_back(QVariantMap{{QStringLiteral("kind"), qstr(kindKey(b.kind))},
                                                        {QStringLiteral("id"), qstr(b.id)},
                                                        {QStringLiteral("name"), qstr(b.name)}});
        }
        Q_EMIT changed();
    });
}

}  // namespace vm::ui
