#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/app/NativeStage.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundMixer.h"
#include "platform/support/AudioFixtures.h"
#include "support/TestWorld.h"

using namespace platform;
using testsupport::encodeOgg;
using testsupport::stereoTone;
using testsupport::toneAmplitude;

namespace {

std::vector<float> pull(SoundMixer& mixer, int frames) {
    std::vector<float> out(2 * static_cast<std::size_t>(frames));
    mixer.mix(out.data(), frames);
    return out;
}

// First frame from `from` on where either side is louder than threshold, or -1.
int firstLoud(const std::vector<float>& s, float threshold, std::size_t from = 0) {
    for (std::size_t i = from; i < s.size() / 2; ++i)
        if (std::abs(s[2 * i]) > threshold || std::abs(s[2 * i + 1]) > threshold) return static_cast<int>(i);
    return -1;
}

int lastLoud(const std::vector<float>& s, float threshold) {
    for (std::size_t i = s.size() / 2; i-- > 0;)
        if (std::abs(s[2 * i]) > threshold || std::abs(s[2 * i + 1]) > threshold) return static_cast<int>(i);
    return -1;
}

enum class Source { Pcm, OggDecoded, OggStreamed };

SoundPtr makeSound(const std::vector<float>& pcm, Source source) {
    switch (source) {
        case Source::Pcm:
            return Sound::fromPcm(pcm);
        case Source::OggDecoded:
            return Sound::fromOgg(encodeOgg(pcm), Sound::Mode::Decode);
        case Source::OggStreamed:
            return Sound::fromOgg(encodeOgg(pcm), Sound::Mode::Stream);
    }
    return nullptr;
}

const char* sourceName(Source s) {
    return s == Source::Pcm ? "pcm" : s == Source::OggDecoded ? "ogg decoded" : "ogg streamed";
}

const Source kSources[] = {Source::Pcm, Source::OggDecoded, Source::OggStreamed};

}  // namespace

// 500 ms of silence then a tone: started 300 ms in, the tone must sound 200 ms
// into the mix, and the position must count from the offset.
TEST(SoundMixerTest, ToneStartsAtItsOffsetForEverySource) {
    auto pcm = stereoTone(440, 440, 0.5, 400, 500);
    for (Source source : kSources) {
        SCOPED_TRACE(sourceName(source));
        SoundMixer mixer;
        auto sound = makeSound(pcm, source);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->isStreamed(), source == Source::OggStreamed);
        EXPECT_NEAR(sound->length(), 900, 1);
        auto channel = mixer.play(sound, 300);
        ASSERT_TRUE(channel);
        EXPECT_DOUBLE_EQ(channel->position(), 300);
        auto out = pull(mixer, 4410);
        EXPECT_NEAR(channel->position(), 400, 0.01);
        out = pull(mixer, 8820);
        int onset = firstLoud(out, 0.1f);
        // 200 ms after the start is 8820 frames, of which 4410 were pulled before.
        int expected = 8820 - 4410;
        // The threshold is crossed a few samples into the rising sine.
        EXPECT_NEAR(onset, expected + 4, source == Source::Pcm ? 0 : 30);
        EXPECT_NEAR(channel->position(), 600, 0.01);
    }
}

TEST(SoundMixerTest, ChannelEndsAfterItsSoundAndKeepsItsLastPosition) {
    for (Source source : kSources) {
        SCOPED_TRACE(sourceName(source));
        SoundMixer mixer;
        auto channel = mixer.play(makeSound(stereoTone(440, 440, 0.5, 100), source));
        auto out = pull(mixer, 8820);
        EXPECT_FALSE(channel->isPlaying());
        EXPECT_NEAR(channel->position(), 100, 0.05);
        EXPECT_EQ(mixer.activeChannelCount(), 0);
        EXPECT_NEAR(lastLoud(out, 0.05f), 4410, 40);
    }
}

// loops counts extra repeats, each from the start offset again.
TEST(SoundMixerTest, LoopsRepeatFromTheStartOffset) {
    struct Case {
        int loops;
        int plays;
    };
    for (Source source : kSources) {
        // 100 ms: 50 ms of a low tone, 50 ms of a high one; playing from 50 ms
        // must repeat only the high half.
        auto pcm = stereoTone(300, 300, 0.5, 50);
        auto high = stereoTone(3000, 3000, 0.5, 50);
        pcm.insert(pcm.end(), high.begin(), high.end());
        auto sound = makeSound(pcm, source);
        for (Case c : {Case{0, 1}, Case{1, 2}, Case{3, 4}}) {
            SCOPED_TRACE(std::string(sourceName(source)) + " loops " + std::to_string(c.loops));
            SoundMixer mixer;
            auto channel = mixer.play(sound, 50, c.loops);
            auto out = pull(mixer, 44100);
            int end = lastLoud(out, 0.05f);
            EXPECT_NEAR(end, 2205 * c.plays, 40);
            for (int k = 0; k < c.plays; ++k) {
                // The first play starts part-way into the sound and fades in; repeats do not.
                std::size_t from = 2205u * k + (k == 0 ? SoundChannel::kRampFrames : 300),
                            to = 2205u * k + 1900;
                EXPECT_NEAR(toneAmplitude(out, 0, 3000, from, to), 0.5, 0.05) << "play " << k;
                EXPECT_LT(toneAmplitude(out, 0, 300, from, to), 0.05) << "play " << k;
            }
            EXPECT_FALSE(channel->isPlaying());
        }
    }
}

TEST(SoundMixerTest, TransformAppliesFromTheNextBuffer) {
    SoundMixer mixer;
    auto channel = mixer.play(Sound::fromPcm(stereoTone(1000, 1000, 0.5, 2000)));
    auto full = pull(mixer, 2048);
    channel->setSoundTransform({0.0, 0.0});
    auto muted = pull(mixer, 2048);
    channel->setSoundTransform({0.5, 0.0});
    auto half = pull(mixer, 2048);
    channel->setSoundTransform({1.0, -1.0});
    auto left = pull(mixer, 2048);

    // Each change glides over its first milliseconds; measured after that glide.
    const int settled = SoundChannel::kRampFrames;
    EXPECT_NEAR(toneAmplitude(full, 0, 1000, 0, 2048), 0.5, 0.02);
    EXPECT_EQ(firstLoud(muted, 0.0f, settled), -1);
    EXPECT_NEAR(toneAmplitude(half, 0, 1000, settled, 2048), 0.25, 0.02);
    EXPECT_NEAR(toneAmplitude(left, 0, 1000, settled, 2048), 0.5, 0.02);
    EXPECT_NEAR(toneAmplitude(left, 1, 1000, settled, 2048), 0.0, 0.001);
    // Muting does not stop the clock: the position kept counting.
    EXPECT_NEAR(channel->position(), 4 * 2048 * 1000.0 / 44100, 0.01);
    EXPECT_DOUBLE_EQ(channel->soundTransform().pan, -1.0);
}

TEST(SoundMixerTest, StopFadesOutAtOnceAndTheChannelStaysQueryable) {
    SoundMixer mixer;
    auto channel = mixer.play(Sound::fromPcm(stereoTone(1000, 1000, 0.5, 2000)), 0, 99999);
    pull(mixer, 2048);
    channel->stop();
    EXPECT_FALSE(channel->isPlaying());
    auto after = pull(mixer, 2048);
    EXPECT_EQ(firstLoud(after, 0.0f, SoundChannel::kRampFrames), -1);
    EXPECT_FALSE(channel->isPlaying());
    // The fade is mixed, but the position stays where the stop found it.
    EXPECT_NEAR(channel->position(), 2048 * 1000.0 / 44100, 0.01);
    EXPECT_EQ(mixer.activeChannelCount(), 0);
    channel->stop();
    channel->setSoundTransform({0.3, 0});
    EXPECT_DOUBLE_EQ(channel->soundTransform().volume, 0.3);
}

// Largest change between neighbouring samples of either side.
float largestStep(const std::vector<float>& s) {
    float step = 0;
    for (std::size_t i = 2; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 2]));
    return step;
}

// Mixes `frames` in buffers of `buffer` frames, as a device asking for short ones would.
std::vector<float> pullIn(SoundMixer& mixer, int frames, int buffer) {
    std::vector<float> out;
    for (int done = 0; done < frames; done += buffer) {
        auto part = pull(mixer, std::min(buffer, frames - done));
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// A bass tone: the music itself moves this little between samples, so a cut (a jump of up to its
// amplitude) or a glide of a few milliseconds (heard on a bass note as a thump) stands out above
// it. Every stop, pause, resume, part-way start and change of gain keeps to the tone's own
// steps, within a fiftieth for the glide's own slope, in long buffers and in short ones.
TEST(SoundMixerTest, NoGainChangeClicks) {
    const auto tone = stereoTone(50, 50, 0.8, 3000);
    const float bound = largestStep(tone) * 1.02f;
    // Each change gives back what it mixed on the way, if anything.
    using Mixed = std::vector<float>;
    struct Case {
        const char* name;
        std::function<Mixed(SoundMixer&, SoundChannel&, int buffer)> change;
    };
    const std::vector<Case> cases = {
        {"stop", [](SoundMixer&, SoundChannel& c, int) { return c.stop(), Mixed{}; }},
        {"stop all", [](SoundMixer& m, SoundChannel&, int) { return m.stopAll(), Mixed{}; }},
        {"mute",
         [](SoundMixer&, SoundChannel& c, int) {
             return c.setSoundTransform({0, 0}), Mixed{};
         }},
        {"pan",
         [](SoundMixer&, SoundChannel& c, int) {
             return c.setSoundTransform({1, 1}), Mixed{};
         }},
        {"pause", [](SoundMixer& m, SoundChannel&, int) { return m.setPaused(true), Mixed{}; }},
        {"pause and resume",
         [](SoundMixer& m, SoundChannel&, int buffer) {
             m.setPaused(true);
             Mixed faded = pullIn(m, 4096, buffer);
             m.setPaused(false);
             return faded;
         }},
        // Back before the pause's fade has ended: it ends first, then the music goes on.
        {"pause and resume at once",
         [](SoundMixer& m, SoundChannel&, int buffer) {
             m.setPaused(true);
             Mixed fading = pullIn(m, 300, buffer);
             m.setPaused(false);
             return fading;
         }},
    };
    for (int buffer : {1024, 64}) {
        for (const auto& c : cases) {
            // At several phases, so that one falls near the tone's peak and one near its crossing.
            for (int at : {1000, 1221, 1441}) {
                SCOPED_TRACE(std::string(c.name) + " at frame " + std::to_string(at) + ", buffers of " +
                             std::to_string(buffer));
                SoundMixer mixer;
                auto channel = mixer.play(Sound::fromPcm(tone));
                Mixed heard = pullIn(mixer, at, buffer);
                Mixed during = c.change(mixer, *channel, buffer);
                Mixed after = pullIn(mixer, 4096, buffer);
                heard.insert(heard.end(), during.begin(), during.end());
                heard.insert(heard.end(), after.begin(), after.end());
                EXPECT_LE(largestStep(heard), bound);
            }
        }
        // Started part-way into the sound, at a peak: it fades in rather than jumping to it.
        SoundMixer mixer;
        mixer.play(Sound::fromPcm(tone), 1000.0 * 220 / 44100);
        EXPECT_LE(largestStep(pullIn(mixer, 2048, buffer)), bound) << "buffers of " << buffer;
    }
}

// Paused, the mix goes silent and every channel holds where the pause found it, though the fade
// played on; resumed, it goes on from there, so the fades cost the music no time.
TEST(SoundMixerTest, PauseHoldsEveryChannelAndResumeGoesOn) {
    const auto pcm = stereoTone(1000, 1000, 0.5, 2000);
    SoundMixer mixer;
    auto channel = mixer.play(Sound::fromPcm(pcm));
    pull(mixer, 1024);
    mixer.setPaused(true);
    mixer.setPaused(true);
    EXPECT_TRUE(mixer.isPaused());
    pull(mixer, 1024);
    const double held = channel->position();
    EXPECT_DOUBLE_EQ(held, 1024 * 1000.0 / 44100);
    EXPECT_DOUBLE_EQ(channel->playPosition(), held);
    auto silent = pull(mixer, 44100);
    EXPECT_EQ(firstLoud(silent, 0.0f), -1);
    EXPECT_DOUBLE_EQ(channel->position(), held);
    EXPECT_TRUE(channel->isPlaying());
    mixer.setPaused(false);
    auto resumed = pull(mixer, 2048);
    EXPECT_NEAR(toneAmplitude(resumed, 0, 1000, SoundChannel::kRampFrames, 2048), 0.5, 0.02);
    EXPECT_NEAR(channel->position(), held + 2048 * 1000.0 / 44100, 1e-9);
    // Once faded in, the sound itself from where the pause found it.
    for (std::size_t i = 2 * SoundChannel::kRampFrames; i < resumed.size(); i += 97)
        EXPECT_FLOAT_EQ(resumed[i], pcm[2 * 1024 + i]) << i;
}

// Nothing mixes the main mixer between tests, so what a test left playing, paused or in the
// spectrum's window would be heard by the next one (a level's band reports came from the last
// test's music): the test world stops it and mixes it out.
TEST(SoundMixerTest, TheTestWorldLeavesTheMainMixerSilent) {
    SoundMixer& mixer = SoundMixer::main();
    mixer.play(Sound::fromPcm(stereoTone(1000, 1000, 0.8, 500)), 0, 99999);
    mixer.advance(0.05);
    mixer.setPaused(true);
    std::array<float, 2 * SoundMixer::kSpectrumBins> spectrum{};
    mixer.computeSpectrum(spectrum);
    ASSERT_GT(*std::max_element(spectrum.begin(), spectrum.end()), 0.5f);
    testsupport::TestWorld::end();
    testsupport::TestWorld::begin();
    EXPECT_FALSE(mixer.isPaused());
    EXPECT_EQ(mixer.activeChannelCount(), 0);
    mixer.computeSpectrum(spectrum);
    EXPECT_EQ(*std::max_element(spectrum.begin(), spectrum.end()), 0.0f);
}

TEST(SoundMixerTest, EdgeStartsAndPlaceholders) {
    SoundMixer mixer;
    auto sound = Sound::fromPcm(stereoTone(440, 440, 0.5, 100));
    EXPECT_EQ(mixer.play(nullptr), nullptr);
    // At or past the end: an ended channel, nothing mixed.
    for (double start : {100.0, 5000.0}) {
        auto channel = mixer.play(sound, start, 5);
        ASSERT_TRUE(channel);
        EXPECT_FALSE(channel->isPlaying());
        EXPECT_NEAR(channel->position(), 100, 0.05);
    }
    // A negative start plays from the beginning; negative loops play once.
    auto channel = mixer.play(sound, -20, -3);
    EXPECT_DOUBLE_EQ(channel->position(), 0);
    auto out = pull(mixer, 44100);
    EXPECT_NEAR(lastLoud(out, 0.05f), 4410, 5);
    EXPECT_EQ(mixer.activeChannelCount(), 0);

    SoundChannel idle;
    EXPECT_FALSE(idle.isPlaying());
    EXPECT_DOUBLE_EQ(idle.position(), 0);
    idle.stop();
}

// Sums past full scale are turned down smoothly: within +-1, below the threshold untouched, and
// no flat top or corner where a clamp would have cut the wave.
TEST(SoundMixerTest, FullScaleSumsAreLimitedWithoutAHardCorner) {
    SoundMixer mixer;
    auto quiet = Sound::fromPcm(std::vector<float>(2 * 4410, 0.7f));
    mixer.play(quiet);
    EXPECT_FLOAT_EQ(pull(mixer, 512)[100], 0.7f);
    mixer.stopAll();
    pull(mixer, SoundChannel::kRampFrames);
    EXPECT_EQ(mixer.activeChannelCount(), 0);

    const double hz = 200;
    auto tone = Sound::fromPcm(stereoTone(hz, hz, 1.0, 1000));
    mixer.play(tone);
    mixer.play(tone);
    auto out = pull(mixer, 44100 / 2);
    float peak = 0, bend = 0;
    for (std::size_t i = 4; i < out.size(); ++i) {
        peak = std::max(peak, std::abs(out[i]));
        if (i >= 2 * 441)  // past the limiter's first millisecond
            bend = std::max(bend, std::abs(out[i] - 2 * out[i - 2] + out[i - 4]));
    }
    EXPECT_LT(peak, 1.0f);
    EXPECT_GT(peak, 0.85f);
    // A sine of amplitude 1 bends by at most (2 pi f / rate)^2 per sample; a clamp's corner, by ~0.03.
    const double sineBend = std::pow(2 * std::numbers::pi * hz / 44100, 2);
    EXPECT_LT(bend, 1.5 * sineBend);
}

TEST(SoundMixerTest, DamagedOggIsRefused) {
    std::string error;
    EXPECT_EQ(Sound::fromOgg({1, 2, 3, 4, 5}, Sound::Mode::Auto, &error), nullptr);
    EXPECT_FALSE(error.empty());
    auto ogg = encodeOgg(stereoTone(440, 440, 0.5, 200));
    ogg.resize(ogg.size() / 2);  // cut short: the headers survive, so it plays what there is
    auto sound = Sound::fromOgg(ogg, Sound::Mode::Decode);
    if (sound) {
        EXPECT_LT(sound->length(), 200);
    }
}

TEST(SoundMixerTest, MonoAndOtherRatesAreConverted) {
    auto stereo = stereoTone(500, 0, 0.5, 1000);
    std::vector<float> mono22k;
    for (std::size_t i = 0; i < stereo.size() / 2; i += 2) mono22k.push_back(stereo[2 * i]);
    auto sound = Sound::fromOgg(encodeOgg(mono22k, 1, 22050), Sound::Mode::Stream);
    ASSERT_TRUE(sound);
    EXPECT_FALSE(sound->isStreamed());
    EXPECT_NEAR(sound->length(), 1000, 1);
    SoundMixer mixer;
    mixer.play(sound);
    auto out = pull(mixer, 22050);
    EXPECT_NEAR(toneAmplitude(out, 0, 500, 4410, 17640), 0.5, 0.05);
    EXPECT_NEAR(toneAmplitude(out, 1, 500, 4410, 17640), 0.5, 0.05);
}

// Bin b stands for b * 44100 / 512 Hz; a tone on bin 40 on the left only must
// peak there, with nothing on the right.
TEST(SoundMixerTest, SpectrumPeaksAtAKnownTone) {
    SoundMixer mixer;
    std::array<float, 512> spectrum{};
    mixer.computeSpectrum(spectrum);
    for (float v : spectrum) EXPECT_EQ(v, 0.0f);

    const double bin40 = 40 * 44100.0 / 512;
    // A tone of amplitude A reads the square root of A against the scale's full mark.
    const double full = SoundMixer::kSpectrumFullScale;
    mixer.play(Sound::fromPcm(stereoTone(bin40, 0, 0.05, 500)));
    pull(mixer, 2048);
    mixer.computeSpectrum(spectrum);
    int peak = 0;
    for (int b = 0; b < 256; ++b)
        if (spectrum[b] > spectrum[peak]) peak = b;
    EXPECT_EQ(peak, 40);
    EXPECT_NEAR(spectrum[40], std::sqrt(0.05 / full), 0.02);
    EXPECT_LT(spectrum[60], 0.1);
    for (int b = 256; b < 512; ++b) EXPECT_LT(spectrum[b], 1e-3) << b;

    // A quiet treble tone reads on both sides; a loud one, just below the limiter, tops the scale.
    const double bin200 = 200 * 44100.0 / 512;
    for (double amplitude : {0.1, 0.85}) {
        SCOPED_TRACE(amplitude);
        SoundMixer treble;
        treble.play(Sound::fromPcm(stereoTone(bin200, bin200, amplitude, 500)));
        pull(treble, 2048);
        treble.computeSpectrum(spectrum);
        EXPECT_NEAR(spectrum[200], std::min(1.0, std::sqrt(amplitude / full)), 0.02);
        EXPECT_NEAR(spectrum[256 + 200], std::min(1.0, std::sqrt(amplitude / full)), 0.02);
        for (float v : spectrum) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
    }
}

// Without a device the mixer runs on frame time: a channel advances by the
// frames' passed time.
TEST(SoundMixerTest, SilentClockAdvancesWithFrameTime) {
    // SDL picks its audio driver when the subsystem starts. Once another mixer
    // in this process (the application's own, after a runtime test) has
    // started it, a bad driver name can no longer make the open fail; ctest
    // runs this test in a process of its own, where it can.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "the audio subsystem already runs in this process";
    const char* old = std::getenv("SDL_AUDIODRIVER");
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        SoundMixer mixer;
        EXPECT_FALSE(mixer.openDevice());
        EXPECT_FALSE(mixer.hasDevice());
        auto channel = mixer.play(Sound::fromPcm(stereoTone(440, 440, 0.5, 3000)), 250);
        for (int i = 0; i < 30; ++i) FrameHooks::run(1.0 / 60);
        EXPECT_NEAR(channel->position(), 750, 0.1);
    }
    // The mixer's hook left with it.
    FrameHooks::run(1.0 / 60);
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST(SoundMixerTest, DeviceOpensOnTheDummyDriver) {
    SoundMixer mixer;
    if (!mixer.openDevice()) GTEST_SKIP() << "no audio driver here";
    EXPECT_TRUE(mixer.hasDevice());
    auto channel = mixer.play(Sound::fromPcm(stereoTone(440, 440, 0.5, 100)));
    channel->setSoundTransform({0.5, 0});
    channel->stop();
}
