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
#include <QTextLayout>

#include <algorithm>
#include <functional>

namespace vm::print {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Fonts of the three roles at a point size.
QFont display(qreal pt) {
    QFont f(QStringLiteral("DejaVu Serif"));
    // Point sizes follow the resolution of the device, as mm() does, so type and boxes keep their
    // proportions.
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

// Pages are laid out twice: once to count them, once to paint, so that every page
// can say "стр. n из m". Sections flow: a section starts where the last one ended
// when its heading and first row fit there, and a paragraph longer than what is left
// of a page goes on, line by line, on the next one under the repeated heading.
class Layout {
public:
    Layout(QPainter& p, QPagedPaintDevice& device, qreal width, qreal height, bool draw, QString name, QString credit,
           int total)
        : p_(p), device_(device), width_(width), mm_(device.logicalDpiY() / 25.4), draw_(draw), name_(std::move(name)),
          credit_(std::move(credit)), total_(total) {
        height_ = height - footerHeight();
    }

    int pages() const { return page_; }
    bool drawing() const { return draw_; }
    qreal mm(qreal v) const { return v * mm_; }
    qreal gap() const { return mm(4); }
    qreal width() const { return width_; }
    qreal y() const { return y_; }
    void advance(qreal h) { y_ += h; }
    QPainter& painter() { return p_; }

    // Starts a new page unless `h` fits on what is left of this one (a page that is
    // still empty takes anything). True when a page was started.
    bool ensure(qreal h) {
        if (y_ <= 0 || y_ + h <= height_) return false;
        newPage();
        return true;
    }
    void newPage() {
        footer();
        if (draw_) device_.newPage();
        ++page_;
        y_ = 0;
    }

    // The running line at the foot of every page: the name, the credit and "стр. n из m".
    qreal footerHeight() const { return mm(6); }
    void footer() {
        if (!draw_) return;
        p_.setFont(body(8));
        const QRectF r(0, height_ + mm(2), width_, mm(4));
        p_.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, name_);
        p_.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter, credit_);
        p_.drawText(r, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("стр. %1 из %2").arg(page_).arg(total_));
    }

    // A paragraph wrapped to `w`, without page breaks; returns its height.
    qreal text(bool draw, qreal x, qreal y, qreal w, const QString& s, const QFont& font, int flags = Qt::TextWordWrap) {
        p_.setFont(font);
        const QRectF r = p_.boundingRect(QRectF(x, y, w, 1e6), flags, s);
        if (draw && draw_) p_.drawText(QRectF(x, y, w, r.height()), flags, s);
        return r.height();
    }

    // A paragraph at the current place that goes on to the next pages when it is
    // longer than what is left; `onNewPage` runs at the top of each new page.
    void flow(const QString& s, const QFont& font, const std::function<void()>& onNewPage) {
        QTextLayout layout(s, font, &device_);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        std::vector<QTextLine> lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width_);
            lines.push_back(line);
        }
        layout.endLayout();
        for (QTextLine& line : lines) {
            const qreal h = line.height();
            if (ensure(h)) onNewPage();
            if (draw_) line.draw(&p_, QPointF(0, y_ - line.y()));
            y_ += h;
        }
    }

    // A row of boxes: value (and sub) over a caption.
    qreal boxes(bool draw, qreal y, const std::vector<PrintBox>& boxes) {
        if (boxes.empty()) return 0;
        const qreal spacing = mm(2);
        const qreal w = (width_ - spacing * qreal(boxes.size() - 1)) / qreal(boxes.size());
        const bool withSub = std::any_of(boxes.begin(), boxes.end(), [](const PrintBox& b) { return !b.sub.empty(); });
        const qreal h = mm(withSub ? 18 : 14);
        if (draw && draw_) {
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                const PrintBox& b = boxes[i];
                const QRectF r(qreal(i) * (w + spacing), y, w, h);
                p_.setPen(QPen(Qt::black, mm(0.25)));
                p_.drawRoundedRect(r, mm(1.5), mm(1.5));
                const qreal top = r.top() + mm(1.5);
                if (withSub) {
                    p_.setFont(body(8, true));
                    p_.drawText(QRectF(r.left(), top, w, mm(4)), Qt::AlignHCenter | Qt::AlignTop, q(b.caption));
                    p_.setFont(numbers(13, true));
                    p_.drawText(QRectF(r.left(), top + mm(4), w, mm(6.5)), Qt::AlignCenter, q(b.value));
                    p_.setFont(numbers(8));
                    p_.drawText(QRectF(r.left(), top + mm(10.5), w, mm(4)), Qt::AlignCenter, q(b.sub));
                } else {
                    p_.setFont(numbers(12, true));
                    p_.drawText(QRectF(r.left(), top, w, mm(6.5)), Qt::AlignCenter, q(b.value));
                    p_.setFont(body(8));
                    p_.drawText(QRectF(r.left(), top + mm(6.5), w, mm(4.5)), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                                q(b.caption));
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
        const qreal row = QFontMetricsF(body(8.5), &device_).height() * 1.15;
        qreal tallest = 0;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            const qreal x = qreal(i) * (w + spacing);
            qreal h = heading(draw, x, y, w, q(cols[i].title));
            for (const PrintRow& r : cols[i].rows) {
                if (draw && draw_) {
                    p_.setFont(body(8.5));
                    p_.drawText(QRectF(x, y + h, mm(4), row), Qt::AlignLeft | Qt::AlignVCenter, q(r.mark));
                    p_.drawText(QRectF(x + mm(4), y + h, w - mm(22), row), Qt::AlignLeft | Qt::AlignVCenter, q(r.name));
                    p_.setFont(numbers(8.5));
                    p_.drawText(QRectF(x + w - mm(18), y + h, mm(18), row), Qt::AlignRight | Qt::AlignVCenter, q(r.value));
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
        if (draw && draw_) {
            p_.setPen(QPen(Qt::black, mm(0.2)));
            p_.drawLine(QPointF(x, y + h + mm(0.5)), QPointF(x + w, y + h + mm(0.5)));
        }
        return h + mm(1.5);
    }

private:
    QPainter& p_;
    QPagedPaintDevice& device_;
    qreal width_, height_ = 0, mm_;
    bool draw_;
    QString name_, credit_;
    int total_;
    qreal y_ = 0;
    int page_ = 1;
};

// One pass over the sheet; returns the number of pages it took.
int layOut(QPainter& p, QPagedPaintDevice& device, const QRect& area, const PrintSheet& sheet, bool draw, int total) {
    Layout l(p, device, area.width(), area.height(), draw, q(sheet.title), q(sheet.footer), total);
    p.setPen(Qt::black);

    // Name, identity and the headline numbers: kept together.
    {
        auto head = [&](bool d) {
            qreal h = l.text(d, 0, l.y(), l.width(), q(sheet.title), display(20));
            h += l.text(d, 0, l.y() + h, l.width(), q(sheet.line), body(9));
            h += l.mm(2);
            return h + l.boxes(d, l.y() + h, sheet.vitals);
        };
        l.advance(head(true) + l.gap());
    }
    for (const PrintSection& s : sheet.sections) {
        const QString title = q(s.title);
        // The heading, the boxes and the columns stay together, with the first line.
        auto block = [&](bool d) {
            const qreal y = l.y();
            qreal h = l.heading(d, 0, y, l.width(), title);
            h += l.boxes(d, y + h, s.boxes);
            h += l.columns(d, y + h, s.columns);
            return h;
        };
        const qreal firstLine = s.lines.empty() ? 0 : QFontMetricsF(body(8.5), &device).height();
        l.ensure(block(false) + firstLine);
        l.advance(block(true));
        for (const std::string& line : s.lines) {
            l.flow(q(line), body(8.5), [&] {
                if (!title.isEmpty()) l.advance(l.heading(true, 0, l.y(), l.width(), title + QStringLiteral(" (продолжение)")));
            });
            l.advance(l.mm(1));
        }
        l.advance(l.gap());
    }
    l.footer();
    return l.pages();
}

}  // namespace

bool paintSheet(QPagedPaintDevice& device, const PrintSheet& sheet) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                                     QPageLayout::Millimeter));
    QPainter p;
    if (!p.begin(&device)) return false;
    const QRect area = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const int total = layOut(p, device, area, sheet, false, 0);
    layOut(p, device, area, sheet, true, total);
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
