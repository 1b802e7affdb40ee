#pragma once
// The settings store of the desktop program: an INI file under the platform's
// configuration folder (QSettings).
#include "core/settings.h"

#include <QSettings>
#include <memory>

namespace vm::ui {

class QSettingsBackend : public SettingsBackend {
public:
    QSettingsBackend();                              // the user's settings file
    explicit QSettingsBackend(const QString& path);  // a given INI file
    std::optional<std::string> read(const std::string& key) override;
    void write(const std::string& key, const std::string& value) override;

private:
    std::unique_ptr<QSettings> s_;
};

}  // namespace vm::ui
