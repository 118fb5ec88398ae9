// Loads every catalogue of scale factor 2 the way the start-up does and prints
// how long it takes (target: under 500 ms). Uses the generated assets when
// BRISOLEN_ASSETS (or assets/ next to this binary) holds them, else the small
// test fixtures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "assets/QuorvaleAssets2x.h"
#include "assets/QuorvaleSounds.h"
#include "platform/assets/AssetManager.h"

namespace {

// BRISOLEN_FIXTURES wins when it is set; "assets" is appended, so it names the directory above.
// Otherwise three parents are taken off the executable's real path:
// /src/build/release/bench_assets gives /src. If the link cannot be read, the path is empty and
// the result is relative to the working directory.
std::filesystem::path fixtureRoot() {
    if (const char* env = std::getenv("BRISOLEN_FIXTURES")) return std::filesystem::path(env) / "assets";
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // build/<preset>/bench_assets -> the source tree's fixtures
    return exe.parent_path().parent_path().parent_path() / "tests/fixtures/assets";
}

platform::AssetCatalogue fixtureCatalogue() {
    using platform::AssetKind;
    platform::AssetCatalogue c{"Fixtures",
                               {{"fixtureMelody", AssetKind::Sound, "sounds/fixtureMelody.ogg"},
                                {"fixtureBacking", AssetKind::Sound, "sounds/fixtureBacking.ogg"},
                                {"fixtureClick", AssetKind::Sound, "sounds/fixtureClick.ogg"},
                                {"fixtureScore", AssetKind::Object, "scores/fixtureScore.json"}}};
    // Each atlas is a pair of entries, a picture and an "Xml" description with the same base name.
    // Three pairs and the four entries above make ten.
    for (int i = 1; i <= 3; ++i) {
        std::string name = "Fixture_2x_" + std::to_string(i);
        c.entries.push_back({name, AssetKind::AtlasPicture, "atlases/" + name + ".png"});
        c.entries.push_back({name + "Xml", AssetKind::AtlasDescription, "atlases/" + name + ".xml"});
    }
    return c;
}

}  // namespace

int main() {
    std::filesystem::path root = platform::AssetManager::defaultRoot();
    // This one picture decides for the whole set. The flag must switch the root and the catalogue
    // together, so that the queued paths match the directory.
    bool real = std::filesystem::exists(root / "atlases/Quorvale_2x_1.png");
    if (!real) root = fixtureRoot();
    std::printf("loading %s from %s\n", real ? "QuorvaleSounds + QuorvaleAssets2x" : "the test fixtures",
                root.c_str());

    const int runs = 5;
    std::vector<double> times;
    int slices = 0;
    for (int run = 0; run < runs; ++run) {
        platform::AssetManager manager;
        manager.setRoot(root);
        manager.setScaleFactor(2);
        if (real)
            manager.enqueue({QuorvaleSounds, QuorvaleAssets2x});
        else
            manager.enqueue(fixtureCatalogue());
        // Started after the queue is filled, so only the loading is timed.
        auto start = std::chrono::steady_clock::now();
        manager.loadQueue(nullptr);
        slices = 0;
        while (manager.step()) ++slices;
        // The call of step() that returns false ends the loop uncounted, so it is added here:
        // true, true, false counts 2 + 1 = 3. The count restarts with each run; the last run's is
        // printed.
        ++slices;
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    // Of five sorted times, index 5 / 2 = 2 is the middle one; a single slow run shows in the
    // worst, not here.
    double median = times[runs / 2];
    std::printf("load time: median %.1f ms, best %.1f ms, worst %.1f ms over %d runs\n", median,
                times.front(), times.back(), runs);
    std::printf("frames of loading at %d files a frame: %d\n", platform::AssetManager::kDefaultFilesPerStep,
                slices);
    std::printf("ratio to the 500 ms target: %.3f (%s)\n", median / 500.0, median < 500 ? "within" : "OVER");
    return 0;
}
