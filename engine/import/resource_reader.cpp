/*
 * Turns the wording of class features into use counters by matching Russian phrases. The
 * class-level function walks the features, drops short texts and repeated names, and hands each
 * remaining one to the single-feature function. That one tries an ability modifier first, then
 * points equal to the level, then a plain number, and the first that fits decides the formula and
 * the display.
 */
#include "engine/import/resource_reader.h"

#include "engine/import/helpers.h"
#include "engine/import/text_util.h"
#include "engine/text/collate.h"
#include "engine/text/regex.h"
#include "engine/text/utf8.h"

#include <set>

namespace vm {

using text::Regex;

namespace {

std::string cleanFeatureName(std::string_view name) {
    // Only brackets at the very end go, so "Ярость (2 раза)" and "Ярость" share one id and one
    // key.
    static const Regex kTrailingParen{R"(\s*\([^)]*\)\s*$)"};
    return imp::trimmed(kTrailingParen.replace(text::sanitizeUtf8(name), "", false));
}

}  // namespace

std::optional<ClassResource> inferFeatureResource(std::string_view rawName, std::string_view rawText,
                                                  std::string_view classSlug) {
    std::string name = cleanFeatureName(rawName);
    std::string text = text::sanitizeUtf8(rawText);

    static const Regex kShort{R"(коротк[а-яё]*\s+(?:или\s+(?:длител[а-яё]*|продолжительн[а-яё]*)\s+)?отдых)"};
    static const Regex kTimesModifier{
        R"(количество\s+раз[^.]{0,50}равн[а-яё]*\s+(?:модификатору\s+)?(?:вашей\s+|вашего\s+)?(харизм[а-яё]*|интеллект[а-яё]*|мудрост[а-яё]*|сил[а-яё]*|ловкост[а-яё]*|телослож[а-яё]*))"};
    static const Regex kPointsLevel{R"(очк[а-яё]*[^.]{0,50}равн[а-яё]*\s+(?:вашему\s+)?уровн)"};
    static const Regex kUseTimes{
        R"(использ[а-яё]+\s+(?:это|его|её|эту|эт[оеу])?\s*(?:умение|способность)?\s*(\d+)\s+раз)"};
    static const Regex kTimesBetween{R"((\d+)\s+раз[а-яё]*\s+между)"};
    static const Regex kOnce{R"((?:^|[^\d])один\s+раз)"};

    ClassResource r;
    r.id = std::string(classSlug) + "-" + imp::slugify(name);
    r.name = name;
    // Set before any formula is tried, so every kind of counter gets it.
    r.recharge = kShort.test(text) ? "short" : "long";

    if (auto m = kTimesModifier.search(text)) {
        // If the word maps to no ability, control falls through to the patterns below.
        if (auto ability = abilityFromWord((*m)[1])) {
            r.max = "max(1, " + *ability + ")";
            r.display = "pips";
            return r;
        }
    }
    if (kPointsLevel.test(text)) {
        r.max = "level";
        r.display = "pool";
        return r;
    }
    auto m = kUseTimes.search(text);
    if (!m) m = kTimesBetween.search(text);
    // A text that also says "один раз" gets no numeric counter, since the number may belong to
    // something else.
    if (m && !kOnce.test(text)) {
        int times = imp::toInt((*m)[1]);
        // Only 1 to 12 uses are accepted: "3 раза между" gives max "3", while 0 or 20 gives
        // nothing.
        if (times >= 1 && times <= 12) {
            r.max = std::to_string(times);
            r.display = "pips";
            return r;
        }
    }
    return std::nullopt;
}

std::vector<ClassResource> inferClassResources(const Progression& progression, std::string_view classSlug) {
    std::vector<ClassResource> out;
    std::set<std::string> seen;
    for (const auto& [level, features] : progression) {
        for (const auto& f : features) {
            std::string name = cleanFeatureName(f.name);
            if (name.empty() || imp::charCount(f.text) < 20) continue;
            std::string key = text::lowerRu(name);
            if (seen.count(key)) continue;
            if (auto r = inferFeatureResource(name, f.text, classSlug)) {
                // Recorded only after a counter was read, so a later feature of the same name
                // still gets its chance if the earlier text described none.
                seen.insert(key);
                out.push_back(std::move(*r));
            }
        }
    }
    return out;
}

}  // namespace vm
