#include "assetgen/AudioMeasure.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr std::size_t kWindowFrames = 4096;
constexpr double kActiveFloorDb = -50.0;
}  // namespace

double AudioMeasure::peak(const std::vector<float>& stereo) {
    double p = 0;
    for (float s : stereo) p = std::max(p, static_cast<double>(std::fabs(s)));
    return p;
}

double AudioMeasure::activeRmsDb(const std::vector<float>& stereo) {
    const double floor = std::pow(10.0, kActiveFloorDb / 10.0);  // as mean power
    double power = 0;
    std::size_t counted = 0;
    for (std::size_t at = 0; at < stereo.size(); at += kWindowFrames * 2) {
        std::size_t end = std::min(stereo.size(), at + kWindowFrames * 2);
        double sum = 0;
        for (std::size_t i = at; i < end; ++i) sum += static_cast<double>(stereo[i]) * stereo[i];
        double mean = sum / static_cast<double>(end - at);
        if (mean > floor) {
            power += sum;
            counted += end - at;
        }
    }
    if (counted == 0) return -200.0;
    return 10.0 * std::log10(power / static_cast<double>(counted));
}

void AudioMeasure::normalize(std::vector<float>& stereo, double targetDb, double ceiling) {
    double rms = activeRmsDb(stereo);
    double top = peak(stereo);
    if (rms <= -199.0 || top <= 0) return;
    double gain = std::pow(10.0, (targetDb - rms) / 20.0);
    gain = std::min(gain, ceiling / top);
    for (float& s : stereo) s = static_cast<float>(s * gain);
}

void AudioMeasure::fadeOut(std::vector<float>& stereo, std::size_t frames) {
    std::size_t total = stereo.size() / 2;
    frames = std::min(frames, total);
    for (std::size_t i = 0; i < frames; ++i) {
        std::size_t frame = total - frames + i;
        float g = static_cast<float>(frames - i) / static_cast<float>(frames);
        stereo[frame * 2] *= g;
        stereo[frame * 2 + 1] *= g;
    }
}

}  // namespace assetgen
