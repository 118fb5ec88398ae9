#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/textures/Texture.h"

namespace platform {

// A picture and its description: named regions of the picture, each served
// as a texture. The description is XML:
//   <TextureAtlas imagePath="name.png">
//     <SubTexture name=".." x=".." y=".." width=".." height=".."
//                 [frameX=".." frameY=".." frameWidth=".." frameHeight=".."]/>
// with every value in pixels of the picture; the picture's scale turns them
// into points.
class TextureAtlas {
public:
    // The root texture comes from the caller (already at its scale).
    // Null, with the reason in error, when the description cannot be read. A
    // region that is not a number or lies outside the picture is left out with
    // one log line naming the atlas and the region.
    static std::shared_ptr<TextureAtlas> fromXml(TexturePtr texture, const std::string& xml,
                                                 std::string* error = nullptr,
                                                 const std::string& atlasName = "");
    // A PNG (or any picture stb_image reads) and its description, in memory.
    static std::shared_ptr<TextureAtlas> fromMemory(const std::vector<std::uint8_t>& picture,
                                                    const std::string& xml, double scale,
                                                    std::string* error = nullptr);
    static std::shared_ptr<TextureAtlas> fromFiles(const std::string& picturePath, const std::string& xmlPath,
                                                   double scale, std::string* error = nullptr);

    // Decodes a picture to premultiplied RGBA at the given scale; null on failure.
    static TexturePtr loadPicture(const std::vector<std::uint8_t>& bytes, double scale,
                                  std::string* error = nullptr);

    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Null for a name the atlas does not hold.
    TexturePtr getTexture(const std::string& name) const;
    // Region names in the description's order, those starting with prefix.
    std::vector<std::string> getNames(const std::string& prefix = "") const;
    const TexturePtr& texture() const { return texture_; }

    // Releases the regions and the picture. Safe to repeat.
    void dispose();

private:
    TextureAtlas() = default;

    TexturePtr texture_;
    std::vector<std::string> names_;
    std::map<std::string, TexturePtr> regions_;
};

using TextureAtlasPtr = std::shared_ptr<TextureAtlas>;

}  // namespace platform
