#include "assetgen/LevelMusic.h"

#include <cmath>
#include <map>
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
            out.notes.push_back({stepOnset(static_cast<int>(i), tempo), instrument->noteSteps * stepSeconds,
                                 it->second, instrument->lowestKey + sample.at("index").get<int>(),
                                 instrument->velocity});
        }
    }
    return out;
}

namespace {
std::vector<float> finish(std::vector<float> samples, double loudness) {
    AudioMeasure::normalize(samples, loudness);
    AudioMeasure::fadeOut(samples, kSampleRate / 4);
    return samples;
}
}  // namespace

std::vector<float> LevelMusic::renderMelody(const nlohmann::json& score) {
    const int tempo = score.at("tempo").get<int>();
    const int steps = static_cast<int>(score.at("beatActions").size());
    return finish(SoundFontSynth::render(melodyScore(score), trackFrames(steps, tempo)), kMelodyLoudness);
}

std::vector<float> LevelMusic::renderBacking(const Arrangement& backing) {
    return finish(SoundFontSynth::render(backing.toSynthScore(gridStart(backing.tempo)),
                                         trackFrames(backing.steps, backing.tempo)),
                  backing.loudness);
}

}  // namespace assetgen
