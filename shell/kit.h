#pragma once
// The UI kit's rules, for QML: each widget asks here instead of computing itself.
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vm::ui {

class Kit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // sources: a list of {label, value}; returns {rows: [{label, value}], totalLabel, total}.
    Q_INVOKABLE QVariantMap pillBreakdown(const QVariantList& sources, const QVariant& value, const QString& prefix,
                                          const QString& totalLabel) const;
    Q_INVOKABLE QString pillValue(const QVariant& value) const;
    Q_INVOKABLE double pillPopupX(double pillXInWindow, double pillWidth, double popupWidth) const;

    Q_INVOKABLE int pipClick(int total, int used, int pip) const;
    Q_INVOKABLE bool pipSpent(int total, int used, int pip) const;
    Q_INVOKABLE QString pipLabel(const QString& name, int total, int used, int pip) const;
    Q_INVOKABLE int spend(int total, int used) const;
    Q_INVOKABLE int giveBack(int total, int used) const;

    Q_INVOKABLE QString skillModifier(const QVariant& value) const;
    Q_INVOKABLE QString proficiencyTip(const QString& proficiency) const;

    // {colorKey, animation, text, flicker: [indices]}
    Q_INVOKABLE QVariantMap chip(const QString& text, bool typed) const;

    Q_INVOKABLE QString schoolKey(const QString& key) const;
    Q_INVOKABLE QString schoolName(const QString& key) const;
    Q_INVOKABLE QString schoolGlyph(const QString& key) const;
    Q_INVOKABLE QString classIcon(const QString& classId) const;

    Q_INVOKABLE QString statusLabel(const QString& status, int unlockLevel, const QString& label) const;
    Q_INVOKABLE QString actionLabel(const QString& actionType) const;
    Q_INVOKABLE QString abilityShort(const QString& key) const;
    Q_INVOKABLE QString abilityFull(const QString& key) const;
    Q_INVOKABLE QString levelLine(int level) const;  // "Заговор" / "{n} круг"
    Q_INVOKABLE int abilityModifier(int score) const;
    Q_INVOKABLE QString signedNumber(int n) const;
    // Whether a stat value contains dice ("1d8+3", "2к6").
    Q_INVOKABLE bool hasDice(const QString& value) const;
    // The Creative Commons Attribution 4.0 licence text shipped inside the program.
    Q_INVOKABLE QString licenseText() const;
};

}  // namespace vm::ui
