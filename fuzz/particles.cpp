// The particle description reader: any text gives a definition, valid or
// marked invalid, and never a crash.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/particles/ParticleConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (silenceLogs(), true);
    (void)quiet;
    platform::ParticleConfig config =
        platform::ParticleConfig::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    (void)config;
    return 0;
}
