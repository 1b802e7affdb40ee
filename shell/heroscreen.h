#pragma once
// Base of the view-model of a screen about one hero. The screen's QML creates it
// while the screen is loaded (`CombatViewModel { heroId: App.session.heroId }`);
// it follows that hero and the Library, recomputes the hero's sheet once per
// change that concerns it and calls refresh(), where the screen turns the hero
// and the sheet into its properties and list models.
#include "core/character.h"
#include "core/library_build.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vm {
struct Sheet;
}

namespace vm::ui {

class App;

class HeroScreenModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString heroId READ heroId WRITE setHeroId NOTIFY heroIdChanged)
    // The hero exists (a deleted or unknown id leaves the screen empty).
    Q_PROPERTY(bool hasHero READ hasHero NOTIFY refreshed)
    // Why the sheet could not be computed; empty when it was.
    Q_PROPERTY(QString sheetError READ sheetError NOTIFY refreshed)

public:
    explicit HeroScreenModel(QObject* parent = nullptr);
    // Tests and the driver pass their app; QML-made models take App::instance().
    explicit HeroScreenModel(App* app, QObject* parent = nullptr);
    ~HeroScreenModel() override;

    QString heroId() const { return heroId_; }
    void setHeroId(const QString& id);
    bool hasHero() const { return hero() != nullptr; }
    QString sheetError() const { return sheetError_; }

    // The hero as stored now; null without one.
    const Character* hero() const;
    // The sheet of the hero as it is now; null without a hero or when it failed.
    const Sheet* sheet() const { return sheet_.get(); }
    LibraryPtr library() const;
    int sheetsComputed() const { return sheetsComputed_; }

Q_SIGNALS:
    void heroIdChanged();
    void refreshed();

protected:
    App* app() const { return app_; }
    // Called after the hero or the Library changed, with sheet() up to date.
    virtual void refresh() {}

private:
    void connectApp();
    void reload();

    App* app_ = nullptr;
    QString heroId_;
    std::unique_ptr<Sheet> sheet_;
    QString sheetError_;
    int sheetsComputed_ = 0;
};

}  // namespace vm::ui
