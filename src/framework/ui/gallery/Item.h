#pragma once

#include <memory>

#include "framework/ui/gallery/ItemVO.h"
#include "platform/display/DisplayObjectContainer.h"

// The base of every gallery tile: a plain display container. Tiles are made
// through Item::create (or ItemVO::subClass, which uses it), so that a tile
// kind's construction hooks run once the object is whole.
class Item : public platform::Sprite {
public:
    explicit Item(const ItemVOPtr& vo);
    ~Item() override;

    // Makes a tile of kind T from the record and runs its construction hooks.
    template <class T>
    static std::shared_ptr<T> create(const ItemVOPtr& vo) {
        auto tile = platform::make<T>(vo);
        static_cast<Item*>(tile.get())->construct();
        return tile;
    }
    // The factory a record names as its subClass to get tiles of kind T.
    template <class T>
    static ItemFactory kind() {
        return [](const ItemVOPtr& vo) -> std::shared_ptr<Item> { return create<T>(vo); };
    }

    // Hands the tile a record; the base ignores it.
    virtual void refresh(const ItemVOPtr& vo);

    static int liveCount();

protected:
    // Runs once, right after construction; the base builds nothing.
    virtual void construct() {}
};

using ItemPtr = std::shared_ptr<Item>;
