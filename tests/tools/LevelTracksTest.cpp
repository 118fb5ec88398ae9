#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "assetgen/AudioMeasure.h"
#include "assetgen/LevelMusic.h"
#include "assetgen/OggReader.h"

namespace {

namespace fs = std::filesystem;
using assetgen::DecodedSound;
using assetgen::LevelMusic;
using assetgen::OggReader;

fs::path assets() {
    const char* dir = std::getenv("BRISOLEN_ASSETS");
    return dir ? dir : "assets";
}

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

TEST(LevelTracks, BothTracksOfEveryLevelAreEquallyLongAndOutlastTheScore) {
    for (int level = 1; level <= 8; ++level) {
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

    // Level 4 at 150 bpm: the first sounding step.
    nlohmann::json s = score(4);
    int firstStep = -1;
    for (std::size_t i = 0; i < s["beatActions"].size() && firstStep < 0; ++i) {
        if (!s["beatActions"][i]["activeSamples"].empty()) firstStep = static_cast<int>(i);
    }
    ASSERT_GT(firstStep, 0);
    EXPECT_NEAR(onsetAfter(sound("level4Melody"), 0.0), 0.3 + 30.0 * (firstStep - 0.5) / 150.0, 0.006);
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
