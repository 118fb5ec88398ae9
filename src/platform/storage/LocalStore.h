#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/storage/StoreCodec.h"
#include "platform/storage/StoreFileWriter.h"

namespace platform {

// A named persistent store of typed objects: the file "<name>.json" in
// directory(). Opening a name yields the same store object for the whole run;
// its contents are read once, when it is first opened, so every class the file
// holds must be registered by then.
//
// A file that cannot be read back is moved aside ("<name>.json.unreadable-<time>")
// with a log line and the store starts empty; a file that cannot even be opened
// (or moved aside) is left alone and the store keeps to memory for the run, so a
// player's file is never overwritten without being kept.
//
// A file that reads but holds something the next write would lose (keys no
// class knows, properties the opener does not know, invalid UTF-8, values its
// owner's check finds out of range) is copied beside it under the same kind of
// name, with one log line, before anything overwrites it; the store goes on
// with what could be read.
//
// A record that is a link is read and written through the link only when the
// link names a regular file that reads as a record. A link to anything else (a
// directory, a FIFO, a device, another link, a file that is no record) is
// itself moved aside, its target left exactly as it is, and the store starts
// afresh; a link to nothing is left alone and nothing is saved that run. Apart
// from the record a link names, nothing outside directory() is ever written,
// renamed or removed.
class LocalStore {
public:
    // An owner's check of what was read: it brings every value back within what
    // the owner makes (clamping it, or dropping the entry that holds it) and
    // returns a name ("Class.field") for each value it had to change. Any name
    // is damage, kept and told like an unknown key.
    using Check = std::function<std::vector<std::string>(StoreProperties& properties)>;

    static std::shared_ptr<LocalStore> open(const std::string& name);
    // The same, for an owner that knows which properties the file may hold: any
    // other property is treated as damage (kept in the copy, then dropped).
    // Only the first open of a name in a run reads the file.
    static std::shared_ptr<LocalStore> open(const std::string& name,
                                            const std::vector<std::string>& knownProperties,
                                            const Check& check = {});

    // $XDG_DATA_HOME/brisolen, or ~/.local/share/brisolen; read at each open.
    static std::filesystem::path directory();

    // The writer every store uses from now on; null restores the atomic writer.
    static void setFileWriter(std::shared_ptr<StoreFileWriter> writer);

    // Test hook: forgets the stores opened so far, as a new run would, so the next
    // open reads the file again.
    static void forgetOpenStores();

    const std::string& name() const { return name_; }
    const std::filesystem::path& path() const { return path_; }
    // Where the record is read and written: path(), or the target of the link there.
    const std::filesystem::path& filePath() const { return file_; }

    std::shared_ptr<Storable> get(const std::string& property) const;
    // A null value removes the property.
    void set(const std::string& property, std::shared_ptr<Storable> value);

    // Writes the whole store now. A failure is logged, the file on disk stays as
    // it was and the store in memory carries on; returns whether the write was made.
    bool flush();

    // Holds back the writes of flush() until the matching endBatch(), which then
    // writes once if anything was flushed inside: several updates become one write,
    // so a kill leaves all of them on disk or none. Batches nest; only the
    // outermost end writes.
    void beginBatch() { ++batchDepth_; }
    bool endBatch();
    bool inBatch() const { return batchDepth_ > 0; }

    // Empties the store and removes its file (a link, not what it names).
    void clear();

    // Moves the file aside as unreadable (for contents that decode but are not
    // what the owner expects); the store's contents in memory are dropped. A
    // link is moved aside itself, never what it names.
    void setAside(const std::string& reason);

    // False when the file could not be read nor moved aside: the store then never writes.
    bool writable() const { return writable_; }

private:
    explicit LocalStore(std::string name, std::filesystem::path path);
    void load(const std::vector<std::string>* knownProperties, const Check& check);
    // For a record that is a link: whether it names a regular file to read,
    // which file_ then is; otherwise the link has been dealt with.
    bool followLink();
    std::filesystem::path asideName() const;
    // Copies the bytes as read beside the file; false (and the store no longer
    // writes) when the copy cannot be made.
    bool keepCopy(const std::string& bytes, const std::string& reason);

    std::string name_;
    std::filesystem::path path_;
    std::filesystem::path file_;
    StoreProperties properties_;
    bool writable_ = true;
    int batchDepth_ = 0;
    bool batchDirty_ = false;
};

// Runs a scope as one batch of the store, ended however the scope is left.
class StoreBatch {
public:
    explicit StoreBatch(std::shared_ptr<LocalStore> store) : store_(std::move(store)) {
        if (store_) store_->beginBatch();
    }
    ~StoreBatch() {
        if (store_) store_->endBatch();
    }
    StoreBatch(const StoreBatch&) = delete;
    StoreBatch& operator=(const StoreBatch&) = delete;

private:
    std::shared_ptr<LocalStore> store_;
};

}  // namespace platform
