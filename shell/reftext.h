#pragma once
// A rule text as the screens show it (`ReferenceText { text: …; excludeId: …;
// rollLabel: … }` under a Text with `textFormat: Text.RichText`): the text
// escaped, names of Library entries as links that open the reference sheet and,
// under a roll label, dice expressions as links that roll. A link's target is
// only an index into the pieces kept here; nothing in the text can become markup.
#include "engine/reftext.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vm::ui {

class App;

class ReferenceText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY inputChanged)
    Q_PROPERTY(QString excludeId READ excludeId WRITE setExcludeId NOTIFY inputChanged)
    // Dice become roll links only under a label (the roll log's label).
    Q_PROPERTY(QString rollLabel READ rollLabel WRITE setRollLabel NOTIFY inputChanged)
    // Colours of the two kinds of link (the theme's), as "#rrggbb".
    Q_PROPERTY(QString linkColor READ linkColor WRITE setLinkColor NOTIFY inputChanged)
    Q_PROPERTY(QString diceColor READ diceColor WRITE setDiceColor NOTIFY inputChanged)
    Q_PROPERTY(QString html READ html NOTIFY htmlChanged)
    Q_PROPERTY(int links READ links NOTIFY htmlChanged)

public:
    explicit ReferenceText(QObject* parent = nullptr);
    ReferenceText(App* app, QObject* parent);

    QString text() const { return text_; }
    void setText(const QString& t);
    QString excludeId() const { return excludeId_; }
    void setExcludeId(const QString& id);
    QString rollLabel() const { return rollLabel_; }
    void setRollLabel(const QString& label);
    QString linkColor() const { return linkColor_; }
    void setLinkColor(const QString& c);
    QString diceColor() const { return diceColor_; }
    void setDiceColor(const QString& c);
    QString html() const { return html_; }
    int links() const { return links_; }
    const std::vector<RefPiece>& pieces() const { return pieces_; }

    // A link was pressed: opens the reference sheet (when the entry still exists)
    // or rolls the dice.
    Q_INVOKABLE void activate(const QString& link);
    // The tooltip of a link: "Бросить 2к6+3" for dice, the entry's kind for names.
    Q_INVOKABLE QString hint(const QString& link) const;

Q_SIGNALS:
    void inputChanged();
    void htmlChanged();

private:
    void rebuild();
    const RefPiece* piece(const QString& link) const;

    App* app_ = nullptr;
    QString text_, excludeId_, rollLabel_;
    QString linkColor_ = QStringLiteral("#3b5bab"), diceColor_ = QStringLiteral("#9a6b12");
    std::vector<RefPiece> pieces_;
    QString html_;
    int links_ = 0;
};

}  // namespace vm::ui
