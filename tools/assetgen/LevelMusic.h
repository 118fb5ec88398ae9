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
    // sets their balance; the level's loudness and peaks are the pair's, set by finishPair. The
    // melody is played over its backing (as renderBacking made it): a letter's note that the
    // backing would drown in the kOnsetSeconds after its onset is played harder.
    static std::vector<float> renderMelody(const nlohmann::json& score, const std::vector<float>& backing);
    static std::vector<float> renderBacking(const Arrangement& backing);
    // The backing's notes as they are rendered: those before the track start (which the game
    // skips) move to it, or go when they end by then.
    static SynthScore backingScore(const Arrangement& backing);

    // The sound font's hats, cymbals and shakers are dull in the octave above 12 kHz that the
    // torus watches: every hit of one gets air there, noise that rises and rings with its body,
    // kAirUnderBody under it. Added to the rendered backing before its loudness is set, so the
    // air keeps its place in the mix however loud the level is made.
    static void addCymbalAir(const SynthScore& score, std::vector<float>& stereo);
    static constexpr double kAirUnderBody = 9.0;  // dB
    static constexpr double kAirLowHz = 12000;
    // How long a hat, cymbal or shaker of the drum kit rings, in seconds; 0 for the rest of it.
    static double cymbalRing(int key);

    // Sets the pair to kLevelLoudness as heard together, limits their sum (one gain curve for
    // both, so their balance holds) to kPairCeiling and fades both out at the end.
    static void finishPair(std::vector<float>& melody, std::vector<float>& backing);

    // What a level's shipped pair must meet; one line per fault, empty when sound. `loudness`
    // gets the pair's integrated loudness.
    static std::vector<std::string> checkPair(const std::vector<float>& melody,
                                              const std::vector<float>& backing, double* loudness);
    // Faults of the levels' loudness against each other (they may differ by kLoudnessSpread).
    static std::vector<std::string> checkLoudnessSpread(const std::vector<double>& loudness);

    // How a level's shipped pair is heard, beyond its loudness.
    struct Figures {
        double airDb = 0;             // the backing's energy above kAirBandHz against all of it
        double topBandPerBar = 0;     // top-band reports a bar, in the bars where cymbals play
        int strayTopBandReports = 0;  // top-band reports where none rings
        bool hasCymbals = false;
        double quietestOnsetDb = 0;  // melody over backing at the letter where it is least
        double quietOnsetShare = 0;  // the share of letters where the melody is under it
        double wrongAnswerDrop = 0;  // LU the pair loses when the melody falls silent
    };
    // Plays the pair as the game does (from kTrackStart, the band watcher on every 1/60 s
    // frame) and measures it against its score and its backing's arrangement.
    static Figures measure(const nlohmann::json& score, const Arrangement& backing,
                           const std::vector<float>& melody, const std::vector<float>& backingTrack);
    static std::vector<std::string> checkFigures(const Figures& figures);

    static constexpr double kAirBandHz = 11000;
    static constexpr double kAirBelowBacking = 15.0;  // dB
    static constexpr double kTopBandReportsPerBar = 2.0;
    // A letter's note is heard over the backing during the first kOnsetSeconds from its onset.
    static constexpr double kOnsetSeconds = 0.15;
    static constexpr double kOnsetLift = 2.0;  // dB over the backing that a drowned note is lifted to
    static constexpr int kOnsetRounds = 2;
    // The frame where each letter's note is heard, in score order.
    static std::vector<std::size_t> letterOnsets(const nlohmann::json& score);
    // The melody against the backing in the kOnsetSeconds after each onset, in dB of K-weighted
    // energy (what loudness meters weigh).
    static std::vector<double> onsetMargins(const std::vector<float>& melody,
                                            const std::vector<float>& backing,
                                            const std::vector<std::size_t>& onsets);
    // A wrong answer mutes the melody: the level falls by this much, no less and no more.
    static constexpr double kLeastWrongAnswerDrop = 2.0;
    static constexpr double kMostWrongAnswerDrop = 4.0;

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
