#include "platform/storage/LocalStore.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

namespace platform {

namespace {

std::unordered_map<std::string, std::shared_ptr<LocalStore>>& openStores() {
    static std::unordered_map<std::string, std::shared_ptr<LocalStore>> stores;
    return stores;
}

std::shared_ptr<StoreFileWriter>& fileWriter() {
    static std::shared_ptr<StoreFileWriter> writer = std::make_shared<AtomicFileWriter>();
    return writer;
}

// Store names come from code, but they become file names: keep them plain.
bool isPlainName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name.front() == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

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
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "brisolen";
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || home[0] != '/') home = "/tmp";
    return std::filesystem::path(home) / ".local" / "share" / "brisolen";
}

void LocalStore::setFileWriter(std::shared_ptr<StoreFileWriter> writer) {
    fileWriter() = writer ? std::move(writer) : std::make_shared<AtomicFileWriter>();
}

void LocalStore::forgetOpenStores() {
    openStores().clear();
}

std::shared_ptr<LocalStore> LocalStore::open(const std::string& name) {
    if (!isPlainName(name))
        throw std::invalid_argument("store name \"" + name + "\" is not a plain file name");
    auto& stores = openStores();
    if (auto found = stores.find(name); found != stores.end()) return found->second;
    std::shared_ptr<LocalStore> store(new LocalStore(name, directory() / (name + ".json")));
    stores.emplace(name, store);
    store->load();
    return store;
}

LocalStore::LocalStore(std::string name, std::filesystem::path path)
    : name_(std::move(name)), path_(std::move(path)) {}

void LocalStore::load() {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) {
        if (ec) {
            std::cerr << "Store " << path_.string() << " cannot be checked (" << ec.message()
                      << "); nothing will be saved this run\n";
            writable_ = false;
        }
        return;
    }
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    if (!in || in.bad()) {
        std::cerr << "Store " << path_.string() << " cannot be opened (" << std::strerror(errno)
                  << "); nothing will be saved this run\n";
        writable_ = false;
        return;
    }
    try {
        properties_ = StoreCodec::decode(bytes.str());
    } catch (const StoreFormatError& e) {
        properties_.clear();
        setAside(e.what());
    }
}

void LocalStore::setAside(const std::string& reason) {
    properties_.clear();
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return;
    const std::string base = path_.string() + ".unreadable-" + timeStamp();
    std::filesystem::path aside = base;
    for (int n = 2; std::filesystem::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        std::cerr << "Store " << path_.string() << " cannot be read (" << reason << ") nor moved aside ("
                  << ec.message() << "); it is left as it is and nothing will be saved this run\n";
        writable_ = false;
        return;
    }
    std::cerr << "Store " << path_.string() << " cannot be read (" << reason << "); kept as "
              << aside.string() << " and started afresh\n";
}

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
    if (auto error = fileWriter()->write(path_, bytes)) {
        std::cerr << "Store " << path_.string() << " not saved: " << *error << "\n";
        return false;
    }
    return true;
}

bool LocalStore::endBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0 || !batchDirty_) return true;
    batchDirty_ = false;
    return flush();
}

void LocalStore::clear() {
    properties_.clear();
    if (!writable_) return;
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    if (ec) std::cerr << "Store " << path_.string() << " cannot be removed: " << ec.message() << "\n";
}

}  // namespace platform
