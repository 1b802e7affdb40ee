// The desktop program: one window, "Вельмора", over the shell. Settings are read
// before the first frame; the boot runs on a worker thread and is applied on the
// UI thread; one running program per data folder.
#include "core/kvstore.h"
#include "core/paths.h"
#include "shell/app.h"
#include "shell/fonts.h"
#include "shell/qsettingsbackend.h"
#include "shell/shortcuts.h"
#include "shell/translations.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QtQml/QQmlExtensionPlugin>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <iostream>

Q_IMPORT_QML_PLUGIN(Velmora_ShellPlugin)

namespace {
// VELMORA_TRACE_START=1 prints the milliseconds since process start at each stage.
QElapsedTimer gClock;
bool gTrace = false;
void trace(const char* stage) {
    if (gTrace) std::cerr << "[start] " << stage << ": " << gClock.elapsed() << " ms" << std::endl;
}
}  // namespace

int main(int argc, char* argv[]) {
    std::atexit([] { trace("exit"); });
    gClock.start();
    gTrace = qEnvironmentVariableIntValue("VELMORA_TRACE_START") == 1;
    QApplication app(argc, argv);
    trace("application");
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QApplication::setApplicationDisplayName(QStringLiteral("Вельмора"));
    QApplication::setOrganizationDomain(QStringLiteral("velmora.app"));
    QApplication::setDesktopFileName(QStringLiteral("app.velmora.Velmora"));
    app.setProperty("description", QStringLiteral("Вельмора — лист персонажа D&D 5e"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    vm::ui::installQtTranslations(app);

    const bool quitWhenReady = qEnvironmentVariableIntValue("VELMORA_QUIT_WHEN_READY") == 1;
    const std::string dataDir = vm::defaultDataDir();
    vm::DataDirLock::Refusal refusal = vm::DataDirLock::Refusal::None;
    auto lock = vm::DataDirLock::acquire(dataDir, &refusal);
    if (!lock) {
        std::cerr << (refusal == vm::DataDirLock::Refusal::NotWritable ? "Папка данных недоступна для записи: "
                                                                        : "Вельмора уже запущена с этой папкой данных: ")
                  << dataDir << std::endl;
        if (quitWhenReady) return 1;
    }

    vm::ui::loadFonts();
    trace("fonts");
    vm::ui::QSettingsBackend settingsBackend;
    vm::ui::App facade({lock ? dataDir : std::string(), &settingsBackend, refusal == vm::DataDirLock::Refusal::Busy,
                        refusal == vm::DataDirLock::Refusal::NotWritable});
    vm::ui::App::setInstance(&facade);
    QObject::connect(&facade, &vm::ui::App::aboutToRestart, [&lock] { lock.reset(); });

    vm::ui::ShortcutFilter shortcuts(facade);
    app.installEventFilter(&shortcuts);

    // The boot runs on a worker while the UI thread loads the QML; its result is
    // applied on the UI thread once the event loop runs.
    QObject::connect(&facade, &vm::ui::App::loadedChanged, [] { trace("boot applied"); });
    if (lock) facade.startBoot();

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Velmora/Main.qml")));
    if (engine.rootObjects().isEmpty()) return 1;
    trace("window loaded");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());



    if (quitWhenReady && window) {
        // Interactive: the boot has finished and a frame synchronised after that
        // (so holding the hub) has been presented.
        auto stage = std::make_shared<std::atomic<int>>(0);  // 1 loaded, 2 synchronised since
        QObject::connect(&facade, &vm::ui::App::loadedChanged, window, [stage, window] {
            stage->store(1);
            window->update();
        });
        QObject::connect(&facade, &vm::ui::App::failureChanged, &app, [] { QCoreApplication::exit(2); });
        QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [stage] {
            int expected = 1;
            stage->compare_exchange_strong(expected, 2);
        }, Qt::DirectConnection);
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [stage] {
            if (stage->load() == 2) {
                trace("hub frame presented");
                QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
            }
        }, Qt::DirectConnection);
    }
    const int rc = app.exec();
    trace("event loop left");
    return rc;
}
