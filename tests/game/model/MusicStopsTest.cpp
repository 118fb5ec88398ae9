// Level 1 as the game plays it, its tracks on a mixer of the test's own whose output is kept in
// short buffers, as a device with short periods takes it: the tracks stop when the first
// tutorial letter lands and start again on its key, and later the game loses the focus in
// mid-music for a third of a second (the runtime pauses the mixer and no frame runs).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "game/model/LevelHarness.h"
#include "game/model/metronome/Metronome.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundMixer.h"

namespace {

class MusicStopsTest : public StoreSandbox {};

std::vector<float> decoded(const std::string& name) {
    const char* dir = std::getenv("BRISOLEN_ASSETS");
    std::ifstream file(std::string(dir ? dir : "assets") + "/sounds/" + name + ".ogg", std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    auto sound = platform::Sound::fromOgg(bytes, platform::Sound::Mode::Decode);
    return sound ? sound->pcm() : std::vector<float>{};
}

float largestStep(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float step = 0;
    for (std::size_t i = std::max<std::size_t>(from, 2); i < std::min(to, s.size()); ++i)
        step = std::max(step, std::abs(s[i] - s[i - 2]));
    return step;
}

TEST_F(MusicStopsTest, TutorialStepAndFocusChangeNeitherClickNorShiftTheMusic) {
    modeltest::loadAssets({{"level1Backing", platform::AssetKind::Sound, "sounds/level1Backing.ogg"},
                           {"level1Melody", platform::AssetKind::Sound, "sounds/level1Melody.ogg"}});
    const std::vector<float> backing = decoded("level1Backing");
    const std::vector<float> melody = decoded("level1Melody");
    ASSERT_EQ(backing.size(), melody.size());

    platform::SoundMixer mixer;
    Assets::MANAGER.setMixer(&mixer);
    modeltest::LevelHarness h(1, modeltest::scoreFile(1));
    h.begin();
    constexpr int kBuffer = 147;  // frames a device period: five to a 1/60 s frame
    std::vector<float> heard;
    auto listen = [&](int frames) {
        std::vector<float> buffer(2 * kBuffer);
        for (int done = 0; done < frames; done += kBuffer) {
            mixer.mix(buffer.data(), kBuffer);
            heard.insert(heard.end(), buffer.begin(), buffer.end());
        }
    };
    // The backing ahead of the beat clock, in seconds: the same before and after each stop.
    auto lead = [&] {
        return h.model->backingChannel()->position() / 1000 - h.model->metronome()->timePassed();
    };
    // Where in `heard` each stop and start came, and the tracks' place then.
    struct Event {
        std::size_t at;
        double trackMs;
        double melodyVolume;
    };
    std::vector<Event> events;
    auto mark = [&](double trackMs) { events.push_back({heard.size(), trackMs, h.model->melodyVolume()}); };
    double leadBefore = 0, leadAfterTutorial = 0, leadAfterFocus = 0;
    bool focusChanged = false;
    while (h.model && h.frames < 60 * 20) {
        const auto completed = h.count("tutorialComplete");
        const auto landed = h.tutorialStartTicks.size();
        if (landed == 0 && h.model->backingChannel()->isPlaying()) leadBefore = lead();
        h.frame();
        if (h.tutorialStartTicks.size() == 1 && landed == 0) mark(h.model->backingChannel()->position());
        if (h.count("tutorialComplete") == 1 && completed == 0) mark(h.model->backingChannel()->position());
        listen(735);
        if (completed == 1 && leadAfterTutorial == 0) leadAfterTutorial = lead();
        if (focusChanged && leadAfterFocus == 0) leadAfterFocus = lead();
        // Half a second after the first step, while both tracks play: the focus goes and comes.
        if (!focusChanged && completed == 1 && h.tutorialStartTicks.size() == 1 &&
            h.model->melodyChannel()->isPlaying() && heard.size() > events.back().at + 2 * 22050) {
            focusChanged = true;
            mixer.setPaused(true);
            mark(h.model->backingChannel()->position());
            listen(735 * 20);
            mixer.setPaused(false);
            mark(h.model->backingChannel()->position());
        }
    }
    Assets::MANAGER.setMixer(nullptr);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_TRUE(focusChanged);

    // Around each, no step between neighbouring samples above what the music itself has there:
    // the tracks as they play at that place, the melody at its volume of the moment.
    const std::size_t near = 2 * 4410;  // 100 ms
    for (const Event& e : events) {
        SCOPED_TRACE("at " + std::to_string(e.trackMs) + " ms into the tracks");
        const auto place = 2 * static_cast<std::size_t>(std::llround(e.trackMs * 44.1));
        std::vector<float> music(backing.begin() + static_cast<std::ptrdiff_t>(place - 2 * near),
                                 backing.begin() + static_cast<std::ptrdiff_t>(place + 2 * near));
        for (std::size_t i = 0; i < music.size(); ++i)
            music[i] += static_cast<float>(e.melodyVolume) * melody[place - 2 * near + i];
        EXPECT_LE(largestStep(heard, e.at - near, e.at + near), largestStep(music) * 1.02f);
    }
    // The stops cost the music no time: it goes on where it stopped, as the beat clock does.
    EXPECT_NEAR(leadAfterTutorial, leadBefore, 0.001);
    EXPECT_NEAR(leadAfterFocus, leadAfterTutorial, 1e-6);
}

}  // namespace
