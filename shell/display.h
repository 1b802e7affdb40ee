#pragma once
// Theme, density and where the density switch sits (stored settings), and the
// window width the layout follows.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vm {
class AppState;
class Settings;
}

namespace vm::ui {

class Display : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString theme READ theme NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QString density READ density NOTIFY changed)
    Q_PROPERTY(QString densityControl READ densityControl NOTIFY changed)
    Q_PROPERTY(int windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(bool wide READ wide NOTIFY windowWidthChanged)
    Q_PROPERTY(bool columns READ columns NOTIFY windowWidthChanged)

public:
    explicit Display(Settings& settings, QObject* parent = nullptr);

    QString theme() const { return theme_; }
    bool dark() const { return theme_ == QLatin1String("dark"); }
    QString density() const { return density_; }
    QString densityControl() const { return densityControl_; }
    int windowWidth() const { return windowWidth_; }
    void setWindowWidth(int w);
    // The sidebar layout (from 960 px).
    bool wide() const { return windowWidth_ >= 960; }
    // From 1080 px the combat sheet lays out in columns and other screens centre
    // themselves at a readable width.
    bool columns() const { return windowWidth_ >= 1080; }

    // Takes over once the state exists: changes go through it and are read back.
    void attach(AppState* state);

    Q_INVOKABLE void toggleTheme();
    Q_INVOKABLE void setTheme(const QString& theme);
    Q_INVOKABLE void setDensity(const QString& density);
    Q_INVOKABLE void toggleDensity();
    Q_INVOKABLE void setDensityControl(const QString& placement);

Q_SIGNALS:
    void changed();
    void windowWidthChanged();

private:
    void readBack();

    Settings& settings_;
    AppState* state_ = nullptr;
    QString theme_, density_, densityControl_;
    int windowWidth_ = 1120;
};

}  // namespace vm::ui
