/*
 * Shows a flat list of records one page at a time and turns touches into events. The paging
 * handlers move an index into the kept list, then showItems empties the container and populate
 * refills it from that index. A lookup from tile to record, filled as tiles are placed and cleared
 * as they go, tells a touch which record was chosen.
 */
#include "framework/ui/gallery/ItemGallery.h"

#include "framework/ui/gallery/ItemGalleryEvent.h"
#include "framework/ui/gallery/ItemSelectedVO.h"
#include "framework/utils/ImageUtils.h"
#include "framework/utils/TouchUtils.h"
#include "platform/events/TouchEvent.h"
#include "platform/ui/TextButton.h"

ItemGallery::ItemGallery(int numRows, int numColumns, int padding)
    : _padding(padding), _numRows(numRows), _numColumns(numColumns), _pageSize(numRows * numColumns) {}

ItemGallery::~ItemGallery() = default;

// Not called from the constructor, where the virtual hooks would miss a derived gallery's
// overrides. The flag lets both create and populate call it while the listeners are added once.
void ItemGallery::construct() {
    if (_constructed) return;
    _constructed = true;
    initData();
    initAssets();
    initListeners();
}

void ItemGallery::initData() {
    _itemLookup.clear();
}

void ItemGallery::initAssets() {
    _itemContainer = platform::make<platform::Sprite>();
    addChild(_itemContainer);
    initButton();
}

void ItemGallery::initButton() {
    _nextButton = platform::make<platform::TextButton>("", "default-forward-button");
    _nextButton->validate();
    _nextButton->setWidth(15);
    addChild(_nextButton);
    _previousButton = platform::make<platform::TextButton>("", "default-back-button");
    _previousButton->validate();
    _previousButton->setWidth(15);
    addChild(_previousButton);
}

// One touch listener on the container serves every page, since showItems replaces the tiles but
// keeps the container.
void ItemGallery::initListeners() {
    // Every dispatcher here is a child of this gallery, and the registry is
    // emptied when the gallery is disposed, so no handler outlives it.
    if (_itemContainer)
        _eventManager->addEventListener(
            _itemContainer.get(), platform::EventType::TOUCH,
            [this](platform::Event& e) { onItemTouch(static_cast<platform::TouchEvent&>(e)); });
    if (_nextButton)
        _eventManager->addEventListener(_nextButton.get(), platform::EventType::TRIGGERED,
                                        [this](platform::Event&) { onNextButton(); });
    if (_previousButton)
        _eventManager->addEventListener(_previousButton.get(), platform::EventType::TRIGGERED,
                                        [this](platform::Event&) { onPreviousButton(); });
}

void ItemGallery::populate(const std::vector<ItemVOPtr>& list) {
    construct();
    if (isDisposed()) return;
    _currentList = list;
    // Records from the current index on: with 10 records and index 8 it is 2, so only cells 0 and
    // 1 are filled. At or past the end of the list no cell is.
    const int remaining = static_cast<int>(_currentList.size()) - _currentDisplayIndex;
    for (int r = 0; r < _numRows; ++r) {
        for (int c = 0; c < _numColumns; ++c) {
            // Counts cells, not tiles made, so a null record or a factory returning null leaves a
            // gap and later tiles keep their cells.
            const int k = r * _numColumns + c;
            if (k >= remaining) continue;
            const ItemVOPtr& vo = _currentList[static_cast<std::size_t>(_currentDisplayIndex + k)];
            if (!vo) continue;
            ItemPtr tile = vo->subClass ? vo->subClass(vo) : Item::create<Item>(vo);
            if (!tile) continue;
            if (vo->isCentered) ImageUtils::centerRegistrationPoint(tile);
            // Each tile is placed by its own size: the grid has no common cell.
            const double w = tile->width();
            const double h = tile->height();
            // A centred tile is placed by its middle, hence the extra half: 40 wide with padding
            // 10, column 2 gives 2 * 50 + 20 = 120, and its left edge still falls at 100.
            const double x = c * (w + _padding) + (vo->isCentered ? w / 2 : 0);
            const double y = r * (h + _padding) + (vo->isCentered ? h / 2 : 0);
            tile->setPosition(x, y);
            _itemContainer->addChild(tile);
            _itemLookup[tile.get()] = vo;
        }
    }
    updateUI();
    reveal();
}

void ItemGallery::showItems(const std::vector<ItemVOPtr>& list) {
    // Copy first: the list may be our own current list.
    const std::vector<ItemVOPtr> records = list;
    if (_itemContainer) {
        // Must come before removeChildren, while the tiles can still be listed. A key left behind
        // could match a later tile allocated at the same address.
        for (const auto& child : _itemContainer->children())
            if (auto* tile = dynamic_cast<const Item*>(child.get())) _itemLookup.erase(tile);
        _itemContainer->removeChildren();
    }
    populate(records);
}

// Leaves the lookup and the current list alone, so a touch still reports the record the tile was
// built from.
void ItemGallery::refresh(const std::vector<ItemVOPtr>& list) {
    const std::vector<ItemPtr> tiles = items();
    for (std::size_t i = 0; i < list.size() && i < tiles.size(); ++i) tiles[i]->refresh(list[i]);
}

ItemVOPtr ItemGallery::recordOf(const Item* tile) const {
    auto it = _itemLookup.find(tile);
    return it == _itemLookup.end() ? nullptr : it->second;
}

std::vector<ItemPtr> ItemGallery::items() const {
    std::vector<ItemPtr> tiles;
    if (!_itemContainer) return tiles;
    for (const auto& child : _itemContainer->children())
        if (auto tile = std::dynamic_pointer_cast<Item>(child)) tiles.push_back(tile);
    return tiles;
}

void ItemGallery::updateUI() {
    if (_previousButton) {
        ImageUtils::position(_previousButton, ImageUtils::LEFT_CENTER, 0, this);
        _previousButton->setVisible(_currentDisplayIndex >= _pageSize);
    }
    if (_nextButton) {
        ImageUtils::position(_nextButton, ImageUtils::RIGHT_CENTER, 0, this);
        // Strictly more than a page must remain: with 12 records and pages of 6, index 0 shows the
        // button and index 6, with exactly 6 left, hides it.
        _nextButton->setVisible(static_cast<int>(_currentList.size()) - _currentDisplayIndex > _pageSize);
    }
}

void ItemGallery::onItemTouch(platform::TouchEvent& event) {
    const platform::Touch* touch = event.getTouch(this, platform::TouchPhase::Began);
    if (!touch) return;
    auto* tile = TouchUtils::getTopLevelDisplayObjectFromTouch<Item>(event.target());
    if (!tile) return;
    ItemVOPtr vo = recordOf(tile);
    if (!vo || vo->isLocked) return;
    auto selected = std::make_shared<ItemSelectedVO>();
    selected->itemVO = vo;
    dispatchEventWith(ItemGalleryEvent::ITEM_SELECTED, true, selected);
}

void ItemGallery::onNextButton() {
    // Told before the page changes.
    dispatchEventWith(ItemGalleryEvent::NEXT_ITEM_BUTTON_PRESSED);
    _currentDisplayIndex += _pageSize;
    showItems(_currentList);
}

void ItemGallery::onPreviousButton() {
    dispatchEventWith(ItemGalleryEvent::PREVIOUS_ITEM_BUTTON_PRESSED);
    _currentDisplayIndex -= _pageSize;
    // A negative index would make populate read before the start of the list.
    if (_currentDisplayIndex < 0) _currentDisplayIndex = 0;
    showItems(_currentList);
}

void ItemGallery::dispose() {
    OrvaneSprite::dispose();
    _itemLookup.clear();
}
