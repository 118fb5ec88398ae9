#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "assetgen/AtlasBuilder.h"
#include "assetgen/PictureSteps.h"
#include "assetgen/pictures/AtlasRegions.h"
#include "platform/particles/ParticleConfig.h"
#include "platform/render/Screenshot.h"
#include "support/TestOutput.h"
#include "tools/ToolTestPaths.h"

namespace {

namespace fs = std::filesystem;
using assetgen::RegionSpec;

using tooltest::assets;

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// vector, which the caller has to check for.
std::vector<char> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The result points into the list passed in, so it must not be kept longer than that list. An
// unknown name throws, which fails the test with the name in its message.
const RegionSpec& spec(const std::vector<RegionSpec>& all, const std::string& name) {
    for (const RegionSpec& s : all)
        if (s.name == name) return s;
    throw std::runtime_error("no region " + name);
}

// A region drawn at factor 1, straight RGBA.
struct Drawn {
    int width, height;
    std::vector<std::uint8_t> rgba;
    // Four bytes a pixel, row after row, with alpha last. Neither accessor checks its coordinates,
    // so callers must stay inside the picture.
    std::uint8_t alpha(int x, int y) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3]; }
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

// The colours are divided by their alpha again, so that tests can compare them with plain
// thresholds even on half transparent pixels.
Drawn draw(const RegionSpec& s) {
    auto r = assetgen::renderRegion(s, 1);
    return {r.width, r.height, assetgen::unpremultiply(r.rgba)};
}

TEST(PictureStepsTest, EveryRegionIsDrawnInsideItsBox) {
    // Drawn with a margin around the box: what would be cut off at the box's edge shows there. The
    // blurs are whole pixels, so their reach in points differs a little from factor to factor.
    const int margin = 12;
    for (int factor : {1, 2, 4}) {
        for (const RegionSpec& s : assetgen::atlasRegions()) {
            SCOPED_TRACE(s.name + " at factor " + std::to_string(factor));
            const int w = (s.width + 2 * margin) * factor, h = (s.height + 2 * margin) * factor;
            assetgen::canvas::Raster raster(w, h);
            // The origin moves by the margin, so the region's own point (0, 0) lands 12 points in
            // from the corner of the larger raster.
            assetgen::PaintContext context(raster, factor, {margin, margin});
            s.paint(context);
            auto rgba = raster.toRgba();
            int outside = 0, inside = 0;
            double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    int a = rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3];
                    // Back from pixels to the region's points. At factor 4, column 47 is -0.25 and
                    // so outside, while column 48 is 0, the first one inside.
                    double px = static_cast<double>(x) / factor - margin,
                           py = static_cast<double>(y) / factor - margin;
                    bool in = px >= 0 && px < s.width && py >= 0 && py < s.height;
                    if (in && a > 0) ++inside;
                    // Soft shadows must fade out inside the box too, else the atlas cuts them flat.
                    if (in || a <= 2) continue;
                    ++outside;
                    left = std::min(left, px), top = std::min(top, py);
                    // The far side of the pixel is one pixel further, which is 1 / factor points.
                    // These bounds serve only the failure message.
                    right = std::max(right, px + 1.0 / factor), bottom = std::max(bottom, py + 1.0 / factor);
                }
            EXPECT_EQ(outside, 0) << "drawn out to (" << left << ", " << top << ") - (" << right << ", "
                                  << bottom << ")";
            // At least about a twentieth of the box must carry paint, counted in pixels and so
            // scaled by the factor twice. A region that paints nothing would otherwise pass the
            // check above.
            EXPECT_GT(inside, s.width * s.height * factor * factor / 20) << "draws almost nothing";
        }
    }
}

TEST(PictureStepsTest, RegionTableHoldsEachNameOnceWithAHomeAtFactorFour) {
    std::set<std::string> names;
    std::set<int> atlases;
    for (const RegionSpec& s : assetgen::atlasRegions()) {
        EXPECT_TRUE(names.insert(s.name).second) << "twice: " << s.name;
        EXPECT_TRUE(s.atlas4x >= 1 && s.atlas4x <= 3) << s.name;
        atlases.insert(s.atlas4x);
    }
    // Together with the range check in the loop, three different numbers mean that atlases 1, 2
    // and 3 are each in use.
    EXPECT_EQ(atlases.size(), 3u) << "each of factor 4's atlases holds something";
    for (const std::string& type : assetgen::tokenNoteTypes())
        EXPECT_TRUE(names.count(type + "Token")) << type;
}

// The game view puts the hand's centre at fixed offsets from the keyboard
// picture's corner (20, 205 and -5 across, mirrored for D and S, 37 down, plus
// half the hand's size): the fingertip then rests just under the marked key,
// D, K or S, and no part of the hand lies over the key, so its letter reads.
TEST(PictureStepsTest, TheHandPointsAtTheKeysOfTheKeyboardPictureFromJustBelowThem) {
    const auto all = assetgen::atlasRegions();
    Drawn hand = draw(spec(all, "gestureHand"));
    Drawn keyboard = draw(spec(all, "keyboard"));
    // The fingertip: the middle of the topmost opaque row of the hand.
    double tipX = -1, tipY = -1;
    for (int y = 0; y < hand.height && tipX < 0; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < hand.width; ++x)
            if (hand.alpha(x, y) > 128) {
                if (first < 0) first = x;
                last = x;
            }
        if (first >= 0) tipX = (first + last) / 2.0, tipY = y;
    }
    ASSERT_GE(tipX, 0);
    const int tw = hand.width;
    // The keys of the home row: 22 points square about y 40, A's middle at x 40, 25 apart.
    constexpr int kKeyTop = 29, kKeyBottom = 51;
    const auto isYellow = [](const std::uint8_t* p) { return p[0] > 220 && p[1] > 200 && p[2] < 190; };
    struct Case {
        char key;
        int keyMiddle;
        int left;  // where the hand's box starts across the picture
        bool mirrored;
    };
    for (Case c : {Case{'D', 90, 20, true}, Case{'K', 215, 205, false}, Case{'S', 65, -5, true}}) {
        SCOPED_TRACE(std::string(1, c.key));
        const auto toPicture = [&](int hx) { return c.left + (c.mirrored ? tw - 1 - hx : hx); };
        // The tip stands under the middle part of the marked key, at most 4 points below its edge.
        const double x = c.left + (c.mirrored ? tw - tipX : tipX), y = 37 + tipY;
        EXPECT_LT(std::abs(x - c.keyMiddle), 5) << x;
        EXPECT_GE(y, kKeyBottom - 1);
        EXPECT_LE(y, kKeyBottom + 4);
        EXPECT_TRUE(isYellow(keyboard.at(static_cast<int>(std::lround(x)), kKeyBottom - 4)));
        // Nothing of the hand lies over the key.
        int over = 0;
        for (int hy = 0; hy < hand.height; ++hy)
            for (int hx = 0; hx < hand.width; ++hx) {
                const int px = toPicture(hx), py = 37 + hy;
                if (hand.alpha(hx, hy) > 64 && py >= kKeyTop && py < kKeyBottom - 1 &&
                    std::abs(px - c.keyMiddle) <= 11)
                    ++over;
            }
        EXPECT_EQ(over, 0) << "hand pixels over the key";
    }
}

TEST(PictureStepsTest, TheLidEndsOnTheLashCurve) {
    // The lashes stand on a curve that bows up by a twelfth of the lid's height in the middle.
    Drawn lid = draw(spec(assetgen::atlasRegions(), "lid"));
    const double h = lid.height;
    // In the middle the edge is a twelfth of the height above the bottom, while near the side it
    // is almost at the bottom. For a height of 60, that puts the middle edge at 55, with row 52
    // opaque and row 58 clear.
    for (auto [x, edge] : {std::pair{lid.width / 2, h - h / 12}, std::pair{2, h - 0.5}}) {
        SCOPED_TRACE(x);
        EXPECT_GT(lid.alpha(x, static_cast<int>(edge) - 3), 240);
        // Near the side, three rows below the edge is already past the picture, so there is no
        // pixel to read there.
        if (edge + 3 < h) {
            EXPECT_EQ(lid.alpha(x, static_cast<int>(edge) + 3), 0);
        }
    }
}

TEST(PictureStepsTest, AtlasStepIsDeterministic) {
    const auto all = assetgen::atlasRegions();
    const testsupport::ScratchDir scratch("atlas");
    ASSERT_TRUE(scratch.made());
    const fs::path base = scratch.path();
    for (const char* run : {"a", "b"}) {
        fs::create_directories(base / run);
        // Both runs use the same atlas name and differ only in directory, so the names can't cause
        // a difference between the files.
        assetgen::writeAtlas(assetgen::buildAtlas("Quorvale_1x_1", assetgen::regionsOfAtlas(all, 1, 1), 1),
                             base / run);
    }
    for (const char* file : {"Quorvale_1x_1.png", "Quorvale_1x_1.xml"}) {
        auto a = bytesOf(base / "a" / file), b = bytesOf(base / "b" / file);
        // Two missing files would compare equal, so each must have content before the comparison
        // means anything.
        EXPECT_FALSE(a.empty()) << file;
        EXPECT_TRUE(a == b) << file << " differs between two runs";
    }
}

// The generated atlases as the build wrote them.
TEST(PictureStepsTest, GeneratedAtlasesHoldEveryRegionAtItsFactor) {
    const auto all = assetgen::atlasRegions();
    for (int factor : {1, 2, 4}) {
        SCOPED_TRACE(factor);
        // Shared by all atlases of one factor, so a region that appears in two of them is caught
        // as well as one listed twice in a single atlas.
        std::set<std::string> seen;
        for (int n = 1; n <= assetgen::atlasCount(factor); ++n) {
            std::string name = assetgen::atlasName(factor, n);
            SCOPED_TRACE(name);
            auto picture = platform::readPng((assets() / "atlases" / (name + ".png")).string());
            ASSERT_TRUE(picture);
            EXPECT_LE(picture->width, assetgen::kMaxAtlasSide);
            EXPECT_LE(picture->height, assetgen::kMaxAtlasSide);
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_file((assets() / "atlases" / (name + ".xml")).c_str()));
            pugi::xml_node root = doc.child("TextureAtlas");
            EXPECT_EQ(std::string(root.attribute("imagePath").as_string()), name + ".png");
            // Begins empty for each atlas, because only regions in the same picture can touch.
            std::vector<assetgen::PixelRect> rects;
            for (pugi::xml_node sub : root.children("SubTexture")) {
                std::string region = sub.attribute("name").as_string();
                assetgen::PixelRect r{sub.attribute("x").as_int(), sub.attribute("y").as_int(),
                                      sub.attribute("width").as_int(), sub.attribute("height").as_int()};
                EXPECT_TRUE(seen.insert(region).second) << "twice: " << region;
                // A name that the region table doesn't know throws here. Sizes in the table are in
                // points, so a region 30 wide must be 120 pixels wide at factor 4.
                const RegionSpec& s = spec(all, region);
                EXPECT_EQ(r.width, s.width * factor) << region;
                EXPECT_EQ(r.height, s.height * factor) << region;
                // At least one pixel stays free on every side, which is the room that the ring
                // check below reads.
                EXPECT_TRUE(r.x >= 1 && r.y >= 1 && r.x + r.width < picture->width &&
                            r.y + r.height < picture->height)
                    << region;
                // Two clear pixels between neighbours give each region a ring of its own, one
                // pixel wide.
                for (const auto& q : rects)
                    EXPECT_TRUE(r.x >= q.x + q.width + 2 || q.x >= r.x + r.width + 2 ||
                                r.y >= q.y + q.height + 2 || q.y >= r.y + r.height + 2)
                        << region << " touches a neighbour";
                rects.push_back(r);
                // The padding ring just outside the region stays clear, so nothing bleeds in.
                int ringAlpha = 0;
                auto alphaAt = [&](int x, int y) {
                    return picture->pixels[(static_cast<std::size_t>(y) * picture->width + x) * 4 + 3];
                };
                // Both ends go one pixel beyond the region, so the corners are covered. The casts
                // give std::max a list of a single type.
                for (int x = r.x - 1; x <= r.x + r.width; ++x)
                    ringAlpha =
                        std::max({ringAlpha, int(alphaAt(x, r.y - 1)), int(alphaAt(x, r.y + r.height))});
                for (int y = r.y - 1; y <= r.y + r.height; ++y)
                    ringAlpha =
                        std::max({ringAlpha, int(alphaAt(r.x - 1, y)), int(alphaAt(r.x + r.width, y))});
                EXPECT_EQ(ringAlpha, 0) << region;
            }
        }
        // Names are unique and known to the table by now, so equal counts mean that no region is
        // left out at this factor.
        EXPECT_EQ(seen.size(), all.size());
    }
}

TEST(PictureStepsTest, GeneratedParticleEffectsAndPicturesLoad) {
    for (const std::string& name : assetgen::particleNames()) {
        SCOPED_TRACE(name);
        auto config = platform::ParticleConfig::load((assets() / "particles" / (name + ".xml")).string());
        EXPECT_TRUE(config.valid);
        EXPECT_GT(config.emissionRate(), 0);
        auto picture = platform::readPng((assets() / "particles" / (name + ".png")).string());
        ASSERT_TRUE(picture);
        // One byte above zero is enough, which rules out a picture that decodes but is entirely
        // blank.
        EXPECT_GT(*std::max_element(picture->pixels.begin(), picture->pixels.end()), 0);
    }
    // The tiles' burst: at most 20 stars within its 0.35 s.
    auto burst = platform::ParticleConfig::load((assets() / "particles/coloredStars.xml").string());
    EXPECT_LE(burst.maxParticles, 20);
    // Five stars in 0.35 s need a rate of at least about 14.3 a second, so the burst is visible
    // before it ends.
    EXPECT_GE(burst.emissionRate() * 0.35, 5);
    for (const char* picture : {"launch.png", "loading.png"}) {
        auto png = platform::readPng((assets() / "pictures" / picture).string());
        ASSERT_TRUE(png) << picture;
    }
}

}  // namespace

// A token's motif says at a glance what the note does: no two types may share
// an outline (a seed once looked like a rain drop).
TEST(PictureStepsTest, EachTokenTypeHasAMotifOfItsOwnShape) {
    const int size = 40;
    // Draws the motif alone, centred on a 40 pixel square, and keeps only where it covers. The
    // colour plays no part, and alpha up to 20 is dropped so that faint edge pixels don't count.
    auto mask = [&](const std::string& type) {
        assetgen::canvas::VectorShape s;
        assetgen::tokenMotif(s, type, size / 2.0, size / 2.0, 0x000000);
        assetgen::canvas::Raster raster(size, size);
        raster.draw(s);
        auto rgba = raster.toRgba();
        std::vector<bool> covered(static_cast<std::size_t>(size) * size);
        for (std::size_t i = 0; i < covered.size(); ++i) covered[i] = rgba[i * 4 + 3] > 20;
        return covered;
    };
    const auto& types = assetgen::tokenNoteTypes();
    for (std::size_t a = 0; a < types.size(); ++a)
        for (std::size_t b = a + 1; b < types.size(); ++b) {
            SCOPED_TRACE(types[a] + " and " + types[b]);
            auto ma = mask(types[a]), mb = mask(types[b]);
            int both = 0, either = 0;
            for (std::size_t i = 0; i < ma.size(); ++i) {
                both += ma[i] && mb[i];
                either += ma[i] || mb[i];
            }
            // Two blank masks would make the division below 0 / 0.
            ASSERT_GT(either, 0);
            // The measure is shared area over combined area. Two motifs of 300 pixels sharing 180
            // give 180 / 420, about 0.43, and pass, while sharing 200 gives 200 / 400 and fails.
            EXPECT_LT(static_cast<double>(both) / either, 0.5) << "the two outlines overlap too much";
        }
}
