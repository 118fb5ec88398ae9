#pragma once

// The device profiles a parameterised test runs on, and the test's name for one.

#include <cctype>
#include <string>
#include <vector>

#include "platform/app/DeviceProfile.h"

namespace testsupport {

// Every profile the runtime knows, by name (the names live as long as the process).
inline std::vector<const char*> everyDevice() {
    std::vector<const char*> names;
    for (const auto& profile : platform::DeviceProfile::all()) names.push_back(profile.name.c_str());
    return names;
}

// A test name may hold letters, digits and underscores only: "phone-480x320-ios" is phone_480x320_ios.
inline std::string caseNameOf(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

}  // namespace testsupport
