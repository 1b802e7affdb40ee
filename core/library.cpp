/*
 * Keeps records in a vector for order and an index from id to vector position for lookup, so both
 * must change together. A library holds one such map per kind, and an item lookup that misses
 * tries the retired-id table once before giving up.
 */
#include "core/library.h"

namespace vm {

void IdMap::put(TemplatePtr t) {
    auto it = index_.find(t->id);
    if (it != index_.end()) {
        items_[it->second] = std::move(t);
        return;
    }
    // The id is copied and the position taken before the move below, which leaves t empty.
    index_.emplace(t->id, items_.size());
    items_.push_back(std::move(t));
}

bool IdMap::erase(const std::string& id) {
    auto it = index_.find(id);
    if (it == index_.end()) return false;
    std::size_t pos = it->second;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(pos));
    index_.erase(it);
    // Closes the gap in the index: erasing b from a, b, c moves c from position 2 to 1, so its
    // entry drops by one.
    for (auto& [k, v] : index_)
        if (v > pos) --v;
    return true;
}

const Template* IdMap::get(const std::string& id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : items_[it->second].get();
}

TemplatePtr IdMap::getPtr(const std::string& id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : items_[it->second];
}

const std::map<std::string, std::string>& retiredPackItemIds() {
    static const std::map<std::string, std::string> ids = {
        {"padded-armor", "padded"}, {"leather-armor", "leather"}, {"studded-leather-armor", "studded-leather"},
        {"hide-armor", "hide"}, {"half-plate-armor", "half-plate"}, {"splint-armor", "splint"},
        {"plate-armor", "plate"}, {"crossbow-light", "light-crossbow"}, {"rations-1-day", "rations"},
        {"rope-hempen-50-feet", "rope-hempen"}, {"stone-of-good-luck-luckstone", "stone-of-good-luck"}};
    return ids;
}

const Template* Library::get(TemplateKind k, const std::string& id) const {
    if (const Template* t = of(k).get(id)) return t;
    if (k != TemplateKind::Item) return nullptr;
    // Items only: a record still held under padded-armor has already won above, otherwise the
    // table leads to padded.
    auto it = retiredPackItemIds().find(id);
    return it == retiredPackItemIds().end() ? nullptr : of(k).get(it->second);
}

Json Library::counts() const {
    Json out = Json::object();
    for (TemplateKind k : kAllKinds) out[std::string(kindPlural(k))] = of(k).size();
    return out;
}

}  // namespace vm
