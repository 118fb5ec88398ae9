#pragma once

#include <memory>

#include "framework/ui/gallery/ItemGallery.h"

class LevelMarquee;

// The level gallery: tiles come in with a bouncing entrance, a touch on a
// locked tile shakes it, and a touch on an open tile lifts it and, when the
// lift ends, selects its level ("itemSelected" with a LevelSelectedVO) and
// stops taking touches.
class LevelMarqueeGallery : public ItemGallery {
public:
    // The entrance of one tile, and the start delay added per tile.
    static constexpr double REVEAL_TIME = 0.45;
    static constexpr double REVEAL_STAGGER = 0.15;
    static constexpr double REVEAL_RISE = 20;
    static constexpr double REVEAL_SCALE = 1.15;
    static constexpr double LIFT = 10;
    static constexpr double LIFT_TIME = 0.2;
    static constexpr double SHAKE_SCALE = 0.95;
    static constexpr double SHAKE_TIME = 0.1;

    using ItemGallery::ItemGallery;
    ~LevelMarqueeGallery() override;

    // True until a touch on an open tile has been taken.
    bool isTakingTouches() const;

protected:
    void updateUI() override;
    void reveal() override;
    void onItemTouch(platform::TouchEvent& event) override;

    // Run as a tile's entrance tween starts; nothing here.
    virtual void onRevealStart(Item&) {}
    // Lifts an open tile; `done` runs when the lift ends (not if the tile goes first).
    void lift(LevelMarquee& tile, std::function<void()> done);
    // Shakes a locked tile's scale down and back.
    void shake(LevelMarquee& tile);
    // From now on touches on the tiles are ignored.
    void stopTakingTouches();
};
