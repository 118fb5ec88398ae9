/*
 * Keeps one perspective in the current AppContext's state; current() returns a copy, so changes
 * take effect only through setCurrent().
 */
#include "platform/display/Perspective.h"

#include "platform/app/AppContext.h"

namespace platform {

namespace {
struct CurrentPerspective {
    Perspective perspective;
};
}  // namespace

Perspective Perspective::current() {
    return AppContext::current().state<CurrentPerspective>().perspective;
}
void Perspective::setCurrent(const Perspective& p) {
    AppContext::current().state<CurrentPerspective>().perspective = p;
}

}  // namespace platform
