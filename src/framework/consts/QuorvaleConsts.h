#pragma once

#include <optional>

#include "framework/consts/AppConsts.h"

class QuorvaleConsts : public AppConsts {
public:
    // Every screen is laid out in this size.
    static constexpr int DESIGN_WIDTH = 512;
    static constexpr int DESIGN_HEIGHT = 384;

    // The desktop flag, fixed for the whole run. It must not be read before the
    // runtime has applied the device profile: start-up calls initialise() right
    // after that; otherwise the first read evaluates it.
    static bool IS_WEB_MODE();
    // Evaluates the flag from the current platform strings unless already done.
    static void initialise();
    // Test hook: fixes the flag to a value, or with nullopt forgets it so that the
    // next read evaluates it again.
    static void setWebModeForTests(std::optional<bool> value);
};
