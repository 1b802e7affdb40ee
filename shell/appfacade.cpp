/*
 * Backs the QML screens with one object that turns application state into cached strings, maps and
 * lists plus change signals. The constructor opens the stores and settings, so theme and density
 * exist before the boot; the boot then loads the library, on a worker thread or in place, and
 * applyBoot builds AppState from the result. From then on AppState reports changes as flags, and
 * onStateChanged refreshes the caches and emits the matching signals. Until the boot succeeds
 * state_ is null, so methods that need it return early or fall back.
 */
#include "shell/appfacade.h"

#include "core/ids.h"
// The sheet has a field named like Qt's `slots` keyword.
#pragma push_macro("slots")
#undef slots
#include "engine/sheet.h"
#pragma pop_macro("slots")
#include "shell/filechooser.h"
#include "shell/kitlogic.h"

#include "engine/boot.h"
#include "engine/data/builtin.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <fstream>
#include <iostream>

namespace vm::ui {

namespace {
// Not an owner: set through setInstance, handed to QML by create, and cleared by the destructor if
// it still points at the dying object.
AppFacade* gInstance = nullptr;

bool systemPrefersDark() {
    // Qt 6.4 has no colour-scheme query: judge the system palette's window colour.
    if (!qGuiApp) return false;
    // Lightness runs from 0 to 255, so a window colour of 127 counts as dark and 128 as light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void AppFacade::setInstance(AppFacade* f) { gInstance = f; }

// The QML engine calls this factory for the singleton because the constructor needs Options and
// cannot be called without arguments. setInstance must have run before.
AppFacade* AppFacade::create(QQmlEngine*, QJSEngine*) {
    // Owned by the program, never by the engine.
    QJSEngine::setObjectOwnership(gInstance, QJSEngine::CppOwnership);
    return gInstance;
}

// Construction order matters: storage_ holds on to *kv_, and the display values are read from
// settings_, since state_ does not exist yet.
AppFacade::AppFacade(Options opts, QObject* parent) : QObject(parent), alreadyRunning_(opts.alreadyRunning) {
    kv_ = opts.dataDir.empty() ? KvStores::inMemory() : std::make_unique<KvStores>(opts.dataDir);
    storage_ = std::make_unique<Storage>(*kv_);
    Settings::Environment env;
    env.prefersDark = [] { return systemPrefersDark(); };
    // Reads the member when called, so a resize after construction is seen.
    env.windowWidth = [this] { return windowWidth_; };
    settings_ = std::make_unique<Settings>(*opts.settings, env);
    // Settings apply before the first frame: the theme and density are read here.
    theme_ = q(settings_->theme());
    density_ = q(settings_->density());
    densityControl_ = q(settings_->densityControl());
    // Flags only an unwanted fall back to memory. With an empty dataDir memory was asked for and
    // the flag stays false; with a folder given and the stores in memory it is true.
    memoryMode_ = kv_->memoryMode() && !opts.dataDir.empty();
    // The handler may fire on the boot worker, which uses the same stores. The queued call moves
    // the flag change and its signal to this object's thread, and is dropped if the object is gone
    // by then.
    kv_->setOnMemoryMode([this](const std::string& line) {
        std::cerr << line << std::endl;
        QMetaObject::invokeMethod(this, [this] { enterMemoryMode(); }, Qt::QueuedConnection);
    });
    // A knowledge-base target brings its screen forward. At 1120 pixels wide "know" is opened
    // directly; at 800 the bottom tabs have no "know", so it is reached as an entry of "more". The
    // entry is set first so that it is in place when destinationChanged fires.
    nav_.subscribe([this] {
        if (!nav_.kbTarget()) return;
        if (windowWidth_ >= 960) {
            setDestination(QStringLiteral("know"));
        } else {
            setMoreEntry(QStringLiteral("know"));
            setDestination(QStringLiteral("more"));
        }
    });
}

// The worker holds a bare pointer to *storage_, so it must finish before the members are
// destroyed. Only then is the handler, which captures this, removed from the stores.
AppFacade::~AppFacade() {
    if (bootWatcher_) bootWatcher_->waitForFinished();
    kv_->setOnMemoryMode(nullptr);
    if (gInstance == this) gInstance = nullptr;
}

// One way and idempotent: nothing here sets the flag back to false, so the signal fires at most
// once even when both the handler and applyBoot get here.
void AppFacade::enterMemoryMode() {
    if (memoryMode_) return;
    memoryMode_ = true;
    emit memoryModeChanged();
}

// Runs on either thread and touches no facade member. Exceptions become text in the outcome; if
// what() is empty the library is still null, and applyBoot treats that as a failure too.
static BootOutcome runBootSafely(Storage& storage) {
    BootOutcome out;
    try {
        const BuiltinIndex& builtin = vm::builtinIndex();
        out.library = vm::runBoot(storage, builtin, vm::builtinBootHooks());
    } catch (const std::exception& e) {
        out.error = QString::fromUtf8(e.what());
    } catch (...) {
        out.error = QStringLiteral("неизвестная ошибка");
    }
    return out;
}

void AppFacade::startBoot() {
    bootWatcher_ = new QFutureWatcher<BootOutcome>(this);
    // Connected before setFuture so that a boot that ends at once cannot finish unnoticed. The
    // watcher lives on this object's thread, so applyBoot runs there and not on the worker.
    connect(bootWatcher_, &QFutureWatcher<BootOutcome>::finished, this,
            [this] { applyBoot(bootWatcher_->result()); });
    // The worker gets the storage alone, not this; the destructor's wait keeps the pointer valid.
    Storage* storage = storage_.get();
    bootWatcher_->setFuture(QtConcurrent::run([storage] { return runBootSafely(*storage); }));
}

void AppFacade::bootNow() { applyBoot(runBootSafely(*storage_)); }

// Second half of the boot, on the facade's own thread: checks the outcome, builds the state, and
// announces `loaded` last, when state_ is ready for the screens.
void AppFacade::applyBoot(BootOutcome outcome) {
    if (!outcome.error.isEmpty() || !outcome.library) {
        reportFailure(outcome.error.isEmpty() ? QStringLiteral("библиотека не собрана") : outcome.error);
        return;
    }
    try {
        state_ = std::make_unique<AppState>(*storage_, *settings_, vm::builtinIndex());
        // Subscribed before init so that changes reported during it already reach the caches.
        state_->subscribe([this](unsigned flags) { onStateChanged(flags); });
        state_->init(outcome.library);
    } catch (const std::exception& e) {
        reportFailure(QString::fromUtf8(e.what()));
        return;
    }
    // The stores may have dropped to memory during the boot while the queued handler is still
    // waiting; checking here sets the flag before `loaded` is announced.
    if (kv_->memoryMode() && !kv_->dir().empty()) enterMemoryMode();
    loaded_ = true;
    emit loadedChanged();
}

void AppFacade::onStateChanged(unsigned flags) {
    // Cards show class and race names and sheet values taken from the library, so a library change
    // makes them stale just as a character change does.
    if (flags & (kChangedCharacters | kChangedLibrary)) rebuildHeroes();
    if (flags & kChangedDisplay) {
        QString t = q(state_->theme()), d = q(state_->density()), c = q(state_->densityControl());
        // Compared with the cached values so that a display flag without a real difference does
        // not make QML re-evaluate its bindings.
        if (t != theme_ || d != density_ || c != densityControl_) {
            theme_ = t;
            density_ = d;
            densityControl_ = c;
            emit displayChanged();
        }
    }
    if (flags & (kChangedActive | kChangedCharacters | kChangedLibrary)) emit activeChanged();
}

// Builds the map a hero card is drawn from. Works without a library too: names fall back to raw
// references, and the maximum hit points and armour class stay unknown.
QVariantMap AppFacade::summary(const Character& c) const {
    const Library* lib = state_ ? state_->templateDB().get() : nullptr;
    QVariantMap m;
    m[QStringLiteral("id")] = q(c.id);
    m[QStringLiteral("name")] = q(c.name);
    QString name = q(c.name);
    int sp = name.indexOf(QLatin1Char(' '));
    // "Anna Bell" gives "Anna"; a name with no space, or one that starts with a space, is kept
    // whole.
    m[QStringLiteral("firstName")] = sp > 0 ? name.left(sp) : name;
    QString firstClass = c.classes.empty() ? QString() : q(c.classes.front().ref);
    // An unknown class gets the generic icon, while the colour key below is still worked out from
    // the raw reference.
    bool classKnown = lib && !c.classes.empty() && lib->cls(c.classes.front().ref);
    m[QStringLiteral("icon")] = classKnown ? classIcon(firstClass) : QStringLiteral("ra-player");
    m[QStringLiteral("colorKey")] = heroColorKey(c.color, firstClass);
    m[QStringLiteral("level")] = c.totalLevel();

    QStringList classParts;
    for (const auto& e : c.classes) {
        const Template* t = lib ? lib->get(TemplateKind::Class, e.ref) : nullptr;
        // Levels follow the names, so two classes A and B at levels 3 and 2 read "A 3 / B 2" once
        // joined below.
        classParts << QStringLiteral("%1 %2").arg(t ? q(t->name) : q(e.ref)).arg(e.level);
    }
    QString raceName;
    if (!c.race.empty()) {
        const Template* r = lib ? lib->get(TemplateKind::Race, c.race) : nullptr;
        raceName = r ? q(r->name) : q(c.race);
    }
    QStringList line;
    if (!raceName.isEmpty()) line << raceName;
    if (!classParts.isEmpty()) line << classParts.join(QStringLiteral(" / "));
    m[QStringLiteral("line")] = line.isEmpty() ? QStringLiteral("без класса") : line.join(QStringLiteral(" · "));

    // The maximum and the armour class come from the derived sheet; a hero the
    // sheet cannot be computed for still gets its card.
    int hp = c.state.hp;
    // Filled together or not at all: if computeSheet throws, both stay empty and the card shows
    // dashes.
    std::optional<int> maxHp, ac;
    if (lib) {
        try {
            Sheet sheet = computeSheet(c, *lib);
            maxHp = static_cast<int>(sheet.maxHp.value);
            ac = static_cast<int>(sheet.armorClass.value);
        } catch (const std::exception& e) {
            std::cerr << "[Вельмора] лист героя «" << c.name << "» не рассчитан: " << e.what() << std::endl;
        }
    }
    m[QStringLiteral("hp")] = hp;
    // Zero stands for an unknown maximum here; only hpText tells the two apart by printing a dash.
    m[QStringLiteral("hpMax")] = maxHp.value_or(0);
    m[QStringLiteral("hpText")] = maxHp ? QStringLiteral("%1/%2").arg(hp).arg(*maxHp) : QStringLiteral("%1/—").arg(hp);
    m[QStringLiteral("hpPercent")] = hpPercent(hp, maxHp.value_or(0));
    // Low means at most a quarter of the maximum, rounded up, in whole numbers. With a maximum of
    // 10, 3 is low (12 <= 13) and 4 is not (16 > 13). Zero or less is not flagged.
    m[QStringLiteral("hpLow")] = maxHp && *maxHp > 0 && hp > 0 && hp * 4 <= *maxHp + 3;
    m[QStringLiteral("acText")] = ac ? QString::number(*ac) : QStringLiteral("—");
    return m;
}

// Computes a sheet for each hero, which is why the list is cached and rebuilt on changes instead
// of on every read.
void AppFacade::rebuildHeroes() {
    heroes_.clear();
    if (state_)
        for (const auto& c : state_->characters()) heroes_.push_back(summary(c));
    emit heroesChanged();
}

// The ui:: prefix is needed: inside the class the plain name would find this method and not the
// free function.
QString AppFacade::heroCountLine() const { return ui::heroCountLine(static_cast<int>(heroes_.size())); }

QString AppFacade::activeId() const {
    return state_ && state_->activeId() ? q(*state_->activeId()) : QString();
}

// Computed afresh on each read instead of being looked up in heroes_.
QVariantMap AppFacade::activeHero() const {
    if (!state_) return {};
    const Character* c = state_->active();
    if (!c) return {};
    QVariantMap m = summary(*c);
    return m;
}

// The value is not checked against kDestinations. As in the setters below, an equal value returns
// early, so writing back the same value emits nothing.
void AppFacade::setDestination(const QString& d) {
    if (d == destination_) return;
    destination_ = d;
    emit destinationChanged();
}

void AppFacade::setMoreEntry(const QString& e) {
    if (e == moreEntry_) return;
    moreEntry_ = e;
    emit moreEntryChanged();
}

// Both entering and leaving creation close the overlays; an unchanged value leaves them alone.
void AppFacade::setCreating(bool c) {
    if (c == creating_) return;
    closeOverlays();
    creating_ = c;
    emit creatingChanged();
}

// The overlay flags share one signal. These setters change only their own flag, so opening one
// overlay does not close the others; togglePalette and toggleHelp do that.
void AppFacade::setMenuOpen(bool v) {
    if (v == menuOpen_) return;
    menuOpen_ = v;
    emit overlaysChanged();
}
void AppFacade::setSwitcherOpen(bool v) {
    if (v == switcherOpen_) return;
    switcherOpen_ = v;
    emit overlaysChanged();
}
void AppFacade::setPaletteOpen(bool v) {
    if (v == paletteOpen_) return;
    paletteOpen_ = v;
    emit overlaysChanged();
}
void AppFacade::setHelpOpen(bool v) {
    if (v == helpOpen_) return;
    helpOpen_ = v;
    emit overlaysChanged();
}

// Clears the flags together and emits at most once, so QML does not see them close one by one.
void AppFacade::closeOverlays() {
    bool any = menuOpen_ || switcherOpen_ || paletteOpen_ || helpOpen_ || licenseOpen_;
    menuOpen_ = switcherOpen_ = paletteOpen_ = helpOpen_ = licenseOpen_ = false;
    if (any) emit overlaysChanged();
}

void AppFacade::setWindowWidth(int w) {
    if (w == windowWidth_) return;
    windowWidth_ = w;
    emit windowWidthChanged();
}


void AppFacade::setLicenseOpen(bool v) {
    if (v == licenseOpen_) return;
    licenseOpen_ = v;
    emit overlaysChanged();
}

namespace {
// Values and icons are plain ASCII and read as Latin-1; labels are Cyrillic and must go through
// fromUtf8.
struct Destination {
    const char* value;
    const char* label;
    const char* icon;
};
const Destination kDestinations[] = {
    {"boy", "Бой", "ra-crossed-swords"},     {"hero", "Герой", "ra-helmet"},
    {"items", "Инвентарь", "ra-vest"},       {"spells", "Заклинания", "ra-book"},
    {"beasts", "Существа", "ra-wolf-howl"},  {"journal", "Журнал", "ra-quill-ink"},
    {"know", "База знаний", "ra-scroll-unfurled"}, {"build", "Конструктор", "ra-anvil"},
    {"more", "Ещё", "ra-book"},
};
// Returns a pointer into the static table, or null for an unknown value.
const Destination* findDestination(const QString& v) {
    for (const auto& d : kDestinations)
        if (v == QLatin1String(d.value)) return &d;
    return nullptr;
}
QVariantMap destinationMap(const Destination& d) {
    return {{QStringLiteral("value"), QString::fromLatin1(d.value)},
            {QStringLiteral("label"), QString::fromUtf8(d.label)},
            {QStringLiteral("icon"), QString::fromLatin1(d.icon)}};
}
// Each value must be in kDestinations, because the lookup result is dereferenced unchecked. Keep
// the literals in the callers below in step with the table.
QVariantList destinationList(std::initializer_list<const char*> values) {
    QVariantList out;
    for (const char* v : values) out.push_back(destinationMap(*findDestination(QString::fromLatin1(v))));
    return out;
}
}  // namespace

QVariantList AppFacade::destinations() {
    QVariantList out;
    for (const auto& d : kDestinations) out.push_back(destinationMap(d));
    return out;
}

QVariantList AppFacade::bottomTabs() { return destinationList({"boy", "items", "beasts", "hero", "more"}); }

QVariantList AppFacade::sidebarGroups() {
    return {QVariantMap{{QStringLiteral("title"), QStringLiteral("Персонаж")},
                        {QStringLiteral("items"), destinationList({"boy", "hero", "items", "spells", "beasts", "journal"})}},
            QVariantMap{{QStringLiteral("title"), QStringLiteral("Библиотека")},
                        {QStringLiteral("items"), destinationList({"know", "build"})}}};
}

// Covers the four destinations the bottom tabs leave out. `id` names the entry and `opens` the
// destination, and they can differ: "grim" opens "spells".
QVariantList AppFacade::moreEntries() {
    auto entry = [](const char* id, const char* icon, const char* title, const char* line, const char* opens) {
        return QVariantMap{{QStringLiteral("id"), QString::fromLatin1(id)},
                           {QStringLiteral("icon"), QString::fromLatin1(icon)},
                           {QStringLiteral("title"), QString::fromUtf8(title)},
                           {QStringLiteral("line"), QString::fromUtf8(line)},
                           {QStringLiteral("opens"), QString::fromLatin1(opens)}};
    };
    return {entry("journal", "ra-quill-ink", "Журнал", "Заметки, сессии, NPC — у этого героя", "journal"),
            entry("grim", "ra-book", "Вельмора", "Поиск и подбор заклинаний · статусы для героя", "spells"),
            entry("know", "ra-scroll-unfurled", "База знаний", "Предыстории, расы, черты, бестиарий — без создания героя", "know"),
            entry("build", "ra-anvil", "Конструктор", "Хоумбрю: всё — от заклинаний до классов", "build")};
}

QString AppFacade::destinationLabel(const QString& value) {
    // An unknown value gets the label of "more"; destinationIcon falls back to the same entry's
    // icon.
    const Destination* d = findDestination(value);
    return QString::fromUtf8(d ? d->label : "Ещё");
}

QString AppFacade::destinationIcon(const QString& value) {
    const Destination* d = findDestination(value);
    return QString::fromLatin1(d ? d->icon : "ra-book");
}

void AppFacade::toggleTheme() {
    if (state_) {
        // theme_ is left alone here; onStateChanged copies the new value and emits displayChanged.
        state_->toggleTheme();
        return;
    }
    // Before the boot finishes (loading screen) the setting is still honoured.
    theme_ = dark() ? QStringLiteral("light") : QStringLiteral("dark");
    settings_->storeTheme(theme_.toStdString());
    emit displayChanged();
}

// Unknown names are ignored. Unlike toggleTheme, this does nothing before the boot is done, and so
// does setDensityControl.
void AppFacade::setDensity(const QString& d) {
    if (d != QLatin1String("table") && d != QLatin1String("prep")) return;
    if (state_) state_->setDensity(d.toStdString());
}

void AppFacade::toggleDensity() { setDensity(density_ == QLatin1String("prep") ? QStringLiteral("table") : QStringLiteral("prep")); }

void AppFacade::setDensityControl(const QString& placement) {
    if (placement != QLatin1String("bar") && placement != QLatin1String("topbar") && placement != QLatin1String("menu")) return;
    if (state_) state_->setDensityControl(placement.toStdString());
}

void AppFacade::openHero(const QString& id) {
    // Checked first so that an unknown id leaves the overlays, destination and selection
    // untouched.
    if (!state_ || !state_->find(id.toStdString())) return;
    closeOverlays();
    setMoreEntry(QString());
    // Set before the selection, so activeChanged finds the destination already on "boy".
    setDestination(QStringLiteral("boy"));
    state_->select(id.toStdString());
}

void AppFacade::selectHero(const QString& id) {
    if (!state_ || !state_->find(id.toStdString())) return;
    setSwitcherOpen(false);
    state_->select(id.toStdString());
}

void AppFacade::backToHub() {
    if (!state_) return;
    closeOverlays();
    state_->select(std::nullopt);
}

void AppFacade::navigate(const QString& destination) {
    closeOverlays();
    setMoreEntry(QString());
    setDestination(destination);
}

// Replaces both texts at once, so a success clears an earlier error and the other way round.
// Imports report here; export and commands use the frame notice.
void AppFacade::setNotice(const QString& notice, const QString& error) {
    notice_ = notice;
    error_ = error;
    emit noticeChanged();
}

void AppFacade::setFrameNotice(const QString& text, bool isError) {
    frameNotice_ = text;
    frameNoticeIsError_ = isError;
    emit frameNoticeChanged();
}

void AppFacade::clearFrameNotice() { setFrameNotice(QString(), false); }

void AppFacade::importHeroDialog() {
    QString path = chooseFile({false, QStringLiteral("Импорт героя"), QStringLiteral("Файлы JSON (*.json)"), {}});
    if (!path.isEmpty()) importHeroFile(path);
}

void AppFacade::importPackDialog() {
    QString path = chooseFile({false, QStringLiteral("Импорт пака"), QStringLiteral("Файлы JSON (*.json)"), {}});
    if (!path.isEmpty()) importPackFile(path);
}

void AppFacade::importHeroFile(const QString& path) {
    if (!state_) return;
    try {
        Character c = readCharacterFromFile(path.toStdString());
        // A fresh id means that importing the same file twice adds two heroes and does not
        // overwrite the first.
        c.id = newId("char");
        state_->upsert(c);
        setNotice(QString(), QString());
        // Must follow upsert, because openHero looks the id up in the state.
        openHero(q(c.id));
    } catch (const std::exception& e) {
        QString msg = QString::fromUtf8(e.what());
        setNotice(QString(), msg.isEmpty() ? QStringLiteral("Не удалось импортировать файл") : msg);
    }
}

void AppFacade::importPackFile(const QString& path) {
    if (!state_) return;
    try {
        // Reading and parsing come before the storage is touched, so an unreadable file throws
        // with nothing imported.
        Json pack = parsePackText(readTextFile(path.toStdString(), "Не удалось импортировать пак"));
        ImportCounts counts = storage_->importPack(pack);
        // AppState works from the library it already holds, so it has to reload after the storage
        // has changed.
        state_->reloadLibrary();
        setNotice(packImportNotice(counts), QString());
    } catch (const std::exception& e) {
        QString msg = QString::fromUtf8(e.what());
        setNotice(QString(), msg.isEmpty() ? QStringLiteral("Не удалось импортировать пак") : msg);
    }
}

void AppFacade::exportActive() {
    setMenuOpen(false);
    if (!state_ || !state_->active()) return;
    // A copy, not a reference: the state may change while the dialog is open, and the file should
    // hold the hero as it was when export was chosen.
    const Character c = *state_->active();
    QString proposed = q(characterFileSlug(c.name)) + QStringLiteral(".velmora.json");
    QString path = chooseFile({true, QStringLiteral("Экспорт героя"), QStringLiteral("Файлы JSON (*.json)"), proposed});
    if (path.isEmpty()) return;  // a cancelled dialog reports nothing
    std::ofstream f(path.toStdString(), std::ios::binary | std::ios::trunc);
    f << dumpFile(wrapCharacterFile(c));
    // Closed before the check because buffered data may only reach the disk now. The one test
    // below covers a failed open, write or flush.
    f.close();
    if (!f) {
        setFrameNotice(QStringLiteral("Не удалось записать файл: %1").arg(path), true);
        return;
    }
    setFrameNotice(QStringLiteral("Герой выгружен: %1").arg(QFileInfo(path).fileName()), false);
}

void AppFacade::duplicateActive() {
    setMenuOpen(false);
    if (!state_ || !state_->active()) return;
    Character copy = *state_->active();
    copy.id = newId("char");
    copy.name += " (копия)";
    // raw carries its own id and name, so both must be changed along with the fields or the copy
    // would disagree with itself.
    copy.raw["id"] = copy.id;
    copy.raw["name"] = copy.name;
    state_->upsert(copy);
    openHero(q(copy.id));
}

// Removes at once and asks nothing. The active() check also guards the dereference of activeId()
// below.
void AppFacade::removeActive() {
    setMenuOpen(false);
    if (!state_ || !state_->active()) return;
    closeOverlays();
    state_->remove(*state_->activeId());
}

QVariantList AppFacade::paletteCommands(const QString& query) const {
    PaletteContext ctx;
    // Before the boot there are no heroes to list, but the other commands are still offered.
    if (state_)
        for (const auto& c : state_->characters()) ctx.heroes.push_back({q(c.id), q(c.name)});
    ctx.activeId = activeId();
    ctx.dark = dark();
    ctx.density = density_;
    QVariantList out;
    for (const auto& c : filterCommands(ui::paletteCommands(ctx), query)) {
        QVariantMap m;
        m[QStringLiteral("id")] = c.id;
        m[QStringLiteral("label")] = c.label;
        m[QStringLiteral("hint")] = c.hint;
        m[QStringLiteral("icon")] = c.icon;
        out.push_back(m);
    }
    return out;
}

// Dispatches on the id's prefix: "nav:items" drops four characters and navigates to "items",
// "hero:" drops five and opens that hero. Unknown ids only close the palette.
void AppFacade::runCommand(const QString& id) {
    setPaletteOpen(false);
    if (id.startsWith(QLatin1String("nav:"))) {
        navigate(id.mid(4));
    } else if (id.startsWith(QLatin1String("hero:"))) {
        openHero(id.mid(5));
    } else if (id == QLatin1String("act:theme")) {
        toggleTheme();
    } else if (id == QLatin1String("act:density")) {
        toggleDensity();
    } else if (id == QLatin1String("act:create")) {
        setCreating(true);
    } else if (id == QLatin1String("act:print")) {
        setFrameNotice(QStringLiteral("Печать листа появится вместе с листом героя."), false);
    } else if (id == QLatin1String("act:help")) {
        setHelpOpen(true);
    }
}

void AppFacade::togglePalette() {
    bool open = !paletteOpen_;
    if (open) {
        // Flags are written directly instead of through the setters, so closing the others and
        // opening this one reach QML as a single signal.
        menuOpen_ = switcherOpen_ = helpOpen_ = false;
    }
    paletteOpen_ = open;
    emit overlaysChanged();
}

void AppFacade::toggleHelp() {
    bool open = !helpOpen_;
    if (open) {
        menuOpen_ = switcherOpen_ = paletteOpen_ = false;
    }
    helpOpen_ = open;
    emit overlaysChanged();
}

// Closes one overlay per call, with the licence coming between help and the palette. With help and
// the menu open, two calls return true and the third false.
bool AppFacade::closeTopmost() {
    if (helpOpen_) setHelpOpen(false);
    else if (licenseOpen_) setLicenseOpen(false);
    else if (paletteOpen_) setPaletteOpen(false);
    else if (menuOpen_) setMenuOpen(false);
    else if (switcherOpen_) setSwitcherOpen(false);
    else return false;
    return true;
}

void AppFacade::restart() {
    QString program = QCoreApplication::applicationFilePath();
    // The first argument is the program itself, which startDetached takes separately; the rest are
    // passed on unchanged.
    QStringList args = QCoreApplication::arguments().mid(1);
    emit aboutToRestart();
    QProcess::startDetached(program, args);
    // Only asks the event loop to end; this function still returns to its caller.
    QCoreApplication::exit(0);
}

void AppFacade::reportFailure(const QString& message) {
    std::cerr << "[Вельмора] сбой приложения: " << message.toStdString() << std::endl;
    // Each failure is logged, but the first one stays on screen, so follow-up errors do not hide
    // the cause.
    if (!failure_.isEmpty()) return;
    failure_ = message;
    emit failureChanged();
}

}  // namespace vm::ui
