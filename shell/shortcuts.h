#pragma once
// Window-wide keys: Ctrl+K (also by the physical K key under other layouts) toggles
// the command palette, "?" toggles the help overlay outside text fields, Escape
// closes the topmost overlay (help first).
#include <QObject>

class QKeyEvent;

namespace vm::ui {

class App;

// Whether a key press is Ctrl+K / Cmd+K: the K key by its key code, its letter
// ("k", "K") or its physical position (the key that types "л" in the Russian layout).
bool isPaletteChord(const QKeyEvent& e);
bool isHelpKey(const QKeyEvent& e);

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
