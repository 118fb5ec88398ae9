#pragma once

// Where tests put what they write. Pictures meant to be looked at go to the
// test output folder beside the test binary, kept after the run; scratch files
// go to a fresh folder of their own under the temporary directory, so two tests
// (or two runs at once) never write into each other's.
// No test framework here: the benchmarks may include it too.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

// <folder of the running binary>/test-output, made when missing; under the
// temporary directory when the binary cannot be found.
inline std::filesystem::path outputDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const auto dir = (ec ? std::filesystem::temp_directory_path() : exe.parent_path()) / "test-output";
    std::filesystem::create_directories(dir, ec);
    return dir;
}

inline std::filesystem::path outputPath(const std::string& name) {
    return outputDir() / name;
}

// A new empty folder "brisolen-<tag>-XXXXXX" under the temporary directory;
// empty when none can be made. The caller removes it.
inline std::filesystem::path scratchDir(const std::string& tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("brisolen-" + tag + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// A scratch folder removed with everything in it when it goes.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag) : path_(scratchDir(tag)) {}
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool made() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
