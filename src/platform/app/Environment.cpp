/*
 * Reaches the current app context's environment and offers its stage as a bare event sender.
 */
#include "platform/app/Environment.h"

#include "platform/app/AppContext.h"
#include "platform/display/Stage.h"

namespace platform {

Environment& Environment::current() {
    return AppContext::current().environment;
}

// Empty when no stage was set or it is already gone.
std::weak_ptr<EventDispatcher> Environment::frameEvents() const {
    return stage.lock();
}

}  // namespace platform
