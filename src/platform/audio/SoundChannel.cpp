/*
 * Plays one sound from decoded samples or a private decoder, mixing it into a shared buffer with
 * gains that move a little on every frame. The audio side enters through mixInto, which takes the
 * lock, renders raw frames into scratch, then scales and adds them; control calls only change
 * state under the same lock, and the next mix acts on it. Two snapshots, one for a stop and one
 * for a hold, keep the reported position still while frame_ runs on through a fade. render and
 * restartLoop expect the lock to be held already, because the mutex is not recursive.
 */
#include "platform/audio/SoundChannel.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/OggStream.h"
#include "platform/audio/Sound.h"

namespace platform {

namespace {

std::pair<float, float> gainsOf(const SoundTransform& transform) {
    double volume = std::max(0.0, transform.volume);
    double pan = std::clamp(transform.pan, -1.0, 1.0);
    return {static_cast<float>(volume * std::min(1.0, 1.0 - pan)),
            static_cast<float>(volume * std::min(1.0, 1.0 + pan))};
}

// One frame's step of a gain towards its target: at most a full swing per ramp.
float towards(float gain, float target) {
    constexpr float kStep = 1.0f / SoundChannel::kRampFrames;
    return gain < target ? std::min(target, gain + kStep) : std::max(target, gain - kStep);
}

}  // namespace

// Defined here, like the destructor, because the header only forward-declares OggStream and
// unique_ptr needs the full type to delete it.
SoundChannel::SoundChannel() = default;

SoundChannel::SoundChannel(std::shared_ptr<const Sound> sound, std::int64_t startFrame, int loops,
                           SoundTransform transform)
    : sound_(std::move(sound)), loopsLeft_(std::max(0, loops)), transform_(transform) {
    // Reads the member, since the parameter has been moved from. A start at or past the end is
    // clamped to the end and leaves the channel not playing, with no decoder opened.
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
    // From the start a sound begins as it was made; part-way in, it fades in from silence.
    if (startFrame_ == 0) std::tie(gainLeft_, gainRight_) = gainsOf(transform_);
}

SoundChannel::~SoundChannel() = default;

double SoundChannel::position() const {
    std::lock_guard lock(mutex_);
    // A stop outranks a hold, as stop() has already copied the held frame when both apply.
    std::int64_t frame = stopped_ ? stoppedFrame_ : held_ ? heldFrame_ : frame_;
    return static_cast<double>(frame) * 1000.0 / Sound::kSampleRate;
}

double SoundChannel::playPosition() const {
    std::lock_guard lock(mutex_);
    if (stopped_ || held_ || handedAt_ == 0)
        return static_cast<double>(stopped_ ? stoppedFrame_
                                   : held_  ? heldFrame_
                                            : frame_) *
               1000.0 / Sound::kSampleRate;
    double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - handedAt_) /
                     static_cast<double>(SDL_GetPerformanceFrequency());
    // The last buffer began handedFrames_ before handedEnd_. With 1024 frames ending at 2048 and
    // 10 ms elapsed, that is 1024 + 441 = 1465 frames, about 33.2 ms. The cap keeps a late device
    // callback from pushing the position past what was handed over.
    double heard = static_cast<double>(handedEnd_ - handedFrames_) +
                   std::min(static_cast<double>(handedFrames_), elapsed * Sound::kSampleRate);
    // After a repeat, handedEnd_ counts from the start offset again, so the subtraction can land
    // before it or below zero.
    heard = std::max(heard, static_cast<double>(startFrame_));
    return heard * 1000.0 / Sound::kSampleRate;
}

std::uint64_t SoundChannel::handedAt() const {
    std::lock_guard lock(mutex_);
    return handedAt_;
}

void SoundChannel::markHandedToDevice(std::uint64_t counter) {
    std::lock_guard lock(mutex_);
    handedAt_ = counter;
    // One device buffer may take several mixInto calls, so their frames are summed and the sum
    // restarts here for the next buffer.
    handedFrames_ = mixedSinceHanded_;
    handedEnd_ = frame_;
    mixedSinceHanded_ = 0;
}

bool SoundChannel::isPlaying() const {
    std::lock_guard lock(mutex_);
    return playing_;
}

void SoundChannel::stop() {
    std::lock_guard lock(mutex_);
    if (!playing_) return;
    playing_ = false;
    fadingOut_ = true;
    stopped_ = true;
    // During a hold frame_ has moved on with the pause's fade, so the held frame is the one to
    // keep.
    stoppedFrame_ = held_ ? heldFrame_ : frame_;
}

void SoundChannel::hold() {
    std::lock_guard lock(mutex_);
    if (held_ || !playing_) return;
    held_ = true;
    heldFrame_ = frame_;
    // The fade may cross the sound's end and use up a repeat, so the count is saved along with the
    // place.
    heldLoopsLeft_ = loopsLeft_;
}

void SoundChannel::goOnFromHold() {
    std::lock_guard lock(mutex_);
    if (!held_) return;
    held_ = false;
    // A channel stopped during the hold is not moved back; what remains of its fade goes on from
    // where it was.
    if (!playing_) return;
    frame_ = heldFrame_;
    loopsLeft_ = heldLoopsLeft_;
    if (stream_ && !stream_->seek(frame_)) playing_ = false;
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

// Fills scratch with unscaled frames, crossing as many repeats as needed, and returns fewer than
// asked only when the sound has ended. A short read is not an end; only a read of 0 leads to a
// repeat.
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
    if (!playing_ && !fadingOut_) return false;
    float targetLeft = 0, targetRight = 0;
    if (fadingOut_) {
        // A stopped channel mixes only what is left of its fade, however long the buffer; a
        // short buffer takes the rest of it on to the next.
        const float left = std::max(gainLeft_, gainRight_);
        // Gains of 0.5 and 0.25 need ceil(0.5 * 882) = 441 frames, the louder side deciding. The
        // minimum of 1 keeps a fade at zero gain from asking for no frames.
        frames = std::min(frames, std::max(1, static_cast<int>(std::ceil(left * kRampFrames))));
    } else {
        std::tie(targetLeft, targetRight) = gainsOf(transform_);
    }
    int got = render(scratch, frames);
    mixedSinceHanded_ += got;
    for (int i = 0; i < got; ++i) {
        gainLeft_ = towards(gainLeft_, targetLeft);
        gainRight_ = towards(gainRight_, targetRight);
        out[2 * i] += scratch[2 * i] * gainLeft_;
        out[2 * i + 1] += scratch[2 * i + 1] * gainRight_;
    }
    if (fadingOut_) {
        if (got == frames && (gainLeft_ > 0 || gainRight_ > 0)) return true;
        fadingOut_ = false;
        playing_ = false;
        return false;
    }
    // Ends a sound that ran out exactly at the buffer's edge now, not one buffer later.
    if (playing_ && frame_ >= sound_->frameCount() && loopsLeft_ == 0) playing_ = false;
    return playing_;
}

}  // namespace platform
