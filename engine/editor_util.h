#pragma once
// Small helpers shared by the editors' form rules (engine/editor*.cpp).
#include "core/json.h"
#include "engine/editor.h"
#include "engine/import/text_util.h"
#include "engine/numbers.h"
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

// A typed number as every number field reads it (engine/numbers.h): "12", "-1",
// "0.5", "0,5", "−3", "1e3"; nothing else.
inline std::optional<double> readNumber(std::string_view text) {
    auto v = readTypedNumber(text);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

// Read down to its whole part, held within ±1e9.
inline std::optional<int> readInt(std::string_view text) {
    auto v = readTypedWhole(text, -1'000'000'000, 1'000'000'000);
    if (!v) return std::nullopt;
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
