#pragma once
// The grouped picker of races, classes and backgrounds: favourites first, then the
// records grouped by where they came from, with a search above twelve entries.
#include <QString>
#include <QStringList>

#include <vector>

namespace vm::ui {

struct PickerEntry {
    QString id, name, source;
};

struct PickerSection {
    QString key;    // "fav", "srd", "own", "imported", "other"
    QString label;  // "Избранное", "Основные (SRD)", …
    bool headed = true;
    std::vector<int> entries;  // indices into the entries, in input order
};

struct PickerGroups {
    bool searchable = false;  // more than 12 entries
    bool nothing = false;     // a query left nothing
    std::vector<PickerSection> sections;  // non-empty ones only
};

// The source group of a record: "srd", "own", "imported" or "other".
QString pickerGroupOf(const QString& source);
PickerGroups groupPicker(const std::vector<PickerEntry>& entries, const QStringList& favorites, const QString& query);

}  // namespace vm::ui
