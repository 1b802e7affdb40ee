// velmora-drive: runs the real window headless on a data folder and plays a
// script against it; exit 0 when every line held, 1 with "line N: …" when one did
// not (any Qt or QML warning counts as a failure), 2 for a bad command line.
#include "app_adapter.h"
#include "driver.h"
#include "script.h"
#include "shell/filechooser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cstdio>
#include <iostream>

using namespace vm::drive;

namespace {

// Filled by collectMessages and emptied by takeWarnings; what it holds between two calls of
// takeWarnings is charged to the step that ran in between.
QStringList gWarnings;

// Debug and info messages are only echoed; warnings, criticals and the rest are also kept for
// takeWarnings, which is how a QML warning turns into a failed line. The source position is added
// when Qt supplies one.
void collectMessages(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    const QString where = ctx.file ? QStringLiteral(" (%1:%2)").arg(QString::fromUtf8(ctx.file)).arg(ctx.line) : QString();
    if (type == QtDebugMsg || type == QtInfoMsg) {
        fprintf(stderr, "%s\n", qPrintable(msg));
        return;
    }
    gWarnings << msg + where;
    fprintf(stderr, "WARNING: %s%s\n", qPrintable(msg), qPrintable(where));
}

const char* const kUsage =
    "usage: velmora-drive --data-dir DIR [--width W] [--height H] [--theme light|dark] [--seed N] [--shots DIR] SCRIPT|-\n";

struct Args {
    QString dataDir, theme, shots, script;
    int width = 1120, height = 840;
    std::optional<quint64> seed;
};

// Walks argv from index 1, past the program name. Returns nothing and fills *error at the first
// fault; dataDir and script are checked after the loop because options and the script may come in
// any order.
std::optional<Args> parseArgs(const QStringList& argv, QString* error) {
    Args a;
    for (int i = 1; i < argv.size(); ++i) {
        const QString& s = argv[i];
        // Steps i onto the option's value, so the loop's own ++i then moves past it. s stays bound
        // to the option itself, which keeps the messages naming it. The value is not inspected: in
        // `--width --height`, `--height` is taken as the width and refused by positive.
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= argv.size()) {
                *error = s + QStringLiteral(" needs a value");
                return std::nullopt;
            }
            return argv[++i];
        };
        // False comes with *error set, either by value or here. `--width 0` parses as a number but
        // still fails, since out must be above 0.
        auto positive = [&](int& out) {
            auto v = value();
            if (!v) return false;
            bool ok = false;
            out = v->toInt(&ok);
            if (!ok || out <= 0) *error = s + QStringLiteral(" needs a positive number");
            return ok && out > 0;
        };
        if (s == QLatin1String("--data-dir")) {
            auto v = value();
            if (!v) return std::nullopt;
            a.dataDir = *v;
        } else if (s == QLatin1String("--width")) {
            if (!positive(a.width)) return std::nullopt;
        } else if (s == QLatin1String("--height")) {
            if (!positive(a.height)) return std::nullopt;
        } else if (s == QLatin1String("--theme")) {
            auto v = value();
            if (!v) return std::nullopt;
            if (*v != QLatin1String("light") && *v != QLatin1String("dark")) {
                *error = QStringLiteral("--theme is light or dark");
                return std::nullopt;
            }
            a.theme = *v;
        } else if (s == QLatin1String("--seed")) {
            auto v = value();
            if (!v) return std::nullopt;
            bool ok = false;
            a.seed = v->toULongLong(&ok);
            if (!ok) {
                *error = QStringLiteral("--seed needs a whole number");
                return std::nullopt;
            }
        } else if (s == QLatin1String("--shots")) {
            auto v = value();
            if (!v) return std::nullopt;
            a.shots = *v;
        } else if (s == QLatin1String("-") || !s.startsWith(QLatin1String("--"))) {
            // A lone `-` means standard input; any other word without a leading `--` is a script
            // path, so `-x` is one too. Only one is accepted.
            if (!a.script.isEmpty()) {
                *error = QStringLiteral("one script only");
                return std::nullopt;
            }
            a.script = s;
        } else {
            *error = QStringLiteral("unknown option ") + s;
            return std::nullopt;
        }
    }
    if (a.dataDir.isEmpty() || a.script.isEmpty()) {
        *error = QStringLiteral("--data-dir and a script are required");
        return std::nullopt;
    }
    return a;
}

std::optional<QString> readScript(const QString& path) {
    QFile f;
    if (path == QLatin1String("-")) {
        if (!f.open(stdin, QIODevice::ReadOnly)) return std::nullopt;
    } else {
        f.setFileName(path);
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    }
    return QString::fromUtf8(f.readAll());
}

// File dialogs answered by `file` lines, in order.
struct FileAnswers {
    // line is kept so that an answer no dialog took can be reported at the `file` line that queued
    // it.
    struct Answer {
        int line;
        QString path;
    };
    QList<Answer> queued;
    QString fault;  // a dialog opened with nothing queued
};

void fail(int line, const QString& message) {
    const QString where = line > 0 ? QStringLiteral("line %1: ").arg(line) : QString();
    std::cerr << qPrintable(where + message) << std::endl;
}

QString takeWarnings() {
    QString w = gWarnings.join(QLatin1Char('\n'));
    gWarnings.clear();
    return w;
}

}  // namespace

int main(int argc, char* argv[]) {
    QStringList argList;
    for (int i = 0; i < argc; ++i) argList << QString::fromLocal8Bit(argv[i]);
    QString argError;
    const auto args = parseArgs(argList, &argError);
    if (!args) {
        std::cerr << qPrintable(argError) << "\n" << kUsage;
        return 2;
    }
    const auto text = readScript(args->script);
    if (!text) {
        std::cerr << "cannot read the script " << qPrintable(args->script) << std::endl;
        return 2;
    }
    const Script script = parseScript(*text);
    if (!script.errors.isEmpty()) {
        // All faulty lines are reported together, and no command runs, not even those before the
        // first fault.
        for (const ScriptError& e : script.errors) fail(e.line, e.message);
        return 1;
    }
    // Relative paths in `file` lines start from the script's folder; a script from standard input
    // has none, so the current folder serves.
    const QDir scriptDir = args->script == QLatin1String("-") ? QDir::current() : QFileInfo(args->script).absoluteDir();

    // The program's own folders (configuration, data, runtime) are private to the run.
    QTemporaryDir home;
    // The environment is set before QApplication because Qt picks its platform plugin while
    // constructing it. home is declared earlier than the application, so the folders outlast it.
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toUtf8());
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    // Qt warns about a runtime folder that others can enter, and a warning would fail the run.
    QFile::setPermissions(QDir(home.path()).filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QDir(home.path()).filePath("runtime").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before QApplication so that warnings from its construction are caught by the start
    // check too.
    qInstallMessageHandler(collectMessages);

    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Вельмора"));
    QApplication::setOrganizationDomain(QStringLiteral("velmora.app"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    if (!args->shots.isEmpty() && !QDir().mkpath(args->shots)) {
        std::cerr << "cannot create " << qPrintable(args->shots) << std::endl;
        return 2;
    }

    FileAnswers files;
    // Each dialog takes the oldest queued path. With none left the callback can only return an
    // empty string, so it leaves the reason in files.fault for the command loop to pick up.
    vm::ui::setFileAnswer([&files](const vm::ui::FileRequest& r) {
        if (files.queued.isEmpty()) {
            files.fault = QStringLiteral("a file dialog (\"%1\") opened with no answer queued; put `file PATH` before").arg(r.title);
            return QString();
        }
        return files.queued.takeFirst().path;
    });

    QString error;
    auto app = AppAdapter::start({args->dataDir, QSize(args->width, args->height), args->theme, args->seed}, &error);
    if (!app) {
        fail(0, QStringLiteral("start: ") + error);
        return 1;
    }
    QQuickWindow* window = app->window();
    window->show();
    window->requestActivate();
    if (!QTest::qWaitForWindowExposed(window)) {
        fail(0, QStringLiteral("start: the window was never shown"));
        return 1;
    }
    (void)QTest::qWaitForWindowActive(window);
    Driver driver(window);
    // Waiting here charges warnings from the first frames to the start, and the first command
    // meets a window at rest.
    driver.settle();
    if (QString w = takeWarnings(); !w.isEmpty()) {
        fail(0, QStringLiteral("start: Qt warnings:\n") + w);
        return 1;
    }

    QTextStream out(stdout);
    int failedLine = 0;
    QString failure;
    for (const Command& c : script.commands) {
        failure.clear();
        switch (c.op) {
        case Op::Open:
            failure = app->openHero(c.name);
            driver.settle();
            break;
        case Op::Click:
            failure = driver.click(c.name, c.ordinal);
            // An activation by press action still counts as held; the note only tells the reader
            // that no mouse click was delivered.
            if (failure.isEmpty() && !driver.lastClickByMouse())
                std::cerr << "line " << c.line << ": note: the centre of \"" << qPrintable(c.name)
                          << "\" is covered; it was activated by its press action" << std::endl;
            break;
        case Op::Type: failure = driver.type(c.name, c.text); break;
        case Op::Key: failure = driver.key(c.chord); break;
        case Op::See: failure = driver.see(c.name, true); break;
        case Op::SeeNot: failure = driver.see(c.name, false); break;
        case Op::WaitFor: failure = driver.waitFor(c.name); break;
        case Op::Link: failure = driver.link(c.name); break;
        case Op::Width: failure = driver.resize(c.number); break;
        case Op::Theme:
            app->setTheme(c.name);
            driver.settle();
            if (app->theme() != c.name) failure = QStringLiteral("the theme is still %1").arg(app->theme());
            break;
        case Op::Wait: driver.wait(c.number); break;
        case Op::Shot: failure = driver.shot(args->shots, c.name); break;
        case Op::Dump:
            driver.dump(out);
            out.flush();
            break;
        case Op::File: {
            // Only queued: the path is used when a later command opens a dialog, so a `file` line
            // must precede that command. `../a.json` in a script in /t/s becomes /t/a.json.
            const QString path = QDir::isAbsolutePath(c.name) ? c.name : scriptDir.filePath(c.name);
            files.queued << FileAnswers::Answer{c.line, QDir::cleanPath(path)};
            break;
        }
        }
        // A command's own message wins over a dialog fault, and both win over warnings;
        // takeWarnings still runs each time, so nothing carries over.
        if (failure.isEmpty() && !files.fault.isEmpty()) failure = files.fault;
        if (QString w = takeWarnings(); failure.isEmpty() && !w.isEmpty()) failure = QStringLiteral("Qt warnings:\n") + w;
        if (!failure.isEmpty()) {
            failedLine = c.line;
            break;
        }
    }
    // A queued path that no dialog took means the script expected one that never opened, so an
    // otherwise successful run fails at that `file` line.
    if (!failedLine && !files.queued.isEmpty()) {
        failedLine = files.queued.front().line;
        failure = QStringLiteral("no file dialog asked for %1").arg(files.queued.front().path);
    }

    // The callback refers to the local files, so it is dropped before the application is closed.
    vm::ui::setFileAnswer({});
    app->close();
    QCoreApplication::processEvents();
    // Warnings at closing count only when the script itself held; otherwise the failed line is
    // reported in their place.
    if (QString w = takeWarnings(); !w.isEmpty() && !failedLine) {
        fail(0, QStringLiteral("closing: Qt warnings:\n") + w);
        return 1;
    }
    if (failedLine) {
        fail(failedLine, failure);
        return 1;
    }
    out << "velmora-drive: " << script.commands.size() << " lines held" << Qt::endl;
    return 0;
}
