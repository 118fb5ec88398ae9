#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assetgen/GenerationStep.h"

namespace assetgen {

// The steps that draw every picture: atlases/, pictures/ and particles/.
std::vector<GenerationStep> pictureSteps();

// Every factor's atlases, one job per atlas.
void writeAtlases(const GenerationContext& context);
// pictures/launch.png and pictures/loading.png.
void writeLaunchPictures(const GenerationContext& context);
// particles/<name>.xml (checked copies of data/particles/) and the drawn particles/<name>.png.
void writeParticles(const GenerationContext& context);

// The particle effects the game embeds.
const std::vector<std::string>& particleNames();

// A drawn picture of the asset build: straight RGBA.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};
Picture drawLaunchPicture();
Picture drawLoadingPicture();
// Throws for a name that is not one of particleNames().
Picture drawParticlePicture(const std::string& name);

}  // namespace assetgen
