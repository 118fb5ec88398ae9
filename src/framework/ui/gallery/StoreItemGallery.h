#pragma once

#include <memory>
#include <vector>

#include "framework/core/OrvaneSprite.h"
#include "framework/ui/gallery/StoreItem.h"

// The row of upgrade cards, one column per record, `padding` points apart.
class StoreItemGallery : public OrvaneSprite {
public:
    static constexpr int PADDING_DEFAULT = 10;

    explicit StoreItemGallery(int padding = PADDING_DEFAULT);
    ~StoreItemGallery() override;

    // Builds one card per record, each of its record's kind. A second call adds
    // nothing: the row is built once per store visit.
    void populate(const std::vector<StoreItemVOPtr>& records);
    // Hands each card the record at its position, as far as both go.
    void refresh(const std::vector<StoreItemVOPtr>& records);

    const std::shared_ptr<platform::Sprite>& container() const { return _container; }
    const std::vector<StoreItemPtr>& items() const { return _items; }

protected:
    int _padding;
    std::shared_ptr<platform::Sprite> _container;
    std::vector<StoreItemPtr> _items;
};

using StoreItemGalleryPtr = std::shared_ptr<StoreItemGallery>;
