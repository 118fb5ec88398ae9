#include "platform/app/AppContext.h"

namespace platform {

AppContext& AppContext::current() {
    static AppContext* context = new AppContext();
    return *context;
}

void AppContext::resetState() {
    // A piece's destructor may reach other state (a service closing its
    // extension): take pieces out one at a time so the table stays usable.
    while (!state_.empty()) {
        auto held = std::move(state_.back().second);
        state_.pop_back();
        held.reset();
    }
}

}  // namespace platform
