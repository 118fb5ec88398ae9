#pragma once

// A scripted player of the real game binary: it works out from a level's score
// when each letter is on time, writes an input script that goes from the
// splash to that level and answers its letters, runs the binary headless at
// the fixed frame step, and reads the results line the binary prints.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/model/LevelHarness.h"
#include "game/view/keyboard/KeyboardButtonLettersLookup.h"
#include "game/view/keyboard/KeyboardButtonPosition.h"
#include "results/model/ResultsModel.h"
#include "support/LevelTiles.h"
#include "support/SeededRecord.h"
#include "support/TestOutput.h"

namespace scripted {

using model2test::Answer;

// What the results line says.
struct Results {
    int level = 0;
    int accuracy = -1;
    int streak = -1;
    double flow = -1;
};

// A device profile's stage as the input script addresses it.
struct Device {
    std::string name;  // "" for the desktop
    double width = 512;
    double height = 384;
    bool roundButtons = false;  // answer with taps of the round buttons, not keys
};

inline const Device DESKTOP{"", 512, 384, false};
inline const Device PHONE_480{"phone-480x320-ios", 480, 320, true};
// Physical keys work on every device; the small phone draws the fewest pixels.
inline const Device PHONE_480_KEYS{"phone-480x320-ios", 480, 320, false};
inline const Device PHONE_960{"phone-960x640-ios", 480, 320, true};

// One input action at a frame of the binary.
struct Action {
    int frame = 0;
    std::string line;  // everything after the frame
};

// The plan's answer for the i-th letter that is not a tutorial letter.
using Plan = std::function<Answer(std::size_t)>;

inline Answer perfect(std::size_t) {
    return Answer::Perfect;
}
// Every sixth letter let fall, and every sixth (three later) answered wrongly.
inline Answer missesAndWrongKeys(std::size_t i) {
    if (i % 6 == 2) return Answer::Missing;
    if (i % 6 == 5) return Answer::Wrong;
    return Answer::Perfect;
}

struct Press {
    int frame;
    std::string key;       // the key pressed
    std::string letter;    // the letter asked for (another key is a wrong answer)
    std::string noteType;  // what the letter does when answered: "seed", "rain", "moon", ...
    bool operator<(const Press& o) const { return frame < o.frame; }
};

// The presses of a level in frames counted from the first frame of play
// (frame 1), with the results the game model gives for that play.
struct Schedule {
    std::vector<Press> presses;
    Results expected;
    // The frame on which the level handed over its results.
    int endFrame = 0;
    // The flowers the level's results hand to the inventory.
    int flowers = -1;
};

inline bool letterOnTheLeft(const std::string& letter) {
    const auto left = KeyboardButtonLettersLookup::getButtonLetters(KeyboardButtonPosition::LEFT);
    return std::find(left.begin(), left.end(), letter) != left.end();
}

// Works out the presses from a first run in process (the ticks and the
// tutorial pauses do not depend on the answers), then plays those very
// presses in process again for the results the binary must give: the model is
// deterministic. Each press goes in the middle of the eighth note in which its
// letter is on time, where its token reaches the line, so a frame more or
// less changes nothing.
inline Schedule schedule(int level, const Plan& plan, bool roundButtons = false) {
    const std::string n = std::to_string(level);
    model2test::loadAssets(
        {{"level" + n + "Backing", platform::AssetKind::Sound, "sounds/level" + n + "Backing.ogg"},
         {"level" + n + "Melody", platform::AssetKind::Sound, "sounds/level" + n + "Melody.ogg"}});
    model2test::LevelHarness h(level, model2test::scoreFile(level));
    h.defaultAnswer = Answer::Missing;
    h.begin();
    h.playToEnd();
    Schedule out;
    EXPECT_FALSE(h.model) << "level " << level << " did not end in process";

    const int half = static_cast<int>(std::lround(h.eighth / 2 / model2test::LevelHarness::kFrame));
    std::size_t index = 0;
    for (const auto& note : h.letters) {
        if (h.isTutorial(note)) continue;
        const Answer answer = plan(index++);
        if (answer == Answer::Missing) continue;
        // Aged on the tick that read it (the pre-roll's first tick ages
        // nothing), a letter is on time nine ticks after its first ageing.
        const int readTick = h.tickOfAddNote.at(note);
        const int onTimeTick = std::max(readTick, -9) + 9 + (answer == Answer::Late ? 1 : 0);
        auto tick = h.frameOfTick.find(onTimeTick);
        if (tick == h.frameOfTick.end()) continue;
        std::string key = note->letterText;
        if (answer == Answer::Wrong) key = key == "Q" ? "Z" : "Q";
        out.presses.push_back({tick->second + half, key, note->letterText,
                               note->scoreNoteVO ? note->scoreNoteVO->noteType : ""});
    }
    // The replay's own player presses the tutorial letters as before; the
    // binary's script presses them where it did.
    model2test::LevelHarness replay(level, model2test::scoreFile(level));
    replay.defaultAnswer = Answer::Missing;
    for (const auto& press : out.presses) {
        if (!roundButtons) {
            replay.scriptedPresses.push_back({press.frame, {press.key}});
            continue;
        }
        // A button stands for all the letters of its side; a wrong answer is the other side.
        const bool left = letterOnTheLeft(press.letter) == (press.key == press.letter);
        replay.scriptedPresses.push_back(
            {press.frame, KeyboardButtonLettersLookup::getButtonLetters(
                              left ? KeyboardButtonPosition::LEFT : KeyboardButtonPosition::RIGHT)});
    }
    for (const auto& press : h.presses)
        if (press.tutorial) out.presses.push_back({press.frame, press.key, press.key, ""});
    std::stable_sort(out.presses.begin(), out.presses.end());
    replay.begin();
    replay.playToEnd();
    out.endFrame = replay.frames;
    EXPECT_FALSE(replay.model) << "level " << level << " did not end in the replay";
    if (replay.nextScene)
        if (auto results = std::dynamic_pointer_cast<ResultsModel>(replay.nextScene->model))
            if (auto vo = results->levelResultsVO()) {
                out.expected = {vo->level, vo->accuracyPercentage, vo->longestStreak, vo->flowScore};
                out.flowers = static_cast<int>(vo->flowerData.size());
            }
    return out;
}

// The frames of the way into a level.
struct Route {
    int splashStart = 200;  // the splash's Start is tapped
    int chooseLevel = 300;  // the level's tile is tapped on the level selector
    int gameStart = 460;    // the "Start!" alert's button is tapped
};

inline void tap(std::vector<Action>& actions, int frame, double x, double y) {
    std::ostringstream down, up;
    down << "touch " << x << " " << y << " began";
    up << "touch " << x << " " << y << " ended";
    actions.push_back({frame, down.str()});
    actions.push_back({frame + 1, up.str()});
}

// The splash's Start, the results' Next and the store's Play all sit in the
// bottom right corner.
inline void tapBottomRightButton(std::vector<Action>& actions, int frame, const Device& device) {
    tap(actions, frame, device.width - 40, device.height - 25);
}

inline std::vector<Action> enterLevel(const Device& device, int level, const Route& route) {
    std::vector<Action> actions;
    tapBottomRightButton(actions, route.splashStart, device);
    const auto tile = testsupport::levelTilePoint(device.name.empty() ? "desktop" : device.name, level);
    tap(actions, route.chooseLevel, tile.x, tile.y);
    // The "Start!" alert's button is in the middle of the stage.
    tap(actions, route.gameStart, device.width / 2, device.height / 2);
    return actions;
}

// The first frame of play: the one on which the "Start!" button is released.
inline int firstPlayFrame(const Route& route) {
    return route.gameStart + 1;
}

inline std::vector<Action> answer(const Device& device, const Schedule& schedule, int firstFrame) {
    // The round buttons' centres lie this far in from the bottom corners.
    constexpr double BUTTON_INSET = 30 + 55;
    std::vector<Action> actions;
    for (const auto& [frame, key, letter, noteType] : schedule.presses) {
        const int at = firstFrame + frame - 1;
        if (!device.roundButtons) {
            actions.push_back({at, "key " + key});
            continue;
        }
        // Each button stands for half of the letters; a wrong answer is the other one.
        const bool isLeft = letterOnTheLeft(letter) == (key == letter);
        tap(actions, at, isLeft ? BUTTON_INSET : device.width - BUTTON_INSET, device.height - BUTTON_INSET);
    }
    return actions;
}

inline std::filesystem::path freshDir(const std::string& tag) {
    return testsupport::scratchDir(tag);
}

using testsupport::seedRecord;

struct Run {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::optional<Results> results;
};

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the binary on the actions, up to lastFrame (or just past the last action).
inline Run runBinary(const Device& device, std::vector<Action> actions, const std::filesystem::path& dir,
                     int lastFrame, const std::string& screenshot = "") {
    std::stable_sort(actions.begin(), actions.end(),
                     [](const Action& a, const Action& b) { return a.frame < b.frame; });
    const auto script = dir / "input.txt";
    {
        std::ofstream out(script);
        for (const auto& a : actions) out << a.frame << " " << a.line << "\n";
    }
    const int frames = std::max(lastFrame, actions.empty() ? 0 : actions.back().frame + 2);
    Run run;
    const char* binary = std::getenv("BRISOLEN_BINARY");
    if (!binary) {
        ADD_FAILURE() << "BRISOLEN_BINARY is not set";
        return run;
    }
    std::ostringstream cmd;
    // The software renderer takes every core by default; tests run several
    // binaries at once, so each gets two threads.
    cmd << "LP_NUM_THREADS=2 XDG_DATA_HOME='" << dir.string() << "' '" << binary << "' --input '"
        << script.string() << "' --frames " << frames;
    if (!device.name.empty()) cmd << " --device " << device.name;
    if (!screenshot.empty()) cmd << " --screenshot '" << screenshot << "'";
    cmd << " > '" << (dir / "stdout.txt").string() << "' 2> '" << (dir / "stderr.txt").string() << "'";
    const int status = std::system(cmd.str().c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readText(dir / "stdout.txt");
    run.err = readText(dir / "stderr.txt");
    static const std::regex line(R"(Results: level (\d+) accuracy (-?\d+) streak (-?\d+) flow ([-0-9.e]+))");
    std::smatch m;
    if (std::regex_search(run.out, m, line))
        run.results = Results{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stod(m[4])};
    return run;
}

}  // namespace scripted
