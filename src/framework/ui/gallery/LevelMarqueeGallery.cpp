#include "framework/ui/gallery/LevelMarqueeGallery.h"

#include "framework/ui/gallery/ItemGalleryEvent.h"
#include "framework/ui/gallery/LevelMarquee.h"
#include "framework/ui/gallery/LevelSelectedVO.h"
#include "framework/utils/ImageUtils.h"
#include "framework/utils/TouchUtils.h"
#include "platform/anim/TweenKit.h"
#include "platform/events/TouchEvent.h"
#include "platform/ui/TextButton.h"

LevelMarqueeGallery::~LevelMarqueeGallery() = default;

bool LevelMarqueeGallery::isTakingTouches() const {
    // Asks the listener registry instead of keeping a flag, so the answer cannot drift from what
    // is attached.
    return _itemContainer && _eventManager->hasRecord(_itemContainer.get());
}

void LevelMarqueeGallery::stopTakingTouches() {
    // Takes away the container's touch listener only; the paging buttons are dispatchers of their
    // own and go on working.
    if (_itemContainer) _eventManager->removeEventListener(_itemContainer.get(), platform::EventType::TOUCH);
}

void LevelMarqueeGallery::updateUI() {
    // Measured against the stage, not the gallery's own box.
    if (_previousButton) {
        ImageUtils::position(_previousButton, ImageUtils::LEFT_CENTER);
        _previousButton->setVisible(_currentDisplayIndex >= _pageSize);
    }
    if (_nextButton) {
        ImageUtils::position(_nextButton, ImageUtils::RIGHT_CENTER);
        _nextButton->setVisible(static_cast<int>(_currentList.size()) - _currentDisplayIndex > _pageSize);
    }
}

void LevelMarqueeGallery::reveal() {
    // The tweens target the tiles, so disposing the gallery (which disposes its
    // tiles) ends them; the start step holds the gallery weakly in case a tile
    // outlives it.
    std::weak_ptr<platform::DisplayObject> weakSelf = weakFromThis();
    double delay = 0;
    for (const ItemPtr& tile : items()) {
        // Read before the tile is raised, as this is where the tween must end. The cast drops the
        // fraction, so a tile placed at 45.7 settles at 45.
        const double restY = static_cast<int>(tile->y());
        // The start look is set now and not when the tween starts, so a tile waiting out its delay
        // is already invisible.
        tile->setAlpha(0);
        tile->setY(tile->y() - REVEAL_RISE);
        tile->setScale(REVEAL_SCALE);
        std::weak_ptr<Item> weakTile = tile;
        platform::TweenKit::to(tile, REVEAL_TIME,
                               {.props = {platform::TweenProp::alpha(1), platform::TweenProp::y(restY),
                                          platform::TweenProp::scaleX(1), platform::TweenProp::scaleY(1)},
                                .delay = delay,
                                .ease = platform::Ease::bounceOut,
                                .onStart = [weakSelf, weakTile] {
                                    auto self =
                                        std::static_pointer_cast<LevelMarqueeGallery>(weakSelf.lock());
                                    auto t = weakTile.lock();
                                    // The delayed start can come after the gallery or the tile has
                                    // gone, and the hook is then skipped.
                                    if (self && t && !self->isDisposed()) self->onRevealStart(*t);
                                }});
        // Tiles start in placement order, the third one after two staggers.
        delay += REVEAL_STAGGER;
    }
}

void LevelMarqueeGallery::lift(LevelMarquee& tile, std::function<void()> done) {
    // The lift owns the tile's y from the tap on: an entrance still waiting to
    // start would otherwise take the y over when it starts, and the lift would
    // never end in a selection.
    platform::TweenKit::killTweensOf(tile.sharedFromThis(), {platform::TweenPropertyId::Y});
    platform::TweenKit::to(tile.sharedFromThis(), LIFT_TIME,
                           {.props = {platform::TweenProp::y(tile.y() - LIFT)},
                            .ease = platform::Ease::quadOut,
                            .onComplete = std::move(done)});
}

void LevelMarqueeGallery::shake(LevelMarquee& tile) {
    // In to 0.95 and back out to the tile's rest size, 1, whatever size the tap
    // found it at (a yoyo would spring back to that size: mid-shake or
    // mid-entrance). The way back runs the way in backwards, as a yoyo would.
    // A later tap or the entrance takes the scale over and ends at 1 as well.
    std::weak_ptr<platform::DisplayObject> weakTile = tile.sharedFromThis();
    platform::TweenKit::to(
        tile.sharedFromThis(), SHAKE_TIME,
        {.props = {platform::TweenProp::scaleX(SHAKE_SCALE), platform::TweenProp::scaleY(SHAKE_SCALE)},
         .ease = platform::Ease::quadOut,
         .onComplete = [weakTile] {
             auto t = weakTile.lock();
             if (!t || t->isDisposed()) return;
             platform::TweenKit::to(
                 t, SHAKE_TIME,
                 {.props = {platform::TweenProp::scaleX(1), platform::TweenProp::scaleY(1)},
                  .ease = platform::Ease::quadIn});
         }});
}

void LevelMarqueeGallery::onItemTouch(platform::TouchEvent& event) {
    if (!event.getTouch(this, platform::TouchPhase::Began)) return;
    auto* tile = TouchUtils::getTopLevelDisplayObjectFromTouch<LevelMarquee>(event.target());
    if (!tile) return;
    // The tile's own flag decides, because a tile built from a record that is not a level record
    // locks itself without changing that record.
    if (tile->locked()) {
        shake(*tile);
        return;
    }
    ItemVOPtr vo = recordOf(tile);
    auto level = std::dynamic_pointer_cast<LevelMarqueeVO>(vo);
    // Fixed before the lift, so the callback needs neither the tile nor the record. The tile's
    // copy serves when the lookup has no level record.
    const int chosen = level ? level->level : tile->level();
    std::weak_ptr<platform::DisplayObject> weakSelf = weakFromThis();
    lift(*tile, [weakSelf, chosen] {
        auto self = std::static_pointer_cast<LevelMarqueeGallery>(weakSelf.lock());
        // If the gallery went away during the lift, the choice is dropped without an event.
        // Otherwise self keeps it alive through the dispatch, even if a listener lets go of it.
        if (!self || self->isDisposed()) return;
        auto selected = std::make_shared<LevelSelectedVO>();
        selected->levelSelected = chosen;
        self->dispatchEventWith(ItemGalleryEvent::ITEM_SELECTED, true, selected);
        self->stopTakingTouches();
    });
}
