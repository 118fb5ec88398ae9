#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

class Item;
class ItemVO;

// Builds the tile of a record: a tile kind's constructor, as a function.
using ItemFactory = std::function<std::shared_ptr<Item>(const std::shared_ptr<ItemVO>&)>;

// The record of one gallery tile. Records are shared: the gallery's lookup and
// whoever built the list hold the same ones.
class ItemVO {
public:
    virtual ~ItemVO() = default;

    // The kind of tile to build for this record; empty builds a plain Item.
    ItemFactory subClass;
    // Not read by the gallery; derived records give it their own meaning.
    std::string name;
    // Shown, but a touch on it selects nothing.
    bool isLocked = false;
    // The tile's pivot goes to its centre before it is placed.
    bool isCentered = false;
    // A payload for the tile kind.
    std::any data;
};

using ItemVOPtr = std::shared_ptr<ItemVO>;
