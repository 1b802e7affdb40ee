/*
 * Keeps the heroes, the open hero's id, the Library and the display settings in memory, and
 * carries a change on to storage and then to the listeners. A hero edit looks the hero up by id,
 * changes it in place and passes it to save, which writes it and calls notify. Display setters
 * write to the settings instead, and template edits write to storage and then rebuild the Library.
 * Patches and inventory edits that name an unknown hero return without writing or notifying. init
 * has to run before stored heroes can be found.
 */
#include "core/appstate.h"

#include "core/ids.h"

#include <algorithm>

namespace vm {

AppState::AppState(Storage& storage, Settings& settings, const BuiltinIndex& builtin)
    : storage_(storage), settings_(settings), builtin_(builtin) {
    theme_ = settings_.theme();
    density_ = settings_.density();
    densityControl_ = settings_.densityControl();
}

// Calls the listeners synchronously, in the order they subscribed, so callers finish their changes
// to the state first.
void AppState::notify(unsigned flags, const std::string& heroId) {
    const StateChange change{flags, heroId};
    for (auto& fn : listeners_) fn(change);
}

// The pointer goes into characters_, so adding or removing a hero can invalidate it; don't keep it
// across upsert or remove.
const Character* AppState::find(const std::string& id) const {
    for (const auto& c : characters_)
        if (c.id == id) return &c;
    return nullptr;
}

Character* AppState::findMutable(const std::string& id) {
    for (auto& c : characters_)
        if (c.id == id) return &c;
    return nullptr;
}

// Null both when no hero is open and when the open id matches no hero in the list, since select
// does not check the id.
const Character* AppState::active() const { return activeId_ ? find(*activeId_) : nullptr; }

void AppState::init(LibraryPtr library) {
    characters_ = storage_.loadCharacters();
    library_ = std::move(library);
    loaded_ = true;
    theme_ = settings_.theme();
    density_ = settings_.density();
    // One call with the flags combined, made after the fields are filled, so a listener never sees
    // heroes without the Library.
    notify(kChangedCharacters | kChangedLibrary | kChangedLoaded | kChangedDisplay);
}

void AppState::setTemplateDB(LibraryPtr library) {
    library_ = std::move(library);
    notify(kChangedLibrary);
}

void AppState::toggleTheme() {
    // Any value other than "dark" turns into "dark", so an unexpected stored theme becomes a known
    // one on the first toggle.
    theme_ = theme_ == "dark" ? "light" : "dark";
    // The hook is optional: with none set, the theme is still stored and announced.
    if (applyTheme) applyTheme(theme_);
    settings_.storeTheme(theme_);
    notify(kChangedDisplay);
}

void AppState::setDensity(const std::string& density) {
    density_ = density;
    if (applyDensity) applyDensity(density_);
    settings_.storeDensity(density_);
    notify(kChangedDisplay);
}

void AppState::setDensityControl(const std::string& placement) {
    // Unlike theme and density there is no apply hook here; the interface learns of the new
    // placement through notify alone.
    densityControl_ = placement;
    settings_.storeDensityControl(placement);
    notify(kChangedDisplay);
}

// An empty optional closes the open hero. Listeners are told even when the id is the same as
// before.
void AppState::select(std::optional<std::string> id) {
    activeId_ = std::move(id);
    notify(kChangedActive);
}

// The common end of hero edits: write first, then notify. An added hero is announced without
// kChangedHero, because the list itself grew; a changed one carries its id, so listeners can
// refresh just that hero.
void AppState::save(Character& c, bool added) {
    c.schemaVersion = 1;
    storage_.saveCharacter(c);
    if (added) notify(kChangedCharacters);
    else notify(kChangedCharacters | kChangedHero, c.id);
}

void AppState::upsert(const Character& c) {
    if (Character* cur = findMutable(c.id)) {
        *cur = c;
        save(*cur);
    } else {
        characters_.push_back(c);
        // Saves the element inside the list rather than the argument, so the schema version set by
        // save also lands in the copy held in memory.
        save(characters_.back(), true);
    }
}

std::string AppState::importCharacter(Character c) {
    c.id = newId("char");
    // raw holds the JSON the hero was read from, so its id is kept in step with the field.
    c.raw["id"] = c.id;
    upsert(c);
    return c.id;
}

std::optional<std::string> AppState::duplicate(const std::string& id) {
    const Character* src = find(id);
    if (!src) return std::nullopt;
    // A full copy is needed before upsert, whose push_back may reallocate the list and leave src
    // dangling.
    Character copy = *src;
    copy.id = newId("char");
    copy.name += " (копия)";
    copy.raw["id"] = copy.id;
    copy.raw["name"] = copy.name;
    upsert(copy);
    return copy.id;
}

void AppState::remove(const std::string& id) {
    if (!find(id)) return;
    storage_.deleteCharacter(id);
    characters_.erase(std::remove_if(characters_.begin(), characters_.end(), [&](const Character& c) { return c.id == id; }),
                      characters_.end());
    // Built up so that removing the open hero sends one notification with both flags, after
    // activeId_ is already cleared.
    unsigned flags = kChangedCharacters;
    if (activeId_ && *activeId_ == id) {
        activeId_.reset();
        flags |= kChangedActive;
    }
    notify(flags);
}

void AppState::patchState(const std::string& id, const Json& patch) {
    Character* c = findMutable(id);
    if (!c) return;
    // The patch goes through JSON, so new values pass the same reading rules as a loaded file.
    // With hp 12 and tempHp 5, the patch {"hp": 7, "tempHp": null} leaves hp 7 and no tempHp.
    Json s = playStateToJson(c->state);
    mergePatch(s, patch);
    c->state = playStateFromJson(s);
    save(*c);
}

void AppState::patchMoney(const std::string& id, const Json& patch) {
    Character* c = findMutable(id);
    if (!c) return;
    // A hero without money starts from an empty object, so patching {"gp": 5} creates a purse with
    // only gp set.
    Json m = c->money ? moneyToJson(*c->money) : Json::object();
    mergePatch(m, patch);
    c->money = moneyFromJson(m);
    save(*c);
}

void AppState::setJournal(const std::string& id, const std::vector<JournalEntry>& entries) {
    Character* c = findMutable(id);
    if (!c) return;
    c->journal = entries;
    save(*c);
}

void AppState::patchChoices(const std::string& id, const Json& patch) {
    Character* c = findMutable(id);
    if (!c) return;
    Json ch = choicesToJson(c->choices);
    mergePatch(ch, patch);
    c->choices = choicesFromJson(ch);
    save(*c);
}

void AppState::patchInventoryItem(const std::string& id, const std::string& ref, const Json& patch) {
    Character* c = findMutable(id);
    if (!c) return;
    for (auto& e : c->inventory) {
        // There is no break after a match: every entry with this ref gets the patch.
        if (e.ref != ref) continue;
        Json j = inventoryEntryToJson(e);
        mergePatch(j, patch);
        e = inventoryEntryFromJson(j);
    }
    save(*c);
}

void AppState::addInventoryItem(const std::string& id, const std::string& ref) {
    Character* c = findMutable(id);
    if (!c) return;
    bool found = false;
    for (auto& e : c->inventory)
        if (e.ref == ref) {
            // Only the first entry with this ref grows. The count is read through quantity()
            // because qty itself is optional.
            e.qty = e.quantity() + 1;
            found = true;
            break;
        }
    if (!found) {
        InventoryEntry e;
        e.ref = ref;
        e.qty = 1;
        c->inventory.push_back(std::move(e));
    }
    save(*c);
}

void AppState::removeInventoryItem(const std::string& id, const std::string& ref) {
    Character* c = findMutable(id);
    if (!c) return;
    c->inventory.erase(std::remove_if(c->inventory.begin(), c->inventory.end(),
                                      [&](const InventoryEntry& e) { return e.ref == ref; }),
                       c->inventory.end());
    save(*c);
}

void AppState::setSubclass(const std::string& id, const std::string& classId, std::optional<std::string> subclassId) {
    Character* c = findMutable(id);
    if (!c) return;
    // An empty subclassId clears the subclass. It is copied, not moved, since more than one entry
    // may match.
    for (auto& e : c->classes)
        if (e.ref == classId) e.subclass = subclassId;
    save(*c);
}

LibraryPtr AppState::buildLibrary() {
    // The vm:: prefix is required: the member of the same name hides the free function. The
    // backgrounds of the current heroes are passed along with the stored templates.
    return vm::buildLibrary(builtin_, storage_.loadTemplates(), heroBackgroundIds(characters_));
}

void AppState::reloadLibrary() { setTemplateDB(buildLibrary()); }

void AppState::saveTemplateAndReload(TemplateKind kind, const Json& record) {
    storage_.saveTemplate(kind, record);
    reloadLibrary();
}

void AppState::saveTemplatesAndReload(TemplateKind kind, const std::vector<Json>& records) {
    // An empty batch skips both the write and the rebuild; a larger one is rebuilt once, after the
    // whole batch is stored.
    if (records.empty()) return;
    storage_.saveTemplates(kind, records);
    reloadLibrary();
}

void AppState::deleteTemplateAndReload(TemplateKind kind, const std::string& id) {
    storage_.deleteTemplate(kind, id);
    reloadLibrary();
}

}  // namespace vm
