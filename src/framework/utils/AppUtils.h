#pragma once

#include <string>

// Platform tests on the runtime's operating-system and manufacturer strings
// (plain, case-sensitive substring tests).
class AppUtils {
public:
    // Windows, macOS and Linux desktops; a phone's or tablet's string does not count
    // (Android's strings mention Linux, so those are excluded).
    static bool isDesktop();
    static bool isIOS();
    static bool isAndroid();

    // The same tests on given strings, for the start-up log and tests.
    static bool isDesktopOS(const std::string& os);
};
