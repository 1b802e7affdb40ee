/*
 * Keeps one hero's computed sheet in step with the app. A new id, a relevant App signal or a
 * change of the loaded state ends in reload(), which looks the hero up afresh, computes the sheet
 * and hands over to refresh(). The constructor only connects, so nothing is computed until one of
 * these happens.
 */
#include "shell/heroscreen.h"

#include "shell/guard.h"

#include "core/appstate.h"
#include "engine/sheet.h"
#include "shell/app.h"

namespace vm::ui {

HeroScreenModel::HeroScreenModel(QObject* parent) : HeroScreenModel(App::instance(), parent) {}

HeroScreenModel::HeroScreenModel(App* app, QObject* parent) : QObject(parent), app_(app) { connectApp(); }

// Defined here because the header only forward-declares Sheet, and unique_ptr needs the full type
// to delete it.
HeroScreenModel::~HeroScreenModel() = default;

void HeroScreenModel::connectApp() {
    if (!app_) return;
    connect(app_, &App::stateChanged, this, [this](unsigned flags, const QString& heroId) {
        // With kChangedHero set, the id alone decides, even if kChangedCharacters is set too.
        // Without it, kChangedCharacters concerns whichever hero is shown.
        const bool mine = (flags & kChangedHero) ? heroId == heroId_ : bool(flags & kChangedCharacters);
        if (mine || (flags & kChangedLibrary)) reload();
    });
    connect(app_, &App::loadedChanged, this, &HeroScreenModel::reload);
}

void HeroScreenModel::setHeroId(const QString& id) {
    if (id == heroId_) return;
    heroId_ = id;
    Q_EMIT heroIdChanged();
    reload();
}

const Character* HeroScreenModel::hero() const {
    AppState* s = app_ ? app_->state() : nullptr;
    return s && !heroId_.isEmpty() ? s->find(heroId_.toStdString()) : nullptr;
}

LibraryPtr HeroScreenModel::library() const { return app_ ? app_->library() : nullptr; }

void HeroScreenModel::reload() {
    guarded("HeroScreenModel::reload", [&] {
        // Cleared first, so a missing hero or Library, or a failed computation, never leaves the
        // previous sheet behind.
        sheet_.reset();
        sheetError_.clear();
        const Character* c = hero();
        const LibraryPtr lib = library();
        if (c && lib) {
            ++sheetsComputed_;
            try {
                sheet_ = std::make_unique<Sheet>(computeSheet(*c, *lib));
            } catch (const std::exception& e) {
                sheetError_ = QString::fromUtf8(e.what());
            }
        }
        // The subclass updates its values before refreshed() makes the bindings read them.
        refresh();
        Q_EMIT refreshed();
    });
}

}  // namespace vm::ui
