/*
 * Builds an upgrade card from its record, then keeps it in step through refresh. Construction runs
 * once and in a fixed order: paddings, parts, lock, listener. The parts are placed against the
 * background, and the meter step also settles whether the level label is seen. A press on the buy
 * button only sends an event upwards; the new level, price and lock come back through refresh.
 */
#include "framework/ui/gallery/StoreItem.h"

#include "framework/ui/gallery/BuyButtonPressedVO.h"
#include "framework/ui/gallery/StoreItemGalleryEvent.h"
#include "framework/ui/gallery/StoreItemUpgradeIndicatorType.h"
#include "framework/utils/ImageUtils.h"
#include "platform/display/Quad.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextButton.h"

StoreItem::StoreItem(StoreItemVOPtr vo) : _vo(std::move(vo)) {}

StoreItem::~StoreItem() = default;

void StoreItem::construct() {
    if (_constructed) return;
    _constructed = true;
    initData();
    initAssets();
    initListeners();
}

// Runs before initAssets, which reads these paddings as it places the parts; a derived card can
// set its own here.
void StoreItem::initData() {
    _titlePadding = 5;
    _iconPadding = 22;
    _levelLabelPadding = 5;
    _levelMeterPadding = 68;
    _pricePadding = 82;
    _buyButtonPadding = 95;
}

// The order matters: place measures against the background made by initImages, and initMeter
// writes to the level label made by initLabels.
void StoreItem::initAssets() {
    initImages();
    initLabels();
    initMeter();
    initButtons();
    queueTexturesForDisposal();
    lock(_vo && (_vo->isLocked || _vo->isMaxed));
}

void StoreItem::place(platform::DisplayObject* part, const char* justify, double padding) const {
    ImageUtils::position(part, justify, padding, _bg.get(), false);
}

void StoreItem::initImages() {
    _bg = platform::make<platform::Sprite>();
    if (_vo && _vo->bgTexture) _bg->addChild(platform::make<platform::Image>(_vo->bgTexture));
    addChild(_bg);

    _icon = platform::make<platform::Sprite>();
    if (_vo && _vo->iconTexture) _icon->addChild(platform::make<platform::Image>(_vo->iconTexture));
    addChild(_icon);
    place(_icon.get(), ImageUtils::TOP_CENTER, _iconPadding);
}

// The level label is left empty and unplaced here; initMeter fills or hides it.
void StoreItem::initLabels() {
    _levelLabel = platform::make<platform::Label>("");
    addChild(_levelLabel);
    _titleLabel = platform::make<platform::Label>(_vo ? _vo->titleText : "");
    addChild(_titleLabel);
    place(_titleLabel.get(), ImageUtils::TOP_CENTER, _titlePadding);
    _priceLabel = platform::make<platform::Label>("");
    addChild(_priceLabel);
    showPrice();
}

// Used for the first build and for each refresh. A maxed record shows "Max!" whatever its price;
// otherwise 250 reads "$250".
void StoreItem::showPrice() {
    if (!_priceLabel || !_vo) return;
    // Plain digits: the card is narrow and the figure short enough without separators.
    _priceLabel->setText(_vo->isMaxed ? "Max!" : "$" + std::to_string(_vo->price));
    // Placed again after every change of text, because a centred label has to move when its width
    // changes.
    place(_priceLabel.get(), ImageUtils::TOP_CENTER, _pricePadding);
}

void StoreItem::initMeter() {
    _meter = platform::make<platform::Sprite>();
    addChild(_meter);
    const std::string type = _vo ? _vo->upgradeIndicatorType : "";
    if (type == StoreItemUpgradeIndicatorType::LABEL) {
        _meter->setVisible(false);
        _levelLabel->setText("L: " + std::to_string(_vo->level));
        place(_levelLabel.get(), ImageUtils::TOP_RIGHT, _levelLabelPadding);
    } else if (type == StoreItemUpgradeIndicatorType::METER) {
        _levelLabel->setVisible(false);
        const int total = _vo->totalUpgradeLevels;
        // Spacing from one dot's left edge to the next: a background 120 wide with 4 levels gives
        // 120 / 4 - 5 = 25, so dots sit at 0, 25, 50 and 75. The test avoids dividing by zero when
        // there are no levels.
        const double step = total > 0 ? _bg->width() / total - 5 : 0;
        for (int i = 0; i < total; ++i) {
            // At level 2 the dots 0 and 1 are lit and the rest are off.
            auto dot = platform::make<platform::Image>(_vo->level > i ? _vo->upgradeLevelOnTexture
                                                                      : _vo->upgradeLevelOffTexture);
            dot->setX(i * step);
            _meter->addChild(dot);
            // Kept in level order so that refresh can find a dot by its index.
            _meterDots.push_back(dot);
        }
        // Placed only once the dots are in, as they give the meter its width.
        place(_meter.get(), ImageUtils::TOP_CENTER, _levelMeterPadding);
    } else {
        _meter->setVisible(false);
        _levelLabel->setVisible(false);
    }
}

void StoreItem::initButtons() {
    _buyButton = platform::make<platform::TextButton>(_vo ? _vo->buttonText : "");
    _buyButton->setFilter(std::make_shared<platform::DropShadowFilter>(3, 0.785, 0x000000, 0.35, 0, 0.5));
    addChild(_buyButton);
    place(_buyButton.get(), ImageUtils::TOP_CENTER, _buyButtonPadding);
}

void StoreItem::queueTexturesForDisposal() {
    if (!_vo) return;
    // The icon is an atlas region of the asset manager's and stays.
    for (const auto& texture : {_vo->bgTexture, _vo->upgradeLevelOffTexture, _vo->upgradeLevelOnTexture})
        if (texture) _textureDisposalQueue.push_back(texture);
}

void StoreItem::initListeners() {
    // The button is this card's child and the registry is emptied when the card
    // is disposed, so the handler never runs on a released card.
    _eventManager->addEventListener(_buyButton.get(), platform::EventType::TRIGGERED,
                                    [this](platform::Event&) { onBuyButton(); });
}

// Works both ways, so a refresh can also open a card that was locked. Turning off touch on the
// whole card covers the buy button too.
void StoreItem::lock(bool flag) {
    setAlpha(flag ? LOCKED_ALPHA : 1);
    setTouchable(!flag);
}

void StoreItem::onBuyButton() {
    if (!_vo) return;
    auto vo = std::make_shared<BuyButtonPressedVO>();
    // The event's own name is the general "update"; this type tells a listener that it was a
    // purchase request.
    vo->type = StoreItemGalleryEvent::BUY_BUTTON_PRESSED;
    vo->itemName = _vo->name;
    dispatchEventWith("update", true, vo);
}

void StoreItem::refresh(const StoreItemVOPtr& vo) {
    if (!vo) return;
    // Replaced before showPrice and any later press, since both read the stored record. A null
    // record leaves the card as it was.
    _vo = vo;
    _levelLabel->setText("L:" + std::to_string(vo->level));
    if (vo->upgradeIndicatorType == StoreItemUpgradeIndicatorType::METER) {
        // Levels only rise, one at a time: lighting the dot of the new level is enough.
        const int index = vo->level - 1;
        // Level 3 lights the dot at index 2. Level 0 gives -1 and lights nothing, as does a level
        // beyond the dots built.
        if (index >= 0 && index < static_cast<int>(_meterDots.size()))
            _meterDots[static_cast<std::size_t>(index)]->setTexture(vo->upgradeLevelOnTexture);
    }
    showPrice();
    lock(vo->isLocked || vo->isMaxed);
}
