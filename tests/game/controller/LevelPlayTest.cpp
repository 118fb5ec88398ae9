#include <gtest/gtest.h>

#include <iostream>
#include <regex>

#include "support/ScriptedPlayer.h"
#include "support/StoreSandbox.h"

namespace {

using scripted::Device;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// A level played on screen from a launch: splash, level selector, "Start!",
// every letter at its moment, and the results the model gives for that play.
scripted::Run playLevel(const Device& device, int level, const scripted::Schedule& schedule) {
    const auto dir = scripted::freshDir("level" + std::to_string(level));
    scripted::seedRecord(dir, level);
    scripted::Route route;
    const int first = scripted::firstPlayFrame(route);
    auto actions = scripted::enterLevel(device, level, route);
    auto answers = scripted::answer(device, schedule, first);
    actions.insert(actions.end(), answers.begin(), answers.end());
    // Two seconds past the model's hand-over, for the results scene to fade in and start.
    auto run = scripted::runBinary(device, actions, dir, first + schedule.endFrame + 120);
    std::error_code ec;
    if (run.results) std::filesystem::remove_all(dir, ec);
    return run;
}

void expectResults(const scripted::Run& run, int level, const scripted::Schedule& schedule) {
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(run.results) << "no results line:\n" << run.out << run.err;
    EXPECT_EQ(run.results->level, level);
    EXPECT_EQ(run.results->accuracy, schedule.expected.accuracy);
    EXPECT_EQ(run.results->streak, schedule.expected.streak);
    EXPECT_NEAR(run.results->flow, schedule.expected.flow, 1e-4);
    std::cout << "level " << level << ": accuracy " << run.results->accuracy << " streak "
              << run.results->streak << " flow " << run.results->flow << "\n";
    // Everything the level shows went to the GPU while its scene was built: a picture sent, a
    // program compiled or a render target made during play stalls the frame that needs it.
    static const std::regex gpu(
        R"(GPU work after Start!: level (\d+) uploads (-?\d+) compiles (-?\d+) targets (-?\d+))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.out, m, gpu)) << "no GPU line:\n" << run.out;
    EXPECT_EQ(std::stoi(m[1]), level);
    EXPECT_EQ(std::stoi(m[2]), 0) << "texture uploads after Start!";
    EXPECT_EQ(std::stoi(m[3]), 0) << "shader compiles after Start!";
    EXPECT_EQ(std::stoi(m[4]), 0) << "render targets made after Start!";
    std::cout << "level " << level << ": after Start! " << m[2] << " uploads, " << m[3] << " compiles, "
              << m[4] << " render targets\n";
}

struct LevelPlayCase {
    int level;
    bool perfect;
};

void PrintTo(const LevelPlayCase& c, std::ostream* os) {
    *os << "level " << c.level << (c.perfect ? " perfect" : " with misses and wrong keys");
}

class LevelPlayTest : public StoreSandbox, public testing::WithParamInterface<LevelPlayCase> {};

// Perfect play with the letter keys (level 1 on the desktop, the longer
// levels on the small phone, whose screen costs the software renderer the
// least); the misses and wrong answers with the round buttons of the small phone.
TEST_P(LevelPlayTest, PlayedOnScreenByAScriptedPlayer) {
    const auto [level, perfect] = GetParam();
    // Under the sanitizers the first level and one long one are enough.
    if (kSanitized && !(level == 1 || (level == 7 && !perfect))) GTEST_SKIP() << "played in the normal build";
    const auto schedule =
        scripted::schedule(level, perfect ? scripted::perfect : scripted::missesAndWrongKeys, !perfect);
    ASSERT_GT(schedule.expected.accuracy, 0);
    if (perfect) {
        EXPECT_EQ(schedule.expected.accuracy, 100);
    } else {
        EXPECT_LT(schedule.expected.accuracy, 100);
    }
    const Device& device = !perfect     ? scripted::PHONE_480
                           : level == 1 ? scripted::DESKTOP
                                        : scripted::PHONE_480_KEYS;
    expectResults(playLevel(device, level, schedule), level, schedule);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelPlayTest,
                         testing::Values(LevelPlayCase{1, true}, LevelPlayCase{1, false},
                                         LevelPlayCase{2, true}, LevelPlayCase{2, false},
                                         LevelPlayCase{3, true}, LevelPlayCase{3, false},
                                         LevelPlayCase{4, true}, LevelPlayCase{4, false},
                                         LevelPlayCase{5, true}, LevelPlayCase{5, false},
                                         LevelPlayCase{6, true}, LevelPlayCase{6, false},
                                         LevelPlayCase{7, true}, LevelPlayCase{7, false},
                                         LevelPlayCase{8, true}, LevelPlayCase{8, false}),
                         [](const testing::TestParamInfo<LevelPlayCase>& info) {
                             return "Level" + std::to_string(info.param.level) +
                                    (info.param.perfect ? "Perfect" : "MissesAndWrongKeys");
                         });

// Level 1 perfectly with taps of the round buttons on a phone: 16 of 16, and
// the flow the tracker gives for 16 answers at zero error.
TEST(LevelPlayOnAPhoneTest, LevelOnePerfectWithTheRoundButtons) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers play level 1 on the desktop and the small phone";
    const auto schedule = scripted::schedule(1, scripted::perfect, true);
    EXPECT_EQ(schedule.expected.accuracy, 100);
    EXPECT_EQ(schedule.expected.streak, 16);
    expectResults(playLevel(scripted::PHONE_960, 1, schedule), 1, schedule);
}

}  // namespace
