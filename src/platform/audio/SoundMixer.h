#pragma once

#include <kissfft/kiss_fftr.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/audio/SoundTransform.h"

namespace platform {

class Sound;
class SoundChannel;

// Mixes every playing channel into one stereo float stream at 44100 Hz.
// The application's mixer (main()) feeds an SDL audio device from its
// callback; without a device it runs on a silent clock driven by frame time,
// so channels still advance and report true positions. Other instances are
// pulled by hand (tests, tools) with mix().
class SoundMixer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kBufferFrames = 1024;
    static constexpr int kSpectrumWindow = 512;  // samples per side analysed
    static constexpr int kSpectrumBins = 256;    // magnitudes per side

    SoundMixer();
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // Made on first use, with a device or the silent clock; lives until exit.
    static SoundMixer& main();
    // main() if something has made it, else null (nothing is opened for asking).
    static SoundMixer* mainIfMade();

    // Opens the audio subsystem and a device on its own, so a failure cannot
    // touch the video. On failure logs one line, starts the silent clock and
    // returns false.
    bool openDevice();
    bool hasDevice() const { return device_ != 0; }

    // On the frame clock the mixer leaves the device alone and mixes exactly the frames' passed
    // time, so that a headless run under the fixed step hears the same at every run. The
    // runtime says which it wants before anything makes main(), or changes it afterwards.
    static void preferFrameClock(bool on);
    void useFrameClock(bool on);
    bool onFrameClock() const { return frameClock_; }

    // Starts `sound` startMs into it; see SoundChannel for loops. Null for a
    // null sound. A start at or past the end gives a channel that has ended.
    std::shared_ptr<SoundChannel> play(const std::shared_ptr<const Sound>& sound, double startMs = 0,
                                       int loops = 0, SoundTransform transform = {});

    // Renders `frames` interleaved stereo frames into out (overwriting it).
    void mix(float* out, int frames);
    // The silent clock: mixes `seconds` worth of frames and discards them.
    void advance(double seconds);

    // Levels of the last 512 mixed samples of each side, Hann-windowed:
    // out[0..255] left, out[256..511] right, bin b covering about b * 86 Hz.
    // Each is the square root of the bin's amplitude against kSpectrumFullScale: a sine of
    // amplitude A reads sqrt(A / kSpectrumFullScale) at its bin; clamped to [0, 1].
    // Frame thread only; allocates nothing.
    void computeSpectrum(std::span<float, 2 * kSpectrumBins> out);
    // The amplitude that reads 1 (-18 dBFS): music mixed to -16 LUFS has its loudest partials
    // about there, so a bin's value tells how loud it is within the mix, and a hat's top octave,
    // far under the tones of the music, still reads as heard.
    static constexpr float kSpectrumFullScale = 0.125f;

    int activeChannelCount() const;
    // Stops every channel, each with its fade.
    void stopAll();

    // Paused, the mix fades out over SoundChannel::kRampFrames and then plays silence, with
    // every channel held (and reporting) where the pause found it, so music and frames stop and
    // go on together; resumed, once that fade has ended, every channel goes back there and the
    // mix fades in: the fades cost the music no time. Both are idempotent.
    void setPaused(bool paused);
    bool isPaused() const;

    // Sums past full scale are limited rather than clamped: at most this, reached smoothly.
    static constexpr float kLimiterThreshold = 0.9f;

private:
    static void deviceCallback(void* user, std::uint8_t* stream, int len);
    void startSilentClock();

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<SoundChannel>> channels_;
    std::vector<float> scratch_;
    // The last kSpectrumWindow mixed frames, as a ring.
    std::array<float, 2 * kSpectrumWindow> history_{};
    int historyPos_ = 0;
    bool paused_ = false;
    bool resumePending_ = false;  // resumed while the pause's fade still played
    float masterGain_ = 1;
    float limiterEnvelope_ = 0;

    std::uint32_t device_ = 0;
    bool subsystemStarted_ = false;
    int silentClockHook_ = 0;
    bool frameClock_ = false;
    double silentRemainder_ = 0;
    std::vector<float> silentBuffer_;

    kiss_fftr_cfg fft_ = nullptr;
    std::array<float, kSpectrumWindow> window_{};
    std::array<float, kSpectrumWindow> fftIn_{};
    std::array<kiss_fft_cpx, kSpectrumWindow / 2 + 1> fftOut_{};
    std::array<float, 2 * kSpectrumWindow> historyCopy_{};
};

}  // namespace platform
