#pragma once

#include <memory>
#include <vector>

#include "framework/core/OrvaneView.h"
#include "framework/ui/gallery/ItemVO.h"
#include "framework/ui/gallery/StoreItemGallery.h"
#include "framework/ui/gallery/StoreItemVO.h"
#include "store/view/FlowerSeller.h"
#include "store/view/QuorvaleInventoryItemGallery.h"

class Backgrounder;

namespace platform {
class Label;
class TextButton;
}  // namespace platform

// The store screen: a backdrop, a light panel over the lower part, the row of
// upgrade cards along the bottom, the inventory gallery and the flower seller
// above it, the currency total at the top right and Play at the bottom right.
// Cards, seller and Play report through bubbling "update" events.
class StoreView : public OrvaneView {
public:
    static constexpr std::uint32_t BACKGROUND_COLOR = 0xFCF49A;
    static constexpr std::uint32_t UNDERLAY_COLOR = 0xFFFBCC;

    StoreView();
    ~StoreView() override;

    void init() override;
    // Fills the gallery and shows the first flower.
    void populateInventory(const std::vector<ItemVOPtr>& records);
    // Rebuilds the gallery's current page and shows the first flower, or
    // empties the seller when none is left.
    void updateInventory(const std::vector<ItemVOPtr>& records);
    // Builds the card row and places what depends on its size.
    void populateUpgradeItems(const std::vector<StoreItemVOPtr>& cards);
    void refreshUpgradeGallery(const std::vector<StoreItemVOPtr>& cards);
    void updateTotalCurrency(int total);
    // Disposes the view, then clears the seller.
    void close() override;

    const std::shared_ptr<Backgrounder>& backgrounder() const { return _backgrounder; }
    const std::shared_ptr<platform::Sprite>& underlay() const { return _underlay; }
    const StoreItemGalleryPtr& storeItemGallery() const { return _storeItemGallery; }
    const std::shared_ptr<QuorvaleInventoryItemGallery>& inventoryGallery() const {
        return _inventoryGallery;
    }
    const FlowerSellerPtr& flowerSeller() const { return _flowerSeller; }
    const std::shared_ptr<platform::Label>& currencyLabel() const { return _currencyLabel; }
    const std::shared_ptr<platform::TextButton>& playButton() const { return _playButton; }

private:
    // The tiles' shared disc: held here and released when the view closes.
    void holdDisc(const std::vector<ItemVOPtr>& records);

    std::shared_ptr<Backgrounder> _backgrounder;
    std::shared_ptr<platform::Sprite> _underlay;
    StoreItemGalleryPtr _storeItemGallery;
    std::shared_ptr<QuorvaleInventoryItemGallery> _inventoryGallery;
    FlowerSellerPtr _flowerSeller;
    std::shared_ptr<platform::Label> _currencyLabel;
    std::shared_ptr<platform::TextButton> _playButton;
};

using StoreViewPtr = std::shared_ptr<StoreView>;
