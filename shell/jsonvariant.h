#pragma once
// JSON values of the engine as QVariants for QML (objects as QVariantMap, arrays
// as QVariantList).
#include "core/json.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QVariant>

namespace vm::ui {

inline QVariantList toVariantList(const Json& j) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(j.dump())).array().toVariantList();
}

inline QVariantMap toVariantMap(const Json& j) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(j.dump())).object().toVariantMap();
}

}  // namespace vm::ui
