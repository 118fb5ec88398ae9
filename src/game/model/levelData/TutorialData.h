#pragma once

#include <array>
#include <string>

// The target letters of the three tutorial steps, by step number - 1.
class TutorialData {
public:
    inline static const std::array<std::string, 3> TUTORIAL_STRINGS = {"D", "K", "S"};
    static bool isTutorialMode(int mode) {
        return mode >= 1 && mode <= static_cast<int>(TUTORIAL_STRINGS.size());
    }
};
