/*
 * Keeps one desktop flag per application context, evaluated at first need and then kept unless the
 * test hook changes it.
 */
#include "framework/consts/QuorvaleConsts.h"

#include <optional>

#include "framework/utils/AppUtils.h"
#include "platform/app/AppContext.h"

namespace {
struct WebMode {
    std::optional<bool> value;
};
std::optional<bool>& webMode() {
    return platform::AppContext::current().state<WebMode>().value;
}
}  // namespace

void QuorvaleConsts::initialise() {
    // Tests whether a value is present, so a stored false is kept too.
    if (!webMode()) webMode() = AppUtils::isDesktop();
}

bool QuorvaleConsts::IS_WEB_MODE() {
    initialise();
    return *webMode();
}

void QuorvaleConsts::setWebModeForTests(std::optional<bool> value) {
    webMode() = value;
}
