#pragma once
// The one object the QML screens talk to: the app state (heroes, the open hero,
// the Library, display settings) with change signals, the shell's view state
// (destination, open menus and overlays) and the hub's actions. Screens only read
// its properties and call its methods; every rule lives here or below it.
#include "core/appstate.h"
#include "core/kvstore.h"
#include "core/settings.h"
#include "core/storage.h"
#include "engine/dice.h"

#include <QFutureWatcher>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vm::ui {

struct BootOutcome {
    LibraryPtr library;
    QString error;
};

class AppFacade : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON

    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(bool alreadyRunning READ alreadyRunning CONSTANT)
    Q_PROPERTY(bool memoryMode READ memoryMode NOTIFY memoryModeChanged)
    Q_PROPERTY(QString theme READ theme NOTIFY displayChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY displayChanged)
    Q_PROPERTY(QString density READ density NOTIFY displayChanged)
    Q_PROPERTY(QString densityControl READ densityControl NOTIFY displayChanged)
    Q_PROPERTY(QVariantList heroes READ heroes NOTIFY heroesChanged)
    Q_PROPERTY(QString heroCountLine READ heroCountLine NOTIFY heroesChanged)
    Q_PROPERTY(QString activeId READ activeId NOTIFY activeChanged)
    Q_PROPERTY(QVariantMap activeHero READ activeHero NOTIFY activeChanged)
    Q_PROPERTY(QString destination READ destination WRITE setDestination NOTIFY destinationChanged)
    Q_PROPERTY(QString moreEntry READ moreEntry WRITE setMoreEntry NOTIFY moreEntryChanged)
    Q_PROPERTY(bool creating READ creating WRITE setCreating NOTIFY creatingChanged)
    Q_PROPERTY(bool menuOpen READ menuOpen WRITE setMenuOpen NOTIFY overlaysChanged)
    Q_PROPERTY(bool switcherOpen READ switcherOpen WRITE setSwitcherOpen NOTIFY overlaysChanged)
    Q_PROPERTY(bool paletteOpen READ paletteOpen WRITE setPaletteOpen NOTIFY overlaysChanged)
    Q_PROPERTY(bool helpOpen READ helpOpen WRITE setHelpOpen NOTIFY overlaysChanged)
    Q_PROPERTY(int windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(QString error READ error NOTIFY noticeChanged)
    Q_PROPERTY(QString frameNotice READ frameNotice NOTIFY frameNoticeChanged)
    Q_PROPERTY(bool frameNoticeIsError READ frameNoticeIsError NOTIFY frameNoticeChanged)
    Q_PROPERTY(bool licenseOpen READ licenseOpen WRITE setLicenseOpen NOTIFY overlaysChanged)
    Q_PROPERTY(QVariantList destinations READ destinations CONSTANT)
    Q_PROPERTY(QVariantList bottomTabs READ bottomTabs CONSTANT)
    Q_PROPERTY(QVariantList sidebarGroups READ sidebarGroups CONSTANT)
    Q_PROPERTY(QVariantList moreEntries READ moreEntries CONSTANT)

public:
    struct Options {
        std::string dataDir;        // empty: stores in memory
        SettingsBackend* settings;  // not owned
        bool alreadyRunning = false;
    };
    explicit AppFacade(Options opts, QObject* parent = nullptr);
    ~AppFacade() override;

    // The instance QML sees (set once by the program or the test before loading).
    static void setInstance(AppFacade* f);
    static AppFacade* create(QQmlEngine*, QJSEngine*);

    // Starts the boot off the UI thread; `loaded` turns true on the UI thread.
    void startBoot();
    // Runs the boot on the calling thread (tests).
    void bootNow();

    bool loaded() const { return loaded_; }
    QString failure() const { return failure_; }
    bool alreadyRunning() const { return alreadyRunning_; }
    bool memoryMode() const { return memoryMode_; }
    QString theme() const { return theme_; }
    bool dark() const { return theme_ == QLatin1String("dark"); }
    QString density() const { return density_; }
    QString densityControl() const { return densityControl_; }
    QVariantList heroes() const { return heroes_; }
    QString heroCountLine() const;
    QString activeId() const;
    QVariantMap activeHero() const;
    QString destination() const { return destination_; }
    void setDestination(const QString& d);
    QString moreEntry() const { return moreEntry_; }
    void setMoreEntry(const QString& e);
    bool creating() const { return creating_; }
    void setCreating(bool c);
    bool menuOpen() const { return menuOpen_; }
    void setMenuOpen(bool v);
    bool switcherOpen() const { return switcherOpen_; }
    void setSwitcherOpen(bool v);
    bool paletteOpen() const { return paletteOpen_; }
    void setPaletteOpen(bool v);
    bool helpOpen() const { return helpOpen_; }
    void setHelpOpen(bool v);
    int windowWidth() const { return windowWidth_; }
    void setWindowWidth(int w);
    QString notice() const { return notice_; }
    QString error() const { return error_; }
    QString frameNotice() const { return frameNotice_; }
    bool frameNoticeIsError() const { return frameNoticeIsError_; }
    bool licenseOpen() const { return licenseOpen_; }
    void setLicenseOpen(bool v);
    // {value, label, icon} of every destination; the tabs and sidebar groups in order.
    static QVariantList destinations();
    static QVariantList bottomTabs();
    static QVariantList sidebarGroups();  // [{title, items: [...]}]
    static QVariantList moreEntries();    // [{id, icon, title, line, opens}]
    Q_INVOKABLE static QString destinationLabel(const QString& value);
    Q_INVOKABLE static QString destinationIcon(const QString& value);

    // Every die the screens roll comes from here (the UI driver seeds it).
    const RandomSource& random() const { return random_; }
    void setRandomSource(RandomSource r) { random_ = std::move(r); }

    AppState* state() { return state_.get(); }
    Storage& storage() { return *storage_; }
    KvStores& stores() { return *kv_; }
    NavState& nav() { return nav_; }

    Q_INVOKABLE void toggleTheme();
    Q_INVOKABLE void setDensity(const QString& d);
    Q_INVOKABLE void toggleDensity();
    Q_INVOKABLE void setDensityControl(const QString& placement);

    // Hub: open a hero on "boy"; the switcher: select keeping the destination.
    Q_INVOKABLE void openHero(const QString& id);
    Q_INVOKABLE void selectHero(const QString& id);
    Q_INVOKABLE void backToHub();
    Q_INVOKABLE void navigate(const QString& destination);

    Q_INVOKABLE void importHeroDialog();
    Q_INVOKABLE void importPackDialog();
    Q_INVOKABLE void importHeroFile(const QString& path);
    Q_INVOKABLE void importPackFile(const QString& path);

    Q_INVOKABLE void exportActive();
    Q_INVOKABLE void duplicateActive();
    Q_INVOKABLE void removeActive();
    Q_INVOKABLE void clearFrameNotice();

    // Command palette: the commands (maps of id, label, hint, icon) left by the query.
    Q_INVOKABLE QVariantList paletteCommands(const QString& query) const;
    Q_INVOKABLE void runCommand(const QString& id);
    Q_INVOKABLE void togglePalette();
    Q_INVOKABLE void toggleHelp();
    // Escape: help first, then the palette, the settings menu, the switcher.
    // Returns whether something was closed.
    Q_INVOKABLE bool closeTopmost();

    // The error screen's button: starts the program anew and quits this one.
    Q_INVOKABLE void restart();
    // A failure while drawing: replaces the window with the error screen.
    Q_INVOKABLE void reportFailure(const QString& message);

signals:
    void loadedChanged();
    void failureChanged();
    void memoryModeChanged();
    void displayChanged();
    void heroesChanged();
    void activeChanged();
    void destinationChanged();
    void moreEntryChanged();
    void creatingChanged();
    void overlaysChanged();
    void windowWidthChanged();
    void noticeChanged();
    void frameNoticeChanged();
    // Emitted before a restart starts the new process (the program releases its data-folder lock).
    void aboutToRestart();

private:
    void applyBoot(BootOutcome outcome);
    void onStateChanged(unsigned flags);
    void rebuildHeroes();
    QVariantMap summary(const Character& c) const;
    void setNotice(const QString& notice, const QString& error);
    void setFrameNotice(const QString& text, bool isError);
    void enterMemoryMode();
    void closeOverlays();

    std::unique_ptr<KvStores> kv_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<AppState> state_;
    NavState nav_;
    RandomSource random_;
    QFutureWatcher<BootOutcome>* bootWatcher_ = nullptr;

    bool loaded_ = false;
    QString failure_;
    bool alreadyRunning_ = false;
    bool memoryMode_ = false;
    QString theme_, density_, densityControl_;
    QVariantList heroes_;
    QString destination_ = QStringLiteral("boy");
    QString moreEntry_;
    bool creating_ = false;
    bool menuOpen_ = false, switcherOpen_ = false, paletteOpen_ = false, helpOpen_ = false, licenseOpen_ = false;
    int windowWidth_ = 1120;
    QString notice_, error_;
    QString frameNotice_;
    bool frameNoticeIsError_ = false;
};

}  // namespace vm::ui
