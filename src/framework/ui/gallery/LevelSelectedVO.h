#pragma once

#include "framework/ui/gallery/ItemSelectedVO.h"

// The payload of a level chosen in a level gallery; the inherited itemVO stays unset.
class LevelSelectedVO : public ItemSelectedVO {
public:
    int levelSelected = 0;
};
