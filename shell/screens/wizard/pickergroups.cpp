/*
 * Sorts entries into a favourites section and four source groups, keeping indices into the
 * caller's list, and drops the groups left empty.
 */
#include "pickergroups.h"

namespace vm::ui {

namespace {
QString k(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// The first match wins, ignoring case: a source holding both "импорт" and "homebrew" is imported,
// and an empty one is other.
QString pickerGroupOf(const QString& source) {
    const QString s = source.trimmed().toLower();
    if (s.startsWith(k("srd"))) return k("srd");
    if (s.contains(k("импорт"))) return k("imported");
    if (s.contains(k("хоумбр")) || s.contains(k("homebrew")) || s.startsWith(k("сво"))) return k("own");
    return k("other");
}

PickerGroups groupPicker(const std::vector<PickerEntry>& entries, const QStringList& favorites, const QString& query) {
    PickerGroups out;
    // 12 entries give no search and the query is ignored; 13 turn it on.
    out.searchable = entries.size() > 12;
    const QString q = out.searchable ? query.trimmed().toLower() : QString();
    PickerSection fav{k("fav"), k("Избранное"), true, {}};
    std::vector<PickerSection> groups = {{k("srd"), k("Основные (SRD)"), true, {}},
                                         {k("own"), k("Своё"), true, {}},
                                         {k("imported"), k("Импортировано"), true, {}},
                                         {k("other"), k("Прочее"), true, {}}};
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const PickerEntry& e = entries[static_cast<std::size_t>(i)];
        const bool favorite = favorites.contains(e.id);
        // Comes before the query test: favourites stay under any search and don't repeat in their
        // source group.
        if (favorite) {
            fav.entries.push_back(i);
            continue;
        }
        if (!q.isEmpty() && !e.name.toLower().contains(q)) continue;
        const QString group = pickerGroupOf(e.source);
        for (auto& g : groups)
            if (g.key == group) g.entries.push_back(i);
    }
    if (!fav.entries.empty()) out.sections.push_back(fav);
    int filled = 0;
    for (const auto& g : groups) filled += g.entries.empty() ? 0 : 1;
    for (auto& g : groups) {
        if (g.entries.empty()) continue;
        // A single filled group gets no heading; favourites don't count as a group here.
        g.headed = filled > 1;
        out.sections.push_back(g);
    }
    // False while a favourite is left, even if the query matches nothing else.
    out.nothing = out.sections.empty() && !q.isEmpty();
    return out;
}

}  // namespace vm::ui
