/*
 * Prepares storage before the app state starts and returns the Library built from it. runBoot
 * seeds samples, installs packs whose stored version differs from the built-in one, runs the
 * optional background hook and builds the Library last, so it sees the results of the earlier
 * steps. Meta records in storage remember what is done, which lets later boots skip seeding and
 * packs already installed.
 */
#include "core/boot.h"

#include "core/json_reader.h"
#include "core/samples.h"

#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

namespace vm {

const std::vector<BuiltinPack>& builtinPacks() {
    static const std::vector<BuiltinPack> packs = {{"srd-5e", 4, "srd-5e.json"}};
    return packs;
}

void seedFirstRun(Storage& storage) {
    auto seeded = storage.getMeta("seeded");
    // A missing, null or false flag counts as not seeded; any other value ends the step.
    if (seeded && !seeded->is_null() && *seeded != Json(false)) return;
    // Samples go only into storage without heroes, but the flag below is set either way, so
    // deleting all heroes later does not bring the samples back.
    if (storage.kv().values(kCharactersDb).empty()) {
        Json items = sampleHomebrewItems();
        storage.saveTemplates(TemplateKind::Item, std::vector<Json>(items.begin(), items.end()));
        std::vector<Character> heroes;
        for (const auto& h : sampleHeroes()) heroes.push_back(characterFromJson(h));
        storage.saveCharacters(heroes);
    }
    storage.setMeta("seeded", true);
}

int retirePackItems(Storage& storage) {
    const auto& retired = retiredPackItemIds();
    int changed = 0;
    std::set<std::string> kept;  // retired ids a stored record still holds
    for (const auto& rec : storage.loadTemplates(TemplateKind::Item)) {
        const std::string id = js::str(rec, "id");
        if (!retired.count(id)) continue;
        // Only a record still marked "SRD" is deleted. A retired id with any other source, or
        // none, goes into kept, which stops the loop below from redirecting references to it.
        if (js::optString(rec, "source") == std::optional<std::string>("SRD")) {
            storage.deleteTemplate(TemplateKind::Item, id);
            ++changed;
        } else {
            kept.insert(id);
        }
    }
    std::vector<Character> heroes;
    for (auto& hero : storage.loadCharacters()) {
        bool touched = false;
        for (auto& entry : hero.inventory) {
            auto it = retired.find(entry.ref);
            if (it == retired.end() || kept.count(entry.ref)) continue;
            // The map leads from the retired id to its replacement. An entry keeps its other
            // fields, such as quantity and equipped, and only its ref changes.
            entry.ref = it->second;
            touched = true;
        }
        if (touched) heroes.push_back(std::move(hero));
    }
    if (!heroes.empty()) storage.saveCharacters(heroes);
    // Records and heroes are added up: two deleted records and three redirected heroes give 5.
    return changed + static_cast<int>(heroes.size());
}

void installBuiltInPacks(Storage& storage, const BootHooks& hooks) {
    for (const auto& pack : builtinPacks()) {
        std::string metaKey = "pack:" + pack.id;
        auto installed = storage.getMeta(metaKey);
        // The test is for equality, not order: with built-in version 4, a stored 3 or 5 both lead
        // to an install, and only 4 skips it.
        if (installed && installed->is_number() && installed->get<double>() == pack.version) continue;

        std::optional<std::string> text;
        // The preloaded text wins; the folder is tried only when the hook is absent or returns
        // nothing.
        if (hooks.preloadedPack) text = hooks.preloadedPack(pack.id);
        if (!text && !hooks.packDir.empty()) {
            std::ifstream f(hooks.packDir + "/" + pack.fileName, std::ios::binary);
            if (f) {
                std::ostringstream ss;
                ss << f.rdbuf();
                text = ss.str();
            }
        }
        // With no text, or text that does not parse, the pack is skipped and its version is not
        // recorded, so the next boot tries again.
        if (!text) continue;
        Json parsed = readJson(*text);
        if (parsed.is_discarded()) continue;

        try {
            // Records the user has edited since (no longer "SRD") are kept.
            std::set<std::string> edited;
            for (const auto& rec : storage.loadTemplates()) {
                auto src = js::optString(rec, "source");
                auto kind = js::optString(rec, "_kind");
                // The kind is part of the key because the same id may occur under two kinds.
                if (kind && (!src || *src != "SRD")) edited.insert(*kind + ":" + js::str(rec, "id"));
            }
            if (!edited.empty()) {
                if (Json* templates = parsed.is_object() && parsed.contains("templates") && parsed["templates"].is_object()
                                          ? &parsed["templates"]
                                          : nullptr) {
                    // Edited records are taken out of the parsed pack before the import, so it
                    // carries no record that would replace them. Fields that are missing or not
                    // arrays are left as they are.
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
            if (pack.id == "srd-5e") retirePackItems(storage);
            // Written last: if the import or the retirement throws, the old version stays and the
            // next boot repeats the install.
            storage.setMeta(metaKey, pack.version);
        } catch (const std::exception& e) {
            // A failed pack is reported and the loop goes on, so the boot continues with what
            // storage already holds.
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

}  // namespace vm
