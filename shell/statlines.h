/*
 * Turns engine numbers and stat lines into values that QML can show. A list of stat lines goes
 * through statLineMaps, which passes each value and each source value to statVariant, and that
 * hands numbers on to numberVariant.
 */
#pragma once
// Numbers and stat lines of the engine as QML values: whole numbers as integers,
// a stat line as {label, value, prefix, sources}.
#include "engine/sheet.h"
#include "shell/qstr.h"

#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <vector>

namespace vm::ui {

// 3.0 becomes the integer 3, while 2.5, NaN and the infinities stay doubles. The 1e15 bound keeps
// the cast inside the range of qlonglong, outside which it is undefined.
inline QVariant numberVariant(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e15) return static_cast<qlonglong>(v);
    return v;
}

inline QVariant statVariant(const std::variant<double, std::string>& v) {
    if (const auto* d = std::get_if<double>(&v)) return numberVariant(*d);
    return qstr(std::get<std::string>(v));
}

inline QVariantList statLineMaps(const std::vector<StatLine>& lines) {
    QVariantList out;
    for (const StatLine& line : lines) {
        QVariantList src;
        // A line without sources still gets the "sources" key, with an empty list.
        if (line.sources)
            for (const auto& s : *line.sources)
                src.push_back(QVariantMap{{QStringLiteral("label"), qstr(s.label)}, {QStringLiteral("value"), statVariant(s.value)}});
        out.push_back(QVariantMap{{QStringLiteral("label"), qstr(line.label)},
                                  {QStringLiteral("value"), statVariant(line.value)},
                                  {QStringLiteral("prefix"), qstr(line.prefix)},
                                  {QStringLiteral("sources"), src}});
    }
    return out;
}

}  // namespace vm::ui
