#pragma once

#include <memory>

#include "framework/ui/gallery/ItemVO.h"
#include "platform/textures/Texture.h"

// The record of one inventory tile: the disc behind the item and its sale
// price. In the store `data` holds the flower's FlowerVOPtr.
class InventoryItemVO : public ItemVO {
public:
    platform::TexturePtr bgTexture;
    int price = 0;
};

using InventoryItemVOPtr = std::shared_ptr<InventoryItemVO>;
