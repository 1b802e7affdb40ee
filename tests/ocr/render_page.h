#pragma once
// Renders a Russian rule text as a page image, as a screenshot of a rule book or a
// web page would show it: a font, a size, colours, an optional small rotation.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTextDocument>
#include <QTextOption>

namespace vm::test {

struct PageStyle {
    QString family = QStringLiteral("DejaVu Serif");
    int pixelSize = 20;
    QColor ink = Qt::black;
    QColor paper = Qt::white;
    double degrees = 0;  // rotation of the whole page
    int width = 900;
};

inline QImage renderPage(const QString& text, const PageStyle& style) {
    QFont font(style.family);
    font.setPixelSize(style.pixelSize);
    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    doc.setTextWidth(style.width - 80);
    doc.setPlainText(text);
    const int height = static_cast<int>(doc.size().height()) + 80;

    QImage page(style.width, height, QImage::Format_RGB32);
    page.fill(style.paper);
    {
        QPainter p(&page);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setPen(style.ink);
        p.setFont(font);
        p.translate(style.width / 2.0, height / 2.0);
        p.rotate(style.degrees);
        p.translate(-style.width / 2.0 + 40, -height / 2.0 + 40);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        p.drawText(QRectF(0, 0, style.width - 80, height - 80), text, option);
    }
    return page;
}

}  // namespace vm::test
