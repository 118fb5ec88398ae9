#include "platform/storage/StoreFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

std::string failure(const std::string& what, const std::filesystem::path& path, int error) {
    return what + " " + path.string() + ": " + std::strerror(error);
}

void syncDirectory(const std::filesystem::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The rename has already happened; a directory that cannot be synced only
    // weakens the guarantee against power loss, so it is not a failed write.
    ::fsync(fd);
    ::close(fd);
}

// A temporary file at `tmp`, or, when `unique`, at a new name made from `tmp`
// (which `tmp` then holds). -1 with errno set when it cannot be made.
int createTemporary(std::filesystem::path& tmp, bool unique) {
    if (!unique)
        return ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    std::string pattern = tmp.string() + "-XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    tmp = pattern;
    if (fd >= 0) ::fchmod(fd, 0644);
    return fd;
}

// Writes and syncs the bytes into a new temporary file, whose path `tmp` then holds.
std::optional<std::string> writeTemporary(std::filesystem::path& tmp, bool unique, const std::string& bytes) {
    int fd = createTemporary(tmp, unique);
    if (fd < 0) return failure("cannot create", tmp, errno);

    auto abandon = [&](const std::string& what) {
        int error = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return failure(what, tmp, error);
    };

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("cannot write");
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return abandon("cannot sync");
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(tmp.c_str());
        return failure("cannot close", tmp, error);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> linkedRegularFile(const std::filesystem::path& link, std::string& reason,
                                                       bool* unreachable) {
    if (unreachable) *unreachable = false;
    std::error_code ec;
    std::filesystem::path target = std::filesystem::read_symlink(link, ec);
    if (ec) {
        if (unreachable) *unreachable = true;
        reason = "is a link that cannot be read (" + ec.message() + ")";
        return std::nullopt;
    }
    if (target.is_relative()) target = link.parent_path() / target;
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        const int error = errno;
        const bool nothing = error == ENOENT || error == ENOTDIR;
        if (unreachable) *unreachable = true;
        reason = std::string(nothing ? "is a link to nothing" : "is a link that cannot be followed") + " (" +
                 target.string() + ": " + std::strerror(error) + ")";
        return std::nullopt;
    }
    if (S_ISREG(st.st_mode)) return target;
    const char* what = S_ISLNK(st.st_mode)                          ? "another link"
                       : S_ISDIR(st.st_mode)                        ? "a directory"
                       : S_ISFIFO(st.st_mode)                       ? "a FIFO"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                    : "something that is not a regular file";
    reason = std::string("is a link to ") + what;
    return std::nullopt;
}

std::filesystem::path AtomicFileWriter::temporaryPath(const std::filesystem::path& target) {
    return std::filesystem::path(target.string() + ".tmp");
}

std::optional<std::string> AtomicFileWriter::write(const std::filesystem::path& target,
                                                   const std::string& bytes) {
    const std::filesystem::path dir = target.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot create " + dir.string() + ": " + ec.message();

    // Where the bytes end up: the target, or the regular file a link there names.
    std::filesystem::path destination = target;
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::string reason;
        auto linked = linkedRegularFile(target, reason);
        if (!linked) return target.string() + " " + reason + ", which is left as it is";
        destination = *linked;
    }

    std::filesystem::path tmp = temporaryPath(target);
    // A write killed half-way leaves its temporary file, which the next write
    // simply truncates. Anything else there (a directory, a link, a FIFO) must
    // neither block saving for good nor be written through: it is removed, and
    // when even that fails a temporary file of a name of our own is used.
    bool unique = false;
    if (::lstat(tmp.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        std::filesystem::remove(tmp, ec);
        unique = static_cast<bool>(ec);
    }
    if (auto error = writeTemporary(tmp, unique, bytes)) return error;
    if (::rename(tmp.c_str(), destination.c_str()) != 0) {
        int error = errno;
        ::unlink(tmp.c_str());
        if (error != EXDEV || destination == target) return failure("cannot replace", destination, error);
        // The linked file is on another file system: its temporary file has to
        // be made beside it, under a fresh name so that nothing there is touched.
        tmp = temporaryPath(destination);
        if (auto failed = writeTemporary(tmp, true, bytes)) return failed;
        if (::rename(tmp.c_str(), destination.c_str()) != 0) {
            error = errno;
            ::unlink(tmp.c_str());
            return failure("cannot replace", destination, error);
        }
    }
    syncDirectory(destination.parent_path());
    return std::nullopt;
}

}  // namespace platform
