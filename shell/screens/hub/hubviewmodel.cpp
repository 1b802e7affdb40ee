/*
 * Backs the hub's import and create actions by passing them on to the app's session, storage and
 * navigation. The dialog methods get a path and hand it to the matching file method, so a chosen
 * file and a given one take the same route. Both imports end in the hub notice, whose first
 * argument carries a success text and whose second carries an error.
 */
#include "shell/screens/hub/hubviewmodel.h"

#include "shell/guard.h"

#include "core/appstate.h"
#include "core/storage.h"
#include "shell/app.h"
#include "shell/filechooser.h"
#include "shell/kitlogic.h"
#include "shell/navigation.h"
#include "shell/notices.h"
#include "shell/session.h"

namespace vm::ui {

namespace {
const QString kJsonFilter = QStringLiteral("Файлы JSON (*.json)");
}

HubViewModel::HubViewModel(QObject* parent) : HubViewModel(App::instance(), parent) {}
HubViewModel::HubViewModel(App* app, QObject* parent) : QObject(parent), app_(app) {}

void HubViewModel::importHeroDialog() {
    guarded("HubViewModel::importHeroDialog", [&] {
        const QString path = chooseFile({false, QStringLiteral("Импорт героя"), kJsonFilter, {}});
        if (!path.isEmpty()) importHeroFile(path);
    });
}

void HubViewModel::importPackDialog() {
    guarded("HubViewModel::importPackDialog", [&] {
        const QString path = chooseFile({false, QStringLiteral("Импорт пака"), kJsonFilter, {}});
        if (!path.isEmpty()) importPackFile(path);
    });
}

void HubViewModel::importHeroFile(const QString& path) {
    guarded("HubViewModel::importHeroFile", [&] {
        if (!app_ || !app_->state()) return;
        // The session's returned text goes in as the error, so an empty return leaves the notice
        // blank.
        app_->notices()->setHub(QString(), app_->session()->importHeroFile(path));
    });
}

void HubViewModel::importPackFile(const QString& path) {
    guarded("HubViewModel::importPackFile", [&] {
        if (!app_ || !app_->state()) return;
        try {
            const Json pack = parsePackText(readTextFile(path.toStdString(), "Не удалось импортировать пак"));
            const ImportCounts counts = app_->storage().importPack(pack);
            // The pack went straight into storage, so the state has to reload before its Library
            // shows the new records.
            app_->state()->reloadLibrary();
            app_->notices()->setHub(packImportNotice(counts), QString());
        } catch (const std::exception& e) {
            logExchangeDetail(e);
            const QString msg = QString::fromUtf8(e.what());
            // An exception with an empty message would otherwise leave the failure invisible at
            // the hub.
            app_->notices()->setHub(QString(), msg.isEmpty() ? QStringLiteral("Не удалось импортировать пак") : msg);
        }
    });
}

void HubViewModel::createHero() {
    guarded("HubViewModel::createHero", [&] {
        if (app_) app_->nav()->setCreating(true);
    });
}

}  // namespace vm::ui
