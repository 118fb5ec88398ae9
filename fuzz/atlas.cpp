// The atlas description reader: any description over a 16 by 16 picture gives
// an atlas whose every region lies inside the picture, or a reason.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "platform/textures/TextureAtlas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (silenceLogs(), true);
    (void)quiet;
    auto picture = platform::Texture::fromPixels(std::vector<std::uint8_t>(16 * 16 * 4, 255), 16, 16, 2);
    std::string error;
    auto atlas = platform::TextureAtlas::fromXml(
        picture, std::string(reinterpret_cast<const char*>(data), size), &error, "fuzz");
    if (!atlas) {
        picture->dispose();
        return 0;
    }
    for (const std::string& name : atlas->getNames()) {
        auto region = atlas->getTexture(name);
        if (!region || region->nativeWidth() < 0 || region->nativeWidth() > 16 ||
            region->nativeHeight() < 0 || region->nativeHeight() > 16)
            std::abort();
        (void)region->width();
        (void)region->height();
    }
    atlas->dispose();
    return 0;
}
