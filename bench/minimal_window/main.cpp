// The reference window of the start-up budget: a QApplication and a QML window of
// 1120×840 with a few Basic-style controls. With VELMORA_QUIT_WHEN_READY=1 it exits
// with status 0 once its first frame has been presented, as the program does once
// the hub has been.
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QUrl>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/VelmoraMinimal/Main.qml")));
    if (engine.rootObjects().isEmpty()) return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window) return 1;

    if (qEnvironmentVariableIntValue("VELMORA_QUIT_WHEN_READY") == 1) {
        // frameSwapped comes on the render thread when there is one.
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }, Qt::DirectConnection);
    }
    return app.exec();
}
