#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Interleaved stereo at 44100 Hz: `ms` of a sine of `amplitude` on each side
// (0 leaves that side silent), after `leadInMs` of silence.
std::vector<float> stereoTone(double hzLeft, double hzRight, double amplitude, double ms,
                              double leadInMs = 0);

// Ogg Vorbis of interleaved samples, encoded in memory (quality 0.4).
std::vector<std::uint8_t> encodeOgg(const std::vector<float>& interleaved, int channels = 2,
                                    long rate = 44100);

// Amplitude of a sine of frequency hz in interleaved stereo samples [from, to) of one side.
double toneAmplitude(const std::vector<float>& interleaved, int side, double hz, std::size_t fromFrame,
                     std::size_t toFrame);

// A fresh directory of its own under the system temp dir, removed on destruction,
// so parallel test runs never share a file.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
void writeText(const std::filesystem::path& path, const std::string& text);

}  // namespace testsupport
