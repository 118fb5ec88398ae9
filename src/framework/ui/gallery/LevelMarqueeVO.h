#pragma once

#include <memory>
#include <string>

#include "framework/ui/gallery/ItemVO.h"
#include "platform/textures/Texture.h"

// The record of one level tile. The inherited isLocked chooses between the
// padlock and the level number.
class LevelMarqueeVO : public ItemVO {
public:
    platform::TexturePtr bgTexture;
    platform::TexturePtr starOnTexture;
    platform::TexturePtr starOffTexture;
    platform::TexturePtr lockTexture;
    // A LevelMarqueeScoreType value.
    std::string scoringType;
    // A percentage, or a number of lit stars.
    int highScore = 0;
    // From 1.
    int level = 0;
    // Kept by the tile; nothing shows it.
    bool visited = false;
};

using LevelMarqueeVOPtr = std::shared_ptr<LevelMarqueeVO>;
