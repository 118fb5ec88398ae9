#include "platform/display/Perspective.h"

namespace platform {

namespace {
Perspective g_current;
}

Perspective Perspective::current() {
    return g_current;
}
void Perspective::setCurrent(const Perspective& p) {
    g_current = p;
}

}  // namespace platform
