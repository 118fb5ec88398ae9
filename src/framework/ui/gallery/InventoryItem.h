#pragma once

#include <memory>

#include "framework/ui/gallery/InventoryItemVO.h"
#include "framework/ui/gallery/Item.h"

// A tile of the inventory gallery: the record's disc, and the item shown on
// it (derived tiles build the item).
class InventoryItem : public Item {
public:
    explicit InventoryItem(const ItemVOPtr& vo);
    ~InventoryItem() override;

    const InventoryItemVOPtr& record() const { return _vo; }
    const std::shared_ptr<platform::Sprite>& background() const { return _bg; }
    const std::shared_ptr<platform::Sprite>& item() const { return _item; }

protected:
    void construct() override { initAssets(); }
    // The base shows the disc alone.
    virtual void initAssets();

    InventoryItemVOPtr _vo;
    std::shared_ptr<platform::Sprite> _bg;
    std::shared_ptr<platform::Sprite> _item;
};
