// First version: common fields only. The per-kind mapping is filled in here.
#include "core/templates.h"

namespace vm {

namespace {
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
    return ItemTemplate{};
}
}  // namespace

Template parseTemplate(TemplateKind kind, const Json& record) {
    Template t;
    t.kind = kind;
    t.raw = record.is_object() ? record : Json::object();
    t.id = js::str(t.raw, "id");
    t.name = js::str(t.raw, "name");
    t.source = js::str(t.raw, "source");
    t.body = emptyBody(kind);
    return t;
}

Json templateToJson(const Template& t) { return t.raw; }

}  // namespace vm
