#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Reads whole files without ever throwing, blocking or reading without limit:
// a directory, a FIFO, a device or a file above the bound is refused with a
// reason ("is a directory", ...), so a damaged install or a planted file in
// place of the record costs one log line, not the game.
class FileReader {
public:
    static constexpr std::size_t ASSET_LIMIT = 64u << 20;
    static constexpr std::size_t RECORD_LIMIT = 16u << 20;

    // The reason a file is refused, without reading it; empty when it may be read.
    static std::string check(const std::filesystem::path& path, std::size_t limit);

    // True with the bytes in `out`; false with the reason in `error`. Without
    // `followLinks`, a link at `path` is refused rather than opened.
    static bool read(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::string& error,
                     std::size_t limit = ASSET_LIMIT, bool followLinks = true);
    static bool read(const std::filesystem::path& path, std::string& out, std::string& error,
                     std::size_t limit = ASSET_LIMIT, bool followLinks = true);
};

}  // namespace platform
