/*
 * Feeds judgments, each a correct flag and a timing error in seconds, to ProgressionTracker and
 * checks the levels and scores that result. The flag drives the streak, which is updated on each
 * response. The errors drive the coherence level, which is updated once per block of five and
 * recorded in a history that starts with 1. The flow score is tested against that history and the
 * accuracy against the share of correct answers. Changes are reported as events, which the Tracker
 * helper records for comparison in order.
 */
#include <gtest/gtest.h>

#include "game/model/ModelTestSupport.h"
#include "game/model/progressionTracker/ProgressionTracker.h"
#include "game/model/vo/ProgressionTrackerVO.h"

namespace {

// Length of an eighth note in seconds at 135 beats per minute: 60 / 135 / 2 = 0.2222. It matches
// the default tempo of Tracker, so errors can be given in note lengths.
const double kEighth135 = 30.0 / 135;

// Listens from construction on, so reports caused by start() or by the first response are in the
// log as well.
struct Tracker {
    modeltest::Recorder<ProgressionTrackerVO> log;
    std::shared_ptr<ProgressionTracker> tracker;
    explicit Tracker(int bpm = 135) : tracker(std::make_shared<ProgressionTracker>(bpm)) {
        log.listen(*tracker);
    }
    std::vector<std::string> reports() const {
        std::vector<std::string> r;
        for (auto& p : log.payloads) r.push_back(p->progressType);
        return r;
    }
    // Despite the name, the list may have any length. Errors left over from a call with fewer than
    // five stay pending in the tracker and count towards the next block.
    void block(std::vector<double> errors, bool correct = true) {
        for (double e : errors) tracker->response(correct, e);
    }
    // Each round completes one block with a mean error of 0, so it adds one history entry and
    // raises the coherence level by one until the cap.
    void perfectBlocks(int n) {
        for (int i = 0; i < n; ++i) block({0, 0, 0, 0, 0});
    }
};

TEST(ProgressionTracker, StartReportsTheStartingLevels) {
    Tracker t;
    t.tracker->start();
    ASSERT_EQ(t.reports(), (std::vector<std::string>{"streakLevelChange", "coherenceLevelChange"}));
    for (auto& p : t.log.payloads) {
        EXPECT_TRUE(p->type.empty());
        EXPECT_EQ(p->streakLevel, 1);
        EXPECT_EQ(p->coherenceLevel, 1);
        EXPECT_EQ(p->streakCount, 0);
    }
}

TEST(ProgressionTracker, WrongJudgmentResetsTheStreak) {
    Tracker t;
    t.block({0, 0, 0}, true);
    // Drops the reports of the three correct answers. The wrong one is the fourth judgment, so no
    // block of five completes and no coherence report mixes in.
    t.log.payloads.clear();
    t.tracker->response(false, kEighth135);
    ASSERT_EQ(t.reports(),
              (std::vector<std::string>{"streakLevelChange", "streakCountChange", "streakLevelChange"}));
    // Level 0 is reported first as a passing state, then the count of 0, then level 1. A listener
    // therefore sees the drop even if the streak was still at level 1.
    EXPECT_EQ(t.log.payloads[0]->streakLevel, 0);
    EXPECT_EQ(t.log.payloads[1]->streakCount, 0);
    EXPECT_EQ(t.log.payloads[2]->streakLevel, 1);
    EXPECT_EQ(t.tracker->longestStreak(), 3);
}

TEST(ProgressionTracker, StreakLevelRisesEveryTenCorrectUpToTen) {
    Tracker t;
    for (int i = 1; i <= 120; ++i) {
        t.tracker->response(true, 0);
        // Integer division keeps the level for ten answers: 1 at i = 9, 2 at i = 10, 10 at i = 90,
        // and still 10 at i = 120 while the count goes on.
        EXPECT_EQ(t.tracker->streakLevel(), std::min(1 + i / 10, 10)) << i;
    }
    EXPECT_EQ(t.tracker->streakCount(), 120);
    EXPECT_EQ(t.tracker->longestStreak(), 120);
}

TEST(ProgressionTracker, CoherenceFollowsEachBlockOfFive) {
    Tracker t(135);
    // Mean 0.0444 s, under a quarter of an eighth note (0.0555 s): up.
    t.block({0, 0, 0, 0, kEighth135});
    EXPECT_EQ(t.tracker->coherenceLevel(), 2);
    // The fifth response also reports on the streak, so this fixes the coherence report as the
    // last one of that response.
    EXPECT_EQ(t.reports().back(), "coherenceLevelChange");
    EXPECT_EQ(t.log.payloads.back()->coherenceLevel, 2);
    // Mean 0.0888 s: down.
    t.block({0, 0, 0, kEighth135, kEighth135});
    EXPECT_EQ(t.tracker->coherenceLevel(), 1);
    // At level 1 a bad block reports nothing and the history still records 1.
    t.log.payloads.clear();
    t.block({0, 0, 0, kEighth135, kEighth135});
    std::vector<std::string> reports = t.reports();
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "coherenceLevelChange"), 0);
    EXPECT_EQ(t.tracker->coherenceHistory(), (std::vector<int>{1, 2, 1, 1}));
    // Fewer than five errors change nothing yet.
    t.block({0, 0, 0, 0});
    EXPECT_EQ(t.tracker->coherenceHistory().size(), 4u);
}

TEST(ProgressionTracker, CoherenceStopsAtTen) {
    Tracker t;
    // Nine rises from level 1 reach 10 exactly. The tenth block below then meets the cap: it sends
    // no report but still adds a 10, giving 1 + 10 = 11 entries.
    t.perfectBlocks(9);
    EXPECT_EQ(t.tracker->coherenceLevel(), 10);
    t.log.payloads.clear();
    t.perfectBlocks(1);
    std::vector<std::string> reports = t.reports();
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "coherenceLevelChange"), 0);
    EXPECT_EQ(t.tracker->coherenceHistory().back(), 10);
    EXPECT_EQ(t.tracker->coherenceHistory().size(), 11u);
}

TEST(ProgressionTracker, FlowScore) {
    {
        Tracker t;  // fewer than five judgments: history [1]
        t.block({0, 0, 0});
        EXPECT_DOUBLE_EQ(t.tracker->flowScore(), 10);
    }
    {
        Tracker t;  // twenty judgments with perfect timing: [1, 2, 3, 4, 5]
        t.perfectBlocks(4);
        EXPECT_EQ(t.tracker->coherenceHistory(), (std::vector<int>{1, 2, 3, 4, 5}));
        EXPECT_DOUBLE_EQ(t.tracker->flowScore(), 10);
    }
    // The counts surround the cap: 8 blocks end at level 9, 9 blocks just reach 10, and 30 blocks
    // spend 21 more at 10.
    for (int blocks : {1, 8, 9, 30}) {
        Tracker t;  // perfect timing scores exactly 10 whatever the length
        t.perfectBlocks(blocks);
        EXPECT_DOUBLE_EQ(t.tracker->flowScore(), 10) << blocks;
    }
    {
        Tracker t;  // level 1's sixteen letters, all missed: [1, 1, 1, 1], allowance 30
        // An error of two eighths is far above the quarter-eighth limit, so the level stays at 1.
        // Sixteen judgments make three full blocks, and the last one is left pending: 1 + 3 = 4
        // entries.
        for (int i = 0; i < 16; ++i) t.tracker->response(false, 2 * kEighth135);
        EXPECT_EQ(t.tracker->coherenceHistory(), (std::vector<int>{1, 1, 1, 1}));
        EXPECT_DOUBLE_EQ(t.tracker->flowScore(), 8.5);
    }
    {
        Tracker t;  // 100 entries of 1
        // 495 judgments make 99 blocks, which together with the starting entry give 100. Staying
        // at level 1 for so long pulls the score down from 8.5 to 1.45.
        for (int i = 0; i < 99 * 5; ++i) t.tracker->response(false, 2 * kEighth135);
        EXPECT_EQ(t.tracker->coherenceHistory().size(), 100u);
        EXPECT_DOUBLE_EQ(t.tracker->flowScore(), 1.45);
    }
}

TEST(ProgressionTracker, AccuracyInWholeNumbers) {
    struct Case {
        int correct;
        int total;
        int percent;
    };
    // Percentages are cut, not rounded: 2 of 3 gives 66. The pairs 29 of 50 and 57 of 100 guard
    // the arithmetic, since 0.58 * 100 in doubles lands just below 58 and would be cut to 57. With
    // no judgments the result is 0 rather than a division by zero.
    for (Case c : std::vector<Case>{{29, 50, 58},
                                    {2, 3, 66},
                                    {0, 0, 0},
                                    {0, 4, 0},
                                    {7, 7, 100},
                                    {57, 100, 57},
                                    {1, 3, 33},
                                    {14, 100, 14},
                                    {99, 100, 99}}) {
        Tracker t;
        for (int i = 0; i < c.total; ++i) t.tracker->response(i < c.correct, 0);
        EXPECT_EQ(t.tracker->accuracyPercentage(), c.percent) << c.correct << " of " << c.total;
    }
    Tracker none;
    EXPECT_EQ(none.tracker->longestStreak(), 0);
}

}  // namespace
