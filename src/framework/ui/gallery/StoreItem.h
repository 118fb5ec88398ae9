#pragma once

#include <memory>
#include <vector>

#include "framework/core/OrvaneSprite.h"
#include "framework/ui/gallery/StoreItemVO.h"

namespace platform {
class Image;
class Label;
class TextButton;
}  // namespace platform

// One upgrade card: title, icon, the level as a meter of dots or a label, the
// price of the next level (or "Max!") and a buy button. A locked card (the
// player cannot afford it, or its kind is maxed) is dimmed and takes no
// touches. The buy button reports the card's kind with a bubbling "update"
// carrying a BuyButtonPressedVO; the card itself changes nothing.
//
// Cards are made through StoreItem::create (or a record's subClass), which runs
// the construction hooks once the object is whole.
class StoreItem : public OrvaneSprite {
public:
    static constexpr double LOCKED_ALPHA = 0.6;

    explicit StoreItem(StoreItemVOPtr vo);
    ~StoreItem() override;

    template <class T>
    static std::shared_ptr<T> create(const StoreItemVOPtr& vo) {
        auto card = platform::make<T>(vo);
        card->construct();
        return card;
    }
    template <class T>
    static StoreItemFactory kind() {
        return [](const StoreItemVOPtr& vo) -> std::shared_ptr<StoreItem> { return create<T>(vo); };
    }

    // Shows the record's new level, price and lock. The store hands back the
    // record the card was built from, updated in place.
    virtual void refresh(const StoreItemVOPtr& vo);

    const StoreItemVOPtr& record() const { return _vo; }
    const std::shared_ptr<platform::Sprite>& background() const { return _bg; }
    const std::shared_ptr<platform::Sprite>& icon() const { return _icon; }
    const std::shared_ptr<platform::Sprite>& meter() const { return _meter; }
    const std::vector<std::shared_ptr<platform::Image>>& meterDots() const { return _meterDots; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return _titleLabel; }
    const std::shared_ptr<platform::Label>& levelLabel() const { return _levelLabel; }
    const std::shared_ptr<platform::Label>& priceLabel() const { return _priceLabel; }
    const std::shared_ptr<platform::TextButton>& buyButton() const { return _buyButton; }

protected:
    virtual void initData();
    // Images, labels, meter, button, disposal queue, then the lock.
    virtual void initAssets();
    virtual void initImages();
    virtual void initLabels();
    virtual void initMeter();
    virtual void initButtons();
    virtual void queueTexturesForDisposal();
    virtual void initListeners();
    virtual void lock(bool flag);
    virtual void onBuyButton();

    // Places a part at a spot of the background's box, the padding unscaled:
    // the store scales the whole row instead.
    void place(platform::DisplayObject* part, const char* justify, double padding) const;
    void showPrice();

    StoreItemVOPtr _vo;
    std::shared_ptr<platform::Sprite> _bg;
    std::shared_ptr<platform::Sprite> _icon;
    std::shared_ptr<platform::Sprite> _meter;
    std::vector<std::shared_ptr<platform::Image>> _meterDots;
    std::shared_ptr<platform::Label> _titleLabel;
    std::shared_ptr<platform::Label> _levelLabel;
    std::shared_ptr<platform::Label> _priceLabel;
    std::shared_ptr<platform::TextButton> _buyButton;

    // Points from the background's top edge; the level label's from its top-right corner.
    double _titlePadding = 5;
    double _iconPadding = 22;
    double _levelLabelPadding = 5;
    double _levelMeterPadding = 68;
    double _pricePadding = 82;
    double _buyButtonPadding = 95;

private:
    void construct();
    bool _constructed = false;
};

using StoreItemPtr = std::shared_ptr<StoreItem>;
