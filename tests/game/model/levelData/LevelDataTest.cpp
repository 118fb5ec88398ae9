/*
 * Loads levels from JSON scores and checks which are accepted, what is kept of them and what
 * reason a refusal gives. A score reaches LevelData::load either directly as JSON or as an object
 * from the shared asset manager, and the result tells success from failure and carries the level
 * data or an error text. The refusal tests compare the error with what is logged to stderr, so the
 * capture has to start before the load and be collected right after it. One test writes damaged
 * files, loads them through the manager under a temporary root and restores the old root before it
 * asks for the levels. The last one checks the lookups for note types and tutorial strings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "assets/Assets.h"
#include "assets/QuorvaleSounds.h"
#include "game/model/ModelTestSupport.h"
#include "game/model/levelData/LevelData.h"
#include "game/model/levelData/NoteType.h"
#include "game/model/levelData/TutorialData.h"
#include "platform/assets/AssetCatalogue.h"
#include "support/TestOutput.h"

namespace {

using modeltest::score;
using modeltest::step;
using nlohmann::json;

TEST(LevelData, LoadsTheTutorialLevel) {
    LevelDataLoadResult result = LevelData::load(1, modeltest::loadFixture("tutorialLevel.json"));
    ASSERT_TRUE(result.ok()) << result.error;
    const LevelData& level = *result.levelData;
    EXPECT_EQ(level.bpm(), 135);
    EXPECT_EQ(level.musicalScore().size(), 120u);
    EXPECT_EQ(level.backingTrack(), "level1Backing");
    EXPECT_EQ(level.melody(), "level1Melody");
    EXPECT_EQ(LevelData::scoreName(7), "level7Score");

    ASSERT_EQ(level.wordList.size(), 1u);
    const std::string& sentence = level.wordList.front();
    EXPECT_EQ(sentence.size(), 138u);
    std::istringstream words(sentence);
    int count = 0;
    for (std::string w; words >> w; ++count) {
        // Only lower-case letters pass, so capitals, digits and punctuation in the sentence fail
        // here.
        for (char ch : w) EXPECT_TRUE(ch >= 'a' && ch <= 'z') << w;
    }
    EXPECT_EQ(count, 22);
    // Reading words from a stream swallows repeated spaces, so the word count alone would not
    // notice a double one.
    EXPECT_EQ(sentence.find("  "), std::string::npos);
}

// The fraction is dropped, not rounded: 135.9 gives 135. The empty beatActions list also shows
// that a score without steps loads.
TEST(LevelData, TempoIsCutToAWholeNumber) {
    auto result = LevelData::load(2, json{{"tempo", 135.9}, {"beatActions", json::array()}});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.levelData->bpm(), 135);
}

// Items of a step's action, each "EYE:1".
std::string eyeItems(int count) {
    // The first item is written before the loop so that no comma leads or trails. A count below 1
    // still gives one item.
    std::string action = "EYE:1";
    for (int i = 1; i < count; ++i) action += ",EYE:1";
    return action;
}

TEST(LevelData, AcceptsStepsWithoutOptionalKeysAndExtraKeys) {
    // Covers an empty step, a null action, an empty sample list, an unknown key beside an unknown
    // action item, and an action of exactly 256 items, the most a step may hold. A null action is
    // accepted, while a null activeSamples is refused in the next test.
    json steps = json::array(
        {json::object(), json{{"action", nullptr}}, json{{"activeSamples", json::array()}},
         json{{"comment", "ignored"}, {"action", "EYE:3,UNKNOWN:1"}}, json{{"action", eyeItems(256)}}});
    auto result = LevelData::load(3, score(120, steps));
    EXPECT_TRUE(result.ok()) << result.error;
}

// One refused score: name labels the failure output, and fault is the text the error has to begin
// with, not always the whole of it.
struct Malformed {
    const char* name;
    json score;
    const char* fault;
};

TEST(LevelData, RefusesScoresTheModelCannotRun) {
    json fine = json::array({step({3})});
    // Each case breaks one rule, so the expected message can only come from that rule. Bounds are
    // tried just outside on both sides, such as sample index -1 and 24 for the range 0 to 23.
    // Steps are numbered from 0 in the messages. The tutorial cases depend on which steps sound:
    // in the first pair, steps 0 and 2 have no samples of their own, so both would wait for the
    // letter of step 3.
    std::vector<Malformed> cases = {
        {"not an object", json::array({1, 2}), "the score is not a JSON object"},
        {"tempo missing", json{{"beatActions", fine}}, "\"tempo\" is missing"},
        {"tempo a string", json{{"tempo", "135"}, {"beatActions", fine}}, "\"tempo\" is not a number"},
        {"tempo zero", score(0, fine), "\"tempo\" must be positive, got 0"},
        {"tempo negative", score(-120, fine), "\"tempo\" must be positive, got -120"},
        {"tempo below one", json{{"tempo", 0.5}, {"beatActions", fine}},
         "\"tempo\" must be positive, got 0.5"},
        {"tempo huge", json{{"tempo", 1e12}, {"beatActions", fine}},
         "\"tempo\" 1000000000000.0 is faster than the beat clock can keep"},
        {"beatActions missing", json{{"tempo", 120}}, "\"beatActions\" is not a list"},
        {"beatActions an object", json{{"tempo", 120}, {"beatActions", json::object()}},
         "\"beatActions\" is not a list"},
        {"step not an object", score(120, json::array({step(), 5})), "step 1: is not an object"},
        {"samples not a list", score(120, json::array({json{{"activeSamples", "x"}}})),
         "step 0: \"activeSamples\" is not a list"},
        {"samples null", score(120, json::array({json{{"activeSamples", nullptr}}})),
         "step 0: \"activeSamples\" is not a list"},
        {"sample without index",
         score(120, json::array({json{{"activeSamples", json::array({json{{"name", "a"}}})}}})),
         "step 0: a sample has no whole-number \"index\""},
        {"sample index 24", score(120, json::array({step(), step({3, 24})})),
         "step 1: sample index 24 is outside 0 to 23"},
        {"sample index -1", score(120, json::array({step({-1})})),
         "step 0: sample index -1 is outside 0 to 23"},
        // Named as written, not wrapped into a signed number.
        {"sample index huge",
         score(120,
               json::array({json{{"activeSamples", json::array({json{{"index", 18446744073709551615u}}})}}})),
         "step 0: sample index 18446744073709551615 is outside 0 to 23"},
        {"action a number", score(120, json::array({json{{"action", 4}}})),
         "step 0: \"action\" is not a string"},
        {"collection mode 6", score(120, json::array({step({1}, "TORUS:2,NOTE_TYPE_COLLECTION:6")})),
         "step 0: NOTE_TYPE_COLLECTION value '6' is outside 0 to 5"},
        {"collection mode -1", score(120, json::array({step({}, "NOTE_TYPE_COLLECTION:-1")})),
         "step 0: NOTE_TYPE_COLLECTION value '-1' is outside 0 to 5"},
        {"tutorial 0", score(120, json::array({step(), step(), step({}, "TUTORIAL:0")})),
         "step 2: TUTORIAL value '0' is outside 1 to 3"},
        {"tutorial 4", score(120, json::array({step({}, "TUTORIAL:4")})),
         "step 0: TUTORIAL value '4' is outside 1 to 3"},
        {"tutorial without value", score(120, json::array({step({}, "TUTORIAL")})),
         "step 0: TUTORIAL value '' is outside 1 to 3"},
        {"tutorial in hexadecimal", score(120, json::array({step({1}, "TUTORIAL:0x1")})),
         "step 0: TUTORIAL value '0x1' is outside 1 to 3"},
        {"collection mode huge", score(120, json::array({step({1}, "NOTE_TYPE_COLLECTION:99999999999")})),
         "step 0: NOTE_TYPE_COLLECTION value '99999999999' is outside 0 to 5"},
        // A tutorial step takes the next letter; these would wait for good.
        {"two tutorials for one letter",
         score(120, json::array({step({}, "TUTORIAL:1"), step(), step({}, "TUTORIAL:2"), step({4})})),
         "step 2: a second TUTORIAL waits for the letter that step 0's TUTORIAL already waits for"},
        {"two tutorials in one action",
         score(120, json::array({step({4}, "TUTORIAL:1,TUTORIAL:2"), step({5})})),
         "step 0: a second TUTORIAL waits"},
        // The shipped scores hold at most two items a step.
        {"an action of 257 items", score(120, json::array({step({3}, eyeItems(257).c_str())})),
         "step 0: the action has 257 items; a step holds at most 256"},
        {"an action of 20000 items", score(120, json::array({step(), step({3}, eyeItems(20000).c_str())})),
         "step 1: the action has 20000 items; a step holds at most 256"},
        {"tutorial after the last sounding step",
         score(120, json::array({step({4}, "TUTORIAL:1"), step({5}), step({}, "TUTORIAL:2"), step()})),
         "step 2: TUTORIAL comes after the last sounding step"},
    };
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.name);
        // Google Test allows one stderr capture at a time, so each case starts and collects its
        // own before the next begins.
        testing::internal::CaptureStderr();
        LevelDataLoadResult result = LevelData::load(4, c.score);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(result.ok());
        // Searching backwards from position 0 can match only at the start, which makes this a
        // "begins with" test. The error is printed on failure because the case name alone does not
        // show what was said.
        EXPECT_EQ(result.error.rfind(c.fault, 0), 0u) << result.error;
        // The comparison covers the whole captured text, so a second log line or a missing line
        // end fails as well.
        EXPECT_EQ(log, "Level 4 score refused: " + result.error + "\n");
    }
}

// Step 0 sounds and gives its own letter to the first tutorial. Step 1 is silent, so the second
// tutorial passes over the silent step 2 and takes the letter of step 3. Step 4 serves the third.
// No two share a letter, so the score is accepted.
TEST(LevelData, TutorialsEachTakeTheirOwnLetter) {
    // The letter of the tutorial's own sounding step, or of the next one.
    auto result = LevelData::load(1, score(135, json::array({step({4}, "TUTORIAL:1"), step({}, "TUTORIAL:2"),
                                                             step(), step({6}), step({7}, "TUTORIAL:3")})));
    EXPECT_TRUE(result.ok()) << result.error;
}

// Above 1800 bpm the beat clock (one beat a frame at 60 frames a second) would
// fall behind for good; slow tempos are only slow.
TEST(LevelData, TemposTheBeatClockCanKeep) {
    struct Case {
        double tempo;
        bool playable;
    };
    // An eighth note at 1800 bpm lasts 30 / 1800 = 1/60 s, exactly one frame. 1800.5 passes
    // because it is cut to 1800, while 1801 stays above the limit. The last value is the largest
    // 32-bit signed integer.
    for (const Case& c : std::vector<Case>{{0, false},
                                           {1, true},
                                           {1800, true},
                                           {1800.5, true},
                                           {1801, false},
                                           {2294, false},
                                           {5000, false},
                                           {2147483647, false}}) {
        SCOPED_TRACE(c.tempo);
        testing::internal::CaptureStderr();
        auto result = LevelData::load(1, json{{"tempo", c.tempo}, {"beatActions", json::array({step({3})})}});
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result.ok(), c.playable) << result.error;
        // An accepted tempo has to leave stderr empty, and a refused one has to write something.
        EXPECT_EQ(log.empty(), c.playable) << log;
    }
}

TEST(LevelData, KeepsOnlyTheStepFieldsThePlayReads) {
    json deep = json::array();
    // Wraps the empty list 40 times, giving 41 nested levels. This deep value sits under keys that
    // are expected to be dropped, once inside a sample and once in the step itself.
    for (int i = 0; i < 40; ++i) deep = json::array({deep});
    json steps = json::array(
        {json{{"activeSamples", json::array({json{{"index", 3}, {"name", "clavi-3-Ab"}, {"extra", deep}}})},
              {"action", "EYE:1"},
              {"notes", deep}}});
    auto result = LevelData::load(2, score(120, steps));
    ASSERT_TRUE(result.ok()) << result.error;
    // Comparing the whole score, not single fields, makes a leftover "extra" or "notes" fail, and
    // a lost "name" too.
    EXPECT_EQ(result.levelData->musicalScore(),
              json::array({json{{"activeSamples", json::array({json{{"index", 3}, {"name", "clavi-3-Ab"}}})},
                                {"action", "EYE:1"}}}));
}

TEST(LevelData, MissingScoreObjectIsRefused) {
    testing::internal::CaptureStderr();
    // A null pointer stands for an object that was not found. It differs from a JSON null, which
    // would be a score of the wrong type. The level number goes into the message twice, once in
    // the object name.
    LevelDataLoadResult result = LevelData::load(5, std::shared_ptr<const json>());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Level 5 score refused: score object \"level5Score\" not found\n");
    EXPECT_FALSE(result.ok());
}

// At level start, a score file that did not load is refused with the loader's
// reason (one line), not as a missing object.
TEST(LevelData, ScoresThatFailedToLoadAreRefusedWithTheLoadersReason) {
    const testsupport::ScratchDir scratch("scores");
    ASSERT_TRUE(scratch.made());
    const auto root = scratch.path();
    std::filesystem::create_directories(root / "scores");
    struct Case {
        int level;
        std::string bytes;  // empty with isDirectory
        bool isDirectory;
        const char* reason;
    };
    // Cases 40 and 43 are well-formed JSON, so only their size or depth can get them refused: one
    // pads an empty list with 1,048,576 spaces, which the surrounding text pushes past 1 MB, and
    // the other closes all 5000 brackets it opens. Case 41 stops in the middle of a list, 42 is an
    // empty file, and 44 puts a directory where the file should be.
    const std::vector<Case> cases = {
        {40, "{\"tempo\": 135, \"beatActions\": [" + std::string(1u << 20, ' ') + "]}", false,
         "failed to load: cannot be read: is larger than 1 MB"},
        {41, "{\"tempo\": 135, \"beatActions\": [", false, "failed to load: not JSON"},
        {42, "", false, "failed to load: not JSON"},
        {43,
         "{\"tempo\":135,\"beatActions\":[{\"x\":" + std::string(5000, '[') + std::string(5000, ']') + "}]}",
         false, "failed to load: nested deeper than 64 levels"},
        {44, "", true, "failed to load: cannot be read: is a directory"},
    };
    // The limit is looked up in the game's own catalogue, so the size case follows the real bound.
    // Zero means that the entry was not found, and the assertion stops the test before files are
    // loaded with a meaningless limit.
    std::size_t scoreLimit = 0;
    for (const auto& entry : QuorvaleSounds.entries)
        if (entry.name == LevelData::scoreName(1)) scoreLimit = entry.limit;
    ASSERT_GT(scoreLimit, 0u);
    std::vector<platform::AssetEntry> entries;
    // The file stream is a temporary that closes at the end of its statement, so the bytes are on
    // disk before the manager reads them.
    for (const Case& c : cases) {
        const auto path = root / "scores" / (LevelData::scoreName(c.level) + ".json");
        if (c.isDirectory)
            std::filesystem::create_directory(path);
        else
            std::ofstream(path, std::ios::binary) << c.bytes;
        // Each with the bound the game's catalogue gives its scores.
        entries.push_back({LevelData::scoreName(c.level), platform::AssetKind::Object,
                           "scores/" + LevelData::scoreName(c.level) + ".json", scoreLimit});
    }
    // The manager is shared by the whole test program, so its root has to be put back. A fatal
    // assertion added between here and the restoring call would return early and leave later tests
    // reading from the scratch directory.
    const auto oldRoot = Assets::MANAGER.root();
    Assets::MANAGER.setRoot(root);
    Assets::MANAGER.enqueue(platform::AssetCatalogue{"damaged", entries});
    Assets::MANAGER.loadQueue([](double) {});
    // The loader's own messages are captured and thrown away, which keeps them out of the text
    // compared for each level below.
    testing::internal::CaptureStderr();
    // The body is empty because step does the work. The loop ends when step reports that nothing
    // is left to do.
    while (Assets::MANAGER.step()) {
    }
    testing::internal::GetCapturedStderr();
    Assets::MANAGER.setRoot(oldRoot);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        testing::internal::CaptureStderr();
        // As the game model asks at level start.
        auto result = LevelData::load(c.level, Assets::MANAGER.getObject(LevelData::scoreName(c.level)));
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(result.ok());
        // The reason is searched for anywhere in the error, since other text may stand before it.
        // The next check then ties the complete error to a single log line.
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
        EXPECT_EQ(log, "Level " + std::to_string(c.level) + " score refused: " + result.error + "\n");
    }
}

TEST(NoteType, Classes) {
    struct Case {
        const char* type;
        const char* klass;
        bool invader;
    };
    // bird and bee are both targets and invaders, so the two lookups are not opposites. "none" and
    // the empty string count as distractors, which means that a note without a real type never
    // becomes a target.
    for (const Case& c : std::vector<Case>{{"seed", "target", false},
                                           {"grow", "target", false},
                                           {"sun", "target", false},
                                           {"rain", "target", false},
                                           {"moon", "target", false},
                                           {"bird", "target", true},
                                           {"bee", "target", true},
                                           {"storm", "distractor", false},
                                           {"none", "distractor", false},
                                           {"weed", "distractor", false},
                                           {"", "distractor", false}}) {
        EXPECT_EQ(NoteType::TARGET_VALUE_LOOKUP(c.type), c.klass) << c.type;
        EXPECT_EQ(NoteType::IS_INVADER(c.type), c.invader) << c.type;
    }
    // The strings are indexed from 0, and the three checked here match in number the TUTORIAL
    // values 1 to 3 that a score may hold.
    EXPECT_EQ(TutorialData::TUTORIAL_STRINGS[0], "D");
    EXPECT_EQ(TutorialData::TUTORIAL_STRINGS[1], "K");
    EXPECT_EQ(TutorialData::TUTORIAL_STRINGS[2], "S");
}

}  // namespace
