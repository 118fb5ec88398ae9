#pragma once

// The framework's defaults; the game's own values are in QuorvaleConsts.
class AppConsts {
public:
    static constexpr int DESIGN_WIDTH = 512;
    static constexpr int DESIGN_HEIGHT = 384;
    static constexpr bool IS_WEB_MODE() { return false; }
};
