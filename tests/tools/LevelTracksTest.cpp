#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assetgen/Arrangement.h"
#include "assetgen/AudioMeasure.h"
#include "assetgen/Instruments.h"
#include "assetgen/LevelMusic.h"
#include "assetgen/OggReader.h"
#include "assetgen/SoundFontSynth.h"
#include "assets/QuorvaleContent.h"
#include "tools/ToolTestPaths.h"

namespace {

namespace fs = std::filesystem;
using assetgen::DecodedSound;
using assetgen::LevelMusic;
using assetgen::OggReader;

using tooltest::assets;

nlohmann::json score(int level) {
    std::ifstream file(assets() / "scores" / ("level" + std::to_string(level) + "Score.json"));
    return nlohmann::json::parse(file);
}

DecodedSound sound(const std::string& name) {
    return OggReader::read(assets() / "sounds" / (name + ".ogg"));
}

double seconds(const DecodedSound& s) {
    return static_cast<double>(s.frames()) / static_cast<double>(s.rate);
}

// The first frame at or after `from` seconds whose loudness over a millisecond jumps well above
// what came just before: a note's attack, even while an earlier note still rings.
double onsetAfter(const DecodedSound& s, double from) {
    const std::size_t ms = static_cast<std::size_t>(s.rate / 1000);
    auto energy = [&](std::size_t frame, std::size_t frames) {
        double sum = 0;
        for (std::size_t i = frame; i < frame + frames && i < s.frames(); ++i) {
            sum += std::fabs(s.samples[i * 2]) + std::fabs(s.samples[i * 2 + 1]);
        }
        return sum / static_cast<double>(frames);
    };
    for (std::size_t f = static_cast<std::size_t>(from * static_cast<double>(s.rate)); f + ms < s.frames();
         ++f) {
        double before = f >= 10 * ms ? energy(f - 10 * ms, 10 * ms) : 0.0;
        if (energy(f, ms) > 0.004 && energy(f, ms) > 3.0 * before + 0.002) {
            return static_cast<double>(f) / static_cast<double>(s.rate);
        }
    }
    return -1;
}

// Where a note is heard: the first time its millisecond loudness reaches half of its peak within
// the 150 ms after its attack begins.
double heardOnsetAfter(const DecodedSound& s, double from) {
    double start = onsetAfter(s, from);
    if (start < 0) return -1;
    const std::size_t ms = static_cast<std::size_t>(s.rate / 1000);
    const std::size_t first = static_cast<std::size_t>(start * static_cast<double>(s.rate));
    std::vector<double> envelope;
    for (std::size_t f = first; f < first + 150 * ms && f + ms < s.frames(); f += ms) {
        double sum = 0;
        for (std::size_t i = f; i < f + ms; ++i)
            sum += std::fabs(s.samples[i * 2]) + std::fabs(s.samples[i * 2 + 1]);
        envelope.push_back(sum);
    }
    double peak = *std::max_element(envelope.begin(), envelope.end());
    for (std::size_t i = 0; i < envelope.size(); ++i)
        if (envelope[i] >= peak / 2) return start + static_cast<double>(i) / 1000.0;
    return -1;
}

TEST(LevelTracks, BothTracksOfEveryLevelAreEquallyLongAndOutlastTheScore) {
    for (int level = 1; level <= QuorvaleContent::levelCount(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        nlohmann::json s = score(level);
        const double steps = static_cast<double>(s["beatActions"].size());
        const double tempo = s["tempo"].get<double>();
        DecodedSound backing = sound("level" + std::to_string(level) + "Backing");
        DecodedSound melody = sound("level" + std::to_string(level) + "Melody");
        EXPECT_EQ(backing.rate, 44100);
        EXPECT_EQ(backing.channels, 2);
        EXPECT_EQ(melody.rate, 44100);
        EXPECT_EQ(melody.channels, 2);
        EXPECT_EQ(backing.frames(), melody.frames());
        EXPECT_GE(seconds(melody), 0.3 + 30.0 * steps / tempo);
        EXPECT_LE(seconds(melody), 0.3 + 30.0 * steps / tempo + 1.5);
        for (const DecodedSound* track : {&backing, &melody}) {
            EXPECT_GT(assetgen::AudioMeasure::activeRmsDb(track->samples), -30.0);
            EXPECT_LT(assetgen::AudioMeasure::peak(track->samples), 1.0);
        }
    }
}

TEST(LevelTracks, MelodyNotesStartInTheMiddleOfTheirJudgingEighth) {
    // Level 1: step 0 shares step 1's window, and step 8 comes while step 0's chord still rings.
    DecodedSound first = sound("level1Melody");
    const double step = 30.0 / 135.0;
    EXPECT_NEAR(onsetAfter(first, 0.0), 0.3 + 0.5 * step, 0.006);
    EXPECT_NEAR(onsetAfter(first, 0.3 + 4 * step), 0.3 + 7.5 * step, 0.006);
    EXPECT_NEAR(LevelMusic::stepOnset(0, 135), LevelMusic::stepOnset(1, 135), 1e-12);

    // The slow voices (celli, trombone, flute) are pressed early by their attack, so that what is
    // heard of the first sounding step, not where its key went down, falls on the grid.
    for (int level : {3, 4, 5}) {
        SCOPED_TRACE("level " + std::to_string(level));
        nlohmann::json s = score(level);
        int firstStep = -1;
        for (std::size_t i = 0; i < s["beatActions"].size() && firstStep < 0; ++i) {
            if (!s["beatActions"][i]["activeSamples"].empty()) firstStep = static_cast<int>(i);
        }
        ASSERT_GT(firstStep, 0);
        const double tempo = s["tempo"].get<double>();
        EXPECT_NEAR(heardOnsetAfter(sound("level" + std::to_string(level) + "Melody"), 0.0),
                    0.3 + 30.0 * (firstStep - 0.5) / tempo, 0.015);
    }
}

TEST(LevelTracks, MelodyPlaysEachSampleOnItsInstrumentAndPitch) {
    nlohmann::json s{{"tempo", 120}, {"beatActions", nlohmann::json::array()}};
    for (int i = 0; i < 12; ++i) s["beatActions"].push_back({{"activeSamples", nlohmann::json::array()}});
    s["beatActions"][2]["activeSamples"] = {{{"name", "xylophone-3-F"}, {"index", 0}},
                                            {{"name", "xylophone-5-E"}, {"index", 23}}};
    s["beatActions"][4]["activeSamples"] = {{{"name", "celliStaccato-2-F"}, {"index", 0}}};
    s["beatActions"][6]["activeSamples"] = {{{"name", "tromboneStaccato-3-C"}, {"index", 7}}};
    s["beatActions"][8]["activeSamples"] = {{{"name", "honkiTonk-4-A"}, {"index", 16}}};
    assetgen::SynthScore m = LevelMusic::melodyScore(s);
    ASSERT_EQ(m.notes.size(), 5u);
    const int keys[] = {53, 76, 41, 48, 69};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(m.notes[i].key, keys[i]) << i;
    EXPECT_NEAR(m.notes[0].time, 0.3 + 1.5 * 0.25, 1e-9);
    EXPECT_NEAR(m.notes[4].time, 0.3 + 7.5 * 0.25, 1e-9);
    EXPECT_EQ(m.notes[0].channel, m.notes[1].channel);
    EXPECT_NE(m.notes[0].channel, m.notes[2].channel);
    ASSERT_EQ(m.channels.size(), 4u);
    EXPECT_EQ(m.channels[0].program, 13);  // General MIDI xylophone
    EXPECT_EQ(m.channels[3].program, 3);   // honky-tonk piano
}

}  // namespace

namespace {

// Interleaved stereo of `seconds`, a sine of `amplitude` on both sides from `from` seconds on.
std::vector<float> tone(double seconds, double hz, double amplitude, double from) {
    const auto frames = static_cast<std::size_t>(seconds * 44100);
    std::vector<float> out(2 * frames, 0.0f);
    for (std::size_t i = static_cast<std::size_t>(from * 44100); i < frames; ++i) {
        out[2 * i] = out[2 * i + 1] =
            static_cast<float>(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / 44100));
    }
    return out;
}

}  // namespace

// The figures behind the check that fails the build, for every shipped level.
TEST(LevelTracks, EveryPairKeepsHeadroomStaysSilentBeforeTheStartAndSharesOneLoudness) {
    std::vector<double> loudness;
    for (int level = 1; level <= QuorvaleContent::levelCount(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        DecodedSound melody = sound("level" + std::to_string(level) + "Melody");
        DecodedSound backing = sound("level" + std::to_string(level) + "Backing");
        double lufs = 0;
        EXPECT_EQ(LevelMusic::checkPair(melody.samples, backing.samples, &lufs), std::vector<std::string>{});
        std::vector<float> both = assetgen::AudioMeasure::sum(melody.samples, backing.samples);
        std::printf("level %d: %.1f LUFS, peak %.2f dBFS, first sound at %.3f s\n", level, lufs,
                    20 * std::log10(assetgen::AudioMeasure::peak(both)),
                    assetgen::AudioMeasure::firstSoundSeconds(both, LevelMusic::kSilenceBefore));
        loudness.push_back(lufs);
    }
    EXPECT_EQ(LevelMusic::checkLoudnessSpread(loudness), std::vector<std::string>{});
}

TEST(LevelMusicChecks, RefuseAPairThatPeaksSoundsEarlyOrStandsApart) {
    double lufs = 0;
    // Each at 0.5, in phase: fine alone, full scale together.
    auto loud = tone(2, 440, 0.5, 0.4);
    auto faults = LevelMusic::checkPair(loud, loud, &lufs);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("above -1 dBFS"), std::string::npos) << faults[0];

    auto quiet = tone(2, 440, 0.2, 0.3);
    EXPECT_EQ(LevelMusic::checkPair(quiet, quiet, &lufs), std::vector<std::string>{});
    EXPECT_NEAR(lufs, assetgen::AudioMeasure::integratedLoudness(assetgen::AudioMeasure::sum(quiet, quiet)),
                1e-9);
    auto early = quiet;
    early[2 * 4410] = 0.05f;  // a click at 0.1 s
    faults = LevelMusic::checkPair(quiet, early, &lufs);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("sounds at 0.1"), std::string::npos) << faults[0];

    EXPECT_EQ(LevelMusic::checkLoudnessSpread({-16, -17.9, -16.5}), std::vector<std::string>{});
    faults = LevelMusic::checkLoudnessSpread({-16, -18.2, -16.5});
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("level 2"), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find("level 1"), std::string::npos) << faults[0];
}

// A peaky melody over a quiet backing: brought to the level loudness, its peaks limited by one
// curve for both tracks, so their sum keeps its headroom and their balance holds at every frame.
TEST(LevelMusicChecks, PairIsSetTogetherToOneLoudnessUnderTheCeiling) {
    auto melody = tone(4, 660, 0.1, 0.5);
    for (double at : {1.0, 2.0, 3.0})
        for (std::size_t i = 0; i < 200; ++i) melody[2 * (static_cast<std::size_t>(at * 44100) + i)] = 0.9f;
    auto backing = tone(4, 110, 0.05, 0.5);
    auto originalMelody = melody, originalBacking = backing;
    LevelMusic::finishPair(melody, backing);
    auto both = assetgen::AudioMeasure::sum(melody, backing);
    EXPECT_LE(assetgen::AudioMeasure::peak(both), LevelMusic::kPairCeiling + 1e-4);
    // Past the fade-out at the end, where the tracks are cut anyway.
    std::vector<float> body(both.begin(), both.end() - 2 * 44100 / 4);
    EXPECT_NEAR(assetgen::AudioMeasure::integratedLoudness(body), LevelMusic::kLevelLoudness, 0.5);
    for (std::size_t i = 2 * 44100; i < 2 * 3 * 44100; i += 2 * 997) {
        if (std::fabs(originalBacking[i]) < 1e-3 || std::fabs(originalMelody[i]) < 1e-3) continue;
        EXPECT_NEAR(melody[i] / backing[i], originalMelody[i] / originalBacking[i], 1e-3) << i;
    }
}

TEST(LevelMusic, BackingNotesBeforeTheTrackStartMoveToItOrGo) {
    // At 120 bpm grid step 0 falls at 0.175 s, an eighth note lasting 0.25 s.
    auto backing = assetgen::Arrangement::parse(nlohmann::json::parse(R"({
        "tempo": 120, "steps": 8, "parts": [{"name": "p", "channel": 1, "program": 0,
          "notes": [[0, 60, 0.5, 90], [0, 62, 2, 90], [1, 64, 1, 90]],
          "bends": [[0, 9000], [0.2, 9100], [3, 8192]]}]})"));
    assetgen::SynthScore score = LevelMusic::backingScore(backing);
    ASSERT_EQ(score.notes.size(), 2u);  // the first ended at 0.3 s, before anything was heard
    EXPECT_DOUBLE_EQ(score.notes[0].time, 0.3);
    EXPECT_NEAR(score.notes[0].time + score.notes[0].duration, 0.175 + 2 * 0.25, 1e-9);
    EXPECT_DOUBLE_EQ(score.notes[1].time, 0.175 + 0.25);
    ASSERT_EQ(score.bends.size(), 2u);
    EXPECT_DOUBLE_EQ(score.bends[0].time, 0.3);
    EXPECT_EQ(score.bends[0].value, 9100);
    EXPECT_DOUBLE_EQ(score.bends[1].time, 0.175 + 3 * 0.25);
    // The grid itself stays where the judging needs it.
    EXPECT_DOUBLE_EQ(LevelMusic::gridStart(120), 0.175);
}

// A slow voice is pressed early by its attack, never before the track start.
TEST(LevelMusic, SlowVoicesArePressedEarlyByTheirAttack) {
    nlohmann::json s{{"tempo", 120}, {"beatActions", nlohmann::json::array()}};
    for (int i = 0; i < 6; ++i) s["beatActions"].push_back({{"activeSamples", nlohmann::json::array()}});
    s["beatActions"][4]["activeSamples"] = {{{"name", "tromboneStaccato-2-F"}, {"index", 0}},
                                            {{"name", "xylophone-3-F"}, {"index", 0}}};
    assetgen::SynthScore m = LevelMusic::melodyScore(s);
    ASSERT_EQ(m.notes.size(), 2u);
    const double grid = LevelMusic::stepOnset(4, 120);
    EXPECT_NEAR(m.notes[0].time, grid - assetgen::Instruments::find("tromboneStaccato")->attack, 1e-9);
    EXPECT_GT(grid - m.notes[0].time, 0.02);
    EXPECT_DOUBLE_EQ(m.notes[1].time, grid);
}

namespace {

// Interleaved stereo noise of `seconds` at an RMS of `rms`, the same on both sides.
std::vector<float> noise(double seconds, double rms, std::uint32_t seed) {
    const auto frames = static_cast<std::size_t>(seconds * 44100);
    std::vector<float> out(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        out[2 * i] = out[2 * i + 1] =
            static_cast<float>(rms * std::sqrt(3.0) * (static_cast<double>(seed) / 4294967296.0 * 2 - 1));
    }
    return out;
}

}  // namespace

// The figures the generator checks, on pairs whose answers follow from their making.
TEST(LevelMusicChecks, FiguresOfKnownPairs) {
    // White noise has half its energy above half its band, a tone below 11 kHz none of it.
    EXPECT_NEAR(assetgen::AudioMeasure::energyAboveDb(noise(2, 0.1, 7), 11025), -3.0, 0.2);
    EXPECT_LT(assetgen::AudioMeasure::energyAboveDb(tone(2, 1000, 0.5, 0), 11000), -60);

    // Two unrelated tracks equally loud: muting one drops the pair by 3 LU.
    const auto a = noise(6, 0.05, 1), b = noise(6, 0.05, 99);
    EXPECT_NEAR(assetgen::AudioMeasure::integratedLoudness(assetgen::AudioMeasure::sum(a, b)) -
                    assetgen::AudioMeasure::integratedLoudness(b),
                3.0, 0.2);

    // A letter at 0.5 s and one at 1.5 s (steps 1 and 5 at 120 bpm, half an eighth into their
    // judging eighths): a backing loud over the second, quiet over the first.
    nlohmann::json score{{"tempo", 120}, {"beatActions", nlohmann::json::array()}};
    for (int i = 0; i < 8; ++i) score["beatActions"].push_back({{"activeSamples", nlohmann::json::array()}});
    for (int i : {1, 5}) score["beatActions"][i]["activeSamples"] = {{{"name", "clavi-3-F"}, {"index", 0}}};
    const auto onsets = LevelMusic::letterOnsets(score);
    ASSERT_EQ(onsets.size(), 2u);
    EXPECT_EQ(onsets[0], static_cast<std::size_t>(LevelMusic::stepOnset(1, 120) * 44100));
    auto melody = noise(3, 0.1, 3);
    auto backing = noise(3, 0.02, 5);
    for (std::size_t i = onsets[1] * 2; i < (onsets[1] + 44100 / 2) * 2; ++i) backing[i] *= 10;
    const auto margins = LevelMusic::onsetMargins(melody, backing, onsets);
    ASSERT_EQ(margins.size(), 2u);
    EXPECT_NEAR(margins[0], 20 * std::log10(0.1 / 0.02), 0.5);
    EXPECT_NEAR(margins[1], 20 * std::log10(0.1 / 0.2), 0.5);
}

// Each fault of the figures is one line that names what is wrong; sound figures give none.
TEST(LevelMusicChecks, RefuseFiguresOutsideTheRules) {
    const LevelMusic::Figures sound{-20, 5, 0, true, 3, 0, 3};
    EXPECT_EQ(LevelMusic::checkFigures(sound), std::vector<std::string>{});
    struct Case {
        const char* fault;
        std::function<void(LevelMusic::Figures&)> spoil;
    };
    const std::vector<Case> cases = {
        {"above 11 kHz is -12.0 dB", [](LevelMusic::Figures& f) { f.airDb = -12; }},
        {"reports 1.5 times a bar", [](LevelMusic::Figures& f) { f.topBandPerBar = 1.5; }},
        {"reports 3 times where no hat", [](LevelMusic::Figures& f) { f.strayTopBandReports = 3; }},
        {"under its backing after 10.0%", [](LevelMusic::Figures& f) { f.quietOnsetShare = 0.1; }},
        {"drops the level by 4.5 LU", [](LevelMusic::Figures& f) { f.wrongAnswerDrop = 4.5; }},
        {"drops the level by 1.5 LU", [](LevelMusic::Figures& f) { f.wrongAnswerDrop = 1.5; }},
    };
    for (const Case& c : cases) {
        LevelMusic::Figures f = sound;
        c.spoil(f);
        const auto faults = LevelMusic::checkFigures(f);
        ASSERT_EQ(faults.size(), 1u) << c.fault;
        EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    }
    // A level without cymbals owes the top band nothing.
    LevelMusic::Figures bare = sound;
    bare.hasCymbals = false;
    bare.topBandPerBar = 0;
    EXPECT_EQ(LevelMusic::checkFigures(bare), std::vector<std::string>{});
}

// Every hit of a hat gets air above 12 kHz that follows it, its energy kAirUnderBody under the
// hit's own; the kick beside it gets none.
TEST(LevelMusic, AirFollowsEachHatWellUnderItsBody) {
    assetgen::SynthScore kit;
    kit.channels.push_back({9, -1, 0, 100, 64, 0, 0});
    kit.notes = {{0.2, 0.1, 9, 42, 100}, {0.7, 0.1, 9, 36, 110}, {1.2, 0.1, 9, 42, 60}};
    const std::size_t frames = 2 * 44100;
    const auto body = assetgen::SoundFontSynth::render(kit, frames);
    auto withAir = body;
    LevelMusic::addCymbalAir(kit, withAir);
    std::vector<float> air(withAir.size());
    for (std::size_t i = 0; i < air.size(); ++i) air[i] = withAir[i] - body[i];
    auto energy = [](const std::vector<float>& s, double from, double to) {
        double sum = 0;
        for (auto i = static_cast<std::size_t>(from * 44100); i < static_cast<std::size_t>(to * 44100); ++i)
            sum +=
                static_cast<double>(s[2 * i]) * s[2 * i] + static_cast<double>(s[2 * i + 1]) * s[2 * i + 1];
        return sum;
    };
    for (double hit : {0.2, 1.2}) {
        SCOPED_TRACE(hit);
        EXPECT_NEAR(10 * std::log10(energy(air, hit, hit + 0.45) / energy(body, hit, hit + 0.45)),
                    -LevelMusic::kAirUnderBody, 1.0);
    }
    EXPECT_LT(energy(air, 0.7, 1.15), 1e-3 * energy(air, 0.2, 0.65));
    // All of it in the octave the torus watches, above 12 kHz, but for the filter's skirt.
    EXPECT_GT(assetgen::AudioMeasure::energyAboveDb(air, 12000), -1.0);
}

// A letter's note that its backing drowns is played harder, towards kOnsetLift above it; one the
// backing leaves clear is played as the score has it.
TEST(LevelMusic, ADrownedLetterIsPlayedHarder) {
    nlohmann::json score{{"tempo", 120}, {"beatActions", nlohmann::json::array()}};
    for (int i = 0; i < 8; ++i) score["beatActions"].push_back({{"activeSamples", nlohmann::json::array()}});
    for (int i : {1, 5})
        score["beatActions"][i]["activeSamples"] = {{{"name", "xylophone-4-C"}, {"index", 7}}};
    const auto onsets = LevelMusic::letterOnsets(score);
    const auto plain = LevelMusic::renderMelody(score, {});
    // A faint backing with a burst over the second letter, 1 dB louder there than the note.
    const std::size_t frames = plain.size() / 2;
    auto backingWith = [&](double burstRms) {
        auto backing = noise(static_cast<double>(frames) / 44100, 0.001, 11);
        const auto burst = noise(LevelMusic::kOnsetSeconds, burstRms, 13);
        std::copy(burst.begin(), burst.end(), backing.begin() + static_cast<std::ptrdiff_t>(2 * onsets[1]));
        return backing;
    };
    const double trial = LevelMusic::onsetMargins(plain, backingWith(0.1), onsets)[1];
    const auto backing = backingWith(0.1 * std::pow(10.0, (trial + 1) / 20));
    const auto before = LevelMusic::onsetMargins(plain, backing, onsets);
    ASSERT_NEAR(before[1], -1.0, 0.2);

    const auto lifted = LevelMusic::renderMelody(score, backing);
    const auto after = LevelMusic::onsetMargins(lifted, backing, onsets);
    // Heard over its backing now, by as much as the xylophone's velocity gives; the first note
    // keeps its velocity, and the track's loudness, set again, takes from both alike.
    EXPECT_GT(after[1], 0.0);
    EXPECT_GE((after[1] - before[1]) - (after[0] - before[0]), 2.0);
}
