#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace assetgen {

// Checks a level score before it ships, so that an authoring slip fails the build instead of a
// level: the game trusts its scores (tempo, sample indices, action values) without checking them.
class ScoreValidator {
public:
    // Every problem found, each a plain sentence naming the step; empty when the score is sound.
    // `level` (a level of the content table) decides which note-type collections may be
    // chosen: only those whose weather the level's screen prepares.
    static std::vector<std::string> validate(const nlohmann::json& score, int level);

    // The collection modes whose weather the level prepares (mode 0 draws none and is always
    // allowed): the game's own collections against the level's row of the content table.
    static std::vector<int> allowedCollectionModes(int level);

    static constexpr int kMinimumSteps = 11;  // a score of ten steps or fewer never starts its music
    static constexpr int kMaximumSamples = 4;
    static constexpr int kTutorialClearance = 11;  // steps before a tutorial letter that must stay silent
};

}  // namespace assetgen
