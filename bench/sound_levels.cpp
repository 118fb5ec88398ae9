// Prints the length, peak and loudness of every generated sound, so that a listen-through can
// start from numbers: nothing silent, nothing clipped, the tracks of a level equally long.
// Usage: bench_sound_levels [assets dir] (default: $BRISOLEN_ASSETS).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "assetgen/AudioMeasure.h"
#include "assetgen/OggReader.h"

int main(int argc, char** argv) {
    const char* env = std::getenv("BRISOLEN_ASSETS");
    std::filesystem::path dir = argc > 1 ? argv[1] : env ? env : "assets";
    std::set<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "sounds")) files.insert(entry.path());
    std::printf("%-20s %9s %7s %9s\n", "sound", "seconds", "peak", "rms dBFS");
    for (const auto& path : files) {
        assetgen::DecodedSound sound = assetgen::OggReader::read(path);
        std::printf("%-20s %9.3f %7.3f %9.1f\n", path.stem().c_str(),
                    static_cast<double>(sound.frames()) / static_cast<double>(sound.rate),
                    assetgen::AudioMeasure::peak(sound.samples),
                    assetgen::AudioMeasure::activeRmsDb(sound.samples));
    }
    return 0;
}
