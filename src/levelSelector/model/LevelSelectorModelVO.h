#pragma once

#include <vector>

#include "framework/core/OrvaneVO.h"
#include "framework/ui/gallery/LevelMarqueeVO.h"

// Hands the tile records to the view.
class LevelSelectorModelVO : public OrvaneVO {
public:
    std::vector<LevelMarqueeVOPtr> galleryData;
};
