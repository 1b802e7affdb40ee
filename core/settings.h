#pragma once
// The four display settings ("vl-theme", "vl-density", "vl-density-control",
// "vl-favorites") over a small synchronous store. Every read and write is guarded:
// an unreadable store gives the defaults, an unwritable one keeps the change for
// this run only.
#include "core/json.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vm {

class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    // nullopt when absent; may throw when the store cannot be read.
    virtual std::optional<std::string> read(const std::string& key) = 0;
    // May throw when the store cannot be written.
    virtual void write(const std::string& key, const std::string& value) = 0;
};

class MemorySettingsBackend : public SettingsBackend {
public:
    std::optional<std::string> read(const std::string& key) override;
    void write(const std::string& key, const std::string& value) override;
    std::map<std::string, std::string> values;
    bool failReads = false;
    bool failWrites = false;
};

class Settings {
public:
    struct Environment {
        std::function<bool()> prefersDark = [] { return false; };
        std::function<int()> windowWidth = [] { return 1120; };
    };
    Settings(SettingsBackend& backend, Environment env);
    Settings(SettingsBackend& backend) : Settings(backend, Environment{}) {}

    std::string theme();             // "dark" | "light"
    void storeTheme(const std::string& theme);
    std::string density();           // "table" | "prep"
    void storeDensity(const std::string& density);
    std::string densityControl();    // "bar" | "topbar" | "menu"
    void storeDensityControl(const std::string& placement);
    Json favorites();                // object: group -> list of ids

    std::optional<std::string> read(const std::string& key);
    void write(const std::string& key, const std::string& value);

private:
    SettingsBackend& backend_;
    Environment env_;
    std::map<std::string, std::string> session_;  // values kept for this run when writing fails
};

// Favourite races, classes and backgrounds of the creation wizard's pickers.
class Favorites {
public:
    explicit Favorites(Settings& settings);  // loads all groups
    bool has(const std::string& group, const std::string& id) const;
    const std::vector<std::string>& ids(const std::string& group) const;
    // Adds or removes, then re-reads the stored object, replaces this group's list
    // and writes it back, so groups changed elsewhere are kept.
    void toggle(const std::string& group, const std::string& id);

private:
    Settings& settings_;
    std::map<std::string, std::vector<std::string>> groups_;
};

}  // namespace vm
