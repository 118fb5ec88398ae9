#include <gtest/gtest.h>

#include <map>

#include "game/model/levelData/NoteType.h"
#include "game/model/scoreParser/NoteTypeEvaluator.h"

namespace {

const MetronomeVO kTick(0, 120);

ScoreNoteVO sounding(bool isNote = true) {
    ScoreNoteVO vo;
    vo.isNote = isNote;
    return vo;
}

void judge(NoteTypeEvaluator& e, const std::string& type, bool correct) {
    NoteDropVO drop(1, 0.1);
    drop.scoreNoteVO = std::make_shared<ScoreNoteVO>();
    drop.scoreNoteVO->noteType = type;
    drop.correctResponse = correct;
    e.removeActiveSequenceNote(drop);
}

// Hands out and answers every seed of the set, so the draws begin.
void answerSeeds(NoteTypeEvaluator& e, int seeds) {
    for (int i = 0; i < seeds; ++i) {
        ASSERT_EQ(e.getNoteType(sounding(), kTick), NoteType::SEED);
        judge(e, NoteType::SEED, true);
    }
}

// The draw table of each mode as place ranges: [first place, type], up to the next entry.
std::string typeAtPlace(int mode, int place) {
    static const std::map<int, std::vector<std::pair<int, const char*>>> ranges = {
        {0, {{0, "grow"}}},
        {1, {{0, "sun"}, {10, "grow"}}},
        {2, {{0, "sun"}, {3, "rain"}, {7, "grow"}}},
        {3, {{0, "moon"}, {5, "grow"}}},
        {4, {{0, "rain"}, {2, "moon"}, {5, "grow"}}},
        {5, {{0, "rain"}, {5, "grow"}}},
    };
    std::string type;
    for (auto& [first, t] : ranges.at(mode)) {
        if (place >= first) type = t;
    }
    return type;
}

TEST(NoteTypeEvaluator, DrawTablesOfEveryMode) {
    for (int mode = 0; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        NoteTypeEvaluator e(mode);
        answerSeeds(e, mode == 0 ? 1 : 2);
        e.getNoteType(sounding(), kTick);
        ASSERT_EQ(e.durationTable().size(), 100u);
        for (int place = 0; place < 100; ++place)
            EXPECT_EQ(e.durationTable()[static_cast<std::size_t>(place)], typeAtPlace(mode, place)) << place;
    }
}

TEST(NoteTypeEvaluator, SeededDrawsOfEveryMode) {
    // The generator seeded with 54321 picks these places first, whatever the mode.
    const std::vector<int> places = {42, 26, 23, 33, 44, 8};
    for (int mode = 0; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        NoteTypeEvaluator e(mode);
        answerSeeds(e, mode == 0 ? 1 : 2);
        for (int place : places) {
            // Silent steps between the draws get "none" and never advance the generator.
            EXPECT_EQ(e.getNoteType(sounding(false), kTick), NoteType::NONE);
            EXPECT_EQ(e.getNoteType(sounding(), kTick), typeAtPlace(mode, place));
        }
    }
    // So mode 1 draws five times "grow", then "sun".
    NoteTypeEvaluator e(1);
    answerSeeds(e, 2);
    std::vector<std::string> drawn;
    for (int i = 0; i < 6; ++i) drawn.push_back(e.getNoteType(sounding(), kTick));
    EXPECT_EQ(drawn, (std::vector<std::string>{"grow", "grow", "grow", "grow", "grow", "sun"}));
}

TEST(NoteTypeEvaluator, EveryLevelStartsFromTheSameSeed) {
    std::vector<std::string> first;
    std::vector<std::string> second;
    for (auto* out : {&first, &second}) {
        NoteTypeEvaluator e(2);
        answerSeeds(e, 2);
        for (int i = 0; i < 300; ++i) out->push_back(e.getNoteType(sounding(), kTick));
    }
    EXPECT_EQ(first, second);
    EXPECT_NE(std::find(first.begin(), first.end(), "rain"), first.end());
    EXPECT_NE(std::find(first.begin(), first.end(), "sun"), first.end());
}

TEST(NoteTypeEvaluator, ModeZeroSeedThenGrow) {
    NoteTypeEvaluator e;
    EXPECT_EQ(e.getNoteType(sounding(false), kTick), NoteType::NONE);
    EXPECT_EQ(e.getNoteType(sounding(), kTick), NoteType::SEED);
    EXPECT_EQ(e.getNoteType(sounding(), kTick), NoteType::GROW);  // the seed is still falling
    judge(e, NoteType::GROW, true);                               // other types do not count
    EXPECT_EQ(e.getNoteType(sounding(), kTick), NoteType::GROW);
    judge(e, NoteType::SEED, true);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(e.getNoteType(sounding(), kTick), NoteType::GROW);
}

TEST(NoteTypeEvaluator, MissedSeedIsHandedOutAgain) {
    NoteTypeEvaluator e(3);
    EXPECT_EQ(e.getNoteType(sounding(), kTick), NoteType::SEED);
    EXPECT_EQ(e.getNoteType(sounding(), kTick), NoteType::GROW);
    judge(e, NoteType::SEED, false);
    EXPECT_EQ(e.getNoteType(sounding(false), kTick), NoteType::NONE);
    EXPECT_EQ(e.getNoteType(sounding(), kTick), NoteType::SEED);
    judge(e, NoteType::SEED, true);
    // One seed of two answered: still the sequence, no draw yet.
    EXPECT_EQ(e.getNoteType(sounding(), kTick), NoteType::SEED);
    EXPECT_TRUE(e.durationTable().empty());
    judge(e, NoteType::SEED, true);
    e.getNoteType(sounding(), kTick);
    EXPECT_EQ(e.durationTable().size(), 100u);
}

TEST(NoteTypeEvaluator, SwitchingModeKeepsTheGeneratorRunning) {
    // Five draws in mode 1, then the set is fetched anew with its two seeds: the
    // sixth draw takes place 8 ("sun"), where a reseeded generator would take 42 ("grow").
    NoteTypeEvaluator e(1);
    answerSeeds(e, 2);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(e.getNoteType(sounding(), kTick), NoteType::GROW);
    e.setMode(1);
    EXPECT_EQ(e.mode(), 1);
    EXPECT_TRUE(e.durationTable().empty());
    answerSeeds(e, 2);
    EXPECT_EQ(e.getNoteType(sounding(), kTick), NoteType::SUN);
}

TEST(NoteTypeEvaluator, SeedOutAcrossASwitchStillCounts) {
    NoteTypeEvaluator e(1);
    EXPECT_EQ(e.getNoteType(sounding(), kTick), NoteType::SEED);
    e.setMode(4);
    // The switch clears the sequence flag: the next sounding step is a seed again.
    EXPECT_EQ(e.getNoteType(sounding(), kTick), NoteType::SEED);
    judge(e, NoteType::SEED, true);
    judge(e, NoteType::SEED, true);
    EXPECT_EQ(e.currentCollection().completionType, "Duration");
}

TEST(NoteTypeEvaluator, ModeWithoutASetIsRefused) {
    NoteTypeEvaluator e(2);
    testing::internal::CaptureStderr();
    e.setMode(6);
    e.setMode(-1);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log,
              "Error: note type collection mode 6 does not exist\n"
              "Error: note type collection mode -1 does not exist\n");
    EXPECT_EQ(e.mode(), 2);
    EXPECT_EQ(e.getNoteType(sounding(), kTick), NoteType::SEED);
}

}  // namespace
