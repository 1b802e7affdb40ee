#pragma once
// The growth choices of a hero as the hero page and the level-up window draw them:
// ability score improvements, expertise picks and the skills of later classes.
#include "engine/growth.h"

#include <QString>
#include <QVariantList>

namespace vm::ui {

// [{classRef, level, label, mode, first, second, note, complete, modes, abilities}]:
// `modes` and `abilities` are the options of the row's selects.
QVariantList improvementList(const std::vector<ImprovementRow>& rows);
// [{slot, label, picks [{pick, value}], options}]
QVariantList expertiseList(const std::vector<ExpertiseSlot>& slots);
// [{classRef, kind, label, options, picked}]
QVariantList multiclassSkillList(const std::vector<MulticlassSkillSlot>& slots);

// The patch of an improvement select: the two ability selects as one list.
Json improvementSelectPatch(const Character& character, const QString& classRef, int level, const QString& mode,
                            const QString& first, const QString& second);

}  // namespace vm::ui
