#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "assets/QuorvaleContent.h"
#include "game/model/GameModelConsts.h"
#include "support/ScriptedPlayer.h"
#include "support/StoreSandbox.h"

namespace {

using scripted::Device;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The best a record holds for the level played before this play.
constexpr int kBestAccuracyBefore = 90;
constexpr int kBestFlowBefore = 9;

struct Played {
    scripted::Run run;
    nlohmann::json record;  // the record's data after the run
};

// A level played on screen from a launch: splash, level selector, "Start!",
// every letter at its moment, up to the results. The record has the levels up
// to this one open, and a best for this one from an earlier play.
Played playLevel(const Device& device, int level, const scripted::Schedule& schedule) {
    const auto dir = scripted::freshDir("level" + std::to_string(level));
    scripted::seedRecord(dir, level);
    const auto file = dir / "brisolen" / "userGameDataVO.json";
    {
        std::ifstream in(file);
        auto record = nlohmann::json::parse(in);
        for (auto& entry : record["dataVO"]["levelHistory"])
            if (entry.at("level") == level) {
                entry["accuracy"] = kBestAccuracyBefore;
                entry["flow"] = kBestFlowBefore;
            }
        std::ofstream(file) << record.dump();
    }
    scripted::Route route;
    const int first = scripted::firstPlayFrame(route);
    auto actions = scripted::enterLevel(device, level, route);
    auto answers = scripted::answer(device, schedule, first);
    actions.insert(actions.end(), answers.begin(), answers.end());
    // Two seconds past the level's hand-over, for the results scene to fade in and start.
    Played played{scripted::runBinary(device, actions, dir, first + schedule.endFrame + 120), {}};
    std::ifstream in(file);
    auto record = nlohmann::json::parse(in, nullptr, false);
    if (!record.is_discarded() && record.contains("dataVO")) played.record = record.at("dataVO");
    std::error_code ec;
    if (played.run.results) std::filesystem::remove_all(dir, ec);
    return played;
}

// What the results stored: the level's flowers, and a best that only ever rises.
void expectStored(const nlohmann::json& record, int level, const scripted::Results& results) {
    ASSERT_TRUE(record.is_object()) << "the record does not load after the level";
    const nlohmann::json* entry = nullptr;
    for (const auto& e : record.at("levelHistory"))
        if (e.at("level") == level) entry = &e;
    ASSERT_TRUE(entry) << record.dump();
    EXPECT_EQ(entry->at("accuracy"), std::max(kBestAccuracyBefore, results.accuracy)) << "the best accuracy";
    EXPECT_EQ(entry->at("flow"), std::max(kBestFlowBefore, static_cast<int>(results.flow)))
        << "the best flow";
    EXPECT_EQ(record.at("inventory").size(), static_cast<std::size_t>(scripted::flowersOfLevel(level)));
    // The newest open level played above 75% opens the next, unless every level is open.
    EXPECT_EQ(record.at("levelUnlock"), results.accuracy > 75 && level < GameModelConsts::NUM_LEVELS);
}

struct LevelPlayCase {
    int level;
    bool perfect;
    bool desktop;
};

void PrintTo(const LevelPlayCase& c, std::ostream* os) {
    *os << "level " << c.level << (c.perfect ? " perfect" : " with misses and wrong keys")
        << (c.desktop ? " on the desktop's keys" : " on the small phone's round buttons");
}

class LevelPlayTest : public StoreSandbox, public testing::WithParamInterface<LevelPlayCase> {};

// Every level with misses and wrong answers on the round buttons of the small
// phone (whose screen costs the software renderer the least; the journey plays
// each level perfectly there), and on the desktop's keys level 1 with its
// tutorial and the longest level, perfectly and not. What the results must be
// comes from the rules worked through for the plan, never from the game's model.
TEST_P(LevelPlayTest, PlayedOnScreenByAScriptedPlayer) {
    const auto [level, perfect, desktop] = GetParam();
    // Under the sanitizers level 1 and one long level are enough (the desktop's
    // perfect level 1 is the game loop's test).
    if (kSanitized && (desktop || !(level == 1 || level == 7))) GTEST_SKIP() << "played in the normal build";
    const Device& device = desktop ? scripted::DESKTOP : scripted::PHONE_480;
    const auto schedule = scripted::schedule(
        level, perfect ? scripted::perfect : scripted::missesAndWrongKeys, device.roundButtons);
    if (perfect) {
        EXPECT_EQ(schedule.expected.accuracy, 100);
        EXPECT_EQ(schedule.expected.streak, scripted::kLettersOfLevel[level - 1]);
        EXPECT_EQ(schedule.expected.flow, 10);
    } else if (level == 1) {
        // Worked by hand: the three tutorial letters and thirteen more, of which
        // the third and ninth fall unanswered and the sixth and twelfth get the
        // wrong key, each judged before the next letter's press: 12 of 16 right,
        // the longest run the tutorial's three and the two after; the blocks of
        // five lift the coherence to 2, then a miss and a wrong key bring it
        // down to 1 and keep it there: (1 + 2 + 1 + 1 + 30) / 4.
        EXPECT_EQ(schedule.expected.accuracy, 75);
        EXPECT_EQ(schedule.expected.streak, 5);
        EXPECT_EQ(schedule.expected.flow, 8.75);
    }
    const auto expected = perfect ? scripted::perfectResults(level) : schedule.expected;
    const auto played = playLevel(device, level, schedule);
    scripted::expectResults(played.run, expected, schedule);
    expectStored(played.record, level, expected);
}

std::vector<LevelPlayCase> levelPlayCases() {
    std::vector<LevelPlayCase> cases;
    for (const auto& row : QuorvaleContent::LEVELS) cases.push_back({row.number, false, false});
    // On the desktop's keys: the first level with misses, the last perfectly and with misses.
    const int last = GameModelConsts::NUM_LEVELS;
    cases.push_back({1, false, true});
    cases.push_back({last, true, true});
    cases.push_back({last, false, true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelPlayTest, testing::ValuesIn(levelPlayCases()),
                         [](const testing::TestParamInfo<LevelPlayCase>& paramInfo) {
                             return "Level" + std::to_string(paramInfo.param.level) +
                                    (paramInfo.param.perfect ? "Perfect" : "MissesAndWrongKeys") +
                                    (paramInfo.param.desktop ? "OnTheDesktop" : "OnThePhone");
                         });

}  // namespace
