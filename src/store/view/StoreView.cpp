/*
 * Builds the store screen and keeps its parts in step with the records handed in. init has to come
 * first, since it creates the widgets that the other methods use, mostly without a null check.
 * populateUpgradeItems then places the inventory gallery and the seller from the size of the card
 * row. A tile picked in the gallery reaches the seller through a listener, while a press on Play
 * leaves the view as a bubbling event.
 */
#include "store/view/StoreView.h"

#include <algorithm>

#include "framework/core/OrvaneVO.h"
#include "framework/ui/Backgrounder.h"
#include "framework/ui/gallery/InventoryItemVO.h"
#include "framework/ui/gallery/ItemGalleryEvent.h"
#include "framework/ui/gallery/ItemSelectedVO.h"
#include "framework/utils/DisplayObjectUtils.h"
#include "framework/utils/ImageUtils.h"
#include "framework/utils/StringUtils.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextButton.h"
#include "store/StoreTextures.h"
#include "store/view/StoreViewEvent.h"

StoreView::StoreView() = default;

StoreView::~StoreView() = default;

void StoreView::init() {
    const double mrs = _multiResolutionScale;
    _backgrounder = platform::make<Backgrounder>(BACKGROUND_COLOR, VignetteMode::SUBTLE);
    addChild(_backgrounder);

    // A quarter-size panel scaled up four times: the same look for a sixteenth of the pixels.
    _underlay = DisplayObjectUtils::createRoundedRectangle(
        static_cast<int>(ImageUtils::appWidth() / 4.0), static_cast<int>(ImageUtils::appHeight() / 2.5 / 4.0),
        UNDERLAY_COLOR, 0, 0, false);
    StoreTextures::collect(*_underlay, _textureDisposalQueue);
    // Scaling comes before placement, so the panel is positioned at its full size. On a 512 by 384
    // stage the small panel is 128 by 38 (38.4 cut to a whole number), which becomes 512 by 152.
    _underlay->setScale(4);
    addChild(_underlay);
    ImageUtils::position(_underlay, ImageUtils::BOTTOM_LEFT, 0);
    _underlay->setAlpha(0.9);

    _storeItemGallery = platform::make<StoreItemGallery>(10);
    _storeItemGallery->scaleForMultiResolution();
    addChild(_storeItemGallery);

    // Added once the card row is placed, above everything else.
    _inventoryGallery = ItemGallery::create<QuorvaleInventoryItemGallery>(2, 3, 10);
    _inventoryGallery->scaleForMultiResolution();

    _flowerSeller = platform::make<FlowerSeller>();
    _flowerSeller->scaleForMultiResolution();
    addChild(_flowerSeller);

    _currencyLabel = platform::make<platform::Label>("$", "extraLargeLabel");
    // Multiplies the scale the label already has instead of replacing it.
    _currencyLabel->setScale(_currencyLabel->scaleX() * mrs);
    addChild(_currencyLabel);
    ImageUtils::position(_currencyLabel, ImageUtils::TOP_RIGHT, 15);

    _playButton = platform::make<platform::TextButton>("Play", "standardButton");
    _playButton->setFilter(std::make_shared<platform::DropShadowFilter>(3, 0.785, 0x000000, 0.35, 0, 0.5));
    _playButton->setScale(_playButton->scaleX() * mrs);
    addChild(_playButton);
    ImageUtils::position(_playButton, ImageUtils::BOTTOM_RIGHT, 10);

    // Play and the gallery are children of this view (the gallery from its
    // first placement; it is disposed with the view in any case) and the
    // registry is emptied when the view is disposed.
    _eventManager->addEventListener(
        _playButton.get(), platform::EventType::TRIGGERED, [this](platform::Event&) {
            // The event type is the shared UPDATE; the name inside the record is what tells a
            // listener that Play was pressed.
            dispatchEventWith(StoreViewEvent::UPDATE, true,
                              std::make_shared<OrvaneVO>(StoreViewEvent::PLAY_BUTTON_PRESSED));
        });
    _eventManager->addEventListener(
        _inventoryGallery.get(), ItemGalleryEvent::ITEM_SELECTED, [this](platform::Event& e) {
            auto selected = e.dataAs<ItemSelectedVO>();
            if (!selected) return;
            // A record of another kind is ignored and the seller keeps the flower it shows.
            if (auto record = std::dynamic_pointer_cast<InventoryItemVO>(selected->itemVO))
                _flowerSeller->showFlower(record);
        });
}

// Queues each disc texture once, however many records carry it: six records sharing one texture
// add one entry, and a later call with the same texture adds none. Records without a disc, or of
// another kind, are passed over.
void StoreView::holdDisc(const std::vector<ItemVOPtr>& records) {
    for (const auto& record : records) {
        auto tile = std::dynamic_pointer_cast<InventoryItemVO>(record);
        if (!tile || !tile->bgTexture) continue;
        auto& queue = _textureDisposalQueue;
        if (std::find(queue.begin(), queue.end(), tile->bgTexture) == queue.end())
            queue.push_back(tile->bgTexture);
    }
}

void StoreView::populateInventory(const std::vector<ItemVOPtr>& records) {
    if (isDisposed()) return;
    holdDisc(records);
    _inventoryGallery->populate(records);
    // An empty list leaves the seller as it is here, whereas updateInventory clears it.
    if (!records.empty())
        _flowerSeller->showFlower(std::dynamic_pointer_cast<InventoryItemVO>(records.front()));
}

void StoreView::updateInventory(const std::vector<ItemVOPtr>& records) {
    if (isDisposed()) return;
    _inventoryGallery->refresh(records);
    // The oldest flower, whichever page the gallery shows.
    if (!records.empty())
        _flowerSeller->showFlower(std::dynamic_pointer_cast<InventoryItemVO>(records.front()));
    else
        _flowerSeller->clear();
}

void StoreView::populateUpgradeItems(const std::vector<StoreItemVOPtr>& cards) {
    if (isDisposed()) return;
    const double mrs = _multiResolutionScale;
    // The cards go in first because the row's size, read below, depends on them.
    _storeItemGallery->populate(cards);
    ImageUtils::position(_storeItemGallery, ImageUtils::BOTTOM_CENTER, 10);
    const double rowX = _storeItemGallery->x();
    const double rowY = _storeItemGallery->y();
    const double rowW = _storeItemGallery->width();
    const double rowH = _storeItemGallery->height();

    // A row at y 280 that is 90 high puts the gallery at 280 - 90 - 70 = 120 when the resolution
    // scale is 1, and the seller five points higher at 115.
    _inventoryGallery->setPosition(rowX, rowY - rowH - 70 * mrs);
    addChild(_inventoryGallery);

    // Lines up the seller's right edge with the row's: a row at x 20 that is 470 wide and a seller
    // 120 wide give x 370.
    _flowerSeller->setPosition(rowX + rowW - _flowerSeller->width(), rowY - rowH - 75 * mrs);
}

void StoreView::refreshUpgradeGallery(const std::vector<StoreItemVOPtr>& cards) {
    if (isDisposed()) return;
    _storeItemGallery->refresh(cards);
}

void StoreView::updateTotalCurrency(int total) {
    if (isDisposed()) return;
    _currencyLabel->setText("$" + StringUtils::getCommaDelimitedStringFromInt(total));
    // The new text changes the label's width, so it is placed afresh. That also resets x, which
    // keeps the shift below from adding up over repeated calls.
    ImageUtils::position(_currencyLabel, ImageUtils::TOP_RIGHT, 15);
    _currencyLabel->setX(_currencyLabel->x() - 35 * _multiResolutionScale);
}

// The null checks let a view close even if init never ran. A gallery already disposed along with
// the view returns at once from its own dispose.
void StoreView::close() {
    OrvaneView::close();
    // The gallery was never added when the cards never came.
    if (_inventoryGallery) _inventoryGallery->dispose();
    if (_flowerSeller) _flowerSeller->clear();
}
