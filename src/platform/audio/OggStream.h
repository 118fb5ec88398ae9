#pragma once

#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A libvorbisfile decoder over Ogg data held in memory (the caller keeps the
// bytes alive for the stream's life).
class OggStream {
public:
    OggStream(const std::uint8_t* data, std::size_t size);
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    bool ok() const { return open_; }
    const std::string& error() const { return error_; }
    int channels() const { return channels_; }
    long rate() const { return rate_; }
    std::int64_t frameCount() const { return frames_; }

    // Sample-exact seek to a frame.
    bool seek(std::int64_t frame);
    // Reads up to `frames` frames as stereo interleaved into out (a mono
    // source goes to both sides, channels past two are dropped). Returns the
    // frames read; 0 at the end.
    int readStereo(float* out, int frames);

private:
    struct Memory {
        const std::uint8_t* data;
        std::size_t size;
        std::size_t pos;
    };
    static std::size_t read(void* ptr, std::size_t size, std::size_t count, void* source);
    static int seekTo(void* source, ogg_int64_t offset, int whence);
    static long tell(void* source);

    Memory memory_;
    OggVorbis_File file_{};
    bool open_ = false;
    int channels_ = 0;
    long rate_ = 0;
    std::int64_t frames_ = 0;
    std::string error_;
};

}  // namespace platform
