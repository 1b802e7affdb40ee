#pragma once
// The hero's journal: saving a note (trimmed, "Без названия" for a blank title,
// replacing the stored note with the same id or appended), removing one, and the
// order of the list (newest first).
#include "core/character.h"

#include <string>
#include <vector>

namespace vm {

// The list after saving `entry` at time `now` (milliseconds since the epoch).
std::vector<JournalEntry> saveJournalEntry(const std::vector<JournalEntry>& journal, JournalEntry entry, long long now);
std::vector<JournalEntry> removeJournalEntry(const std::vector<JournalEntry>& journal, const std::string& id);
// The notes by time stamp, newest first (a stable order for equal stamps).
std::vector<JournalEntry> journalNewestFirst(const std::vector<JournalEntry>& journal);

}  // namespace vm
