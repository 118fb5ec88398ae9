#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/ui/gallery/ItemVO.h"
#include "platform/textures/Texture.h"

class StoreItem;
class StoreItemVO;

// Builds the card of a record: a card kind's construction, as a function.
using StoreItemFactory = std::function<std::shared_ptr<StoreItem>(const std::shared_ptr<StoreItemVO>&)>;

// The record of one upgrade card. `name` carries the upgrade kind and
// `isLocked` says the player cannot afford `price`. The store keeps the same
// records and updates them in place, so a card's record is always current.
class StoreItemVO : public ItemVO {
public:
    // The kind of card to build (StoreItem::kind<T>()); empty builds a plain
    // StoreItem. Cards are not gallery tiles, so this hides the tile factory
    // of ItemVO, which a card record leaves empty.
    StoreItemFactory subClass;
    platform::TexturePtr bgTexture;
    platform::TexturePtr iconTexture;
    platform::TexturePtr upgradeLevelOnTexture;
    platform::TexturePtr upgradeLevelOffTexture;
    std::string titleText;
    std::string buttonText;
    // A StoreItemUpgradeIndicatorType: "label" or "meter".
    std::string upgradeIndicatorType;
    int totalUpgradeLevels = 0;
    // The price of the next level.
    int price = 0;
    // The current level, from 1.
    int level = 1;
    bool isMaxed = false;
};

using StoreItemVOPtr = std::shared_ptr<StoreItemVO>;
