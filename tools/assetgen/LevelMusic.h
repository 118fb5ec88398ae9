#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <vector>

#include "assetgen/Arrangement.h"
#include "assetgen/SoundFontSynth.h"

namespace assetgen {

// The two tracks of a level. The game starts both 300 ms into their audio on beat 0, and a letter
// is judged exactly on time during the eighth note that ends when its token touches the line, so
// step i sounds in the middle of that eighth note. Step 0 shares step 1's window and its onset.
class LevelMusic {
public:
    static constexpr double kTrackStart = 0.3;
    static constexpr double kTrackTail = 1.0;  // seconds of release after the last step

    static double stepOnset(int step, int tempo);
    // Where grid step 0 of the backing arrangement falls (half an eighth before the track start).
    static double gridStart(int tempo);
    static std::size_t trackFrames(int steps, int tempo);

    // The melody as the score writes it: every sounding step's samples on their instruments.
    // Throws on a sample naming no known instrument.
    static SynthScore melodyScore(const nlohmann::json& score);

    static std::vector<float> renderMelody(const nlohmann::json& score);
    static std::vector<float> renderBacking(const Arrangement& backing);

    static constexpr double kMelodyLoudness = -17.0;
};

}  // namespace assetgen
