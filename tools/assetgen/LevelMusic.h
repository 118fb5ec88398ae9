#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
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

    // Each track rendered and set to its own loudness (the melody's, or the arrangement's), which
    // sets their balance; the level's loudness and peaks are the pair's, set by finishPair.
    static std::vector<float> renderMelody(const nlohmann::json& score);
    static std::vector<float> renderBacking(const Arrangement& backing);
    // The backing's notes as they are rendered: those before the track start (which the game
    // skips) move to it, or go when they end by then.
    static SynthScore backingScore(const Arrangement& backing);

    // The sound font's hats, cymbals and shakers have little above 12 kHz, the octave the torus
    // watches: each gets a burst of noise there, as loud as its velocity and as long as it rings.
    static void addCymbalAir(const SynthScore& score, std::vector<float>& stereo);
    static constexpr double kAirLevel = 0.5;

    // Sets the pair to kLevelLoudness as heard together, limits their sum (one gain curve for
    // both, so their balance holds) to kPairCeiling and fades both out at the end.
    static void finishPair(std::vector<float>& melody, std::vector<float>& backing);

    // What a level's shipped pair must meet; one line per fault, empty when sound. `loudness`
    // gets the pair's integrated loudness.
    static std::vector<std::string> checkPair(const std::vector<float>& melody,
                                              const std::vector<float>& backing, double* loudness);
    // Faults of the levels' loudness against each other (they may differ by kLoudnessSpread).
    static std::vector<std::string> checkLoudnessSpread(const std::vector<double>& loudness);

    static constexpr double kMelodyLoudness = -17.0;
    static constexpr double kLevelLoudness = -16.0;  // LUFS of melody and backing together
    // Their sum's peak leaves 1 dB of headroom (-1 dBFS) with room for the encoder's overshoot.
    static constexpr double kPairCeiling = 0.75;
    static constexpr double kPairPeakLimit = 0.891;  // -1 dBFS
    static constexpr double kLimiterRelease = 0.05;  // seconds: a struck note's ring comes back
    // Silence before the track start: under this (-50 dBFS), with a few milliseconds' grace for the
    // encoder's pre-echo of a note placed on the start itself.
    static constexpr double kSilenceBefore = 0.003;
    static constexpr double kPreEchoGrace = 0.005;
    static constexpr double kLoudnessSpread = 2.0;
};

}  // namespace assetgen
