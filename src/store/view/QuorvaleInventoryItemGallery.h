#pragma once

#include <vector>

#include "framework/ui/gallery/InventoryItemGallery.h"

class QuorvaleInventoryItem;

// The store's inventory gallery: the theme's own paging buttons, a fade-in with
// a burst of stars for the first one or two tiles of the first build, and the
// tiles' flowers released whenever tiles are dropped.
class QuorvaleInventoryItemGallery : public InventoryItemGallery {
public:
    static constexpr double REVEAL_TIME = 1;
    static constexpr double FIRST_REVEAL_DELAY = 0.5;
    static constexpr double SECOND_REVEAL_DELAY = 0.75;

    using InventoryItemGallery::InventoryItemGallery;
    ~QuorvaleInventoryItemGallery() override;

    // Releases the page's tiles (ending their reveal, releasing their flowers)
    // before the page is built again.
    void showItems(const std::vector<ItemVOPtr>& list) override;
    bool hasRevealed() const { return _revealed; }

    // The gallery's own disposal, then the flowers of the tiles it still holds.
    void dispose() override;

protected:
    void initButton() override;
    void reveal() override;

private:
    std::vector<std::shared_ptr<QuorvaleInventoryItem>> tiles() const;
    static void releaseTile(QuorvaleInventoryItem& tile);

    bool _revealed = false;
};
