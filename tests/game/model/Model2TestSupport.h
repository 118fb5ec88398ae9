#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "database/DatabaseManager.h"
#include "platform/app/Environment.h"
#include "platform/app/Random.h"
#include "platform/display/Stage.h"
#include "store/model/vo/UpgradeHistoryVO.h"
#include "support/StoreSandbox.h"

namespace model2test {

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

}  // namespace model2test
