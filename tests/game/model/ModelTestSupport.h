#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "database/DatabaseManager.h"
#include "framework/core/OrvaneVO.h"
#include "platform/app/Environment.h"
#include "platform/app/Random.h"
#include "platform/display/Stage.h"
#include "platform/events/EventDispatcher.h"
#include "store/model/vo/UpgradeHistoryVO.h"
#include "support/StoreSandbox.h"

// What the game model's tests share: fixtures and score steps, a scripted
// random source, a stage of a given size and the player's upgrades.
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

// Replaces the runtime's random numbers with a script; once the script runs
// out, every draw gives `rest`.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::vector<double> script = {}, double rest = 0.5)
        : _script(script.begin(), script.end()), _rest(rest) {
        platform::setRandomSource([this] { return next(); });
    }
    ~ScriptedRandom() { platform::setRandomSource({}); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;
    void push(std::vector<double> values) { _script.insert(_script.end(), values.begin(), values.end()); }

private:
    double next() {
        if (_script.empty()) return _rest;
        double v = _script.front();
        _script.pop_front();
        return v;
    }
    std::deque<double> _script;
    double _rest;
};

// A stage of the given size that the layout utilities see as the runtime's.
class StageScope {
public:
    explicit StageScope(double width = 512, double height = 384)
        : stage(std::make_shared<platform::Stage>(width, height)),
          _old(platform::Environment::current().stage) {
        platform::Environment::current().stage = stage;
    }
    ~StageScope() { platform::Environment::current().stage = _old; }
    StageScope(const StageScope&) = delete;
    StageScope& operator=(const StageScope&) = delete;

    std::shared_ptr<platform::Stage> stage;

private:
    std::weak_ptr<platform::Stage> _old;
};

// Sets the player's bought upgrade levels ({"Sun", 3}, ...); kinds not named stay unbought.
inline void setUpgrades(const std::vector<std::pair<std::string, int>>& levels) {
    std::vector<UpgradeHistoryVOPtr> list;
    for (const auto& [kind, level] : levels) {
        auto vo = std::make_shared<UpgradeHistoryVO>();
        vo->upgradeType = kind;
        vo->level = level;
        list.push_back(vo);
    }
    DatabaseManager().updateUserUpgrades(list);
}

}  // namespace modeltest
