#include "core/library.h"

namespace vm {

void IdMap::put(TemplatePtr t) {
    auto it = index_.find(t->id);
    if (it != index_.end()) {
        items_[it->second] = std::move(t);
        return;
    }
    index_.emplace(t->id, items_.size());
    items_.push_back(std::move(t));
}

bool IdMap::erase(const std::string& id) {
    auto it = index_.find(id);
    if (it == index_.end()) return false;
    std::size_t pos = it->second;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(pos));
    index_.erase(it);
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

Json Library::counts() const {
    Json out = Json::object();
    for (TemplateKind k : kAllKinds) out[std::string(kindPlural(k))] = of(k).size();
    return out;
}

}  // namespace vm
