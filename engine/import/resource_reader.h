#pragma once
// Counters with limited uses read from the Russian text of a class's features
// ("количество раз, равное модификатору Харизмы", "3 раза между отдыхами",
// "очки, равные вашему уровню"), for classes read from pasted text.
#include "core/templates.h"

#include <optional>
#include <string_view>
#include <vector>

namespace vm {

// Walks the features in ascending level order and keeps the first resource read
// from each feature name (a name with a trailing "(...)" counts without it;
// texts under 20 characters are not read).
std::vector<ClassResource> inferClassResources(const Progression& progression, std::string_view classSlug);

// The resource one feature text describes, or nothing: id "{class slug}-{name
// slug}", `max` a formula ("max(1, cha)", "level", "3"), recharge "short" when
// the text speaks of a short rest, else "long"; no `minLevel`.
std::optional<ClassResource> inferFeatureResource(std::string_view name, std::string_view text,
                                                  std::string_view classSlug);

}  // namespace vm
