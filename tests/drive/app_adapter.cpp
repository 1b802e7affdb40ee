/*
 * Boots the application object on a data folder, loads its QML window and takes both down again in
 * a fixed order. start() fills one Parts bundle step by step, each step building on the earlier
 * ones; when one fails it writes *error and returns null, and the destructor of the half-built
 * adapter runs close() on whatever exists by then. The other methods reach the app object or the
 * window through the same bundle.
 */
#include "app_adapter.h"

#include "core/kvstore.h"
#include "engine/dice.h"
#include "shell/app.h"
#include "shell/display.h"
#include "shell/herolist.h"
#include "shell/session.h"
#include "shell/fonts.h"
#include "shell/qsettingsbackend.h"
#include "shell/shortcuts.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Velmora_ShellPlugin)

namespace vm::drive {

using vm::ui::App;

// Declared in the order start() fills them; close() empties them in reverse. The window pointer
// does not own anything, because the engine destroys its root objects.
struct AppAdapter::Parts {
    std::unique_ptr<DataDirLock> lock;
    std::unique_ptr<ui::QSettingsBackend> settings;
    std::unique_ptr<App> app;
    std::unique_ptr<ui::ShortcutFilter> keys;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
};

AppAdapter::AppAdapter() : p_(std::make_unique<Parts>()) {}

AppAdapter::~AppAdapter() { close(); }

std::unique_ptr<AppAdapter> AppAdapter::start(const AppOptions& o, QString* error) {
    std::unique_ptr<AppAdapter> a(new AppAdapter());
    Parts& p = *a->p_;
    const std::string dir = QDir(o.dataDir).absolutePath().toStdString();
    p.lock = DataDirLock::acquire(dir);
    if (!p.lock) {
        *error = QStringLiteral("another program holds the data folder %1").arg(o.dataDir);
        return nullptr;
    }
    ui::loadFonts();
    p.settings = std::make_unique<ui::QSettingsBackend>(QDir(o.dataDir).filePath(QStringLiteral("velmora-drive.ini")));
    // The app receives a bare pointer to the settings, so the settings object has to outlive it.
    p.app = std::make_unique<App>(App::Options{dir, p.settings.get(), false});
    App::setInstance(p.app.get());
    // Seeded before bootNow(), so that draws from the app's random source during the boot already
    // follow the seed.
    if (o.seed) a->setRandomSeed(*o.seed);
    p.keys = std::make_unique<ui::ShortcutFilter>(*p.app);
    // A filter on the application object sees events before the window does, including the
    // synthetic keys the driver sends.
    QCoreApplication::instance()->installEventFilter(p.keys.get());

    p.app->bootNow();
    if (!p.app->loaded()) {
        *error = QStringLiteral("the boot failed: %1").arg(p.app->failure());
        return nullptr;
    }
    if (!o.theme.isEmpty()) a->setTheme(o.theme);

    p.engine = std::make_unique<QQmlApplicationEngine>();
    p.engine->addImportPath(QStringLiteral("qrc:/"));
    p.engine->loadData("import Velmora.Shell\nAppWindow {}", QUrl(QStringLiteral("qrc:/velmora-drive/Main.qml")));
    if (p.engine->rootObjects().isEmpty()) {
        *error = QStringLiteral("the window did not load");
        return nullptr;
    }
    p.window = qobject_cast<QQuickWindow*>(p.engine->rootObjects().constFirst());
    if (!p.window) {
        *error = QStringLiteral("the root object is not a window");
        return nullptr;
    }
    p.window->resize(o.size);
    return a;
}

QQuickWindow* AppAdapter::window() const { return p_->window; }

QStringList AppAdapter::heroIds() const {
    QStringList ids;
    if (p_->app)
        for (int i = 0; i < p_->app->heroes()->count(); ++i)
            ids << p_->app->heroes()->get(i).value(QStringLiteral("id")).toString();
    return ids;
}

QString AppAdapter::openHero(const QString& id) {
    const QStringList ids = heroIds();
    // Checking the list first lets the message name the stored ids; the session's id is compared
    // afterwards to confirm the switch.
    if (!ids.contains(id)) return QStringLiteral("no stored hero has the id \"%1\" (stored: %2)").arg(id, ids.join(QStringLiteral(", ")));
    p_->app->session()->openHero(id);
    if (p_->app->session()->heroId() != id) return QStringLiteral("the hero \"%1\" did not open").arg(id);
    return {};
}

void AppAdapter::setTheme(const QString& theme) {
    if (p_->app) p_->app->display()->setTheme(theme);
}

QString AppAdapter::theme() const { return p_->app ? p_->app->display()->theme() : QString(); }

void AppAdapter::setRandomSeed(quint64 seed) { p_->app->setRandomSource(vm::seededRandomSource(seed)); }

// The window and engine go before the app their QML may still use, and the filter is unhooked
// before it is destroyed. A second call finds null pointers and changes nothing.
void AppAdapter::close() {
    if (!p_) return;
    p_->window = nullptr;
    p_->engine.reset();
    if (p_->keys) QCoreApplication::instance()->removeEventFilter(p_->keys.get());
    p_->keys.reset();
    p_->app.reset();
    p_->settings.reset();
    p_->lock.reset();
}

}  // namespace vm::drive
