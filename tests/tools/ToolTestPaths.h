#pragma once

#include <cstdlib>
#include <filesystem>

// Where the asset generator's tests find the built assets and the authored data.
namespace tooltest {

inline std::filesystem::path assets() {
    const char* dir = std::getenv("BRISOLEN_ASSETS");
    return dir ? dir : "assets";
}

inline std::filesystem::path data() {
    const char* fixtures = std::getenv("BRISOLEN_FIXTURES");
    return std::filesystem::path(fixtures ? fixtures : "tests/fixtures") / ".." / ".." / "data";
}

}  // namespace tooltest
