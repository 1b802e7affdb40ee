/*
 * Tells which screens exist, how they are ordered and where their QML lies, from the constant
 * table kScreens. The free functions find a row or pick ids by a column, and the Screens methods
 * wrap their results as maps and strings for QML. An unknown id falls back to the "more" row, so a
 * lookup yields a usable screen instead of an error.
 */
#include "shell/screens.h"

#include <QVariantMap>

#include <algorithm>
#include <vector>

namespace vm::ui {

namespace {
using G = ScreenGroup;
// Sidebar order; the tab and "Ещё" positions are their own columns.
constexpr ScreenInfo kScreens[] = {
    {"combat", "Бой", "ra-crossed-swords", "screens/combat/CombatScreen.qml", G::Hero, 0, -1, ""},
    {"hero", "Герой", "ra-helmet", "screens/hero/HeroScreen.qml", G::Hero, 3, -1, ""},
    {"inventory", "Инвентарь", "ra-vest", "screens/inventory/InventoryScreen.qml", G::Hero, 1, -1, ""},
    {"spellbook", "Заклинания", "ra-book", "screens/spellbook/SpellbookScreen.qml", G::Hero, -1, 1, "Поиск и подбор заклинаний · статусы для героя"},
    {"companions", "Существа", "ra-wolf-howl", "screens/companions/CompanionsScreen.qml", G::Hero, 2, -1, ""},
    {"journal", "Журнал", "ra-quill-ink", "screens/journal/JournalScreen.qml", G::Hero, -1, 0, "Заметки, сессии, NPC — у этого героя"},
    {"knowledge", "База знаний", "ra-scroll-unfurled", "screens/knowledge/KnowledgeScreen.qml", G::Library, -1, 2,
     "Предыстории, расы, черты, бестиарий — без создания героя"},
    {"constructor", "Конструктор", "ra-anvil", "screens/constructor/ConstructorScreen.qml", G::Library, -1, 3, "Хоумбрю: всё — от заклинаний до классов"},
    {"more", "Ещё", "ra-book", "screens/more/MoreScreen.qml", G::None, 4, -1, ""},
};

// Found by position, so "more" has to stay the last row of kScreens.
const ScreenInfo& moreRow() { return kScreens[std::size(kScreens) - 1]; }

// Picks ids by one position column, tab or more, where a negative value leaves the screen out. For
// tab the result is combat, inventory, companions, hero, more.
QStringList idsOrderedBy(int ScreenInfo::*pos) {
    std::vector<const ScreenInfo*> rows;
    for (const auto& s : kScreens)
        if (s.*pos >= 0) rows.push_back(&s);
    // std::sort is not stable, so positions within a column must be distinct for a fixed order.
    std::sort(rows.begin(), rows.end(), [pos](auto* a, auto* b) { return a->*pos < b->*pos; });
    QStringList out;
    for (const auto* s : rows) out << QString::fromLatin1(s->id);
    return out;
}

QVariantMap rowMap(const ScreenInfo& s) {
    // Ids, icons and paths are plain ASCII; label and moreLine hold Cyrillic and need fromUtf8.
    return {{QStringLiteral("id"), QString::fromLatin1(s.id)},
            {QStringLiteral("label"), QString::fromUtf8(s.label)},
            {QStringLiteral("icon"), QString::fromLatin1(s.icon)},
            {QStringLiteral("url"), screenUrl(s)},
            {QStringLiteral("moreLine"), QString::fromUtf8(s.moreLine)}};
}

QVariantList rows(const QStringList& ids) {
    QVariantList out;
    for (const QString& id : ids) out << rowMap(screenInfo(id));
    return out;
}
}  // namespace

std::span<const ScreenInfo> screenTable() { return kScreens; }

// The reference points into the static table, so it stays valid for the whole run.
const ScreenInfo& screenInfo(const QString& id) {
    for (const auto& s : kScreens)
        if (id == QLatin1String(s.id)) return s;
    return moreRow();
}

// Searches the table itself, because screenInfo() answers an unknown id and "more" with the same
// row.
bool isScreen(const QString& id) {
    return std::any_of(std::begin(kScreens), std::end(kScreens), [&](const ScreenInfo& s) { return id == QLatin1String(s.id); });
}

QStringList tabScreens() { return idsOrderedBy(&ScreenInfo::tab); }
QStringList moreScreens() { return idsOrderedBy(&ScreenInfo::more); }

// Keeps table order, which makes the order of rows in kScreens the order in the sidebar.
QStringList groupScreens(ScreenGroup g) {
    QStringList out;
    for (const auto& s : kScreens)
        if (s.group == g) out << QString::fromLatin1(s.id);
    return out;
}

QString groupTitle(ScreenGroup g) {
    switch (g) {
        case ScreenGroup::Hero: return QStringLiteral("Персонаж");
        case ScreenGroup::Library: return QStringLiteral("Библиотека");
        case ScreenGroup::None: break;
    }
    return {};
}

QString screenUrl(const ScreenInfo& s) {
    if (!*s.qml) return {};
    return QStringLiteral("qrc:/Velmora/Shell/") + QString::fromLatin1(s.qml);
}

QVariantList Screens::all() {
    QVariantList out;
    for (const auto& s : kScreens) out << rowMap(s);
    return out;
}
QVariantList Screens::tabs() { return rows(tabScreens()); }
QVariantList Screens::more() { return rows(moreScreens()); }
QVariantList Screens::sidebarGroups() {
    QVariantList out;
    // G::None is left out, so "more" gets no sidebar entry.
    for (G g : {G::Hero, G::Library})
        out << QVariantMap{{QStringLiteral("title"), groupTitle(g)}, {QStringLiteral("items"), rows(groupScreens(g))}};
    return out;
}
QString Screens::label(const QString& id) { return QString::fromUtf8(screenInfo(id).label); }
QString Screens::icon(const QString& id) { return QString::fromLatin1(screenInfo(id).icon); }
// A known id comes back unchanged, and an unknown one becomes "more".
QString Screens::resolve(const QString& id) { return QString::fromLatin1(screenInfo(id).id); }
QString Screens::tabFor(const QString& id) {
    const ScreenInfo& s = screenInfo(id);
    // A screen without its own tab belongs to "more": journal has tab -1 and gives "more", while
    // hero has 3 and gives itself.
    return s.tab >= 0 ? QString::fromLatin1(s.id) : QStringLiteral("more");
}

}  // namespace vm::ui
