/*
 * Holds device profiles to one table of expected sizes and platform strings. The table is used
 * twice: once with each profile applied by hand to a local environment, and once with the profile
 * named in the runtime's options and the environment read back from inside the start callback. The
 * desktop profile is checked apart from the table, because its size comes from the display it is
 * given.
 */
#include <gtest/gtest.h>

#include "platform/app/DeviceProfile.h"
#include "platform/app/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/render/GLContext.h"
#include "platform/support/AppTestSupport.h"

using platform::DeviceProfile;
using platform::Environment;

namespace {
struct Expected {
    const char* name;
    int width, height;
    const char* os;
    const char* manufacturer;
};
const Expected kPhonesAndTablets[] = {
    {"phone-480x320-ios", 480, 320, "iPhone OS 16.0", "iOS"},
    {"phone-960x640-ios", 960, 640, "iPhone OS 16.0", "iOS"},
    {"phone-960x640-android", 960, 640, "Android 13", "Android Linux"},
    {"tablet-1280x800-android", 1280, 800, "Android 13", "Android Linux"},
    {"tablet-2048x1536-ios", 2048, 1536, "iPhone OS 16.0", "iOS"},
};
}  // namespace

TEST(DeviceProfile, FillsTheEnvironment) {
    apptest::EnvironmentGuard guard;
    // One environment serves all rows, so a field that apply() left alone would keep the previous
    // row's value and fail where two neighbouring rows differ.
    Environment env;
    for (const Expected& e : kPhonesAndTablets) {
        const DeviceProfile* p = DeviceProfile::find(e.name);
        ASSERT_NE(p, nullptr) << e.name;
        // 1920 x 1080 plays the real display: a phone or tablet must ignore it, while the desktop
        // profile below must take it over.
        p->apply(env, 1920, 1080);
        EXPECT_EQ(env.screenWidth, e.width) << e.name;
        EXPECT_EQ(env.screenHeight, e.height) << e.name;
        EXPECT_EQ(env.os, e.os) << e.name;
        EXPECT_EQ(env.manufacturer, e.manufacturer) << e.name;
    }
    DeviceProfile::desktop().apply(env, 1920, 1080);
    EXPECT_EQ(env.screenWidth, 1920);
    EXPECT_EQ(env.screenHeight, 1080);
    // Searching backwards from position 0 can match at the start or not at all, so this is a
    // prefix test.
    EXPECT_EQ(env.os.rfind("Linux", 0), 0u) << env.os;
    EXPECT_EQ(env.manufacturer, "Linux");
    // A mere prefix of a profile's name finds nothing.
    EXPECT_EQ(DeviceProfile::find("phone"), nullptr);
}

// The game's start-up reads the screen and the platform strings first thing:
// they must be the profile's by then, and the window must show the whole
// simulated screen (headless: at full size).
TEST(DeviceProfile, RuntimeAppliesItBeforeTheGameStarts) {
    apptest::EnvironmentGuard guard;
    for (const Expected& e : kPhonesAndTablets) {
        platform::RuntimeOptions options;
        options.device = e.name;
        options.frames = 1;
        platform::Runtime runtime(options);
        // Declared outside the callback, so that the copy taken at start-up can still be compared
        // after run() has returned.
        Environment seen;
        ASSERT_EQ(runtime.run([&](platform::Runtime& rt) {
            seen = Environment::current();
            EXPECT_EQ(seen.stage.lock(), rt.stage());
        }),
                  0)
            << e.name;
        EXPECT_EQ(seen.screenWidth, e.width) << e.name;
        EXPECT_EQ(seen.screenHeight, e.height) << e.name;
        EXPECT_EQ(seen.os, e.os) << e.name;
        EXPECT_EQ(seen.manufacturer, e.manufacturer) << e.name;
        EXPECT_EQ(runtime.nativeWidth(), e.width) << e.name;
        ASSERT_NE(runtime.context(), nullptr);
        EXPECT_EQ(runtime.context()->width(), e.width) << e.name;
        EXPECT_EQ(runtime.context()->height(), e.height) << e.name;
    }
    // Headless, the desktop display counts as 1024 x 768.
    platform::Runtime desktop;
    ASSERT_TRUE(desktop.init()) << desktop.error();
    EXPECT_EQ(Environment::current().screenWidth, 1024);
    EXPECT_EQ(Environment::current().screenHeight, 768);
    EXPECT_EQ(Environment::current().manufacturer, "Linux");
}
