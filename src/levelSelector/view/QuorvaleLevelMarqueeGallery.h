#pragma once

#include <string>
#include <vector>

#include "framework/ui/gallery/LevelMarqueeGallery.h"
#include "platform/audio/SoundChannel.h"

// The game's level gallery. No paging buttons are ever shown; each tile's
// entrance starts with "suctionCup"; a touch on a locked tile plays "trill"
// and shakes it, every time; a touch on an open tile plays "clackDrop", stops
// the gallery taking touches at once and, when the lift ends, sends "update"
// (bubbling) with a LevelSelectedVO of type "levelSelected".
class QuorvaleLevelMarqueeGallery : public LevelMarqueeGallery {
public:
    static constexpr double REVEAL_SOUND_VOLUME = 0.2;

    using LevelMarqueeGallery::LevelMarqueeGallery;

    // Also stops every sound the gallery started, so none plays on under the next scene.
    void dispose() override;

protected:
    void updateUI() override;
    void onRevealStart(Item& tile) override;
    void onItemTouch(platform::TouchEvent& event) override;

private:
    void play(const std::string& name, double volume = 1);

    std::vector<platform::SoundChannelPtr> _channels;
};
