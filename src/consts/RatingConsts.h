/*
 * Holds the texts of the rating prompt as fixed arrays of string literals, along with the
 * application identifier. QuorvaleRoot::initRating picks an index into each pool from its size and
 * hands the five chosen texts to the rating service.
 */
#pragma once

#include <array>

#include "consts/ServiceSettings.h"

// The rating prompt's application and its pools of texts; one text of each
// pool is drawn at random for a launch.
class RatingConsts {
public:
    static constexpr const char* APPLE_APP_ID = ServiceSettings::RATING_APP_ID;

    // The size in the type must match the number of texts: with too few, the remaining entries are
    // null pointers that could be drawn, and with too many the code doesn't compile. The same
    // holds for the pools below.
    static constexpr std::array<const char*, 6> TITLE_ARRAY = {
        "READ THIS YOU FLIP",
        "I have low self-esteem",
        "This morning I drank a warm beer from the floor",
        "Your rate is a warm knife",
        "Fill me with rate",
        "LISTEN: Dolphins rate apps and they are magical",
    };
    static constexpr std::array<const char*, 4> MESSAGE_ARRAY = {
        "I've eaten ramen for 10 days.  Please rate. :(",
        "Rate now and receive 8 lbs of free pony meat in the mail",
        "Rate me.  Rate me, my friend",
        "Rate this now you beautiful, dirty samsquanch",
    };
    static constexpr std::array<const char*, 5> RATE_NOW_ARRAY = {
        "I will rate now out of honor",           "I will rate!",
        "I love to judge.  Let's rate this biz!", "RATE THIS MOTHA FLIPPA!",
        "I will rate this with all that I have",
    };
    static constexpr std::array<const char*, 4> NOT_NOW_ARRAY = {
        "Not now.  Why not?",
        "Maybe later when I decide I have feelings",
        "Not now, go away",
        "Bother me later.  But, I still love you",
    };
    // No pool may be empty: drawFrom falls back to the last index, size minus 1, which has no
    // meaning for size 0.
    static constexpr std::array<const char*, 7> NEVER_AGAIN_ARRAY = {
        "No. I have hate in my heart",
        "No. I won't spend 5 seconds making a stranger happy",
        "Never. I was beat as a child",
        "Never. I'm a non-contributing nothing of a person",
        "No way. I don't like helping nice people",
        "No way. I like to make others feel ashamed",
        "Nope. I prefer to take and not give.",
    };
};
