#include "assetgen/LevelMusic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>

#include "assetgen/AudioMeasure.h"
#include "assetgen/Instruments.h"

namespace assetgen {

double LevelMusic::stepOnset(int step, int tempo) {
    int judged = step < 1 ? 1 : step;
    return kTrackStart + 30.0 * (judged - 0.5) / tempo;
}

double LevelMusic::gridStart(int tempo) {
    return kTrackStart - 15.0 / tempo;
}

std::size_t LevelMusic::trackFrames(int steps, int tempo) {
    double seconds = kTrackStart + 30.0 * steps / tempo + kTrackTail;
    return static_cast<std::size_t>(std::ceil(seconds * kSampleRate));
}

SynthScore LevelMusic::melodyScore(const nlohmann::json& score) {
    const int tempo = score.at("tempo").get<int>();
    const double stepSeconds = 30.0 / tempo;
    SynthScore out;
    std::map<std::string, int> channelOf;
    const nlohmann::json& steps = score.at("beatActions");
    for (std::size_t i = 0; i < steps.size(); ++i) {
        auto samples = steps[i].find("activeSamples");
        if (samples == steps[i].end()) continue;
        for (const nlohmann::json& sample : *samples) {
            std::string name = sample.at("name").get<std::string>();
            std::string instrumentName = name.substr(0, name.find('-'));
            auto instrument = Instruments::find(instrumentName);
            if (!instrument)
                throw std::runtime_error("step " + std::to_string(i) + ": unknown instrument in \"" + name +
                                         "\"");
            auto [it, added] = channelOf.try_emplace(instrumentName, 0);
            if (added) {
                int channel = static_cast<int>(channelOf.size()) - 1;
                if (channel >= 9) ++channel;  // channel 10 is the drum kit
                it->second = channel;
                out.channels.push_back({channel, 0, instrument->program, 110, 64, instrument->reverb, 0});
            }
            // A slow voice is pressed early by its attack, so that it is heard on the grid.
            double onset = std::max(kTrackStart, stepOnset(static_cast<int>(i), tempo) - instrument->attack);
            out.notes.push_back({onset, instrument->noteSteps * stepSeconds, it->second,
                                 instrument->lowestKey + sample.at("index").get<int>(),
                                 instrument->velocity});
        }
    }
    return out;
}

std::vector<float> LevelMusic::renderMelody(const nlohmann::json& score) {
    const int tempo = score.at("tempo").get<int>();
    const int steps = static_cast<int>(score.at("beatActions").size());
    auto samples = SoundFontSynth::render(melodyScore(score), trackFrames(steps, tempo));
    AudioMeasure::normalize(samples, kMelodyLoudness, 1e9);
    return samples;
}

SynthScore LevelMusic::backingScore(const Arrangement& backing) {
    SynthScore score = backing.toSynthScore(gridStart(backing.tempo));
    // The game starts the tracks kTrackStart into their audio: whatever sounds before is never
    // heard, and a note cut there starts on a click.
    std::erase_if(score.notes, [](const SynthNote& n) { return n.time + n.duration <= kTrackStart; });
    for (SynthNote& n : score.notes) {
        if (n.time >= kTrackStart) continue;
        n.duration -= kTrackStart - n.time;
        n.time = kTrackStart;
    }
    // A bend before the start still holds when it comes: the last one of each channel moves to it.
    std::map<int, SynthBend> opening;
    std::erase_if(score.bends, [&](const SynthBend& b) {
        if (b.time >= kTrackStart) return false;
        auto it = opening.find(b.channel);
        if (it == opening.end() || it->second.time <= b.time) opening[b.channel] = b;
        return true;
    });
    for (auto& [channel, bend] : opening) {
        bend.time = kTrackStart;
        score.bends.insert(score.bends.begin(), bend);
    }
    return score;
}

namespace {

// How long the air of each hat, cymbal and shaker of the General MIDI kit rings, in seconds.
double airDecay(int key) {
    switch (key) {
        case 42:  // closed hi-hat
        case 44:  // pedal hi-hat
            return 0.045;
        case 69:  // cabasa
        case 70:  // maracas
            return 0.03;
        case 54:  // tambourine
            return 0.08;
        case 46:  // open hi-hat
            return 0.25;
        case 51:  // ride
        case 53:  // ride bell
        case 59:
            return 0.3;
        case 55:  // splash
            return 0.6;
        case 49:  // crash
        case 52:  // china
        case 57:
            return 1.2;
        default:
            return 0;
    }
}

}  // namespace

void LevelMusic::addCymbalAir(const SynthScore& score, std::vector<float>& stereo) {
    const std::size_t frames = stereo.size() / 2;
    std::vector<float> air(frames, 0.0f);
    for (std::size_t n = 0; n < score.notes.size(); ++n) {
        const SynthNote& note = score.notes[n];
        const double decay = note.channel == 9 ? airDecay(note.key) : 0;
        if (decay <= 0) continue;
        // Noise of its own for every note, from a seed that depends only on the note's place.
        std::uint32_t state = 0x9E3779B9u ^ static_cast<std::uint32_t>(n * 2654435761u);
        const auto start = static_cast<std::size_t>(note.time * kSampleRate);
        const auto length = static_cast<std::size_t>(decay * 5 * kSampleRate);
        // Loudness follows velocity more gently than amplitude does, so soft hats keep some air.
        const double peak = kAirLevel * std::sqrt(note.velocity / 127.0);
        const double fall = std::exp(-1.0 / (decay * kSampleRate));
        double gain = peak;
        for (std::size_t i = start; i < std::min(frames, start + length); ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            air[i] += static_cast<float>(gain * (static_cast<double>(state) / 4294967296.0 * 2.0 - 1.0));
            gain *= fall;
        }
    }
    // Only the octave above 12 kHz: four poles of high pass at 11 kHz keep it out of the rest.
    const double w = 2 * std::numbers::pi * 11000 / kSampleRate, alpha = std::sin(w) / (2 * 0.707);
    const double c = std::cos(w), a0 = 1 + alpha;
    const double b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    for (int pass = 0; pass < 2; ++pass) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (float& v : air) {
            double y = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = static_cast<float>(y);
        }
    }
    for (std::size_t i = 0; i < frames; ++i) {
        stereo[2 * i] += air[i];
        stereo[2 * i + 1] += air[i];
    }
}

std::vector<float> LevelMusic::renderBacking(const Arrangement& backing) {
    const SynthScore score = backingScore(backing);
    auto samples = SoundFontSynth::render(score, trackFrames(backing.steps, backing.tempo));
    AudioMeasure::normalize(samples, backing.loudness, 1e9);
    addCymbalAir(score, samples);
    return samples;
}

void LevelMusic::finishPair(std::vector<float>& melody, std::vector<float>& backing) {
    const std::vector<float> both = AudioMeasure::sum(melody, backing);
    const double loudness = AudioMeasure::integratedLoudness(both);
    if (loudness <= -199.0) return;
    // One gain curve for both tracks, which keeps their sum and each of them alone within the
    // ceiling; what the limiter takes off the peaks is given back to the whole, a few times over
    // until the pair is as loud as every other level.
    double gainDb = kLevelLoudness - loudness;
    std::vector<float> limit;
    for (int round = 0; round < 6; ++round) {
        const auto gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
        auto scaled = [gain](const std::vector<float>& track) {
            std::vector<float> out(track);
            for (float& s : out) s *= gain;
            return out;
        };
        std::vector<float> scaledBoth = scaled(both);
        limit = AudioMeasure::limiterGain(scaledBoth, kPairCeiling, 220, kLimiterRelease);
        for (const std::vector<float>* track : {&melody, &backing}) {
            std::vector<float> own =
                AudioMeasure::limiterGain(scaled(*track), kPairCeiling, 220, kLimiterRelease);
            for (std::size_t i = 0; i < limit.size(); ++i) limit[i] = std::min(limit[i], own[i]);
        }
        for (float& g : limit) g *= gain;
        AudioMeasure::applyGain(scaledBoth, limit);
        scaledBoth = both;
        AudioMeasure::applyGain(scaledBoth, limit);
        double reached = AudioMeasure::integratedLoudness(scaledBoth);
        if (std::fabs(reached - kLevelLoudness) < 0.25) break;
        gainDb += kLevelLoudness - reached;
    }
    for (std::vector<float>* track : {&melody, &backing}) {
        AudioMeasure::applyGain(*track, limit);
        AudioMeasure::fadeOut(*track, kSampleRate / 4);
    }
}

std::vector<std::string> LevelMusic::checkPair(const std::vector<float>& melody,
                                               const std::vector<float>& backing, double* loudness) {
    std::vector<std::string> faults;
    std::vector<float> both = AudioMeasure::sum(melody, backing);
    double peak = AudioMeasure::peak(both);
    if (peak > kPairPeakLimit) {
        faults.push_back("melody and backing together peak at " +
                         std::to_string(20 * std::log10(peak)).substr(0, 5) + " dBFS, above -1 dBFS");
    }
    const auto quietFrames = static_cast<std::size_t>((kTrackStart - kPreEchoGrace) * kSampleRate);
    std::vector<float> opening(
        both.begin(), both.begin() + static_cast<std::ptrdiff_t>(std::min(both.size(), 2 * quietFrames)));
    double early = AudioMeasure::firstSoundSeconds(opening, kSilenceBefore);
    if (early >= 0) {
        faults.push_back("sounds at " + std::to_string(early).substr(0, 5) +
                         " s, before the tracks start at " + std::to_string(kTrackStart).substr(0, 3) + " s");
    }
    *loudness = AudioMeasure::integratedLoudness(both);
    return faults;
}

std::vector<std::string> LevelMusic::checkLoudnessSpread(const std::vector<double>& loudness) {
    std::vector<std::string> faults;
    if (loudness.empty()) return faults;
    auto [low, high] = std::minmax_element(loudness.begin(), loudness.end());
    if (*high - *low > kLoudnessSpread) {
        faults.push_back("level " + std::to_string(low - loudness.begin() + 1) + " (" +
                         std::to_string(*low).substr(0, 5) + " LUFS) and level " +
                         std::to_string(high - loudness.begin() + 1) + " (" +
                         std::to_string(*high).substr(0, 5) + " LUFS) differ by more than 2 LU");
    }
    return faults;
}

}  // namespace assetgen
