#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "assetgen/GenerationStep.h"
#include "assetgen/LevelMusic.h"

namespace assetgen {

// The steps that check the scores and render every sound: scores/, sounds/ and fonts/.
std::vector<GenerationStep> scoreAndSoundSteps();

// Reads a JSON file; throws with the path and the parser's complaint.
nlohmann::json readJsonFile(const std::filesystem::path& path);

// Where the data folder and the content table (assets/QuorvaleContent.h)
// disagree, one line each: a level without its score or backing, a score or a
// sound that no row names, a sound that no data makes. The first step refuses
// to build on any.
std::vector<std::string> contentFaults(const std::filesystem::path& dataDir);
void checkContent(const GenerationContext& context);

// Checks data/levels/level<N>Score.json for every level of the content table
// and copies them to <out>/scores/.
void validateAndCopyScores(const GenerationContext& context);
// Each level's melody (from its score) and backing (from data/arrangements/level<N>.json).
void renderLevelTracks(const GenerationContext& context);
// Every other arrangement in data/arrangements/ and every effect in data/effects/:
// exactly the content table's sounds.
void renderEffectsAndMenuMusic(const GenerationContext& context);
void copyFont(const GenerationContext& context);

// What a level's shipped tracks in <out>/sounds/ are heard as, against their data.
struct ShippedLevel {
    std::vector<std::string> faults;  // one line each, empty when sound
    double loudness = 0;              // of the pair, LUFS
    LevelMusic::Figures figures;
};
ShippedLevel checkShippedLevel(const GenerationContext& context, int level);
// Every looping arrangement's shipped sound with the depth of the hole at its seam, in dB.
std::vector<std::pair<std::string, double>> measureLoopSeams(const GenerationContext& context);

}  // namespace assetgen
