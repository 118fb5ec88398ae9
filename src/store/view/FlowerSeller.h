#pragma once

#include <memory>

#include "framework/core/OrvaneSprite.h"
#include "framework/ui/gallery/InventoryItemVO.h"

class Flower;

namespace platform {
class Label;
class TextButton;
}  // namespace platform

// The panel that shows one flower of the inventory on a round stand, growing,
// with its price and a Sell button. Sell reports the shown flower's tile record
// with a bubbling "update" carrying a SellButtonPressedVO ("sellButtonPressed");
// each shown flower is sold at most once from here, and a press with no flower
// shown reports nothing.
class FlowerSeller : public OrvaneSprite {
public:
    static constexpr double FLOWER_SCALE = 0.85;

    FlowerSeller();
    ~FlowerSeller() override;

    // Shows the record's flower, growing, and its price; Sell shows.
    void showFlower(const InventoryItemVOPtr& record);
    // Releases and removes the shown flower and hides Sell. Safe to repeat,
    // also after the seller is disposed.
    void clear();

    const InventoryItemVOPtr& inventoryItemVO() const { return _inventoryItemVO; }
    const std::shared_ptr<Flower>& flower() const { return _flower; }
    const std::shared_ptr<platform::Sprite>& background() const { return _bg; }
    const std::shared_ptr<platform::Sprite>& trophyStand() const { return _trophyStand; }
    const std::shared_ptr<platform::Sprite>& flowerContainer() const { return _flowerContainer; }
    const std::shared_ptr<platform::Label>& priceLabel() const { return _priceLabel; }
    const std::shared_ptr<platform::TextButton>& sellButton() const { return _sellButton; }

private:
    void onSellButton();
    void placePrice();

    std::shared_ptr<platform::Sprite> _bg;
    std::shared_ptr<platform::Sprite> _trophyStand;
    std::shared_ptr<platform::Sprite> _flowerContainer;
    std::shared_ptr<Flower> _flower;
    std::shared_ptr<platform::Label> _priceLabel;
    std::shared_ptr<platform::TextButton> _sellButton;
    InventoryItemVOPtr _inventoryItemVO;
};

using FlowerSellerPtr = std::shared_ptr<FlowerSeller>;
