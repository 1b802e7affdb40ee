/*
 * Keeps string settings in an INI file through one QSettings object, which the constructors create
 * and read and write share. File errors surface as std::runtime_error, while a missing key reads
 * as nullopt.
 */
#include "shell/qsettingsbackend.h"

#include <stdexcept>

namespace vm::ui {

QSettingsBackend::QSettingsBackend()
    : s_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                                     QStringLiteral("Velmora"))) {}

QSettingsBackend::QSettingsBackend(const QString& path)
    : s_(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

std::optional<std::string> QSettingsBackend::read(const std::string& key) {
    if (s_->status() == QSettings::AccessError) throw std::runtime_error("settings file unreadable");
    QVariant v = s_->value(QString::fromStdString(key));
    if (!v.isValid()) return std::nullopt;
    return v.toString().toStdString();
}

void QSettingsBackend::write(const std::string& key, const std::string& value) {
    s_->setValue(QString::fromStdString(key), QString::fromStdString(value));
    // setValue alone may leave the change in memory; sync writes it out, so status can report a
    // failure here.
    s_->sync();
    if (s_->status() != QSettings::NoError) throw std::runtime_error("settings file unwritable");
}

}  // namespace vm::ui
