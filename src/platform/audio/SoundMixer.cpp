#include "platform/audio/SoundMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/app/AppContext.h"
#include "platform/app/NativeStage.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"

namespace platform {

namespace {

SoundMixer* gMain = nullptr;
bool gPreferFrameClock = false;

// The limiter's gain follows the mix's peak within about a millisecond and lets go over about
// 100 ms, so a loud passage is turned down as a whole instead of having its peaks cut off.
const float kLimiterAttack = 1.0f - std::exp(-1.0f / (0.001f * SoundMixer::kSampleRate));
const float kLimiterRelease = std::exp(-1.0f / (0.1f * SoundMixer::kSampleRate));

// What passes the limiter during its attack bends smoothly towards full scale, never past it.
float softClip(float x) {
    constexpr float knee = SoundMixer::kLimiterThreshold;
    constexpr float room = 1.0f - knee;
    float magnitude = std::fabs(x);
    if (magnitude <= knee) return x;
    return std::copysign(knee + room * std::tanh((magnitude - knee) / room), x);
}

}  // namespace

SoundMixer::SoundMixer() {
    scratch_.resize(2 * kBufferFrames);
    fft_ = kiss_fftr_alloc(kSpectrumWindow, 0, nullptr, nullptr);
    for (int i = 0; i < kSpectrumWindow; ++i)
        window_[i] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / kSpectrumWindow));
}

SoundMixer::~SoundMixer() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (silentClockHook_ != 0) FrameHooks::remove(silentClockHook_);
    kiss_fftr_free(fft_);
}

// One of the application context's pieces, all listed in platform/app/AppContext.h.
// A part of the application context, which is never destroyed: the audio
// thread may still call in while statics are torn down at exit.
struct MainMixer {
    std::unique_ptr<SoundMixer> mixer;
};

SoundMixer& SoundMixer::main() {
    auto& slot = AppContext::current().part<MainMixer>().mixer;
    if (!slot) {
        slot = std::make_unique<SoundMixer>();
        gMain = slot.get();
        if (gPreferFrameClock) {
            slot->useFrameClock(true);
        } else {
            slot->openDevice();
        }
    }
    return *slot;
}

SoundMixer* SoundMixer::mainIfMade() {
    return gMain;
}

bool SoundMixer::openDevice() {
    if (device_ != 0) return true;
    if (!subsystemStarted_ && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) subsystemStarted_ = true;
    if (subsystemStarted_) {
        SDL_AudioSpec want{};
        want.freq = kSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = kBufferFrames;
        want.callback = &SoundMixer::deviceCallback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the hardware takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ != 0) {
            SDL_PauseAudioDevice(device_, 0);
            return true;
        }
    }
    std::fprintf(stderr, "No audio device (%s): sound plays on a silent clock\n", SDL_GetError());
    startSilentClock();
    return false;
}

void SoundMixer::startSilentClock() {
    if (silentClockHook_ == 0) silentClockHook_ = FrameHooks::add([this](double dt) { advance(dt); });
}

void SoundMixer::preferFrameClock(bool on) {
    gPreferFrameClock = on;
    if (gMain != nullptr) gMain->useFrameClock(on);
}

void SoundMixer::useFrameClock(bool on) {
    if (on == frameClock_) return;
    frameClock_ = on;
    if (on) {
        if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
        startSilentClock();
        return;
    }
    if (silentClockHook_ != 0) FrameHooks::remove(silentClockHook_);
    silentClockHook_ = 0;
    openDevice();
}

void SoundMixer::deviceCallback(void* user, std::uint8_t* stream, int len) {
    auto* mixer = static_cast<SoundMixer*>(user);
    mixer->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
    // The device plays this buffer from now on: the stamp lets the frame thread tell how much
    // of it has been heard.
    std::uint64_t now = SDL_GetPerformanceCounter();
    std::lock_guard lock(mixer->mutex_);
    for (const auto& channel : mixer->channels_) channel->markHandedToDevice(now);
}

std::shared_ptr<SoundChannel> SoundMixer::play(const std::shared_ptr<const Sound>& sound, double startMs,
                                               int loops, SoundTransform transform) {
    if (!sound) return nullptr;
    auto startFrame = static_cast<std::int64_t>(std::llround(std::max(0.0, startMs) * kSampleRate / 1000.0));
    std::shared_ptr<SoundChannel> channel(new SoundChannel(sound, startFrame, loops, transform));
    if (channel->isPlaying()) {
        std::lock_guard lock(mutex_);
        channels_.push_back(channel);
    }
    return channel;
}

void SoundMixer::mix(float* out, int frames) {
    std::lock_guard lock(mutex_);
    int done = 0;
    while (done < frames) {
        // Going on from a pause waits for its fade to end: the channels then go back to where
        // the pause found them and fade in from there.
        if (resumePending_ && masterGain_ <= 0) {
            for (const auto& c : channels_) c->goOnFromHold();
            resumePending_ = false;
        }
        int n = std::min(frames - done, kBufferFrames);
        // A pause mixes the channels only for as long as its fade lasts, so that the fade ends
        // on a buffer's edge.
        if ((paused_ || resumePending_) && masterGain_ > 0)
            n = std::min(n,
                         std::max(1, static_cast<int>(std::ceil(masterGain_ * SoundChannel::kRampFrames))));
        float* dst = out + 2 * done;
        std::fill(dst, dst + 2 * n, 0.0f);
        // Paused and faded out: channels hold their places and the mix is silence.
        if (!paused_ || masterGain_ > 0) {
            std::erase_if(channels_, [&](const std::shared_ptr<SoundChannel>& c) {
                return !c->mixInto(dst, scratch_.data(), n);
            });
        }
        constexpr float kGainStep = 1.0f / SoundChannel::kRampFrames;
        const float masterTarget = paused_ || resumePending_ ? 0.0f : 1.0f;
        for (int i = 0; i < n; ++i) {
            float& left = dst[2 * i];
            float& right = dst[2 * i + 1];
            if (masterGain_ != masterTarget) {
                masterGain_ = masterTarget > masterGain_ ? std::min(masterTarget, masterGain_ + kGainStep)
                                                         : std::max(masterTarget, masterGain_ - kGainStep);
            }
            left *= masterGain_;
            right *= masterGain_;
            float peak = std::max(std::fabs(left), std::fabs(right));
            if (peak > limiterEnvelope_) {
                limiterEnvelope_ += (peak - limiterEnvelope_) * kLimiterAttack;
            } else {
                limiterEnvelope_ = peak + (limiterEnvelope_ - peak) * kLimiterRelease;
            }
            if (limiterEnvelope_ > kLimiterThreshold) {
                float gain = kLimiterThreshold / limiterEnvelope_;
                left *= gain;
                right *= gain;
            }
            left = softClip(left);
            right = softClip(right);
        }
        for (int i = 0; i < n; ++i) {
            history_[2 * historyPos_] = dst[2 * i];
            history_[2 * historyPos_ + 1] = dst[2 * i + 1];
            historyPos_ = (historyPos_ + 1) % kSpectrumWindow;
        }
        done += n;
    }
}

void SoundMixer::advance(double seconds) {
    if (seconds <= 0) return;
    silentRemainder_ += seconds * kSampleRate;
    auto frames = static_cast<std::int64_t>(silentRemainder_);
    silentRemainder_ -= static_cast<double>(frames);
    silentBuffer_.resize(2 * kBufferFrames);
    while (frames > 0) {
        int n = static_cast<int>(std::min<std::int64_t>(frames, kBufferFrames));
        mix(silentBuffer_.data(), n);
        frames -= n;
    }
}

void SoundMixer::computeSpectrum(std::span<float, 2 * kSpectrumBins> out) {
    int start = 0;
    {
        std::lock_guard lock(mutex_);
        historyCopy_ = history_;
        start = historyPos_;
    }
    // A Hann window sums to N/2; a sine of amplitude A peaks at A * N/4.
    const float scale = 4.0f / kSpectrumWindow / kSpectrumFullScale;
    kiss_fft_cpx* bins = fftOut_.data();
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < kSpectrumWindow; ++i)
            fftIn_[i] = historyCopy_[2 * ((start + i) % kSpectrumWindow) + side] * window_[i];
        kiss_fftr(fft_, fftIn_.data(), bins);
        for (int b = 0; b < kSpectrumBins; ++b) {
            float magnitude = std::sqrt(bins[b].r * bins[b].r + bins[b].i * bins[b].i) * scale;
            // The square root of the amplitude: quiet partials (the hats and cymbals in the top
            // octave) read more as loud as they sound.
            out[side * kSpectrumBins + b] = std::clamp(std::sqrt(magnitude), 0.0f, 1.0f);
        }
    }
}

int SoundMixer::activeChannelCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(channels_.size());
}

void SoundMixer::stopAll() {
    std::vector<std::shared_ptr<SoundChannel>> all;
    {
        // Stopped outside the lock (a channel locks itself); each stays listed for its fade.
        std::lock_guard lock(mutex_);
        all = channels_;
    }
    for (auto& c : all) c->stop();
}

void SoundMixer::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        // A pause that comes while the last one's fade still plays holds the channels where they
        // are held already.
        if (!resumePending_)
            for (const auto& c : channels_) c->hold();
        resumePending_ = false;
        return;
    }
    resumePending_ = true;
    if (masterGain_ <= 0) {
        for (const auto& c : channels_) c->goOnFromHold();
        resumePending_ = false;
    }
}

bool SoundMixer::isPaused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

}  // namespace platform
