#pragma once

// A scripted player of the real game binary, and the rules it judges the
// binary by. From a level's score it works out which letter falls when and
// plans the presses of a plan (perfect, or with misses and wrong keys); it
// writes an input script that goes from the splash to that level and answers
// its letters, runs the binary headless at the fixed frame step, and reads the
// lines the binary prints.
//
// What the results must be never comes from the game's own code: a perfect
// play scores what the game's rules promise (every letter right, a streak of
// all of them, full flow), and any other plan is worked through beat by beat
// by `judge` below, from the score and the rules of judging alone. The game's
// model runs in process only to tell on which frame each beat falls.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/model/LevelHarness.h"
#include "support/LevelTiles.h"
#include "support/SeededRecord.h"
#include "support/StoreButtons.h"
#include "support/TestOutput.h"

namespace scripted {

using modeltest::Answer;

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

// ---- the rules -------------------------------------------------------------

// The letters of each level (a letter is a sounding step of its score).
inline constexpr int kLettersOfLevel[] = {16, 49, 78, 106, 114, 128, 133, 180};

// A level played perfectly: every letter right, all of them in one streak, and
// the flow that perfect timing gives whatever the level's length.
inline Results perfectResults(int level) {
    return {level, 100, kLettersOfLevel[level - 1], 10.0};
}

// The flowers a level hands to the inventory: one on level 1, two on the others.
inline int flowersOfLevel(int level) {
    return level == 1 ? 1 : 2;
}

// The halves of the letter keys, one on each round button.
inline const std::string kLeftLetters = "QWERTASDFGZXCVB";
inline const std::string kRightLetters = "YUIOPHJKLNM";
// The letter of each sample index of a score step.
inline const std::string kLetterOfSampleIndex = "SSWWDDEEFFRRJJUUKKIILLOO";
// The letters of the three tutorial steps.
inline const std::string kTutorialLetters = "DKS";

inline bool letterOnTheLeft(const std::string& letter) {
    return !letter.empty() && kLeftLetters.find(letter[0]) != std::string::npos;
}

// One falling letter of a score.
struct Letter {
    int step = 0;
    int readTick = 0;    // the beat that reads its step
    int onTimeTick = 0;  // the beat after which its elapsed time is exactly its target
    std::string letter;
    bool tutorial = false;
};

struct Score {
    int bpm = 0;
    int steps = 0;
    std::vector<Letter> letters;
    std::vector<int> tutorialSteps;  // the steps whose action starts a tutorial step
};

// The letters a score makes: one for every step with samples, asking for the
// letter of its last sample's index, or for the tutorial letter when a
// tutorial action came before it. Step i is read on beat i - 10, and its
// letter is on time after beat i - 1 (step 0's, not aged on the first beat,
// after beat 0).
inline Score readScore(const nlohmann::json& score) {
    Score out;
    out.bpm = score.value("tempo", 0);
    const auto& steps = score.at("beatActions");
    out.steps = static_cast<int>(steps.size());
    int pendingTutorial = 0;
    for (int i = 0; i < out.steps; ++i) {
        const auto& step = steps[static_cast<std::size_t>(i)];
        const std::string action = step.value("action", "");
        static const std::regex tutorial(R"(TUTORIAL:(\d+))");
        std::smatch m;
        if (std::regex_search(action, m, tutorial)) {
            pendingTutorial = std::stoi(m[1]);
            out.tutorialSteps.push_back(i);
        }
        const auto samples = step.value("activeSamples", nlohmann::json::array());
        if (samples.empty()) continue;
        Letter letter;
        letter.step = i;
        letter.readTick = i - 10;
        letter.onTimeTick = std::max(letter.readTick, -9) + 9;
        if (pendingTutorial > 0) {
            letter.letter = kTutorialLetters.substr(static_cast<std::size_t>(pendingTutorial - 1), 1);
            letter.tutorial = true;
            pendingTutorial = 0;
        } else {
            letter.letter = kLetterOfSampleIndex.substr(
                static_cast<std::size_t>(samples.back().at("index").get<int>()), 1);
        }
        out.letters.push_back(letter);
    }
    return out;
}

// A judgment as the progression tracker receives it.
struct Judgment {
    int step = 0;  // the judged letter's step
    bool right = false;
    double error = 0;  // seconds between the letter's elapsed time and its target
};

struct Judged {
    Results results;
    std::vector<Judgment> judgments;
    int unjudged = 0;     // letters still falling when the level ended
    std::string problem;  // a plan these rules were not worked out for
};

// The plan worked through by the rules of judging, beat by beat:
// - beat c reads step c + 10; a letter ages by one eighth note on every beat
//   from the one that reads it (the first beat ages nothing), as a running sum;
// - a letter is inside its window from 8 to 12 eighth notes inclusive, and one
//   found at 12 or more on a beat is judged wrong before that beat ages the rest;
// - a press judges the oldest falling letter: right when the pressed letters
//   hold its letter and it is inside its window, otherwise wrong, except
//   during a tutorial step, when a wrong press is ignored;
// - a tutorial step runs from its action until a right answer, the next one
//   waiting its turn; the level ends on the twelfth beat after the beat that
//   read the last step, before that beat's letters are judged;
// - the tracker: accuracy is the right answers in percent, cut to a whole
//   number; the streak the longest run of right answers; the coherence level
//   (1 to 10) rises after five judgments whose mean error is below a quarter
//   of an eighth note and falls after any other five; flow is the mean of the
//   coherence levels at the start and after each five, plus an allowance.
// Presses come in the middle of an eighth note: a plan's answer to a letter
// between the beat after which it is on time and the next (a late one an eighth
// later), a tutorial letter's there too, since the clock stands still while the
// tutorial waits for it.
inline Judged judge(const Score& score, const Plan& plan, bool roundButtons) {
    Judged out;
    const double bpm = score.bpm;
    auto eighths = [bpm](int n) { return static_cast<double>(n) * 60 / bpm / 2; };
    const double eighth = eighths(1), target = eighths(10), window = eighths(2);
    const int lastTick = score.steps + 1;

    struct Press {
        int tick;
        std::string keys;  // the letters the press stands for
        bool tutorial;
    };
    std::vector<Press> presses;
    std::size_t index = 0;
    for (const Letter& l : score.letters) {
        if (l.tutorial) {
            presses.push_back({l.onTimeTick, l.letter, true});
            continue;
        }
        const Answer answer = plan(index++);
        if (answer == Answer::Missing) continue;
        // A wrong answer is another key, or the other round button.
        const bool wrong = answer == Answer::Wrong;
        std::string keys = wrong ? (l.letter == "Q" ? "Z" : "Q") : l.letter;
        if (roundButtons) keys = letterOnTheLeft(l.letter) != wrong ? kLeftLetters : kRightLetters;
        presses.push_back({l.onTimeTick + (answer == Answer::Late ? 1 : 0), keys, false});
    }
    std::stable_sort(presses.begin(), presses.end(),
                     [](const Press& a, const Press& b) { return a.tick < b.tick; });

    struct Falling {
        const Letter* letter;
        double passed = 0;
    };
    std::deque<Falling> falling;
    int streak = 0, longest = 0, right = 0, coherence = 1;
    std::vector<double> block;
    std::vector<int> history{1};
    auto record = [&](const Letter& l, bool ok, double error) {
        out.judgments.push_back({l.step, ok, error});
        streak = ok ? streak + 1 : 0;
        right += ok;
        longest = std::max(longest, streak);
        block.push_back(error);
        if (block.size() == 5) {
            double sum = 0;
            for (double e : block) sum += e;
            coherence = sum / 5 < eighth / 4 ? std::min(10, coherence + 1) : std::max(1, coherence - 1);
            history.push_back(coherence);
            block.clear();
        }
    };
    bool tutorialMode = false;
    int tutorialsWaiting = 0;
    std::size_t nextLetter = 0, nextPress = 0;
    std::size_t tutorialIndex = 0;
    for (int tick = -10; tick <= lastTick; ++tick) {
        const int step = tick + 10;
        if (tutorialIndex < score.tutorialSteps.size() && score.tutorialSteps[tutorialIndex] == step) {
            ++tutorialIndex;
            if (tutorialMode)
                ++tutorialsWaiting;
            else
                tutorialMode = true;
        }
        if (nextLetter < score.letters.size() && score.letters[nextLetter].step == step)
            falling.push_back({&score.letters[nextLetter++]});
        if (tick == lastTick) break;
        while (!falling.empty() && falling.front().passed >= target + window) {
            record(*falling.front().letter, false, std::fabs(target - falling.front().passed));
            falling.pop_front();
        }
        if (tick != -10)
            for (auto& f : falling) f.passed += eighth;
        for (; nextPress < presses.size() && presses[nextPress].tick == tick; ++nextPress) {
            const Press& press = presses[nextPress];
            if (falling.empty()) continue;
            if (tutorialMode && !press.tutorial) {
                out.problem = "a press while a tutorial step runs, on beat " + std::to_string(tick);
                continue;
            }
            const Falling oldest = falling.front();
            const bool inside = oldest.letter->tutorial ||
                                (target - window <= oldest.passed && oldest.passed <= target + window);
            const bool ok = press.keys.find(oldest.letter->letter) != std::string::npos && inside;
            if (!ok && tutorialMode) continue;
            falling.pop_front();
            if (ok && tutorialMode) {
                tutorialMode = tutorialsWaiting > 0;
                if (tutorialsWaiting > 0) --tutorialsWaiting;
            }
            record(*oldest.letter, ok, std::fabs(target - oldest.passed));
        }
    }
    out.unjudged = static_cast<int>(falling.size());
    const int judged = static_cast<int>(out.judgments.size());
    out.results.accuracy = judged == 0 ? 0 : 100 * right / judged;
    out.results.streak = longest;
    const int n = static_cast<int>(history.size());
    int allowance = 0;
    for (int k = 10 - std::min(n, 10); k <= 9; ++k) allowance += k;
    double sum = 0;
    for (int h : history) sum += h;
    out.results.flow = (sum + allowance) / n;
    return out;
}

// ---- the plan in frames ------------------------------------------------------

struct Press {
    int frame;
    std::string key;     // the key pressed
    std::string letter;  // the letter asked for (another key is a wrong answer)
    bool tutorial;       // the answer to a tutorial step
    bool operator<(const Press& o) const { return frame < o.frame; }
};

// The presses of a level in frames counted from the first frame of play
// (frame 1), and what the rules make of that play.
struct Schedule {
    std::vector<Press> presses;
    Results expected;
    // The frame on which the level handed over its results.
    int endFrame = 0;
    // Where both tracks are when the level ends, in milliseconds into their audio.
    double musicAtTheEndMs = 0;
};

// The tracks start on beat 0, 300 ms into their audio, and stand still only
// while a tutorial step waits, starting again where they were: when the level
// ends, on beat steps + 1, they have played one eighth note a beat since.
inline double musicAtTheEndMs(const Score& score) {
    return 300 + 1000.0 * (score.steps + 1) * 60 / score.bpm / 2;
}

// Each press goes in the middle of the eighth note in which its letter is on
// time, where its token reaches the line, so a frame more or less changes
// nothing. The beats' frames and the tutorial pauses, which do not depend on
// the answers, come from a run in process in which the tutorial letters are
// answered 20 frames after they land.
inline Schedule schedule(int level, const Plan& plan, bool roundButtons = false) {
    const std::string n = std::to_string(level);
    modeltest::loadAssets(
        {{"level" + n + "Backing", platform::AssetKind::Sound, "sounds/level" + n + "Backing.ogg"},
         {"level" + n + "Melody", platform::AssetKind::Sound, "sounds/level" + n + "Melody.ogg"}});
    const auto file = modeltest::scoreFile(level);
    Schedule out;
    if (!file) {
        ADD_FAILURE() << "no score for level " << level;
        return out;
    }
    const Score score = readScore(*file);
    modeltest::LevelHarness h(level, file);
    h.defaultAnswer = Answer::Missing;
    h.begin();
    h.playToEnd();
    EXPECT_FALSE(h.model) << "level " << level << " did not end in process";
    EXPECT_EQ(h.letters.size(), score.letters.size()) << "letters made in process against the score's";

    const int half = static_cast<int>(std::lround(h.eighth / 2 / modeltest::LevelHarness::kFrame));
    std::size_t index = 0;
    for (const Letter& l : score.letters) {
        if (l.tutorial) continue;
        const Answer answer = plan(index++);
        if (answer == Answer::Missing) continue;
        auto tick = h.frameOfTick.find(l.onTimeTick + (answer == Answer::Late ? 1 : 0));
        if (tick == h.frameOfTick.end()) {
            ADD_FAILURE() << "no beat " << l.onTimeTick << " in level " << level;
            continue;
        }
        std::string key = l.letter;
        if (answer == Answer::Wrong) key = key == "Q" ? "Z" : "Q";
        out.presses.push_back({tick->second + half, key, l.letter, false});
    }
    for (const auto& press : h.presses)
        if (press.tutorial) out.presses.push_back({press.frame, press.key, press.key, true});
    std::stable_sort(out.presses.begin(), out.presses.end());
    out.endFrame = h.frames;
    out.musicAtTheEndMs = musicAtTheEndMs(score);

    const Judged judged = judge(score, plan, roundButtons);
    EXPECT_EQ(judged.problem, "") << "level " << level;
    EXPECT_EQ(judged.unjudged, 0) << "letters of level " << level << " still falling at its end";
    out.expected = judged.results;
    out.expected.level = level;
    return out;
}

// ---- the script --------------------------------------------------------------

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
// bottom right corner, and take a tap here.
inline testsupport::StagePoint bottomRightButton(const Device& device) {
    return {device.width - 40, device.height - 25};
}

inline void tapBottomRightButton(std::vector<Action>& actions, int frame, const Device& device) {
    const auto point = bottomRightButton(device);
    tap(actions, frame, point.x, point.y);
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
    for (const auto& press : schedule.presses) {
        const int at = firstFrame + press.frame - 1;
        if (!device.roundButtons) {
            actions.push_back({at, "key " + press.key});
            continue;
        }
        // Each button stands for half of the letters; a wrong answer is the other one.
        const bool isLeft = letterOnTheLeft(press.letter) == (press.key == press.letter);
        tap(actions, at, isLeft ? BUTTON_INSET : device.width - BUTTON_INSET, device.height - BUTTON_INSET);
    }
    return actions;
}

// The most upgrade levels a kind can have.
inline constexpr int kUpgradeLimit = 5;

// A level from the splash, played by plan, then the results' Next and the
// store, where every flower is sold (one tap of Sell more than there are
// flowers: a spare tap on the hidden button sells nothing) and each card is
// tapped as often as it has levels to give (a locked card takes no tap), and
// Play back to the level selector. Prices only rise and the currency only falls
// once the flowers are sold, so one pass buys everything affordable. Returns
// the frame to end the run on.
inline int levelThroughTheStore(std::vector<Action>& actions, const Device& device, int level,
                                const Schedule& schedule, int flowersToSell) {
    Route route;
    const int first = firstPlayFrame(route);
    auto into = enterLevel(device, level, route);
    auto answers = answer(device, schedule, first);
    actions.insert(actions.end(), into.begin(), into.end());
    actions.insert(actions.end(), answers.begin(), answers.end());
    const int results = first + schedule.endFrame;
    tapBottomRightButton(actions, results + 150, device);  // Next
    // The store once its fade-in is over.
    const auto points = testsupport::storePoints(device.name.empty() ? "desktop" : device.name);
    int at = results + 260;
    for (int i = 0; i < flowersToSell + 1; ++i, at += 20) tap(actions, at, points.sell.x, points.sell.y);
    for (const auto& card : points.upgrade)
        for (int i = 0; i < kUpgradeLimit - 1; ++i, at += 15) tap(actions, at, card.x, card.y);
    tapBottomRightButton(actions, at + 20, device);  // Play
    return at + 200;
}

inline std::filesystem::path freshDir(const std::string& tag) {
    return testsupport::scratchDir(tag);
}

using testsupport::seedRecord;

// ---- the binary --------------------------------------------------------------

// What the game sent the GPU between "Start!" and the level's end.
struct GpuWork {
    int level = 0;
    int uploads = -1;
    int compiles = -1;
    int targets = -1;
};

// Where the level's tracks were when it ended.
struct MusicAtTheEnd {
    int level = 0;
    double backingMs = -1;
    double melodyMs = -1;
};

struct Run {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::optional<Results> results;
    std::optional<GpuWork> gpu;
    std::optional<MusicAtTheEnd> music;
};

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes the actions as an input script at `script`, in frame order.
inline void writeScript(std::vector<Action> actions, const std::filesystem::path& script) {
    std::stable_sort(actions.begin(), actions.end(),
                     [](const Action& a, const Action& b) { return a.frame < b.frame; });
    std::ofstream out(script);
    for (const auto& a : actions) out << a.frame << " " << a.line << "\n";
}

// Runs the binary on the actions, up to lastFrame (or just past the last action),
// with `dir` as its data folder.
inline Run runBinary(const Device& device, std::vector<Action> actions, const std::filesystem::path& dir,
                     int lastFrame, const std::string& screenshot = "") {
    int lastAction = 0;
    for (const auto& a : actions) lastAction = std::max(lastAction, a.frame);
    const auto script = dir / "input.txt";
    writeScript(std::move(actions), script);
    const int frames = std::max(lastFrame, lastAction + 2);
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
    static const std::regex gpu(
        R"(GPU work after Start!: level (\d+) uploads (-?\d+) compiles (-?\d+) targets (-?\d+))");
    if (std::regex_search(run.out, m, gpu))
        run.gpu = GpuWork{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
    static const std::regex music(R"(Music at the end: level (\d+) backing (-?\d+) ms melody (-?\d+) ms)");
    if (std::regex_search(run.out, m, music))
        run.music = MusicAtTheEnd{std::stoi(m[1]), std::stod(m[2]), std::stod(m[3])};
    return run;
}

// ---- what a played level must show -------------------------------------------

// The results line against what the rules give, where the music ended, and
// the GPU work of play.
inline void expectResults(const Run& run, const Results& expected, const Schedule& schedule) {
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(run.results) << "no results line:\n" << run.out << run.err;
    EXPECT_EQ(run.results->level, expected.level);
    EXPECT_EQ(run.results->accuracy, expected.accuracy);
    EXPECT_EQ(run.results->streak, expected.streak);
    // The line prints six significant digits.
    EXPECT_NEAR(run.results->flow, expected.flow, 1e-5);
    std::cout << "level " << expected.level << ": accuracy " << run.results->accuracy << " streak "
              << run.results->streak << " flow " << run.results->flow << " (the rules: " << expected.accuracy
              << ", " << expected.streak << ", " << expected.flow << ")\n";
    // The clock follows the music, so the level ends within a frame or two of
    // where the rules put the tracks.
    ASSERT_TRUE(run.music) << "no music line:\n" << run.out;
    EXPECT_EQ(run.music->level, expected.level);
    constexpr double kTwoFrames = 2000.0 / 60;
    EXPECT_NEAR(run.music->backingMs, schedule.musicAtTheEndMs, kTwoFrames) << "the backing at the end";
    EXPECT_NEAR(run.music->melodyMs, schedule.musicAtTheEndMs, kTwoFrames) << "the melody at the end";
    // Everything the level shows went to the GPU while its scene was built: a
    // picture sent, a program compiled or a render target made during play
    // stalls the frame that needs it.
    ASSERT_TRUE(run.gpu) << "no GPU line:\n" << run.out;
    EXPECT_EQ(run.gpu->level, expected.level);
    EXPECT_EQ(run.gpu->uploads, 0) << "texture uploads after Start!";
    EXPECT_EQ(run.gpu->compiles, 0) << "shader compiles after Start!";
    EXPECT_EQ(run.gpu->targets, 0) << "render targets made after Start!";
    std::cout << "level " << expected.level << ": after Start! " << run.gpu->uploads << " uploads, "
              << run.gpu->compiles << " compiles, " << run.gpu->targets << " render targets\n";
}

}  // namespace scripted
