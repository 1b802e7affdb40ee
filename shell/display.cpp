/*
 * Keeps the theme, the density and the placement of the density switch ready for QML and passes
 * changes on to where they are stored. Before attach() supplies an AppState the values come from
 * Settings, and the theme is the only one of the three that can change. Afterwards requests go to
 * the state, and readBack() copies its values when it reports kChangedDisplay. The window width
 * takes no part in this and has its own signal.
 */
#include "shell/display.h"
#include "shell/qstr.h"

#include "core/appstate.h"
#include "core/settings.h"

namespace vm::ui {

Display::Display(Settings& settings, QObject* parent) : QObject(parent), settings_(settings) {
    // Read before the first frame, so it already has the stored theme and density.
    theme_ = qstr(settings_.theme());
    density_ = qstr(settings_.density());
    densityControl_ = qstr(settings_.densityControl());
}

void Display::attach(AppState* state) {
    state_ = state;
    if (!state_) return;
    state_->subscribe([this](const StateChange& c) {
        if (c.flags & kChangedDisplay) readBack();
    });
    // Compares once now, since the state may hold other values than those read in the constructor.
    readBack();
}

void Display::readBack() {
    QString t = qstr(state_->theme()), d = qstr(state_->density()), c = qstr(state_->densityControl());
    // Equal values end here, so changed() means that at least one of the three differs.
    if (t == theme_ && d == density_ && c == densityControl_) return;
    theme_ = t;
    density_ = d;
    densityControl_ = c;
    Q_EMIT changed();
}

void Display::setWindowWidth(int w) {
    if (w == windowWidth_) return;
    windowWidth_ = w;
    Q_EMIT windowWidthChanged();
}

void Display::toggleTheme() {
    if (state_) {
        // theme_ stays as it is here and follows through readBack() once the state reports the
        // change.
        state_->toggleTheme();
        return;
    }
    // Before the boot finishes (loading screen) the setting is still honoured.
    theme_ = dark() ? QStringLiteral("light") : QStringLiteral("dark");
    settings_.storeTheme(theme_.toStdString());
    Q_EMIT changed();
}

void Display::setTheme(const QString& theme) {
    if ((theme == QLatin1String("dark") || theme == QLatin1String("light")) && theme != theme_) toggleTheme();
}

void Display::setDensity(const QString& d) {
    if (d != QLatin1String("table") && d != QLatin1String("prep")) return;
    // Without a state the request is dropped, unlike toggleTheme(), which then writes to Settings.
    if (state_) state_->setDensity(d.toStdString());
}

void Display::toggleDensity() {
    setDensity(density_ == QLatin1String("prep") ? QStringLiteral("table") : QStringLiteral("prep"));
}

void Display::setDensityControl(const QString& placement) {
    if (placement != QLatin1String("bar") && placement != QLatin1String("topbar") && placement != QLatin1String("menu")) return;
    if (state_) state_->setDensityControl(placement.toStdString());
}

}  // namespace vm::ui
