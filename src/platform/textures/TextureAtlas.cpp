#include "platform/textures/TextureAtlas.h"

#include <stb/stb_image.h>

#include <fstream>
#include <iterator>
#include <pugixml.hpp>

namespace platform {

namespace {

bool readFile(const std::string& path, std::vector<std::uint8_t>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

TexturePtr TextureAtlas::loadPicture(const std::vector<std::uint8_t>& bytes, double scale,
                                     std::string* error) {
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (data == nullptr) {
        setError(error, stbi_failure_reason() ? stbi_failure_reason() : "unreadable picture");
        return nullptr;
    }
    std::vector<std::uint8_t> pixels(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        unsigned a = pixels[i + 3];
        for (int c = 0; c < 3; ++c)
            pixels[i + c] = static_cast<std::uint8_t>((pixels[i + c] * a + 127) / 255);
    }
    return Texture::fromPixels(std::move(pixels), w, h, scale);
}

std::shared_ptr<TextureAtlas> TextureAtlas::fromXml(TexturePtr texture, const std::string& xml,
                                                    std::string* error) {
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
    pugi::xml_node root = doc.child("TextureAtlas");
    if (!root) {
        setError(error, "bad description: no TextureAtlas element");
        return nullptr;
    }
    std::shared_ptr<TextureAtlas> atlas(new TextureAtlas());
    atlas->texture_ = std::move(texture);
    const double scale = atlas->texture_->scale();
    for (pugi::xml_node sub : root.children("SubTexture")) {
        std::string name = sub.attribute("name").as_string();
        if (name.empty() || atlas->regions_.count(name) != 0) continue;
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
        atlas->regions_[name] = Texture::fromRegion(atlas->texture_, region, frame);
        atlas->names_.push_back(name);
    }
    return atlas;
}

std::shared_ptr<TextureAtlas> TextureAtlas::fromMemory(const std::vector<std::uint8_t>& picture,
                                                       const std::string& xml, double scale,
                                                       std::string* error) {
    TexturePtr texture = loadPicture(picture, scale, error);
    if (!texture) return nullptr;
    auto atlas = fromXml(texture, xml, error);
    if (!atlas) texture->dispose();
    return atlas;
}

std::shared_ptr<TextureAtlas> TextureAtlas::fromFiles(const std::string& picturePath,
                                                      const std::string& xmlPath, double scale,
                                                      std::string* error) {
    std::vector<std::uint8_t> picture, xml;
    if (!readFile(picturePath, picture)) {
        setError(error, "cannot read " + picturePath);
        return nullptr;
    }
    if (!readFile(xmlPath, xml)) {
        setError(error, "cannot read " + xmlPath);
        return nullptr;
    }
    return fromMemory(picture, std::string(xml.begin(), xml.end()), scale, error);
}

TextureAtlas::~TextureAtlas() = default;

TexturePtr TextureAtlas::getTexture(const std::string& name) const {
    auto it = regions_.find(name);
    return it == regions_.end() ? nullptr : it->second;
}

std::vector<std::string> TextureAtlas::getNames(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& name : names_)
        if (name.compare(0, prefix.size(), prefix) == 0) out.push_back(name);
    return out;
}

void TextureAtlas::dispose() {
    for (auto& [name, region] : regions_) region->dispose();
    regions_.clear();
    names_.clear();
    if (texture_) texture_->dispose();
    texture_.reset();
}

}  // namespace platform
