#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/AppContext.h"
#include "platform/app/Environment.h"
#include "platform/app/Random.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundMixer.h"
#include "platform/display/Stage.h"

namespace testsupport {

// The seed every test's random numbers start from.
inline constexpr std::uint64_t kTestSeed = 20261227;
// How long the main mixer is mixed after a test: a pause's fade still running, then the stopped
// channels' fades, then a whole spectrum window of silence.
inline constexpr double kMixerFlushSeconds =
    (2.0 * platform::SoundChannel::kRampFrames + platform::SoundMixer::kSpectrumWindow) /
    platform::SoundMixer::kSampleRate;

// Every test starts from the same process-wide state and leaves none behind,
// so the tests pass in any order and any number of times in one process.
// Everything process-wide lives in the application context; between tests:
// - the scheduler and the tween kit are emptied;
// - the main mixer's channels are stopped and mixed out, its pause lifted;
// - the environment (device strings, sizes, factor, stage) is put back;
// - the asset manager keeps what it loaded (loading is slow) but gets back its
//   root and settings; if a test changed its scale factor, its contents go
//   too, so nobody draws the wrong factor's atlases;
// - every piece of application state is dropped (theme, random source, open
//   local stores and their writer, services, extensions, web mode, the splash
//   sound player) and the random source restarts from kTestSeed.
// It runs as a gtest listener, before each fixture is made and after it is
// destroyed, so fixtures see a clean world and may still tidy up themselves.
class TestWorld : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { begin(); }
    void OnTestEnd(const ::testing::TestInfo&) override { end(); }

    static void begin() {
        auto& context = platform::AppContext::current();
        clearSchedulers();
        context.resetState();
        platform::seedRandom(kTestSeed);
        saved().environment = context.environment;
        saved().root = context.assets.root();
        saved().factor = context.assets.scaleFactor();
    }

    static void end() {
        auto& context = platform::AppContext::current();
        if (auto stage = context.environment.stage.lock()) stage->removeChildren(0, -1, true);
        clearSchedulers();
        if (auto* mixer = platform::SoundMixer::mainIfMade()) {
            // Stopped, going and mixed past the fades and the spectrum's window, so the next
            // test hears silence and not the last test's music: nothing mixes between tests.
            mixer->stopAll();
            mixer->setPaused(false);
            mixer->advance(kMixerFlushSeconds);
        }
        auto& assets = context.assets;
        if (assets.isLoading() || assets.scaleFactor() != saved().factor) assets.purge();
        assets.setScaleFactor(saved().factor);
        assets.setRoot(saved().root);
        assets.setVerbose(false);
        assets.setMixer(nullptr);
        assets.setPlayObserver(nullptr);
        assets.setFilesPerStep(platform::AssetManager::kDefaultFilesPerStep);
        context.environment = saved().environment;
        context.resetState();
    }

private:
    struct Saved {
        platform::Environment environment;
        std::filesystem::path root;
        double factor = 1;
    };
    static Saved& saved() {
        static Saved s;
        return s;
    }
    static void clearSchedulers() {
        platform::TweenKit::killAll();
        platform::Juggler::main().purge();
    }
};

}  // namespace testsupport
