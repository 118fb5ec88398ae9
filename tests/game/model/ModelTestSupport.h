#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/core/OrvaneVO.h"
#include "platform/events/EventDispatcher.h"

namespace modeltest {

// BRISOLEN_FIXTURES when set, else the fixtures beside this source tree.
inline std::string fixturesDir() {
    if (const char* dir = std::getenv("BRISOLEN_FIXTURES")) return dir;
    return (std::filesystem::path(__FILE__).parent_path() / "../../fixtures").string();
}

// BRISOLEN_ASSETS when set, else the assets of the build the tests run in.
inline std::string assetsDir() {
    if (const char* dir = std::getenv("BRISOLEN_ASSETS")) return dir;
    return "assets";
}

inline nlohmann::json loadFixture(const std::string& name) {
    std::string path = fixturesDir() + "/model/" + name;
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
