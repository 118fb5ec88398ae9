#include "platform/app/Environment.h"

#include "platform/app/AppContext.h"

namespace platform {

Environment& Environment::current() {
    return AppContext::current().environment;
}

}  // namespace platform
