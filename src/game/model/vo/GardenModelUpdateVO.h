/*
 * Carries a garden model record inside a typed event payload, by shared pointer, which is null
 * until set.
 */
#pragma once

#include <memory>
#include <string>

#include "framework/core/OrvaneVO.h"
#include "game/model/gardenModel/GardenModelVO.h"

// This frame's orbit positions, relayed.
class GardenModelUpdateVO : public OrvaneVO {
public:
    GardenModelUpdateVO() = default;
    explicit GardenModelUpdateVO(std::string t) : OrvaneVO(std::move(t)) {}
    std::shared_ptr<GardenModelVO> gardenModelVO;
};
