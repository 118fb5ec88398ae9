/*
 * Keeps named sets of properties in memory and saves each as one JSON file in the player's data
 * folder. open() hands out one shared instance per name and loads it; get() and set() then work on
 * memory alone until flush() encodes everything and passes it to the file writer. Loading never
 * discards what it can't use: a bad record is moved aside, and a partly usable one is copied
 * first. When neither can be done, writable_ goes false, and from then on flush() and clear()
 * leave the disk alone.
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

// One of the application context's pieces, all listed in platform/app/AppContext.h.
struct OpenStores {
    // Keyed by store name, without folder or extension.
    std::unordered_map<std::string, std::shared_ptr<LocalStore>> stores;
    std::shared_ptr<StoreFileWriter> writer = std::make_shared<AtomicFileWriter>();
};

namespace {

// Looked up through the current application context at each call, so another context has its own
// open stores and writer.
std::unordered_map<std::string, std::shared_ptr<LocalStore>>& openStores() {
    return AppContext::current().state<OpenStores>().stores;
}

std::shared_ptr<StoreFileWriter>& fileWriter() {
    return AppContext::current().state<OpenStores>().writer;
}

// Store names come from code, but they become file names: keep them plain.
bool isPlainName(const std::string& name) {
    // Refusing a leading dot rules out "." and ".." as well as hidden files, and the character set
    // below has no slash, so a name can't leave the data folder: "level-1.old" passes, "../x" does
    // not.
    if (name.empty() || name.size() > 100 || name.front() == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Resolves to one second only, so two calls can return the same text; asideName() adds a number
// when that happens.
std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

std::filesystem::path LocalStore::directory() {
    // Relative values of XDG_DATA_HOME are to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / kAppIdentity.dataFolder;
    const char* home = std::getenv("HOME");
    // HOME is missing or relative here, so the user database is asked instead; /tmp is the last
    // resort when that gives no absolute path either.
    if (!home || home[0] != '/') {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || home[0] != '/') home = "/tmp";
    return std::filesystem::path(home) / ".local" / "share" / kAppIdentity.dataFolder;
}

// Null brings back the default writer, so the pointer flush() uses is not empty after this call.
void LocalStore::setFileWriter(std::shared_ptr<StoreFileWriter> writer) {
    fileWriter() = writer ? std::move(writer) : std::make_shared<AtomicFileWriter>();
}

// Drops only the map's references. Code still holding a store keeps that instance, while the next
// open() of the name reads the file again into a new one.
void LocalStore::forgetOpenStores() {
    openStores().clear();
}

std::shared_ptr<LocalStore> LocalStore::open(const std::string& name) {
    return open(name, {});
}

std::shared_ptr<LocalStore> LocalStore::open(const std::string& name,
                                             const std::vector<std::string>& knownProperties,
                                             const Check& check) {
    if (!isPlainName(name))
        throw std::invalid_argument("store name \"" + name + "\" is not a plain file name");
    auto& stores = openStores();
    // A store already open is returned as it is: knownProperties and check count only for the call
    // that loads it.
    if (auto found = stores.find(name); found != stores.end()) return found->second;
    std::shared_ptr<LocalStore> store(new LocalStore(name, directory() / (name + ".json")));
    // Registered before loading, so that a check which opens the same name gets this instance
    // instead of starting a second load.
    stores.emplace(name, store);
    store->load(knownProperties.empty() ? nullptr : &knownProperties, check);
    return store;
}

// path_ is the name in the data folder; file_ is where the bytes are read from. They differ only
// after followLink() has accepted a link, which is how load() tells the two cases apart.
LocalStore::LocalStore(std::string name, std::filesystem::path path)
    : name_(std::move(name)), path_(path), file_(std::move(path)) {}

// True means file_ now names the record and loading goes on. On false the caller stops: either the
// link was handed to setAside(), or its target can't be reached and saving is turned off.
bool LocalStore::followLink() {
    // A record linked into a synced folder must stay linked: its target is read
    // and written, and the link is never replaced by a plain file. But only a
    // record is: whatever else a link names is no business of the game's.
    std::string reason;
    bool unreachable = false;
    std::optional<std::filesystem::path> target = linkedRegularFile(path_, reason, &unreachable);
    // An unreachable target may come back later, so the link is not moved aside as a bad one would
    // be.
    if (!target && unreachable) {
        std::cerr << "Store " << path_.string() << " " << reason
                  << "; it is left as it is and nothing will be saved this run\n";
        writable_ = false;
        return false;
    }
    if (target) {
        struct stat st {};
        if (::lstat(target->c_str(), &st) == 0 &&
            static_cast<std::uint64_t>(st.st_size) <= FileReader::RECORD_LIMIT) {
            file_ = *target;
            return true;
        }
        reason = "is a link to a file too large to be a record";
    }
    setAside(reason);
    return false;
}

// Ends in one of three ways: properties read, an empty store that may be saved, or a store with
// saving turned off because the file's condition is unknown or it could not be preserved.
void LocalStore::load(const std::vector<std::string>* knownProperties, const Check& check) {
    struct stat st {};
    // lstat looks at the link itself, where stat would report on its target and hide that path_ is
    // a link.
    if (::lstat(path_.c_str(), &st) != 0) {
        // No file is the normal first run: the store stays empty and writable. Any other error may
        // hide an existing record, which a later save would overwrite.
        if (errno != ENOENT) {
            std::cerr << "Store " << path_.string() << " cannot be checked (" << std::strerror(errno)
                      << "); nothing will be saved this run\n";
            writable_ = false;
        }
        return;
    }
    if (S_ISLNK(st.st_mode)) {
        if (!followLink()) return;
    } else if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > FileReader::RECORD_LIMIT) {
        // Not a record at all (a directory, a FIFO, a device) or far too large
        // to be one: moved aside unread, so nothing blocks or fills memory.
        setAside(FileReader::check(path_, FileReader::RECORD_LIMIT));
        return;
    }
    std::string bytes, error;
    // A failed read says nothing about the contents, so the file is neither moved nor replaced,
    // unlike one that was read and failed to decode.
    if (!FileReader::read(file_, bytes, error, FileReader::RECORD_LIMIT, false)) {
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
        setAside(file_ != path_ ? std::string("is a link to a file that is no record: ") + e.what()
                                : e.what());
        return;
    }
    if (file_ != path_)
        std::cerr << "Store " << path_.string() << " is a link; the record is kept in " << file_.string()
                  << "\n";
    // Without a list of known properties, every key is kept.
    if (knownProperties) {
        for (auto it = properties_.begin(); it != properties_.end();) {
            if (std::find(knownProperties->begin(), knownProperties->end(), it->first) ==
                knownProperties->end()) {
                report.unknownKeys.push_back(it->first);
                it = properties_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Runs after unknown keys are gone, so the check sees only what the store will keep.
    const std::vector<std::string> outOfRange = check ? check(properties_) : std::vector<std::string>{};
    if (report.clean() && outOfRange.empty()) return;
    // A list of names, cut short: a damaged file may hold thousands.
    auto listed = [](const std::vector<std::string>& names) {
        std::string text;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Eleven names give the first eight, then ", and 3 more".
            if (i == 8) {
                text += ", and " + std::to_string(names.size() - i) + " more";
                break;
            }
            text += (i ? ", " : "") + names[i];
        }
        return text;
    };
    std::string reason;
    if (!report.unknownKeys.empty())
        reason = "holds keys it does not know (" + listed(report.unknownKeys) + ")";
    if (report.repairedStrings > 0) {
        if (!reason.empty()) reason += " and ";
        reason += "holds invalid UTF-8 in " + std::to_string(report.repairedStrings) + " string" +
                  (report.repairedStrings == 1 ? "" : "s") + ", replaced";
    }
    if (!outOfRange.empty()) {
        if (!reason.empty()) reason += " and ";
        reason += "holds values out of range (" + listed(outOfRange) + "), clamped or their entries dropped";
    }
    // The copy takes the bytes as read, since the next flush() would write the reduced properties
    // over them. If it fails, the properties stay usable in memory but saving is turned off.
    keepCopy(bytes, reason);
}

std::filesystem::path LocalStore::asideName() const {
    // Beside the name in the data folder, also for a record kept through a link.
    std::error_code ec;
    const std::string base = path_.string() + ".unreadable-" + timeStamp();
    std::filesystem::path aside = base;
    // symlink_status doesn't follow links, so a dangling link also counts as a name in use. Names
    // run base, base-2, base-3 and so on.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n)
        aside = base + "-" + std::to_string(n);
    return aside;
}

bool LocalStore::keepCopy(const std::string& bytes, const std::string& reason) {
    const std::filesystem::path copy = asideName();
    // O_EXCL makes the open fail if the name was taken since asideName() looked, so an earlier
    // copy is not overwritten.
    int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    // write() may take only part of the data, so the loop moves on by what was accepted and
    // retries after a signal.
    while (ok && left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // The copy must reach the disk before it counts as kept, because the original may be replaced
    // afterwards.
    if (ok) ok = ::fsync(fd) == 0;
    // Saved now, as close() and unlink() may change errno before the message is printed.
    const int error = errno;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (!ok) {
        // Removes a partial copy, but only one this call created: without a descriptor the name
        // may belong to another file.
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

void LocalStore::setAside(const std::string& reason) {
    // Cleared first, so the store is empty even when the move below fails.
    properties_.clear();
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path_, ec);
    if (!std::filesystem::exists(status)) return;
    // A link is moved itself: what it names may be anything of the player's.
    const bool link = std::filesystem::is_symlink(status);
    // Read before the rename, while path_ still names the link; it is used only in the message.
    const std::filesystem::path target = link ? std::filesystem::read_symlink(path_, ec) : path_;
    std::filesystem::path aside = asideName();
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        std::cerr << "Store " << path_.string() << " cannot be read (" << reason << ") nor moved aside ("
                  << ec.message() << "); it is left as it is and nothing will be saved this run\n";
        writable_ = false;
        return;
    }
    // A followed link may have pointed file_ elsewhere; with the link gone, the record belongs at
    // path_ again.
    file_ = path_;
    std::cerr << "Store " << path_.string() << " cannot be read (" << reason << "); ";
    if (link)
        std::cerr << "the link is kept as " << aside.string() << ", " << target.string()
                  << " is left as it is, and the store started afresh\n";
    else
        std::cerr << "kept as " << aside.string() << " and started afresh\n";
}

// Null means the property is absent, matching set(), where storing null erases it.
std::shared_ptr<Storable> LocalStore::get(const std::string& property) const {
    auto found = properties_.find(property);
    return found == properties_.end() ? nullptr : found->second;
}

void LocalStore::set(const std::string& property, std::shared_ptr<Storable> value) {
    if (value)
        properties_[property] = std::move(value);
    else
        properties_.erase(property);
}

bool LocalStore::flush() {
    if (!writable_) return false;
    // Inside a batch, true means only that the save is noted; the outcome of the real write comes
    // from endBatch().
    if (batchDepth_ > 0) {
        batchDirty_ = true;
        return true;
    }
    std::string bytes;
    try {
        // Encoding finishes before the writer is called, so properties that can't be encoded leave
        // the saved file untouched.
        bytes = StoreCodec::encode(properties_);
    } catch (const StoreFormatError& e) {
        std::cerr << "Store " << path_.string() << " not saved: " << e.what() << "\n";
        return false;
    }
    // The writer follows a link to the record it names, as it finds it now.
    if (auto error = fileWriter()->write(path_, bytes)) {
        std::cerr << "Store " << path_.string() << " not saved: " << *error << "\n";
        return false;
    }
    return true;
}

bool LocalStore::endBatch() {
    // The zero test comes first so that an unmatched call doesn't take the depth below zero. With
    // depth 2 and a flush() noted, the first call lowers it to 1 and returns true; the second
    // reaches 0 and saves.
    if (batchDepth_ == 0 || --batchDepth_ > 0 || !batchDirty_) return true;
    batchDirty_ = false;
    return flush();
}

void LocalStore::clear() {
    properties_.clear();
    // Memory is emptied either way, but a file this run must not touch stays on disk.
    if (!writable_) return;
    // A link goes, not the record it names outside the data folder.
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    // A file that was already absent is not an error here, so clearing a store never saved logs
    // nothing.
    if (ec) std::cerr << "Store " << path_.string() << " cannot be removed: " << ec.message() << "\n";
    file_ = path_;
}

}  // namespace platform
