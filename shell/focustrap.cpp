/*
 * Finds the items below a root that take focus by Tab and moves the keyboard focus among them in a
 * ring. The list is gathered anew on each call, so items shown, hidden or disabled in between are
 * accounted for. With no such item the moving methods return false and leave the focus where it
 * is.
 */
#include "shell/focustrap.h"

#include <QQuickWindow>

namespace vm::ui {

namespace {
void collect(QQuickItem* item, QList<QQuickItem*>& out) {
    // A hidden or disabled item cuts off its whole subtree.
    if (!item->isVisible() || !item->isEnabled()) return;
    if (item->activeFocusOnTab()) out.push_back(item);
    for (QQuickItem* child : item->childItems()) collect(child, out);
}

bool isInside(QQuickItem* item, QQuickItem* root) {
    for (QQuickItem* p = item; p; p = p->parentItem())
        if (p == root) return true;
    return false;
}
}  // namespace

QList<QQuickItem*> focusableItems(QQuickItem* root) {
    QList<QQuickItem*> out;
    if (!root) return out;
    // Starts at the children, so root itself is not part of the ring.
    for (QQuickItem* child : root->childItems()) collect(child, out);
    return out;
}

bool FocusChain::focusFirst(QQuickItem* root) {
    auto items = focusableItems(root);
    if (items.isEmpty()) return false;
    items.front()->forceActiveFocus(Qt::TabFocusReason);
    return true;
}

bool FocusChain::step(QQuickItem* root, bool backward) {
    auto items = focusableItems(root);
    if (items.isEmpty() || !root->window()) return false;
    QQuickItem* cur = root->window()->activeFocusItem();
    int idx = -1;
    // Runs to the end without a break: parents are listed before their descendants, so the last
    // match is the innermost item around the focus.
    for (int i = 0; i < items.size(); ++i)
        if (items[i] == cur || (cur && isInside(cur, items[i]))) idx = i;
    int next;
    // Adding the size keeps the remainder from going negative: with 3 items, backward from 0 gives
    // (0 - 1 + 3) % 3 = 2.
    if (idx < 0) next = backward ? int(items.size()) - 1 : 0;
    else next = (idx + (backward ? -1 : 1) + int(items.size())) % int(items.size());
    items[next]->forceActiveFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}

QQuickItem* FocusChain::current(QQuickItem* anyItem) const {
    return anyItem && anyItem->window() ? anyItem->window()->activeFocusItem() : nullptr;
}

void FocusChain::restore(QQuickItem* item) {
    if (item) item->forceActiveFocus(Qt::OtherFocusReason);
}

}  // namespace vm::ui
