#pragma once
// JSON type used for every record and file, and tolerant readers: a field of the
// wrong type reads as absent, so a damaged record never throws.
#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace vm {

using Json = nlohmann::ordered_json;

// A number as JSON: a finite whole value (under 9e15 in size, where doubles are
// still exact) as an integer, so it is written "3" and not "3.0"; anything else as
// a double.
inline Json numberJson(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15) return Json(static_cast<long long>(v));
    return Json(v);
}

namespace js {

inline const Json* field(const Json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

inline std::optional<std::string> optString(const Json& obj, const char* key) {
    const Json* f = field(obj, key);
    if (!f || !f->is_string()) return std::nullopt;
    return f->get<std::string>();
}

inline std::string str(const Json& obj, const char* key, std::string def = {}) {
    auto v = optString(obj, key);
    return v ? *v : def;
}

// Integers: JSON numbers (fractions truncated toward zero); other types are absent.
inline std::optional<long long> optInt(const Json& obj, const char* key) {
    const Json* f = field(obj, key);
    if (!f) return std::nullopt;
    if (f->is_number_integer()) return f->get<long long>();
    if (f->is_number_float()) {
        double d = f->get<double>();
        if (!(d > -9e15 && d < 9e15)) return std::nullopt;
        return static_cast<long long>(d);
    }
    return std::nullopt;
}

inline int integer(const Json& obj, const char* key, int def = 0) {
    auto v = optInt(obj, key);
    if (!v) return def;
    if (*v > 2000000000LL) return 2000000000;
    if (*v < -2000000000LL) return -2000000000;
    return static_cast<int>(*v);
}

inline std::optional<double> optNumber(const Json& obj, const char* key) {
    const Json* f = field(obj, key);
    if (!f || !f->is_number()) return std::nullopt;
    return f->get<double>();
}

inline std::optional<bool> optBool(const Json& obj, const char* key) {
    const Json* f = field(obj, key);
    if (!f || !f->is_boolean()) return std::nullopt;
    return f->get<bool>();
}

inline bool boolean(const Json& obj, const char* key, bool def = false) {
    auto v = optBool(obj, key);
    return v ? *v : def;
}

// A list of texts; non-text elements are skipped.
inline std::vector<std::string> strings(const Json& obj, const char* key) {
    std::vector<std::string> out;
    const Json* f = field(obj, key);
    if (!f || !f->is_array()) return out;
    for (const auto& e : *f)
        if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}

inline const Json* object(const Json& obj, const char* key) {
    const Json* f = field(obj, key);
    return f && f->is_object() ? f : nullptr;
}

inline const Json* array(const Json& obj, const char* key) {
    const Json* f = field(obj, key);
    return f && f->is_array() ? f : nullptr;
}

}  // namespace js
}  // namespace vm
