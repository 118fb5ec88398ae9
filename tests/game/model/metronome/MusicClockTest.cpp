// A level played in real time, its backing on SDL's disk audio driver (which takes buffers at the
// pace of a real device): every frame the beat clock is compared with the backing's position,
// and one frame stalls for a second.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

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
    model2test::loadAssets({{"level4Backing", platform::AssetKind::Sound, "sounds/level4Backing.ogg"},
                            {"level4Melody", platform::AssetKind::Sound, "sounds/level4Melody.ogg"}});
    auto model = std::make_shared<GameModel>(4, runtime.stage(), runtime.events());
    model->setScore(model2test::scoreFile(4));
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
        double error;       // beat clock less the backing, seconds
    };
    std::vector<Sample> samples;
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    auto now = [&] {
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(frequency);
    };
    double stallAt = 0, followedFrom = 0, frameStart = 0;
    // Right after the clock's own frame handler (subscribed before this one), where the backing is
    // against where the clock has just put itself: a busy machine may hold the frame thread
    // anywhere else in the frame.
    runtime.stage()->addEventListener(platform::EventType::ENTER_FRAME, [&](platform::Event&) {
        if (auto music = model->musicTime()) {
            if (followedFrom == 0) followedFrom = frameStart;
            samples.push_back({frameStart - followedFrom, stallAt > 0 ? frameStart - stallAt : -1,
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
        double rest = 1.0 / 60 - (now() - frameStart);
        if (rest > 0.001) SDL_Delay(static_cast<Uint32>(rest * 1000));
    }
    ASSERT_GT(stallAt, 0) << "the backing never played";
    for (std::size_t i = 0; i < ticks.size(); ++i) ASSERT_EQ(ticks[i], -10 + static_cast<int>(i));

    // Outside the second after the stall: p99 of the error within 5 ms. The device takes the
    // backing's first buffer up to one buffer (23 ms) after the tick that starts it; the clock,
    // a frame ahead of it then, is pulled back as after a stall, so those first frames are left
    // out too.
    std::vector<double> steady;
    double backAt = -1;  // wall time after the stall of the first frame within 5 ms again
    for (const Sample& s : samples) {
        if (s.sinceMusic > 0.25 && (s.at < 0 || s.at > 1)) steady.push_back(std::fabs(s.error));
        if (s.at >= 0 && backAt < 0 && std::fabs(s.error) <= 0.005) backAt = s.at;
    }
    ASSERT_GT(steady.size(), 300u);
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
