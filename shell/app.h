#pragma once
// The root object QML talks to (singleton `App`): it opens the stores, runs the
// boot and owns the app state, and exposes typed parts, each in its own file:
// `display` (theme, density, width), `nav` (destination, overlays), `notices`,
// `heroes` (the list model), `session` (the open hero), `palette` and `rolls`
// (the roll log). Screens
// make their own view-models over it (shell/screens/<screen>/).
#include "core/appstate.h"
#include "core/nav.h"
#include "engine/dice.h"

#include <QFutureWatcher>
#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vm {
struct LinkIndex;
class KvStores;
class Settings;
class SettingsBackend;
class Storage;
}

namespace vm::ui {

class Display;
class HeroListModel;
class Navigation;
class Notices;
class PaletteModel;
class Rolls;
class Session;

struct BootOutcome {
    LibraryPtr library;
    QString error;
};

class App : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("shell/display.h")
    Q_MOC_INCLUDE("shell/herolist.h")
    Q_MOC_INCLUDE("shell/navigation.h")
    Q_MOC_INCLUDE("shell/notices.h")
    Q_MOC_INCLUDE("shell/palette.h")
    Q_MOC_INCLUDE("shell/rolls.h")
    Q_MOC_INCLUDE("shell/session.h")
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON

    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(bool alreadyRunning READ alreadyRunning CONSTANT)
    // The data folder cannot be written (no lock file could be made there).
    Q_PROPERTY(bool notWritable READ notWritable CONSTANT)
    Q_PROPERTY(bool memoryMode READ memoryMode NOTIFY memoryModeChanged)
    Q_PROPERTY(vm::ui::Display* display READ display CONSTANT)
    Q_PROPERTY(vm::ui::Navigation* nav READ nav CONSTANT)
    Q_PROPERTY(vm::ui::Notices* notices READ notices CONSTANT)
    Q_PROPERTY(vm::ui::HeroListModel* heroes READ heroes CONSTANT)
    Q_PROPERTY(vm::ui::Session* session READ session CONSTANT)
    Q_PROPERTY(vm::ui::PaletteModel* palette READ palette CONSTANT)
    Q_PROPERTY(vm::ui::Rolls* rolls READ rolls CONSTANT)

public:
    struct Options {
        std::string dataDir;        // empty: stores in memory
        SettingsBackend* settings;  // not owned
        bool alreadyRunning = false;
        bool notWritable = false;
    };
    explicit App(Options opts, QObject* parent = nullptr);
    ~App() override;

    // The instance QML and the screens' view-models see (set once before loading).
    static void setInstance(App* app);
    static App* instance();
    static App* create(QQmlEngine*, QJSEngine*);

    // Starts the boot off the UI thread; `loaded` turns true on the UI thread.
    void startBoot();
    // Runs the boot on the calling thread (tests, the UI driver).
    void bootNow();

    bool loaded() const { return loaded_; }
    QString failure() const { return failure_; }
    bool alreadyRunning() const { return alreadyRunning_; }
    bool notWritable() const { return notWritable_; }
    bool memoryMode() const { return memoryMode_; }
    // A hero's screens are shown (the window-wide keys act only then).
    bool heroShown() const;

    Display* display() const { return display_; }
    Navigation* nav() const { return nav_; }
    Notices* notices() const { return notices_; }
    HeroListModel* heroes() const { return heroes_; }
    Session* session() const { return session_; }
    PaletteModel* palette() const { return palette_; }
    // The roll log of the whole run, shared by every hero.
    Rolls* rolls() const { return rolls_; }

    // Null until the boot has finished.
    AppState* state() { return state_.get(); }
    LibraryPtr library() const { return state_ ? state_->templateDB() : nullptr; }
    Storage& storage() { return *storage_; }
    Settings& settings() { return *settings_; }
    NavState& requests() { return requests_; }
    // The names of the Library as links find them: built once per Library, null
    // before the boot.
    std::shared_ptr<const LinkIndex> linkIndex();
    // Every die the screens roll comes from here (the UI driver seeds it).
    const RandomSource& random() const { return random_; }
    void setRandomSource(RandomSource r) { random_ = std::move(r); }

    // A palette command: "nav:{screen}", "hero:{id}", "act:…".
    Q_INVOKABLE void runCommand(const QString& id);
    // The window-wide keys.
    Q_INVOKABLE void togglePalette();
    Q_INVOKABLE void toggleHelp();

    // The error screen's button: starts the program anew and quits this one.
    Q_INVOKABLE void restart();
    // A failure while drawing: replaces the window with the error screen.
    Q_INVOKABLE void reportFailure(const QString& message);

Q_SIGNALS:
    void loadedChanged();
    void failureChanged();
    void memoryModeChanged();
    // After every change of the app state: the ChangeFlags, and with kChangedHero
    // the one hero replaced. View-models connect here (and are disconnected when
    // QML destroys them).
    void stateChanged(unsigned flags, const QString& heroId);
    // Emitted before a restart starts the new process (the program releases its data-folder lock).
    void aboutToRestart();

private:
    void applyBoot(BootOutcome outcome);
    void enterMemoryMode();

    std::unique_ptr<KvStores> kv_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<AppState> state_;
    NavState requests_;
    RandomSource random_;
    QFutureWatcher<BootOutcome>* bootWatcher_ = nullptr;

    Display* display_ = nullptr;
    Navigation* nav_ = nullptr;
    Notices* notices_ = nullptr;
    HeroListModel* heroes_ = nullptr;
    Session* session_ = nullptr;
    PaletteModel* palette_ = nullptr;
    Rolls* rolls_ = nullptr;
    std::shared_ptr<const LinkIndex> linkIndex_;
    LibraryPtr linkIndexLibrary_;  // the Library the index was built from

    bool loaded_ = false;
    QString failure_;
    bool alreadyRunning_ = false;
    bool notWritable_ = false;
    bool memoryMode_ = false;
    bool paletteWasOpen_ = false;
};

}  // namespace vm::ui
