/*
 * Pages inventory tiles with two shadowed buttons at fixed places, and rebuilds the whole page on
 * refresh. The buttons are made in the initButton hook, before the base attaches its listeners, so
 * a derived gallery can change their styles there and paging still works.
 */
#include "framework/ui/gallery/InventoryItemGallery.h"

#include "platform/filters/DropShadowFilter.h"
#include "platform/ui/TextButton.h"

void InventoryItemGallery::refresh(const std::vector<ItemVOPtr>& list) {
    // The display index is kept, so the player stays on the same page.
    showItems(list);
}

void InventoryItemGallery::initButton() {
    makePagingButtons("default-forward-button", "default-back-button");
}

void InventoryItemGallery::makePagingButtons(const char* nextStyle, const char* previousStyle) {
    _nextButton = platform::make<platform::TextButton>("", nextStyle);
    _nextButton->setFilter(std::make_shared<platform::DropShadowFilter>(1, 0.785, 0x000000, 0.35, 0, 0.5));
    _nextButton->setPosition(NEXT_BUTTON_X, BUTTONS_Y);
    addChild(_nextButton);
    _previousButton = platform::make<platform::TextButton>("", previousStyle);
    _previousButton->setFilter(
        std::make_shared<platform::DropShadowFilter>(1, 0.785, 0x000000, 0.35, 0, 0.5));
    _previousButton->setPosition(PREVIOUS_BUTTON_X, BUTTONS_Y);
    addChild(_previousButton);
}

void InventoryItemGallery::updateUI() {
    const int records = static_cast<int>(_currentList.size());
    if (_previousButton) _previousButton->setVisible(_currentDisplayIndex >= _pageSize);
    // Strictly more than a page must remain: with 12 records and pages of 6, index 6 leaves 6 and
    // the button hides.
    if (_nextButton) _nextButton->setVisible(records - _currentDisplayIndex > _pageSize);
}
