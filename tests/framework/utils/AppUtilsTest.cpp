/*
 * Writes os and manufacturer strings into the shared platform::Environment and checks how AppUtils
 * sorts them into desktop, iOS and Android, then checks that the web mode does not follow a later
 * change of os. Both tests alter shared state, so each creates an EnvironmentGuard before its
 * first write and gets the old environment back at the end.
 */
#include <gtest/gtest.h>

#include "framework/consts/QuorvaleConsts.h"
#include "framework/utils/AppUtils.h"
#include "platform/app/Environment.h"

namespace {
// Copies the whole environment on construction and writes it back on destruction, so an early
// return from a test restores it too.
struct EnvironmentGuard {
    platform::Environment saved = platform::Environment::current();
    ~EnvironmentGuard() { platform::Environment::current() = saved; }
};
}  // namespace

TEST(AppUtilsTest, PlatformTests) {
    struct Case {
        const char* os;
        const char* manufacturer;
        bool desktop, ios, android;
    };
    const Case cases[] = {
        {"Windows 10", "Microsoft Windows", true, false, false},
        {"Mac OS 10.15.7", "Apple Mac OS", true, false, false},
        {"Linux 6.1.0-18-amd64", "Linux", true, false, false},
        {"iPhone OS 16.0 iPhone10,3", "iOS", false, true, false},
        {"Android Linux 4.4.2", "Android Linux", false, false, true},
        {"Linux 3.10 Android", "Android", false, false, true},
        {"windows 10", "ios", false, false, false},  // the tests are case-sensitive
        {"", "", false, false, false},
    };
    EnvironmentGuard guard;
    for (const Case& c : cases) {
        platform::Environment::current().os = c.os;
        platform::Environment::current().manufacturer = c.manufacturer;
        EXPECT_EQ(AppUtils::isDesktop(), c.desktop) << c.os;
        EXPECT_EQ(AppUtils::isIOS(), c.ios) << c.manufacturer;
        EXPECT_EQ(AppUtils::isAndroid(), c.android) << c.manufacturer;
    }
}

TEST(AppUtilsTest, WebModeIsFixedForTheRun) {
    EnvironmentGuard guard;
    // The first reading becomes the expected value, so the test holds in either mode; neither the
    // new os nor initialise() may alter it.
    bool first = QuorvaleConsts::IS_WEB_MODE();
    platform::Environment::current().os = first ? "iPhone OS 16.0" : "Windows 10";
    QuorvaleConsts::initialise();
    EXPECT_EQ(QuorvaleConsts::IS_WEB_MODE(), first);
    EXPECT_FALSE(AppConsts::IS_WEB_MODE());
    EXPECT_EQ(QuorvaleConsts::DESIGN_WIDTH, 512);
    EXPECT_EQ(QuorvaleConsts::DESIGN_HEIGHT, 384);
}
