/*
 * Turns region descriptions into atlas pages: a PNG and an XML file that says where each region
 * lies. buildAtlas draws every region at the wanted factor, has packRegions place them and copies
 * their pixels into one sheet; writeAtlas then stores the result. Pixels stay premultiplied while
 * drawn and copied, and become straight alpha once, at the end. Regions, places and names are
 * matched by index alone, so their order must not change on the way.
 */
#include "assetgen/AtlasBuilder.h"

#include <algorithm>
#include <pugixml.hpp>
#include <stdexcept>

#include "assets/QuorvaleContent.h"
#include "platform/render/Screenshot.h"

namespace assetgen {

int atlasCount(int factor) {
    return QuorvaleContent::atlasCount(factor);
}

std::string atlasName(int factor, int n) {
    return QuorvaleContent::atlasName(factor, n);
}

std::vector<RegionSpec> regionsOfAtlas(const std::vector<RegionSpec>& all, int factor, int n) {
    std::vector<RegionSpec> out;
    for (const RegionSpec& spec : all)
        if (atlasCount(factor) == 1 ? n == 1 : spec.atlas4x == n) out.push_back(spec);
    return out;
}

RenderedRegion renderRegion(const RegionSpec& spec, int factor) {
    RenderedRegion out{spec.name, spec.width * factor, spec.height * factor, {}};
    canvas::Raster raster(out.width, out.height);
    PaintContext context(raster, factor);
    spec.paint(context);
    out.rgba = raster.toRgba();
    return out;
}

std::vector<std::uint8_t> unpremultiply(const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out(rgba.size());
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        // Adding a / 2 rounds to nearest: 50 at alpha 100 gives (12750 + 50) / 100 = 128. The cap
        // holds a colour larger than its alpha at 255, and alpha 0 becomes black, avoiding a
        // division by zero.
        for (int c = 0; c < 3; ++c)
            out[i + c] =
                a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (rgba[i + c] * 255u + a / 2) / a));
        out[i + 3] = static_cast<std::uint8_t>(a);
    }
    return out;
}

AtlasPicture buildAtlas(const std::string& name, const std::vector<RegionSpec>& specs, int factor) {
    std::vector<RenderedRegion> regions;
    std::vector<PixelSize> sizes;
    for (const RegionSpec& spec : specs) {
        regions.push_back(renderRegion(spec, factor));
        sizes.push_back({regions.back().width, regions.back().height});
    }
    auto layout = packRegions(sizes, kMaxAtlasSide, kAtlasPadding);
    if (!layout)
        throw std::runtime_error("the regions do not fit into " + std::to_string(kMaxAtlasSide) + " x " +
                                 std::to_string(kMaxAtlasSide) + " pixels");
    AtlasPicture atlas{name, *layout, {}, {}};
    // Zero is fully transparent, so the padding between regions needs no drawing.
    std::vector<std::uint8_t> premultiplied(static_cast<std::size_t>(layout->width) * layout->height * 4, 0);
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const RenderedRegion& r = regions[i];
        const PixelRect& place = layout->places[i];
        // Rows are copied one at a time because the sheet is wider than the region. The place has
        // the region's own size, since the packer was given these sizes and does not rotate.
        for (int y = 0; y < r.height; ++y)
            std::copy_n(
                &r.rgba[static_cast<std::size_t>(y) * r.width * 4], static_cast<std::size_t>(r.width) * 4,
                &premultiplied[(static_cast<std::size_t>(place.y + y) * layout->width + place.x) * 4]);
        atlas.names.push_back(r.name);
    }
    atlas.rgba = unpremultiply(premultiplied);
    return atlas;
}

void writePngFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& straightRgba, int width,
                  int height) {
    if (!platform::writePng(path.string(), straightRgba.data(), width, height))
        throw std::runtime_error("cannot write " + path.string());
}

// Places are written in pixels of this atlas's factor, not in points. The PNG goes first, so a
// failure to save the XML leaves the picture behind.
void writeAtlas(const AtlasPicture& atlas, const std::filesystem::path& dir) {
    writePngFile(dir / (atlas.name + ".png"), atlas.rgba, atlas.layout.width, atlas.layout.height);
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("TextureAtlas");
    // Just the file name, without the directory, so the pair can be moved together.
    root.append_attribute("imagePath") = (atlas.name + ".png").c_str();
    for (std::size_t i = 0; i < atlas.names.size(); ++i) {
        const PixelRect& p = atlas.layout.places[i];
        pugi::xml_node sub = root.append_child("SubTexture");
        sub.append_attribute("name") = atlas.names[i].c_str();
        sub.append_attribute("x") = p.x;
        sub.append_attribute("y") = p.y;
        sub.append_attribute("width") = p.width;
        sub.append_attribute("height") = p.height;
    }
    std::filesystem::path xml = dir / (atlas.name + ".xml");
    if (!doc.save_file(xml.c_str(), "  ")) throw std::runtime_error("cannot write " + xml.string());
}

}  // namespace assetgen
