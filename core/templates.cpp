// JSON mapping of the nine template kinds.
//
// Each record type has a schema: its fields in the order a fresh record is written,
// each with its JSON key, member and whether it is always written. One generic codec
// reads and writes every type from that schema:
//   - reading never throws; a value of the wrong type reads as absent and the
//     member keeps its default;
//   - writing starts from the stored object, keeps every stored field whose value
//     still reads back equal to the member (so a record read and written back is
//     unchanged: unknown fields, key order and number form survive), rewrites the
//     changed ones and removes unset optional fields, empty lists and empty texts.
#include "core/templates.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

namespace vm {

namespace {

// ---------------------------------------------------------------------------
// Codecs: read(json, out) -> false when the value has the wrong type (out is then
// left untouched), write(value, old) -> JSON (old: the stored value at that place,
// may be null), empty(value) -> true when a writer leaves the field out.

constexpr unsigned kRequired = 1;  // written even when empty

// Declared here without a body because the container codecs below name Codec<T> for their
// elements. The full specialisations and the partial ones for optional and vector take precedence;
// a type with none of them falls back to the definition after writeStructInto, which needs a
// Schema<T>.
template <class T, class = void>
struct Codec;  // structs: see StructCodec below

// Accepts integer and floating JSON numbers and limits the result to plus or minus 2000000000,
// which fits a 32-bit int. Fractions are cut towards zero: 2.9 gives 2, -2.9 gives -2, and
// 3000000000 gives 2000000000. Texts and booleans return false and leave `out` as it was.
bool readInt(const Json& j, int& out) {
    long long v = 0;
    if (j.is_number_integer()) {
        // The unsigned case is limited before the cast: a value above the long long range would
        // otherwise turn negative and end up at the lower bound instead of the upper one.
        if (j.is_number_unsigned()) {
            auto u = j.get<unsigned long long>();
            v = u > 2000000000ULL ? 2000000000LL : static_cast<long long>(u);
        } else {
            v = j.get<long long>();
        }
    } else if (j.is_number_float()) {
        double d = j.get<double>();
        // NaN and infinity have no integer value, and converting them would be undefined
        // behaviour, so they count as a wrong type.
        if (!std::isfinite(d)) return false;
        d = std::trunc(d);
        // The bounds are tested while the number is still a double, because converting an
        // out-of-range double such as 1e300 to an integer is undefined.
        v = d > 2e9 ? 2000000000LL : d < -2e9 ? -2000000000LL : static_cast<long long>(d);
    } else {
        return false;
    }
    // This is where a signed integer gets its limit; the other two branches have already bounded
    // theirs. It also makes the narrowing cast lossless.
    out = static_cast<int>(std::clamp(v, -2000000000LL, 2000000000LL));
    return true;
}

template <>
struct Codec<std::string> {
    static bool read(const Json& j, std::string& out) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    }
    static Json write(const std::string& v, const Json*) { return Json(v); }
    static bool empty(const std::string& v) { return v.empty(); }
};

template <>
struct Codec<int> {
    static bool read(const Json& j, int& out) { return readInt(j, out); }
    static Json write(int v, const Json*) { return Json(v); }
    static bool empty(int v) { return v == 0; }
};

template <>
struct Codec<double> {
    // A JSON integer is accepted as well, since is_number covers both forms. A stored 5 therefore
    // compares equal to a member of 5.0 and writeField leaves it in its integer form.
    static bool read(const Json& j, double& out) {
        if (!j.is_number()) return false;
        out = j.get<double>();
        return true;
    }
    static Json write(double v, const Json*) { return numberJson(v); }
    static bool empty(double v) { return v == 0; }
};

template <>
struct Codec<bool> {
    // Only JSON true and false are accepted. A stored 1 or "true" is a wrong type, so the member
    // keeps its default.
    static bool read(const Json& j, bool& out) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    }
    static Json write(bool v, const Json*) { return Json(v); }
    static bool empty(bool v) { return !v; }
};

// A number or a formula text (modifier values, flat action stats).
template <>
struct Codec<std::variant<double, std::string>> {
    using T = std::variant<double, std::string>;
    // The JSON type picks the alternative: 3 becomes a double and "3" stays a text. The two do not
    // compare equal, so changing a member from one to the other makes writeField rewrite the
    // field.
    static bool read(const Json& j, T& out) {
        if (j.is_number()) {
            out = j.get<double>();
            return true;
        }
        if (j.is_string()) {
            out = j.get<std::string>();
            return true;
        }
        return false;
    }
    static Json write(const T& v, const Json*) {
        if (const double* d = std::get_if<double>(&v)) return numberJson(*d);
        return Json(std::get<std::string>(v));
    }
    // Zero and an empty text are both real values here, so a bare member of this type is written
    // whatever it holds. Absence has to be expressed by an optional around it.
    static bool empty(const T&) { return false; }
};

// Armour class of a creature: an integer or a text such as "—".
template <>
struct Codec<std::variant<int, std::string>> {
    using T = std::variant<int, std::string>;
    static bool read(const Json& j, T& out) {
        int n = 0;
        // Numbers go through readInt, so 15.7 reads as 15. As long as the member stays 15,
        // writeField finds the two equal and leaves 15.7 in the record.
        if (readInt(j, n)) {
            out = n;
            return true;
        }
        if (j.is_string()) {
            out = j.get<std::string>();
            return true;
        }
        return false;
    }
    static Json write(const T& v, const Json*) {
        if (const int* n = std::get_if<int>(&v)) return Json(*n);
        return Json(std::get<std::string>(v));
    }
    static bool empty(const T&) { return false; }
};

template <class T>
struct Codec<std::optional<T>> {
    static bool read(const Json& j, std::optional<T>& out) {
        // A stored null is a successful read of "unset". It therefore equals an unset member, and
        // writeField keeps the null in place instead of erasing the key.
        if (j.is_null()) {
            out.reset();
            return true;
        }
        T v{};
        // A value the inner codec refuses fails the whole read, so `out` is not reset. That
        // differs from null, which does reset it.
        if (!Codec<T>::read(j, v)) return false;
        out = std::move(v);
        return true;
    }
    static Json write(const std::optional<T>& v, const Json* old) {
        // The stored value is passed on, so that an optional struct is edited on top of its old
        // object and keeps that object's unknown fields.
        return v ? Codec<T>::write(*v, old) : Json(nullptr);
    }
    // Only the missing value counts as empty. An optional holding 0, false or "" is present and
    // gets written, although the inner codec would call it empty.
    static bool empty(const std::optional<T>& v) { return !v.has_value(); }
};

// Lists: elements of the wrong type are skipped. A rewritten list reuses each stored
// element that reads back equal to a new one, so unchanged elements keep their
// unknown fields even when the list was reordered or shortened.
template <class T>
struct Codec<std::vector<T>> {
    // Returns true even when every element was refused, so the list then reads as empty. Because
    // skipped elements take no part in the comparison, a stored ["a", 5] read as texts equals
    // {"a"}, and an untouched list keeps its 5.
    static bool read(const Json& j, std::vector<T>& out) {
        if (!j.is_array()) return false;
        out.clear();
        out.reserve(j.size());
        for (const auto& e : j) {
            T v{};
            if (Codec<T>::read(e, v)) out.push_back(std::move(v));
        }
        return true;
    }
    static Json write(const std::vector<T>& v, const Json* old) {
        Json arr = Json::array();
        const bool haveOld = old && old->is_array();
        // Marks the stored elements already handed out, so that each is reused at most once. With
        // stored [a, b, a] and new {a, a}, the first new element takes index 0 and the second
        // takes index 2, which keeps the unknown fields of both duplicates.
        std::vector<bool> used(haveOld ? old->size() : 0, false);
        for (const T& e : v) {
            const Json* match = nullptr;
            if (haveOld) {
                for (std::size_t i = 0; i < old->size(); ++i) {
                    if (used[i]) continue;
                    T ov{};
                    // The candidate is parsed and compared as a T, not as JSON, so differences T
                    // cannot represent do not prevent a match. T therefore needs a default
                    // constructor and an operator== that covers every member in its schema; a
                    // member left out of it would let a stale stored element be reused.
                    if (Codec<T>::read((*old)[i], ov) && ov == e) {
                        used[i] = true;
                        match = &(*old)[i];
                        break;
                    }
                }
            }
            // An element without an equal stored one is written from scratch. It gets no old
            // value, because nothing tells which stored element it came from, so the unknown
            // fields of an edited element are not carried over.
            arr.push_back(match ? *match : Codec<T>::write(e, nullptr));
        }
        return arr;
    }
    static bool empty(const std::vector<T>& v) { return v.empty(); }
};

// AbilityKey -> integer maps. Written in ability order (then any other keys); a
// rewritten map keeps the stored key order.
int abilityRank(const std::string& k) {
    static constexpr std::string_view order[] = {"str", "dex", "con", "int", "wis", "cha"};
    for (int i = 0; i < 6; ++i)
        if (order[i] == k) return i;
    // Keys outside the six abilities share one rank behind them. The stable sort in
    // AbilityMapCodec::write then leaves them in the alphabetical order of std::map.
    return 6;
}

// SkipZero decides whether 0 is a value or the same as a missing key. With false, {"str": 0} is
// kept and written; with true it reads as an empty map and a zero in the member is not written.
template <bool SkipZero>
struct AbilityMapCodec {
    using T = std::map<std::string, int>;
    static bool read(const Json& j, T& out) {
        if (!j.is_object()) return false;
        out.clear();
        for (auto it = j.begin(); it != j.end(); ++it) {
            int n = 0;
            // One unreadable value costs only its own key; the rest of the map is still read.
            if (!readInt(it.value(), n)) continue;
            if (SkipZero && n == 0) continue;
            out[it.key()] = n;
        }
        return true;
    }
    static Json write(const T& v, const Json* old) {
        Json out = Json::object();
        // First pass: stored keys that are still in the map come out in their stored order with
        // their new numbers, and the others are dropped. From stored {"dex": 2, "str": 1} and new
        // str 3, dex 2, con 1, this pass gives dex 2, str 3, and the next one appends con 1.
        if (old && old->is_object()) {
            for (auto it = old->begin(); it != old->end(); ++it) {
                auto f = v.find(it.key());
                if (f != v.end() && !(SkipZero && f->second == 0)) out[it.key()] = f->second;
            }
        }
        std::vector<std::pair<std::string, int>> rest;
        for (const auto& [k, n] : v)
            if (!out.contains(k) && !(SkipZero && n == 0)) rest.emplace_back(k, n);
        // std::map iterates alphabetically, so new keys arrive as cha, con, dex, int, str, wis.
        // Sorting by rank turns that into the usual str, dex, con, int, wis, cha.
        std::stable_sort(rest.begin(), rest.end(),
                         [](const auto& a, const auto& b) { return abilityRank(a.first) < abilityRank(b.first); });
        for (const auto& [k, n] : rest) out[k] = n;
        return out;
    }
    static bool empty(const T& v) {
        // Must agree with the zero rule in read and write: where zeros are skipped, a map of
        // nothing but zeros would be written as {}, so it counts as empty.
        if (!SkipZero) return v.empty();
        return std::all_of(v.begin(), v.end(), [](const auto& p) { return p.second == 0; });
    }
};

// The plain map type gets the variant that keeps zeros. Bonus maps have the same C++ type, so the
// type cannot select their codec; their schema entries have to name BonusMapCodec explicitly.
template <>
struct Codec<std::map<std::string, int>> : AbilityMapCodec<false> {};
using BonusMapCodec = AbilityMapCodec<true>;

// Formula texts such as a resource maximum: a plain number is accepted as its text.
struct FormulaTextCodec {
    static bool read(const Json& j, std::string& out) {
        if (j.is_string()) {
            out = j.get<std::string>();
            return true;
        }
        if (j.is_number()) {
            // The number is turned into the text it would have as JSON. Comparing through this
            // same conversion lets writeField see an untouched numeric maximum as equal and leave
            // it a number; once changed, it is written as a text.
            out = numberJson(j.get<double>()).dump();
            return true;
        }
        return false;
    }
    static Json write(const std::string& v, const Json*) { return Json(v); }
    static bool empty(const std::string& v) { return v.empty(); }
};
struct OptionalFormulaCodec {
    // Stands in for Codec<std::optional<std::string>>, which would hand the value to the plain
    // text codec and refuse numbers. Null still means unset.
    static bool read(const Json& j, std::optional<std::string>& out) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        std::string v;
        if (!FormulaTextCodec::read(j, v)) return false;
        out = std::move(v);
        return true;
    }
    static Json write(const std::optional<std::string>& v, const Json*) { return v ? Json(*v) : Json(nullptr); }
    static bool empty(const std::optional<std::string>& v) { return !v.has_value(); }
};

// ---------------------------------------------------------------------------
// Schemas.

template <class S, class T, class C>
struct FieldDef {
    const char* key;
    T S::*member;
    unsigned flags;
    // Receives the whole record, not just the member, so the decision can depend on other members,
    // as GearEntry's `qty` does. It replaces C::empty only; a field flagged kRequired is written
    // even when this returns false.
    bool (*present)(const S&);  // overrides "not empty" when set
};

// S and T are deduced from the member pointer, and C comes first so that a caller can name a codec
// alone, as in field<BonusMapCodec>(...). The `+` before the lambdas in the schemas turns them
// into function pointers; a bare lambda would make the deduction of S fail.
template <class C = void, class S, class T>
auto field(const char* key, T S::*member, unsigned flags = 0, bool (*present)(const S&) = nullptr) {
    using Chosen = std::conditional_t<std::is_void_v<C>, Codec<T>, C>;
    return FieldDef<S, T, Chosen>{key, member, flags, present};
}

// The order of fields() is the order in which keys are added to a fresh record, so reordering
// entries changes the written files. A valid() function, where present, can refuse a whole object
// before any field is read.
template <class S>
struct Schema;  // static auto fields(); optional static bool valid(const Json&)

// Reads into a local value and moves it over only on success. A missing key or a wrong type leaves
// the member alone, so `s` should arrive freshly constructed for the defaults to hold.
template <class S, class T, class C>
void readField(const Json& obj, S& s, const FieldDef<S, T, C>& f) {
    auto it = obj.find(f.key);
    if (it == obj.end()) return;
    T v{};
    if (C::read(*it, v)) s.*(f.member) = std::move(v);
}

// Leaves one field of `out` in one of three states: untouched when the stored value still means
// the same, removed when the member is empty and not required, or written otherwise. This is the
// single place where kRequired and `present` take effect.
template <class S, class T, class C>
void writeField(Json& out, const S& s, const FieldDef<S, T, C>& f) {
    const T& v = s.*(f.member);
    auto it = out.find(f.key);
    if (it != out.end()) {
        // The comparison uses the reader, not the JSON form: a stored 2.0 equals an int member of
        // 2 and stays 2.0. This test also comes before the emptiness rule, so an explicit stored 0
        // or [] survives while the member is still empty. A stored value of the wrong type never
        // counts as unchanged.
        T stored{};
        if (C::read(*it, stored) && stored == v) return;  // unchanged: keep it as stored
    }
    const bool present = f.present ? f.present(s) : !C::empty(v);
    if (!present && !(f.flags & kRequired)) {
        if (it != out.end()) out.erase(it);
        return;
    }
    if (it != out.end()) {
        // The new value is built while the stored one is still in place, because write may copy
        // from it. Assigning through the iterator, instead of erasing and adding, keeps the key at
        // its position.
        Json fresh = C::write(v, &*it);
        *it = std::move(fresh);
    } else {
        // The key is new, so there is no stored value to build on. Fields added this way follow
        // the stored ones in schema order.
        out[f.key] = C::write(v, nullptr);
    }
}

// Fails only for a non-object or when valid() refuses it. Missing and mistyped fields are no
// failure, so {} reads as a default record for any schema without valid().
template <class S>
bool readStruct(const Json& j, S& s) {
    if (!j.is_object()) return false;
    // The requires expression detects at compile time whether this schema has a valid(); those
    // without one need no stub.
    if constexpr (requires { Schema<S>::valid(j); }) {
        if (!Schema<S>::valid(j)) return false;
    }
    std::apply([&](const auto&... f) { (readField(j, s, f), ...); }, Schema<S>::fields());
    return true;
}

template <class S>
void writeStructInto(Json& out, const S& s) {
    // The comma fold handles the fields strictly from left to right, which is what makes the
    // schema order the key order. `out` is expected to be an object; the callers in this file
    // ensure that.
    std::apply([&](const auto&... f) { (writeField(out, s, f), ...); }, Schema<S>::fields());
}

// Codec for every type described by a Schema. Because it calls readStruct and writeStructInto,
// which call the field codecs in turn, nested records of any depth go through the same rules.
template <class T, class>
struct Codec {
    static bool read(const Json& j, T& out) {
        // Filling a local record first keeps the promise that `out` is untouched when the object
        // is refused.
        T v{};
        if (!readStruct(j, v)) return false;
        out = std::move(v);
        return true;
    }
    static Json write(const T& v, const Json* old) {
        // Starting from a copy of the stored object is what preserves unknown fields of a nested
        // record: after a change to one member, writeField replaces just that key in the copy.
        // Without a stored object, only the schema's own keys appear.
        Json out = old && old->is_object() ? *old : Json::object();
        writeStructInto(out, v);
        return out;
    }
    // A struct is never judged empty, even with all members at their defaults. Where a sub-record
    // may be missing, its member has to be optional or have a `present` test.
    static bool empty(const T&) { return false; }
};

constexpr unsigned R = kRequired;

// ---- shared sub-records ----
template <> struct Schema<ModifierTarget> {
    static auto fields() {
        // The JSON key is `class`, a reserved word in C++, hence the different member name.
        return std::make_tuple(field("kind", &ModifierTarget::kind, R), field("ability", &ModifierTarget::ability),
                               field("skill", &ModifierTarget::skill), field("class", &ModifierTarget::classRef));
    }
};
template <> struct Schema<Modifier> {
    // A modifier without a `target` object is refused as a whole, so a modifier list skips it and
    // modifierFromJson returns nothing. `value` is not checked: if it is missing or mistyped, the
    // modifier is accepted with the default value.
    static bool valid(const Json& j) {
        auto it = j.find("target");
        return it != j.end() && it->is_object();
    }
    static auto fields() {
        return std::make_tuple(field("target", &Modifier::target, R), field("value", &Modifier::value, R),
                               field("when", &Modifier::when));
    }
};

template <> struct Schema<GearEntry> {
    // One of three shapes; an entry with none of them carries nothing.
    static bool valid(const Json& j) {
        // The types are checked as well as the keys: {"ref": 5} or an entry with just a `label` or
        // `qty` is refused, and a list of gear drops it.
        auto ref = j.find("ref"), choose = j.find("choose"), note = j.find("note");
        return (ref != j.end() && ref->is_string()) || (choose != j.end() && choose->is_array()) ||
               (note != j.end() && note->is_string());
    }
    static auto fields() {
        // `qty` is added only beside a `ref` and when it is not 1, so a fresh entry for a single
        // item is just its `ref`. A `qty` of 1 already stored stays, because writeField finds it
        // unchanged before it asks the lambda.
        return std::make_tuple(
            field("ref", &GearEntry::ref),
            field("qty", &GearEntry::qty, 0, +[](const GearEntry& g) { return g.ref.has_value() && g.qty != 1; }),
            field("choose", &GearEntry::choose), field("label", &GearEntry::label), field("note", &GearEntry::note));
    }
};
template <> struct Schema<SkillChoice> {
    static auto fields() {
        return std::make_tuple(field("count", &SkillChoice::count, R), field("from", &SkillChoice::from, R));
    }
};
template <> struct Schema<AbilityChoice> {
    static auto fields() {
        // A `count` of 1 is implied and left out of a fresh record. The test is against 1 and not
        // 0, so a count of 0 is written.
        return std::make_tuple(field("options", &AbilityChoice::options, R),
                               field("amount", &AbilityChoice::amount, R),
                               field("count", &AbilityChoice::count, 0, +[](const AbilityChoice& a) { return a.count != 1; }));
    }
};
template <> struct Schema<FeatRollHint> {
    static auto fields() {
        return std::make_tuple(field("mode", &FeatRollHint::mode, R), field("on", &FeatRollHint::on, R),
                               field("when", &FeatRollHint::when, R));
    }
};
template <> struct Schema<SpellGrant> {
    static auto fields() {
        // The first three keys appear in every fresh grant, whatever their values; `classRef` and
        // `oncePerRest` appear only when set.
        return std::make_tuple(field("cantrips", &SpellGrant::cantrips, R), field("level1", &SpellGrant::level1, R),
                               field("chooseClass", &SpellGrant::chooseClass, R),
                               field("classRef", &SpellGrant::classRef), field("oncePerRest", &SpellGrant::oncePerRest));
    }
};
// A level -> text map: {"1": "2к6", "6": "3к6"}; other keys and values are skipped.
std::optional<int> levelKey(const std::string& k);
template <>
struct Codec<std::map<int, std::string>> {
    // Two spellings of one level, such as "1" and "01", fall on the same entry, and the one read
    // later replaces the text.
    static bool read(const Json& j, std::map<int, std::string>& out) {
        if (!j.is_object()) return false;
        out.clear();
        for (auto it = j.begin(); it != j.end(); ++it)
            if (auto level = levelKey(it.key()); level && it.value().is_string())
                out[*level] = it.value().get<std::string>();
        return true;
    }
    // The stored map is ignored, so once any entry changes the whole object is rebuilt: keys come
    // out in numeric order (1, 6, 11) and stored entries that read had skipped are gone. An
    // unchanged map does not get here, because writeField returns first.
    static Json write(const std::map<int, std::string>& v, const Json*) {
        Json out = Json::object();
        for (const auto& [level, text] : v) out[std::to_string(level)] = text;
        return out;
    }
    static bool empty(const std::map<int, std::string>& v) { return v.empty(); }
};
template <> struct Schema<TraitOption> {
    static auto fields() {
        return std::make_tuple(field("id", &TraitOption::id, R), field("name", &TraitOption::name, R),
                               field("damageType", &TraitOption::damageType), field("area", &TraitOption::area),
                               field("save", &TraitOption::save));
    }
};
template <> struct Schema<TraitSaveAction> {
    static auto fields() {
        using C = TraitSaveAction;
        // `damageByLevel` goes through the level map codec above. Being required, it is written as
        // {} when there are no entries.
        return std::make_tuple(field("ability", &C::ability, R), field("damageByLevel", &C::damageByLevel, R),
                               field("optionsFrom", &C::optionsFrom), field("recharge", &C::recharge, R));
    }
};
template <> struct Schema<Trait> {
    static auto fields() {
        // `id` is not required here, unlike in TraitOption, so a trait without one gets no empty
        // `id` key. The `languageChoice` test also leaves out negative numbers, which the ordinary
        // zero test would write.
        return std::make_tuple(field("id", &Trait::id), field("name", &Trait::name, R), field("text", &Trait::text, R),
                               field("modifiers", &Trait::modifiers), field("abilityChoice", &Trait::abilityChoice),
                               field("skillChoice", &Trait::skillChoice), field("tools", &Trait::tools),
                               field("toolChoice", &Trait::toolChoice),
                               field("languageChoice", &Trait::languageChoice, 0,
                                     +[](const Trait& t) { return t.languageChoice > 0; }),
                               field("spellGrant", &Trait::spellGrant), field("spellAbility", &Trait::spellAbility),
                               field("options", &Trait::options), field("saveAction", &Trait::saveAction),
                               field("rollHints", &Trait::rollHints));
    }
};
// A level -> spell ids map: {"3": ["misty-step"]}. Keys are decimal level texts;
// other keys and non-list values are skipped.
std::optional<int> levelKey(const std::string& k);

template <>
struct Codec<SpellsByLevel> {
    static bool read(const Json& j, SpellsByLevel& out) {
        if (!j.is_object()) return false;
        out.clear();
        for (auto it = j.begin(); it != j.end(); ++it) {
            auto level = levelKey(it.key());
            std::vector<std::string> ids;
            // The list is read into a local first, so a bad key or a value that is not a list adds
            // no level at all.
            if (!level || !Codec<std::vector<std::string>>::read(it.value(), ids)) continue;
            auto& list = out[*level];
            // Lists are joined, not replaced: {"3": ["a"], "03": ["b"]} gives level 3 both ids. An
            // empty list still creates its level, which write and empty then disregard.
            list.insert(list.end(), ids.begin(), ids.end());
        }
        return true;
    }
    static Json write(const SpellsByLevel& v, const Json*) {
        Json out = Json::object();
        // Levels without ids are left out, matching empty(): a map with only such levels is
        // treated as absent, not written as {}.
        for (const auto& [level, ids] : v)
            if (!ids.empty()) out[std::to_string(level)] = ids;
        return out;
    }
    static bool empty(const SpellsByLevel& v) {
        return std::all_of(v.begin(), v.end(), [](const auto& e) { return e.second.empty(); });
    }
};
template <> struct Schema<FeatureSpellOption> {
    static auto fields() {
        return std::make_tuple(field("id", &FeatureSpellOption::id, R), field("name", &FeatureSpellOption::name, R),
                               field("byLevel", &FeatureSpellOption::byLevel));
    }
};
template <> struct Schema<FeatureSpells> {
    static auto fields() {
        // `mode` is the one key every fresh record has; `byLevel` disappears when all its levels
        // are empty, following the rule in the codec above.
        return std::make_tuple(field("mode", &FeatureSpells::mode, R), field("byLevel", &FeatureSpells::byLevel),
                               field("options", &FeatureSpells::options));
    }
};
template <> struct Schema<ExpertiseGrant> {
    static auto fields() {
        return std::make_tuple(field("count", &ExpertiseGrant::count, R), field("tools", &ExpertiseGrant::tools));
    }
};
template <> struct Schema<ClassFeature> {
    static auto fields() {
        return std::make_tuple(field("id", &ClassFeature::id, R), field("name", &ClassFeature::name, R),
                               field("text", &ClassFeature::text, R), field("modifiers", &ClassFeature::modifiers),
                               field("spells", &ClassFeature::spells), field("expertise", &ClassFeature::expertise),
                               field("subclass", &ClassFeature::subclass));
    }
};
// A `progression` map: {"5": [{"feature": {...}}, ...]}. Keys are decimal level texts;
// entries without a `feature` object are ignored.
struct ProgressionEntryCodec {
    // Sees only the `feature` object. Other keys of the entry do not affect the comparison in
    // Codec<Progression>::write, and they survive when that method reuses the whole stored entry.
    static bool read(const Json& j, ClassFeature& out) {
        if (!j.is_object()) return false;
        auto it = j.find("feature");
        if (it == j.end()) return false;
        return Codec<ClassFeature>::read(*it, out);
    }
    // Builds a bare entry, so anything that stood beside `feature` in a stored entry is not part
    // of a changed one.
    static Json write(const ClassFeature& f, const Json*) {
        Json e = Json::object();
        e["feature"] = Codec<ClassFeature>::write(f, nullptr);
        return e;
    }
};

// Turns a map key into a level, or into nothing for keys the level codecs should skip. "5" and
// "05" both give 5 and "0" is allowed; "", "+5", "-3", "12a" and anything longer than four
// characters are refused.
std::optional<int> levelKey(const std::string& k) {
    if (k.empty() || k.size() > 4) return std::nullopt;
    int n = 0;
    auto [p, ec] = std::from_chars(k.data(), k.data() + k.size(), n);
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // pointer must be compared too; without that, "12a" would pass as 12.
    if (ec != std::errc() || p != k.data() + k.size() || n < 0) return std::nullopt;
    return n;
}

template <>
struct Codec<Progression> {
    static bool read(const Json& j, Progression& out) {
        if (!j.is_object()) return false;
        out.clear();
        for (auto it = j.begin(); it != j.end(); ++it) {
            auto level = levelKey(it.key());
            if (!level || !it.value().is_array()) continue;
            for (const auto& e : it.value()) {
                ClassFeature f;
                // The level is created at the first readable entry, so a level with an empty list
                // or nothing but refused entries does not appear in the map. Entries under "5" and
                // "05" are collected together.
                if (ProgressionEntryCodec::read(e, f)) out[*level].push_back(std::move(f));
            }
        }
        return true;
    }
    // Applies the list rule one level at a time: an equal stored entry is reused whole, any other
    // is built anew. The search stays inside the same level, so a feature moved from level 3 to
    // level 5 is written fresh. Keys come out in ascending level order, and stored keys that are
    // not levels are dropped.
    static Json write(const Progression& p, const Json* old) {
        Json out = Json::object();
        for (const auto& [level, feats] : p) {
            if (feats.empty()) continue;
            const std::string key = std::to_string(level);
            const Json* oldList = nullptr;
            if (old && old->is_object()) {
                // The lookup uses the plain decimal form. Entries stored under "05" are therefore
                // not found for level 5 and are written anew under "5".
                auto it = old->find(key);
                if (it != old->end() && it->is_array()) oldList = &*it;
            }
            Json arr = Json::array();
            // One set of marks per level, so that two equal features at a level are matched to two
            // different stored entries.
            std::vector<bool> used(oldList ? oldList->size() : 0, false);
            for (const auto& f : feats) {
                const Json* match = nullptr;
                for (std::size_t i = 0; oldList && i < oldList->size(); ++i) {
                    ClassFeature of;
                    // `used` is tested first, which saves parsing entries that are already taken.
                    if (!used[i] && ProgressionEntryCodec::read((*oldList)[i], of) && of == f) {
                        used[i] = true;
                        match = &(*oldList)[i];
                        break;
                    }
                }
                arr.push_back(match ? *match : ProgressionEntryCodec::write(f, nullptr));
            }
            out[key] = std::move(arr);
        }
        return out;
    }
    static bool empty(const Progression& p) {
        // A level with no features counts as nothing, as in write. Testing p.empty() alone would
        // let such a progression be written as {}.
        return std::all_of(p.begin(), p.end(), [](const auto& e) { return e.second.empty(); });
    }
};

// ---- class ----
template <> struct Schema<SpellcastingBlock> {
    static auto fields() {
        // `preparedFormula` names its codec so that a plain number is accepted beside a formula
        // text. With the default codec for its type, a number would read as unset.
        return std::make_tuple(field("type", &SpellcastingBlock::type, R),
                               field("ability", &SpellcastingBlock::ability, R),
                               field("slotProgression", &SpellcastingBlock::slotProgression, R),
                               field<OptionalFormulaCodec>("preparedFormula", &SpellcastingBlock::preparedFormula),
                               field("cantripsKnown", &SpellcastingBlock::cantripsKnown),
                               field("spellsKnown", &SpellcastingBlock::spellsKnown),
                               field("spellbook", &SpellcastingBlock::spellbook, 0,
                                     +[](const SpellcastingBlock& b) { return b.spellbook; }));
    }
};
template <> struct Schema<ClassResource> {
    static auto fields() {
        // `max` takes a number or a formula text, like `preparedFormula`. When it is unset, a
        // fresh record has no `max` key.
        return std::make_tuple(
            field("id", &ClassResource::id, R), field("name", &ClassResource::name, R),
            field<OptionalFormulaCodec>("max", &ClassResource::max),
            field("maxByLevel", &ClassResource::maxByLevel), field("minLevel", &ClassResource::minLevel),
            field("recharge", &ClassResource::recharge, R), field("display", &ClassResource::display),
            field("shortRestFromLevel", &ClassResource::shortRestFromLevel),
            field("unlimitedFromLevel", &ClassResource::unlimitedFromLevel));
    }
};
template <> struct Schema<Subclass> {
    static auto fields() {
        // Level 1 is implied for `chooseAt`: a fresh subclass chosen at 1 has no such key, while 3
        // is written.
        return std::make_tuple(field("id", &Subclass::id, R), field("name", &Subclass::name, R),
                               field("chooseAt", &Subclass::chooseAt, 0,
                                     +[](const Subclass& s) { return s.chooseAt != 1; }),
                               field("progression", &Subclass::progression));
    }
};
template <> struct Schema<MulticlassProficiencies> {
    static auto fields() {
        using C = MulticlassProficiencies;
        // No key is required, so a block that grants nothing is written as {}. Whether the block
        // itself appears is decided by the field in ClassTemplate.
        return std::make_tuple(field("armor", &C::armor), field("weapons", &C::weapons), field("tools", &C::tools),
                               field("skills", &C::skills), field("toolChoice", &C::toolChoice));
    }
};
template <> struct Schema<StartingOption> {
    static auto fields() { return std::make_tuple(field("items", &StartingOption::items, R)); }
};
template <> struct Schema<StartingEquipmentLine> {
    static auto fields() { return std::make_tuple(field("options", &StartingEquipmentLine::options, R)); }
};
template <> struct Schema<StartingGold> {
    static auto fields() {
        return std::make_tuple(field("dice", &StartingGold::dice, R), field("multiplier", &StartingGold::multiplier, R));
    }
};
template <> struct Schema<ClassTemplate> {
    static auto fields() {
        using C = ClassTemplate;
        // A body schema lists only its own keys. `id`, `name` and `source` sit in the same flat
        // JSON object but belong to CommonFields, so no body schema may use those three names, or
        // two writers would compete for one key.
        return std::make_tuple(
            field("hitDie", &C::hitDie, R), field("saveProficiencies", &C::saveProficiencies, R),
            field("primaryAbility", &C::primaryAbility), field("skillChoices", &C::skillChoices),
            field("armorProficiencies", &C::armorProficiencies), field("weaponProficiencies", &C::weaponProficiencies),
            field("toolProficiencies", &C::toolProficiencies), field("spellcasting", &C::spellcasting),
            field("resources", &C::resources), field("progression", &C::progression),
            field("subclasses", &C::subclasses), field("unarmoredDefense", &C::unarmoredDefense),
            field("multiclassProficiencies", &C::multiclassProficiencies), field("toolChoices", &C::toolChoices),
            field("startingEquipment", &C::startingEquipment), field("startingGold", &C::startingGold));
    }
};

// ---- race ----
template <> struct Schema<Subrace> {
    static auto fields() {
        // BonusMapCodec treats a zero bonus as none. The field is not required here, so a subrace
        // without bonuses gets no `abilityBonuses` key.
        return std::make_tuple(field("id", &Subrace::id, R), field("name", &Subrace::name, R),
                               field<BonusMapCodec>("abilityBonuses", &Subrace::abilityBonuses),
                               field("traits", &Subrace::traits),
                               field("skillProficiencies", &Subrace::skillProficiencies),
                               field("speed", &Subrace::speed), field("size", &Subrace::size),
                               field("languages", &Subrace::languages));
    }
};
template <> struct Schema<RaceTemplate> {
    static auto fields() {
        using C = RaceTemplate;
        // Here the bonuses are required, so a race without any is written with an empty object, in
        // contrast to Subrace.
        return std::make_tuple(
            field<BonusMapCodec>("abilityBonuses", &C::abilityBonuses, R),
            field("abilityBonusNote", &C::abilityBonusNote), field("speed", &C::speed, R), field("size", &C::size),
            field("languages", &C::languages), field("text", &C::text), field("traits", &C::traits),
            field("subraces", &C::subraces), field("skillProficiencies", &C::skillProficiencies),
            field("damageResistances", &C::damageResistances), field("damageImmunities", &C::damageImmunities),
            field("conditionImmunities", &C::conditionImmunities));
    }
};

// ---- background ----
template <> struct Schema<Coins> {
    static auto fields() {
        // No coin is required, so a fresh record names only the kinds that are not empty.
        return std::make_tuple(field("pp", &Coins::pp), field("gp", &Coins::gp), field("ep", &Coins::ep),
                               field("sp", &Coins::sp), field("cp", &Coins::cp));
    }
};
template <> struct Schema<PersonalizationTable> {
    static auto fields() {
        return std::make_tuple(field("label", &PersonalizationTable::label, R),
                               field("options", &PersonalizationTable::options, R));
    }
};
template <> struct Schema<BackgroundFeature> {
    static auto fields() {
        return std::make_tuple(field("name", &BackgroundFeature::name, R),
                               field("text", &BackgroundFeature::text, R));
    }
};
template <> struct Schema<BackgroundTemplate> {
    static auto fields() {
        using C = BackgroundTemplate;
        // `skillProficiencies` and `feature` are written even when empty; the remaining keys
        // appear only when they hold something.
        return std::make_tuple(
            field("skillProficiencies", &C::skillProficiencies, R), field("skillChoices", &C::skillChoices),
            field("tools", &C::tools), field("languages", &C::languages), field("equipment", &C::equipment),
            field("gear", &C::gear), field("money", &C::money), field("feature", &C::feature, R),
            field("personalization", &C::personalization), field("text", &C::text), field("notes", &C::notes),
            field("aliases", &C::aliases));
    }
};

// ---- feat ----
template <> struct Schema<FeatResource> {
    static auto fields() {
        // `max` uses the default codec of its member type, not the formula codec named for
        // ClassResource::max, so the two fields do not necessarily accept the same JSON.
        return std::make_tuple(field("name", &FeatResource::name, R), field("max", &FeatResource::max, R),
                               field("recharge", &FeatResource::recharge, R));
    }
};
template <> struct Schema<FeatTemplate> {
    static auto fields() {
        using C = FeatTemplate;
        return std::make_tuple(field("text", &C::text, R), field("prerequisite", &C::prerequisite),
                               field("modifiers", &C::modifiers), field("abilityChoice", &C::abilityChoice),
                               field("saveProfFromChoice", &C::saveProfFromChoice), field("grants", &C::grants),
                               field("resource", &C::resource), field("rollHints", &C::rollHints),
                               field("spellGrant", &C::spellGrant));
    }
};

// ---- invocation, condition ----
template <> struct Schema<InvocationRequirements> {
    static auto fields() {
        using C = InvocationRequirements;
        // All conditions are optional: a fresh record lists just those that are set, and one with
        // none is {}.
        return std::make_tuple(field("minWarlockLevel", &C::minWarlockLevel), field("pactBoon", &C::pactBoon),
                               field("pact", &C::pact), field("spell", &C::spell));
    }
};
template <> struct Schema<SpellDamageBonus> {
    static auto fields() {
        return std::make_tuple(field("spell", &SpellDamageBonus::spell, R),
                               field("addSpellMod", &SpellDamageBonus::addSpellMod, R));
    }
};
template <> struct Schema<InvocationTemplate> {
    static auto fields() {
        using C = InvocationTemplate;
        // `requires` is a keyword in C++20, hence the trailing underscore of the member; the JSON
        // key has none.
        return std::make_tuple(field("text", &C::text, R), field("requires", &C::requires_),
                               field("spellDamage", &C::spellDamage));
    }
};
template <> struct Schema<ConditionTemplate> {
    static auto fields() { return std::make_tuple(field("text", &ConditionTemplate::text, R)); }
};

// ---- spell ----
template <> struct Schema<SpellScaling> {
    static auto fields() {
        return std::make_tuple(field("mode", &SpellScaling::mode, R), field("note", &SpellScaling::note),
                               field("beams", &SpellScaling::beams, 0, +[](const SpellScaling& s) { return s.beams; }));
    }
};
template <> struct Schema<SpellTemplate> {
    static auto fields() {
        using C = SpellTemplate;
        // The first nine keys are required so that a fresh spell states them outright: level 0 and
        // false for `concentration` and `ritual` are written, not left to be inferred from a
        // missing key.
        return std::make_tuple(
            field("level", &C::level, R), field("school", &C::school, R), field("classes", &C::classes, R),
            field("castingTime", &C::castingTime, R), field("range", &C::range, R),
            field("components", &C::components, R), field("duration", &C::duration, R),
            field("concentration", &C::concentration, R), field("ritual", &C::ritual, R),
            field("damageFormula", &C::damageFormula), field("save", &C::save), field("tags", &C::tags),
            field("text", &C::text), field("scaling", &C::scaling), field("book", &C::book),
            field("material", &C::material));
    }
};

// ---- item ----
template <> struct Schema<ArmorData> {
    static auto fields() {
        return std::make_tuple(field("type", &ArmorData::type, R), field("baseAC", &ArmorData::baseAC, R),
                               field("dexCap", &ArmorData::dexCap), field("strength", &ArmorData::strength),
                               field("stealthDisadvantage", &ArmorData::stealthDisadvantage));
    }
};
template <> struct Schema<WeaponData> {
    static auto fields() {
        using C = WeaponData;
        return std::make_tuple(field("category", &C::category, R), field("reach", &C::reach, R),
                               field("damage", &C::damage, R), field("damageType", &C::damageType, R),
                               field("properties", &C::properties), field("range", &C::range),
                               field("bonus", &C::bonus));
    }
};
template <> struct Schema<ItemTemplate> {
    static auto fields() {
        using C = ItemTemplate;
        // `kind` here is the item's own field and is unrelated to TemplateKind, which the storage
        // layer records separately as `_kind`. It is the only required key, so a plain item stays
        // short.
        return std::make_tuple(
            field("kind", &C::kind, R), field("rarity", &C::rarity), field("weight", &C::weight),
            field("cost", &C::cost), field("bundle", &C::bundle), field("speed", &C::speed),
            field("capacity", &C::capacity), field("requiresAttunement", &C::requiresAttunement),
            field("description", &C::description), field("modifiers", &C::modifiers), field("armor", &C::armor),
            field("weapon", &C::weapon), field("damageResistances", &C::damageResistances),
            field("damageImmunities", &C::damageImmunities), field("conditionImmunities", &C::conditionImmunities),
            field("contents", &C::contents));
    }
};

// ---- creature ----
template <> struct Schema<ActionStat> {
    static auto fields() {
        // `formula` and `value` are independent as far as this schema goes: either, both or
        // neither may be present, and reading does not reject any combination.
        return std::make_tuple(field("kind", &ActionStat::kind, R), field("label", &ActionStat::label, R),
                               field("ability", &ActionStat::ability), field("formula", &ActionStat::formula),
                               field("value", &ActionStat::value));
    }
};
template <> struct Schema<CreatureAction> {
    static auto fields() {
        return std::make_tuple(field("name", &CreatureAction::name, R), field("kind", &CreatureAction::kind, R),
                               field("text", &CreatureAction::text), field("stats", &CreatureAction::stats));
    }
};
template <> struct Schema<CreatureTemplate> {
    static auto fields() {
        using C = CreatureTemplate;
        // `ac` accepts a number or a text through its variant codec. No field here names
        // BonusMapCodec, so a zero in an ability-keyed map is kept as a value and not dropped.
        return std::make_tuple(field("kind", &C::kind, R), field("icon", &C::icon), field("size", &C::size, R),
                               field("alignment", &C::alignment), field("cr", &C::cr, R),
                               field("school", &C::school), field("ac", &C::ac, R), field("hp", &C::hp),
                               field("hitDice", &C::hitDice), field("speed", &C::speed, R),
                               field("proficiency", &C::proficiency, R), field("abilities", &C::abilities, R),
                               field("saves", &C::saves), field("skills", &C::skills),
                               field("damageVulnerabilities", &C::damageVulnerabilities),
                               field("damageResistances", &C::damageResistances),
                               field("damageImmunities", &C::damageImmunities),
                               field("conditionImmunities", &C::conditionImmunities), field("senses", &C::senses),
                               field("languages", &C::languages), field("xp", &C::xp), field("traits", &C::traits),
                               field("actions", &C::actions));
    }
};

// The record's own fields, kept together so one writer handles them.
struct CommonFields {
    // templateToJson fills this struct by position, so the order id, name, source must stay the
    // same in both places.
    std::string id, name, source;
};
template <> struct Schema<CommonFields> {
    static auto fields() {
        // An empty `source` is left out, whereas `id` and `name` are written even when empty.
        return std::make_tuple(field("id", &CommonFields::id, R), field("name", &CommonFields::name, R),
                               field("source", &CommonFields::source));
    }
};

// Picks the variant alternative for a kind. parseTemplate and templateToJson visit whichever
// alternative is held, so this mapping alone decides which schema a record is read and written
// with. A new kind needs a case here.
TemplateBody emptyBody(TemplateKind kind) {
    switch (kind) {
        case TemplateKind::Class: return ClassTemplate{};
        case TemplateKind::Race: return RaceTemplate{};
        case TemplateKind::Background: return BackgroundTemplate{};
        case TemplateKind::Feat: return FeatTemplate{};
        case TemplateKind::Spell: return SpellTemplate{};
        case TemplateKind::Item: return ItemTemplate{};
        case TemplateKind::Creature: return CreatureTemplate{};
        case TemplateKind::Condition: return ConditionTemplate{};
        case TemplateKind::Invocation: return InvocationTemplate{};
    }
    // Reached only by a value outside the enumerators above, for example one cast from an integer;
    // such a value is handled as an item.
    return ItemTemplate{};
}

}  // namespace

Template parseTemplate(TemplateKind kind, const Json& record) {
    // Both arms give a temporary, so the call goes to the rvalue overload and does not recurse.
    // The caller's record is copied, which leaves it intact.
    return parseTemplate(kind, record.is_object() ? Json(record) : Json::object());
}

// Keeps the whole record in `raw` and fills the typed members from it. Nothing is rejected: a
// record that is not an object gives empty common fields and a default body, so checking for a
// usable id is up to the caller. `record` is moved from when it is an object.
Template parseTemplate(TemplateKind kind, Json&& record) {
    Template t;
    t.kind = kind;
    t.raw = record.is_object() ? std::move(record) : Json::object();
    CommonFields common;
    readStruct(t.raw, common);
    t.id = std::move(common.id);
    t.name = std::move(common.name);
    t.source = std::move(common.source);
    // The body must hold the right alternative before the visit, because the visit selects the
    // schema from the held type.
    t.body = emptyBody(kind);
    std::visit([&](auto& body) { readStruct(t.raw, body); }, t.body);
    return t;
}

// Lays the typed members over a copy of `raw`, so edits to `t` win and unknown fields stay. Edits
// made in `raw` to a key the schema knows are overwritten by the member. A required key missing
// from `raw` is added: a condition with only id and name gains an empty `text`. `t.kind` is not
// written.
Json templateToJson(const Template& t) {
    Json out = t.raw.is_object() ? t.raw : Json::object();
    // The common fields go first so that a record built from an empty `raw` begins with them,
    // followed by the body's keys.
    writeStructInto(out, CommonFields{t.id, t.name, t.source});
    std::visit([&](const auto& body) { writeStructInto(out, body); }, t.body);
    return out;
}

// Builds a fresh object without a stored one to start from, so only `target`, `value` and, if set,
// `when` appear.
Json modifierToJson(const Modifier& m) { return Codec<Modifier>::write(m, nullptr); }

// Returns nothing when the value is not an object or has no `target` object. Other defects leave
// the affected member at its default.
std::optional<Modifier> modifierFromJson(const Json& j) {
    Modifier m;
    if (!Codec<Modifier>::read(j, m)) return std::nullopt;
    return m;
}

}  // namespace vm
