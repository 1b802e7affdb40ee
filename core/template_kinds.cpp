/*
 * Keeps the names of the template kinds in one table and answers lookups in both directions from
 * it. Going from a kind to a name indexes the table, while going from a name back to a kind scans
 * it for an exact match and gives nullopt when there is none. The makeTemplate overloads parse a
 * record and wrap the result in a shared, read-only Template.
 */
#include "core/templates.h"

namespace vm {
namespace {
struct KindRow {
    TemplateKind kind;
    std::string_view key, plural, russian, prefix;
};
constexpr KindRow kRows[] = {
    {TemplateKind::Class, "class", "classes", "Класс", "class"},
    {TemplateKind::Race, "race", "races", "Раса", "race"},
    {TemplateKind::Background, "background", "backgrounds", "Предыстория", "bg"},
    {TemplateKind::Feat, "feat", "feats", "Черта", "feat"},
    {TemplateKind::Spell, "spell", "spells", "Заклинание", "spell"},
    {TemplateKind::Item, "item", "items", "Предмет", "item"},
    {TemplateKind::Creature, "creature", "creatures", "Существо", "creature"},
    {TemplateKind::Condition, "condition", "conditions", "Состояние", "cond"},
    {TemplateKind::Invocation, "invocation", "invocations", "Воззвание", "inv"},
};
// The enumerator's value is the row index, so kRows must keep the order of TemplateKind.
const KindRow& row(TemplateKind k) { return kRows[static_cast<int>(k)]; }
}  // namespace

std::string_view kindKey(TemplateKind k) { return row(k).key; }
std::string_view kindPlural(TemplateKind k) { return row(k).plural; }
std::string_view kindRussian(TemplateKind k) { return row(k).russian; }
std::string_view kindIdPrefix(TemplateKind k) { return row(k).prefix; }

std::optional<TemplateKind> kindFromKey(std::string_view key) {
    for (const auto& r : kRows)
        if (r.key == key) return r.kind;
    return std::nullopt;
}

std::optional<TemplateKind> kindFromPlural(std::string_view plural) {
    for (const auto& r : kRows)
        if (r.plural == plural) return r.kind;
    return std::nullopt;
}

TemplatePtr makeTemplate(TemplateKind kind, const Json& record) {
    return std::make_shared<const Template>(parseTemplate(kind, record));
}

TemplatePtr makeTemplate(TemplateKind kind, Json&& record) {
    return std::make_shared<const Template>(parseTemplate(kind, std::move(record)));
}

}  // namespace vm
