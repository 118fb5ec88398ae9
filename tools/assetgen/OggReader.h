#pragma once

#include <filesystem>
#include <vector>

namespace assetgen {

// Decodes a whole Ogg Vorbis file, for checking what the generator wrote.
struct DecodedSound {
    int channels = 0;
    long rate = 0;
    std::vector<float> samples;  // interleaved
    std::size_t frames() const { return channels ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

class OggReader {
public:
    // Throws std::runtime_error when the file cannot be opened or decoded.
    static DecodedSound read(const std::filesystem::path& path);
};

}  // namespace assetgen
