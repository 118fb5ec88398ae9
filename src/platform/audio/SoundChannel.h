#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <tuple>

#include "platform/audio/SoundTransform.h"

namespace platform {

class OggStream;
class Sound;

// One playing instance of a sound. The mixer renders it on the audio thread;
// everything here may be called from the frame thread at any time, also after
// the channel ended or was stopped (it then keeps its last position).
//
// Loops: a channel plays its sound from the start offset, then repeats it
// `loops` more times, each repeat again from the start offset: loops = 0 plays
// once, 99999 plays on for as long as anyone listens.
class SoundChannel {
public:
    // An idle channel that plays nothing: a placeholder for a track that has
    // not started yet.
    SoundChannel();
    ~SoundChannel();
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    // Milliseconds into the sound, counted from the samples actually mixed
    // (the start offset included; back at the start offset on each repeat).
    double position() const;
    // Milliseconds into the sound that the listener hears now: what the device was last handed
    // ends at position(); it plays that buffer from the moment it took it, so the part of it
    // heard so far follows the performance counter. Without a device (the silent clock, a mix
    // pulled by hand) the same as position().
    double playPosition() const;
    // The performance counter when the device last took a buffer holding this channel's sound
    // (0 before the first, and without a device): the gaps between them say how regularly the
    // device is fed.
    std::uint64_t handedAt() const;
    bool isPlaying() const;
    // Ends the channel: it reports stopped at once, while the mixer fades it out over
    // kRampFrames so that the cut does not click.
    void stop();

    // Every change of gain (a stop, a start part-way into a sound, a new volume or pan, the
    // mixer's pause and resume) is spread over this many frames, 20 ms: a faster one is heard
    // as a click, on a bass note as a thump.
    static constexpr int kRampFrames = 882;

    SoundTransform soundTransform() const;
    // Takes effect from the next buffer the mixer renders.
    void setSoundTransform(const SoundTransform& transform);

    const std::shared_ptr<const Sound>& sound() const { return sound_; }

private:
    friend class SoundMixer;
    SoundChannel(std::shared_ptr<const Sound> sound, std::int64_t startFrame, int loops,
                 SoundTransform transform);

    // Adds `frames` frames of this channel into out (interleaved stereo);
    // scratch holds at least 2 * frames floats. False once the channel is done.
    bool mixInto(float* out, float* scratch, int frames);
    int render(float* scratch, int frames);
    bool restartLoop();
    // The mixer's pause: the channel reports where the pause found it while the fade plays on,
    // and going on from the hold takes it back there, so the fade costs no time.
    void hold();
    void goOnFromHold();
    // The mixer has handed what this channel mixed since the last call to the device, at `counter`.
    void markHandedToDevice(std::uint64_t counter);

    mutable std::mutex mutex_;
    std::shared_ptr<const Sound> sound_;
    std::unique_ptr<OggStream> stream_;
    std::int64_t startFrame_ = 0;
    std::int64_t frame_ = 0;  // next frame of the sound to mix
    int loopsLeft_ = 0;
    bool playing_ = false;
    bool fadingOut_ = false;  // stopped, with its fade still to mix
    bool stopped_ = false;
    std::int64_t stoppedFrame_ = 0;  // where stop() found it, the position it keeps
    bool held_ = false;
    std::int64_t heldFrame_ = 0;  // where the mixer's pause found it
    int heldLoopsLeft_ = 0;
    SoundTransform transform_;
    // The gains the last mixed frame had, which the next ones move from towards the transform's.
    float gainLeft_ = 0;
    float gainRight_ = 0;
    // Frames rendered since the last buffer went to the device, and that buffer's stamp.
    std::int64_t mixedSinceHanded_ = 0;
    std::uint64_t handedAt_ = 0;  // performance counter; 0 while no device has had any of it
    std::int64_t handedFrames_ = 0;
    std::int64_t handedEnd_ = 0;
};

using SoundChannelPtr = std::shared_ptr<SoundChannel>;

}  // namespace platform
