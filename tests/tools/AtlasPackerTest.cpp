#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assetgen/AtlasPacker.h"

namespace {

using assetgen::AtlasLayout;
using assetgen::PixelRect;
using assetgen::PixelSize;

bool isPowerOfTwo(int v) {
    // Subtracting one clears the lowest set bit, so 256 & 255 is 0 while 96 & 95 leaves 64. Zero
    // would pass that step too, hence the test for a positive value.
    return v > 0 && (v & (v - 1)) == 0;
}

// Every place inside the picture, keeping half the padding from its edges, and
// no two places closer than the padding; a power-of-two width, and the picture
// ending half the padding below its lowest region.
void expectSoundLayout(const AtlasLayout& layout, const std::vector<PixelSize>& sizes, int maxSide,
                       int padding) {
    ASSERT_EQ(layout.places.size(), sizes.size());
    EXPECT_TRUE(isPowerOfTwo(layout.width)) << layout.width;
    EXPECT_LE(layout.width, maxSide);
    EXPECT_LE(layout.height, maxSide);
    int lowest = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const PixelRect& p = layout.places[i];
        lowest = std::max(lowest, p.y + p.height);
        EXPECT_EQ(p.width, sizes[i].width);
        EXPECT_EQ(p.height, sizes[i].height);
        EXPECT_GE(p.x, padding / 2);
        EXPECT_GE(p.y, padding / 2);
        EXPECT_LE(p.x + p.width, layout.width - padding / 2);
        EXPECT_LE(p.y + p.height, layout.height - padding / 2);
        for (std::size_t j = 0; j < i; ++j) {
            const PixelRect& q = layout.places[j];
            bool apart = p.x >= q.x + q.width + padding || q.x >= p.x + p.width + padding ||
                         p.y >= q.y + q.height + padding || q.y >= p.y + p.height + padding;
            EXPECT_TRUE(apart) << "regions " << i << " and " << j << " touch or overlap";
        }
    }
    EXPECT_EQ(layout.height, lowest + padding / 2);
}

TEST(AtlasPackerTest, PacksWithoutOverlapInsideTheLimit) {
    struct Case {
        std::string what;
        std::vector<PixelSize> sizes;
    };
    std::vector<PixelSize> many;
    for (int i = 0; i < 60; ++i) many.push_back({8 + (i * 37) % 120, 8 + (i * 53) % 90});
    std::vector<PixelSize> alike(40, PixelSize{264, 264});
    // The 2046 square only just fits: half the padding is 1, so it spans 1 to 2047 on both axes.
    const std::vector<Case> cases = {
        {"one tiny region", {{3, 8}}},
        {"many mixed sizes", many},
        {"many equal tokens", alike},
        {"one region as large as the limit allows", {{2046, 2046}}},
        {"wide and tall strips", {{2000, 10}, {10, 2000}, {500, 500}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto layout = assetgen::packRegions(c.sizes, 2048, 2);
        ASSERT_TRUE(layout);
        expectSoundLayout(*layout, c.sizes, 2048, 2);
    }
}

TEST(AtlasPackerTest, ChoosesTheSmallestPictureThatHoldsTheRegions) {
    // With their padding each region takes 102 x 102 pixels: stacked in a
    // picture 128 wide they end at 1 + 100 + 2 + 100 + 1 = 204 rows, side by
    // side in one 256 wide at 102. The areas are equal; the squarer wins.
    auto layout = assetgen::packRegions({{100, 100}, {100, 100}}, 2048, 2);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->width, 128);
    EXPECT_EQ(layout->height, 204);
}

TEST(AtlasPackerTest, RefusesWhatCannotFit) {
    struct Case {
        std::string what;
        std::vector<PixelSize> sizes;
    };
    // A width of 2047 needs 2049 with its padding. Four squares of 1020 fill the picture two by
    // two, which leaves no room for the fifth.
    const std::vector<Case> cases = {
        {"wider than the limit with its padding", {{2047, 10}}},
        {"taller than the limit", {{10, 3000}}},
        {"an empty region", {{0, 10}}},
        {"five quarters of the picture", std::vector<PixelSize>(5, PixelSize{1020, 1020})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(assetgen::packRegions(c.sizes, 2048, 2));
    }
}

}  // namespace
