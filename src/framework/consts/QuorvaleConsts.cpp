#include "framework/consts/QuorvaleConsts.h"

#include <optional>

#include "framework/utils/AppUtils.h"

namespace {
std::optional<bool>& webMode() {
    static std::optional<bool> value;
    return value;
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
