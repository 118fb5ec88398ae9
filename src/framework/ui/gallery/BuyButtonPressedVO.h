#pragma once

#include <string>

#include "framework/core/OrvaneVO.h"

// A card's buy button was pressed: the card's upgrade kind.
class BuyButtonPressedVO : public OrvaneVO {
public:
    std::string itemName;
};
