#include "print/printpainter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <functional>

namespace vm::print {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Fonts of the three roles at a point size.
QFont display(qreal pt) {
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPointSizeF(pt);
    f.setBold(true);
    return f;
}
QFont body(qreal pt, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(pt);
    f.setBold(bold);
    return f;
}
QFont numbers(qreal pt, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPointSizeF(pt);
    f.setBold(bold);
    return f;
}

class Layout {
public:
    Layout(QPainter& p, QPagedPaintDevice& device, qreal width, qreal height)
        : p_(p), device_(device), width_(width), height_(height), mm_(device.logicalDpiY() / 25.4) {}

    // A group is measured first; it starts a new page when it does not fit.
    void group(const std::function<qreal(bool draw, qreal y)>& paint) {
        const qreal h = paint(false, y_);
        if (y_ > 0 && y_ + h > height_) {
            device_.newPage();
            y_ = 0;
        }
        y_ += paint(true, y_) + gap();
    }

    qreal mm(qreal v) const { return v * mm_; }
    qreal gap() const { return mm(4); }
    qreal width() const { return width_; }
    QPainter& painter() { return p_; }

    // A paragraph wrapped to `w`; returns its height.
    qreal text(bool draw, qreal x, qreal y, qreal w, const QString& s, const QFont& font, int flags = Qt::TextWordWrap) {
        p_.setFont(font);
        const QRectF r = p_.boundingRect(QRectF(x, y, w, 1e6), flags, s);
        if (draw) p_.drawText(QRectF(x, y, w, r.height()), flags, s);
        return r.height();
    }

    // A row of boxes: value (and sub) over a caption.
    qreal boxes(bool draw, qreal y, const std::vector<PrintBox>& boxes) {
        if (boxes.empty()) return 0;
        const qreal spacing = mm(2);
        const qreal w = (width_ - spacing * qreal(boxes.size() - 1)) / qreal(boxes.size());
        const bool withSub = std::any_of(boxes.begin(), boxes.end(), [](const PrintBox& b) { return !b.sub.empty(); });
        const qreal h = mm(withSub ? 17 : 13);
        if (draw) {
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                const PrintBox& b = boxes[i];
                const QRectF r(qreal(i) * (w + spacing), y, w, h);
                p_.setPen(QPen(Qt::black, mm(0.25)));
                p_.drawRoundedRect(r, mm(1.5), mm(1.5));
                const qreal top = r.top() + mm(1.5);
                if (withSub) {
                    p_.setFont(body(6.5, true));
                    p_.drawText(QRectF(r.left(), top, w, mm(3.5)), Qt::AlignHCenter | Qt::AlignTop, q(b.caption));
                    p_.setFont(numbers(13, true));
                    p_.drawText(QRectF(r.left(), top + mm(3.5), w, mm(6.5)), Qt::AlignCenter, q(b.value));
                    p_.setFont(numbers(8));
                    p_.drawText(QRectF(r.left(), top + mm(10), w, mm(4)), Qt::AlignCenter, q(b.sub));
                } else {
                    p_.setFont(numbers(12, true));
                    p_.drawText(QRectF(r.left(), top, w, mm(6.5)), Qt::AlignCenter, q(b.value));
                    p_.setFont(body(6.5));
                    p_.drawText(QRectF(r.left(), top + mm(6.5), w, mm(4)), Qt::AlignHCenter | Qt::AlignTop, q(b.caption));
                }
            }
        }
        return h;
    }

    // Columns side by side: a heading and rows of mark, name and value.
    qreal columns(bool draw, qreal y, const std::vector<PrintColumn>& cols) {
        if (cols.empty()) return 0;
        const qreal spacing = mm(6);
        const qreal w = (width_ - spacing * qreal(cols.size() - 1)) / qreal(cols.size());
        const qreal row = QFontMetricsF(body(8), &device_).height() * 1.15;
        qreal tallest = 0;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            const qreal x = qreal(i) * (w + spacing);
            qreal h = heading(draw, x, y, w, q(cols[i].title));
            for (const PrintRow& r : cols[i].rows) {
                if (draw) {
                    p_.setFont(body(8));
                    p_.drawText(QRectF(x, y + h, mm(4), row), Qt::AlignLeft | Qt::AlignVCenter, q(r.mark));
                    p_.drawText(QRectF(x + mm(4), y + h, w - mm(16), row), Qt::AlignLeft | Qt::AlignVCenter, q(r.name));
                    p_.setFont(numbers(8));
                    p_.drawText(QRectF(x + w - mm(12), y + h, mm(12), row), Qt::AlignRight | Qt::AlignVCenter, q(r.value));
                }
                h += row;
            }
            tallest = std::max(tallest, h);
        }
        return tallest;
    }

    qreal heading(bool draw, qreal x, qreal y, qreal w, const QString& s) {
        if (s.isEmpty()) return 0;
        const qreal h = text(draw, x, y, w, s, display(11), Qt::AlignLeft);
        if (draw) {
            p_.setPen(QPen(Qt::black, mm(0.2)));
            p_.drawLine(QPointF(x, y + h + mm(0.5)), QPointF(x + w, y + h + mm(0.5)));
        }
        return h + mm(1.5);
    }

private:
    QPainter& p_;
    QPagedPaintDevice& device_;
    qreal width_, height_, mm_;
    qreal y_ = 0;
};

}  // namespace

bool paintSheet(QPagedPaintDevice& device, const PrintSheet& sheet) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                                     QPageLayout::Millimeter));
    QPainter p;
    if (!p.begin(&device)) return false;
    const QRect area = device.pageLayout().paintRectPixels(device.logicalDpiX());
    Layout l(p, device, area.width(), area.height());
    p.setPen(Qt::black);

    // Name, identity and the headline numbers.
    l.group([&](bool draw, qreal y) {
        qreal h = l.text(draw, 0, y, l.width(), q(sheet.title), display(20));
        h += l.text(draw, 0, y + h, l.width(), q(sheet.line), body(9));
        h += l.mm(2);
        return h + l.boxes(draw, y + h, sheet.vitals);
    });
    for (const PrintSection& s : sheet.sections)
        l.group([&](bool draw, qreal y) {
            qreal h = l.heading(draw, 0, y, l.width(), q(s.title));
            h += l.boxes(draw, y + h, s.boxes);
            h += l.columns(draw, y + h, s.columns);
            for (const std::string& line : s.lines) h += l.text(draw, 0, y + h, l.width(), q(line), body(8.5)) + l.mm(1);
            return h;
        });
    l.group([&](bool draw, qreal y) { return l.text(draw, 0, y, l.width(), q(sheet.footer), body(7), Qt::AlignHCenter); });
    return p.end();
}

QString writePdf(const PrintSheet& sheet, const QString& path) {
    // The pages go to memory first, then to the file whole (a temporary file renamed
    // over it): a file that cannot be written leaves no half PDF and says why.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(300);
        writer.setTitle(QString::fromStdString(sheet.title));
        writer.setCreator(QStringLiteral("Вельмора"));
        if (!paintSheet(writer, sheet)) return QStringLiteral("Не удалось собрать PDF.");
    }
    const QFileInfo target(path);
    const QString dir = target.absolutePath();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (!QFileInfo(dir).isDir()) return QStringLiteral("Не удалось сохранить PDF: нет папки %1.").arg(dir);
        if (file.error() == QFileDevice::PermissionsError || !QFileInfo(dir).isWritable())
            return QStringLiteral("Не удалось сохранить PDF: нет прав на запись в %1.").arg(dir);
        return QStringLiteral("Не удалось сохранить PDF в %1: %2.").arg(dir, file.errorString());
    }
    const bool written = file.write(pdf.data()) == pdf.data().size();
    if (!written || !file.commit()) {
        if (file.error() == QFileDevice::ResourceError || file.error() == QFileDevice::WriteError)
            return QStringLiteral("Не удалось сохранить PDF: диск заполнен или недоступен (%1).").arg(dir);
        if (file.error() == QFileDevice::PermissionsError || file.error() == QFileDevice::RenameError)
            return QStringLiteral("Не удалось сохранить PDF: нет прав на запись в %1.").arg(dir);
        return QStringLiteral("Не удалось сохранить PDF в %1: %2.").arg(dir, file.errorString());
    }
    return {};
}

}  // namespace vm::print
