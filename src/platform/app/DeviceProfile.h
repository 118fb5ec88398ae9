#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Environment;

// A device the runtime can pretend to be (--device NAME): the screen in pixels
// (landscape) and the platform's operating-system and manufacturer strings.
// The desktop profile takes the real display's size and system.
struct DeviceProfile {
    std::string name;
    int screenWidth = 0;  // 0 for the desktop: the display's size
    int screenHeight = 0;
    std::string os;  // empty for the desktop: "Linux <kernel release>"
    std::string manufacturer;

    bool isDesktop() const { return screenWidth == 0; }

    static const std::vector<DeviceProfile>& all();
    static const DeviceProfile& desktop();
    // Null for an unknown name.
    static const DeviceProfile* find(std::string_view name);
    // "desktop, phone-480x320-ios, ..." for messages.
    static std::string names();

    // Fills the device fields of the environment. displayWidth and displayHeight
    // are the desktop display's size, used by the desktop profile only.
    void apply(Environment& env, int displayWidth, int displayHeight) const;
};

}  // namespace platform
