// The record codec: whatever bytes stand in the file, decoding either refuses
// them or gives objects that encode, decode and encode again to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "database/UserGameDataVO.h"
#include "platform/storage/StoreCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool registered = [] {
        silenceLogs();
        UserGameDataVO registersEveryRecordClass;
        return true;
    }();
    (void)registered;
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::StoreProperties first;
    try {
        first = platform::StoreCodec::decode(text);
    } catch (const platform::StoreFormatError&) {
        return 0;
    }
    const std::string encoded = platform::StoreCodec::encode(first);
    platform::StoreDecodeReport report;
    platform::StoreProperties second = platform::StoreCodec::decode(encoded, &report);
    // What the codec wrote it reads back whole, with nothing unknown or repaired.
    if (!report.clean()) std::abort();
    if (platform::StoreCodec::encode(second) != encoded) std::abort();
    return 0;
}
