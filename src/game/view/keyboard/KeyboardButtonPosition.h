/*
 * Names the button positions as strings, which callers compare by content.
 */
#pragma once

struct KeyboardButtonPosition {
    static constexpr const char* LEFT = "Left";
    static constexpr const char* RIGHT = "Right";
    static constexpr const char* CENTER = "Center";
};
