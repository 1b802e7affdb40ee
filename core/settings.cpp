/*
 * Resolves display preferences from three layers: values that could not be stored during this run,
 * then the backend, then a default taken from the environment or fixed in code. Settings catches
 * what the backend and the environment throw, and its theme and density getters accept only the
 * words they know. Favorites sits on top with its own groups in memory, loaded once, and pushes
 * each toggle back through the same read and write path.
 */
#include "core/settings.h"

#include "core/json_reader.h"

#include <algorithm>
#include <stdexcept>

namespace vm {

std::optional<std::string> MemorySettingsBackend::read(const std::string& key) {
    if (failReads) throw std::runtime_error("settings unreadable");
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

void MemorySettingsBackend::write(const std::string& key, const std::string& value) {
    if (failWrites) throw std::runtime_error("settings not writable");
    values[key] = value;
}

Settings::Settings(SettingsBackend& backend, Environment env) : backend_(backend), env_(std::move(env)) {}

// The session copy is checked first because it is newer than what the backend holds: it exists
// only while the last write of that key has failed.
std::optional<std::string> Settings::read(const std::string& key) {
    auto s = session_.find(key);
    if (s != session_.end()) return s->second;
    try {
        return backend_.read(key);
    } catch (...) {
        return std::nullopt;
    }
}

void Settings::write(const std::string& key, const std::string& value) {
    try {
        backend_.write(key, value);
        // The stored value takes over; a session copy left in place would keep hiding it from
        // read.
        session_.erase(key);
    } catch (...) {
        session_[key] = value;  // takes effect for this run, silently not stored
    }
}

std::string Settings::theme() {
    auto v = read("vl-theme");
    if (v && (*v == "dark" || *v == "light")) return *v;
    bool dark = false;
    try {
        dark = env_.prefersDark();
    } catch (...) {
    }
    return dark ? "dark" : "light";
}

void Settings::storeTheme(const std::string& theme) { write("vl-theme", theme); }

std::string Settings::density() {
    auto v = read("vl-density");
    if (v && (*v == "table" || *v == "prep")) return *v;
    // Zero stands for an unknown width, so a throwing callback ends in "table". A width of 960
    // gives "prep", 959 gives "table".
    int width = 0;
    try {
        width = env_.windowWidth();
    } catch (...) {
    }
    return width >= 960 ? "prep" : "table";
}

void Settings::storeDensity(const std::string& density) { write("vl-density", density); }

std::string Settings::densityControl() {
    auto v = read("vl-density-control");
    if (v && (*v == "bar" || *v == "topbar" || *v == "menu")) return *v;
    return "bar";
}

void Settings::storeDensityControl(const std::string& placement) { write("vl-density-control", placement); }

Json Settings::favorites() {
    auto v = read("vl-favorites");
    if (!v) return Json::object();
    Json j = readJson(*v);
    if (j.is_discarded() || !j.is_object()) return Json::object();
    return j;
}

Favorites::Favorites(Settings& settings) : settings_(settings) {
    Json all = settings_.favorites();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (!it.value().is_array()) continue;
        auto& list = groups_[it.key()];
        // Entries that are not texts and repeated ids are dropped: ["a", 1, "a", "b"] loads as a,
        // b.
        for (const auto& id : it.value())
            if (id.is_string() && std::find(list.begin(), list.end(), id.get<std::string>()) == list.end())
                list.push_back(id.get<std::string>());
    }
}

bool Favorites::has(const std::string& group, const std::string& id) const {
    auto it = groups_.find(group);
    return it != groups_.end() && std::find(it->second.begin(), it->second.end(), id) != it->second.end();
}

const std::vector<std::string>& Favorites::ids(const std::string& group) const {
    // Static, so the reference returned for an unknown group stays valid after the call.
    static const std::vector<std::string> empty;
    auto it = groups_.find(group);
    return it == groups_.end() ? empty : it->second;
}

void Favorites::toggle(const std::string& group, const std::string& id) {
    auto& list = groups_[group];
    auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) list.erase(it);
    else list.push_back(id);
    Json stored = settings_.favorites();
    stored[group] = list;
    settings_.write("vl-favorites", stored.dump());
}

}  // namespace vm
