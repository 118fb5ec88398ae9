// A level's start: from the frame in which its scene is built (the level
// selector's curtain has closed; the game's controller, model and view are
// made, and everything the level shows goes to the GPU) to the end of that
// frame, the first to show the "Start!" alert. Headless at the fixed step with
// every frame drawn and the GPU's work finished inside it, as a player's launch
// would go: splash, Start, the level's tile. Also the GPU work of that frame
// and the peak resident memory of the run, which then plays its first 10
// seconds. Each level and device runs in a process of its own.
//
//   bench_levelstart [--levels 1,8] [--devices tablet-2048x1536-ios,desktop]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchOptions.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ShaderProgram.h"
#include "platform/textures/Texture.h"
#include "support/GameRun.h"

namespace {

long peakRssKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

int measure(const std::string& device, int level) {
    GameRun run(device);
    if (!run.ok()) return 1;
    auto splashShown = [&] {
        auto* splash = dynamic_cast<SplashView*>(run.sceneView());
        return run.currentModel<SplashModel>() && splash && splash->startButton() &&
               splash->startButton()->visible() && splash->startButton()->touchable();
    };
    if (!run.runUntil(splashShown, 1200, true)) return 1;
    run.run(60, true);
    run.tapCentreOf(*dynamic_cast<SplashView*>(run.sceneView())->startButton());
    if (!run.runUntil([&] { return run.currentModel<LevelSelectorModel>() != nullptr; }, 600, true)) return 1;
    run.run(testsupport::kLevelTilesRestFrames, true);
    const auto tile = testsupport::levelTilePoint(device, level);
    run.tap(tile.x, tile.y);
    double ms = -1;
    long uploads = 0, compiles = 0, targets = 0;
    for (int i = 0; i < 600 && !run.currentModel<GameModel>(); ++i) {
        const long u = platform::Texture::uploadCount(), c = platform::ShaderProgram::compileCount(),
                   t = platform::RenderTarget::creationCount();
        const auto start = std::chrono::steady_clock::now();
        run.frame(true);
        if (run.currentModel<GameModel>()) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            uploads = platform::Texture::uploadCount() - u;
            compiles = platform::ShaderProgram::compileCount() - c;
            targets = platform::RenderTarget::creationCount() - t;
        }
    }
    auto alerter = run.root() ? run.root()->alerter() : nullptr;
    if (ms < 0 || !alerter || !alerter->button() || !alerter->button()->visible()) return 1;
    run.run(30, true);
    run.tapCentreOf(*alerter->button());
    for (int i = 0; i < 600; ++i) {
        run.playPerfectly();
        run.frame(true);
    }
    std::printf("figures %.3f %ld %ld %ld %ld\n", ms, uploads, compiles, targets, peakRssKiB());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> devices = {"tablet-2048x1536-ios", "desktop"};
    std::vector<std::string> levels = {"1", "8"};
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const std::string value = i + 1 < argc ? argv[i + 1] : "";
        if (option == "--measure" && i + 2 < argc) return measure(argv[i + 1], std::atoi(argv[i + 2]));
        if (option == "--devices") devices = splitList(value), ++i;
        if (option == "--levels") levels = splitList(value), ++i;
    }
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::printf(
        "level start: the frame that builds the game scene and first shows \"Start!\" (target 300 ms "
        "on the tablet)\n");
    std::printf("  %-22s %-6s %9s %8s %9s %8s %10s\n", "device", "level", "start ms", "uploads", "compiles",
                "targets", "peak MiB");
    int failures = 0;
    for (const auto& device : devices) {
        for (const auto& level : levels) {
            const std::string command =
                "'" + self.string() + "' --measure " + device + " " + level + " 2>/dev/null";
            FILE* pipe = popen(command.c_str(), "r");
            double ms = 0;
            long uploads = 0, compiles = 0, targets = 0, rss = 0;
            bool found = false;
            char line[512];
            while (pipe && std::fgets(line, sizeof line, pipe))
                if (std::sscanf(line, "figures %lf %ld %ld %ld %ld", &ms, &uploads, &compiles, &targets,
                                &rss) == 5)
                    found = true;
            if (!pipe || pclose(pipe) != 0 || !found) {
                std::printf("  %-22s %-6s the run failed\n", device.c_str(), level.c_str());
                ++failures;
                continue;
            }
            std::printf("  %-22s %-6s %9.1f %8ld %9ld %8ld %10.1f\n", device.c_str(), level.c_str(), ms,
                        uploads, compiles, targets, static_cast<double>(rss) / 1024.0);
            std::fflush(stdout);
        }
    }
    return failures == 0 ? 0 : 1;
}
