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
};

}  // namespace assetgen
