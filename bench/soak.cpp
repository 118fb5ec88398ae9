// Levels back to back through the menus in one process, headless at the fixed
// step: splash, level selector, a level played with keys, its results, the
// store (every flower sold), Play, and round again. After each level it prints
// the resident memory and the live display objects, textures, atlas pages,
// tweens and frame listeners, and at the end the frame time (p50/p99) of each scene; nothing may
// grow from level to level.
//
//   bench_soak [LEVELS=40] [DEVICE=phone-480x320-ios]
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "assets/Assets.h"
#include "core/Quorvale.h"
#include "core/QuorvaleRoot.h"
#include "framework/consts/QuorvaleConsts.h"
#include "game/model/GameModel.h"
#include "levelSelector/model/LevelSelectorModel.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/TweenKit.h"
#include "platform/app/KeyMap.h"
#include "platform/app/NativeStage.h"
#include "platform/app/Runtime.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/storage/LocalStore.h"
#include "platform/textures/AtlasPages.h"
#include "platform/textures/Texture.h"
#include "results/model/ResultsModel.h"
#include "splash/model/SplashModel.h"
#include "store/model/StoreModel.h"
#include "support/LevelTiles.h"
#include "support/SeededRecord.h"

namespace {

// The second field of statm counts resident pages. The page size is divided down to KiB before the
// multiplication: with 4096-byte pages, 2500 pages give 2500 * 4 = 10000 KiB. If the file cannot
// be read, the result is 0.
long rssKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Takes its samples by value, so sorting leaves the caller's frame order alone. p must lie in 0 to
// 1. The index is truncated, not interpolated: for 10 samples, p 0.99 gives 8.91 and so index 8,
// the ninth smallest. No samples give 0.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// The returned names are also what the main loop compares to choose its input, so a rename must be
// made in both places. A model of another type falls through to its implementation-defined type
// name: its frames are timed, but nothing is tapped or typed.
std::string sceneOf(const OrvaneModelPtr& model) {
    if (!model) return "none";
    if (std::dynamic_pointer_cast<SplashModel>(model)) return "splash";
    if (std::dynamic_pointer_cast<LevelSelectorModel>(model)) return "selector";
    if (std::dynamic_pointer_cast<GameModel>(model)) return "level";
    if (std::dynamic_pointer_cast<ResultsModel>(model)) return "results";
    if (std::dynamic_pointer_cast<StoreModel>(model)) return "store";
    return typeid(*model).name();
}

}  // namespace

int main(int argc, char** argv) {
    const int levels = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    const std::string device = argc > 2 ? argv[2] : "phone-480x320-ios";
    const auto dir = testsupport::seededDataHome("soak", 1, 700);
    // frameMs gathers the whole run for the closing table; lapMs is emptied at each results
    // screen.
    std::map<std::string, std::vector<double>> frameMs, lapMs;
    int played = 0;
    {
        // This block bounds the runtime's life: the app and the runtime are gone before the assets
        // are purged and the data directory is removed.
        platform::RuntimeOptions options;
        options.frames = 100'000'000;  // the fixed 1/60 s step
        options.device = device;
        platform::Runtime runtime(options);
        if (!runtime.init()) {
            std::fprintf(stderr, "soak: %s\n", runtime.error().c_str());
            return 1;
        }
        QuorvaleConsts::initialise();
        auto app = platform::make<Quorvale>(&runtime);
        runtime.overlay()->addChild(app);
        app->launch();
        const double w = runtime.stage()->stageWidth();
        const double h = runtime.stage()->stageHeight();
        // A frame runs between press and release, so the press is seen held for a step. That extra
        // step is neither timed nor counted in frames or sceneFrames.
        auto tap = [&](double x, double y) {
            runtime.pointerDown(x, y);
            runtime.step();
            runtime.pointerUp(x, y);
        };
        // Level 1's letters; pressed at random, they answer some right, some wrong.
        const char* letters[] = {"a", "s", "d", "f", "j", "k", "l", "e", "i", "o"};
        // The fixed seed gives the same sequence of letters on every run.
        std::mt19937 rng(7);
        std::string scene;
        long sceneFrames = 0;
        long frames = 0;
        std::printf("level  rss_kib  display_objects  textures  pages  tweens  juggler  frame_listeners\n");
        // The frame limit ends a run stuck in some scene: 4,000,000 steps of 1/60 s are about 18.5
        // hours of simulated play. The shortfall in played then turns into exit status 1.
        while (played < levels && frames < 4'000'000) {
            // The scene is read before the step, so the frame that switches scenes is charged to
            // the one being left. Until there is a root, it is "none".
            const std::string now =
                sceneOf(app->quorvaleRoot() ? app->quorvaleRoot()->currentModel() : nullptr);
            // Acting only on a change counts a level once, however many frames its results stay
            // up. After the last level the loop runs just the rest of this pass.
            if (now != scene) {
                if (now == "results") {
                    ++played;
                    std::printf(
                        "%5d  %7ld  %15d  %8d  %5d  %6d  %7d  %15zu\n", played, rssKiB(),
                        platform::DisplayObject::liveCount(), platform::Texture::liveCount(),
                        platform::AtlasPages::livePages(), platform::TweenKit::numTweens(),
                        platform::Juggler::main().numObjects(),
                        platform::NativeStage::instance()->listenerCount(platform::EventType::ENTER_FRAME) +
                            runtime.stage()->listenerCount(platform::EventType::ENTER_FRAME));
                    // This lap's frames, scene by scene (the results' own come in the next lap).
                    std::printf("       frame ms p50/p99:");
                    // The map keeps its keys sorted, so scenes come out by name, not in the order
                    // they were played.
                    for (const auto& [name, times] : lapMs)
                        std::printf("  %s %.1f/%.1f", name.c_str(), percentile(times, 0.5),
                                    percentile(times, 0.99));
                    std::printf("\n");
                    // The next lap starts empty here; the first one also holds the launch and the
                    // splash.
                    lapMs.clear();
                    // Flushed so that the rows of finished levels survive a crash and show at once
                    // in a pipe.
                    std::fflush(stdout);
                }
                scene = now;
                sceneFrames = 0;
            }
            // Counted up before the tests below, so the first frame of a scene is 1 and no modulus
            // fires on entry: the splash is first tapped at frame 120.
            ++sceneFrames;
            // The menus' buttons, at a steady pace once each scene has settled.
            if (scene == "splash" && sceneFrames % 120 == 0) tap(w - 40, h - 25);
            if (scene == "selector" && sceneFrames % 120 == 0) {
                // Level 1 is chosen on every round, which keeps the laps comparable and the
                // letters below fitting.
                const auto tile = testsupport::levelTilePoint(device, 1);
                tap(tile.x, tile.y);
            }
            if (scene == "level") {
                // Six taps at most, at frames 60 to 360, and then none, so that later play gets
                // keys alone.
                if (sceneFrames < 400 && sceneFrames % 60 == 0) tap(w / 2, h / 2);  // "Start!"
                // One press and release every 9 frames, about 6.7 a second at 60 steps a second.
                // Both go in before the same step.
                if (sceneFrames % 9 == 0) {
                    if (auto key = platform::KeyMap::fromName(letters[rng() % 10])) {
                        runtime.keyDown(*key);
                        runtime.keyUp(*key);
                    }
                }
            }
            if (scene == "results" && sceneFrames % 150 == 0) tap(w - 40, h - 25);  // Next
            // Frames 40, 80, 120 and 160 tap one point; from frame 200 on the taps go to Play. The
            // point scales with the stage from one of two layouts, chosen by width: a 480 x 320
            // stage gives (374, 154), a 1024 x 768 stage (830, 366).
            if (scene == "store" && sceneFrames % 40 == 0) {
                if (sceneFrames <= 160)
                    tap(w * (w > 480 ? 415.0 / 512 : 374.0 / 480), h * (w > 480 ? 183.0 / 384 : 154.0 / 320));
                else
                    tap(w - 40, h - 25);  // Play
            }
            // The clock covers this step alone, leaving out the input calls and the printing
            // above.
            const auto start = std::chrono::steady_clock::now();
            runtime.step();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            frameMs[scene].push_back(ms);
            lapMs[scene].push_back(ms);
            ++frames;
        }
        // Disposed while the runtime it was given a pointer to still exists.
        app->dispose();
    }
    std::printf("frame time by scene (ms):\n");
    for (const auto& [name, times] : frameMs)
        std::printf("  %-9s p50 %7.2f  p99 %7.2f  (%zu frames)\n", name.c_str(), percentile(times, 0.5),
                    percentile(times, 0.99), times.size());
    Assets::MANAGER.purge();
    // Open stores are dropped before their directory is deleted. The error code keeps a failed
    // removal from throwing and hiding the run's result.
    platform::LocalStore::forgetOpenStores();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (played < levels) {
        std::fprintf(stderr, "soak: only %d of %d levels played\n", played, levels);
        return 1;
    }
    return 0;
}
