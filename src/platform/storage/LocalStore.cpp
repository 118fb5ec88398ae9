/*
 * Keeps named sets of properties in JSON files under the user's data folder. open() returns one
 * shared store per name and loads its file the first time; get() and set() then work in memory
 * until flush() encodes the properties and hands them to the file writer. Loading aims never to
 * lose a record: damaged files are moved aside, files that lose something in reading are copied
 * first, and where neither is possible writable_ goes false, which stops flush() and clear() from
 * touching the file.
 */
#include "platform/storage/LocalStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <unordered_map>

#include "platform/app/AppContext.h"
#include "platform/app/AppIdentity.h"
#include "platform/assets/FileReader.h"

namespace platform {

namespace {

// Held in the current AppContext's state, which is where open(), flush() and the test for an
// already open store look it up.
struct OpenStores {
    std::unordered_map<std::string, std::shared_ptr<LocalStore>> stores;
    std::shared_ptr<StoreFileWriter> writer = std::make_shared<AtomicFileWriter>();
};

std::unordered_map<std::string, std::shared_ptr<LocalStore>>& openStores() {
    return AppContext::current().state<OpenStores>().stores;
}

std::shared_ptr<StoreFileWriter>& fileWriter() {
    return AppContext::current().state<OpenStores>().writer;
}

// Store names come from code, but they become file names: keep them plain.
bool isPlainName(const std::string& name) {
    // Refusing a leading dot rules out "." and ".." as well as hidden files; a slash fails the
    // character check below, so a name cannot point into another folder.
    if (name.empty() || name.size() > 100 || name.front() == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Local time to the second, with digits and a dash only, so it fits in a file name. Two calls in
// one second give the same text, which asideName() has to allow for.
std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

// Tries XDG_DATA_HOME, then HOME, then the password database, then /tmp, and takes only absolute
// paths. With HOME at /home/u and no XDG_DATA_HOME, the result is /home/u/.local/share plus the
// data folder.
std::filesystem::path LocalStore::directory() {
    // Relative values of XDG_DATA_HOME are to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / kAppIdentity.dataFolder;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || home[0] != '/') home = "/tmp";
    return std::filesystem::path(home) / ".local" / "share" / kAppIdentity.dataFolder;
}

// Null brings back the atomic writer. flush() looks the writer up at every save, so stores that
// are already open use the new one too.
void LocalStore::setFileWriter(std::shared_ptr<StoreFileWriter> writer) {
    fileWriter() = writer ? std::move(writer) : std::make_shared<AtomicFileWriter>();
}

// Drops the shared references without saving. The next open() reads the file again, while anyone
// still holding an old store keeps a separate object for the same file.
void LocalStore::forgetOpenStores() {
    openStores().clear();
}

std::shared_ptr<LocalStore> LocalStore::open(const std::string& name) {
    return open(name, {});
}

// The known properties matter only when the store is first loaded: if the name is already open,
// the existing store is returned and the list is ignored. An empty list means that no key is
// filtered out.
std::shared_ptr<LocalStore> LocalStore::open(const std::string& name,
                                             const std::vector<std::string>& knownProperties) {
    if (!isPlainName(name))
        throw std::invalid_argument("store name \"" + name + "\" is not a plain file name");
    auto& stores = openStores();
    if (auto found = stores.find(name); found != stores.end()) return found->second;
    std::shared_ptr<LocalStore> store(new LocalStore(name, directory() / (name + ".json")));
    stores.emplace(name, store);
    store->load(knownProperties.empty() ? nullptr : &knownProperties);
    return store;
}

// Both paths start equal; load() points file_ at the target when path_ is a link, and reading and
// saving use file_.
LocalStore::LocalStore(std::string name, std::filesystem::path path)
    : name_(std::move(name)), path_(path), file_(std::move(path)) {}

void LocalStore::load(const std::vector<std::string>* knownProperties) {
    struct stat st {};
    // lstat looks at the link itself, which stat would follow. A missing file is the normal first
    // run: the store stays empty and writable. After any other error a record may well exist, so
    // saving is turned off.
    if (::lstat(path_.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            std::cerr << "Store " << path_.string() << " cannot be checked (" << std::strerror(errno)
                      << "); nothing will be saved this run\n";
            writable_ = false;
        }
        return;
    }
    if (S_ISLNK(st.st_mode)) {
        // A record linked into a synced folder must stay linked: read and write
        // its target, never replace the link by a plain file.
        std::error_code ec;
        // Follows the whole chain of links and fails if it ends nowhere.
        std::filesystem::path target = std::filesystem::canonical(path_, ec);
        if (ec) {
            std::cerr << "Store " << path_.string() << " is a link to nothing (" << ec.message()
                      << "); it is left as it is and nothing will be saved this run\n";
            writable_ = false;
            return;
        }
        file_ = target;
        std::cerr << "Store " << path_.string() << " is a link; the record is kept in " << file_.string()
                  << "\n";
        // st still describes the link, but the type and size checks below need the target's
        // values.
        if (::stat(file_.c_str(), &st) != 0) {
            std::cerr << "Store " << file_.string() << " cannot be checked (" << std::strerror(errno)
                      << "); nothing will be saved this run\n";
            writable_ = false;
            return;
        }
    }
    if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > FileReader::RECORD_LIMIT) {
        // Not a record at all (a directory, a FIFO, a device) or far too large
        // to be one: moved aside unread, so nothing blocks or fills memory.
        setAside(FileReader::check(file_, FileReader::RECORD_LIMIT));
        return;
    }
    std::string bytes, error;
    // A file that cannot be read may still hold a good record, so it stays in place and only
    // saving is turned off.
    if (!FileReader::read(file_, bytes, error, FileReader::RECORD_LIMIT)) {
        std::cerr << "Store " << file_.string() << " cannot be opened (" << error
                  << "); nothing will be saved this run\n";
        writable_ = false;
        return;
    }
    StoreDecodeReport report;
    try {
        properties_ = StoreCodec::decode(bytes, &report);
    } catch (const StoreFormatError& e) {
        properties_.clear();
        // The damaged file is renamed away, so the store can start empty and save under the usual
        // name.
        setAside(e.what());
        return;
    }
    if (knownProperties) {
        for (auto it = properties_.begin(); it != properties_.end();) {
            if (std::find(knownProperties->begin(), knownProperties->end(), it->first) ==
                knownProperties->end()) {
                report.unknownKeys.push_back(it->first);
                // erase() returns the next entry, so the iterator only advances by itself when a
                // key is kept.
                it = properties_.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (report.clean()) return;
    std::string reason;
    if (!report.unknownKeys.empty()) {
        reason = "holds keys it does not know (";
        for (std::size_t i = 0; i < report.unknownKeys.size(); ++i) {
            // At most eight keys are named: with 11 unknown keys the message lists eight and ends
            // with "and 3 more".
            if (i == 8) {
                reason += ", and " + std::to_string(report.unknownKeys.size() - i) + " more";
                break;
            }
            reason += (i ? ", " : "") + report.unknownKeys[i];
        }
        reason += ")";
    }
    if (report.repairedStrings > 0) {
        if (!reason.empty()) reason += " and ";
        reason += "holds invalid UTF-8 in " + std::to_string(report.repairedStrings) + " string" +
                  (report.repairedStrings == 1 ? "" : "s") + ", replaced";
    }
    // The properties in memory have already lost something, and the next flush() would overwrite
    // the file with them, so the original bytes are copied now. If that fails, keepCopy() turns
    // saving off.
    keepCopy(bytes, reason);
}

std::filesystem::path LocalStore::asideName() const {
    std::error_code ec;
    const std::string base = file_.string() + ".unreadable-" + timeStamp();
    std::filesystem::path aside = base;
    // Tries the plain name, then "-2", "-3" and so on, because a rename would replace an existing
    // file. symlink_status also counts a broken link as taken.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n)
        aside = base + "-" + std::to_string(n);
    return aside;
}

bool LocalStore::keepCopy(const std::string& bytes, const std::string& reason) {
    const std::filesystem::path copy = asideName();
    // O_EXCL makes the open fail if the name was taken since asideName() looked, instead of
    // overwriting that file.
    int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (ok && left > 0) {
        // One write may take only part of the data: of 5000 bytes it might accept 4096, and the
        // next round sends the other 904. An interrupted call is simply repeated.
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // The copy must reach the disk before it is reported as kept, since the original may be
    // overwritten by the next save.
    if (ok) ok = ::fsync(fd) == 0;
    // Saved here because close() and unlink() may change errno before the message is written.
    const int error = errno;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (!ok) {
        if (fd >= 0) ::unlink(copy.c_str());
        std::cerr << "Store " << file_.string() << " " << reason << "; no copy can be kept ("
                  << std::strerror(error) << "), so it is left as it is and nothing will be saved this run\n";
        writable_ = false;
        return false;
    }
    std::cerr << "Store " << file_.string() << " " << reason << "; a copy is kept as " << copy.string()
              << " and the rest was read\n";
    return true;
}

// Empties the store and renames its file within the same folder. If there is nothing to move, the
// store stays writable; if the rename fails, saving is turned off so that the file survives.
void LocalStore::setAside(const std::string& reason) {
    properties_.clear();
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) return;
    std::filesystem::path aside = asideName();
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        std::cerr << "Store " << file_.string() << " cannot be read (" << reason << ") nor moved aside ("
                  << ec.message() << "); it is left as it is and nothing will be saved this run\n";
        writable_ = false;
        return;
    }
    std::cerr << "Store " << file_.string() << " cannot be read (" << reason << "); kept as "
              << aside.string() << " and started afresh\n";
}

// Returns the stored object itself, not a copy, so changes made through the pointer are part of
// the next flush(). An unknown property gives null.
std::shared_ptr<Storable> LocalStore::get(const std::string& property) const {
    auto found = properties_.find(property);
    return found == properties_.end() ? nullptr : found->second;
}

// A null value removes the property, so get() never finds a null entry put here. Only memory
// changes until flush().
void LocalStore::set(const std::string& property, std::shared_ptr<Storable> value) {
    if (value)
        properties_[property] = std::move(value);
    else
        properties_.erase(property);
}

// Inside a batch this only notes that a save is due, so true then means postponed, not written.
// Encoding finishes before the writer is called, so properties that cannot be encoded leave the
// file as it was.
bool LocalStore::flush() {
    if (!writable_) return false;
    if (batchDepth_ > 0) {
        batchDirty_ = true;
        return true;
    }
    std::string bytes;
    try {
        bytes = StoreCodec::encode(properties_);
    } catch (const StoreFormatError& e) {
        std::cerr << "Store " << path_.string() << " not saved: " << e.what() << "\n";
        return false;
    }
    if (auto error = fileWriter()->write(file_, bytes)) {
        std::cerr << "Store " << file_.string() << " not saved: " << *error << "\n";
        return false;
    }
    return true;
}

bool LocalStore::endBatch() {
    // Only the outermost end saves: from depth 2 the first call drops to 1 and returns, the second
    // reaches 0 and saves if a flush() was asked for. The depth must be 0 by then, or flush()
    // would postpone again. A call without an open batch does nothing.
    if (batchDepth_ == 0 || --batchDepth_ > 0 || !batchDirty_) return true;
    batchDirty_ = false;
    return flush();
}

// Memory is emptied in any case, but the file is removed only if the store is writable. A file
// that does not exist is not an error for remove().
void LocalStore::clear() {
    properties_.clear();
    if (!writable_) return;
    std::error_code ec;
    std::filesystem::remove(file_, ec);
    if (ec) std::cerr << "Store " << file_.string() << " cannot be removed: " << ec.message() << "\n";
}

}  // namespace platform
