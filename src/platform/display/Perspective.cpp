#include "platform/display/Perspective.h"

#include "platform/app/AppContext.h"

namespace platform {

// One of the application context's pieces, all listed in platform/app/AppContext.h.
struct CurrentPerspective {
    Perspective perspective;
};

Perspective Perspective::current() {
    return AppContext::current().state<CurrentPerspective>().perspective;
}
void Perspective::setCurrent(const Perspective& p) {
    AppContext::current().state<CurrentPerspective>().perspective = p;
}

}  // namespace platform
