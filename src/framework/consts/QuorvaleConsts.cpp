/*
 * Keeps the desktop flag in the application context: the first read or initialise() fills it from
 * AppUtils, and later calls find it set.
 */
#include "framework/consts/QuorvaleConsts.h"

#include <optional>

#include "framework/core/ContextPieces.h"
#include "framework/utils/AppUtils.h"
#include "platform/app/AppContext.h"

// One of the application context's pieces, all listed in framework/core/ContextPieces.h.
struct WebMode {
    // Empty means not evaluated yet, which is distinct from a stored false.
    std::optional<bool> value;
};

namespace {
std::optional<bool>& webMode() {
    return platform::AppContext::current().state<WebMode>().value;
}
}  // namespace

void QuorvaleConsts::initialise() {
    if (!webMode()) webMode() = AppUtils::isDesktop();
}

bool QuorvaleConsts::IS_WEB_MODE() {
    initialise();
    return *webMode();
}

void QuorvaleConsts::setWebModeForTests(std::optional<bool> value) {
    webMode() = value;
}
