#include "shell/shortcuts.h"

#include "shell/app.h"
#include "shell/navigation.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace vm::ui {

namespace {
// The physical K key: X11/XCB keycode 45 (evdev 37 + 8), Windows scan code 0x25,
// macOS virtual key 40.
bool isPhysicalK(const QKeyEvent& e) {
    const QString platform = QGuiApplication::platformName();
    quint32 sc = e.nativeScanCode();
    if (platform == QLatin1String("xcb")) return sc == 45;
    if (platform == QLatin1String("wayland")) return sc == 45 || sc == 37;
    if (platform == QLatin1String("windows")) return sc == 0x25;
    if (platform == QLatin1String("cocoa")) return e.nativeVirtualKey() == 40;
    return false;
}

bool focusInTextField() {
    QObject* f = QGuiApplication::focusObject();
    if (!f) return false;
    // Text inputs and text areas of Qt Quick (and their Controls subclasses).
    return f->inherits("QQuickTextInput") || f->inherits("QQuickTextEdit");
}
}  // namespace

void ensureFocusVisible(QQuickItem* item) {
    if (!item) return;
    const QRectF own(0, 0, item->width(), item->height());
    // From the innermost scrolling ancestor outwards: each brings the item (as it
    // now stands) into its own viewport, with a little room around it. A list lays
    // out the delegates it scrolls to and may move the item while doing so (rows of
    // unequal height are placed by estimate), so the walk repeats until nothing moves.
    for (int pass = 0; pass < 4; ++pass) {
        bool moved = false;
        for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
            if (!p->inherits("QQuickFlickable")) continue;
            auto* content = p->property("contentItem").value<QQuickItem*>();
            if (!content) continue;
            const QRectF r = item->mapRectToItem(content, own);
            const qreal viewH = p->height();
            const qreal y = p->property("contentY").toReal();
            const qreal originY = p->property("originY").toReal();
            const qreal contentH = p->property("contentHeight").toReal();
            const qreal margin = std::min<qreal>(24, std::max<qreal>(0, (viewH - r.height()) / 2));
            qreal next = y;
            if (r.height() + 2 * margin > viewH || r.top() - margin < y) next = r.top() - margin;
            else if (r.bottom() + margin > y + viewH) next = r.bottom() + margin - viewH;
            const qreal maxY = originY + std::max<qreal>(0, contentH - viewH);
            next = std::clamp(next, originY, maxY);
            if (std::abs(next - y) < 0.5) continue;
            // A list that keeps itself at its beginning lets go once it is scrolled.
            if (p->metaObject()->indexOfProperty("pinnedToTop") >= 0) p->setProperty("pinnedToTop", false);
            p->setProperty("contentY", next);
            if (p->inherits("QQuickItemView")) QMetaObject::invokeMethod(p, "forceLayout");
            moved = true;
        }
        if (!moved) break;
    }
}

bool isPaletteChord(const QKeyEvent& e) {
    const auto mods = e.modifiers();
    if (!(mods & (Qt::ControlModifier | Qt::MetaModifier))) return false;
    if (mods & Qt::AltModifier) return false;
    if (e.key() == Qt::Key_K) return true;
    const QString t = e.text();
    if (t == QLatin1String("k") || t == QLatin1String("K")) return true;
    // Ctrl often turns the text into a control character; the key code under the
    // Russian layout is the Cyrillic letter on that key.
    if (e.key() == 0x041B /* Л */ || t == QStringLiteral("л") || t == QStringLiteral("Л")) return true;
    return isPhysicalK(e);
}

bool isHelpKey(const QKeyEvent& e) {
    if (e.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)) return false;
    return e.text() == QLatin1String("?") || e.key() == Qt::Key_Question;
}

bool ShortcutFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !qobject_cast<QWindow*>(watched)) return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
        // Once the window has moved the focus, scroll it into view.
        QPointer<QQuickWindow> window = qobject_cast<QQuickWindow*>(watched);
        QTimer::singleShot(0, this, [window] {
            if (window) ensureFocusVisible(window->activeFocusItem());
        });
        return false;
    }
    const bool heroOpen = app_.heroShown();
    if (ke->key() == Qt::Key_Escape && !ke->isAutoRepeat()) return app_.nav()->closeTopmost();
    if (!heroOpen) return false;
    if (isPaletteChord(*ke)) {
        if (!ke->isAutoRepeat()) app_.togglePalette();
        return true;
    }
    if (isHelpKey(*ke) && !focusInTextField()) {
        app_.toggleHelp();
        return true;
    }
    return false;
}

}  // namespace vm::ui
