#pragma once
// The central state: heroes, the open hero, the Library, the display settings;
// hero and Library operations; navigation requests; the boot sequence.
#include "core/character.h"
#include "core/library.h"
#include "core/settings.h"
#include "core/storage.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vm {

using LibraryPtr = std::shared_ptr<const Library>;

enum ChangeFlags : unsigned {
    kChangedCharacters = 1u << 0,
    kChangedActive = 1u << 1,
    kChangedLibrary = 1u << 2,
    kChangedLoaded = 1u << 3,
    kChangedDisplay = 1u << 4,
};

struct KbTarget {
    std::string type;
    std::optional<std::string> entryId;
};

struct RefTarget {
    TemplateKind kind;
    std::string id;
};

class NavState {
public:
    const std::optional<KbTarget>& kbTarget() const { return kb_; }
    const std::optional<RefTarget>& refTarget() const { return ref_; }
    void openKb(KbTarget t);
    void clearKb();
    void openRef(RefTarget t);
    void clearRef();
    void subscribe(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }

private:
    void notify();
    std::optional<KbTarget> kb_;
    std::optional<RefTarget> ref_;
    std::vector<std::function<void()>> listeners_;
};

// Library assembly: built-in records first, stored ones over them in store
// order, then homebrew backgrounds hide built-in ones with the same name or alias
// unless a hero uses the built-in one.
LibraryPtr buildLibrary(const BuiltinIndex& builtin, std::vector<Json> storedTemplates,
                        const std::vector<std::string>& heroBackgroundIds);
// The Library of the stored templates, with the stored heroes' backgrounds
// protecting the built-in ones they use.
LibraryPtr buildLibrary(const BuiltinIndex& builtin, Storage& storage);
std::vector<std::string> heroBackgroundIds(const std::vector<Character>& heroes);
// Merges same-named entries (trimmed, lower-cased): a later non-SRD record
// replaces an SRD one and takes over its source; otherwise the first stays.
std::vector<TemplatePtr> preferHomebrew(const std::vector<TemplatePtr>& list);
// Trimmed and lower-cased (Unicode).
std::string normalName(const std::string& s);

struct BuiltinPack {
    std::string id;
    int version;
    std::string fileName;
};
const std::vector<BuiltinPack>& builtinPacks();

struct BootHooks {
    // Tidies stored backgrounds; returns how many were rewritten.
    std::function<int(Storage&)> migrateBackgrounds;
    // The contents of a built-in pack by id (embedded in the program), if any.
    std::function<std::optional<std::string>(const std::string& packId)> preloadedPack;
    // Folder where pack files are looked up when not preloaded (may be empty).
    std::string packDir;
};

void seedFirstRun(Storage& storage);
void installBuiltInPacks(Storage& storage, const BootHooks& hooks);
// Steps of the boot before `init`: seed, install packs, tidy backgrounds, build
// the Library. Throws on failures no step handles itself.
LibraryPtr runBoot(Storage& storage, const BuiltinIndex& builtin, const BootHooks& hooks);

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
    void subscribe(std::function<void(unsigned)> fn) { listeners_.push_back(std::move(fn)); }
    // Applying the theme and density to the interface (set by the shell).
    std::function<void(const std::string&)> applyTheme;
    std::function<void(const std::string&)> applyDensity;

private:
    Character* findMutable(const std::string& id);
    void save(Character& c);
    void notify(unsigned flags);

    Storage& storage_;
    Settings& settings_;
    const BuiltinIndex& builtin_;
    std::vector<Character> characters_;
    std::optional<std::string> activeId_;
    LibraryPtr library_;
    bool loaded_ = false;
    std::string theme_, density_, densityControl_;
    std::vector<std::function<void(unsigned)>> listeners_;
};

}  // namespace vm
