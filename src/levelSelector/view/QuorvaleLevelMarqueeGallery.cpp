/*
 * Turns the start of a touch on a tile into sound and motion and, for an open tile, one selection
 * event. Each sound that starts is kept in _channels until it ends or dispose stops it. The event
 * is sent from the callback given to lift, not from the touch handler itself.
 */
#include "levelSelector/view/QuorvaleLevelMarqueeGallery.h"

#include "assets/Assets.h"
#include "framework/events/OrvaneEvent.h"
#include "framework/ui/gallery/LevelSelectedVO.h"
#include "framework/utils/TouchUtils.h"
#include "levelSelector/view/LevelSelectorViewEvent.h"
#include "levelSelector/view/QuorvaleLevelMarquee.h"
#include "platform/events/TouchEvent.h"
#include "platform/ui/TextButton.h"

void QuorvaleLevelMarqueeGallery::updateUI() {
    // The level selector has one page and no paging.
    if (_previousButton) _previousButton->setVisible(false);
    if (_nextButton) _nextButton->setVisible(false);
}

void QuorvaleLevelMarqueeGallery::play(const std::string& name, double volume) {
    // Once dispose has emptied the list, nothing would stop a sound started later, so none is
    // started.
    if (isDisposed()) return;
    platform::SoundTransform transform;
    transform.volume = volume;
    auto channel = Assets::MANAGER.playSound(name, 0, 0, transform);
    // Ended sounds are swept out here, which keeps the list from growing with every touch. The new
    // channel is tested and added afterwards, because the sweep dereferences each entry.
    std::erase_if(_channels, [](const platform::SoundChannelPtr& c) { return !c->isPlaying(); });
    if (channel) _channels.push_back(channel);
}

void QuorvaleLevelMarqueeGallery::dispose() {
    LevelMarqueeGallery::dispose();
    for (const auto& channel : _channels) channel->stop();
    _channels.clear();
}

void QuorvaleLevelMarqueeGallery::onRevealStart(Item&) {
    play("suctionCup", REVEAL_SOUND_VOLUME);
}

void QuorvaleLevelMarqueeGallery::onItemTouch(platform::TouchEvent& event) {
    if (!event.getTouch(this, platform::TouchPhase::Began)) return;
    auto* item = TouchUtils::getTopLevelDisplayObjectFromTouch<Item>(event.target());
    auto* tile = dynamic_cast<QuorvaleLevelMarquee*>(item);
    if (!tile) return;
    if (tile->locked()) {
        play("trill");
        shake(*tile);
        return;
    }
    play("clackDrop");
    auto vo = std::dynamic_pointer_cast<LevelMarqueeVO>(recordOf(tile));
    // The number is read now and captured by value, so the callback needs neither the tile nor its
    // record.
    const int chosen = vo ? vo->level : tile->level();
    // One level per visit: no later touch, on any tile, does anything.
    stopTakingTouches();
    std::weak_ptr<platform::DisplayObject> weakSelf = weakFromThis();
    lift(*tile, [weakSelf, chosen] {
        // The weak pointer lets the gallery go away during the lift; the event is then dropped.
        auto self = weakSelf.lock();
        if (!self || self->isDisposed()) return;
        auto selected = std::make_shared<LevelSelectedVO>();
        selected->type = LevelSelectorViewEvent::LEVEL_SELECTED;
        selected->levelSelected = chosen;
        self->dispatchEventWith(LevelSelectorViewEvent::UPDATE, true, selected);
    });
}
