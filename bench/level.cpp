// One whole level played headless (no rendering, no sound device needed): the
// game model, its beat clock, garden, invaders and band watcher driven frame by
// frame at 60 fps by a player who answers every letter on its beat.
// Target: a 2-minute level (level 7, 352 steps at 96 bpm) in under 50 ms.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/utils/AudioUtils.h"
#include "game/model/GameModel.h"
#include "game/model/frequencyFerret/FrequencyFerret.h"
#include "game/model/noteDropModel/NoteDropModel.h"
#include "game/model/vo/LevelResultsVO.h"
#include "platform/app/Environment.h"
#include "platform/app/Runtime.h"
#include "platform/display/Stage.h"
#include "results/model/ResultsModel.h"

namespace {

using Clock = std::chrono::steady_clock;

// The outcome of one playthrough: ms is wall-clock time, simulatedSeconds is the game time those
// frames stand for.
struct Run {
    double ms = 0;
    double simulatedSeconds = 0;
    int frames = 0;
    // Stays -1 when the frame cap ends the run before a nextScene event delivers results.
    int accuracy = -1;
};

// Plays a level from init to its nextScene event. The listener captures the local model pointer by
// reference, so resetting it there is what ends the frame loop below.
Run playLevel(int level, const std::shared_ptr<const nlohmann::json>& score, bool mixerSpectrum) {
    auto stage = std::make_shared<platform::Stage>(512, 384);
    platform::Environment::current().stage = stage;
    auto native = std::make_shared<platform::NativeEventDispatcher>();
    auto model = std::make_shared<GameModel>(level, stage, native, 512, platform::Runtime::musicKeepsTime);
    model->setScore(score);
    std::shared_ptr<LevelResultsVO> results;
    model->addEventListener("update", [&](platform::Event& e) {
        auto vo = e.dataAs<OrvaneVO>();
        if (vo->type == "alert") {
            // Alerts are answered at once, with an empty argument, so no frames are spent waiting
            // for a tap.
            std::static_pointer_cast<OrvaneAlertVO>(vo)->callback({});
        } else if (vo->type == "gameStart") {
            model->startGame();
        } else if (vo->type == "gameComplete") {
            // The nextScene branch resets model; this second reference keeps the object alive
            // until close() returns, even if that event arrives during the call.
            auto keep = model;
            keep->close();
        } else if (vo->type == "nextScene") {
            auto next = std::static_pointer_cast<OrvaneNextSceneVO>(vo);
            // The results are taken out before the reset, since they are read only after the loop.
            results = std::static_pointer_cast<ResultsModel>(next->model)->levelResultsVO();
            model.reset();
        }
    });

    Run run;
    // Timing covers init() as well as the frames, but not the construction of the stage and model
    // above.
    auto start = Clock::now();
    model->init();
    if (!mixerSpectrum) {
        // Silence without asking the mixer: what the model itself costs.
        model->frequencyFerret()->setSpectrumSource(
            [](FrequencyFerret::Spectrum out) { std::fill(out.begin(), out.end(), 0.0f); });
    }
    double eighth = AudioUtils::convertEighthNoteToSeconds(model->levelData()->bpm(), 1);
    model->queueForStart();
    const double dt = 1.0 / 60;
    // The cap is 36,000 frames, ten simulated minutes, so a level that does not finish still ends
    // the loop.
    while (model && run.frames < 60 * 600) {
        stage->advanceTime(dt);
        platform::EnterFrameEvent nativeFrame(dt);
        native->invokeListeners(nativeFrame);
        ++run.frames;
        // Either the stage's step or the native frame event may have ended the level, so model is
        // tested again before use.
        if (!model) break;
        auto& drops = model->noteDropModel();
        // Rounding makes this true from 9.5 up to 10.5 eighths, so a frame need not land exactly
        // on the beat: 9.6 rounds to 10 and is answered, 9.4 waits for a later frame.
        if (drops->active() && std::lround(drops->activeNoteDropVO()->passedTime / eighth) == 10) {
            // An answer can lead to the reset too, hence the extra reference for the length of the
            // call.
            auto keep = model;
            keep->validateKeyboardAlpha({drops->activeNoteDropVO()->letterText});
        }
    }
    run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.simulatedSeconds = run.frames * dt;
    if (results) run.accuracy = results->accuracyPercentage;
    // Drops the global reference to this run's stage; the next run installs its own.
    platform::Environment::current().stage.reset();
    return run;
}

}  // namespace

int main() {
    const char* root = std::getenv("BRISOLEN_ASSETS");
    std::string path = std::string(root ? root : "assets") + "/scores/level7Score.json";
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "Cannot read %s (set BRISOLEN_ASSETS to the built asset directory)\n",
                     path.c_str());
        return 1;
    }
    // Parsed once and shared as const by all the runs, which keeps file reading and parsing out of
    // the timings.
    auto score = std::make_shared<const nlohmann::json>(nlohmann::json::parse(in));

    // Overwritten by each measured run, so the figures printed below come from the last stubbed
    // one, and its frame count divides both medians.
    Run last;
    auto measure = [&](bool mixerSpectrum) {
        std::vector<double> times;
        for (int i = 0; i < 7; ++i) {
            last = playLevel(7, score, mixerSpectrum);
            times.push_back(last.ms);
        }
        std::sort(times.begin(), times.end());
        // With seven sorted times the median is index 3 and the best is the first.
        return std::pair{times[times.size() / 2], times.front()};
    };
    // The first run opens the mixer (and tries for an audio device): measured apart.
    playLevel(7, score, true);
    auto [full, fullBest] = measure(true);
    auto [model, modelBest] = measure(false);
    std::printf("level 7: %.1f s of play, %d frames, accuracy %d%%\n", last.simulatedSeconds, last.frames,
                last.accuracy);
    // A ratio below 1 is inside the target: a 40 ms median prints 0.80.
    std::printf(
        "whole level headless, with the mixer's spectrum every frame: median %.2f ms (best %.2f); "
        "target 50 ms: ratio %.2f\n",
        full, fullBest, full / 50.0);
    std::printf(
        "whole level headless, game model alone (spectrum stubbed): median %.2f ms (best %.2f); "
        "target 50 ms: ratio %.2f\n",
        model, modelBest, model / 50.0);
    // Milliseconds become microseconds before the division: 36 ms over 7,200 frames is 5 us.
    std::printf("per frame: %.2f us with the spectrum, %.2f us without\n", full * 1000.0 / last.frames,
                model * 1000.0 / last.frames);
    return 0;
}
