#pragma once

#include <cstddef>
#include <vector>

namespace assetgen {

// Level measurements on interleaved stereo floats, used to set every generated sound to one
// loudness and to check that nothing ships silent or clipped.
class AudioMeasure {
public:
    static double peak(const std::vector<float>& stereo);
    // RMS in dBFS over the parts that sound (windows above -50 dBFS), so that a sparse melody is
    // judged by its notes rather than by its rests. -200 for silence.
    static double activeRmsDb(const std::vector<float>& stereo);
    // Scales to `targetDb` active RMS, then lowers the gain if the peak would pass `ceiling`.
    static void normalize(std::vector<float>& stereo, double targetDb, double ceiling = 0.95);
    // Linear fade to silence over the last `frames` frames.
    static void fadeOut(std::vector<float>& stereo, std::size_t frames);

    // Integrated loudness in LUFS as broadcast meters measure it (K-weighted 400 ms blocks,
    // gated at -70 LUFS and 10 LU below the ungated mean), so that levels of different
    // instruments and densities can be made to sound equally loud. -200 for silence.
    static double integratedLoudness(const std::vector<float>& stereo);
    // Seconds to the first frame where either side passes `threshold`, or -1 if none does.
    static double firstSoundSeconds(const std::vector<float>& stereo, double threshold);
    // The sum of two equally long tracks, as heard when both play at full volume.
    static std::vector<float> sum(const std::vector<float>& a, const std::vector<float>& b);
    // A gain curve (one value a frame) that keeps `stereo` within `ceiling`: it leans in over
    // `attackFrames` ahead of each peak and lets go over about `releaseSeconds`, so the curve has
    // no steps. Ones where nothing passes the ceiling.
    static std::vector<float> limiterGain(const std::vector<float>& stereo, double ceiling,
                                          std::size_t attackFrames = 220, double releaseSeconds = 0.15);
    static void applyGain(std::vector<float>& stereo, const std::vector<float>& gain);

    // Running sums of the K-weighted power of each frame, both sides added (what
    // integratedLoudness gates): entry i covers frames [0, i), so any stretch's loudness is one
    // difference.
    static std::vector<double> weightedEnergy(const std::vector<float>& stereo);
    // The energy above `hz` against all of it, in dB (-200 for silence), from Hann-windowed
    // blocks of 4096 frames of both sides.
    static double energyAboveDb(const std::vector<float>& stereo, double hz);
    // How far the quietest `windowFrames` window within `reachFrames` of frame `at` falls below
    // its neighbours (the quieter of the quarter seconds before and after that stretch), in dB:
    // 0 or less, -200 where it falls silent.
    static double dipDb(const std::vector<float>& stereo, std::size_t at, std::size_t reachFrames,
                        std::size_t windowFrames);
};

}  // namespace assetgen
