#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/storage/Storable.h"

namespace platform {

using StoreProperties = std::map<std::string, std::shared_ptr<Storable>>;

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
    static StoreProperties decode(const std::string& text);
};

}  // namespace platform
