// Prints how each level's shipped music is heard, with the figures the asset generator checks:
// the backing's air above 11 kHz against all of it, the top band's reports where the hats and
// cymbals play (and where none rings), the melody over its backing at the letters' onsets, the
// drop on a wrong answer; then the hole at each menu loop's seam, beside the deepest such dip at
// any of its bar lines, for the music's own measure.
// Usage: bench_music_balance [assets dir] [data dir] (default: $BRISOLEN_ASSETS and data).
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "assetgen/Arrangement.h"
#include "assetgen/AudioMeasure.h"
#include "assetgen/OggReader.h"
#include "assetgen/SoundFontSynth.h"
#include "assetgen/SoundSteps.h"
#include "assetgen/StandaloneSound.h"
#include "assets/QuorvaleContent.h"

int main(int argc, char** argv) {
    const char* env = std::getenv("BRISOLEN_ASSETS");
    const assetgen::GenerationContext context{argc > 2 ? argv[2] : "data", argc > 1 ? argv[1]
                                                                           : env    ? env
                                                                                    : "assets"};
    std::printf("%-6s %7s %9s %10s %6s %12s %11s %9s  %s\n", "level", "LUFS", "air dB", "top/bar", "stray",
                "onset min dB", "onsets under", "drop LU", "faults");
    for (int level = 1; level <= QuorvaleContent::levelCount(); ++level) {
        const assetgen::ShippedLevel l = assetgen::checkShippedLevel(context, level);
        const assetgen::LevelMusic::Figures& f = l.figures;
        std::printf("%-6d %7.1f %9.1f %10.1f %6d %12.1f %10.0f%% %9.1f  %zu\n", level, l.loudness, f.airDb,
                    f.topBandPerBar, f.strayTopBandReports, f.quietestOnsetDb, 100 * f.quietOnsetShare,
                    f.wrongAnswerDrop, l.faults.size());
        for (const std::string& fault : l.faults) std::printf("         %s\n", fault.c_str());
    }
    std::printf("\n%-16s %12s %22s\n", "loop", "seam dB", "deepest bar line dB");
    for (const auto& [name, depth] : assetgen::measureLoopSeams(context)) {
        const auto arrangement = assetgen::Arrangement::parse(
            assetgen::readJsonFile(context.dataDir / "arrangements" / (name + ".json")));
        const auto loop = assetgen::OggReader::read(context.outDir / "sounds" / (name + ".ogg")).samples;
        const auto bar = static_cast<std::size_t>(8 * arrangement.secondsPerStep() * assetgen::kSampleRate);
        double deepest = 0;
        for (std::size_t at = bar; at + bar <= loop.size() / 2; at += bar) {
            deepest =
                std::min(deepest, assetgen::AudioMeasure::dipDb(
                                      loop, at,
                                      static_cast<std::size_t>(assetgen::StandaloneSound::kSeamReachSeconds *
                                                               assetgen::kSampleRate),
                                      static_cast<std::size_t>(assetgen::StandaloneSound::kSeamWindowSeconds *
                                                               assetgen::kSampleRate)));
        }
        std::printf("%-16s %12.1f %22.1f\n", name.c_str(), depth, deepest);
    }
    return 0;
}
