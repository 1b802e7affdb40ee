// velmora-render-page TEXT_FILE OUT.png [FAMILY] [PIXELS]: a rule text rendered as a
// page image, for the fixtures of the screenshot import.
#include "render_page.h"

#include <QFile>

#include <iostream>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::cerr << "usage: velmora-render-page TEXT_FILE OUT.png [FAMILY] [PIXELS]\n";
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    vm::test::PageStyle style;
    if (argc > 3) style.family = QString::fromLocal8Bit(argv[3]);
    if (argc > 4) style.pixelSize = std::atoi(argv[4]);
    const QImage page = vm::test::renderPage(QString::fromUtf8(in.readAll()), style);
    return page.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
