#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "framework/utils/AudioUtils.h"
#include "game/model/metronome/Metronome.h"
#include "game/model/vo/MetronomeVO.h"
#include "platform/display/Stage.h"

namespace {

struct Clock {
    std::shared_ptr<platform::Stage> stage = platform::make<platform::Stage>(512, 384);
    std::vector<int> ticks;
    std::shared_ptr<Metronome> metronome;
    int frames = 0;

    explicit Clock(double bpm) : metronome(std::make_shared<Metronome>(bpm, stage)) {
        metronome->addEventListener("update", [this](platform::Event& e) {
            auto vo = e.dataAs<MetronomeVO>();
            ASSERT_TRUE(vo);
            ticks.push_back(vo->eighthNoteCount);
        });
    }
    // Advances one frame; returns how many ticks it sent.
    int frame(double dt) {
        std::size_t before = ticks.size();
        stage->advanceTime(dt);
        ++frames;
        return static_cast<int>(ticks.size() - before);
    }
    // Frames of dt until the tick `count` is sent; returns the frame number (1-based).
    int frameOfTick(int count, double dt) {
        for (int guard = 0; guard < 100000; ++guard) {
            frame(dt);
            if (!ticks.empty() && ticks.back() == count) return frames;
        }
        return -1;
    }
};

TEST(Metronome, IdleUntilStartedThenCountsInFromMinusTen) {
    Clock c(150);
    for (int i = 0; i < 300; ++i) c.frame(1.0 / 60);
    EXPECT_TRUE(c.ticks.empty());
    c.metronome->start();
    c.frames = 0;
    // Ten eighth notes of silence (2 s at 150 bpm), tick -10 just after, tick 0 just after 4 s.
    EXPECT_EQ(c.frameOfTick(-10, 1.0 / 60), 121);
    EXPECT_EQ(c.frameOfTick(0, 1.0 / 60), 241);
    for (std::size_t i = 0; i < c.ticks.size(); ++i) EXPECT_EQ(c.ticks[i], -10 + static_cast<int>(i));
}

TEST(Metronome, LongFrameSendsOneTickAndCatchesUpOnePerFrame) {
    Clock c(150);
    c.metronome->start();
    c.frameOfTick(-10, 1.0 / 60);
    // One second is five eighth notes at 150 bpm: one tick now, four more owed.
    EXPECT_EQ(c.frame(1.0), 1);
    int catchUp = 0;
    while (c.frame(1.0 / 60) == 1 && catchUp < 100) ++catchUp;
    EXPECT_EQ(catchUp, 4);
    // Nothing skipped, nothing doubled.
    for (std::size_t i = 0; i < c.ticks.size(); ++i) EXPECT_EQ(c.ticks[i], -10 + static_cast<int>(i));
}

TEST(Metronome, PausedTimeIsNotCountedAndNotCaughtUp) {
    Clock c(150);
    c.metronome->start();
    c.frameOfTick(-5, 1.0 / 60);
    double before = c.metronome->timePassed();
    c.metronome->pause();
    c.metronome->pause();
    EXPECT_FALSE(c.metronome->running());
    for (int i = 0; i < 600; ++i) EXPECT_EQ(c.frame(1.0 / 60), 0);
    EXPECT_EQ(c.metronome->timePassed(), before);
    c.metronome->resume();
    c.metronome->resume();
    EXPECT_EQ(c.stage->listenerCount("enterFrame"), 1u);
    // No burst after ten seconds of pause: the next tick comes after the usual
    // twelve or so frames (one eighth note is 0.2 s), one tick per frame at most.
    int framesToNext = 0;
    while (c.frame(1.0 / 60) == 0) ++framesToNext;
    EXPECT_LE(framesToNext, 12);
    EXPECT_EQ(c.ticks.back(), -4);
    int sent = 0;
    for (int i = 0; i < 60; ++i) sent += c.frame(1.0 / 60);
    EXPECT_EQ(sent, 5);
}

TEST(Metronome, SecondStartAddsNoSecondSubscription) {
    Clock c(120);
    c.metronome->start();
    c.metronome->start();
    EXPECT_EQ(c.stage->listenerCount("enterFrame"), 1u);
    c.frameOfTick(-10, 0.01);
    int ticks = 0;
    for (int i = 0; i < 25; ++i) ticks += c.frame(0.01);
    EXPECT_EQ(ticks, 1);  // 0.25 s per eighth note at 120 bpm
}

TEST(Metronome, CloseStopsTicksAndResumeAfterCloseDoesNothing) {
    Clock c(150);
    c.metronome->start();
    c.frameOfTick(-10, 0.05);
    c.metronome->close();
    EXPECT_EQ(c.stage->listenerCount("enterFrame"), 0u);
    c.metronome->resume();
    for (int i = 0; i < 100; ++i) EXPECT_EQ(c.frame(0.05), 0);
}

TEST(Metronome, TickListenerMayCloseAndReleaseTheClock) {
    auto stage = platform::make<platform::Stage>(512, 384);
    auto metronome = std::make_shared<Metronome>(150, stage);
    int ticks = 0;
    metronome->addEventListener("update", [&](platform::Event&) {
        ++ticks;
        metronome->close();
        metronome.reset();
    });
    metronome->start();
    for (int i = 0; i < 200; ++i) stage->advanceTime(0.05);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(stage->listenerCount("enterFrame"), 0u);
}

TEST(Metronome, ReleasedClockLeavesNoListenerOnTheStage) {
    auto stage = platform::make<platform::Stage>(512, 384);
    {
        auto metronome = std::make_shared<Metronome>(135, stage);
        metronome->start();
        EXPECT_EQ(stage->listenerCount("enterFrame"), 1u);
    }
    EXPECT_EQ(stage->listenerCount("enterFrame"), 0u);
    stage->advanceTime(5);
}

// A music clock for the beat clock to follow: it runs on "real" time, which frames may fall
// short of (a stall counted as the runtime's 0.25 s cap), and may stop or go silent.
struct Music {
    double now = 0;     // real time since the clock started
    double offset = 0;  // where the music is against real time
    bool playing = true;
    Metronome::MusicTime source() {
        return [this]() -> std::optional<double> {
            if (!playing) return std::nullopt;
            return -AudioUtils::convertEighthNoteToSeconds(150, 10) + now + offset;
        };
    }
};

TEST(Metronome, MusicWithinAMillisecondLeavesFrameTimeAsItIs) {
    // Under the fixed step the music differs from summed frame time by rounding to samples only:
    // the ticks must fall on the very frames they fall on without music.
    Clock plain(150), following(150);
    Music music;
    music.offset = 0.0008;
    following.metronome->followMusic(music.source());
    plain.metronome->start();
    following.metronome->start();
    for (int i = 0; i < 600; ++i) {
        music.now += 1.0 / 60;
        EXPECT_EQ(plain.frame(1.0 / 60), following.frame(1.0 / 60)) << "frame " << i;
        EXPECT_EQ(following.metronome->lastAdvance(), 1.0 / 60);
    }
    EXPECT_EQ(plain.metronome->timePassed(), following.metronome->timePassed());
}

TEST(Metronome, AStallIsMadeUpSmoothlyWithinASecondWithoutSkippingTicks) {
    Clock c(150);
    Music music;
    c.metronome->followMusic(music.source());
    c.metronome->start();
    auto error = [&] {
        return c.metronome->timePassed() - (music.now - AudioUtils::convertEighthNoteToSeconds(150, 10));
    };
    for (int i = 0; i < 300; ++i) {
        music.now += 1.0 / 60;
        c.frame(1.0 / 60);
    }
    EXPECT_NEAR(error(), 0, 1e-9);
    // The frame after a one-second stall reports only the runtime's cap.
    music.now += 1.0;
    double before = c.metronome->timePassed();
    EXPECT_LE(c.frame(0.25), 1);
    double largestStep = c.metronome->timePassed() - before;
    EXPECT_LT(largestStep, 0.5) << "pulled, not jumped";
    double recovered = -1;
    for (int i = 1; i <= 120; ++i) {
        music.now += 1.0 / 60;
        before = c.metronome->timePassed();
        EXPECT_LE(c.frame(1.0 / 60), 1);
        EXPECT_GE(c.metronome->timePassed(), before);
        if (recovered < 0 && std::fabs(error()) <= 0.005) recovered = i / 60.0;
    }
    EXPECT_GT(recovered, 0);
    EXPECT_LT(recovered, 1.0);
    EXPECT_NEAR(error(), 0, 0.001);
    for (std::size_t i = 0; i < c.ticks.size(); ++i) EXPECT_EQ(c.ticks[i], -10 + static_cast<int>(i));
}

TEST(Metronome, NeverRunsBackwardsWhenTheMusicFallsBehindAndKeepsFrameTimeWithoutIt) {
    Clock c(150);
    Music music;
    c.metronome->followMusic(music.source());
    c.metronome->start();
    for (int i = 0; i < 300; ++i) {
        music.now += 1.0 / 60;
        c.frame(1.0 / 60);
    }
    // The music holds still (a device that stopped taking buffers): the clock slows toward it,
    // never goes back, and sends no tick twice.
    int sent = static_cast<int>(c.ticks.size());
    double held = c.metronome->timePassed();
    music.offset -= 0.2;
    for (int i = 0; i < 60; ++i) {
        double before = c.metronome->timePassed();
        c.frame(1.0 / 60);
        EXPECT_GE(c.metronome->timePassed(), before);
    }
    EXPECT_LT(c.metronome->timePassed() - held, 0.05);
    for (std::size_t i = 0; i < c.ticks.size(); ++i) EXPECT_EQ(c.ticks[i], -10 + static_cast<int>(i));
    EXPECT_LE(static_cast<int>(c.ticks.size()) - sent, 1);
    // No music: frame time again.
    music.playing = false;
    double before = c.metronome->timePassed();
    c.frame(0.1);
    EXPECT_EQ(c.metronome->lastAdvance(), 0.1);
    EXPECT_DOUBLE_EQ(c.metronome->timePassed(), before + 0.1);
}

}  // namespace
