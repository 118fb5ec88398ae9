/*
 * Plays each level's shipped tracks through a mixer, one frame at a time, and compares when the
 * spectrum watcher reports with when the arrangement data says a cymbal rings. ringingCymbals()
 * turns the percussion notes into spans of play time and track() decodes the audio. On each frame
 * the test mixes, sets the ringing flag and then sends the enter-frame event. The update listener
 * reads that flag to tell wanted reports from stray ones.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "assets/QuorvaleContent.h"
#include "game/model/frequencyFerret/FrequencyFerret.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundMixer.h"
#include "tools/ToolTestPaths.h"

namespace {

namespace fs = std::filesystem;

using tooltest::assets;
using tooltest::data;

platform::SoundPtr track(int level, const char* which) {
    std::ifstream file(assets() / "sounds" / ("level" + std::to_string(level) + which + ".ogg"),
                       std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    return platform::Sound::fromOgg(bytes, platform::Sound::Mode::Decode);
}

// Seconds into the level's play (the tracks start 300 ms in) during which a hat, cymbal or shaker
// of the arrangement is sounding: from its hit for as long as it rings.
std::vector<std::pair<double, double>> ringingCymbals(int level) {
    std::ifstream file(data() / "arrangements" / ("level" + std::to_string(level) + ".json"));
    nlohmann::json a = nlohmann::json::parse(file);
    // A step is an eighth, 30 / tempo seconds, and step 0 lies half a step before 0.3 s. At 120
    // bpm a note on step 4 sits at 0.175 + 4 * 0.25 = 1.175 s in the track, so at 0.875 s of play.
    const double step = 30.0 / a["tempo"].get<double>(), grid = 0.3 - step / 2;
    std::vector<std::pair<double, double>> out;
    for (const auto& part : a["parts"]) {
        if (part["channel"] != 9) continue;
        for (const auto& n : part["notes"]) {
            const int key = n[1];
            // Ring lengths in seconds. A key outside the three groups gets 0 and adds no span, so
            // a report over such a drum alone counts as stray.
            const double ring = (key == 42 || key == 44 || key == 69 || key == 70 || key == 54) ? 0.15
                                : (key == 46 || key == 51 || key == 53 || key == 59)            ? 0.6
                                : (key == 49 || key == 52 || key == 55 || key == 57)            ? 2.5
                                                                                                : 0;
            if (ring > 0) {
                double at = grid + n[0].get<double>() * step - 0.3;
                out.emplace_back(at, at + ring);
            }
        }
    }
    return out;
}

}  // namespace

// The ring of dots around the eye follows the "ultraHigh" band's reports. Played headless as the
// game plays a level (both tracks from 300 ms, the watcher on every 1/60 s frame), the band must
// report several times a bar where hats and cymbals play, and never where nothing rings up there.
TEST(LevelBand, ReportsFollowTheHatsAndCymbalsOfEveryLevel) {
    for (int level = 1; level <= QuorvaleContent::levelCount(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        platform::SoundMixer mixer;
        mixer.play(track(level, "Melody"), 300);
        mixer.play(track(level, "Backing"), 300);
        auto native = std::make_shared<platform::NativeEventDispatcher>();
        auto ferret = std::make_shared<FrequencyFerret>(native);
        // The source holds the mixer by reference, so the mixer is declared first and outlives
        // this scope's watcher.
        ferret->setSpectrumSource([&mixer](FrequencyFerret::Spectrum out) { mixer.computeSpectrum(out); });
        ferret->hearken(FrequencyRange::LOW, 0.65, "low");
        ferret->hearken(FrequencyRange::ULTRA_HIGH, 0.05, "ultraHigh");
        bool ringingNow = false;
        int reports = 0, lows = 0, ringingFrames = 0, quietFrames = 0, quietReports = 0;
        ferret->addEventListener("update", [&](platform::Event& e) {
            auto vo = e.dataAs<FrequencyFerretVO>();
            // The low band is only counted for the printed line; returning here keeps it out of
            // the figures checked below.
            if (vo->name == "low") {
                ++lows;
                return;
            }
            ++reports;
            if (!ringingNow) ++quietReports;
        });
        const auto cymbals = ringingCymbals(level);
        // One 1/60 s frame of interleaved stereo: 44100 / 60 = 735 samples a side.
        std::vector<float> buffer(2 * 735);
        int frame = 0;
        while (mixer.activeChannelCount() > 0) {
            mixer.mix(buffer.data(), 735);
            const double t = ++frame / 60.0;
            ringingNow = false;
            // Must be settled before the event below, whose listener reads it. The extra 0.05 s,
            // three frames, forgives a report that trails the end of a ring.
            for (const auto& [from, to] : cymbals) ringingNow = ringingNow || (t >= from && t <= to + 0.05);
            ringingNow ? ++ringingFrames : ++quietFrames;
            platform::EnterFrameEvent e(1.0 / 60);
            native->invokeListeners(e);
        }
        std::ifstream scoreFile(assets() / "scores" / ("level" + std::to_string(level) + "Score.json"));
        const double bar = 8 * 30.0 / nlohmann::json::parse(scoreFile)["tempo"].get<double>();
        std::set<int> barsWithCymbals;
        // Bars are counted by where a hit sounds, not by its step: at 120 bpm a bar is 2 s and
        // step 8 sounds at 1.875 s, still in bar 0. A bar that a cymbal merely rings into is not
        // added.
        for (const auto& ring : cymbals) barsWithCymbals.insert(static_cast<int>(ring.first / bar));
        const double perBar = barsWithCymbals.empty()
                                  ? 0.0
                                  : (reports - quietReports) / static_cast<double>(barsWithCymbals.size());
        std::printf(
            "level %d: %d \"ultraHigh\" reports in %d frames, %.1f a bar in the %zu bars with cymbals; "
            "%d in the %d frames where none rings; %d \"low\"\n",
            level, reports, frame, perBar, barsWithCymbals.size(), quietReports, quietFrames, lows);
        if (!cymbals.empty()) {
            EXPECT_GE(perBar, 2.0);
        }
        // Holds for a level without cymbals too, where every top-band report is a stray one.
        EXPECT_EQ(quietReports, 0);
    }
}
