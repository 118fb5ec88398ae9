#pragma once

// The keyboard behaves the same in both; the mode only records what it was made for.
struct KeyboardMode {
    static constexpr const char* NORMAL = "normal";
    static constexpr const char* TUTORIAL = "tutorial";
};
