#pragma once

#include <vector>

#include "framework/ui/gallery/ItemGallery.h"

// The paged grid of inventory tiles. Its paging buttons keep fixed places in
// the gallery's own coordinates, and a page that exactly ends the list offers
// no empty page after it.
class InventoryItemGallery : public ItemGallery {
public:
    static constexpr double NEXT_BUTTON_X = 150, PREVIOUS_BUTTON_X = 10, BUTTONS_Y = 135;

    using ItemGallery::ItemGallery;

    // Rebuilds the current page from the records: a sale changes which
    // records the page holds, not only what the tiles show.
    void refresh(const std::vector<ItemVOPtr>& list) override;

protected:
    void initButton() override;
    void updateUI() override;
    // Makes the paging buttons of the given styles, with their shadows, at their places.
    void makePagingButtons(const char* nextStyle, const char* previousStyle);
};
