#pragma once
// Keeps keyboard focus inside an open menu, palette or dialog: Tab from the last
// focusable element goes to the first, Shift+Tab from the first to the last.
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace vm::ui {

// Focusable items under root, in tree order: visible, enabled and taking focus by Tab.
QList<QQuickItem*> focusableItems(QQuickItem* root);

class FocusChain : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // Gives focus to the first focusable element under root; false when there is none.
    Q_INVOKABLE bool focusFirst(QQuickItem* root);
    // Moves focus to the next (or previous) focusable element under root, wrapping;
    // from outside root, forward goes to the first and backward to the last.
    Q_INVOKABLE bool step(QQuickItem* root, bool backward);
    // The item that has the focus now (to return it on close).
    Q_INVOKABLE QQuickItem* current(QQuickItem* anyItem) const;
    Q_INVOKABLE void restore(QQuickItem* item);
};

}  // namespace vm::ui
