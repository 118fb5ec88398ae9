/*
 * Renders an arrangement to a finished stereo sound as long as its grid, and measures how well a
 * loop closes. A loop is rendered with extra time that is folded back into its start.
 */
#include "assetgen/StandaloneSound.h"

#include <algorithm>
#include <cmath>

#include "assetgen/AudioMeasure.h"
#include "assetgen/SoundFontSynth.h"

namespace assetgen {

std::size_t StandaloneSound::frames(const Arrangement& arrangement) {
    // Sixteen steps of 0.125 s give 88200 frames, which is 176400 interleaved samples.
    return static_cast<std::size_t>(
        std::llround(arrangement.steps * arrangement.secondsPerStep() * kSampleRate));
}

std::vector<float> StandaloneSound::render(const Arrangement& arrangement) {
    const std::size_t length = frames(arrangement);
    SynthScore score = arrangement.toSynthScore(0.0);
    if (!arrangement.loop) {
        std::vector<float> samples = SoundFontSynth::render(score, length);
        AudioMeasure::normalize(samples, arrangement.loudness);
        // The fade lasts 20 ms (882 frames), or an eighth of a sound shorter than 0.16 s.
        AudioMeasure::fadeOut(samples, std::min<std::size_t>(length / 8, kSampleRate / 50));
        return samples;
    }
    const std::size_t tail = static_cast<std::size_t>(kLoopTailSeconds * kSampleRate);
    std::vector<float> samples = SoundFontSynth::render(score, length + tail);
    // What rings on past the loop point is what the next pass starts with.
    for (std::size_t i = 0; i < tail * 2 && i < length * 2; ++i) samples[i] += samples[length * 2 + i];
    samples.resize(length * 2);
    // Set after the fold, which adds to the level of the opening.
    AudioMeasure::normalize(samples, arrangement.loudness);
    return samples;
}

double StandaloneSound::seamDepthDb(const std::vector<float>& loop) {
    // A second either side of the seam holds the stretch looked at and its neighbours.
    const std::size_t side = std::min<std::size_t>(loop.size() / 2, 2 * kSampleRate);
    // Here side counts samples, 88200 to a stereo second, so the seam falls at frame side / 2.
    std::vector<float> around(loop.end() - static_cast<std::ptrdiff_t>(side), loop.end());
    around.insert(around.end(), loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(side));
    return AudioMeasure::dipDb(around, side / 2, static_cast<std::size_t>(kSeamReachSeconds * kSampleRate),
                               static_cast<std::size_t>(kSeamWindowSeconds * kSampleRate));
}

}  // namespace assetgen
