/*
 * Keeps the window's destination, the entry inside "Ещё", the wizard flag and the overlay bits,
 * and tells QML when one of them changes. The reference sheet's target is not copied here but read
 * from the shared NavState, whose notifications arrive in onRequest. Public moves end in the small
 * setters, which stay silent when the value is the same.
 */
#include "shell/navigation.h"
#include "shell/qstr.h"

#include "core/nav.h"
#include "shell/display.h"

namespace vm::ui {

Navigation::Navigation(Display& display, NavState& requests, QObject* parent)
    : QObject(parent), display_(display), requests_(requests) {
    requests_.subscribe([this] { onRequest(); });
}

// A knowledge-base request lands on its screen in wide windows and inside "Ещё"
// in narrow ones; the knowledge base then serves it.
void Navigation::onRequest() {
    // The notification does not say what changed, so the reference properties are refreshed each
    // time.
    Q_EMIT refChanged();
    if (!requests_.kbTarget()) return;
    if (display_.wide()) {
        // The entry is set first, so handlers of destinationChanged already see the right one.
        setMoreEntry(QString());
        setDestination(QStringLiteral("knowledge"));
    } else {
        setMoreEntry(QStringLiteral("knowledge"));
        setDestination(QStringLiteral("more"));
    }
}

void Navigation::setDestination(const QString& d) {
    if (d == destination_) return;
    destination_ = d;
    Q_EMIT destinationChanged();
}

void Navigation::setMoreEntry(const QString& e) {
    if (e == moreEntry_) return;
    moreEntry_ = e;
    Q_EMIT moreEntryChanged();
}

void Navigation::setCreating(bool c) {
    if (c == creating_) return;
    // Overlays close both on entering and on leaving the wizard, before creatingChanged is sent.
    closeAll();
    creating_ = c;
    Q_EMIT creatingChanged();
}

void Navigation::setOverlays(unsigned o) {
    if (o == overlays_) return;
    overlays_ = o;
    Q_EMIT overlaysChanged();
}

void Navigation::open(Overlay o) { setOverlays(overlays_ | o); }
void Navigation::close(Overlay o) { setOverlays(overlays_ & ~unsigned(o)); }
void Navigation::closeAll() { setOverlays(NoOverlay); }

void Navigation::toggle(Overlay o) {
    if (isOpen(o)) {
        close(o);
        return;
    }
    unsigned next = overlays_ | o;
    // The mask also clears the bit of o, which the next line puts back; the licence is untouched.
    // With the menu open (1), toggling help (8) goes from 9 to 0 to 8, in one signal.
    if (o == Palette || o == Help) next &= ~unsigned(Menu | Switcher | Palette | Help);
    setOverlays(next | o);
}

bool Navigation::closeTopmost() {
    for (Overlay o : {Help, License, Palette})
        if (isOpen(o)) {
            close(o);
            return true;
        }
    // The reference sheet ranks below the palette and above the menus; each call closes one layer.
    if (requests_.refTarget()) {
        clearRef();
        return true;
    }
    for (Overlay o : {Menu, Switcher})
        if (isOpen(o)) {
            close(o);
            return true;
        }
    return false;
}

QString Navigation::refKind() const {
    const auto& t = requests_.refTarget();
    return t ? qstr(kindKey(t->kind)) : QString();
}

QString Navigation::refId() const {
    const auto& t = requests_.refTarget();
    return t ? QString::fromStdString(t->id) : QString();
}

void Navigation::openRef(const QString& kind, const QString& id) {
    const auto k = kindFromKey(kind.toStdString());
    // An empty id is ignored like an unknown kind. refChanged is sent only from onRequest.
    if (!k || id.isEmpty()) return;
    requests_.openRef({*k, id.toStdString()});
}

void Navigation::clearRef() {
    if (requests_.refTarget()) requests_.clearRef();
}

void Navigation::navigate(const QString& destination) {
    closeAll();
    setMoreEntry(QString());
    setDestination(destination);
}

void Navigation::openKnowledge(const QString& type, const QString& id) {
    // The target is set before the move, so the knowledge screen can find it on arrival.
    kbTarget_ = {{QStringLiteral("type"), type}, {QStringLiteral("id"), id}};
    Q_EMIT kbTargetChanged();
    navigate(QStringLiteral("knowledge"));
}

void Navigation::clearKbTarget() {
    if (kbTarget_.isEmpty()) return;
    kbTarget_.clear();
    Q_EMIT kbTargetChanged();
}

// Leaves the wizard flag and kbTarget_ as they are.
void Navigation::reset() { navigate(QString::fromLatin1(kFirstScreen)); }

}  // namespace vm::ui
