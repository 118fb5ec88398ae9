/*
 * Drives a NoteDropModel by hand, with no metronome or stage: tests queue notes, feed beats
 * through advanceBeat, and look at the queue and at the recorded "update" events. Each ageing beat
 * adds one eighth note, 30 / bpm seconds, to a letter's passedTime. That sum decides whether the
 * letter is inside its response window or expired. An expired letter is judged and reported with
 * "removeNote" on the following beat. Letters are held by shared pointer, so a test can still read
 * one after the queue has let it go.
 */
#include <gtest/gtest.h>

#include "game/model/ModelTestSupport.h"
#include "game/model/levelData/NoteType.h"
#include "game/model/noteDropModel/NoteDropModel.h"
#include "game/model/noteDropModel/NoteDropModelEvent.h"
#include "game/model/vo/NoteDropModelVO.h"

namespace {

using nlohmann::json;

// A level with no steps, since the tests queue their own notes and need just its tempo. The load
// result is not checked, so bpm must be one that load accepts, 1 to 1800.
std::shared_ptr<LevelData> levelAt(int bpm) {
    return LevelData::load(1, modeltest::score(bpm, json::array())).levelData;
}

// With no indexes this is a silent step: isNote is false and the type becomes NONE, whatever type
// was passed. The order of the indexes is kept, which matters because the last one picks the
// letter.
ScoreNoteVOPtr note(std::vector<int> indexes, const std::string& type = NoteType::GROW) {
    auto vo = std::make_shared<ScoreNoteVO>();
    for (int i : indexes) vo->activeSamples.push_back({{"name", "x"}, {"index", i}});
    vo->isNote = !indexes.empty();
    vo->noteType = indexes.empty() ? NoteType::NONE : type;
    return vo;
}

struct Model {
    modeltest::Recorder<NoteDropModelVO> log;
    std::shared_ptr<NoteDropModel> model;
    // Starts at -9 because tick -10 does not age letters; from here each beat passed to age()
    // counts.
    int tick = -9;
    // The recorder is attached before a note can be queued, so it sees the first events too.
    explicit Model(int bpm = 135) : model(std::make_shared<NoteDropModel>(levelAt(bpm))) {
        log.listen(*model);
    }
    void age(int beats) {
        // The beat says 135 bpm even for models at other tempos. The window tests at 120 and 150
        // still hold because ageing follows the level's tempo.
        for (int i = 0; i < beats; ++i) model->advanceBeat(MetronomeVO(tick++, 135));
    }
    std::vector<std::string> types() const { return log.types(); }
};

// A silent step must neither queue a letter nor use up the waiting tutorial mode. The mode is
// spent on the next sounding note, which becomes "D" for mode 1.
TEST(NoteDropModel, StepWithoutSamplesQueuesNothing) {
    Model m;
    m.model->queueTutorialLetter(1);
    m.model->newNote(note({}));
    EXPECT_FALSE(m.model->active());
    EXPECT_TRUE(m.log.payloads.empty());
    EXPECT_EQ(m.model->activeNoteDropVO(), nullptr);
    // The pending tutorial letter waits for the next queued note.
    m.model->newNote(note({20}));
    ASSERT_TRUE(m.model->active());
    EXPECT_EQ(m.model->activeNoteDropVO()->letterText, "D");
    EXPECT_TRUE(m.model->activeNoteDropVO()->isTutorialNote);
}

// The last sample in list order decides, not the highest or lowest: {3, 16} gives "K" and {16, 3}
// gives "W". Indexes 11 and 12 stand on either side of the change from left arrow to right.
TEST(NoteDropModel, LetterAndArrowFromTheLastSample) {
    struct Case {
        std::vector<int> indexes;
        const char* letter;
        bool right;
    };
    for (const Case& c : std::vector<Case>{{{0}, "S", false},
                                           {{2}, "W", false},
                                           {{11}, "R", false},
                                           {{12}, "J", true},
                                           {{23}, "O", true},
                                           {{3, 16}, "K", true},
                                           {{16, 3}, "W", false},
                                           {{0, 4, 7, 19}, "I", true}}) {
        Model m;
        m.model->newNote(note(c.indexes));
        // start() was not called, so the first note also brings out the word, after its own
        // "addNote". Payload 0 is therefore the letter.
        ASSERT_EQ(m.types(), (std::vector<std::string>{"addNote", "newWord"}));
        const NoteDropVO& drop = *m.log.payloads[0]->noteDropVO;
        EXPECT_EQ(drop.letterText, c.letter) << c.indexes.back();
        EXPECT_EQ(drop.arrowDirectionRight, c.right) << c.indexes.back();
        EXPECT_FALSE(drop.isTutorialNote);
        EXPECT_EQ(drop.bpm, 135);
        EXPECT_EQ(drop.passedTime, 0);
    }
}

// Both notes use sample 12, which on its own gives "J" with a right arrow. A first letter of "D"
// with a left arrow thus shows that the tutorial mode sets letter and arrow, and the second note
// shows that it does so once.
TEST(NoteDropModel, TutorialLetters) {
    struct Case {
        int mode;
        const char* letter;
        bool right;
    };
    for (const Case& c : std::vector<Case>{{1, "D", false}, {2, "K", true}, {3, "S", false}}) {
        Model m;
        m.model->queueTutorialLetter(3);  // a second call before a note only replaces the mode
        m.model->queueTutorialLetter(c.mode);
        m.model->newNote(note({12}));
        m.model->newNote(note({12}));
        auto tutorial = m.model->queue()[0];
        EXPECT_EQ(tutorial->letterText, c.letter);
        EXPECT_EQ(tutorial->arrowDirectionRight, c.right);
        EXPECT_TRUE(tutorial->isTutorialNote);
        EXPECT_EQ(m.model->queue()[1]->letterText, "J");  // the flag was consumed
        EXPECT_FALSE(m.model->queue()[1]->isTutorialNote);
        // A tutorial letter is inside its window at any elapsed time until the flag is cleared.
        for (double t : {0.0, 1.0, 2.2222, 1000.0}) {
            tutorial->passedTime = t;
            EXPECT_TRUE(tutorial->active()) << t;
        }
        // passedTime is still 1000 from the loop, far past the window, so the flag alone was
        // keeping the letter active.
        tutorial->isTutorialNote = false;
        EXPECT_FALSE(tutorial->active());
    }
}

// A refused mode is reported and leaves nothing pending: the next note with sample 12 gets its
// ordinary "J".
TEST(NoteDropModel, TutorialModeOutsideOneToThreeIsRefused) {
    Model m;
    testing::internal::CaptureStderr();
    m.model->queueTutorialLetter(0);
    m.model->queueTutorialLetter(4);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: tutorial step 0 does not exist\nError: tutorial step 4 does not exist\n");
    m.model->newNote(note({12}));
    EXPECT_EQ(m.model->activeNoteDropVO()->letterText, "J");
}

TEST(NoteDropModel, SampleIndexWithoutALetterQueuesNothing) {
    Model m;
    testing::internal::CaptureStderr();
    auto bad = note({24});
    // Set so that the message has a step number to name; 24 is the first index past the last
    // letter.
    bad->targetBeat = 7;
    m.model->newNote(bad);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: score step 7 has no letter for sample index 24\n");
    EXPECT_FALSE(m.model->active());
}

// After n agings: inside the window, expired.
struct Edge {
    int agings;
    bool active;
    // Not the opposite of active: both are false before the window opens, and both can be true
    // when the sum lands exactly on the upper bound.
    bool expired;
};

void checkEdges(int bpm, const std::vector<Edge>& edges) {
    for (const Edge& e : edges) {
        SCOPED_TRACE(std::to_string(bpm) + " bpm, " + std::to_string(e.agings) + " agings");
        // A fresh model for each row, so its agings count from zero.
        Model m(bpm);
        m.model->newNote(note({5}));
        auto drop = m.model->activeNoteDropVO();
        m.age(e.agings);
        EXPECT_EQ(drop->active(), e.active);
        EXPECT_EQ(drop->expired(), e.expired);
    }
}

// One aging is 0.2222 s: seven make 1.556 s, still too early, eight make 1.778 s, inside, and
// twelve make 2.667 s.
TEST(NoteDropModel, WindowEdgesAt135Bpm) {
    // After twelve agings the sum lies just above the upper bound.
    checkEdges(135, {{7, false, false},
                     {8, true, false},
                     {9, true, false},
                     {10, true, false},
                     {11, true, false},
                     {12, false, true}});
}

// These edges depend on adding 0.2 once per beat. The product 8 * 0.2 is 1.6, but the repeated sum
// ends a hair below it, so replacing the sum with a product could move the opening edge by a beat.
TEST(NoteDropModel, WindowEdgesAt150Bpm) {
    // After eight agings the sum lies just below the lower bound; after twelve it
    // equals the upper bound, both inside and expired.
    checkEdges(150, {{8, false, false}, {9, true, false}, {11, true, false}, {12, true, true}});
}

// 0.25 s is exact in binary, so the sums carry no rounding: 2.0 s after eight agings is inside,
// and 3.0 s after twelve is both inside and expired.
TEST(NoteDropModel, WindowEdgesAt120Bpm) {
    checkEdges(120, {{7, false, false}, {8, true, false}, {12, true, true}});
}

// The error is the distance from the ideal moment, ten agings or 2.2222 s. It has no sign: nine
// and eleven agings both give about 0.2222.
TEST(NoteDropModel, TimingErrorAt135Bpm) {
    Model m(135);
    m.model->newNote(note({5}));
    auto drop = m.model->activeNoteDropVO();
    m.age(9);
    EXPECT_NEAR(drop->responseTimeAccuracy(), 30.0 / 135, 1e-12);
    m.age(1);
    EXPECT_LT(drop->responseTimeAccuracy(), 1e-15);
    m.age(1);
    EXPECT_NEAR(drop->responseTimeAccuracy(), 0.2222, 1e-4);
}

// An unanswered target counts as wrong and an unanswered distractor as right.
TEST(NoteDropModel, ExpiryJudgesTargetsMissedAndDistractorsPassed) {
    for (int bpm : {120, 135, 150}) {
        Model m(bpm);
        m.model->newNote(note({5}, NoteType::SEED));
        m.model->newNote(note({6}, NoteType::STORM));
        auto target = m.model->queue()[0];
        auto storm = m.model->queue()[1];
        // Both answers start out opposite to the expected verdict, so the checks below pass only
        // if expiry writes them.
        target->correctResponse = true;
        storm->correctResponse = false;
        // Drops the events of queueing, leaving just what the beats send.
        m.log.payloads.clear();
        // Read on beat r and aged from r on: still queued after twelve beats,
        // judged missed on the walk of the thirteenth.
        m.age(12);
        EXPECT_TRUE(m.log.payloads.empty()) << bpm;
        m.age(1);
        ASSERT_EQ(m.types(), (std::vector<std::string>{"removeNote", "removeNote"})) << bpm;
        EXPECT_EQ(m.log.payloads[0]->noteDropVO, target);
        EXPECT_EQ(m.log.payloads[1]->noteDropVO, storm);
        EXPECT_FALSE(target->correctResponse);
        EXPECT_TRUE(storm->correctResponse);
        EXPECT_FALSE(m.model->active());
    }
}

// The first two letters reach thirteen beats while the third has ten. Removing two entries during
// the walk must not make it miss the one behind them.
TEST(NoteDropModel, TwoLettersExpireInOneBeatAndTheOneBehindStillAges) {
    Model m(135);
    m.model->newNote(note({1}));
    m.model->newNote(note({2}));
    m.age(3);
    m.model->newNote(note({3}));
    auto third = m.model->queue()[2];
    m.age(9);
    double before = third->passedTime;
    m.log.payloads.clear();
    m.age(1);
    ASSERT_EQ(m.types(), (std::vector<std::string>{"removeNote", "removeNote"}));
    EXPECT_EQ(m.log.payloads[0]->noteDropVO->letterText, "S");
    EXPECT_EQ(m.log.payloads[1]->noteDropVO->letterText, "W");
    ASSERT_EQ(m.model->queue().size(), 1u);
    EXPECT_EQ(m.model->activeNoteDropVO(), third);
    // Exact equality is intended: the same single addition is expected, once and not twice.
    EXPECT_EQ(third->passedTime, before + 30.0 / 135);
}

// Tick -10 leaves passedTime at 0; tick -9 adds 30 / 150 = 0.2 s.
TEST(NoteDropModel, TheFirstBeatDoesNotAge) {
    Model m(150);
    m.model->newNote(note({1}));
    auto drop = m.model->activeNoteDropVO();
    m.model->advanceBeat(MetronomeVO(-10, 150));
    EXPECT_EQ(drop->passedTime, 0);
    m.model->advanceBeat(MetronomeVO(-9, 150));
    EXPECT_DOUBLE_EQ(drop->passedTime, 0.2);
}

TEST(NoteDropModel, JudgingInsideTheRemoveReportIsSafe) {
    // The game model judges an expired letter inside "removeNote"; it may drop
    // letters and release the model while the walk is still going.
    auto model = std::make_shared<NoteDropModel>(levelAt(135));
    for (int i = 0; i < 3; ++i) model->newNote(note({i}));
    int removed = 0;
    int afterRelease = 0;
    model->addEventListener("update", [&](platform::Event& e) {
        if (e.dataAs<NoteDropModelVO>()->type != NoteDropModelEvent::REMOVE_NOTE) return;
        // The walk goes on after the test has let go of the model, so a later report finds the
        // pointer empty and is counted separately.
        if (!model) {
            ++afterRelease;
            return;
        }
        ++removed;
        model->removeActiveNoteDropVO();
        model->removeActiveNoteDropVO();
        // Gives up the test's own reference while advanceBeat is still running on the object.
        model.reset();
    });
    // The pointer is tested first, so the loop ends once the listener has released the model. That
    // happens on the thirteenth beat, tick 3; the bound of 10 ends the loop if no letter expires.
    for (int tick = -9; model && tick < 10; ++tick) model->advanceBeat(MetronomeVO(tick, 135));
    // The first report dropped the first two letters; the walk skipped the
    // second and still reported the third, which had expired with them.
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(afterRelease, 1);
}

TEST(NoteDropModel, WordBookkeeping) {
    Model m;
    m.model->start();
    EXPECT_EQ(m.model->letterMode(), "wordMode");
    ASSERT_EQ(m.types(), (std::vector<std::string>{"newWord"}));
    EXPECT_EQ(m.log.payloads[0]->word, (std::vector<std::string>{"t", "h", "e"}));
    // The remainder keeps the index within 0 to 23, so each of the thirty notes has a letter.
    for (int i = 0; i < 30; ++i) m.model->newNote(note({i % 24}));
    // Letters never come from the word, so it is never used up: one "newWord" in all.
    std::vector<std::string> types = m.types();
    EXPECT_EQ(std::count(types.begin(), types.end(), "newWord"), 1);
    EXPECT_EQ(std::count(types.begin(), types.end(), "wordComplete"), 0);

    auto level = levelAt(135);
    // Without words the model falls back to mapped letters: its "word" is then a single capital
    // letter, and the test accepts whichever one is chosen.
    level->wordList.clear();
    auto mapped = std::make_shared<NoteDropModel>(level);
    modeltest::Recorder<NoteDropModelVO> log;
    // Must listen before start(), which sends the "newWord" that is examined here.
    log.listen(*mapped);
    mapped->start();
    EXPECT_EQ(mapped->letterMode(), "mappedLetterMode");
    ASSERT_EQ(log.payloads.size(), 1u);
    ASSERT_EQ(log.payloads[0]->word.size(), 1u);
    EXPECT_NE(std::string("QWERTYUIOPASDFGHJKLZXCVBNM").find(log.payloads[0]->word[0]), std::string::npos);
}

}  // namespace
