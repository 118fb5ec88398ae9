#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/storage/Storable.h"

namespace platform {

using StoreProperties = std::map<std::string, std::shared_ptr<Storable>>;

// What a decode read but could not keep as it stood: keys no registered class
// knows ("Class.key", sorted, each once) and strings whose invalid UTF-8 was
// replaced. Either means the next write would lose something of the file.
struct StoreDecodeReport {
    std::vector<std::string> unknownKeys;
    int repairedStrings = 0;
    bool clean() const { return unknownKeys.empty() && repairedStrings == 0; }
};

// The byte form of a local store: one JSON object whose keys are the store's
// properties. A typed object is a JSON object carrying its registered class
// name under "$class". An object reached more than once is written in full the
// first time with an "$id" and as {"$ref": id} afterwards, so shared entries
// (and cycles) come back as one object.
class StoreCodec {
public:
    // Throws StoreFormatError when an object's class is not registered.
    static std::string encode(const StoreProperties& properties);
    // Throws StoreFormatError for anything that is not a document encode() could
    // have written with the classes registered now.
    // Keys of a stored object that its class does not read are skipped, and
    // invalid UTF-8 in strings is replaced by U+FFFD; both are told in `report`.
    static StoreProperties decode(const std::string& text, StoreDecodeReport* report = nullptr);
};

}  // namespace platform
