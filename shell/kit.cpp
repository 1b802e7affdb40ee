/*
 * Answers the widgets' questions by passing them on to the free functions of the shell and the
 * engine and turning the results into types QML can read. It keeps no state: a method gets all it
 * needs as arguments, and a caller that receives a new value has to store it itself. Only a few
 * small word tables, such as those for statuses and action types, live here. Bodies run inside
 * guarded() under the method's name.
 */
#include "shell/kit.h"

#include "shell/guard.h"

#include "engine/dice.h"
#include "engine/formula.h"
#include "engine/vocab.h"
#include "shell/kitlogic.h"

#include <QFile>

namespace vm::ui {

// Unpacks the QML list into PillSource values and packs the result back into maps. A source that
// is not a map, or lacks a key, yields an empty label or an invalid value. An invalid value does
// not count as a number, so the total then falls back to the text of value instead of a sum.
QVariantMap Kit::pillBreakdown(const QVariantList& sources, const QVariant& value, const QString& prefix,
                               const QString& totalLabel) const {
    std::vector<PillSource> src;
    for (const QVariant& s : sources) {
        QVariantMap m = s.toMap();
        src.push_back({m.value(QStringLiteral("label")).toString(), m.value(QStringLiteral("value"))});
    }
    // Used as the total only when some source is not a number, for example a bonus of 1d4.
    QString shown = value.toString();
    PillBreakdown b = ui::pillBreakdown(src, shown, prefix, totalLabel);
    QVariantList rows;
    for (const auto& r : b.rows) rows.push_back(QVariantMap{{QStringLiteral("label"), r.label}, {QStringLiteral("value"), r.value}});
    return {{QStringLiteral("rows"), rows}, {QStringLiteral("totalLabel"), b.totalLabel}, {QStringLiteral("total"), b.total}};
}

QString Kit::pillValue(const QVariant& value) const {
    return guarded("Kit::pillValue", [&]() -> QString {
        return pillValueText(value);
    });
}
double Kit::pillPopupX(double x, double w, double pw) const {
    return guarded("Kit::pillPopupX", [&]() -> double {
        // The ui:: is needed: inside the class the plain name finds this method first, which would
        // call itself without end. The same holds for the other calls here qualified with ui:: or
        // vm:: that share a method's name.
        return ui::pillPopupX(x, w, pw);
    });
}
// Returns the new number of used pips and changes nothing itself; spend() and giveBack() work the
// same way.
int Kit::pipClick(int total, int used, int pip) const {
    return guarded("Kit::pipClick", [&]() -> int {
        return trackerPipClick(total, used, pip);
    });
}
bool Kit::pipSpent(int total, int used, int pip) const {
    return guarded("Kit::pipSpent", [&]() -> bool {
        return trackerPipSpent(total, used, pip);
    });
}
QString Kit::pipLabel(const QString& name, int total, int used, int pip) const {
    return guarded("Kit::pipLabel", [&]() -> QString {
        return trackerPipLabel(name, total, used, pip);
    });
}
int Kit::spend(int total, int used) const {
    return guarded("Kit::spend", [&]() -> int {
        return trackerSpend(total, used);
    });
}
int Kit::giveBack(int total, int used) const {
    return guarded("Kit::giveBack", [&]() -> int {
        return trackerReturn(total, used);
    });
}
QString Kit::skillModifier(const QVariant& value) const {
    return guarded("Kit::skillModifier", [&]() -> QString {
        return skillModifierText(value);
    });
}

// Accepts both the short and the long spelling of expertise. Any other value, the empty string
// included, reads as no proficiency.
QString Kit::proficiencyTip(const QString& p) const {
    return guarded("Kit::proficiencyTip", [&]() -> QString {
        if (p == QLatin1String("exp") || p == QLatin1String("expertise")) return QStringLiteral("компетенция");
        if (p == QLatin1String("prof")) return QStringLiteral("владение");
        return QStringLiteral("нет владения");
    });
}

QVariantMap Kit::chip(const QString& text, bool typed) const {
    return guarded("Kit::chip", [&]() -> QVariantMap {
        ChipStyle st = chipStyle(text, typed);
        // Copied one by one into a variant list, since the map holds variants and QML reads this
        // as an array of indices into the returned text, not into the argument.
        QVariantList flicker;
        for (int i : st.flickerLetters) flicker.push_back(i);
        return {{QStringLiteral("colorKey"), st.colorKey},
                {QStringLiteral("animation"), st.animation},
                {QStringLiteral("text"), st.text},
                {QStringLiteral("flicker"), flicker}};
    });
}

QString Kit::schoolKey(const QString& key) const {
    return guarded("Kit::schoolKey", [&]() -> QString {
        return schoolKeyOrDefault(key);
    });
}
QString Kit::schoolName(const QString& key) const {
    return guarded("Kit::schoolName", [&]() -> QString {
        return ui::schoolName(key);
    });
}
QString Kit::schoolGlyph(const QString& key) const {
    return guarded("Kit::schoolGlyph", [&]() -> QString {
        return ui::schoolGlyph(key);
    });
}
QString Kit::classIcon(const QString& classId) const {
    return guarded("Kit::classIcon", [&]() -> QString {
        return ui::classIcon(classId);
    });
}

// A label given by the caller replaces the standard word but not the level suffix. For "locked"
// with level 5 the result is "Закрыто · с 5 ур.", and with the label "Тайна" it is "Тайна · с 5
// ур.". An unknown status without a label gives an empty text.
QString Kit::statusLabel(const QString& status, int unlockLevel, const QString& label) const {
    return guarded("Kit::statusLabel", [&]() -> QString {
        QString text = label;
        if (text.isEmpty()) {
            if (status == QLatin1String("known")) text = QStringLiteral("Изучено");
            else if (status == QLatin1String("book")) text = QStringLiteral("В книге");
            else if (status == QLatin1String("open")) text = QStringLiteral("Доступно");
            else if (status == QLatin1String("locked")) text = QStringLiteral("Закрыто");
        }
        // A level of 0 or less means there is no level to name, so the suffix is left out.
        if (status == QLatin1String("locked") && unlockLevel > 0) text += QStringLiteral(" · с %1 ур.").arg(unlockLevel);
        return text;
    });
}

// The keys are matched exactly, and an unknown one gives an empty text rather than a default word.
QString Kit::actionLabel(const QString& a) const {
    return guarded("Kit::actionLabel", [&]() -> QString {
        if (a == QLatin1String("action")) return QStringLiteral("Действие");
        if (a == QLatin1String("bonus")) return QStringLiteral("Бонусное");
        if (a == QLatin1String("reaction")) return QStringLiteral("Реакция");
        if (a == QLatin1String("legendary")) return QStringLiteral("Легендарное");
        if (a == QLatin1String("passive")) return QStringLiteral("Пассивно");
        return {};
    });
}

QString Kit::abilityShort(const QString& key) const {
    return guarded("Kit::abilityShort", [&]() -> QString {
        // An unknown key gives a null pointer and so an empty text. The size is passed along with
        // the data, so the conversion does not rely on a closing zero byte; abilityFull() does the
        // same.
        const auto* a = findAbility(key.toStdString());
        return a ? QString::fromUtf8(a->ru.data(), qsizetype(a->ru.size())) : QString();
    });
}

QString Kit::abilityFull(const QString& key) const {
    return guarded("Kit::abilityFull", [&]() -> QString {
        const auto* a = findAbility(key.toStdString());
        return a ? QString::fromUtf8(a->full.data(), qsizetype(a->full.size())) : QString();
    });
}

QString Kit::levelLine(int level) const {
    return guarded("Kit::levelLine", [&]() -> QString {
        return level == 0 ? QStringLiteral("Заговор") : QStringLiteral("%1 круг").arg(level);
    });
}

int Kit::abilityModifier(int score) const {
    return guarded("Kit::abilityModifier", [&]() -> int {
        return vm::abilityModifier(score);
    });
}
QString Kit::signedNumber(int n) const {
    return guarded("Kit::signedNumber", [&]() -> QString {
        return QString::fromStdString(shownDice(formatSigned(n)));  // the minus sign, as every shown number
    });
}

bool Kit::hasDice(const QString& value) const {
    return guarded("Kit::hasDice", [&]() -> bool {
        return vm::hasDice(value.toStdString());
    });
}

QString Kit::licenseText() const {
    return guarded("Kit::licenseText", [&]() -> QString {
        // The ":/" path points into the Qt resources built into the program, so no file on disk is
        // read. If the resource cannot be opened, the text is empty.
        QFile f(QStringLiteral(":/licenses/CC-BY-4.0.txt"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll());
    });
}

}  // namespace vm::ui
