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

}  // namespace

std::filesystem::path AtomicFileWriter::temporaryPath(const std::filesystem::path& target) {
    return std::filesystem::path(target.string() + ".tmp");
}

std::optional<std::string> AtomicFileWriter::write(const std::filesystem::path& target,
                                                   const std::string& bytes) {
    const std::filesystem::path dir = target.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot create " + dir.string() + ": " + ec.message();

    std::filesystem::path tmp = temporaryPath(target);
    // A write killed half-way leaves its temporary file, which the next write
    // simply truncates. Anything else there (a directory, a link, a FIFO) must
    // neither block saving for good nor be written through: it is removed, and
    // when even that fails a temporary file of a name of our own is used.
    struct stat st {};
    if (::lstat(tmp.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        std::filesystem::remove(tmp, ec);
        if (ec) tmp = std::filesystem::path(tmp.string() + "-XXXXXX");
    }
    int fd = -1;
    if (tmp.string().ends_with("-XXXXXX")) {
        std::string pattern = tmp.string();
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        tmp = pattern;
        if (fd >= 0) ::fchmod(fd, 0644);
    } else {
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    }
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
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        int error = errno;
        ::unlink(tmp.c_str());
        return failure("cannot replace", target, error);
    }
    syncDirectory(dir);
    return std::nullopt;
}

}  // namespace platform
