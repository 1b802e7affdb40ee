// velmora-cli print HERO OUT.pdf: the printed sheet of a stored hero (or of a
// character file) as a PDF, the same pages the program prints.
#include "cli/cli.h"
#include "engine/printsheet.h"
#include "engine/sheet.h"
#include "print/printpainter.h"

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace vm::cli {
namespace {

int print(Context& ctx) {
    if (ctx.args.size() != 2) return usageError(ctx, "[--data-dir DIR] print HERO OUT.pdf");
    const Loaded loaded = loadHero(ctx, ctx.args[0]);

    // Fonts and the painter need a GUI application; without a display, offscreen.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt wants a private runtime folder; without one it says so on stderr.
    std::string runtime;
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        char dir[] = "/tmp/velmora-cli-XXXXXX";
        if (mkdtemp(dir)) {
            runtime = dir;
            setenv("XDG_RUNTIME_DIR", dir, 1);
        }
    }
    struct RemoveRuntime {
        const std::string& dir;
        ~RemoveRuntime() {
            if (!dir.empty()) std::filesystem::remove_all(dir);
        }
    } removeRuntime{runtime};
    int argc = 1;
    char name[] = "velmora-cli";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    const PrintSheet sheet =
        buildPrintSheet(loaded.hero, computeSheet(loaded.hero, *loaded.library), *loaded.library);
    const QString failure = print::writePdf(sheet, QString::fromStdString(ctx.args[1]));
    if (!failure.isEmpty()) return reject(ctx, failure.toStdString());
    return 0;
}

Registrar r("print", "[--data-dir DIR] print HERO OUT.pdf", print);

}  // namespace
}  // namespace vm::cli
