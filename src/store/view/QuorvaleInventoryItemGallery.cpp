/*
 * Stages the entrance of a page of store tiles and releases what the tiles hold when they are
 * dropped. showItems and dispose both pass the current tiles through releaseTile, which ends a
 * flower's tween before its textures go. reveal starts those tweens on the leading tiles and does
 * its work once per gallery, so a page built later appears without the fade.
 */
#include "store/view/QuorvaleInventoryItemGallery.h"

#include "game/view/animatedElements/garden/Flower.h"
#include "platform/anim/TweenKit.h"
#include "store/view/QuorvaleInventoryItem.h"

QuorvaleInventoryItemGallery::~QuorvaleInventoryItemGallery() = default;

void QuorvaleInventoryItemGallery::initButton() {
    makePagingButtons("customForwardButton", "customBackButton");
}

std::vector<std::shared_ptr<QuorvaleInventoryItem>> QuorvaleInventoryItemGallery::tiles() const {
    std::vector<std::shared_ptr<QuorvaleInventoryItem>> found;
    for (const auto& item : items())
        if (auto tile = std::dynamic_pointer_cast<QuorvaleInventoryItem>(item)) found.push_back(tile);
    return found;
}

void QuorvaleInventoryItemGallery::releaseTile(QuorvaleInventoryItem& tile) {
    // A pending reveal would otherwise start on a released flower and burst a
    // disposed tile.
    if (const auto& flower = tile.flower()) {
        platform::TweenKit::killTweensOf(flower);
        flower->disposeTextures();
    }
    tile.dispose();
}

void QuorvaleInventoryItemGallery::showItems(const std::vector<ItemVOPtr>& list) {
    // Copy first: the list may be our own current list.
    const std::vector<ItemVOPtr> records = list;
    for (const auto& tile : tiles()) releaseTile(*tile);
    InventoryItemGallery::showItems(records);
}

void QuorvaleInventoryItemGallery::reveal() {
    if (_revealed) return;
    _revealed = true;
    auto page = tiles();
    // A page of six gives 2, a page of one gives 1 and an empty page 0; the empty page still uses
    // up the single reveal.
    const std::size_t count = page.size() > 1 ? 2 : page.size();
    for (std::size_t i = 0; i < count; ++i) {
        const auto& flower = page[i]->flower();
        if (!flower) continue;
        flower->setAlpha(0);
        // Held weakly so that the tween does not keep a dropped tile alive; the callback then
        // finds nothing to burst.
        std::weak_ptr<QuorvaleInventoryItem> weakTile = page[i];
        platform::TweenKit::to(flower, REVEAL_TIME,
                               {.props = {platform::TweenProp::alpha(1)},
                                .delay = i == 0 ? FIRST_REVEAL_DELAY : SECOND_REVEAL_DELAY,
                                .onStart = [weakTile] {
                                    if (auto tile = weakTile.lock()) tile->playBurst();
                                }});
    }
}

void QuorvaleInventoryItemGallery::dispose() {
    if (isDisposed()) return;
    // Collected before the base disposal, so the release below does not depend on what items()
    // still returns afterwards.
    auto held = tiles();
    InventoryItemGallery::dispose();
    for (const auto& tile : held) releaseTile(*tile);
}
