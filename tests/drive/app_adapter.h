#pragma once
// Everything velmora-drive asks of the program's app object, in one place: start
// it on a data folder the way the desktop program does, open its window, open a
// hero, set the theme, seed the dice, and close the stores at the end. The rest
// of the driver only sees the QQuickWindow.
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QQuickWindow;

namespace vm::drive {

struct AppOptions {
    QString dataDir;
    QSize size{1120, 840};
    QString theme;                // "light", "dark" or empty (keep the stored one)
    std::optional<quint64> seed;  // every die from one seeded source
};

class AppAdapter {
public:
    // Boots the program on options.dataDir (fonts, settings in an INI file inside
    // the data folder, the data-folder lock, the stores, the boot run synchronously,
    // the shortcut filter) and loads the window. nullptr with *error when it cannot.
    static std::unique_ptr<AppAdapter> start(const AppOptions& options, QString* error);
    ~AppAdapter();

    QQuickWindow* window() const;
    // Ids of the stored heroes.
    QStringList heroIds() const;
    // Opens the hero as a click on its hub card does; an error when no such hero is stored.
    QString openHero(const QString& id);
    void setTheme(const QString& theme);
    QString theme() const;
    void setRandomSeed(quint64 seed);
    // Destroys the window and its engine, then the app object (the stores close),
    // then releases the data folder. Safe to call twice.
    void close();

private:
    AppAdapter();
    struct Parts;
    std::unique_ptr<Parts> p_;
};

}  // namespace vm::drive
