#include "platform/assets/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

std::string describeLimit(std::size_t limit) {
    return std::to_string(limit >> 20) + " MB";
}

// The reason a file of this kind and size may not be read, or empty.
std::string refusal(const struct stat& st, std::size_t limit) {
    if (S_ISDIR(st.st_mode)) return "is a directory";
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
    if (static_cast<std::uint64_t>(st.st_size) > limit) return "is larger than " + describeLimit(limit);
    return "";
}

template <class Buffer>
bool readInto(const std::filesystem::path& path, Buffer& out, std::string& error, std::size_t limit,
              bool followLinks) {
    out.clear();
    // Non-blocking, so a FIFO without a writer cannot hold the game up before
    // the check below refuses it.
    int fd =
        ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        error = errno == ELOOP && !followLinks ? "is a link" : std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    error = refusal(st, limit);
    if (!error.empty()) {
        ::close(fd);
        return false;
    }
    // The size may change under us; never read past the bound whatever it says.
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t used = 0;
    // Past the stated size, reads go through a small buffer first: growing the
    // buffer itself only to learn that the file ends there would double its
    // capacity, and the bytes are kept (a level's music stays as its Ogg data).
    char probe[4096];
    for (;;) {
        const bool full = used == out.size();
        ssize_t n = full ? ::read(fd, probe, sizeof probe) : ::read(fd, out.data() + used, out.size() - used);
        if (n > 0 && full) {
            if (out.size() + static_cast<std::size_t>(n) > limit) {
                error = "is larger than " + describeLimit(limit);
                ::close(fd);
                out.clear();
                return false;
            }
            out.insert(out.end(), probe, probe + n);
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.resize(used);
    // A file that grew while it was read was taken in steps: keep no spare room.
    if (out.capacity() > used + used / 8) out.shrink_to_fit();
    return true;
}

}  // namespace

std::string FileReader::check(const std::filesystem::path& path, std::size_t limit) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    return refusal(st, limit);
}

bool FileReader::read(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::string& error,
                      std::size_t limit, bool followLinks) {
    return readInto(path, out, error, limit, followLinks);
}

bool FileReader::read(const std::filesystem::path& path, std::string& out, std::string& error,
                      std::size_t limit, bool followLinks) {
    return readInto(path, out, error, limit, followLinks);
}

}  // namespace platform
