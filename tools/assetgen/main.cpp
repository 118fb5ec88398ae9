#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assetgen/GenerationStep.h"
#include "assetgen/PictureSteps.h"
#include "assetgen/SoundSteps.h"

// Writes the game's asset directory from the authored data. New kinds of asset are added as
// further generation steps below; each either completes or stops the build with its reason.
int main(int argc, char** argv) {
    assetgen::GenerationContext context{"data", "assets"};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--data" || arg == "--out") && i + 1 < argc) {
            (arg == "--data" ? context.dataDir : context.outDir) = argv[++i];
        } else {
            std::fprintf(stderr, "usage: assetgen --data <dir> --out <dir>\n");
            return 2;
        }
    }
    std::error_code error;
    std::filesystem::create_directories(context.outDir, error);
    if (error) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", context.outDir.c_str(),
                     error.message().c_str());
        return 1;
    }

    std::vector<assetgen::GenerationStep> steps;
    for (assetgen::GenerationStep& step : assetgen::scoreAndSoundSteps()) steps.push_back(std::move(step));
    for (assetgen::GenerationStep& step : assetgen::pictureSteps()) steps.push_back(std::move(step));

    return assetgen::runGenerationSteps(steps, context) ? 0 : 1;
}
