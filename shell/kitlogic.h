#pragma once
// Behaviour of the shared widgets and of the shell that does not need a window:
// value pill breakdown, resource tracker pips, skill modifier text, chip styles,
// command palette filtering, Russian plurals and the notice texts.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <string>
#include <vector>

namespace vm {
struct ImportCounts;
}

namespace vm::ui {

// Russian plural form: 1 персонаж, 2 персонажа, 5 персонажей (11..14 take `many`).
QString ruPlural(long long n, const QString& one, const QString& few, const QString& many);

// ---- value pill ----
struct PillSource {
    QString label;
    QVariant value;  // a number or a text
};
struct PillRow {
    QString label;
    QString value;
};
struct PillBreakdown {
    std::vector<PillRow> rows;
    QString totalLabel;
    QString total;
};
// A number as shown in a breakdown row: "+2", "−1", "0", "2,5"; a text as given.
QString pillValueText(const QVariant& v);
// Rows of the sources and the total: the prefix followed by the sum of the source
// values when all of them are numbers, otherwise by the shown value.
PillBreakdown pillBreakdown(const std::vector<PillSource>& sources, const QString& shownValue,
                            const QString& prefix, const QString& totalLabel);
// Horizontal position of the breakdown relative to the pill: below the number and
// ending at its right edge; aligned to the pill's left when that would begin less
// than 8 px from the window's left edge.
double pillPopupX(double pillXInWindow, double pillWidth, double popupWidth);

// ---- resource tracker ----
// Used count after clicking pip `pip` (from 0): a spent pip (pip >= remaining)
// makes it and all before it available, an available one makes it and all after it spent.
int trackerPipClick(int total, int used, int pip);
bool trackerPipSpent(int total, int used, int pip);
// "ячейка 2-го круга, 1 из 3, доступна": the pip named by what it counts.
QString trackerPipLabel(const QString& name, int total, int used, int pip);
int trackerSpend(int total, int used);   // pool "−"
int trackerReturn(int total, int used);  // pool "+"

// ---- skill row ----
// "+3", "+0", "-2"; "—" for a number that is not finite; a text as given.
QString skillModifierText(const QVariant& v);

// ---- damage and condition chip ----
struct ChipStyle {
    QString colorKey;   // a damage type key, a condition key, or "" for neutral
    QString animation;  // "flicker" (psychic), "wave" (poisoned, charmed) or ""
    QString text;       // first letter capitalised when animated
    std::vector<int> flickerLetters;  // indices of letters that flicker, fixed for the text
};
ChipStyle chipStyle(const QString& text, bool typed);

// ---- schools, classes ----
QString schoolKeyOrDefault(const QString& key);  // unknown keys read as evocation
QStringList schoolKeys();                        // the eight schools in table order
QString schoolName(const QString& key);
QString schoolGlyph(const QString& key);
QString classIcon(const QString& classId);
QString classSchool(const QString& classId);
// The hero colour key: the chosen colour key when valid, else the school of the first class.
QString heroColorKey(const std::optional<std::string>& chosen, const QString& firstClassId);

// ---- command palette ----
struct Command {
    QString id, label, hint, icon;
};
struct PaletteContext {
    struct Hero {
        QString id, name;
    };
    std::vector<Hero> heroes;  // in list order
    QString activeId;
    bool dark = false;
    QString density = "table";
};
std::vector<Command> paletteCommands(const PaletteContext& ctx);
// Trimmed, lower-cased query; a command stays when its label or hint contains it.
std::vector<Command> filterCommands(const std::vector<Command>& commands, const QString& query);

// ---- hub ----
// "Пак импортирован: 3 черт." / "Пак импортирован: пусто."
QString packImportNotice(const ImportCounts& counts);
// "{n} персонаж(а/ей) · выберите, чтобы открыть лист"
QString heroCountLine(int n);
// hp / maximum as a whole percentage within 0..100; 0 when the maximum is 0 or less.
int hpPercent(int hp, int maximum);

}  // namespace vm::ui
