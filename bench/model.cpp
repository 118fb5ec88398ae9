// The gameplay model stepping through a long score: the beat clock on a manual
// stage, the score stepper with its note-type chooser, the falling letters and
// the progression tracker, wired as the game model wires them. Nobody answers,
// so every letter is judged when its window passes. Prints the time of the
// whole level and per tick; the target is under 20 ms for 2,000 steps.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "../tests/game/model/LevelDriver.h"

namespace {

nlohmann::json longScore(int steps) {
    nlohmann::json beatActions = nlohmann::json::array();
    for (int i = 0; i < steps; ++i) {
        nlohmann::json samples = nlohmann::json::array();
        if (i % 2 == 0) {
            for (int k = 0; k < 3; ++k)
                samples.push_back({{"name", "clavi-3-F"}, {"index", (i * 7 + k * 4) % 24}});
        }
        nlohmann::json step = {{"activeSamples", samples}, {"action", nullptr}};
        if (i == 0)
            step["action"] = "NOTE_TYPE_COLLECTION:2,TORUS:6";
        else if (i % 64 == 0)
            step["action"] = "TORUS:" + std::to_string(1 + (i / 64) % 10) + ",COLOR:1";
        beatActions.push_back(step);
    }
    return {{"tempo", 150}, {"beatActions", beatActions}};
}

double runOnce(const nlohmann::json& score, double dt, int& ticks, int& frames) {
    auto level = LevelData::load(5, score).levelData;
    modeltest::LevelDriver driver(level);
    driver.record = false;
    auto start = std::chrono::steady_clock::now();
    driver.start();
    frames = driver.runToEnd(dt);
    auto end = std::chrono::steady_clock::now();
    ticks = driver.ticks;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

int main() {
    const int steps = 2000;
    nlohmann::json score = longScore(steps);
    struct Run {
        const char* name;
        double dt;
    };
    for (Run run : {Run{"60 fps frames", 1.0 / 60}, Run{"one tick per frame", 0.2 + 1e-9}}) {
        std::vector<double> times;
        int ticks = 0;
        int frames = 0;
        for (int rep = 0; rep < 7; ++rep) times.push_back(runOnce(score, run.dt, ticks, frames));
        std::sort(times.begin(), times.end());
        double median = times[times.size() / 2];
        std::printf(
            "model, %d-step score, %s: %d ticks in %d frames, median %.2f ms (min %.2f), %.2f us per tick, "
            "%.1f%% of the 20 ms target\n",
            steps, run.name, ticks, frames, median, times.front(), 1000 * median / ticks, 100 * median / 20);
    }
    return 0;
}
