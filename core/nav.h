#pragma once
// Navigation requests that any screen may raise: open the knowledge base on a
// type or entry, open the reference sheet of one record.
#include "core/templates.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vm {

struct KbTarget {
    std::string type;
    std::optional<std::string> entryId;
};

struct RefTarget {
    TemplateKind kind;
    std::string id;
};

class NavState {
public:
    const std::optional<KbTarget>& kbTarget() const { return kb_; }
    const std::optional<RefTarget>& refTarget() const { return ref_; }
    void openKb(KbTarget t);
    void clearKb();
    void openRef(RefTarget t);
    void clearRef();
    void subscribe(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }

private:
    void notify();
    std::optional<KbTarget> kb_;
    std::optional<RefTarget> ref_;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace vm
