#pragma once
// The hero hub's actions: import a hero or a pack from a file (chosen in a dialog
// or given), with the result shown under the buttons.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vm::ui {

class App;

class HubViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit HubViewModel(QObject* parent = nullptr);
    explicit HubViewModel(App* app, QObject* parent = nullptr);

    Q_INVOKABLE void importHeroDialog();
    Q_INVOKABLE void importPackDialog();
    // A character file: stored under a fresh id and opened; a bad file leaves an
    // error at the hub and stores nothing.
    Q_INVOKABLE void importHeroFile(const QString& path);
    // A pack file: its records stored in one write and the Library rebuilt.
    Q_INVOKABLE void importPackFile(const QString& path);
    Q_INVOKABLE void createHero();

private:
    App* app_;
};

}  // namespace vm::ui
