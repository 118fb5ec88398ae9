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
//
// A target that is a link stays a link: the bytes replace the regular file it
// names (the temporary file still made beside the link), and a link to
// anything else (another link, a directory, a FIFO, a device, nothing) fails
// the write and is left as it is. Only when the link's file lies on another
// file system, where no rename reaches it, is the temporary file made beside
// that file, under a name no other file has.
class AtomicFileWriter : public StoreFileWriter {
public:
    std::optional<std::string> write(const std::filesystem::path& target, const std::string& bytes) override;
    static std::filesystem::path temporaryPath(const std::filesystem::path& target);
};

// The regular file the link at `link` names itself, without following any
// further link. Nothing when it names anything else, with the reason in
// `reason` ("is a link to a directory", ...); `unreachable` is then set when
// what it names cannot be known (nothing is there, or the way there fails).
std::optional<std::filesystem::path> linkedRegularFile(const std::filesystem::path& link, std::string& reason,
                                                       bool* unreachable = nullptr);

}  // namespace platform
