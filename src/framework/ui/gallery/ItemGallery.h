#pragma once

#include <map>
#include <memory>
#include <vector>

#include "framework/core/OrvaneSprite.h"
#include "framework/ui/gallery/Item.h"
#include "framework/ui/gallery/ItemVO.h"

namespace platform {
class Event;
class TextButton;
class TouchEvent;
}  // namespace platform

// A paged grid of tiles: given a list of records it builds one page of
// rows x columns tiles, offers a pair of paging buttons and turns a began touch
// on an open tile into "itemSelected" (bubbling, an ItemSelectedVO). The look
// of the tiles, the entrance and the paging-button rules are hooks for derived
// galleries.
//
// Galleries are made through ItemGallery::create, which runs the construction
// hooks (initData, initAssets, initListeners) once the object is whole; a
// gallery made otherwise runs them on its first populate.
//
// Inside the gallery the item container lies lowest, then the next button, then
// the previous button.
class ItemGallery : public OrvaneSprite {
public:
    static constexpr int PADDING_DEFAULT = 10;

    ItemGallery(int numRows, int numColumns, int padding = PADDING_DEFAULT);
    ~ItemGallery() override;

    template <class G, class... Args>
    static std::shared_ptr<G> create(Args&&... args) {
        auto gallery = platform::make<G>(std::forward<Args>(args)...);
        static_cast<ItemGallery*>(gallery.get())->construct();
        return gallery;
    }

    // Builds the page at the current display index from the list, then calls
    // updateUI and reveal. It does not empty the item container: showItems does.
    void populate(const std::vector<ItemVOPtr>& list);
    // Removes every tile from the item container (without releasing it) and
    // populates again.
    virtual void showItems(const std::vector<ItemVOPtr>& list);
    // Hands the list's records, from its start, to the tiles of the page in
    // placement order, as far as both go.
    virtual void refresh(const std::vector<ItemVOPtr>& list);

    // The record a tile of this gallery was built from (null for any other).
    ItemVOPtr recordOf(const Item* tile) const;

    const std::shared_ptr<platform::Sprite>& itemContainer() const { return _itemContainer; }
    const std::shared_ptr<platform::TextButton>& nextButton() const { return _nextButton; }
    const std::shared_ptr<platform::TextButton>& previousButton() const { return _previousButton; }
    int currentDisplayIndex() const { return _currentDisplayIndex; }
    int pageSize() const { return _pageSize; }
    const std::vector<ItemVOPtr>& currentList() const { return _currentList; }
    // The tiles of the page, in placement order.
    std::vector<ItemPtr> items() const;

    void dispose() override;

protected:
    // The construction hooks, in this order.
    virtual void initData();
    virtual void initAssets();
    virtual void initButton();
    virtual void initListeners();
    // Run by populate once the page is placed, then reveal.
    virtual void updateUI();
    virtual void reveal() {}
    // The input handlers.
    virtual void onItemTouch(platform::TouchEvent& event);
    virtual void onNextButton();
    virtual void onPreviousButton();

    std::shared_ptr<platform::Sprite> _itemContainer;
    std::shared_ptr<platform::TextButton> _nextButton;
    std::shared_ptr<platform::TextButton> _previousButton;
    int _padding;
    int _numRows;
    int _numColumns;
    int _pageSize;
    int _currentDisplayIndex = 0;
    // Tile -> the record it was built from. Keyed by address only: the lookup
    // never owns or reaches a tile.
    std::map<const Item*, ItemVOPtr> _itemLookup;
    std::vector<ItemVOPtr> _currentList;

private:
    void construct();
    bool _constructed = false;
};

using ItemGalleryPtr = std::shared_ptr<ItemGallery>;
