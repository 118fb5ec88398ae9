#include "platform/app/Environment.h"

namespace platform {

Environment& Environment::current() {
    static Environment env;
    return env;
}

}  // namespace platform
