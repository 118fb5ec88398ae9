/*
 * Checks the score rules in two ways: by feeding hand-built scores to ScoreValidator, and by
 * reading the shipped level files and testing their contents. The first tests start from one sound
 * 20-step score, change a copy of it and look at the error texts that come back. The shipped-score
 * tests load each level's JSON, run it through the same validator, and then measure length, rhythm
 * and letter use, comparing a level with the one before it. Those comparisons carry state from one
 * pass of the loop to the next, so the levels must be visited in ascending order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assetgen/ScoreValidator.h"
#include "assets/QuorvaleContent.h"

namespace {

using assetgen::ScoreValidator;
using nlohmann::json;

// Builds an activeSamples list whose names agree with their indices, so a test that wants a
// mismatch has to edit the result. Indices are expected to be zero or more, since each one is used
// to look up the name table.
json samples(std::initializer_list<int> indices) {
    json list = json::array();
    for (int i : indices) {
        static const char* names[] = {"F", "Gb", "G", "Ab", "A", "Bb", "B", "C", "Db", "D", "Eb", "E"};
        // The table starts at F but the octave number steps up at C, so the borders lie at 7 and
        // 19 rather than at multiples of 12. Index 0 gives xylophone-3-F, 7 gives xylophone-4-C,
        // 18 gives xylophone-4-B and 19 gives xylophone-5-C.
        int octave = i < 7 ? 3 : i < 19 ? 4 : 5;
        list.push_back({{"name", std::string("xylophone-") + std::to_string(octave) + "-" + names[i % 12]},
                        {"index", i}});
    }
    return list;
}

// Twenty steps of level 2: sounding on 4, 8 and 12, the first step choosing its collection.
json soundScore() {
    json steps = json::array();
    for (int i = 0; i < 20; ++i) {
        // The sounding steps are four apart and end well before step 18, which keeps clear of the
        // rules on neighbouring letters and on the two silent closing steps.
        bool sounds = i == 4 || i == 8 || i == 12;
        steps.push_back({{"activeSamples", sounds ? samples({0, 4, 7}) : json::array()}, {"action", ""}});
    }
    // Collection 2 is among the modes level 2 allows, so tests that use this score unchanged must
    // validate it as level 2; level 1 or 5 would refuse it.
    steps[0]["action"] = "NOTE_TYPE_COLLECTION:2,TORUS:6";
    return {{"tempo", 120}, {"beatActions", steps}};
}

// Gives an empty string when there are no errors. Comparing with "" therefore means "valid", and a
// failing comparison prints the messages themselves.
std::string joined(const std::vector<std::string>& errors) {
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    return all;
}

TEST(ScoreValidator, AcceptsASoundScoreAndItsHarmlessVariants) {
    EXPECT_EQ(joined(ScoreValidator::validate(soundScore(), 2)), "");
    json nulls = soundScore();
    // A null action, a missing action and a missing activeSamples must all pass as "nothing here",
    // the same as an empty string or an empty list.
    nulls["beatActions"][3]["action"] = nullptr;
    nulls["beatActions"][5].erase("action");
    nulls["beatActions"][6].erase("activeSamples");
    // Four samples is the largest chord allowed. Step 14 has silent neighbours at 13 and 15 and
    // comes before the closing steps 18 and 19, so the chord size is the only thing being tried.
    nulls["beatActions"][14]["activeSamples"] = samples({0, 4, 7, 11});  // a four-note chord, two steps on
    // COLOR:0 and TORUS:10 sit on the edges of their ranges, 0 to 3 and 1 to 10, and EYE shows
    // that a negative value can be legal. The items are joined by commas without blanks, as the
    // validator demands.
    nulls["beatActions"][16]["action"] = "EYE:-3,COLOR:0,TORUS:10";
    EXPECT_EQ(joined(ScoreValidator::validate(nulls, 2)), "");
}

struct BrokenScore {
    const char* what;
    int level;
    // Edits the score in place, so it must be given a copy that no other case uses.
    std::function<void(json&)> breakIt;
    // Matched as a substring of the joined errors, so it may stop before a part that the case does
    // not pin down, such as the list of known action keys.
    const char* message;
};

// Most cases break level 2's score. The weather cases also use levels 5 and 1, because the same
// collection can be legal on one level and refused on another: mode 2 passes on level 2 but not on
// level 5.
TEST(ScoreValidator, RefusesEachBrokenScoreWithItsReason) {
    const BrokenScore cases[] = {
        {"no tempo", 2, [](json& s) { s.erase("tempo"); }, "\"tempo\" is missing"},
        {"zero tempo", 2, [](json& s) { s["tempo"] = 0; }, "\"tempo\" must be a positive integer, not 0"},
        {"negative tempo", 2, [](json& s) { s["tempo"] = -90; }, "must be a positive integer"},
        {"fractional tempo", 2, [](json& s) { s["tempo"] = 120.5; }, "must be a positive integer, not 120.5"},
        {"tempo as text", 2, [](json& s) { s["tempo"] = "120"; }, "must be a positive integer"},
        {"tempo too fast", 2, [](json& s) { s["tempo"] = 2294; },
         "\"tempo\" 2294 is faster than the beat clock"},
        {"no steps", 2, [](json& s) { s.erase("beatActions"); }, "\"beatActions\" must be an array"},
        {"ten steps", 2,
         [](json& s) { s["beatActions"].erase(s["beatActions"].begin() + 10, s["beatActions"].end()); },
         "the score has 10 steps; it needs more than 10"},
        {"five samples", 2,
         [](json& s) {
             // These five indices are distinct, in range and correctly named, so the count is the
             // only thing wrong with the chord.
             s["beatActions"][8]["activeSamples"] = samples({0, 2, 4, 7, 9});
         },
         "step 8: has 5 samples; at most 4"},
        {"index above range", 2, [](json& s) { s["beatActions"][8]["activeSamples"][1]["index"] = 24; },
         "step 8: sample index 24 is outside 0 to 23"},
        {"negative index", 2, [](json& s) { s["beatActions"][8]["activeSamples"][0]["index"] = -1; },
         "step 8: sample index -1 is outside 0 to 23"},
        {"samples not a list", 2, [](json& s) { s["beatActions"][8]["activeSamples"] = "xylophone-3-F"; },
         "step 8: \"activeSamples\" must be an array"},
        {"unknown instrument", 2,
         [](json& s) { s["beatActions"][8]["activeSamples"][0]["name"] = "kazoo-3-F"; },
         "step 8: sample \"kazoo-3-F\" names no known instrument"},
        {"name and index disagree", 2,
         [](json& s) { s["beatActions"][8]["activeSamples"][0]["name"] = "xylophone-3-G"; },
         "step 8: sample \"xylophone-3-G\" does not match its index 0 (\"xylophone-3-F\")"},
        {"unknown key", 2, [](json& s) { s["beatActions"][3]["action"] = "SPIN:2"; },
         "step 3: action key \"SPIN\" is not one of"},
        {"lower-case key", 2, [](json& s) { s["beatActions"][3]["action"] = "torus:2"; },
         "step 3: action key \"torus\" is not one of"},
        {"blank after comma", 2, [](json& s) { s["beatActions"][3]["action"] = "TORUS:2, COLOR:1"; },
         "step 3: action \"TORUS:2, COLOR:1\" contains a blank"},
        {"trailing comma", 2, [](json& s) { s["beatActions"][3]["action"] = "TORUS:2,"; },
         "step 3: action \"TORUS:2,\" has an empty item"},
        {"repeated key", 2, [](json& s) { s["beatActions"][3]["action"] = "TORUS:6,TORUS:9"; },
         "step 3: action key TORUS is repeated"},
        {"missing value", 2, [](json& s) { s["beatActions"][3]["action"] = "COLOR"; },
         "step 3: action COLOR needs one integer value, not \"COLOR\""},
        {"fractional value", 2, [](json& s) { s["beatActions"][3]["action"] = "TORUS:2.5"; },
         "step 3: action TORUS needs one integer value"},
        {"two colons", 2, [](json& s) { s["beatActions"][3]["action"] = "TORUS:2:3"; },
         "step 3: action TORUS needs one integer value"},
        {"torus zero", 2, [](json& s) { s["beatActions"][3]["action"] = "TORUS:0"; },
         "step 3: action TORUS value 0 is outside 1 to 10"},
        {"torus eleven", 2, [](json& s) { s["beatActions"][3]["action"] = "TORUS:11"; },
         "step 3: action TORUS value 11 is outside 1 to 10"},
        {"colour four", 2, [](json& s) { s["beatActions"][3]["action"] = "COLOR:4"; },
         "step 3: action COLOR value 4 is outside 0 to 3"},
        {"tutorial four", 2, [](json& s) { s["beatActions"][16]["action"] = "TUTORIAL:4"; },
         "step 16: action TUTORIAL value 4 is outside 1 to 3"},
        {"collection six", 2, [](json& s) { s["beatActions"][0]["action"] = "NOTE_TYPE_COLLECTION:6"; },
         "step 0: action NOTE_TYPE_COLLECTION value 6 is outside 0 to 5"},
        {"action not text", 2, [](json& s) { s["beatActions"][3]["action"] = 7; },
         "step 3: \"action\" must be a string or null"},
        {"moon where only sun and rain are prepared", 2,
         [](json& s) { s["beatActions"][0]["action"] = "NOTE_TYPE_COLLECTION:3"; },
         "step 0: note-type collection 3 brings weather that level 2 does not prepare"},
        {"rain on a sunny level", 5,
         [](json& s) { s["beatActions"][0]["action"] = "NOTE_TYPE_COLLECTION:2"; },
         "note-type collection 2 brings weather that level 5 does not prepare"},
        {"any weather on the first level", 1,
         [](json& s) { s["beatActions"][0]["action"] = "NOTE_TYPE_COLLECTION:1"; },
         "note-type collection 1 brings weather that level 1 does not prepare"},
        {"a letter just before a tutorial", 2, [](json& s) { s["beatActions"][15]["action"] = "TUTORIAL:1"; },
         "step 4: sounds within the 11 steps before the tutorial step 15"},
        {"a letter right before a tutorial", 2,
         [](json& s) { s["beatActions"][13]["action"] = "TUTORIAL:2"; },
         "step 12: sounds within the 11 steps before the tutorial step 13"},
        {"last step sounds", 2, [](json& s) { s["beatActions"][19]["activeSamples"] = samples({7}); },
         "step 19: sounds, but the last two steps must be silent"},
        {"second-to-last step sounds", 2,
         [](json& s) { s["beatActions"][18]["activeSamples"] = samples({7}); },
         "step 18: sounds, but the last two steps must be silent"},
        {"neighbouring letters", 2, [](json& s) { s["beatActions"][9]["activeSamples"] = samples({7}); },
         "step 9: sounds right after step 8"},
        {"a step that is not an object", 2, [](json& s) { s["beatActions"][5] = json::array(); },
         "step 5: is not an object"},
    };
    for (const BrokenScore& c : cases) {
        // Built anew for each case, so that one case's damage does not reach the next.
        json score = soundScore();
        c.breakIt(score);
        std::string errors = joined(ScoreValidator::validate(score, c.level));
        // One edit may cause several errors, so only the presence of the expected text is tested.
        // A tutorial on step 15, for example, has steps 4, 8 and 12 all within the 11 steps before
        // it, and the case looks for step 4.
        EXPECT_NE(errors.find(c.message), std::string::npos)
            << c.what << ": expected \"" << c.message << "\" among:\n"
            << errors;
    }
}

TEST(ScoreValidator, TutorialClearanceLetsEarlierTutorialStepsSoundAndStopsAtTheStart) {
    json steps = json::array();
    for (int i = 0; i < 30; ++i) steps.push_back({{"activeSamples", json::array()}, {"action", ""}});
    // Step 0 lies within 11 steps of the tutorial on 8, and step 8 within 11 of the one on 12.
    // Both may sound because they are tutorial steps themselves. For the tutorial on step 0 there
    // is nothing earlier to look at.
    for (int i : {0, 8, 12}) steps[i]["activeSamples"] = samples({4, 7, 12});
    steps[0]["action"] = "TUTORIAL:1";
    steps[8]["action"] = "TUTORIAL:2";
    steps[12]["action"] = "TUTORIAL:3";
    steps[24]["activeSamples"] = samples({4});  // exactly 12 steps after the last tutorial: clear
    json score{{"tempo", 135}, {"beatActions", steps}};
    EXPECT_EQ(joined(ScoreValidator::validate(score, 1)), "");

    // Step 1 carries no tutorial, so the exception does not cover it. It also follows the sounding
    // step 0, so this one edit breaks two rules, and both must be reported in the same result.
    score["beatActions"][1]["activeSamples"] = samples({4});  // step 1 is within 11 of tutorial step 8
    std::string errors = joined(ScoreValidator::validate(score, 1));
    EXPECT_NE(errors.find("step 1: sounds within the 11 steps before the tutorial step 8"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("step 1: sounds right after step 0"), std::string::npos) << errors;
}

// The vectors are compared element by element, so the modes must come back in ascending order
// without repeats. These lists are what the weather cases above rest on: level 2 lacks 3, level 5
// lacks 2 and level 1 lacks 1.
TEST(ScoreValidator, CollectionModesFollowEachLevelsWeather) {
    using Modes = std::vector<int>;
    EXPECT_EQ(ScoreValidator::allowedCollectionModes(1), (Modes{0}));
    EXPECT_EQ(ScoreValidator::allowedCollectionModes(2), (Modes{0, 1, 2, 5}));
    EXPECT_EQ(ScoreValidator::allowedCollectionModes(3), (Modes{0, 5}));
    EXPECT_EQ(ScoreValidator::allowedCollectionModes(5), (Modes{0, 1}));
    EXPECT_EQ(ScoreValidator::allowedCollectionModes(7), (Modes{0, 3, 4, 5}));
    EXPECT_EQ(ScoreValidator::allowedCollectionModes(8), (Modes{0, 5}));
}

// Without BRISOLEN_ASSETS the path is relative to the working directory, so the tests must then be
// started where "assets" can be found.
json shippedScore(int level) {
    const char* assets = std::getenv("BRISOLEN_ASSETS");
    std::filesystem::path path = std::filesystem::path(assets ? assets : "assets") / "scores" /
                                 ("level" + std::to_string(level) + "Score.json");
    std::ifstream file(path);
    // ADD_FAILURE records the failure and carries on, since the fatal gtest macros cannot be used
    // in a function that returns a value. The caller then receives an empty object.
    if (!file) ADD_FAILURE() << "missing " << path;
    return file ? json::parse(file) : json::object();
}

// Lists, in ascending order, the steps with at least one sample. A step without activeSamples
// counts as silent.
std::vector<int> soundingSteps(const json& score) {
    std::vector<int> steps;
    for (std::size_t i = 0; i < score["beatActions"].size(); ++i) {
        if (!score["beatActions"][i].value("activeSamples", json::array()).empty())
            steps.push_back(static_cast<int>(i));
    }
    return steps;
}

TEST(ShippedScores, LevelOneIsTheTutorialScore) {
    json score = shippedScore(1);
    ASSERT_EQ(score["tempo"], 135);
    // An ASSERT, because the loop below indexes all 120 steps.
    ASSERT_EQ(score["beatActions"].size(), 120u);
    EXPECT_EQ(soundingSteps(score),
              (std::vector<int>{0, 8, 12, 16, 32, 40, 44, 48, 64, 72, 76, 80, 88, 96, 104, 112}));
    for (int step : soundingSteps(score)) {
        const json& chord = score["beatActions"][step]["activeSamples"];
        EXPECT_EQ(chord.size(), step == 88 ? 4u : 3u) << "step " << step;
        // rfind with position 0 can match only at the start of the string, so this is a "starts
        // with" test.
        for (const json& s : chord) EXPECT_EQ(s["name"].get<std::string>().rfind("xylophone-", 0), 0u);
    }
    for (std::size_t i = 0; i < 120; ++i) {
        // A step without an action reads as "", but a null action would throw here, although the
        // validator accepts one.
        std::string action = score["beatActions"][i].value("action", "");
        std::string expected = i == 0 ? "TUTORIAL:1" : i == 8 ? "TUTORIAL:2" : i == 12 ? "TUTORIAL:3" : "";
        EXPECT_EQ(action, expected) << "step " << i;
    }
}

TEST(ShippedScores, FixedFactsOfTheOtherLevelsHoldAndEveryScoreValidates) {
    // Levels without an entry here skip the comparison of the first action but still go through
    // the other checks.
    const std::map<int, std::string> firstActions = {
        {2, "NOTE_TYPE_COLLECTION:2,TORUS:6"}, {3, "NOTE_TYPE_COLLECTION:5"},
        {4, "NOTE_TYPE_COLLECTION:2,TORUS:2"}, {5, "NOTE_TYPE_COLLECTION:1"},
        {6, "NOTE_TYPE_COLLECTION:1"},         {7, "NOTE_TYPE_COLLECTION:4,TORUS:7"},
        {8, "NOTE_TYPE_COLLECTION:5,TORUS:6"}};
    double previousSeconds = 0;
    for (int level = 1; level <= QuorvaleContent::levelCount(); ++level) {
        json score = shippedScore(level);
        EXPECT_EQ(joined(ScoreValidator::validate(score, level)), "") << "level " << level;
        // Level 1 is left out because its tutorial begins with a sound on step 0.
        if (level >= 2) {
            if (auto first = firstActions.find(level); first != firstActions.end()) {
                EXPECT_EQ(score["beatActions"][0].value("action", ""), first->second) << "level " << level;
            }
            EXPECT_TRUE(score["beatActions"][0]["activeSamples"].empty())
                << "level " << level << " step 0 sounds";
        }
        // A step is half a beat, or 30 / tempo seconds. Level 1 has 120 steps at tempo 135 and so
        // lasts about 26.7 s, which is why the 55 to 125 s limits below start at level 2.
        double seconds =
            30.0 * static_cast<double>(score["beatActions"].size()) / score["tempo"].get<double>();
        EXPECT_GT(seconds, previousSeconds) << "level " << level << " is not longer than the one before";
        if (level >= 2) {
            EXPECT_GE(seconds, 55.0) << "level " << level;
            EXPECT_LE(seconds, 125.0) << "level " << level;
        }
        previousSeconds = seconds;
    }
    EXPECT_EQ(shippedScore(4)["tempo"], 150);
    EXPECT_EQ(shippedScore(5)["beatActions"][64].value("action", ""), "TORUS:8");
}

// What a level asks of the player, from its score.
struct Demand {
    // Taken over the whole score, silent steps and tail included.
    double lettersPerSecond = 0;
    int letters = 0;         // distinct letters that fall
    double sideChanges = 0;  // share of letters on the other side from the one before
    int rhythmCells = 0;     // distinct bar rhythms (which of a bar's eight steps sound)
    double tailSeconds = 0;  // from the last letter's step to the level's end
    // Letter numbers 0 to 11, kept as a set so that the letters of several levels can be merged.
    std::set<int> letterSet;
};

// Measures a score in one pass over its steps and a second over the letters found. Each step must
// have an activeSamples key, because the lookup on a const json has no default.
Demand demandOf(const json& score) {
    Demand d;
    const auto& steps = score["beatActions"];
    const double eighth = 30.0 / score["tempo"].get<double>();
    std::vector<int> indices;
    std::set<std::vector<bool>> cells;
    std::vector<bool> cell;
    // Stays -1 if nothing sounds, which makes the tail below come out as the full length of the
    // score.
    int last = -1;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const json& samples = steps[i]["activeSamples"];
        cell.push_back(!samples.empty());
        // Closes a bar after eight steps, or at the end of the score. A shorter last bar is stored
        // with its own length and so counts as a rhythm different from any full bar.
        if (cell.size() == 8 || i + 1 == steps.size()) {
            cells.insert(cell);
            cell.clear();
        }
        if (samples.empty()) continue;
        // A chord counts as one letter, taken from the last sample in its list.
        indices.push_back(samples.back()["index"].get<int>());
        last = static_cast<int>(i);
    }
    int changes = 0;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        d.letterSet.insert(indices[i] / 2);  // two neighbouring indices share a letter
        // Indices 0 to 11 are one side and 12 to 23 the other, so going from 11 to 12 is a change
        // while 0 to 11 is not.
        if (i > 0 && (indices[i] >= 12) != (indices[i - 1] >= 12)) ++changes;
    }
    d.lettersPerSecond = static_cast<double>(indices.size()) / (static_cast<double>(steps.size()) * eighth);
    d.letters = static_cast<int>(d.letterSet.size());
    // n letters have n - 1 transitions. With fewer than two letters there are none, and the test
    // avoids dividing by zero.
    d.sideChanges = indices.size() > 1 ? changes / static_cast<double>(indices.size() - 1) : 0;
    d.rhythmCells = static_cast<int>(cells.size());
    // The size is cast to int first because last can be -1. Level 1 last sounds on step 112 of 0
    // to 119, which leaves 7 steps, or about 1.6 s.
    d.tailSeconds = static_cast<double>(static_cast<int>(steps.size()) - 1 - last) * eighth;
    return d;
}

// From level 4 on each level asks at least as much as the one before, every level ends soon after
// its last letter, and over the game every letter falls.
TEST(ShippedScores, LevelsGrowInDemandEndSoonAfterTheirLastLetterAndUseEveryLetter) {
    std::set<int> everyLetter;
    Demand previous;
    for (int level = 1; level <= QuorvaleContent::levelCount(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Demand d = demandOf(shippedScore(level));
        everyLetter.insert(d.letterSet.begin(), d.letterSet.end());
        EXPECT_LE(d.tailSeconds, 4.0);
        // Level 5 is the first to be compared, with level 4 as its baseline. Equal values pass, so
        // a level may match the one before but not fall below it.
        if (level >= 5) {
            EXPECT_GE(d.lettersPerSecond, previous.lettersPerSecond);
            EXPECT_GE(d.letters, previous.letters);
            EXPECT_GE(d.sideChanges, previous.sideChanges);
            EXPECT_GE(d.rhythmCells, previous.rhythmCells);
            EXPECT_EQ(d.letters, 12);
        }
        // Updated on every level, including those not compared, so that level 5 finds level 4's
        // values here.
        previous = d;
    }
    EXPECT_EQ(everyLetter.size(), 12u);
}

}  // namespace
