#pragma once

#include "framework/ui/gallery/StoreItem.h"

// The game's upgrade card: the theme's large title, medium price and small
// buy button.
class QuorvaleStoreItem : public StoreItem {
public:
    using StoreItem::StoreItem;

protected:
    void initData() override;
    void initLabels() override;
    void initButtons() override;
};
