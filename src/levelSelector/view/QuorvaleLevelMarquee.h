#pragma once

#include "framework/ui/gallery/LevelMarquee.h"

// The game's level tile: the level number in "largeLabel", and the best
// accuracy in red while it is below the unlock mark (a level never finished,
// at 0, is not a failure and keeps the plain style).
class QuorvaleLevelMarquee : public LevelMarquee {
public:
    static constexpr int UNLOCK_ACCURACY_LABEL = 75;

    using LevelMarquee::LevelMarquee;

    // The style of the accuracy text for a best accuracy.
    static const char* scoreLabelStyleName(int highScore);

protected:
    std::string levelLabelStyleName() const override { return "largeLabel"; }
    void createScoreLabel() override;
};
