#pragma once
// The Library: one insertion-ordered map from id to template per kind.
#include "core/templates.h"

#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace vm {

// Insertion-ordered map id -> record; putting an existing id replaces it in place.
class IdMap {
public:
    void put(TemplatePtr t);
    bool erase(const std::string& id);
    const Template* get(const std::string& id) const;
    TemplatePtr getPtr(const std::string& id) const;
    bool contains(const std::string& id) const { return index_.count(id) != 0; }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    // Records in order.
    const std::vector<TemplatePtr>& items() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<TemplatePtr> items_;
    std::unordered_map<std::string, std::size_t> index_;
};

// Items an earlier built-in pack carried beside a compiled-in record of the same
// thing, under another id: pack id -> the compiled-in id that is kept. The pack no
// longer has them; stored heroes and records may still name them.
const std::map<std::string, std::string>& retiredPackItemIds();

struct Library {
    std::array<IdMap, 9> maps;  // indexed by TemplateKind

    IdMap& of(TemplateKind k) { return maps[static_cast<std::size_t>(k)]; }
    const IdMap& of(TemplateKind k) const { return maps[static_cast<std::size_t>(k)]; }
    // The record with this id; an item id of retiredPackItemIds() that no record
    // holds gives the kept item.
    const Template* get(TemplateKind k, const std::string& id) const;

    template <class T> const T* body(TemplateKind k, const std::string& id) const {
        const Template* t = get(k, id);
        return t ? t->as<T>() : nullptr;
    }
    const ClassTemplate* cls(const std::string& id) const { return body<ClassTemplate>(TemplateKind::Class, id); }
    const RaceTemplate* race(const std::string& id) const { return body<RaceTemplate>(TemplateKind::Race, id); }
    const BackgroundTemplate* background(const std::string& id) const { return body<BackgroundTemplate>(TemplateKind::Background, id); }
    const FeatTemplate* feat(const std::string& id) const { return body<FeatTemplate>(TemplateKind::Feat, id); }
    const SpellTemplate* spell(const std::string& id) const { return body<SpellTemplate>(TemplateKind::Spell, id); }
    const ItemTemplate* item(const std::string& id) const { return body<ItemTemplate>(TemplateKind::Item, id); }
    const CreatureTemplate* creature(const std::string& id) const { return body<CreatureTemplate>(TemplateKind::Creature, id); }
    const ConditionTemplate* condition(const std::string& id) const { return body<ConditionTemplate>(TemplateKind::Condition, id); }
    const InvocationTemplate* invocation(const std::string& id) const { return body<InvocationTemplate>(TemplateKind::Invocation, id); }

    // {"classes": n, ...} in the plural names, in kind order.
    Json counts() const;
};

// The built-in index has the same shape.
using BuiltinIndex = Library;

}  // namespace vm
