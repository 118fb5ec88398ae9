/*
 * Measures interleaved stereo samples and adjusts their level. Level, loudness, spectrum and dips
 * are reported in dB, with -200 standing for silence or nothing to measure, so callers never meet
 * the logarithm of zero. weightedEnergy feeds both the loudness and the dip measurement with
 * running sums, from which the energy of any stretch is one subtraction. Limiting takes two calls:
 * limiterGain works out one gain per frame, and applyGain multiplies it in.
 */
#include "assetgen/AudioMeasure.h"

#include <kissfft/kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

#include "assetgen/SoundFontSynth.h"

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

// Averages power over only those windows that rise above the floor, so pauses do not count. Whole
// windows at a constant 0.1 followed by as many silent ones measure -20 dB, not -23.
double AudioMeasure::activeRmsDb(const std::vector<float>& stereo) {
    const double floor = std::pow(10.0, kActiveFloorDb / 10.0);  // as mean power
    double power = 0;
    std::size_t counted = 0;
    for (std::size_t at = 0; at < stereo.size(); at += kWindowFrames * 2) {
        std::size_t end = std::min(stereo.size(), at + kWindowFrames * 2);
        double sum = 0;
        for (std::size_t i = at; i < end; ++i) sum += static_cast<double>(stereo[i]) * stereo[i];
        // The last window may be short and is divided by its own length, so it is judged by its
        // level and not by its size.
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
    // Catches the -200 marker, so a sound with no active window is left alone and not raised by an
    // enormous gain.
    if (rms <= -199.0 || top <= 0) return;
    double gain = std::pow(10.0, (targetDb - rms) / 20.0);
    // The ceiling wins over the target: going from -24 to -18 dB asks for a gain of about 2, but a
    // peak of 0.7 under a ceiling of 0.9 allows only 1.29.
    gain = std::min(gain, ceiling / top);
    for (float& s : stereo) s = static_cast<float>(s * gain);
}

void AudioMeasure::fadeOut(std::vector<float>& stereo, std::size_t frames) {
    std::size_t total = stereo.size() / 2;
    frames = std::min(frames, total);
    for (std::size_t i = 0; i < frames; ++i) {
        std::size_t frame = total - frames + i;
        // Falls in a straight line from 1 to 1 / frames: four frames get 1, 0.75, 0.5 and 0.25. A
        // length of zero never enters the loop, so nothing is divided by it.
        float g = static_cast<float>(frames - i) / static_cast<float>(frames);
        stereo[frame * 2] *= g;
        stereo[frame * 2 + 1] *= g;
    }
}

namespace {

// A second-order filter with coefficients already divided by a0. It remembers the last two inputs
// and outputs, so one instance must serve one channel, fed in time order.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The K-weighting's two stages at the given rate: a +4 dB shelf above 1.5 kHz (the head) and a
// high pass at 38 Hz.
std::pair<Biquad, Biquad> kWeighting(double rate) {
    const double pi = std::numbers::pi;
    double w = 2 * pi * 1500 / rate;
    // The shelf formulas use the square root of the amplitude gain, hence 40 and not 20: a * a is
    // 10^(4/20), about 1.58.
    double a = std::pow(10.0, 4.0 / 40);
    double alpha = std::sin(w) / (2 / std::sqrt(2.0));
    double c = std::cos(w), sa = 2 * std::sqrt(a) * alpha;
    double a0 = (a + 1) - (a - 1) * c + sa;
    Biquad shelf{a * ((a + 1) + (a - 1) * c + sa) / a0, -2 * a * ((a - 1) + (a + 1) * c) / a0,
                 a * ((a + 1) + (a - 1) * c - sa) / a0, 2 * ((a - 1) - (a + 1) * c) / a0,
                 ((a + 1) - (a - 1) * c - sa) / a0};
    w = 2 * pi * 38 / rate;
    alpha = std::sin(w) / (2 * 0.5);
    c = std::cos(w);
    a0 = 1 + alpha;
    Biquad highPass{(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
    return {shelf, highPass};
}

}  // namespace

// Entry i of the result is the weighted energy of all frames before i, so the stretch [from, to)
// holds result[to] - result[from]. There is one entry more than there are frames, and left and
// right are added, not averaged.
std::vector<double> AudioMeasure::weightedEnergy(const std::vector<float>& stereo) {
    const std::size_t frames = stereo.size() / 2;
    std::vector<double> power(frames, 0.0);
    for (int side = 0; side < 2; ++side) {
        // New filters for each side, or the end of the left channel would ring into the start of
        // the right.
        auto [shelf, highPass] = kWeighting(kSampleRate);
        for (std::size_t i = 0; i < frames; ++i) {
            double y = highPass.run(shelf.run(stereo[2 * i + side]));
            power[i] += y * y;
        }
    }
    std::vector<double> prefix(frames + 1, 0.0);
    for (std::size_t i = 0; i < frames; ++i) prefix[i + 1] = prefix[i] + power[i];
    return prefix;
}

// Works on 400 ms blocks, each starting 100 ms after the last; input shorter than one block yields
// -200. The first gate drops near-silence, the second whatever lies 10 dB under the mean of the
// rest. With half the blocks at -20 and half at -50 the mean is about -23, the gate -33, and the
// result -20.
double AudioMeasure::integratedLoudness(const std::vector<float>& stereo) {
    const std::size_t frames = stereo.size() / 2;
    const std::vector<double> prefix = weightedEnergy(stereo);
    const std::size_t block = kSampleRate * 4 / 10, hop = block / 4;
    std::vector<double> blocks;
    for (std::size_t at = 0; at + block <= frames; at += hop)
        blocks.push_back((prefix[at + block] - prefix[at]) / static_cast<double>(block));
    auto lufs = [](double meanPower) { return -0.691 + 10 * std::log10(meanPower); };
    auto gatedMean = [&](double gate) {
        double sum = 0;
        std::size_t n = 0;
        for (double b : blocks) {
            if (b > 0 && lufs(b) > gate) {
                sum += b;
                ++n;
            }
        }
        return n == 0 ? 0.0 : sum / static_cast<double>(n);
    };
    double absolute = gatedMean(-70);
    if (absolute <= 0) return -200.0;
    double relative = gatedMean(lufs(absolute) - 10);
    return relative <= 0 ? -200.0 : lufs(relative);
}

double AudioMeasure::firstSoundSeconds(const std::vector<float>& stereo, double threshold) {
    for (std::size_t i = 0; i < stereo.size(); ++i) {
        // Either channel counts, and i / 2 turns the sample index into its frame. The -1 below
        // means that nothing exceeded the threshold.
        if (std::fabs(stereo[i]) > threshold) return static_cast<double>(i / 2) / kSampleRate;
    }
    return -1;
}

// The shorter input counts as silent past its end. Nothing is clipped, so the result may exceed 1.
std::vector<float> AudioMeasure::sum(const std::vector<float>& a, const std::vector<float>& b) {
    std::vector<float> out(std::max(a.size(), b.size()), 0.0f);
    for (std::size_t i = 0; i < a.size(); ++i) out[i] += a[i];
    for (std::size_t i = 0; i < b.size(); ++i) out[i] += b[i];
    return out;
}

std::vector<float> AudioMeasure::limiterGain(const std::vector<float>& stereo, double ceiling,
                                             std::size_t attackFrames, double releaseSeconds) {
    const std::size_t frames = stereo.size() / 2;
    const std::size_t half = std::max<std::size_t>(1, attackFrames / 2);
    // The gain each frame needs on its own.
    std::vector<float> needed(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // The louder side sets one gain for both, which keeps the stereo balance: a peak of 1.2
        // under a ceiling of 0.9 needs 0.75.
        double peak = std::max(std::fabs(stereo[2 * i]), std::fabs(stereo[2 * i + 1]));
        needed[i] = peak > ceiling ? static_cast<float>(ceiling / peak) : 1.0f;
    }
    // The least needed within half an attack either side, then averaged over the same span: every
    // value averaged covers the frame itself, so the average never lets a peak through.
    std::vector<float> least(frames);
    // Holds frame indices whose needed gains rise from front to back, so the front is always the
    // least in reach. A new value removes those at the back that are not smaller, since they can
    // no longer be the minimum.
    std::deque<std::size_t> window;
    // Runs half a span past the end so that the last frames, too, become the centre of a window.
    for (std::size_t i = 0; i < frames + half; ++i) {
        if (i < frames) {
            while (!window.empty() && needed[window.back()] >= needed[i]) window.pop_back();
            window.push_back(i);
        }
        if (i >= half) {
            std::size_t centre = i - half;
            while (window.front() + half < centre) window.pop_front();
            least[centre] = needed[window.front()];
        }
    }
    // With half = 1, needs of 1, 1, 0.5, 1, 1 give least values of 1, 0.5, 0.5, 0.5, 1. Their
    // averages are 0.75, 0.67, 0.5, 0.67, 0.75: the gain is already falling before the peak and
    // meets 0.5 on it.
    std::vector<double> prefix(frames + 1, 0.0);
    for (std::size_t i = 0; i < frames; ++i) prefix[i + 1] = prefix[i] + least[i];
    std::vector<float> gain(frames);
    // The share of the remaining way back to 1 that is covered per frame; after releaseSeconds
    // about 63% of it is regained.
    const double release = 1.0 - std::exp(-1.0 / (releaseSeconds * kSampleRate));
    double held = 1.0;
    for (std::size_t i = 0; i < frames; ++i) {
        std::size_t from = i >= half ? i - half : 0, to = std::min(frames, i + half + 1);
        double smooth = (prefix[to] - prefix[from]) / static_cast<double>(to - from);
        // A falling gain is followed at once, a rising one only at the release rate. Taking the
        // minimum keeps the result from exceeding the smoothed gain that holds the peaks down.
        held = std::min(smooth, held + (1.0 - held) * release);
        gain[i] = static_cast<float>(held);
    }
    return gain;
}

void AudioMeasure::applyGain(std::vector<float>& stereo, const std::vector<float>& gain) {
    for (std::size_t i = 0; i < gain.size() && 2 * i + 1 < stereo.size(); ++i) {
        stereo[2 * i] *= gain[i];
        stereo[2 * i + 1] *= gain[i];
    }
}

// Compares the energy from hz upwards with that of the whole spectrum, so the result is at most 0
// dB and does not depend on the volume.
double AudioMeasure::energyAboveDb(const std::vector<float>& stereo, double hz) {
    constexpr int kBlock = 4096;
    const std::size_t frames = stereo.size() / 2;
    kiss_fftr_cfg fft = kiss_fftr_alloc(kBlock, 0, nullptr, nullptr);
    std::vector<float> window(kBlock), in(kBlock);
    std::vector<kiss_fft_cpx> out(kBlock / 2 + 1);
    for (int i = 0; i < kBlock; ++i)
        window[static_cast<std::size_t>(i)] =
            static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / kBlock));
    // Rounded up so that no bin below hz counts: 1000 Hz at a rate of 44100 falls at 92.9 and
    // starts with bin 93.
    const auto firstBin = static_cast<std::size_t>(std::ceil(hz * kBlock / kSampleRate));
    double above = 0, all = 0;
    // Half-overlapping blocks: every frame is weighed alike, whatever the window.
    for (std::size_t at = 0; at < frames; at += kBlock / 2) {
        for (int side = 0; side < 2; ++side) {
            for (std::size_t i = 0; i < kBlock; ++i) {
                const std::size_t frame = at + i;
                in[i] =
                    frame < frames ? stereo[2 * frame + static_cast<std::size_t>(side)] * window[i] : 0.0f;
            }
            kiss_fftr(fft, in.data(), out.data());
            // Bin 0 is left out because a constant offset is not sound, yet would enlarge the
            // total.
            for (std::size_t b = 1; b < out.size(); ++b) {
                const double power =
                    static_cast<double>(out[b].r) * out[b].r + static_cast<double>(out[b].i) * out[b].i;
                all += power;
                if (b >= firstBin) above += power;
            }
        }
    }
    kiss_fftr_free(fft);
    if (all <= 0) return -200.0;
    return above <= 0 ? -200.0 : 10 * std::log10(above / all);
}

// Tells how far the quietest window within reachFrames of a position drops below its surroundings:
// a hundredth of their power gives -20 dB, and 0 means no dip.
double AudioMeasure::dipDb(const std::vector<float>& stereo, std::size_t at, std::size_t reachFrames,
                           std::size_t windowFrames) {
    const std::vector<double> energy = weightedEnergy(stereo);
    const std::size_t frames = energy.size() - 1;
    const std::size_t side = kSampleRate / 4;
    // A quarter of a second is needed beyond the reach on both sides. Without it there is nothing
    // to compare with, and the unsigned subtractions below would wrap around.
    if (windowFrames == 0 || at < reachFrames + side || at + reachFrames + side > frames) return 0;
    auto power = [&](std::size_t from, std::size_t to) {
        return (energy[to] - energy[from]) / static_cast<double>(to - from);
    };
    // A hole is quieter than the music on both sides of it: against the quieter side, a loud
    // downbeat after it cannot make the fading end of a phrase look like one.
    const double neighbours = std::min(power(at - reachFrames - side, at - reachFrames),
                                       power(at + reachFrames, at + reachFrames + side));
    // Starting from the neighbours' level keeps the result from rising above 0. It also gives 0
    // when the window is longer than the whole reach and the loop never runs.
    double quietest = neighbours;
    for (std::size_t from = at - reachFrames; from + windowFrames <= at + reachFrames;
         from += std::max<std::size_t>(1, windowFrames / 4))
        quietest = std::min(quietest, power(from, from + windowFrames));
    // Silence on either side gives no level to measure a hole against, and would be a division by
    // zero.
    if (neighbours <= 0) return 0;
    return quietest <= 0 ? -200.0 : 10 * std::log10(quietest / neighbours);
}

}  // namespace assetgen
