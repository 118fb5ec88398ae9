#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The two fields the score stepper copies from a step object; a step that
// lacks either keeps the default.
class BeatActionVO {
  public:
    std::optional<std::string> action;
    nlohmann::json activeSamples = nlohmann::json::array();

    static BeatActionVO fromStep(const nlohmann::json& step);
};
