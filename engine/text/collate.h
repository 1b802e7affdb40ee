#pragma once
// Russian collation and Unicode case mapping (ICU): sorting lists of names,
// lower-casing and the "lower-cased contains" search.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace vm::text {

// <0, 0 or >0 as `a` sorts before, with or after `b` in Russian collation
// (а < б < ... < е < ё < ж ..., letter case a later difference than the letter;
// Cyrillic before Latin). Invalid UTF-8 compares as U+FFFD.
int compareRu(std::string_view a, std::string_view b);
inline bool lessRu(std::string_view a, std::string_view b) { return compareRu(a, b) < 0; }

// Sorts texts in Russian collation (stable).
void sortRu(std::vector<std::string>& texts);

// Sorts records by a text key in Russian collation (stable), e.g.
//     sortRuBy(list, [](const auto& t) -> std::string_view { return t->name; });
template <class T, class KeyFn>
void sortRuBy(std::vector<T>& items, KeyFn key) {
    std::stable_sort(items.begin(), items.end(),
                     [&](const T& a, const T& b) { return compareRu(key(a), key(b)) < 0; });
}

// Unicode lower case with Russian rules ("ЁЖИК" -> "ёжик").
std::string lowerRu(std::string_view s);
// Unicode upper case with Russian rules.
std::string upperRu(std::string_view s);

// The form names are searched in: lower case with "ё" read as "е", so a search
// typed without the dots still finds ("еж" finds "Ёж").
std::string searchFold(std::string_view s);

// True when lowerRu(haystack) contains lowerRu(needle); an empty needle is contained.
bool containsLower(std::string_view haystack, std::string_view needle);

}  // namespace vm::text
