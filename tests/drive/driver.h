#pragma once
// Finding things on a Qt Quick window the way a person does (by the name a
// control announces or the text it shows) and acting on them with real mouse
// and key events. Knows nothing of the program: it works on any QQuickWindow.
//
// Shown: the item and every ancestor are visible, the product of their
// opacities is above 0, it has a non-zero size and it meets the window. Inside a
// Flickable what counts is the Flickable's viewport (anything reachable by
// scrolling is shown; clicks scroll it into view first); other clipping
// ancestors cut it. Popups live under the window's overlay item, so they are
// part of the same tree.
//
// Names: the Accessible.name attached property. Its attached object is a QObject
// child of the item (class QQuickAccessibleAttached); the driver reads its `name`
// and `role` properties. Accessibility is never switched on: with it on, Qt Quick
// would give every Text and button an automatic name equal to its text, and the
// name/text distinction below would vanish.
//
// Reading order: top-to-bottom, then left-to-right, by the scene position of the
// item's top-left corner (whole pixels; ties keep tree order).
#include "script.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <functional>

#include <atomic>

class QTextStream;

namespace vm::drive {

// One shown item that says something: a control, a field or a text.
struct Seen {
    QQuickItem* item = nullptr;
    QString name;         // Accessible.name (empty when not set)
    QString text;         // a Text's text (plain) or a field's text
    QString placeholder;  // fields: the placeholder text
    QString role;         // the Accessible role ("Button", "MenuItem"), else "Text", "Field", "Item"
    QQuickItem* owner = nullptr;  // a Text inside a control: that control
    QPointF pos;          // scene position of the top-left corner
    bool control = false; // a person can click it
    bool field = false;   // a person can type into it
    bool enabled = true;
    bool covered = false; // beneath a modal popup's dimmer: seen, but a click cannot reach it
};

QString accessibleName(const QQuickItem* item);
// The QAccessible::Role set with Accessible.role, or -1.
int accessibleRole(const QQuickItem* item);
bool isControl(const QQuickItem* item);
bool isField(const QQuickItem* item);
bool isShown(const QQuickItem* item);
// The part of the item a person can see or scroll to, in scene coordinates (empty when none).
QRectF reachRect(const QQuickItem* item);

// Every shown control, field and non-empty text of the window, in reading order.
QList<Seen> scan(QQuickWindow* window);

struct Pick {
    QQuickItem* item = nullptr;
    QString error;  // why nothing was picked
};

// The enabled control whose name is `name`, or when none has that name, whose
// shown text (a Text inside it) is `name`. ordinal 0: exactly one must match;
// K: the K-th in reading order.
Pick pickControl(const QList<Seen>& seen, const QString& name, int ordinal);
// The enabled field whose name is `name`, or when none has that name, whose placeholder is.
Pick pickField(const QList<Seen>& seen, const QString& name);
// Items showing `text`: a name equal to it, or a text (Text or field) containing it.
QList<Seen> showing(const QList<Seen>& seen, const QString& text);

// One line of `dump`: role, name, text, placeholder, flags.
QString describe(const Seen& s);
// The names (or texts) of the shown controls, for failure messages.
QString listControls(const QList<Seen>& seen);

// The topmost item under a scene point that would take a left click (or a modal
// dimmer covering it); nullptr when none.
QQuickItem* itemAt(QQuickWindow* window, QPointF scenePoint);

class Driver {
public:
    explicit Driver(QQuickWindow* window);
    QQuickWindow* window() const { return window_; }

    // Processes events, then waits (bounded) until frames stop coming: animations
    // and transitions keep the window rendering, a quiet gap means they are done.
    void settle();

    // Each returns an empty string when it held, else what it saw.
    QString click(const QString& name, int ordinal);
    QString type(const QString& name, const QString& text);
    QString key(const Chord& chord);
    QString see(const QString& text, bool expected);
    // Activates the one shown link (in a rich text) whose words are `text`.
    QString link(const QString& text);
    QString resize(int width);
    QString shot(const QString& dir, const QString& name);
    void dump(QTextStream& out);
    void wait(int ms);
    // Waits (at most 60 s) until something shown says TEXT: work on another thread.
    QString waitFor(const QString& text);

    // How the last click was delivered: true for a mouse click, false for the press action.
    bool lastClickByMouse() const { return lastClickByMouse_; }

private:
    void scrollIntoView(QQuickItem* item);
    // What is shown, once `done` holds for it: lists create their rows only near
    // their viewport, so when `done` does not hold for the window as it is, each
    // visible list is scrolled a page at a time from its start until it does (and
    // left there); a list where it never does goes back to where it was.
    QList<Seen> scanUntil(const std::function<bool(const QList<Seen>&)>& done);
    void sendKey(int key, Qt::KeyboardModifiers modifiers, const QString& text);

    QQuickWindow* window_;
    std::atomic<int> frames_{0};
    bool lastClickByMouse_ = false;
};

}  // namespace vm::drive
