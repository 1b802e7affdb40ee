/*
 * Builds the application's long-lived objects, loads the library and connects the two. The
 * constructor creates the stores, settings and view models; the boot then runs on a worker thread
 * or directly on the caller's, and both ways end in applyBoot, which creates the AppState and
 * attaches it to the models. Until that succeeds, loaded_ stays false and the palette lists no
 * heroes. Errors from the boot and from reportUnexpected meet in reportFailure, which keeps the
 * first message for the interface.
 */
#include "shell/app.h"

#include "core/boot.h"
#include "core/kvstore.h"
#include "core/settings.h"
#include "core/storage.h"
#include "engine/boot.h"
#include "engine/data/builtin.h"
#include "shell/display.h"
#include "shell/herolist.h"
#include "shell/navigation.h"
#include "shell/notices.h"
#include "shell/palette.h"
#include "shell/rolls.h"
#include "engine/links.h"
#include "shell/session.h"
#include "shell/guard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>

#include <iostream>

namespace vm::ui {

namespace {
// Not an owning pointer: setInstance fills it and the destructor clears it, so instance() may
// return null.
App* gInstance = nullptr;

bool systemPrefersDark() {
    // Qt 6.4 has no colour-scheme query: judge the system palette's window colour.
    // (qGuiApp is a plain cast: a non-GUI application must not pass for one.)
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    // Lightness runs from 0 to 255, so 128 splits it in half: a window colour of 40 counts as
    // dark, 240 as light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

// Turns every exception into text in the outcome, so a failed boot on the worker reaches applyBoot
// as an ordinary result instead of being rethrown when the future is read.
BootOutcome runBootSafely(Storage& storage) {
    BootOutcome out;
    try {
        out.library = vm::runBoot(storage, vm::builtinIndex(), vm::builtinBootHooks());
    } catch (const std::exception& e) {
        out.error = QString::fromUtf8(e.what());
    } catch (...) {
        out.error = QStringLiteral("неизвестная ошибка");
    }
    return out;
}
}  // namespace

void App::setInstance(App* app) { gInstance = app; }
App* App::instance() { return gInstance; }

App* App::create(QQmlEngine*, QJSEngine*) {
    // Owned by the program, never by the engine.
    QJSEngine::setObjectOwnership(gInstance, QJSEngine::CppOwnership);
    return gInstance;
}

App::App(Options opts, QObject* parent)
    : QObject(parent), alreadyRunning_(opts.alreadyRunning), notWritable_(opts.notWritable) {
    kv_ = opts.dataDir.empty() ? KvStores::inMemory() : std::make_unique<KvStores>(opts.dataDir);
    storage_ = std::make_unique<Storage>(*kv_);
    Settings::Environment env;
    env.prefersDark = [] { return systemPrefersDark(); };
    // Settings is built before Display, so a width asked for in between falls back to 1120.
    env.windowWidth = [this] { return display_ ? display_->windowWidth() : 1120; };
    settings_ = std::make_unique<Settings>(*opts.settings, env);

    display_ = new Display(*settings_, this);
    nav_ = new Navigation(*display_, requests_, this);
    notices_ = new Notices(this);
    heroes_ = new HeroListModel(this);
    session_ = new Session(*heroes_, *nav_, *notices_, this);
    palette_ = new PaletteModel(
        [this] {
            PaletteContext ctx;
            if (state_)
                for (const auto& c : state_->characters())
                    ctx.heroes.push_back({QString::fromStdString(c.id), QString::fromStdString(c.name)});
            ctx.activeId = session_->heroId();
            ctx.dark = display_->dark();
            ctx.density = display_->density();
            return ctx;
        },
        [this](const QString& id) { runCommand(id); }, this);
    // The signal covers other overlays too, so the previous state is remembered and the reset runs
    // just on the change from closed to open, not while the user is typing.
    connect(nav_, &Navigation::overlaysChanged, this, [this] {
        // Each opening starts from an empty query and the full list.
        if (nav_->paletteOpen() && !paletteWasOpen_) {
            palette_->setQuery(QString());
            palette_->refresh();
        }
        paletteWasOpen_ = nav_->paletteOpen();
    });

    rolls_ = new Rolls([this]() -> const RandomSource& { return random_; }, this);

    // An empty dataDir asks for an in-memory store, so it doesn't count as memory mode; a given
    // folder with the store still in memory does.
    memoryMode_ = kv_->memoryMode() && !opts.dataDir.empty();
    // KvStores has written the log line already.
    kv_->setOnMemoryMode([this](const std::string&) {
        // Storage is also used by the boot worker, so the switch is queued to run on this object's
        // own thread.
        QMetaObject::invokeMethod(this, [this] { enterMemoryMode(); }, Qt::QueuedConnection);
    });
}

App::~App() {
    // The worker holds a bare pointer to storage_, so it must finish before the members are
    // destroyed. The callback is removed next because it captures this.
    if (bootWatcher_) bootWatcher_->waitForFinished();
    kv_->setOnMemoryMode(nullptr);
    if (gInstance == this) gInstance = nullptr;
}

void App::enterMemoryMode() {
    if (memoryMode_) return;
    memoryMode_ = true;
    Q_EMIT memoryModeChanged();
}

void App::startBoot() {
    bootWatcher_ = new QFutureWatcher<BootOutcome>(this);
    // Connected before setFuture, so a boot that finishes at once can't slip past the handler.
    connect(bootWatcher_, &QFutureWatcher<BootOutcome>::finished, this, [this] { applyBoot(bootWatcher_->result()); });
    Storage* storage = storage_.get();
    bootWatcher_->setFuture(QtConcurrent::run([storage] { return runBootSafely(*storage); }));
}

void App::bootNow() { applyBoot(runBootSafely(*storage_)); }

void App::applyBoot(BootOutcome outcome) {
    if (!outcome.error.isEmpty() || !outcome.library) {
        reportFailure(outcome.error.isEmpty() ? QStringLiteral("библиотека не собрана") : outcome.error);
        return;
    }
    try {
        // Models are attached and the subscription made before init, so changes announced while
        // the library is loaded already have their listeners.
        state_ = std::make_unique<AppState>(*storage_, *settings_, vm::builtinIndex());
        display_->attach(state_.get());
        heroes_->attach(state_.get());
        session_->attach(state_.get());
        state_->subscribe([this](const StateChange& c) { Q_EMIT stateChanged(c.flags, QString::fromStdString(c.heroId)); });
        state_->init(outcome.library);
    } catch (const std::exception& e) {
        reportFailure(QString::fromUtf8(e.what()));
        return;
    }
    if (kv_->memoryMode() && !kv_->dir().empty()) enterMemoryMode();
    loaded_ = true;
    Q_EMIT loadedChanged();
}

bool App::heroShown() const { return loaded_ && failure_.isEmpty() && session_->isOpen() && !nav_->creating(); }

void App::runCommand(const QString& id) {
    guarded("App::runCommand", [&] {
        // Closed first, so a command that opens another overlay, such as act:help, does so after
        // the palette has gone.
        nav_->close(Navigation::Palette);
        if (id.startsWith(QLatin1String("nav:"))) {
            // The prefix is cut by its length: "nav:" has 4 characters and "hero:" 5, so
            // "hero:abc" opens "abc".
            nav_->navigate(id.mid(4));
        } else if (id.startsWith(QLatin1String("hero:"))) {
            session_->openHero(id.mid(5));
        } else if (id == QLatin1String("act:theme")) {
            display_->toggleTheme();
        } else if (id == QLatin1String("act:density")) {
            display_->toggleDensity();
        } else if (id == QLatin1String("act:create")) {
            nav_->setCreating(true);
        } else if (id == QLatin1String("act:print")) {
            session_->printHero();
        } else if (id == QLatin1String("act:pdf")) {
            session_->savePdf();
        } else if (id == QLatin1String("act:help")) {
            nav_->open(Navigation::Help);
        }
    });
}

void App::togglePalette() {
    guarded("App::togglePalette", [&] {
        nav_->toggle(Navigation::Palette);
    });
}
void App::toggleHelp() {
    guarded("App::toggleHelp", [&] {
        nav_->toggle(Navigation::Help);
    });
}

void App::restart() {
    const QString program = QCoreApplication::applicationFilePath();
    // The first argument is the program itself, which startDetached takes separately.
    const QStringList args = QCoreApplication::arguments().mid(1);
    Q_EMIT aboutToRestart();
    QProcess::startDetached(program, args);
    QCoreApplication::exit(0);
}

void reportUnexpected(const char* where, const char* what) {
    const QString message = QStringLiteral("%1: %2").arg(QString::fromUtf8(where), QString::fromUtf8(what));
    std::cerr << "[ui] исключение в " << message.toStdString() << std::endl;
    if (App* app = App::instance()) app->reportFailure(message);
}

void App::reportFailure(const QString& message) {
    std::cerr << "[Вельмора] сбой приложения: " << message.toStdString() << std::endl;
    // Later failures are logged but don't replace the first, which is usually nearest the cause.
    if (!failure_.isEmpty()) return;
    failure_ = message;
    Q_EMIT failureChanged();
}

std::shared_ptr<const LinkIndex> App::linkIndex() {
    const LibraryPtr lib = library();
    if (!lib) return nullptr;
    // The index is rebuilt when library() returns a different pointer; callers still holding the
    // old index keep it alive through their shared pointer.
    if (!linkIndex_ || linkIndexLibrary_ != lib) {
        linkIndex_ = std::make_shared<const LinkIndex>(buildLinkIndex(*lib));
        linkIndexLibrary_ = lib;
    }
    return linkIndex_;
}

}  // namespace vm::ui
