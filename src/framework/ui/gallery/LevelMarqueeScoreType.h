#pragma once

// How a level tile shows its best result.
class LevelMarqueeScoreType {
public:
    static constexpr const char* SCORING_TYPE_STARS = "scoringTypeStars";
    static constexpr const char* SCORING_TYPE_PERCENTAGE = "scoringTypePercentage";
};
