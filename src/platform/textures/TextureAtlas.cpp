/*
 * Cuts one decoded picture into named regions as an XML description lists them. Files are read
 * into memory, the picture is decoded and premultiplied into a root texture, and the regions are
 * then made on it, each remembering where its ink lies. That search and the final cutting of empty
 * rows need the page's pixels on the CPU, so all of it happens before the page is first drawn. A
 * failure of the whole gives null and a reason in the optional error text, while a bad region is
 * only logged and left out.
 */
#include "platform/textures/TextureAtlas.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <pugixml.hpp>

#include "platform/assets/DocumentLimits.h"
#include "platform/assets/FileReader.h"
#include "platform/textures/Ink.h"

namespace platform {

namespace {

// Frame offsets and sizes beyond this many pixels are no trim of a real picture.
constexpr double kMaxFramePixels = 1 << 20;
// Fewer empty rows than this at an atlas's bottom are not worth cutting.
constexpr int kLeastRowsCut = 64;

// Why a region cannot be served from a picture of this size, or empty.
std::string regionFault(const pugi::xml_node& sub, int pictureWidth, int pictureHeight) {
    // A missing or unreadable attribute counts as 0, so a region without a width is refused below
    // as having none.
    auto value = [&](const char* key) { return sub.attribute(key).as_double(); };
    const double x = value("x"), y = value("y"), w = value("width"), h = value("height");
    // This comes first because every comparison with NaN is false: such a value would pass all the
    // range checks below.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
        return "has a position or size that is not a number";
    if (x < 0 || y < 0 || w < 0 || h < 0) return "has a negative position or size";
    // Nothing could ever be drawn from it: no region of ours is empty.
    if (w == 0 || h == 0) return "has no width or no height";
    // Touching the edge is allowed: x 500 and width 12 fit a picture 512 wide, width 13 does not.
    if (x + w > pictureWidth || y + h > pictureHeight)
        return "lies outside its " + std::to_string(pictureWidth) + "x" + std::to_string(pictureHeight) +
               " picture";
    // The same condition as in fromXml(): with only one of the two sizes there is no frame, and
    // its values are not checked. Negative offsets are normal for a trimmed picture; only sizes
    // must not be negative.
    if (sub.attribute("frameWidth") && sub.attribute("frameHeight")) {
        for (const char* key : {"frameX", "frameY", "frameWidth", "frameHeight"}) {
            const double v = value(key);
            if (!std::isfinite(v) || std::fabs(v) > kMaxFramePixels)
                return std::string("has an absurd ") + key;
        }
        if (value("frameWidth") < 0 || value("frameHeight") < 0) return "has a negative frame size";
    }
    return "";
}

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

TexturePtr TextureAtlas::loadPicture(const std::vector<std::uint8_t>& bytes, double scale,
                                     std::string* error) {
    if (bytes.empty()) {
        setError(error, "empty picture");
        return nullptr;
    }
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, so the buffer is w * h * 4
    // bytes; n only reports the file's own count.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (data == nullptr) {
        setError(error, stbi_failure_reason() ? stbi_failure_reason() : "unreadable picture");
        return nullptr;
    }
    std::vector<std::uint8_t> pixels(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    // Texture expects premultiplied colours. Adding 127 rounds to nearest: 200 at alpha 128 gives
    // 25727 / 255 = 100, full alpha leaves a colour as it was, and alpha 0 makes it 0.
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        unsigned a = pixels[i + 3];
        for (int c = 0; c < 3; ++c)
            pixels[i + c] = static_cast<std::uint8_t>((pixels[i + c] * a + 127) / 255);
    }
    return Texture::fromPixels(std::move(pixels), w, h, scale);
}

std::shared_ptr<TextureAtlas> TextureAtlas::fromXml(TexturePtr texture, const std::string& xml,
                                                    std::string* error, const std::string& atlasName) {
    if (!texture) {
        setError(error, "no picture");
        return nullptr;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        setError(error, std::string("bad description: ") + parsed.description());
        return nullptr;
    }
    if (!DocumentLimits::xmlDepthWithin(doc)) {
        setError(error, "bad description: nested deeper than " +
                            std::to_string(DocumentLimits::MAX_XML_DEPTH) + " levels");
        return nullptr;
    }
    pugi::xml_node root = doc.child("TextureAtlas");
    if (!root) {
        setError(error, "bad description: no TextureAtlas element");
        return nullptr;
    }
    std::shared_ptr<TextureAtlas> atlas(new TextureAtlas());
    // No failure returns follow this line. The returns above leave the texture undisposed, which
    // is up to the caller.
    atlas->texture_ = std::move(texture);
    const double scale = atlas->texture_->scale();
    double bottom = 0;  // of the lowest region, in pixels
    for (pugi::xml_node sub : root.children("SubTexture")) {
        std::string name = sub.attribute("name").as_string();
        // The first region of a name wins. A refused one is not entered, so a later element of the
        // same name can still take its place.
        if (name.empty() || atlas->regions_.count(name) != 0) continue;
        if (std::string fault =
                regionFault(sub, atlas->texture_->nativeWidth(), atlas->texture_->nativeHeight());
            !fault.empty()) {
            std::fprintf(stderr, "Atlas %s: region %s refused: it %s\n",
                         atlasName.empty() ? "(unnamed)" : atlasName.c_str(), name.c_str(), fault.c_str());
            continue;
        }
        // The description counts in pixels and fromRegion() takes the page's points: at scale 2, x
        // 100 becomes 50.
        Rectangle region{sub.attribute("x").as_double() / scale, sub.attribute("y").as_double() / scale,
                         sub.attribute("width").as_double() / scale,
                         sub.attribute("height").as_double() / scale};
        std::optional<Rectangle> frame;
        if (sub.attribute("frameWidth") && sub.attribute("frameHeight")) {
            frame = Rectangle{sub.attribute("frameX").as_double() / scale,
                              sub.attribute("frameY").as_double() / scale,
                              sub.attribute("frameWidth").as_double() / scale,
                              sub.attribute("frameHeight").as_double() / scale};
        }
        TexturePtr picture = Texture::fromRegion(atlas->texture_, region, frame);
        // Where its ink lies, read while the page's pixels are at hand.
        const std::vector<std::uint8_t>& page = atlas->texture_->pixels();
        // as_int() drops fractions, so comparing with as_double() shows whether the region lies on
        // whole pixels. The ink search walks whole pixels and would otherwise look at the wrong
        // ones.
        const int px = sub.attribute("x").as_int(), py = sub.attribute("y").as_int();
        const int pw = sub.attribute("width").as_int(), ph = sub.attribute("height").as_int();
        const bool whole = px == sub.attribute("x").as_double() && py == sub.attribute("y").as_double() &&
                           pw == sub.attribute("width").as_double() &&
                           ph == sub.attribute("height").as_double();
        // A page already sent to the GPU has no pixels left, and the size test then skips the
        // search. A framed region is skipped too, as inkMesh() makes no mesh for it; both are
        // drawn whole.
        if (!frame && whole &&
            page.size() >= static_cast<std::size_t>(atlas->texture_->nativeWidth()) *
                               atlas->texture_->nativeHeight() * 4)
            picture->findInk(page.data(), atlas->texture_->nativeWidth(), px, py);
        atlas->regions_[name] = std::move(picture);
        atlas->names_.push_back(name);
        bottom = std::max(bottom, sub.attribute("y").as_double() + sub.attribute("height").as_double());
    }
    // Rows below the lowest region are never drawn. They are left out of the texture when they
    // are many (a large atlas's are megabytes of the GPU's memory), keeping two so that the
    // lowest region is filtered against the same rows as before.
    const int rows = std::min(atlas->texture_->nativeHeight(), static_cast<int>(std::ceil(bottom)) + 2);
    // Has to wait until the loop is done, as the checks and the ink search there go by the full
    // height. With 1024 rows and a lowest region ending at 700.5, rows is 701 + 2 = 703 and 321
    // rows go; with fewer than 64 to save the page stays whole.
    if (atlas->texture_->nativeHeight() - rows >= kLeastRowsCut) atlas->texture_->keepTopRows(rows);
    return atlas;
}

std::shared_ptr<TextureAtlas> TextureAtlas::fromMemory(const std::vector<std::uint8_t>& picture,
                                                       const std::string& xml, double scale,
                                                       std::string* error) {
    TexturePtr texture = loadPicture(picture, scale, error);
    if (!texture) return nullptr;
    auto atlas = fromXml(texture, xml, error);
    // The texture was passed as a copy of the pointer, so it is still held here and can be
    // released at once when the description fails.
    if (!atlas) texture->dispose();
    return atlas;
}

std::shared_ptr<TextureAtlas> TextureAtlas::fromFiles(const std::string& picturePath,
                                                      const std::string& xmlPath, double scale,
                                                      std::string* error) {
    std::vector<std::uint8_t> picture;
    std::string xml, reason;
    // Each step returns at its first failure, so the error text names the file that could not be
    // read.
    if (!FileReader::read(picturePath, picture, reason)) {
        setError(error, "cannot read " + picturePath + ": " + reason);
        return nullptr;
    }
    if (!FileReader::read(xmlPath, xml, reason)) {
        setError(error, "cannot read " + xmlPath + ": " + reason);
        return nullptr;
    }
    return fromMemory(picture, xml, scale, error);
}

// Nothing is disposed here. A region handed out keeps its page alive through its parent pointer,
// so it can still be drawn after the atlas is gone.
TextureAtlas::~TextureAtlas() = default;

// Null for an unknown name, for a region refused while loading, and for every name after
// dispose().
TexturePtr TextureAtlas::getTexture(const std::string& name) const {
    auto it = regions_.find(name);
    return it == regions_.end() ? nullptr : it->second;
}

std::vector<std::string> TextureAtlas::getNames(const std::string& prefix) const {
    std::vector<std::string> out;
    // Names come in the order of the description. compare() stops at the name's end, so a name
    // shorter than the prefix does not match; an empty prefix matches all.
    for (const auto& name : names_)
        if (name.compare(0, prefix.size(), prefix) == 0) out.push_back(name);
    return out;
}

void TextureAtlas::dispose() {
    // Regions go before their page. Pictures still held elsewhere stay valid objects, but their
    // glTexture() gives 0 from now on. With the containers emptied and the page let go, a second
    // call finds nothing to do.
    for (auto& [name, region] : regions_) region->dispose();
    regions_.clear();
    names_.clear();
    if (texture_) texture_->dispose();
    texture_.reset();
}

}  // namespace platform
