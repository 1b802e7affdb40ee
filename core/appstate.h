#pragma once
// The central state: heroes, the open hero, the Library, the display settings;
// hero and Library operations.
#include "core/character.h"
#include "core/library_build.h"
#include "core/settings.h"
#include "core/storage.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vm {

enum ChangeFlags : unsigned {
    kChangedCharacters = 1u << 0,
    kChangedActive = 1u << 1,
    kChangedLibrary = 1u << 2,
    kChangedLoaded = 1u << 3,
    kChangedDisplay = 1u << 4,
    // With kChangedCharacters: only the hero `heroId` was replaced, in its place
    // in the list (no hero added, removed or moved).
    kChangedHero = 1u << 5,
};

struct StateChange {
    unsigned flags = 0;
    std::string heroId;  // set with kChangedHero
};

class AppState {
public:
    AppState(Storage& storage, Settings& settings, const BuiltinIndex& builtin);

    const std::vector<Character>& characters() const { return characters_; }
    const std::optional<std::string>& activeId() const { return activeId_; }
    LibraryPtr templateDB() const { return library_; }
    bool loaded() const { return loaded_; }
    const std::string& theme() const { return theme_; }
    const std::string& density() const { return density_; }
    const std::string& densityControl() const { return densityControl_; }
    Storage& storage() { return storage_; }
    const BuiltinIndex& builtin() const { return builtin_; }

    const Character* find(const std::string& id) const;
    const Character* active() const;

    void init(LibraryPtr library);
    void setTemplateDB(LibraryPtr library);
    void toggleTheme();
    void setDensity(const std::string& density);
    void setDensityControl(const std::string& placement);
    void select(std::optional<std::string> id);

    void upsert(const Character& c);
    // Stores a hero read from a file under a fresh id (the file's id may be taken);
    // returns the new id.
    std::string importCharacter(Character c);
    // Stores a copy named "{name} (копия)" under a fresh id; returns the copy's id,
    // nothing when there is no such hero.
    std::optional<std::string> duplicate(const std::string& id);
    void remove(const std::string& id);
    void patchState(const std::string& id, const Json& patch);
    void patchMoney(const std::string& id, const Json& patch);
    void setJournal(const std::string& id, const std::vector<JournalEntry>& entries);
    void patchChoices(const std::string& id, const Json& patch);
    void patchInventoryItem(const std::string& id, const std::string& ref, const Json& patch);
    void addInventoryItem(const std::string& id, const std::string& ref);
    void removeInventoryItem(const std::string& id, const std::string& ref);
    void setSubclass(const std::string& id, const std::string& classId, std::optional<std::string> subclassId);

    LibraryPtr buildLibrary();
    void reloadLibrary();
    void saveTemplateAndReload(TemplateKind kind, const Json& record);
    void saveTemplatesAndReload(TemplateKind kind, const std::vector<Json>& records);
    void deleteTemplateAndReload(TemplateKind kind, const std::string& id);

    // Called after every change with the ChangeFlags that changed.
    void subscribe(std::function<void(const StateChange&)> fn) { listeners_.push_back(std::move(fn)); }
    // Applying the theme and density to the interface (set by the shell).
    std::function<void(const std::string&)> applyTheme;
    std::function<void(const std::string&)> applyDensity;

private:
    Character* findMutable(const std::string& id);
    void save(Character& c, bool added = false);
    void notify(unsigned flags, const std::string& heroId = {});

    Storage& storage_;
    Settings& settings_;
    const BuiltinIndex& builtin_;
    std::vector<Character> characters_;
    std::optional<std::string> activeId_;
    LibraryPtr library_;
    bool loaded_ = false;
    std::string theme_, density_, densityControl_;
    std::vector<std::function<void(const StateChange&)>> listeners_;
};

}  // namespace vm
