#pragma once
// The class, race and background forms of the editors (engine/editor.h dispatches
// here). Same conventions: plain form values, rows with `extra` holding the stored
// row, the record rebuilt over the edited record's own JSON.
#include "core/json.h"

#include <string>

namespace vm::editor_origins {

Json classDefaults();
Json classForm(const Json& record);
void importClass(Json& form, const Json& draft);
void saveClass(Json& record, const Json& form, const std::string& id);

Json raceDefaults();
Json raceForm(const Json& record);
void importRace(Json& form, const Json& draft);
void saveRace(Json& record, const Json& form, const std::string& id);

Json backgroundDefaults();
Json backgroundForm(const Json& record);
void importBackground(Json& form, const Json& draft);
void saveBackground(Json& record, const Json& form);

// "12" -> "1", "7" -> "4": the first digit typed, at most 4.
std::string choiceCountText(const std::string& typed);

}  // namespace vm::editor_origins
