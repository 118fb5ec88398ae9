/*
 * Gives an inventory tile its background sprite, left empty when the record is of another kind or
 * names no texture.
 */
#include "framework/ui/gallery/InventoryItem.h"

#include "platform/display/Quad.h"

InventoryItem::InventoryItem(const ItemVOPtr& vo)
    : Item(vo), _vo(std::dynamic_pointer_cast<InventoryItemVO>(vo)) {}

InventoryItem::~InventoryItem() = default;

void InventoryItem::initAssets() {
    _bg = platform::make<platform::Sprite>();
    if (_vo && _vo->bgTexture) _bg->addChild(platform::make<platform::Image>(_vo->bgTexture));
    addChild(_bg);
}
