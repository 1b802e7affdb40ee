#pragma once
// The open hero: which one, what the top bar and switcher show of it, and the
// actions on it (open, switch, back to the hub, export, duplicate, delete).
#include "engine/printsheet.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vm {
class AppState;
}

namespace vm::ui {

class HeroListModel;
class Navigation;
class Notices;

class Session : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString heroId READ heroId NOTIFY heroChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY heroChanged)
    // {id, name, firstName, icon, colorKey, line, level, hpText, acText, …}; empty without a hero.
    Q_PROPERTY(QVariantMap hero READ hero NOTIFY heroChanged)

public:
    Session(HeroListModel& heroes, Navigation& nav, Notices& notices, QObject* parent = nullptr);

    void attach(AppState* state);

    QString heroId() const;
    bool isOpen() const { return !heroId().isEmpty(); }
    QVariantMap hero() const;

    // From the hub: select the hero and show its first screen.
    Q_INVOKABLE void openHero(const QString& id);
    // From the switcher: select, keeping the destination.
    Q_INVOKABLE void selectHero(const QString& id);
    Q_INVOKABLE void backToHub();

    // A character file: stored under a fresh id and opened. Returns the error
    // shown at the hub, empty on success.
    QString importHeroFile(const QString& path);
    Q_INVOKABLE void exportHero();
    // The printed sheet of the active hero: the native print dialog, or a PDF file
    // through a save dialog.
    Q_INVOKABLE void printHero();
    Q_INVOKABLE void savePdf();
    Q_INVOKABLE void duplicateHero();
    Q_INVOKABLE void removeHero();

Q_SIGNALS:
    void heroChanged();

private:
    std::optional<PrintSheet> activeSheet();

    AppState* state_ = nullptr;
    HeroListModel& heroes_;
    Navigation& nav_;
    Notices& notices_;
};

}  // namespace vm::ui
