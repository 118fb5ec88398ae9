/*
 * Fills in one upgrade card. initData sets the paddings, and the label and button steps read
 * theirs from it, so it has to run before them. Title and button text come from the card's record,
 * or are empty when there is none.
 */
#include "store/view/QuorvaleStoreItem.h"

#include "framework/utils/ImageUtils.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextButton.h"

void QuorvaleStoreItem::initData() {
    _titlePadding = 5;
    _iconPadding = 22;
    _levelLabelPadding = 5;
    _levelMeterPadding = 68;
    _pricePadding = 82;
    _buyButtonPadding = 95;
}

void QuorvaleStoreItem::initLabels() {
    _levelLabel = platform::make<platform::Label>("");
    addChild(_levelLabel);
    _titleLabel = platform::make<platform::Label>(_vo ? _vo->titleText : "", "largeLabel");
    addChild(_titleLabel);
    place(_titleLabel.get(), ImageUtils::TOP_CENTER, _titlePadding);
    _priceLabel = platform::make<platform::Label>("", "mediumLabel");
    addChild(_priceLabel);
    showPrice();
}

void QuorvaleStoreItem::initButtons() {
    _buyButton = platform::make<platform::TextButton>(_vo ? _vo->buttonText : "", "smallButton");
    // The arguments are distance, angle, colour, alpha, blur and resolution.
    _buyButton->setFilter(std::make_shared<platform::DropShadowFilter>(3, 0.785, 0x000000, 0.35, 0, 0.5));
    addChild(_buyButton);
    place(_buyButton.get(), ImageUtils::TOP_CENTER, _buyButtonPadding);
}
