#pragma once
// Window-wide keys: Ctrl+K (also by the physical K key under other layouts) toggles
// the command palette, "?" toggles the help overlay outside text fields, Escape
// closes the topmost overlay (help first); Tab and Shift+Tab scroll the control
// they focus into view.
#include <QObject>

class QKeyEvent;
class QQuickItem;

namespace vm::ui {

class App;

// Whether a key press is Ctrl+K / Cmd+K: the K key by its key code, its letter
// ("k", "K") or its physical position (the key that types "л" in the Russian layout).
bool isPaletteChord(const QKeyEvent& e);
bool isHelpKey(const QKeyEvent& e);
// Scrolls every Flickable (and list) around `item` so that the item is inside its
// viewport. A Tab or Shift+Tab in the window brings the newly focused control
// into view through this.
void ensureFocusVisible(QQuickItem* item);

class ShortcutFilter : public QObject {
    Q_OBJECT
public:
    explicit ShortcutFilter(App& app, QObject* parent = nullptr) : QObject(parent), app_(app) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    App& app_;
};

}  // namespace vm::ui
