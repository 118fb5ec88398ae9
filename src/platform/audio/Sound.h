#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/SoundTransform.h"

namespace platform {

class SoundChannel;

// A playable sound at the mixer's rate (44100 Hz, stereo). Short effects are
// decoded to PCM once, when they are made; long ones (music) keep their Ogg
// Vorbis data in memory and every channel streams its own decoder over it, so
// a level's tracks cost their compressed size and start exactly where asked.
class Sound : public std::enable_shared_from_this<Sound> {
public:
    static constexpr int kSampleRate = 44100;
    // Sounds longer than this stream (in Auto mode).
    static constexpr double kStreamAboveSeconds = 5.0;

    enum class Mode { Auto, Decode, Stream };

    // Null when the data is not Ogg Vorbis (error, if given, says why). A sound
    // that is not 44100 Hz with one or two channels is always decoded (and
    // converted), whatever the mode.
    static std::shared_ptr<Sound> fromOgg(std::vector<std::uint8_t> data, Mode mode = Mode::Auto,
                                          std::string* error = nullptr);
    // Interleaved stereo samples at 44100 Hz.
    static std::shared_ptr<Sound> fromPcm(std::vector<float> interleavedStereo);

    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    double length() const;  // milliseconds
    std::int64_t frameCount() const { return frames_; }
    bool isStreamed() const { return streamed_; }

    // Plays on the application's mixer (SoundMixer::main()); see SoundMixer::play.
    std::shared_ptr<SoundChannel> play(double startMs = 0, int loops = 0, SoundTransform transform = {});

    const std::vector<float>& pcm() const { return pcm_; }
    const std::vector<std::uint8_t>& oggData() const { return ogg_; }

private:
    Sound() = default;

    std::vector<float> pcm_;         // decoded, interleaved stereo
    std::vector<std::uint8_t> ogg_;  // streamed
    std::int64_t frames_ = 0;
    bool streamed_ = false;
};

using SoundPtr = std::shared_ptr<Sound>;

}  // namespace platform
