/*
 * Each function copies the journal it is given and returns the changed copy, so the caller must
 * store the result for a change to last.
 */
#include "engine/journal.h"

#include "engine/text/utf8.h"

#include <algorithm>

namespace vm {

std::vector<JournalEntry> saveJournalEntry(const std::vector<JournalEntry>& journal, JournalEntry entry, long long now) {
    entry.title = std::string(text::trim(entry.title));
    if (entry.title.empty()) entry.title = "Без названия";
    entry.text = std::string(text::trim(entry.text));
    entry.ts = now;
    std::vector<JournalEntry> out = journal;
    // Searches the copy, so a replaced note keeps its position in the list; its new time stamp is
    // what moves it up in journalNewestFirst.
    auto it = std::find_if(out.begin(), out.end(), [&](const JournalEntry& e) { return e.id == entry.id; });
    if (it != out.end()) *it = std::move(entry);
    else out.push_back(std::move(entry));
    return out;
}

std::vector<JournalEntry> removeJournalEntry(const std::vector<JournalEntry>& journal, const std::string& id) {
    std::vector<JournalEntry> out = journal;
    // An unknown id leaves the copy unchanged.
    std::erase_if(out, [&](const JournalEntry& e) { return e.id == id; });
    return out;
}

std::vector<JournalEntry> journalNewestFirst(const std::vector<JournalEntry>& journal) {
    std::vector<JournalEntry> out = journal;
    std::stable_sort(out.begin(), out.end(), [](const JournalEntry& a, const JournalEntry& b) { return a.ts > b.ts; });
    return out;
}

}  // namespace vm
