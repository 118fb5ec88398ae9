/*
 * Lays upgrade cards out in a row from left to right and later passes updated records to them by
 * position.
 */
#include "framework/ui/gallery/StoreItemGallery.h"

StoreItemGallery::StoreItemGallery(int padding)
    : _padding(padding), _container(platform::make<platform::Sprite>()) {
    addChild(_container);
}

StoreItemGallery::~StoreItemGallery() = default;

void StoreItemGallery::populate(const std::vector<StoreItemVOPtr>& records) {
    if (!_items.empty()) return;
    double x = 0;
    for (const auto& record : records) {
        if (!record) continue;
        StoreItemPtr card =
            record->subClass ? record->subClass(record) : StoreItem::create<StoreItem>(record);
        if (!card) continue;
        card->setPosition(x, 0);
        _container->addChild(card);
        _items.push_back(card);
        // Steps by the card's own width: cards 100 and 120 wide with a padding of 10 put the third
        // at 240.
        x += card->width() + _padding;
    }
}

void StoreItemGallery::refresh(const std::vector<StoreItemVOPtr>& records) {
    for (std::size_t i = 0; i < records.size() && i < _items.size(); ++i) _items[i]->refresh(records[i]);
}
