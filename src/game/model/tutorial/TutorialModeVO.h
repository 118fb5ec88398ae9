#pragma once

#include <string>

#include "framework/core/OrvaneVO.h"

// A tutorial step beginning: its number (1 to 3) and the letter it teaches.
class TutorialModeVO : public OrvaneVO {
public:
    TutorialModeVO() = default;
    TutorialModeVO(std::string t, int m, std::string letter)
        : OrvaneVO(std::move(t)), mode(m), targetLetter(std::move(letter)) {}
    int mode = 0;
    std::string targetLetter;
};
