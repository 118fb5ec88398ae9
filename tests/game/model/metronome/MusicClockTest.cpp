// A level played in real time, its backing on SDL's disk audio driver (which takes buffers at the
// pace of a real device): every frame the beat clock is compared with the backing's position,
// and one frame stalls for a second. On a busy machine either thread may be held up: a frame
// that starts late, or a buffer the device takes late (by the mixer's stamps of each hand-over),
// moves the music away from the clock for a moment, however right the clock is. Frames in the
// quarter second after such a hold-up are left out, and counted.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/utils/ImageUtils.h"
#include "game/model/GameModel.h"
#include "game/model/LevelHarness.h"
#include "game/model/metronome/Metronome.h"
#include "platform/app/Runtime.h"
#include "platform/audio/SoundMixer.h"

namespace {

TEST(MusicClockTest, BeatClockKeepsToTheBackingInRealTimeAndMendsAStall) {
    if (platform::SoundMixer::mainIfMade() == nullptr) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    }
    platform::RuntimeOptions options;
    options.realtime = true;
    platform::Runtime runtime(options);
    ASSERT_TRUE(runtime.init()) << runtime.error();
    ASSERT_FALSE(runtime.frameDriver().fixedStep());
    platform::SoundMixer& mixer = platform::SoundMixer::main();
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!mixer.hasDevice() || driver == nullptr || std::strcmp(driver, "disk") != 0)
        GTEST_SKIP() << "the mixer was opened on another driver earlier in this process";

    // Level 4: no tutorial step, 150 bpm, so tick 0 and the backing come 4 s after the start.
    modeltest::loadAssets({{"level4Backing", platform::AssetKind::Sound, "sounds/level4Backing.ogg"},
                           {"level4Melody", platform::AssetKind::Sound, "sounds/level4Melody.ogg"}});
    auto model = std::make_shared<GameModel>(4, runtime.stage(), runtime.events(), ImageUtils::appWidth(),
                                             platform::Runtime::musicKeepsTime);
    model->setScore(modeltest::scoreFile(4));
    model->init();
    ASSERT_TRUE(model->levelData());
    auto clock = model->metronome();
    int ticksThisFrame = 0;
    std::vector<int> ticks;
    clock->addEventListener("update", [&](platform::Event& e) {
        ++ticksThisFrame;
        ticks.push_back(e.dataAs<MetronomeVO>()->eighthNoteCount);
    });
    model->startGame();

    struct Sample {
        double sinceMusic;  // seconds of wall time since the backing started
        double at;          // seconds of wall time since the stall (negative before)
        double wall;        // seconds of wall time
        double error;       // beat clock less the backing, seconds
    };
    std::vector<Sample> samples;
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    auto seconds = [frequency](std::uint64_t counter) {
        return static_cast<double>(counter) / static_cast<double>(frequency);
    };
    auto now = [&] { return seconds(SDL_GetPerformanceCounter()); };
    // When a thread of the test was held up: a frame's wait that overslept, a frame's own work
    // that ran past its frame, or a gap between the device's takings longer than one buffer.
    constexpr double kHeldUp = 0.004;
    constexpr double kBuffer = static_cast<double>(platform::SoundMixer::kBufferFrames) / 44100;
    std::vector<double> holdUps;
    std::uint64_t lastHanded = 0;
    double stallAt = 0, followedFrom = 0, frameStart = 0;
    // Right after the clock's own frame handler (subscribed before this one), where the backing is
    // against where the clock has just put itself.
    runtime.stage()->addEventListener(platform::EventType::ENTER_FRAME, [&](platform::Event&) {
        if (auto backing = model->backingChannel()) {
            const std::uint64_t handed = backing->handedAt();
            if (handed != 0 && lastHanded != 0 && handed != lastHanded &&
                seconds(handed - lastHanded) > kBuffer + kHeldUp)
                holdUps.push_back(seconds(handed));
            lastHanded = handed;
        }
        if (auto music = model->musicTime()) {
            if (followedFrom == 0) followedFrom = frameStart;
            samples.push_back({frameStart - followedFrom, stallAt > 0 ? frameStart - stallAt : -1, frameStart,
                               clock->timePassed() - *music});
        }
    });
    const double start = now();
    while (now() - start < 14) {
        frameStart = now();
        // Three seconds into the music, a second in which no frame runs.
        if (followedFrom > 0 && stallAt == 0 && frameStart - followedFrom > 3) {
            SDL_Delay(1000);
            stallAt = now();
            frameStart = stallAt;
        }
        ticksThisFrame = 0;
        runtime.step();
        ASSERT_LE(ticksThisFrame, 1);
        const double done = now();
        if (done - frameStart > 1.0 / 60 + kHeldUp) holdUps.push_back(done);
        double rest = 1.0 / 60 - (done - frameStart);
        if (rest > 0.001) {
            SDL_Delay(static_cast<Uint32>(rest * 1000));
            const double woke = now();
            if (woke - done - static_cast<Uint32>(rest * 1000) / 1000.0 > kHeldUp) holdUps.push_back(woke);
        }
    }
    ASSERT_GT(stallAt, 0) << "the backing never played";
    for (std::size_t i = 0; i < ticks.size(); ++i) ASSERT_EQ(ticks[i], -10 + static_cast<int>(i));

    // Outside the second after the stall and the quarter second after a hold-up: p99 of the error
    // within 5 ms. The device takes the backing's first buffer up to one buffer (23 ms) after the
    // tick that starts it; the clock, a frame ahead of it then, is pulled back as after a stall,
    // so those first frames are left out too.
    std::vector<double> steady;
    std::size_t heldUp = 0;
    double backAt = -1;  // wall time after the stall of the first frame within 5 ms again
    for (const Sample& s : samples) {
        if (s.at >= 0 && backAt < 0 && std::fabs(s.error) <= 0.005) backAt = s.at;
        if (s.sinceMusic <= 0.25 || (s.at >= 0 && s.at <= 1)) continue;
        const bool afterHoldUp = std::any_of(holdUps.begin(), holdUps.end(), [&](double t) {
            return s.wall >= t - 1.0 / 60 && s.wall <= t + 0.25;
        });
        if (afterHoldUp) {
            ++heldUp;
            continue;
        }
        steady.push_back(std::fabs(s.error));
    }
    std::printf("frames left out after the %zu times a thread of the test was held up: %zu\n", holdUps.size(),
                heldUp);
    if (steady.size() < 300)
        GTEST_SKIP() << "the machine was too busy to judge the clock: " << steady.size()
                     << " steady frames of " << samples.size();
    std::sort(steady.begin(), steady.end());
    double p99 = steady[steady.size() * 99 / 100];
    std::printf(
        "beat clock against the backing: p99 %.2f ms over %zu frames, back within 5 ms %.2f s after a 1 s "
        "stall\n",
        p99 * 1000, steady.size(), backAt);
    EXPECT_LE(p99, 0.005);
    EXPECT_GE(backAt, 0.0);
    EXPECT_LT(backAt, 1.0);
    model->close();
}

}  // namespace
