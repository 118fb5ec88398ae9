/*
 * Renders a level's melody and backing through the sound font on one time grid, brings the two to
 * a set loudness and measures the result. The melody is fitted to the backing's audio, so the
 * backing has to be rendered first. finishPair then puts a single gain curve on both tracks, which
 * keeps the balance between them. measure replays a pair through the game's mixer and band
 * watcher, and the check methods hand back faults as text, an empty list meaning none. Tracks are
 * interleaved stereo: frame i is samples 2i and 2i + 1.
 */
#include "assetgen/LevelMusic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>

#include "assetgen/AudioMeasure.h"
#include "assetgen/Instruments.h"
#include "game/model/GameModel.h"
#include "game/model/frequencyFerret/FrequencyFerret.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundMixer.h"
#include "platform/events/Event.h"

namespace assetgen {

// Seconds into the track where a step sounds. A step is an eighth note, 30 / tempo seconds: at
// tempo 120 step 1 comes 0.125 s after kTrackStart and step 2 at 0.375 s. Step 0 would fall before
// the start, so it shares step 1's onset.
double LevelMusic::stepOnset(int step, int tempo) {
    int judged = step < 1 ? 1 : step;
    return kTrackStart + 30.0 * (judged - 0.5) / tempo;
}

// Step 0 of the unclamped grid, half a step before kTrackStart (0.125 s at tempo 120). From step 1
// on, this plus whole steps equals stepOnset, which is what keeps backing and melody together.
double LevelMusic::gridStart(int tempo) {
    return kTrackStart - 15.0 / tempo;
}

// Counts frames, not samples, rounded up so that no part of the tail is lost. At tempo 120, 16
// steps take 4 s between the lead-in and the tail.
std::size_t LevelMusic::trackFrames(int steps, int tempo) {
    double seconds = kTrackStart + 30.0 * steps / tempo + kTrackTail;
    return static_cast<std::size_t>(std::ceil(seconds * kSampleRate));
}

// Gives each instrument its own channel in order of first use and adds notes in step order, then
// sample order. renderMelody finds a letter's notes by that order, so it must not change here
// alone.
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
            // "xylophone-3-Bb" is looked up as "xylophone". The octave and pitch in the name are
            // not read: the key comes from the sample's `index`.
            std::string instrumentName = name.substr(0, name.find('-'));
            auto instrument = Instruments::find(instrumentName);
            if (!instrument)
                throw std::runtime_error("step " + std::to_string(i) + ": unknown instrument in \"" + name +
                                         "\"");
            auto [it, added] = channelOf.try_emplace(instrumentName, 0);
            if (added) {
                // The map already counts the new entry, so the first instrument gets 0. A tenth
                // would get 9, the drum channel counted from zero, and goes to 10 instead; an
                // eleventh goes to 11, so the shift causes no clash.
                int channel = static_cast<int>(channelOf.size()) - 1;
                if (channel >= 9) ++channel;  // channel 10 is the drum kit
                it->second = channel;
                out.channels.push_back({channel, 0, instrument->program, 110, 64, instrument->reverb, 0});
            }
            // A slow voice is pressed early by its attack, so that it is heard on the grid.
            double onset = std::max(kTrackStart, stepOnset(static_cast<int>(i), tempo) - instrument->attack);
            // The hold is counted in steps: 0.9 at tempo 120 lasts 0.225 s. A note kept from
            // starting before kTrackStart still has its full length.
            out.notes.push_back({onset, instrument->noteSteps * stepSeconds, it->second,
                                 instrument->lowestKey + sample.at("index").get<int>(),
                                 instrument->velocity});
        }
    }
    return out;
}

// One frame position for each step that sounds, in step order. It skips missing and empty sample
// lists exactly as renderMelody does, so entry l here and letter l there are the same step. The
// instrument's attack is left out, because this is when the note should be heard, not when it is
// pressed.
std::vector<std::size_t> LevelMusic::letterOnsets(const nlohmann::json& score) {
    const int tempo = score.at("tempo").get<int>();
    const nlohmann::json& steps = score.at("beatActions");
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        auto samples = steps[i].find("activeSamples");
        if (samples == steps[i].end() || samples->empty()) continue;
        out.push_back(static_cast<std::size_t>(stepOnset(static_cast<int>(i), tempo) * kSampleRate));
    }
    return out;
}

namespace {

// The margins from the tracks' running K-weighted energies (AudioMeasure::weightedEnergy).
std::vector<double> marginsOf(const std::vector<double>& m, const std::vector<double>& b,
                              const std::vector<std::size_t>& onsets) {
    const auto window = static_cast<std::size_t>(LevelMusic::kOnsetSeconds * kSampleRate);
    std::vector<double> out;
    for (std::size_t from : onsets) {
        // The running sums have one entry more than there are frames, so size() - 1 is the frame
        // count. An onset at or past the end of the shorter track yields no margin; as onsets
        // ascend, only the last ones can drop out and the others keep their letter's index.
        const std::size_t to = std::min({from + window, m.size() - 1, b.size() - 1});
        if (to <= from) continue;
        const double heard = m[to] - m[from], under = b[to] - b[from];
        // These are energies, hence 10 and not 20: four times the backing's energy is about 6 dB.
        // The fixed values stand in where a logarithm has no finite result, and a silent melody
        // counts as -200 even over a silent backing.
        out.push_back(heard <= 0 ? -200.0 : under <= 0 ? 200.0 : 10 * std::log10(heard / under));
    }
    return out;
}

}  // namespace

// Decibels by which the melody stands over the backing just after each onset; negative where the
// backing is stronger.
std::vector<double> LevelMusic::onsetMargins(const std::vector<float>& melody,
                                             const std::vector<float>& backing,
                                             const std::vector<std::size_t>& onsets) {
    return marginsOf(AudioMeasure::weightedEnergy(melody), AudioMeasure::weightedEnergy(backing), onsets);
}

// Renders, measures each letter against the backing, raises the velocities that fall short and
// renders again. With an empty backing there is nothing to measure against and the first render is
// returned.
std::vector<float> LevelMusic::renderMelody(const nlohmann::json& score, const std::vector<float>& backing) {
    const int tempo = score.at("tempo").get<int>();
    const nlohmann::json& steps = score.at("beatActions");
    const std::size_t frames = trackFrames(static_cast<int>(steps.size()), tempo);
    SynthScore melody = melodyScore(score);
    // melodyScore gives every sounding step's notes in step order: the letters' notes, in turn.
    std::vector<std::pair<std::size_t, std::size_t>> notesOf;  // first note and count of each letter
    // `next` runs through the melody's notes: steps with 2, 1 and 3 samples give (0, 2), (2, 1)
    // and (3, 3).
    for (std::size_t i = 0, next = 0; i < steps.size(); ++i) {
        auto samples = steps[i].find("activeSamples");
        if (samples == steps[i].end() || samples->empty()) continue;
        notesOf.emplace_back(next, samples->size());
        next += samples->size();
    }
    const std::vector<std::size_t> onsets = letterOnsets(score);
    const std::vector<double> backingEnergy = AudioMeasure::weightedEnergy(backing);
    // A letter's note drowned by the backing is played harder, as far as velocity goes, until it
    // stands kOnsetLift above it. Its velocity grows by the shortfall as if level followed it
    // in proportion; the sound font answers more gently, so a few rounds close the gap.
    std::vector<float> samples;
    for (int round = 0;; ++round) {
        samples = SoundFontSynth::render(melody, frames);
        // The huge ceiling keeps the peak rule out of play, so samples may pass 1 here; finishPair
        // deals with peaks. Normalising in every round also means that raising some notes lowers
        // the rest, so all margins are measured afresh.
        AudioMeasure::normalize(samples, kMelodyLoudness, 1e9);
        // Tested after the render and before velocities change, so the returned samples match the
        // last velocities. At most kOnsetRounds corrections are made, with one render more than
        // that.
        if (round == kOnsetRounds || backing.empty()) break;
        const std::vector<double> margins =
            marginsOf(AudioMeasure::weightedEnergy(samples), backingEnergy, onsets);
        bool changed = false;
        for (std::size_t l = 0; l < margins.size() && l < notesOf.size(); ++l) {
            if (margins[l] >= kOnsetLift) continue;
            // A letter 6 dB short gets a factor of about 2, taking velocity 60 to 120. The factor
            // is above 1 here, so a velocity is not lowered, and 127 is MIDI's highest.
            const double factor = std::pow(10.0, (kOnsetLift - margins[l]) / 20);
            for (std::size_t n = notesOf[l].first; n < notesOf[l].first + notesOf[l].second; ++n) {
                SynthNote& note = melody.notes[n];
                const int velocity = std::min(127, static_cast<int>(std::lround(note.velocity * factor)));
                changed = changed || velocity != note.velocity;
                note.velocity = velocity;
            }
        }
        // With no velocity moved, another render would only repeat this one; this is also how
        // notes already at 127 end the loop.
        if (!changed) break;
    }
    return samples;
}

// Places the arrangement on the grid and cuts it off at kTrackStart. renderBacking and
// measureTopBand both take their notes from here, so the rings that are measured match the notes
// that were rendered.
SynthScore LevelMusic::backingScore(const Arrangement& backing) {
    SynthScore score = backing.toSynthScore(gridStart(backing.tempo));
    // The game starts the tracks kTrackStart into their audio: whatever sounds before is never
    // heard, and a note cut there starts on a click.
    std::erase_if(score.notes, [](const SynthNote& n) { return n.time + n.duration <= kTrackStart; });
    // The end of the note stays put: one that starts 0.1 s early and lasts 0.5 s becomes 0.4 s
    // long. Notes ending by the start are already gone, so the length stays above zero.
    for (SynthNote& n : score.notes) {
        if (n.time >= kTrackStart) continue;
        n.duration -= kTrackStart - n.time;
        n.time = kTrackStart;
    }
    // A bend before the start still holds when it comes: the last one of each channel moves to it.
    std::map<int, SynthBend> opening;
    // Of bends at the same time on one channel, the one later in the list wins.
    std::erase_if(score.bends, [&](const SynthBend& b) {
        if (b.time >= kTrackStart) return false;
        auto it = opening.find(b.channel);
        if (it == opening.end() || it->second.time <= b.time) opening[b.channel] = b;
        return true;
    });
    // Inserted at the front, so a bend the score itself has at kTrackStart still comes after the
    // carried one.
    for (auto& [channel, bend] : opening) {
        bend.time = kTrackStart;
        score.bends.insert(score.bends.begin(), bend);
    }
    return score;
}

// Seconds a drum key is taken to ring, or 0 for one that is not a hat or cymbal. Both addCymbalAir
// and measureTopBand use it, so a key added here gets air and also counts as a place where the top
// band may report.
double LevelMusic::cymbalRing(int key) {
    // A little past where the sound font's hit has fallen 30 dB under its peak.
    switch (key) {
        case 42:  // closed hi-hat
        case 44:  // pedal hi-hat
        case 54:  // tambourine
        case 69:  // cabasa
        case 70:  // maracas
            return 0.35;
        case 51:  // ride
        case 59:
        case 52:  // china
        case 55:  // splash
            return 1.0;
        case 46:  // open hi-hat
        case 53:  // ride bell
            return 1.6;
        case 49:  // crash
        case 57:
            return 2.0;
        default:
            return 0;
    }
}

// Adds high noise to `stereo` that rises and falls with the hats and cymbals. It must run on the
// mix at the renderer's own level, before any normalising, because the bodies it follows are
// rendered afresh at that level.
void LevelMusic::addCymbalAir(const SynthScore& score, std::vector<float>& stereo) {
    const std::size_t frames = stereo.size() / 2;
    SynthScore cymbals = score;
    // Channel 9, counted from zero, is the drum kit.
    std::erase_if(cymbals.notes, [](const SynthNote& n) { return n.channel != 9 || cymbalRing(n.key) <= 0; });
    cymbals.bends.clear();
    if (cymbals.notes.empty()) return;
    // The bodies alone, as they sound in the mix: the air follows their power.
    const std::vector<float> body = SoundFontSynth::render(cymbals, frames);
    // Running sum of each frame's power, averaged over both sides: entry i covers the frames
    // before i, so the mean over any window is one difference below.
    std::vector<double> power(frames + 1, 0.0);
    for (std::size_t i = 0; i < frames; ++i)
        power[i + 1] = power[i] + (static_cast<double>(body[2 * i]) * body[2 * i] +
                                   static_cast<double>(body[2 * i + 1]) * body[2 * i + 1]) /
                                      2;

    // Noise above kAirLowHz (four poles of high pass), spread evenly over the octave the torus
    // watches, at an RMS of one.
    std::vector<double> air(frames);
    // The fixed seed gives the same noise on every run. It must not be 0, since the shifts would
    // then yield 0 for ever. The result is scaled to -1 up to just under 1.
    std::uint32_t state = 0x9E3779B9u;
    for (double& v : air) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        v = static_cast<double>(state) / 4294967296.0 * 2.0 - 1.0;
    }
    // Coefficients of a two-pole high pass at kAirLowHz, already divided by a0. The first and
    // third input weights are equal, so b0 serves for both.
    const double w = 2 * std::numbers::pi * kAirLowHz / kSampleRate, alpha = std::sin(w) / (2 * 0.707);
    const double c = std::cos(w), a0 = 1 + alpha;
    const double b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    double noisePower = 0;
    // Two runs of the two-pole filter make the four poles. Each starts with empty memory, and
    // noisePower is reset so that it ends up holding the power of the final pass only.
    for (int pass = 0; pass < 2; ++pass) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        noisePower = 0;
        for (double& v : air) {
            double y = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
            noisePower += y * y;
        }
    }
    // Brings the noise to an RMS of one; 0 when there is no noise power, which avoids dividing by
    // zero.
    const double unit = noisePower > 0 ? 1 / std::sqrt(noisePower / static_cast<double>(frames)) : 0;

    // At every moment kAirUnderBody under the bodies' RMS over the two milliseconds around it.
    const double under = std::pow(10.0, -kAirUnderBody / 20) * unit;
    const std::size_t half = kSampleRate / 1000;
    for (std::size_t i = 0; i < frames; ++i) {
        // One millisecond either side of frame i, cut short at the ends of the track. The window
        // holds at least frame i itself, so the division is always by 1 or more.
        const std::size_t from = i >= half ? i - half : 0, to = std::min(frames, i + half + 1);
        const double envelope = std::sqrt((power[to] - power[from]) / static_cast<double>(to - from));
        const auto v = static_cast<float>(air[i] * under * envelope);
        // The same value goes to both sides, so the air sits in the centre.
        stereo[2 * i] += v;
        stereo[2 * i + 1] += v;
    }
}

// The air is added before the level is set, so the arrangement's loudness covers both together and
// their ratio stays. As in renderMelody, peaks are left to finishPair.
std::vector<float> LevelMusic::renderBacking(const Arrangement& backing) {
    const SynthScore score = backingScore(backing);
    auto samples = SoundFontSynth::render(score, trackFrames(backing.steps, backing.tempo));
    addCymbalAir(score, samples);
    AudioMeasure::normalize(samples, backing.loudness, 1e9);
    return samples;
}

// Changes both tracks in place. A silent pair is left as it is, without even the fade, since no
// gain could bring it to the target.
void LevelMusic::finishPair(std::vector<float>& melody, std::vector<float>& backing) {
    const std::vector<float> both = AudioMeasure::sum(melody, backing);
    const double loudness = AudioMeasure::integratedLoudness(both);
    if (loudness <= -199.0) return;
    // One gain curve for both tracks, which keeps their sum and each of them alone within the
    // ceiling; what the limiter takes off the peaks is given back to the whole, a few times over
    // until the pair is as loud as every other level.
    double gainDb = kLevelLoudness - loudness;
    std::vector<float> limit;
    // Each round starts again from the untouched sum with a corrected gain: if limiting leaves the
    // pair 1.5 LU too quiet, the next round asks for 1.5 dB more.
    for (int round = 0; round < 6; ++round) {
        const auto gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
        auto scaled = [gain](const std::vector<float>& track) {
            std::vector<float> out(track);
            for (float& s : out) s *= gain;
            return out;
        };
        std::vector<float> scaledBoth = scaled(both);
        limit = AudioMeasure::limiterGain(scaledBoth, kPairCeiling, 220, kLimiterRelease);
        // The sum alone is not enough: samples of 0.9 and -0.9 add up to 0 while each track by
        // itself is loud. Taking the lowest of the three curves at each frame satisfies all of
        // them.
        for (const std::vector<float>* track : {&melody, &backing}) {
            std::vector<float> own =
                AudioMeasure::limiterGain(scaled(*track), kPairCeiling, 220, kLimiterRelease);
            for (std::size_t i = 0; i < limit.size(); ++i) limit[i] = std::min(limit[i], own[i]);
        }
        // From here the curve holds the whole gain, fixed part and limiter together, so it belongs
        // on unscaled tracks.
        for (float& g : limit) g *= gain;
        AudioMeasure::applyGain(scaledBoth, limit);
        scaledBoth = both;
        AudioMeasure::applyGain(scaledBoth, limit);
        double reached = AudioMeasure::integratedLoudness(scaledBoth);
        // Within 0.25 LU is close enough. If no round gets there, the curve of the sixth is used.
        if (std::fabs(reached - kLevelLoudness) < 0.25) break;
        gainDb += kLevelLoudness - reached;
    }
    // The fade covers the last quarter second and comes after the gain, so the loudness aimed at
    // above was measured without it.
    for (std::vector<float>* track : {&melody, &backing}) {
        AudioMeasure::applyGain(*track, limit);
        AudioMeasure::fadeOut(*track, kSampleRate / 4);
    }
}

// Checks the pair's peak and its silent lead-in. `loudness` is written whether or not there are
// faults, so it must point to a double.
std::vector<std::string> LevelMusic::checkPair(const std::vector<float>& melody,
                                               const std::vector<float>& backing, double* loudness) {
    std::vector<std::string> faults;
    std::vector<float> both = AudioMeasure::sum(melody, backing);
    double peak = AudioMeasure::peak(both);
    // The limit is a linear sample value, while the -1 dBFS in the message is fixed text and has
    // to be kept in step with it.
    if (peak > kPairPeakLimit) {
        faults.push_back("melody and backing together peak at " +
                         std::to_string(20 * std::log10(peak)).substr(0, 5) + " dBFS, above -1 dBFS");
    }
    // The lead-in in frames, less a short grace before kTrackStart. The copy below takes two
    // samples a frame and stops at the end of a shorter track.
    const auto quietFrames = static_cast<std::size_t>((kTrackStart - kPreEchoGrace) * kSampleRate);
    std::vector<float> opening(
        both.begin(), both.begin() + static_cast<std::ptrdiff_t>(std::min(both.size(), 2 * quietFrames)));
    // Sound in the very first frame gives 0, so the test includes it; -1 means the lead-in is
    // quiet.
    double early = AudioMeasure::firstSoundSeconds(opening, kSilenceBefore);
    if (early >= 0) {
        faults.push_back("sounds at " + std::to_string(early).substr(0, 5) +
                         " s, before the tracks start at " + std::to_string(kTrackStart).substr(0, 3) + " s");
    }
    *loudness = AudioMeasure::integratedLoudness(both);
    return faults;
}

// Takes one loudness per level, in level order, and compares only the extremes: if those two are
// close enough, so is every other pair. Entry 0 is reported as level 1. An empty list has no
// extremes to read and returns early.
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

namespace {

std::string decibels(double db) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", db);
    return text;
}

// The top band's reports as the game hears the pair: both tracks from the track start, the watcher
// with the game's bands and thresholds on every 1/60 s frame.
void measureTopBand(const Arrangement& arrangement, const std::vector<float>& melody,
                    const std::vector<float>& backing, LevelMusic::Figures& figures) {
    std::vector<std::pair<double, double>> ringing;
    std::vector<int> bars;
    // A bar is eight steps. Bars are counted from gridStart, so with 2 s bars a hit 5 s after it
    // falls in bar 2, the third.
    const double bar = 8 * arrangement.secondsPerStep();
    for (const SynthNote& note : LevelMusic::backingScore(arrangement).notes) {
        const double ring = note.channel == 9 ? LevelMusic::cymbalRing(note.key) : 0;
        if (ring <= 0) continue;
        ringing.emplace_back(note.time, note.time + ring);
        bars.push_back(static_cast<int>((note.time - LevelMusic::gridStart(arrangement.tempo)) / bar));
    }
    // unique only drops neighbours, hence the sort. What stays is each bar with at least one hat
    // or cymbal, and the average at the end is taken over these bars alone.
    std::sort(bars.begin(), bars.end());
    bars.erase(std::unique(bars.begin(), bars.end()), bars.end());
    figures.hasCymbals = !bars.empty();

    platform::SoundMixer mixer;
    const double startMs = LevelMusic::kTrackStart * 1000;
    mixer.play(platform::Sound::fromPcm(melody), startMs);
    mixer.play(platform::Sound::fromPcm(backing), startMs);
    auto native = std::make_shared<platform::NativeEventDispatcher>();
    auto ferret = std::make_shared<FrequencyFerret>(native);
    // The source reads the local mixer by reference, so the mixer is declared first and outlives
    // the watcher.
    ferret->setSpectrumSource([&mixer](FrequencyFerret::Spectrum out) { mixer.computeSpectrum(out); });
    ferret->hearken(FrequencyRange::LOW, GameModel::LOW_THRESHOLD, FrequencyBand::LOW);
    ferret->hearken(FrequencyRange::ULTRA_HIGH, GameModel::ULTRA_HIGH_THRESHOLD, FrequencyBand::ULTRA_HIGH);
    // Which of the game's frames a hat or cymbal rings in, with a frame's grace for its air's tail.
    constexpr int kFrameRate = 60;
    constexpr int kFrame = platform::SoundMixer::kSampleRate / kFrameRate;
    // Turns track seconds into a game frame counted from kTrackStart. floor sends times before the
    // start to negative frames instead of rounding them to 0.
    const auto framesAt = [](double trackSeconds) {
        return static_cast<std::ptrdiff_t>(std::floor((trackSeconds - LevelMusic::kTrackStart) * kFrameRate));
    };
    std::vector<bool> rings;
    for (const auto& [from, to] : ringing) {
        // A hit 0.51 s after the start that rings for 0.35 s marks frames 30 to 52: 0.86 s is in
        // frame 51, and one more is the grace.
        const std::ptrdiff_t first = std::max<std::ptrdiff_t>(0, framesAt(from)), last = framesAt(to) + 1;
        if (last < 0) continue;
        if (rings.size() <= static_cast<std::size_t>(last)) rings.resize(static_cast<std::size_t>(last) + 1);
        for (std::ptrdiff_t f = first; f <= last; ++f) rings[static_cast<std::size_t>(f)] = true;
    }
    bool ringsNow = false;
    int heard = 0;
    // Low band reports are passed over. A top band report counts as heard or as stray according to
    // ringsNow, which the loop below sets before each analyse.
    ferret->addEventListener(FrequencyFerretEvent::UPDATE, [&](platform::Event& e) {
        auto vo = e.dataAs<FrequencyFerretVO>();
        if (!vo || vo->name != FrequencyBand::ULTRA_HIGH) return;
        ringsNow ? ++heard : ++figures.strayTopBandReports;
    });
    std::vector<float> buffer(2 * kFrame);
    // Mixes one game frame, then analyses it, until both tracks have played out. Frames past the
    // end of `rings` count as having no ring.
    for (std::size_t frame = 0; mixer.activeChannelCount() > 0; ++frame) {
        mixer.mix(buffer.data(), kFrame);
        ringsNow = frame < rings.size() && rings[frame];
        ferret->analyse();
    }
    ferret->close();
    // Only reports made while something rang are averaged; stray ones have their own count.
    figures.topBandPerBar = bars.empty() ? 0.0 : heard / static_cast<double>(bars.size());
}

}  // namespace

// Gathers the numbers checkFigures judges. `backing` supplies the note times and `backingTrack`
// the audio, so they must belong to the same level as the score and melody.
LevelMusic::Figures LevelMusic::measure(const nlohmann::json& score, const Arrangement& backing,
                                        const std::vector<float>& melody,
                                        const std::vector<float>& backingTrack) {
    Figures figures;
    figures.airDb = AudioMeasure::energyAboveDb(backingTrack, kAirBandHz);
    measureTopBand(backing, melody, backingTrack, figures);

    const std::vector<double> margins = onsetMargins(melody, backingTrack, letterOnsets(score));
    int quiet = 0;
    // A score without letters gives 0 here and for the share below, which checkFigures lets pass.
    figures.quietestOnsetDb = margins.empty() ? 0.0 : *std::min_element(margins.begin(), margins.end());
    for (double margin : margins) quiet += margin < 0 ? 1 : 0;
    const auto letters = static_cast<int>(margins.size());
    figures.quietOnsetShare = letters == 0 ? 0.0 : quiet / static_cast<double>(letters);

    // How much quieter the music gets when the melody drops out and the backing plays alone: -16
    // LUFS together and -22 LUFS without it is a drop of 6 LU.
    figures.wrongAnswerDrop = AudioMeasure::integratedLoudness(AudioMeasure::sum(melody, backingTrack)) -
                              AudioMeasure::integratedLoudness(backingTrack);
    return figures;
}

std::vector<std::string> LevelMusic::checkFigures(const Figures& f) {
    std::vector<std::string> faults;
    // airDb is negative in normal use and kAirBelowBacking is a distance below the whole, hence
    // the minus sign.
    if (f.airDb > -kAirBelowBacking) {
        faults.push_back("the backing's energy above " + std::to_string(static_cast<int>(kAirBandHz / 1000)) +
                         " kHz is " + decibels(f.airDb) + " dB against all of it, not " +
                         decibels(-kAirBelowBacking) + " dB or less");
    }
    // Without cymbals the average is 0 by definition, so the minimum applies only where there are
    // some.
    if (f.hasCymbals && f.topBandPerBar < kTopBandReportsPerBar) {
        faults.push_back("the top band reports " + decibels(f.topBandPerBar) +
                         " times a bar where the hats and cymbals play, under " +
                         decibels(kTopBandReportsPerBar));
    }
    if (f.strayTopBandReports > 0) {
        faults.push_back("the top band reports " + std::to_string(f.strayTopBandReports) +
                         " times where no hat or cymbal rings");
    }
    // One letter under its backing is enough to fail; the share only tells how widespread it is,
    // 0.05 being printed as 5.0%.
    if (f.quietOnsetShare > 0) {
        faults.push_back("the melody is under its backing after " + decibels(100 * f.quietOnsetShare) +
                         "% of the letters' onsets (at worst " + decibels(f.quietestOnsetDb) + " dB)");
    }
    // Both ends of the range are allowed values.
    if (f.wrongAnswerDrop < kLeastWrongAnswerDrop || f.wrongAnswerDrop > kMostWrongAnswerDrop) {
        faults.push_back("a wrong answer drops the level by " + decibels(f.wrongAnswerDrop) + " LU, not " +
                         decibels(kLeastWrongAnswerDrop) + " to " + decibels(kMostWrongAnswerDrop));
    }
    return faults;
}

}  // namespace assetgen
