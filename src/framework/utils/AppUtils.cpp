/*
 * Tells which platform the program runs on by searching the runtime environment's strings: the
 * desktop test reads the operating system, while the iOS and Android tests read the manufacturer.
 */
#include "framework/utils/AppUtils.h"

#include "platform/app/Environment.h"

namespace {
bool contains(const std::string& s, const char* what) {
    return s.find(what) != std::string::npos;
}
}  // namespace

bool AppUtils::isDesktopOS(const std::string& os) {
    if (contains(os, "Windows") || contains(os, "Mac OS")) return true;
    return contains(os, "Linux") && !contains(os, "Android");
}

bool AppUtils::isDesktop() {
    return isDesktopOS(platform::Environment::current().os);
}

bool AppUtils::isIOS() {
    return contains(platform::Environment::current().manufacturer, "iOS");
}

bool AppUtils::isAndroid() {
    return contains(platform::Environment::current().manufacturer, "Android");
}
