#pragma once

#include <nlohmann/json.hpp>

#include "framework/utils/ObjectUtils.h"

// The two fields the score stepper copies from a step object (through
// ObjectUtils::serializeValueObject); a step that lacks either keeps the default.
class BeatActionVO {
public:
    // The action string, or null for none.
    nlohmann::json action = nullptr;
    nlohmann::json activeSamples = nlohmann::json::array();

    static const FieldTable<BeatActionVO>& declaredFields();
};
