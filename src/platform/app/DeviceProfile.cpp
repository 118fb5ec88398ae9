/*
 * Keeps a fixed table of simulated devices and writes the chosen one into the runtime's
 * environment. Looking up a name gives a pointer into that table, and applying the row overwrites
 * screen size, system and manufacturer together. The desktop row takes its size from the caller
 * and its system string from the running kernel.
 */
#include "platform/app/DeviceProfile.h"

#include <sys/utsname.h>

#include "platform/app/Environment.h"

namespace platform {

namespace {
constexpr const char* kIosOs = "iPhone OS 16.0";
constexpr const char* kIosMaker = "iOS";
constexpr const char* kAndroidOs = "Android 13";
constexpr const char* kAndroidMaker = "Android Linux";

std::string desktopOs() {
    utsname u{};
    // A failed call or an empty release falls through to plain "Linux".
    if (uname(&u) == 0 && u.release[0] != '\0') return std::string("Linux ") + u.release;
    return "Linux";
}
}  // namespace

const std::vector<DeviceProfile>& DeviceProfile::all() {
    // The desktop row must stay first, because desktop() returns front(), and its zero width is
    // what isDesktop() tests. The table is built once and never changed, so pointers from find()
    // stay valid.
    static const std::vector<DeviceProfile> profiles = {
        {"desktop", 0, 0, "", "Linux"},
        {"phone-480x320-ios", 480, 320, kIosOs, kIosMaker},
        {"phone-960x640-ios", 960, 640, kIosOs, kIosMaker},
        {"phone-960x640-android", 960, 640, kAndroidOs, kAndroidMaker},
        {"tablet-1280x800-android", 1280, 800, kAndroidOs, kAndroidMaker},
        {"tablet-2048x1536-ios", 2048, 1536, kIosOs, kIosMaker},
    };
    return profiles;
}

const DeviceProfile& DeviceProfile::desktop() {
    return all().front();
}

const DeviceProfile* DeviceProfile::find(std::string_view name) {
    for (const DeviceProfile& p : all()) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

std::string DeviceProfile::names() {
    std::string out;
    for (const DeviceProfile& p : all()) out += (out.empty() ? "" : ", ") + p.name;
    return out;
}

void DeviceProfile::apply(Environment& env, int displayWidth, int displayHeight) const {
    if (isDesktop()) {
        env.screenWidth = displayWidth;
        env.screenHeight = displayHeight;
        env.os = desktopOs();
    } else {
        env.screenWidth = screenWidth;
        env.screenHeight = screenHeight;
        env.os = os;
    }
    env.manufacturer = manufacturer;
}

}  // namespace platform
