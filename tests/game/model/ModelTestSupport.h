#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/core/OrvaneVO.h"
#include "platform/events/EventDispatcher.h"

namespace modeltest {

inline nlohmann::json loadFixture(const std::string& name) {
    const char* dir = std::getenv("BRISOLEN_FIXTURES");
    std::string path = std::string(dir ? dir : "tests/fixtures") + "/model/" + name;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "missing fixture " << path;
    return nlohmann::json::parse(in);
}

// A score step object with the given pitch indexes and action.
inline nlohmann::json step(std::vector<int> indexes = {}, const char* action = nullptr) {
    nlohmann::json samples = nlohmann::json::array();
    for (int i : indexes) samples.push_back({{"name", "clavi-3-F"}, {"index", i}});
    nlohmann::json s = {{"activeSamples", samples}};
    s["action"] = action ? nlohmann::json(action) : nlohmann::json(nullptr);
    return s;
}

inline nlohmann::json score(int tempo, nlohmann::json steps) {
    return {{"tempo", tempo}, {"beatActions", std::move(steps)}};
}

// Records the payloads a dispatcher sends with one event type.
template <class VO>
struct Recorder {
    std::vector<std::shared_ptr<VO>> payloads;
    std::vector<std::string> types() const {
        std::vector<std::string> t;
        for (auto& p : payloads) t.push_back(p->type);
        return t;
    }
    void listen(platform::EventDispatcher& d, const std::string& eventType = "update") {
        d.addEventListener(eventType, [this](platform::Event& e) { payloads.push_back(e.dataAs<VO>()); });
    }
};

}  // namespace modeltest
