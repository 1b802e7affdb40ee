/*
 * Works a Qt Quick window the way a person would, finding things by what they show. scan()
 * flattens the item tree into Seen records in reading order, the pick functions choose one record
 * from such a list, and the Driver methods scroll to it, send it input and wait in settle() until
 * the window stops drawing. Steps return an empty string on success and a readable message on
 * failure. Records hold plain item pointers, so a list is good only until events run; targets
 * needed longer are held in a QPointer. The frame counter, raised by the window's frameSwapped
 * signal, is what settle() watches.
 */
#include "driver.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QTest>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace vm::drive {

namespace {

// Frames must stop for this long before the window counts as settled; a running
// animation renders a frame every ~16 ms.
constexpr int kQuietMs = 60;
// A settle never waits longer than this (an endless animation must not hang a run).
constexpr int kSettleLimitMs = 3000;

// The attached Accessible object is a direct child of its item and is recognised by class name,
// which needs no private Qt header. Null when the item has none.
const QObject* attachedAccessible(const QQuickItem* item) {
    for (const QObject* c : item->children())
        if (c->inherits("QQuickAccessibleAttached")) return c;
    return nullptr;
}

QString roleName(int role) {
    const QMetaEnum e = QMetaEnum::fromType<QAccessible::Role>();
    // valueToKey returns null for a number the enum has no name for; the number is shown then.
    const char* key = e.valueToKey(role);
    return key ? QString::fromLatin1(key) : QString::number(role);
}

// Roles of things a person clicks.
bool clickableRole(int role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::MenuItem:
    case QAccessible::ListItem:
    case QAccessible::PageTab:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

// Opacity multiplies down the tree: 0.5 inside 0.5 shows as 0.25, and a zero at any ancestor hides
// the item although its own value is 1.
qreal effectiveOpacity(const QQuickItem* item) {
    qreal o = 1;
    for (const QQuickItem* p = item; p; p = p->parentItem()) o *= p->opacity();
    return o;
}

// For a rotated or scaled item this is the bounding box in the scene.
QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// What a Text shows, without markup.
QString shownText(const QQuickItem* item) {
    QString text = item->property("text").toString();
    // AutoText counts as rich only when Qt would guess so from the text. Markdown is returned with
    // its marks.
    const int format = item->property("textFormat").toInt();
    // Text.PlainText 0, RichText 1, AutoText 2, StyledText 4, MarkdownText 3.
    const bool rich = format == 1 || format == 4 || (format == 2 && Qt::mightBeRichText(text));
    if (rich) text = QTextDocumentFragment::fromHtml(text).toPlainText();
    return text;
}

// Icon fonts draw glyphs from the Private Use Area; such a text names nothing.
bool iconGlyphsOnly(const QString& text) {
    // Without this the loop would find nothing against an empty text and call it an icon.
    if (text.isEmpty()) return false;
    // Goes by whole code points, because private-use characters above U+FFFF take two QChars, and
    // neither half has the private-use category.
    for (char32_t c : text.toUcs4())
        if (QChar::category(c) != QChar::Other_PrivateUse && !QChar::isSpace(c)) return false;
    return true;
}

QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// The top left corner in scene coordinates, rounded to whole pixels.
QString at(const Seen& s) {
    return QStringLiteral("at (%1, %2)").arg(qRound(s.pos.x())).arg(qRound(s.pos.y()));
}

// The label a control goes by in lists: its name, else the texts inside it.
QString label(const Seen& control, const QList<Seen>& seen) {
    // Texts are matched by owner, the nearest control around them, so a button nested in a card
    // lends the card none of its words.
    if (!control.name.isEmpty()) return control.name;
    QStringList texts;
    for (const Seen& s : seen)
        if (s.owner == control.item && !s.text.isEmpty()) texts << s.text;
    return texts.isEmpty() ? QStringLiteral("(no name)") : texts.join(QLatin1Char(' '));
}

// By text, one Text inside the control must equal the name in full. A button with the texts Save
// and All answers to either, but not to "Save All", though label() lists it that way.
bool pickable(const Seen& s, const QString& name, const QList<Seen>& seen, bool byText) {
    if (!s.control) return false;
    if (!byText) return s.name == name;
    for (const Seen& t : seen)
        if (t.owner == s.item && t.text == name) return true;
    return false;
}

// Ordinal selection over the matches of one rule; `what` names them in messages.
Pick choose(const QList<const Seen*>& matches, const QString& name, int ordinal, const QString& what) {
    // Ordinal 0 means none was given, and then exactly one match is required: guessing among
    // several could act on the wrong item. Ordinals count from 1, so #2 takes matches[1].
    Pick p;
    if (ordinal == 0 && matches.size() == 1) {
        p.item = matches.front()->item;
        return p;
    }
    if (ordinal > 0 && ordinal <= matches.size()) {
        p.item = matches[ordinal - 1]->item;
        return p;
    }
    QStringList where;
    for (int i = 0; i < matches.size(); ++i) where << QStringLiteral("#%1 %2").arg(i + 1).arg(at(*matches[i]));
    // The numbers are filled in first and the texts last, in a single arg() call, so a name that
    // itself contains %1 is not taken for a placeholder.
    if (ordinal > 0)
        p.error = QStringLiteral("#%1 asked, but %2 %3 %4: %5")
                      .arg(ordinal).arg(matches.size()).arg(what, quoted(name), where.join(QStringLiteral(", ")));
    else
        p.error = QStringLiteral("%1 %2 %3 (add #1…#%1): %4")
                      .arg(matches.size()).arg(what, quoted(name), where.join(QStringLiteral(", ")));
    return p;
}

}  // namespace

QString accessibleName(const QQuickItem* item) {
    const QObject* a = attachedAccessible(item);
    return a ? a->property("name").toString() : QString();
}

// Gives -1 both for no Accessible object and for one that sets no role, so callers have one value
// to test.
int accessibleRole(const QQuickItem* item) {
    const QObject* a = attachedAccessible(item);
    if (!a) return -1;
    const int role = a->property("role").toInt();
    return role == QAccessible::NoRole ? -1 : role;
}

// Class names are matched through inheritance, so text fields and areas built on these two types
// count as well.
bool isField(const QQuickItem* item) { return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"); }

// A clickable role alone is not enough: the item must also take the left button, or a click on it
// would do nothing.
bool isControl(const QQuickItem* item) {
    if (item->inherits("QQuickAbstractButton")) return true;
    return clickableRole(accessibleRole(item)) && (item->acceptedMouseButtons() & Qt::LeftButton);
}

// The part of the scene in which the item can be seen, now or after scrolling. Empty when it is in
// no window or is cut off entirely.
QRectF reachRect(const QQuickItem* item) {
    const QQuickWindow* window = item->window();
    if (!window) return {};
    QRectF r = sceneRect(item);
    // Stops once nothing is left. Otherwise a Flickable further up would replace the empty
    // rectangle with its own and bring back an item that is clipped away.
    for (const QQuickItem* p = item->parentItem(); p && !r.isEmpty(); p = p->parentItem()) {
        // Replaces the rectangle instead of cutting it: a row at y 2000 in a list 600 high counts
        // as reachable anywhere in the list. Clipping items above the list still cut the result.
        if (p->inherits("QQuickFlickable")) r = sceneRect(p);  // reachable by scrolling
        else if (p->clip()) r &= sceneRect(p);
    }
    return r & QRectF(0, 0, window->width(), window->height());
}

// isVisible() already takes the ancestors into account, but opacity() does not, hence the product
// over the whole chain.
bool isShown(const QQuickItem* item) {
    return item->isVisible() && effectiveOpacity(item) > 0 && item->width() > 0 && item->height() > 0 &&
           !reachRect(item).isEmpty();
}

QList<Seen> scan(QQuickWindow* window) {
    QList<Seen> out;
    // Carries the nearest enclosing control down the tree, so a Text can record which control it
    // belongs to.
    std::function<void(QQuickItem*, QQuickItem*)> walk = [&](QQuickItem* item, QQuickItem* control) {
        // Invisible or transparent: so is everything under it.
        if (!item->isVisible() || item->opacity() <= 0) return;
        const bool itemIsControl = isControl(item);
        // Only the record is skipped for an item without size or reach; its children are still
        // walked, since they may lie outside its bounds.
        if (item->width() > 0 && item->height() > 0 && !reachRect(item).isEmpty()) {
            Seen s;
            s.item = item;
            s.name = accessibleName(item);
            s.pos = item->mapToScene(QPointF(0, 0));
            s.enabled = item->isEnabled();
            s.control = itemIsControl;
            s.field = isField(item);
            const int role = accessibleRole(item);
            if (s.field) {
                s.text = item->property("text").toString();
                s.placeholder = item->property("placeholderText").toString();
            } else if (item->inherits("QQuickText")) {
                s.text = shownText(item);
                // An icon glyph would otherwise be listed and would become part of its button's
                // label.
                if (iconGlyphsOnly(s.text)) s.text.clear();
                s.owner = control;
            }
            // An accessible role wins; without one the role is derived from what kind of item it
            // is.
            s.role = role >= 0 ? roleName(role)
                   : s.field ? QStringLiteral("Field")
                   : item->inherits("QQuickText") ? QStringLiteral("Text")
                   : s.control ? QStringLiteral("Button") : QStringLiteral("Item");
            // Leaves out plain layout items, which have nothing to find them by.
            if (s.control || s.field || !s.name.isEmpty() || !s.text.isEmpty()) out << s;
        }
        // A control inside a control takes over as owner for everything beneath it.
        QQuickItem* inner = itemIsControl ? item : control;
        for (QQuickItem* c : item->childItems()) walk(c, inner);
    };
    walk(window->contentItem(), nullptr);
    // A modal popup's dimmer covers everything beneath it: what the overlay holds above
    // the topmost shown dimmer is open to clicks, the rest is only seen.
    for (QQuickItem* top : window->contentItem()->childItems()) {
        if (!top->inherits("QQuickOverlay")) continue;
        QList<QQuickItem*> kids = top->childItems();
        // childItems() ignores z. The stable sort gives stacking order, where equal z keeps the
        // later sibling on top.
        std::stable_sort(kids.begin(), kids.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
        // Going from the top down, the first visible child that is not a popup is taken as the
        // dimmer. With popup A, dimmer, popup B from bottom to top, only what lies in B stays
        // uncovered.
        for (int i = static_cast<int>(kids.size()) - 1; i >= 0; --i) {
            if (!kids[i]->isVisible() || kids[i]->inherits("QQuickPopupItem")) continue;
            const QList<QQuickItem*> open = kids.mid(i + 1);
            for (Seen& s : out) {
                s.covered = true;
                // An item is open to clicks when it, or an ancestor, is one of the overlay
                // children above the dimmer.
                for (QQuickItem* p = s.item; p; p = p->parentItem())
                    if (open.contains(p)) {
                        s.covered = false;
                        break;
                    }
            }
            break;
        }
    }
    // Reading order, top to bottom and then left to right; the #K ordinals count in it. Rounding
    // puts y 9.8 and 10.2 on one row, so a fraction of a pixel cannot turn neighbours round.
    std::stable_sort(out.begin(), out.end(), [](const Seen& a, const Seen& b) {
        const int ay = qRound(a.pos.y()), by = qRound(b.pos.y());
        return ay != by ? ay < by : qRound(a.pos.x()) < qRound(b.pos.x());
    });
    return out;
}

// Tries accessible names first and inner texts only when no shown control has that name, even a
// disabled one. The result keeps an item pointer from the list passed in.
Pick pickControl(const QList<Seen>& seen, const QString& name, int ordinal) {
    for (bool byText : {false, true}) {
        QList<const Seen*> enabled, disabled;
        for (const Seen& s : seen)
            if (pickable(s, name, seen, byText)) (s.enabled ? enabled : disabled) << &s;
        // Without #K, controls a modal popup covers give way to those the popup holds.
        if (ordinal == 0 && std::any_of(enabled.begin(), enabled.end(), [](const Seen* s) { return !s->covered; }))
            enabled.removeIf([](const Seen* s) { return s->covered; });
        if (!enabled.isEmpty())
            return choose(enabled, name, ordinal, byText ? QStringLiteral("controls show") : QStringLiteral("controls named"));
        // Reached only when every match is disabled, so the message says so instead of claiming
        // that there is no such control.
        if (!disabled.isEmpty()) {
            Pick p;
            p.error = QStringLiteral("%1 is disabled (%2)").arg(quoted(name), at(*disabled.front()));
            return p;
        }
    }
    Pick p;
    p.error = QStringLiteral("no shown control is named or shows %1; controls on screen:\n%2").arg(quoted(name), listControls(seen));
    return p;
}

// Name first, then placeholder. No ordinal can be given, so two matching fields are an error.
// Disabled fields are passed over, but the message lists them with their state.
Pick pickField(const QList<Seen>& seen, const QString& name) {
    for (bool byPlaceholder : {false, true}) {
        QList<const Seen*> matches;
        for (const Seen& s : seen)
            if (s.field && s.enabled && (byPlaceholder ? s.placeholder : s.name) == name) matches << &s;
        if (!matches.isEmpty())
            return choose(matches, name, 0, byPlaceholder ? QStringLiteral("fields have the placeholder") : QStringLiteral("fields named"));
    }
    QStringList fields;
    for (const Seen& s : seen)
        if (s.field) fields << QStringLiteral("  ") + describe(s);
    Pick p;
    p.error = QStringLiteral("no shown, enabled field is named or has the placeholder %1; fields on screen:%2")
                  .arg(quoted(name), fields.isEmpty() ? QStringLiteral(" none") : QLatin1Char('\n') + fields.join(QLatin1Char('\n')));
    return p;
}

// An accessible name must match in full, while a shown text need only contain the words.
// Placeholders are not searched.
QList<Seen> showing(const QList<Seen>& seen, const QString& text) {
    QList<Seen> out;
    for (const Seen& s : seen)
        if (s.name == text || (!s.text.isEmpty() && s.text.contains(text))) out << s;
    return out;
}

QString describe(const Seen& s) {
    QString line = s.role.leftJustified(11);
    if (!s.name.isEmpty()) line += QStringLiteral(" name=") + quoted(s.name);
    // A text equal to the name is not printed twice.
    if (!s.text.isEmpty() && s.text != s.name) line += QStringLiteral(" text=") + quoted(s.text);
    if (!s.placeholder.isEmpty()) line += QStringLiteral(" placeholder=") + quoted(s.placeholder);
    if (!s.enabled) line += QStringLiteral(" (disabled)");
    return line;
}

QString listControls(const QList<Seen>& seen) {
    QStringList lines;
    for (const Seen& s : seen)
        if (s.control)
            lines << QStringLiteral("  %1 %2%3").arg(s.role, quoted(label(s, seen)), s.enabled ? QString() : QStringLiteral(" (disabled)"));
    return lines.isEmpty() ? QStringLiteral("  none") : lines.join(QLatin1Char('\n'));
}

// Finds which item a left click at this point would reach, trying children from the top down
// before their parent. Null means nothing there would take it.
QQuickItem* itemAt(QQuickWindow* window, QPointF scenePoint) {
    std::function<QQuickItem*(QQuickItem*)> hit = [&](QQuickItem* item) -> QQuickItem* {
        if (!item->isVisible()) return nullptr;
        const bool inside = item->contains(item->mapFromScene(scenePoint));
        // A clipping item hides its children outside its bounds; without clip a child that sticks
        // out can still be hit.
        if (item->clip() && !inside) return nullptr;
        QList<QQuickItem*> kids = item->childItems();
        std::stable_sort(kids.begin(), kids.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (QQuickItem* h = hit(*it)) return h;
        if (!inside) return nullptr;
        // The overlay passes clicks through, except where a modal popup's dimmer lies.
        if (item->inherits("QQuickOverlay")) return nullptr;
        QQuickItem* parent = item->parentItem();
        // The dimmer is returned whatever buttons it accepts, because it blocks the click. That is
        // how click() learns that its target is covered.
        if (parent && parent->inherits("QQuickOverlay") && !item->inherits("QQuickPopupItem")) return item;
        // Null lets the caller's loop go on to the sibling below, as an unaccepted press would.
        if (!item->isEnabled() || !(item->acceptedMouseButtons() & Qt::LeftButton)) return nullptr;
        // A Text takes left buttons for its links only; elsewhere the click goes on beneath.
        if (item->inherits("QQuickText")) {
            const QPointF local = item->mapFromScene(scenePoint);
            QString link;
            QMetaObject::invokeMethod(item, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, local.x()), Q_ARG(qreal, local.y()));
            if (link.isEmpty()) return nullptr;
        }
        return item;
    };
    return hit(window->contentItem());
}

Driver::Driver(QQuickWindow* window) : window_(window) {
    // The signal can come from the render thread. A direct connection counts the frame there and
    // then, so the count does not wait for the main event loop.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] { frames_.fetch_add(1); }, Qt::DirectConnection);
}

void Driver::settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    // One clock limits the whole wait, the other restarts with every new frame. An animation
    // drawing every 16 ms never leaves 60 ms of quiet and runs to the 3000 ms limit, while a still
    // window returns after about 60.
    QElapsedTimer total, quiet;
    total.start();
    quiet.start();
    int last = frames_.load();
    while (total.elapsed() < kSettleLimitMs) {
        QTest::qWait(5);
        const int now = frames_.load();
        if (now != last) {
            last = now;
            quiet.restart();
        } else if (quiet.elapsed() >= kQuietMs) {
            break;
        }
    }
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// Moves every Flickable around the item, the innermost first. The rectangle is mapped anew for
// each, because moving an inner one shifts the item inside the outer one.
void Driver::scrollIntoView(QQuickItem* item) {
    constexpr qreal margin = 8;
    for (QQuickItem* f = item->parentItem(); f; f = f->parentItem()) {
        if (!f->inherits("QQuickFlickable")) continue;
        const QRectF r = item->mapRectToItem(f, QRectF(0, 0, item->width(), item->height()));
        auto axis = [&](const char* posName, qreal lo, qreal hi, qreal viewport, const char* origin, const char* extent,
                        const char* marginBefore, const char* marginAfter) {
            // Zero when the item already fits. In a view 400 high an item from 380 to 440 moves by
            // 48, which leaves 8 below it. One from 100 to 700 cannot fit, so the smaller value,
            // 92, puts its top 8 below the edge.
            qreal delta = 0;
            if (lo < 0) delta = lo - margin;
            else if (hi > viewport) delta = std::min(hi - viewport + margin, lo - margin);
            if (delta == 0) return;
            // The origin of a list's content need not be 0, so both limits are counted from it.
            const qreal minPos = f->property(origin).toReal() - f->property(marginBefore).toReal();
            const qreal maxPos = f->property(origin).toReal() + f->property(extent).toReal() +
                                 f->property(marginAfter).toReal() - viewport;
            const qreal now = f->property(posName).toReal();
            // With content shorter than the view maxPos falls below minPos, and std::clamp is
            // undefined for reversed bounds; the inner max prevents that.
            f->setProperty(posName, std::clamp(now + delta, minPos, std::max(minPos, maxPos)));
        };
        axis("contentY", r.top(), r.bottom(), f->height(), "originY", "contentHeight", "topMargin", "bottomMargin");
        axis("contentX", r.left(), r.right(), f->width(), "originX", "contentWidth", "leftMargin", "rightMargin");
    }
}

// Item views create rows only near their visible part, so a miss in the first scan is followed by
// paging through each view. On success the view stays where the match was found; otherwise it goes
// back to where it stood.
QList<Seen> Driver::scanUntil(const std::function<bool(const QList<Seen>&)>& done) {
    QList<Seen> seen = scan(window_);
    if (done(seen)) return seen;
    // Running events can destroy a view while another is being paged, so the pointers must notice
    // deletion.
    QList<QPointer<QQuickItem>> views;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible()) return;
        if (item->inherits("QQuickItemView")) views << item;
        for (QQuickItem* c : item->childItems()) walk(c);
    };
    walk(window_->contentItem());
    for (const QPointer<QQuickItem>& view : views) {
        if (!view) continue;
        const qreal start = view->property("contentY").toReal();
        // Worked out anew for every page, because a list corrects its estimated height and origin
        // as rows are made.
        auto bound = [&](bool top) {
            const qreal origin = view->property("originY").toReal();
            if (top) return origin - view->property("topMargin").toReal();
            return origin + view->property("contentHeight").toReal() + view->property("bottomMargin").toReal() -
                   view->height();
        };
        qreal y = bound(true);
        // Bounded by the rows (every page shows at least one) and by time: a list
        // whose estimated height keeps growing cannot page on for ever.
        const int pages = std::min(400, view->property("count").toInt() + 2);
        QElapsedTimer clock;
        clock.start();
        for (int page = 0; page < pages && view && clock.elapsed() < 15000; ++page) {
            // For a list shorter than its view the bottom bound lies above the top one; the larger
            // of the two keeps it at the top.
            const qreal end = std::max(bound(true), bound(false));
            // A list makes the rows of a new position as it moves; no frame is needed.
            view->setProperty("contentY", std::min(y, end));
            QCoreApplication::processEvents();
            // The rows it let go of are deleted now, not when the script ends.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            seen = scan(window_);
            if (done(seen)) {
                settle();
                // Scans once more because settling may have moved or replaced the items just
                // found.
                return scan(window_);
            }
            if (y >= end) break;
            // Steps by nine tenths of the height, 450 for a view of 500, so a row cut at one edge
            // is whole on the next page. The minimum of 20 keeps a tiny view moving.
            y += std::max<qreal>(20, view->height() * 0.9);
        }
        if (view) {
            view->setProperty("contentY", start);
            settle();
        }
    }
    // Taken after the views are back in place, so a caller's error message lists what is really on
    // screen.
    return scan(window_);
}

QString Driver::click(const QString& name, int ordinal) {
    // The control is picked again from the returned list, because the one found while paging may
    // be gone by then.
    Pick p = pickControl(scanUntil([&](const QList<Seen>& seen) { return pickControl(seen, name, ordinal).item; }), name,
                         ordinal);
    if (!p.item) return p.error;
    // Scrolling and settling run events that can delete the item; the QPointer turns null then.
    QPointer<QQuickItem> target = p.item;
    scrollIntoView(target);
    settle();
    if (!target || !isShown(target)) return QStringLiteral("%1 went out of sight while scrolling to it").arg(quoted(name));
    // The centre of the part in view, not of the whole item: if only the left 40 of 100 pixels are
    // visible, the click lands at 20.
    const QRectF visible = sceneRect(target) & reachRect(target);
    const QPointF centre = visible.center();
    QQuickItem* top = itemAt(window_, centre);
    // A hit on something inside the target counts too, as a button's content may take the press
    // itself.
    lastClickByMouse_ = top && (top == target || target->isAncestorOf(top));
    if (lastClickByMouse_) {
        QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    } else {
        // Covered at its centre: the control's press action instead. Qt's accessible
        // press action does nothing while accessibility is off, so a button is
        // activated by its clicked() signal, anything else by Accessible.onPressAction.
        bool done = false;
        // As a press would, the control takes the focus first (when it takes any).
        if (target->activeFocusOnTab() || target->property("focusPolicy").toInt() & Qt::ClickFocus)
            target->forceActiveFocus(Qt::MouseFocusReason);
        if (target->inherits("QQuickAbstractButton")) {
            // A switch or check box turns over first, as a press would do it.
            if (target->property("checkable").toBool()) {
                QMetaObject::invokeMethod(target.data(), "toggle");
                // toggle() changes the state but does not emit toggled(), which Qt sends only for
                // a user's action, so handlers waiting for it are called here.
                QMetaObject::invokeMethod(target.data(), "toggled");
            }
            // Invoking a signal by name emits it.
            done = QMetaObject::invokeMethod(target.data(), "clicked");
        } else if (QObject* a = const_cast<QObject*>(attachedAccessible(target.data()))) {
            done = QMetaObject::invokeMethod(a, "pressAction");
        }
        if (!done)
            return QStringLiteral("%1 is covered at its centre by %2 and has no press action")
                .arg(quoted(name), top ? QString::fromLatin1(top->metaObject()->className()) : QStringLiteral("nothing clickable"));
    }
    settle();
    return {};
}

// Sent straight to the window, which passes keys to the item with active focus. sendEvent delivers
// at once and takes no ownership, so events on the stack are fine.
void Driver::sendKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(window_, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(window_, &release);
}

QString Driver::type(const QString& name, const QString& text) {
    Pick p = pickField(scan(window_), name);
    if (!p.item) return p.error;
    QPointer<QQuickItem> field = p.item;
    scrollIntoView(field);
    // Focus is given directly and not by a click, so the cursor position does not matter and
    // something lying over the field does not stop it.
    field->forceActiveFocus(Qt::MouseFocusReason);
    settle();
    if (!field || !field->hasActiveFocus()) return QStringLiteral("the field %1 did not take the focus").arg(quoted(name));
    QMetaObject::invokeMethod(field.data(), "selectAll");
    // The first typed character replaces the selected text. With nothing to type, Backspace
    // removes the selection, and an empty field needs no key at all.
    if (text.isEmpty() && !field->property("text").toString().isEmpty()) sendKey(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    for (QChar c : text) {
        // Qt's letter keys have the codes of capitals, so a becomes Key_A, while the event's text
        // keeps the character as given.
        const int key = c == u' '    ? int(Qt::Key_Space)
                        : c == u'\n' ? int(Qt::Key_Return)
                        : c.isLetter() ? int(c.toUpper().unicode())
                                       : int(c.unicode());
        sendKey(key, Qt::NoModifier, QString(c));
        QCoreApplication::processEvents();
    }
    settle();
    if (!field) return QStringLiteral("the field %1 went away while typing").arg(quoted(name));
    const QString now = field->property("text").toString();
    // Catches fields that refuse or rewrite input: typing 12a where only digits are allowed leaves
    // 12 and is reported.
    if (now != text) return QStringLiteral("typed %1 into %2, the field shows %3").arg(quoted(text), quoted(name), quoted(now));
    return {};
}

QString Driver::key(const Chord& chord) {
    sendKey(chord.key, chord.modifiers, chord.text);
    settle();
    return {};
}

// Lists are paged through in both cases, so with expected false a text in a row further down a
// list still counts as shown.
QString Driver::see(const QString& text, bool expected) {
    const QList<Seen> seen = scanUntil([&](const QList<Seen>& now) { return !showing(now, text).isEmpty(); });
    const QList<Seen> found = showing(seen, text);
    if (expected && found.isEmpty()) {
        QStringList shown;
        for (const Seen& s : seen)
            if (!s.name.isEmpty() || !s.text.isEmpty()) shown << QStringLiteral("  ") + describe(s);
        return QStringLiteral("nothing shown says %1; on screen:\n%2").arg(quoted(text), shown.join(QLatin1Char('\n')));
    }
    if (!expected && !found.isEmpty()) {
        QStringList where;
        for (const Seen& s : found) where << QStringLiteral("  ") + describe(s) + QLatin1Char(' ') + at(s);
        return QStringLiteral("%1 is shown:\n%2").arg(quoted(text), where.join(QLatin1Char('\n')));
    }
    return {};
}

QString Driver::link(const QString& text) {
    // Matches only anchors where href comes first and is in double quotes. The lazy middle part
    // stops at the nearest closing tag, so two links in one text stay separate.
    static const QRegularExpression anchor(QStringLiteral("<a href=\"([^\"]*)\"[^>]*>(.*?)</a>"));
    QList<QPair<QQuickItem*, QString>> found;
    QStringList links;
    for (const Seen& s : scan(window_)) {
        if (!s.item->inherits("QQuickText")) continue;
        const QString html = s.item->property("text").toString();
        for (auto it = anchor.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            // Compared without inner markup, so a link with bold words is found by the plain
            // words.
            const QString words = QTextDocumentFragment::fromHtml(m.captured(2)).toPlainText();
            links << quoted(words);
            if (words == text) found << qMakePair(s.item, m.captured(1));
        }
    }
    if (found.isEmpty())
        return QStringLiteral("no shown link says %1; links on screen: %2")
            .arg(quoted(text), links.isEmpty() ? QStringLiteral("none") : links.join(QStringLiteral(", ")));
    if (found.size() > 1) return QStringLiteral("%1 links say %2").arg(found.size()).arg(quoted(text));
    // Emits the Text's own signal with the address. No mouse is involved, so the link's position
    // and anything covering it play no part.
    QMetaObject::invokeMethod(found.front().first, "linkActivated", Q_ARG(QString, found.front().second));
    settle();
    return {};
}

QString Driver::resize(int width) {
    // A window manager keeps a window at least as wide as its minimum; offscreen does not.
    if (width < window_->minimumWidth())
        return QStringLiteral("the window cannot be narrower than its minimum width %1").arg(window_->minimumWidth());
    window_->resize(width, window_->height());
    settle();
    // Checked after settling, because a resize is a request the platform may answer with another
    // size.
    if (window_->width() != width)
        return QStringLiteral("asked for width %1, the window is %2 wide").arg(width).arg(window_->width());
    return {};
}

QString Driver::shot(const QString& dir, const QString& name) {
    // Without a folder, screenshots are off and the step succeeds.
    if (dir.isEmpty()) return {};
    settle();
    // Adds the suffix only when it is absent; save() takes the image format from it.
    const QString file = QDir(dir).filePath(name.endsWith(QLatin1String(".png")) ? name : name + QStringLiteral(".png"));
    if (!window_->grabWindow().save(file)) return QStringLiteral("could not write %1").arg(file);
    return {};
}

// Uses a plain scan, so rows a list has not created yet are not printed.
void Driver::dump(QTextStream& out) {
    for (const Seen& s : scan(window_)) out << describe(s) << QLatin1Char(' ') << at(s) << Qt::endl;
}

void Driver::wait(int ms) {
    QTest::qWait(ms);
    settle();
}

// Looks about every 100 ms for up to a minute with plain scans, which leave lists unscrolled while
// waiting. After that see() pages through the lists once and either finds the text or builds the
// error message.
QString Driver::waitFor(const QString& text) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        if (!showing(scan(window_), text).isEmpty()) {
            settle();
            return {};
        }
        QTest::qWait(100);
    }
    return see(text, true);
}

}  // namespace vm::drive
