/*
 * Turns Ogg Vorbis data or raw samples into a Sound in one of two forms: decoded PCM in pcm_, or
 * the untouched Ogg bytes in ogg_ with streamed_ set. fromOgg opens a temporary OggStream to
 * choose the form and, when decoding, to pull the samples. SoundChannel later reads whichever form
 * streamed_ names, with frames_ as the length in both.
 */
#include "platform/audio/Sound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/OggStream.h"
#include "platform/audio/SoundMixer.h"

namespace platform {

namespace {

// Linear interpolation is plenty for the odd effect recorded at another rate.
std::vector<float> resampleStereo(const std::vector<float>& in, long fromRate) {
    std::size_t inFrames = in.size() / 2;
    if (inFrames == 0 || fromRate == Sound::kSampleRate) return in;
    double ratio = static_cast<double>(fromRate) / Sound::kSampleRate;
    auto outFrames = static_cast<std::size_t>(std::floor(static_cast<double>(inFrames) / ratio));
    std::vector<float> out(outFrames * 2);
    for (std::size_t i = 0; i < outFrames; ++i) {
        // At 22050 Hz the ratio is 0.5, so 100 frames become 200, and output frame 3 reads
        // position 1.5, halfway between input frames 1 and 2. Near the end b stays on the last
        // frame instead of passing it.
        double src = static_cast<double>(i) * ratio;
        auto a = static_cast<std::size_t>(src);
        std::size_t b = std::min(a + 1, inFrames - 1);
        auto t = static_cast<float>(src - static_cast<double>(a));
        for (int c = 0; c < 2; ++c) out[2 * i + c] = in[2 * a + c] * (1 - t) + in[2 * b + c] * t;
    }
    return out;
}

}  // namespace

std::shared_ptr<Sound> Sound::fromOgg(std::vector<std::uint8_t> data, Mode mode, std::string* error) {
    if (data.empty()) {
        if (error) *error = "empty Ogg Vorbis data";
        return nullptr;
    }
    OggStream stream(data.data(), data.size());
    if (!stream.ok()) {
        if (error) *error = stream.error();
        return nullptr;
    }
    // Channels play streamed data without resampling, so another rate forces a decode even in
    // Stream mode.
    bool canStream = stream.rate() == kSampleRate && stream.channels() <= 2;
    bool longSound =
        static_cast<double>(stream.frameCount()) / static_cast<double>(stream.rate()) > kStreamAboveSeconds;
    std::shared_ptr<Sound> sound(new Sound());
    if (canStream && (mode == Mode::Stream || (mode == Mode::Auto && longSound))) {
        sound->frames_ = stream.frameCount();
        sound->streamed_ = true;
        sound->ogg_ = std::move(data);
        return sound;
    }
    std::vector<float> pcm;
    // The length comes from the stream's last page and a damaged file can claim
    // anything; reserve no more than its bytes could plausibly decode to.
    const auto claimed = static_cast<std::size_t>(stream.frameCount()) * 2;
    pcm.reserve(std::min(claimed, data.size() * 64));
    std::vector<float> chunk(4096 * 2);
    while (int got = stream.readStereo(chunk.data(), 4096))
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + 2 * got);
    sound->pcm_ = resampleStereo(pcm, stream.rate());
    // Counted from the samples decoded, not from the length the file claims, because SoundChannel
    // copies out of pcm_ up to this frame.
    sound->frames_ = static_cast<std::int64_t>(sound->pcm_.size() / 2);
    return sound;
}

std::shared_ptr<Sound> Sound::fromPcm(std::vector<float> interleavedStereo) {
    std::shared_ptr<Sound> sound(new Sound());
    // Drops a trailing half frame: 7 floats become 6, which is 3 frames.
    interleavedStereo.resize(interleavedStereo.size() / 2 * 2);
    sound->frames_ = static_cast<std::int64_t>(interleavedStereo.size() / 2);
    sound->pcm_ = std::move(interleavedStereo);
    return sound;
}

double Sound::length() const {
    return static_cast<double>(frames_) * 1000.0 / kSampleRate;
}

std::shared_ptr<SoundChannel> Sound::play(double startMs, int loops, SoundTransform transform) {
    // shared_from_this needs a Sound already owned by a shared_ptr, which the private constructor
    // and the two factories ensure.
    return SoundMixer::main().play(shared_from_this(), startMs, loops, transform);
}

}  // namespace platform
