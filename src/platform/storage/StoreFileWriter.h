#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// Puts a store's bytes on disk. Replaceable so tests can make writes fail.
class StoreFileWriter {
public:
    virtual ~StoreFileWriter() = default;
    // Returns the reason when the file could not be written; the file that was
    // there before must then be left as it was.
    virtual std::optional<std::string> write(const std::filesystem::path& target,
                                             const std::string& bytes) = 0;
};

// Writes "<target>.tmp" in the same directory, syncs it, renames it over the
// target and syncs the directory, so a crash at any moment leaves either the
// old or the new file, never a mix.
class AtomicFileWriter : public StoreFileWriter {
public:
    std::optional<std::string> write(const std::filesystem::path& target, const std::string& bytes) override;
    static std::filesystem::path temporaryPath(const std::filesystem::path& target);
};

}  // namespace platform
