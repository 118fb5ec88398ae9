#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "assets/QuorvaleContent.h"
#include "game/model/LevelDriver.h"
#include "game/model/ModelTestSupport.h"

namespace {

using modeltest::LevelDriver;

std::shared_ptr<LevelData> fixtureLevel(const char* name, int level) {
    LevelDataLoadResult result = LevelData::load(level, modeltest::loadFixture(name));
    EXPECT_TRUE(result.ok()) << result.error;
    return result.levelData;
}

// The log lines of one tick.
std::vector<std::string> tickLog(const LevelDriver& d, int tick) {
    std::vector<std::string> lines;
    std::string prefix = std::to_string(tick) + ":";
    for (const std::string& line : d.log) {
        if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
    }
    return lines;
}

int tickOf(const LevelDriver& d, const std::string& what) {
    for (const std::string& line : d.log) {
        auto colon = line.find(':');
        if (line.substr(colon + 1) == what) return std::stoi(line.substr(0, colon));
    }
    return 1000;
}

TEST(LevelDriver, TutorialLevelTickByTick) {
    LevelDriver d(fixtureLevel("tutorialLevel.json", 1));
    std::vector<int> ticks;
    d.metronome->addEventListener(
        "update", [&](platform::Event& e) { ticks.push_back(e.dataAs<MetronomeVO>()->eighthNoteCount); });
    d.start();
    EXPECT_EQ(d.log, (std::vector<std::string>{"0:streakLevelChange", "0:coherenceLevelChange"}));

    // Uneven frames, with a few long hitches: never more than one tick a frame.
    const double frames[] = {1.0 / 60, 1.0 / 30, 0.5, 1.0 / 60, 0.004};
    int frame = 0;
    while (!d.complete && frame < 100000) {
        std::size_t before = ticks.size();
        d.stage->advanceTime(frames[frame % 5]);
        ++frame;
        ASSERT_LE(ticks.size() - before, 1u) << "frame " << frame;
    }
    ASSERT_TRUE(d.complete);
    // The count-in starts at -10; a score of 120 steps completes on tick 121.
    ASSERT_EQ(ticks.size(), 132u);
    for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i], -10 + static_cast<int>(i));
    EXPECT_EQ(tickOf(d, "gameComplete"), 121);
    EXPECT_EQ(tickOf(d, "scoreBegin"), 0);

    // Step 0 is read on tick -10: its action, then its letter (the tutorial's "D", a seed).
    EXPECT_EQ(tickLog(d, -10),
              (std::vector<std::string>{"queueTutorial 1", "addNote D seed", "metronomeUpdate"}));
    // Step 12 (tick 2) is the third tutorial letter; while step 0's seed falls the others grow.
    EXPECT_EQ(tickLog(d, -2),
              (std::vector<std::string>{"queueTutorial 2", "addNote K grow", "metronomeUpdate"}));
    EXPECT_EQ(tickLog(d, 2),
              (std::vector<std::string>{"queueTutorial 3", "addNote S grow", "metronomeUpdate"}));
    // Nobody answers. Step 0's letter, not aged on tick -10, is judged on tick 3;
    // the missed seed makes step 16's letter (read on tick 6) a seed again.
    EXPECT_EQ(tickLog(d, 3),
              (std::vector<std::string>{"removeNote missed step 0", "streakLevelChange", "streakCountChange",
                                        "streakLevelChange", "metronomeUpdate"}));
    EXPECT_EQ(tickLog(d, 6), (std::vector<std::string>{"addNote U seed", "metronomeUpdate"}));
    // Every later letter is judged twelve ticks after its reading tick, in the
    // note step after that tick's score step: step 88 read on tick 78, judged on tick 90.
    EXPECT_EQ(tickOf(d, "removeNote missed step 88"), 90);
    EXPECT_EQ(tickOf(d, "removeNote missed step 8"), 10);
    // The completing tick's remaining work still runs after the close.
    EXPECT_EQ(tickLog(d, 121), (std::vector<std::string>{"gameComplete", "metronomeUpdate"}));

    ASSERT_EQ(d.letters.size(), 16u);
    EXPECT_EQ(d.letters[0]->letterText, "D");
    EXPECT_FALSE(d.letters[0]->arrowDirectionRight);
    EXPECT_EQ(d.letters[1]->letterText, "K");
    EXPECT_TRUE(d.letters[1]->arrowDirectionRight);
    EXPECT_EQ(d.letters[2]->letterText, "S");
    EXPECT_FALSE(d.letters[2]->arrowDirectionRight);
    for (std::size_t i = 3; i < d.letters.size(); ++i) EXPECT_FALSE(d.letters[i]->isTutorialNote);

    // Sixteen missed letters: three blocks, a history of [1, 1, 1, 1].
    EXPECT_EQ(d.progressionTracker->accuracyPercentage(), 0);
    EXPECT_EQ(d.progressionTracker->longestStreak(), 0);
    EXPECT_DOUBLE_EQ(d.progressionTracker->flowScore(), 8.5);
    EXPECT_FALSE(d.noteDropModel->active());

    // Closed: frames go on, nothing ticks.
    std::size_t logged = d.log.size();
    for (int i = 0; i < 200; ++i) d.stage->advanceTime(0.1);
    EXPECT_EQ(d.log.size(), logged);
    EXPECT_EQ(d.stage->listenerCount("enterFrame"), 0u);
}

TEST(LevelDriver, PauseHoldsTheClockAndTheLetters) {
    LevelDriver plain(fixtureLevel("tutorialLevel.json", 1));
    LevelDriver paused(fixtureLevel("tutorialLevel.json", 1));
    plain.start();
    paused.start();
    int pausedFrames = 0;
    int frames = 0;
    while (!paused.complete && frames < 100000) {
        plain.stage->advanceTime(1.0 / 60);
        paused.stage->advanceTime(1.0 / 60);
        ++frames;
        // Pause for 600 frames at the tick that read step 0, as a tutorial letter landing would.
        if (paused.tick == -1 && pausedFrames == 0) {
            paused.metronome->pause();
            double letter = paused.letters[0]->passedTime;
            for (; pausedFrames < 600; ++pausedFrames) paused.stage->advanceTime(1.0 / 60);
            EXPECT_EQ(paused.tick, -1);
            EXPECT_EQ(paused.letters[0]->passedTime, letter);
            paused.metronome->resume();
        }
    }
    ASSERT_TRUE(paused.complete);
    EXPECT_EQ(pausedFrames, 600);
    // The pause shifts nothing but time: the same payloads, tick for tick.
    plain.runToEnd(1.0 / 60);
    EXPECT_EQ(paused.log, plain.log);
}

TEST(LevelDriver, ScoreActionsAt150Bpm) {
    LevelDriver d(fixtureLevel("actionsLevel.json", 4));
    d.start();
    testing::internal::CaptureStderr();
    d.runToEnd(1.0 / 60);
    std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(d.complete);
    EXPECT_EQ(errors, "Error: Score note action 'SPARKLE' not found\n");
    // Step 3's EYE on its reading tick, step 0's TORUS nine ticks after reading
    // (tick -1), step 5's COLOR on tick 4; 24 steps complete on tick 25.
    EXPECT_EQ(tickOf(d, "eyeUpdate 4"), -7);
    EXPECT_EQ(tickOf(d, "torusUpdate 6"), -1);
    EXPECT_EQ(tickOf(d, "colorUpdate 2"), 4);
    EXPECT_EQ(tickOf(d, "gameComplete"), 25);
    // Mode 2 from step 0: its letter is the set's first seed; the second seed is
    // handed out only after the first is judged.
    ASSERT_FALSE(d.letters.empty());
    EXPECT_EQ(d.letters[0]->scoreNoteVO->noteType, "seed");
    EXPECT_EQ(d.letters[1]->scoreNoteVO->noteType, "grow");
}

TEST(LevelDriver, EveryShippedScoreLoadsAndPlays) {
    std::string assets = modeltest::assetsDir();
    if (!std::filesystem::exists(assets + "/scores/level1Score.json")) GTEST_SKIP() << "no generated scores";
    for (const auto& row : QuorvaleContent::LEVELS) {
        const int level = row.number;
        SCOPED_TRACE(level);
        std::ifstream in(assets + "/scores/" + LevelData::scoreName(level) + ".json");
        auto result = LevelData::load(level, nlohmann::json::parse(in));
        ASSERT_TRUE(result.ok()) << result.error;
        if (level == 1) {
            EXPECT_EQ(result.levelData->bpm(), 135);
            EXPECT_EQ(result.levelData->musicalScore().size(), 120u);
        }
        LevelDriver d(result.levelData);
        d.record = false;
        d.start();
        d.runToEnd(1.0 / 30);
        EXPECT_TRUE(d.complete);
        EXPECT_EQ(d.ticks, static_cast<int>(result.levelData->musicalScore().size()) + 12);
    }
}

}  // namespace
