#pragma once
// The rows of a feat list as the hero page and the level-up window draw them.
#include "engine/heropage.h"

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace vm::ui {

// Choices as a select takes them: [{value, text}].
QVariantList optionList(const std::vector<std::pair<std::string, std::string>>& options);

// A background's gear list as the hero page and the wizard draw it:
// [{kind, line, text, options, picked}].
QVariantList gearRowList(const std::vector<GearRow>& rows);
// One select per personality table: [{label, options, chosen}], `chosen` read from
// the picks by table label.
QVariantList personalityTables(const BackgroundTemplate& bg, const std::function<QString(const std::string&)>& chosen);

// The roles of featRowMaps' rows.
QStringList featRowRoles();
// One map per row: featId, name, text, prerequisite, grants, chosen, abilityLead,
// abilities [{key, label, picked}], hasSpellPlan, plan {chooseClass, classes,
// classRef, sections [{title, slots}], note}.
QList<QVariantMap> featRowMaps(const FeatCard& card);

}  // namespace vm::ui
