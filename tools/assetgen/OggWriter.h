#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

// Encodes interleaved stereo floats at 44100 Hz as Ogg Vorbis. The stream serial number is fixed
// so that the same samples always give the same bytes.
class OggWriter {
public:
    static std::vector<unsigned char> encode(const std::vector<float>& stereo, float quality = 0.4f);
    // Writes the encoding to `path`; throws with the path in the message on failure.
    static void write(const std::filesystem::path& path, const std::vector<float>& stereo,
                      float quality = 0.4f);
};

}  // namespace assetgen
