#pragma once
// The table of the open hero's screens. The sidebar, the bottom tabs, "Ещё", the
// command palette and the frame's loaders all read it; adding a screen is one row
// here, its QML (and view-model) under screens/<id>/ and its tests.
#include <QAbstractListModel>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <span>

namespace vm::ui {

enum class ScreenGroup { Hero, Library, None };

struct ScreenInfo {
    const char* id;        // destination id: "combat", "spellbook", …
    const char* label;     // "Бой"
    const char* icon;      // ra- icon name
    const char* qml;       // file inside the module ("screens/combat/CombatScreen.qml"); empty: title only
    ScreenGroup group;     // sidebar group (None: not in the sidebar nor the palette)
    int tab;               // position among the bottom tabs, -1 when not a tab
    int more;              // position among the entries of "Ещё", -1 when not there
    const char* moreLine;  // the entry's line in "Ещё"
};

// Every destination in sidebar (and palette) order, "more" last.
std::span<const ScreenInfo> screenTable();
// The row of a destination; unknown ids give the "more" row.
const ScreenInfo& screenInfo(const QString& id);
bool isScreen(const QString& id);
// The ids of a view of the table, in its order.
QStringList tabScreens();
QStringList moreScreens();
QStringList groupScreens(ScreenGroup g);
QString groupTitle(ScreenGroup g);
// "qrc:/Velmora/Shell/…" of a screen's QML, empty when it has none yet.
QString screenUrl(const ScreenInfo& s);

// The table for QML: the rows as {id, label, icon, url, moreLine} maps, in the
// orders the views need. Constant: the table never changes while running.
class Screens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList all READ all CONSTANT)
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
    Q_PROPERTY(QVariantList more READ more CONSTANT)
    Q_PROPERTY(QVariantList sidebarGroups READ sidebarGroups CONSTANT)  // [{title, items}]
public:
    using QObject::QObject;
    static QVariantList all();
    static QVariantList tabs();
    static QVariantList more();
    static QVariantList sidebarGroups();
    Q_INVOKABLE static QString label(const QString& id);
    Q_INVOKABLE static QString icon(const QString& id);
    // The id a destination is drawn as: itself when known, else "more".
    Q_INVOKABLE static QString resolve(const QString& id);
    // The bottom tab highlighted for a destination: itself when a tab, else "more".
    Q_INVOKABLE static QString tabFor(const QString& id);
};

}  // namespace vm::ui
