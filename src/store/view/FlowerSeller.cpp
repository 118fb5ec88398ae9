/*
 * Builds the selling panel once in the constructor, then swaps its flower, price and button state
 * as records are shown. showFlower keeps the record and clears the previous flower; a press on
 * Sell moves that record into the outgoing payload, which leaves nothing to sell a second time.
 * The panel changes neither inventory nor currency itself and only reports the request.
 */
#include "store/view/FlowerSeller.h"

#include <any>

#include "framework/utils/DisplayObjectUtils.h"
#include "framework/utils/ImageUtils.h"
#include "game/view/animatedElements/garden/Flower.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextButton.h"
#include "store/StoreTextures.h"
#include "store/view/SellButtonPressedVO.h"
#include "store/view/StoreViewEvent.h"

FlowerSeller::FlowerSeller() {
    _bg = DisplayObjectUtils::createRoundedRectangle(180, 165, 0x000000, 20, 20, false);
    _bg->setAlpha(0.15);
    _bg->setTouchable(false);
    StoreTextures::collect(*_bg, _textureDisposalQueue);
    addChild(_bg);

    _trophyStand =
        DisplayObjectUtils::createCircleWithDropShadow(60, 0xF7F8DB, 0x000000, 4, 0.785, 0.5, false);
    StoreTextures::collect(*_trophyStand, _textureDisposalQueue);
    addChild(_trophyStand);
    ImageUtils::position(_trophyStand, ImageUtils::CENTER, 0, _bg.get());
    _trophyStand->setY(_trophyStand->y() - 12);

    // Its origin is the panel's centre, where the flower stands.
    _flowerContainer = platform::make<platform::Sprite>();
    addChild(_flowerContainer);
    ImageUtils::position(_flowerContainer, ImageUtils::CENTER, 0, _bg.get());
    // The same lift of 12 as the stand's, so the flower stays centred on it; change both together.
    _flowerContainer->setY(_flowerContainer->y() - 12);

    _priceLabel = platform::make<platform::Label>("$0", "largeLabel");
    addChild(_priceLabel);
    placePrice();

    _sellButton = platform::make<platform::TextButton>("Sell", "standardButton");
    _sellButton->setFilter(std::make_shared<platform::DropShadowFilter>(3, 0.785, 0x000000, 0.35, 0, 0.5));
    _sellButton->setScale(0.85);
    addChild(_sellButton);
    ImageUtils::position(_sellButton, ImageUtils::BOTTOM_RIGHT, 10, _bg.get());

    // The button is this seller's child and the registry is emptied when the
    // seller is disposed, so the handler never runs on a released seller.
    _eventManager->addEventListener(_sellButton.get(), platform::EventType::TRIGGERED,
                                    [this](platform::Event&) { onSellButton(); });
}

FlowerSeller::~FlowerSeller() = default;

// Needed after each change of text, because centring depends on the label's width.
void FlowerSeller::placePrice() {
    ImageUtils::position(_priceLabel, ImageUtils::BOTTOM_CENTER, 10, _bg.get());
}

void FlowerSeller::showFlower(const InventoryItemVOPtr& record) {
    if (isDisposed()) return;
    _inventoryItemVO = record;
    clear();
    // The pointer form of any_cast gives null instead of throwing when the data holds another
    // type, so such a record shows a price but no flower.
    const FlowerVOPtr* flowerVO = record ? std::any_cast<FlowerVOPtr>(&record->data) : nullptr;
    if (flowerVO && *flowerVO) {
        _flower = platform::make<Flower>(*flowerVO);
        const int w = static_cast<int>(_flower->finalWidth());
        const double standWidth = _trophyStand->width();
        // Only a flower wider than the stand is shrunk to fit: at a final width of 200 on a stand
        // of 120, the scale is 120 / 200 * 0.85 = 0.51. A width of 0 takes the other branch and
        // never divides.
        _flower->setScale(w > standWidth ? standWidth / w * FLOWER_SCALE : FLOWER_SCALE);
        _flowerContainer->addChild(_flower);
        _flower->replay();
    }
    // clear has just hidden the button. It returns even for a null record, where the handler's own
    // check stops a sale.
    _sellButton->setVisible(true);
    // Plain digits, as on the tiles.
    _priceLabel->setText("$" + std::to_string(record ? record->price : 0));
    placePrice();
}

// The record is left in place; the hidden button is what blocks a sale after a clear.
void FlowerSeller::clear() {
    if (_flower) {
        _flower->disposeTextures();
        _flower->removeFromParent();
        _flower.reset();
    }
    if (_flowerContainer) _flowerContainer->removeChildren();
    if (_sellButton) _sellButton->setVisible(false);
}

void FlowerSeller::onSellButton() {
    // One sale per shown flower: a second press before the refresh, or a press
    // with nothing shown, has nothing to sell.
    if (!_inventoryItemVO || !_sellButton->visible()) return;
    auto vo = std::make_shared<SellButtonPressedVO>();
    vo->type = StoreViewEvent::SELL_BUTTON_PRESSED;
    // The panel's state is emptied before the dispatch, so a listener that shows another flower in
    // response does not have it overwritten here.
    vo->inventoryItemVO = std::move(_inventoryItemVO);
    _inventoryItemVO.reset();
    _priceLabel->setText("$0");
    placePrice();
    dispatchEventWith(StoreViewEvent::UPDATE, true, vo);
}
