#pragma once
// Small helpers shared by the editors' form rules (engine/editor*.cpp).
#include "core/json.h"
#include "engine/editor.h"
#include "engine/import/text_util.h"
#include "engine/vocab.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace vm::editor_util {

using namespace js;
using imp::trimmed;

inline constexpr const char* kHomebrew = "хоумбрю";

inline std::string textOf(const Json& form, const char* key) {
    const Json* v = field(form, key);
    if (!v) return {};
    if (v->is_string()) return v->get<std::string>();
    if (v->is_number()) return formatNumber(v->get<double>());
    return {};
}

inline std::string trimmedOf(const Json& form, const char* key) { return trimmed(textOf(form, key)); }

inline bool boolOf(const Json& form, const char* key) { return boolean(form, key, false); }

// "12", "-1", "0.5", "0,5"; nothing else.
inline std::optional<double> readNumber(std::string_view text) {
    std::string s = trimmed(text);
    for (char& c : s)
        if (c == ',') c = '.';
    if (s.empty()) return std::nullopt;
    const char* b = s.data();
    if (*b == '+') ++b;
    double v = 0;
    auto [p, ec] = std::from_chars(b, s.data() + s.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

inline std::optional<int> readInt(std::string_view text) {
    auto v = readNumber(text);
    if (!v || *v != std::floor(*v) || std::fabs(*v) > 1e9) return std::nullopt;
    return static_cast<int>(*v);
}

// Sets a text field when it is not blank, else removes it.
inline void putText(Json& record, const char* key, const std::string& value) {
    if (value.empty())
        record.erase(key);
    else
        record[key] = value;
}

// Sets a list field when it has entries, else removes it.
inline void putList(Json& record, const char* key, Json list) {
    if (list.empty())
        record.erase(key);
    else
        record[key] = std::move(list);
}

// A draft value worth copying: a number, a non-empty text or a non-empty list.
inline const Json* draftValue(const Json& draft, const char* key) {
    const Json* v = field(draft, key);
    if (!v) return nullptr;
    if (v->is_number() || v->is_boolean()) return v;
    if (v->is_string()) return trimmed(v->get<std::string>()).empty() ? nullptr : v;
    if (v->is_array() || v->is_object()) return v->empty() ? nullptr : v;
    return nullptr;
}

inline void copyText(const Json& draft, Json& form, const char* key, const char* formKey = nullptr) {
    if (const Json* v = draftValue(draft, key); v && (v->is_string() || v->is_number()))
        form[formKey ? formKey : key] = v->is_string() ? v->get<std::string>() : formatNumber(v->get<double>());
}

inline void copyList(const Json& draft, Json& form, const char* key) {
    if (const Json* v = draftValue(draft, key); v && v->is_array()) form[key] = *v;
}

inline void copyBool(const Json& draft, Json& form, const char* key) {
    if (const Json* v = field(draft, key); v && v->is_boolean()) form[key] = *v;
}

inline Json rowsOf(const Json& form, const char* key) {
    const Json* v = field(form, key);
    return v && v->is_array() ? *v : Json::array();
}

// The six ability fields of a form as {"str": n, ...}: integers other than 0.
inline Json abilityBonusesOf(const Json& form) {
    Json out = Json::object();
    for (const auto& a : kAbilities)
        if (auto v = readInt(textOf(form, std::string(a.key).c_str())); v && *v != 0) out[std::string(a.key)] = *v;
    return out;
}

// A comma list text as a JSON list.
inline Json commaList(std::string_view text) { return imp::stringList(splitCommaList(text)); }

}  // namespace vm::editor_util
