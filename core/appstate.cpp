#include "core/appstate.h"

#include "core/samples.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

namespace vm {

// ---- navigation ----
void NavState::openKb(KbTarget t) { kb_ = std::move(t); notify(); }
void NavState::clearKb() { kb_.reset(); notify(); }
void NavState::openRef(RefTarget t) { ref_ = std::move(t); notify(); }
void NavState::clearRef() { ref_.reset(); notify(); }
void NavState::notify() {
    for (auto& fn : listeners_) fn();
}

// ---- library assembly ----
std::string normalName(const std::string& s) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    int32_t b = 0, e = u.length();
    while (b < e && (u_isUWhiteSpace(u.char32At(b)) || u_isspace(u.char32At(b)))) b += U16_LENGTH(u.char32At(b));
    while (e > b) {
        int32_t p = u.moveIndex32(e, -1);
        UChar32 c = u.char32At(p);
        if (!(u_isUWhiteSpace(c) || u_isspace(c))) break;
        e = p;
    }
    icu::UnicodeString t = u.tempSubStringBetween(b, e);
    t.toLower(icu::Locale("ru"));
    std::string out;
    t.toUTF8String(out);
    return out;
}

LibraryPtr buildLibrary(const BuiltinIndex& builtin, std::vector<Json> storedTemplates,
                        const std::vector<std::string>& heroBackgroundIds) {
    auto lib = std::make_shared<Library>(builtin);
    for (auto& rec : storedTemplates) {
        auto k = js::optString(rec, "_kind");
        if (!k) continue;
        auto kind = kindFromKey(*k);
        if (!kind) continue;
        auto t = makeTemplate(*kind, std::move(rec));
        if (t->id.empty()) continue;
        lib->of(*kind).put(std::move(t));
    }

    const IdMap& builtinBgs = builtin.of(TemplateKind::Background);
    IdMap& bgs = lib->of(TemplateKind::Background);
    std::set<std::string> homebrewNames;
    for (const auto& t : bgs)
        if (!builtinBgs.contains(t->id)) homebrewNames.insert(normalName(t->name));
    if (!homebrewNames.empty()) {
        std::set<std::string> used(heroBackgroundIds.begin(), heroBackgroundIds.end());
        for (const auto& b : builtinBgs) {
            if (used.count(b->id)) continue;
            const Template* cur = bgs.get(b->id);
            if (!cur) continue;
            bool hidden = false;
            std::string n = normalName(cur->name);
            if (!n.empty() && homebrewNames.count(n)) hidden = true;
            if (!hidden)
                if (const auto* body = cur->as<BackgroundTemplate>())
                    for (const auto& alias : body->aliases) {
                        std::string a = normalName(alias);
                        if (!a.empty() && homebrewNames.count(a)) hidden = true;
                    }
            if (hidden) bgs.erase(b->id);
        }
    }
    return lib;
}

std::vector<std::string> heroBackgroundIds(const std::vector<Character>& heroes) {
    std::vector<std::string> ids;
    for (const auto& c : heroes)
        if (c.choices.background) ids.push_back(*c.choices.background);
    return ids;
}

LibraryPtr buildLibrary(const BuiltinIndex& builtin, Storage& storage) {
    return buildLibrary(builtin, storage.loadTemplates(), heroBackgroundIds(storage.loadCharacters()));
}

namespace {
bool startsWithSrd(const std::string& source) {
    if (source.size() < 3) return false;
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    return lower(source[0]) == 's' && lower(source[1]) == 'r' && lower(source[2]) == 'd';
}
}  // namespace

std::vector<TemplatePtr> preferHomebrew(const std::vector<TemplatePtr>& list) {
    std::vector<TemplatePtr> out;
    std::unordered_map<std::string, std::size_t> pos;
    for (const auto& t : list) {
        std::string key = normalName(t->name);
        auto it = pos.find(key);
        if (it == pos.end()) {
            pos.emplace(key, out.size());
            out.push_back(t);
            continue;
        }
        const TemplatePtr& kept = out[it->second];
        if (startsWithSrd(kept->source) && !startsWithSrd(t->source)) {
            auto merged = std::make_shared<Template>(*t);
            merged->source = kept->source;
            merged->raw["source"] = kept->source;
            out[it->second] = std::move(merged);
        }
    }
    return out;
}

// ---- boot ----
const std::vector<BuiltinPack>& builtinPacks() {
    static const std::vector<BuiltinPack> packs = {{"srd-5e", 3, "srd-5e.json"}};
    return packs;
}

void seedFirstRun(Storage& storage) {
    auto seeded = storage.getMeta("seeded");
    if (seeded && !seeded->is_null() && *seeded != Json(false)) return;
    if (storage.kv().values(kCharactersDb).empty()) {
        Json items = sampleHomebrewItems();
        storage.saveTemplates(TemplateKind::Item, std::vector<Json>(items.begin(), items.end()));
        std::vector<Character> heroes;
        for (const auto& h : sampleHeroes()) heroes.push_back(characterFromJson(h));
        storage.saveCharacters(heroes);
    }
    storage.setMeta("seeded", true);
}

void installBuiltInPacks(Storage& storage, const BootHooks& hooks) {
    for (const auto& pack : builtinPacks()) {
        std::string metaKey = "pack:" + pack.id;
        auto installed = storage.getMeta(metaKey);
        if (installed && installed->is_number() && installed->get<double>() == pack.version) continue;

        std::optional<std::string> text;
        if (hooks.preloadedPack) text = hooks.preloadedPack(pack.id);
        if (!text && !hooks.packDir.empty()) {
            std::ifstream f(hooks.packDir + "/" + pack.fileName, std::ios::binary);
            if (f) {
                std::ostringstream ss;
                ss << f.rdbuf();
                text = ss.str();
            }
        }
        if (!text) continue;
        Json parsed = Json::parse(*text, nullptr, false);
        if (parsed.is_discarded()) continue;

        try {
            // Records the user has edited since (no longer "SRD") are kept.
            std::set<std::string> edited;
            for (const auto& rec : storage.loadTemplates()) {
                auto src = js::optString(rec, "source");
                auto kind = js::optString(rec, "_kind");
                if (kind && (!src || *src != "SRD")) edited.insert(*kind + ":" + js::str(rec, "id"));
            }
            if (!edited.empty()) {
                if (Json* templates = parsed.is_object() && parsed.contains("templates") && parsed["templates"].is_object()
                                          ? &parsed["templates"]
                                          : nullptr) {
                    for (const auto& f : kPackFields) {
                        if (!templates->contains(f.field) || !(*templates)[f.field].is_array()) continue;
                        Json kept = Json::array();
                        for (auto& rec : (*templates)[f.field]) {
                            std::string key = std::string(kindKey(f.kind)) + ":" + js::str(rec, "id");
                            if (!edited.count(key)) kept.push_back(std::move(rec));
                        }
                        (*templates)[f.field] = std::move(kept);
                    }
                }
            }
            storage.importPack(parsed);
            storage.setMeta(metaKey, pack.version);
        } catch (const std::exception& e) {
            std::cerr << "[packs] не удалось импортировать пак «" << pack.id << "»: " << e.what() << std::endl;
        }
    }
}

LibraryPtr runBoot(Storage& storage, const BuiltinIndex& builtin, const BootHooks& hooks) {
    seedFirstRun(storage);
    installBuiltInPacks(storage, hooks);
    if (hooks.migrateBackgrounds) hooks.migrateBackgrounds(storage);
    return buildLibrary(builtin, storage);
}

// ---- app state ----
AppState::AppState(Storage& storage, Settings& settings, const BuiltinIndex& builtin)
    : storage_(storage), settings_(settings), builtin_(builtin) {
    theme_ = settings_.theme();
    density_ = settings_.density();
    densityControl_ = settings_.densityControl();
}

void AppState::notify(unsigned flags) {
    for (auto& fn : listeners_) fn(flags);
}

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

const Character* AppState::active() const { return activeId_ ? find(*activeId_) : nullptr; }

void AppState::init(LibraryPtr library) {
    characters_ = storage_.loadCharacters();
    library_ = std::move(library);
    loaded_ = true;
    theme_ = settings_.theme();
    density_ = settings_.density();
    notify(kChangedCharacters | kChangedLibrary | kChangedLoaded | kChangedDisplay);
}

void AppState::setTemplateDB(LibraryPtr library) {
    library_ = std::move(library);
    notify(kChangedLibrary);
}

void AppState::toggleTheme() {
    theme_ = theme_ == "dark" ? "light" : "dark";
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
    densityControl_ = placement;
    settings_.storeDensityControl(placement);
    notify(kChangedDisplay);
}

void AppState::select(std::optional<std::string> id) {
    activeId_ = std::move(id);
    notify(kChangedActive);
}

void AppState::save(Character& c) {
    c.schemaVersion = 1;
    storage_.saveCharacter(c);
    notify(kChangedCharacters);
}

void AppState::upsert(const Character& c) {
    if (Character* cur = findMutable(c.id)) {
        *cur = c;
        save(*cur);
    } else {
        characters_.push_back(c);
        save(characters_.back());
    }
}

void AppState::remove(const std::string& id) {
    if (!find(id)) return;
    storage_.deleteCharacter(id);
    characters_.erase(std::remove_if(characters_.begin(), characters_.end(), [&](const Character& c) { return c.id == id; }),
                      characters_.end());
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
    Json s = playStateToJson(c->state);
    mergePatch(s, patch);
    c->state = playStateFromJson(s);
    save(*c);
}

void AppState::patchMoney(const std::string& id, const Json& patch) {
    Character* c = findMutable(id);
    if (!c) return;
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
    for (auto& e : c->classes)
        if (e.ref == classId) e.subclass = subclassId;
    save(*c);
}

LibraryPtr AppState::buildLibrary() {
    return vm::buildLibrary(builtin_, storage_.loadTemplates(), heroBackgroundIds(characters_));
}

void AppState::reloadLibrary() { setTemplateDB(buildLibrary()); }

void AppState::saveTemplateAndReload(TemplateKind kind, const Json& record) {
    storage_.saveTemplate(kind, record);
    reloadLibrary();
}

void AppState::saveTemplatesAndReload(TemplateKind kind, const std::vector<Json>& records) {
    if (records.empty()) return;
    storage_.saveTemplates(kind, records);
    reloadLibrary();
}

void AppState::deleteTemplateAndReload(TemplateKind kind, const std::string& id) {
    storage_.deleteTemplate(kind, id);
    reloadLibrary();
}

}  // namespace vm
