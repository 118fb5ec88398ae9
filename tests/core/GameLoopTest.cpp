#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/ScriptedPlayer.h"
#include "support/StoreSandbox.h"

namespace {

class GameLoopTest : public StoreSandbox {};

// The whole loop from a launch: the level selector, level 1 played by script,
// its results, Next into the store, Play back to the level selector, which
// now has level 2 open because level 1 was played above 75%.
TEST_F(GameLoopTest, ALevelPlayedWellOpensTheNextThroughResultsAndStore) {
    const auto device = scripted::DESKTOP;
    const auto schedule = scripted::schedule(1, scripted::perfect);
    const auto dir = scripted::freshDir("loop");
    scripted::seedRecord(dir);
    scripted::Route route;
    const int first = scripted::firstPlayFrame(route);
    auto actions = scripted::enterLevel(device, 1, route);
    auto answers = scripted::answer(device, schedule, first);
    actions.insert(actions.end(), answers.begin(), answers.end());
    const int results = first + schedule.endFrame;
    scripted::tapBottomRightButton(actions, results + 150, device);  // Next
    scripted::tapBottomRightButton(actions, results + 300, device);  // Play
    auto run = scripted::runBinary(device, actions, dir, results + 450, (dir / "selector.png").string());
    // Level 1 perfectly on the desktop's keys, with its tutorial.
    scripted::expectResults(run, scripted::perfectResults(1), schedule);
    ASSERT_TRUE(run.results);

    std::ifstream in(dir / "brisolen" / "userGameDataVO.json");
    const auto record = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(record.is_discarded());
    const auto& data = record.at("dataVO");
    const auto& history = data.at("levelHistory");
    ASSERT_EQ(history.size(), 2u) << data.dump();
    EXPECT_EQ(history[0].at("level"), 1);
    EXPECT_EQ(history[0].at("accuracy"), 100);
    EXPECT_EQ(history[0].at("flow"), 10);
    EXPECT_EQ(history[1].at("level"), 2);
    // The level selector opened level 2 and cleared the flag the results set.
    EXPECT_EQ(data.at("levelUnlock"), false);
    EXPECT_EQ(data.at("inventory").size(), 1u) << "level 1's flower went to the inventory";
    std::cout << "record after the loop: " << data.dump() << "\n";
    std::error_code ec;
    if (!HasFailure()) std::filesystem::remove_all(dir, ec);
}

}  // namespace
