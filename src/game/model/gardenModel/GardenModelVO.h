/*
 * Carries a list of orbit places, empty until a sender fills it, under an event type string.
 */
#pragma once

#include <vector>

#include "framework/core/OrvaneVO.h"
#include "game/model/gardenModel/OrbitCoordinateVO.h"

class GardenModelVO : public OrvaneVO {
public:
    GardenModelVO() = default;
    explicit GardenModelVO(std::string t) : OrvaneVO(std::move(t)) {}
    std::vector<OrbitCoordinateVO> orbitCoordinateVO;
};
