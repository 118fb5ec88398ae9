#include "platform/audio/SoundChannel.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/OggStream.h"
#include "platform/audio/Sound.h"

namespace platform {

SoundChannel::SoundChannel() = default;

SoundChannel::SoundChannel(std::shared_ptr<const Sound> sound, std::int64_t startFrame, int loops,
                           SoundTransform transform)
    : sound_(std::move(sound)), loopsLeft_(std::max(0, loops)), transform_(transform) {
    std::int64_t frames = sound_ ? sound_->frameCount() : 0;
    startFrame_ = std::clamp<std::int64_t>(startFrame, 0, frames);
    frame_ = startFrame_;
    playing_ = sound_ && startFrame_ < frames;
    if (playing_ && sound_->isStreamed()) {
        // The decoder opens and seeks here, on the caller's thread, so the
        // audio thread never waits for it.
        stream_ = std::make_unique<OggStream>(sound_->oggData().data(), sound_->oggData().size());
        playing_ = stream_->ok() && stream_->seek(startFrame_);
    }
}

SoundChannel::~SoundChannel() = default;

double SoundChannel::position() const {
    std::lock_guard lock(mutex_);
    return static_cast<double>(frame_) * 1000.0 / Sound::kSampleRate;
}

bool SoundChannel::isPlaying() const {
    std::lock_guard lock(mutex_);
    return playing_;
}

void SoundChannel::stop() {
    std::lock_guard lock(mutex_);
    playing_ = false;
}

SoundTransform SoundChannel::soundTransform() const {
    std::lock_guard lock(mutex_);
    return transform_;
}

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
    std::lock_guard lock(mutex_);
    transform_ = transform;
}

bool SoundChannel::restartLoop() {
    if (loopsLeft_ <= 0) return false;
    --loopsLeft_;
    frame_ = startFrame_;
    return !stream_ || stream_->seek(startFrame_);
}

int SoundChannel::render(float* scratch, int frames) {
    int done = 0;
    bool justRestarted = false;
    while (done < frames) {
        int got = 0;
        if (stream_) {
            got = stream_->readStereo(scratch + 2 * done, frames - done);
        } else {
            auto left =
                static_cast<int>(std::min<std::int64_t>(frames - done, sound_->frameCount() - frame_));
            if (left > 0) {
                std::memcpy(scratch + 2 * done, sound_->pcm().data() + 2 * frame_,
                            sizeof(float) * 2 * static_cast<std::size_t>(left));
                got = left;
            }
        }
        frame_ += got;
        done += got;
        if (got > 0) {
            justRestarted = false;
            continue;
        }
        // A repeat that yields nothing (damaged data) would spin through every loop in one buffer.
        if (justRestarted || !restartLoop()) {
            playing_ = false;
            break;
        }
        justRestarted = true;
    }
    return done;
}

bool SoundChannel::mixInto(float* out, float* scratch, int frames) {
    std::lock_guard lock(mutex_);
    if (!playing_) return false;
    int got = render(scratch, frames);
    double volume = std::max(0.0, transform_.volume);
    double pan = std::clamp(transform_.pan, -1.0, 1.0);
    auto gainLeft = static_cast<float>(volume * std::min(1.0, 1.0 - pan));
    auto gainRight = static_cast<float>(volume * std::min(1.0, 1.0 + pan));
    for (int i = 0; i < got; ++i) {
        out[2 * i] += scratch[2 * i] * gainLeft;
        out[2 * i + 1] += scratch[2 * i + 1] * gainRight;
    }
    if (playing_ && frame_ >= sound_->frameCount() && loopsLeft_ == 0) playing_ = false;
    return playing_;
}

}  // namespace platform
