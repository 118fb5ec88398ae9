#include <gtest/gtest.h>

#include <vector>

#include "framework/ui/AppLoader.h"

namespace {

platform::TexturePtr picture(int w, int h) {
    return platform::Texture::fromPixels(std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 0xFF),
                                         w, h, 1);
}

// Positions are native pixels from the native stage's corner; the viewport's
// offset is not added.
TEST(AppLoader, PictureAndBarGeometry) {
    struct Case {
        platform::Rectangle viewport;
        int pictureW, pictureH;
        double shownW, shownH;
    };
    const std::vector<Case> cases = {
        {{0, 0, 1024, 768}, 300, 50, 300, 50},   // narrower than half: its own size
        {{0, 0, 1024, 768}, 800, 100, 512, 64},  // wider: half the viewport, both axes
        {{100, 50, 960, 640}, 480, 40, 480, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictureW);
        auto loader = platform::make<AppLoader>(c.viewport, picture(c.pictureW, c.pictureH));
        const double vw = c.viewport.width, vh = c.viewport.height;
        const auto& text = loader->text();
        EXPECT_DOUBLE_EQ(text->width(), c.shownW);
        EXPECT_DOUBLE_EQ(text->height(), c.shownH);
        EXPECT_DOUBLE_EQ(text->x(), vw / 2 - c.shownW / 2);
        EXPECT_DOUBLE_EQ(text->y(), vh / 2 - c.shownH);  // bottom edge on the middle line

        // A 2-pixel line round (vw - 40) x 20; the bar with its line is centred.
        auto outline = loader->outline()->getBounds(loader->outline().get());
        EXPECT_DOUBLE_EQ(outline.width, vw - 40 + 2);
        EXPECT_DOUBLE_EQ(outline.height, 22);
        const auto& bar = loader->loaderContainer();
        EXPECT_DOUBLE_EQ(bar->x(), (vw - (vw - 38)) / 2);
        EXPECT_DOUBLE_EQ(bar->y(), vh - 40);
        EXPECT_EQ(bar->getChildIndex(loader->fillBar().get()), 1);  // fill above the outline
    }
}

TEST(AppLoader, FillShowsFullWidthUntilTheFirstReportThenGrowsFromItsLeftEdge) {
    auto loader = platform::make<AppLoader>(platform::Rectangle{0, 0, 1024, 768}, picture(10, 10));
    auto fill = [&] { return loader->fillBar()->getBounds(loader.get()); };
    EXPECT_DOUBLE_EQ(fill().width, 984);
    const double left = fill().x;
    for (double p : {0.0, 0.25, 0.5, 1.0}) {
        loader->updateProgress(p);
        EXPECT_DOUBLE_EQ(fill().width, 984 * p);
        if (p > 0) {
            EXPECT_DOUBLE_EQ(fill().x, left);
        }
    }
}

TEST(AppLoader, WithoutItsPictureShowsTheBarAlone) {
    auto loader = platform::make<AppLoader>(platform::Rectangle{0, 0, 1024, 768}, nullptr);
    EXPECT_EQ(loader->text()->width(), 0);
    EXPECT_DOUBLE_EQ(loader->loaderContainer()->y(), 728);
}

}  // namespace
