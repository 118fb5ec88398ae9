#pragma once

#include <string>
#include <vector>

#include "framework/core/OrvaneVO.h"

// A touched round button: the letters it stands for and its position.
class KeyboardButtonPressedVO : public OrvaneVO {
public:
    using OrvaneVO::OrvaneVO;
    std::vector<std::string> buttonLetters;
    std::string position;
};
