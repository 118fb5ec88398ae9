#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "framework/core/OrvaneVO.h"

// One step of a level's score as the gameplay model handles it. Shared by the
// score stepper, the falling letter made from it and the tutorial queue.
class ScoreNoteVO : public OrvaneVO {
public:
    bool isNote = false;
    int targetBeat = 0;
    // The step's sample objects as parsed ({"name": ..., "index": 0..23}).
    nlohmann::json activeSamples = nlohmann::json::array();
    // Empty until the step is read and typed.
    std::string noteType;
    std::optional<std::string> action;

    // The pitch index of the last sample, which alone decides the letter; -1
    // when the step has no sample with an integer index.
    int lastSampleIndex() const;
};

using ScoreNoteVOPtr = std::shared_ptr<ScoreNoteVO>;
