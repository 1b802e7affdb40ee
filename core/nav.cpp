/*
 * Each open or clear changes the target first, then runs the listeners in subscription order, even
 * when nothing changed.
 */
#include "core/nav.h"

namespace vm {

void NavState::openKb(KbTarget t) { kb_ = std::move(t); notify(); }
void NavState::clearKb() { kb_.reset(); notify(); }
void NavState::openRef(RefTarget t) { ref_ = std::move(t); notify(); }
void NavState::clearRef() { ref_.reset(); notify(); }
void NavState::notify() {
    for (auto& fn : listeners_) fn();
}

}  // namespace vm
