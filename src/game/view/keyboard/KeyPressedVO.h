#pragma once

#include <optional>
#include <string>

#include "framework/core/OrvaneVO.h"

// A letter key ("alphaKeyPressed", the letter in upper case) or the space bar
// ("spaceBarPressed", no letter).
class KeyPressedVO : public OrvaneVO {
public:
    using OrvaneVO::OrvaneVO;
    std::optional<std::string> letterPressed;
};
