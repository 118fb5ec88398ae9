#include <gtest/gtest.h>

#include <random>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/draw/Bake.h"
#include "platform/support/GLTestSupport.h"
#include "platform/text/TextRenderer.h"
#include "platform/textures/AtlasPages.h"
#include "support/Snapshot.h"

using namespace platform;
using gltest::imageAt;
using gltest::near;
using gltest::Rgba;

namespace {

using Rect = PagePacker::Rect;

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

void expectApartAndInside(const std::vector<Rect>& rects, const PagePacker& packer) {
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Rect& r = rects[i];
        ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= packer.width() &&
                    r.y + r.height <= packer.height())
            << r.x << "," << r.y << " " << r.width << "x" << r.height;
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            ASSERT_FALSE(overlap(r, rects[j])) << "rectangles " << i << " and " << j << " overlap";
    }
}

// Premultiplied pixels of one straight colour.
std::vector<std::uint8_t> solid(int w, int h, Rgba c) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<std::uint8_t>(c.r * c.a / 255);
        px[i + 1] = static_cast<std::uint8_t>(c.g * c.a / 255);
        px[i + 2] = static_cast<std::uint8_t>(c.b * c.a / 255);
        px[i + 3] = static_cast<std::uint8_t>(c.a);
    }
    return px;
}

TexturePtr paged(int w, int h, Rgba c, double scale = 1, bool mipmaps = true) {
    auto px = solid(w, h, c);
    return AtlasPages::add(px.data(), w, h, scale, mipmaps);
}

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

class AtlasPagesTest : public gltest::PainterFixture {};

}  // namespace

// Many sizes, then half given back and the page filled again: no two places
// overlap, all lie on the page, and what is given back serves again, down to a
// page-sized rectangle once everything is back.
TEST(PagePackerTest, PlacesApartReusesReleasedSpaceAndGrows) {
    PagePacker packer(1024, 1024, 512);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> side(8, 200);
    std::vector<Rect> placed;
    for (int i = 0; i < 400; ++i) {
        if (auto r = packer.allocate(side(random), side(random))) placed.push_back(*r);
    }
    ASSERT_GT(placed.size(), 30u);
    expectApartAndInside(placed, packer);
    EXPECT_FALSE(packer.allocate(1025, 8)) << "wider than the page";
    EXPECT_FALSE(packer.allocate(8, 1025)) << "taller than the page";

    std::vector<Rect> kept;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (i % 2 == 0)
            packer.release(placed[i]);
        else
            kept.push_back(placed[i]);
    }
    EXPECT_EQ(packer.count(), static_cast<int>(kept.size()));
    int again = 0;
    for (std::size_t i = 0; i < placed.size(); i += 2) {
        if (auto r = packer.allocate(placed[i].width, placed[i].height)) kept.push_back(*r), ++again;
    }
    EXPECT_GE(again, static_cast<int>(placed.size() / 2) * 9 / 10) << "released space is not reused";
    expectApartAndInside(kept, packer);

    // Growing keeps every place and adds room to the right and below.
    packer.grow(2048, 2048);
    EXPECT_EQ(packer.width(), 2048);
    auto wide = packer.allocate(512, 900);
    ASSERT_TRUE(wide);
    kept.push_back(*wide);
    expectApartAndInside(kept, packer);

    for (const Rect& r : kept) packer.release(r);
    EXPECT_EQ(packer.count(), 0);
    // Shelves left empty give their rows back: a column's full height is free again.
    auto full = packer.allocate(512, 2048);
    EXPECT_TRUE(full);
}

// A rectangle wider than a column takes the same rows of the columns it
// spans, apart from everything else there, and gives them back to each.
TEST(PagePackerTest, AWideRectangleTakesRowsAcrossColumnsAndGivesThemBack) {
    PagePacker packer(2048, 1024, 512);
    const auto narrow = packer.allocate(100, 300);  // column 0, rows 0 to 300
    ASSERT_TRUE(narrow);
    struct Case {
        const char* name;
        int width, height;
        bool fits;
    };
    const Case cases[] = {
        {"two columns", 600, 200, true},
        {"all four", 2048, 100, true},
        {"as tall as the page", 1100, 1024, false},  // no run of columns free top to bottom
        {"wider than the page", 2049, 8, false},
    };
    std::vector<Rect> placed{*narrow};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = packer.allocate(c.width, c.height);
        ASSERT_EQ(r.has_value(), c.fits);
        if (!r) continue;
        EXPECT_EQ(r->width, c.width);
        EXPECT_EQ(r->height, c.height);
        placed.push_back(*r);
        expectApartAndInside(placed, packer);
    }
    // Below the wide rows, what is left of the columns they span still serves.
    const Rect& lowest = placed.back();
    const auto below = packer.allocate(1536, 1024 - (lowest.y + lowest.height));
    ASSERT_TRUE(below);
    placed.push_back(*below);
    expectApartAndInside(placed, packer);
    EXPECT_EQ(packer.count(), 4);

    for (const Rect& r : placed) packer.release(r);
    EXPECT_EQ(packer.count(), 0);
    // Every column's rows are back: the whole page is one place again.
    const auto page = packer.allocate(2048, 1024);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->x, 0);
    EXPECT_EQ(page->y, 0);
}

// A picture's region: its size in points at its scale, a place on the grid
// with the border around it, and texture coordinates that land on its pixels.
TEST_F(AtlasPagesTest, RegionsSitOnTheGridWithABorderAndMapToTheirPixels) {
    auto a = paged(30, 10, kRed, 2);
    auto b = paged(7, 9, kGreen, 2);
    ASSERT_TRUE(a && b);
    const AtlasPage* page = AtlasPages::pageOf(*a);
    ASSERT_TRUE(page);
    EXPECT_EQ(AtlasPages::pageOf(*b), page) << "one kind, one page";
    // Texture coordinates times the page's size in pixels: where they land on the page.
    const double pageWidth = page->nativeWidth(), pageHeight = page->nativeHeight();
    EXPECT_DOUBLE_EQ(a->width(), 15);
    EXPECT_DOUBLE_EQ(a->height(), 5);
    EXPECT_EQ(a->nativeWidth(), 30);
    EXPECT_TRUE(a->mipmaps());
    EXPECT_EQ(a->pixels().size(), 30u * 10u * 4u) << "a picture not yet sent keeps its pixels";

    for (const auto& t : {a, b}) {
        auto slot = page->slotOf(*t);
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->x % page->grid(), 0);
        EXPECT_EQ(slot->y % page->grid(), 0);
        EXPECT_EQ(slot->width % page->grid(), 0);
        // The picture, in page pixels, lies inside its place with the border all round.
        const double px = t->region().x * 2, py = t->region().y * 2;
        EXPECT_GE(px - slot->x, page->border());
        EXPECT_GE(py - slot->y, page->border());
        EXPECT_GE(slot->x + slot->width - (px + t->nativeWidth()), page->border());
        EXPECT_GE(slot->y + slot->height - (py + t->nativeHeight()), page->border());

        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        t->toRootTexCoords(u0, v0);
        t->toRootTexCoords(u1, v1);
        EXPECT_NEAR(u0 * pageWidth, px, 1e-3);
        EXPECT_NEAR(v0 * pageHeight, py, 1e-3);
        EXPECT_NEAR(u1 * pageWidth, px + t->nativeWidth(), 1e-3);
        EXPECT_NEAR(v1 * pageHeight, py + t->nativeHeight(), 1e-3);
    }
    EXPECT_FALSE(overlap(*page->slotOf(*a), *page->slotOf(*b)));

    // Another scale shares the page and keeps its own size and pixels; the
    // other mipmap kind has pages of its own; a picture too large for a page
    // gets a texture of its own.
    auto otherScale = paged(24, 12, kRed, 0.96);
    auto plain = paged(4, 4, kRed, 2, false);
    EXPECT_EQ(AtlasPages::pageOf(*otherScale), page);
    EXPECT_DOUBLE_EQ(otherScale->scale(), 0.96);
    EXPECT_DOUBLE_EQ(otherScale->width(), 24 / 0.96);
    EXPECT_DOUBLE_EQ(otherScale->height(), 12 / 0.96);
    EXPECT_EQ(otherScale->nativeWidth(), 24);
    {
        const auto slot = page->slotOf(*otherScale);
        ASSERT_TRUE(slot);
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        otherScale->toRootTexCoords(u0, v0);
        otherScale->toRootTexCoords(u1, v1);
        EXPECT_NEAR(u0 * pageWidth, slot->x + page->border(), 1e-3);
        EXPECT_NEAR(v0 * pageHeight, slot->y + page->border(), 1e-3);
        EXPECT_NEAR((u1 - u0) * pageWidth, 24, 1e-3);
        EXPECT_NEAR((v1 - v0) * pageHeight, 12, 1e-3);
    }
    EXPECT_NE(AtlasPages::pageOf(*plain), page);
    EXPECT_FALSE(paged(AtlasPages::kPageSize, 4, kRed)) << "with its border, wider than a page";
    Raster big(AtlasPages::kPageSize, 8, true, 0xFFFF0000);
    auto own = textureFromRaster(big, 1, true);
    EXPECT_EQ(own->parent(), nullptr);
    Raster small(16, 8, true, 0xFFFF0000);
    EXPECT_TRUE(AtlasPages::pageOf(*textureFromRaster(small, 1, true))) << "bakes go through the pages";
}

// Neighbours on a page drawn enlarged (linear filtering) and reduced (mipmaps)
// show their own colour only, as they would from textures of their own; a
// picture added after the page went to the GPU is sent on the next draw.
TEST_F(AtlasPagesTest, PicturesDrawTheirOwnPixelsEnlargedReducedAndWhenAddedLater) {
    std::vector<TexturePtr> keep;
    // Tightly packed neighbours of one height share a shelf side by side.
    auto red = paged(8, 8, kRed);
    auto green = paged(8, 8, kGreen);
    ASSERT_TRUE(red && green);
    ASSERT_EQ(AtlasPages::pageOf(*red), AtlasPages::pageOf(*green));
    const AtlasPage* page = AtlasPages::pageOf(*red);

    auto scene = make<Sprite>();
    scene->addChild(imageAt(red, 0, 0, 32, 32));  // four times its size
    scene->addChild(imageAt(green, 32, 0, 32, 32));
    scene->addChild(imageAt(red, 0, 40, 2, 2));    // a quarter of its size
    scene->addChild(imageAt(green, 8, 40, 1, 1));  // an eighth
    const long uploads = Texture::uploadCount();
    auto image = testsupport::snapshot(*scene, {64, 64, 1, 0x000000, 1}, "atlas-pages-neighbours.png");
    EXPECT_EQ(Texture::uploadCount(), uploads + 2) << "the page goes up, counted as its two pictures";
    EXPECT_TRUE(page->onGpu());
    // Right at the shared edges: no trace of the neighbour.
    for (int y : {0, 16, 31}) {
        EXPECT_TRUE(near(image.at(31, y), kRed, 1)) << "red's right edge, row " << y;
        EXPECT_TRUE(near(image.at(32, y), kGreen, 1)) << "green's left edge, row " << y;
        EXPECT_TRUE(near(image.at(0, y), kRed, 1)) << "red's left edge: its own border, not clear";
    }
    EXPECT_TRUE(near(image.at(0, 40), kRed, 2));
    EXPECT_TRUE(near(image.at(1, 41), kRed, 2));
    EXPECT_TRUE(near(image.at(8, 40), kGreen, 2));
    EXPECT_TRUE(near(image.at(4, 44), {0, 0, 0, 255}, 0)) << "nothing drawn there";

    // Added now, sent with the next draw, counted as one more upload; the earlier pictures stay.
    auto blue = paged(5, 3, kBlue);
    ASSERT_EQ(AtlasPages::pageOf(*blue), page);
    scene->addChild(imageAt(blue, 48, 48, 10, 6));
    image = testsupport::snapshot(*scene, {64, 64, 1, 0x000000, 1});
    EXPECT_EQ(Texture::uploadCount(), uploads + 3);
    EXPECT_TRUE(near(image.at(48, 48), kBlue, 1));
    EXPECT_TRUE(near(image.at(57, 53), kBlue, 1));
    EXPECT_TRUE(near(image.at(31, 10), kRed, 1));
    EXPECT_TRUE(near(image.at(32, 10), kGreen, 1));
}

// Pictures placed as they come can make a page grow to twice what they fill. Just
// before the page is first sent they are placed anew on the smallest page that holds
// them, and each still draws its own pixels from its new place, a shared place too.
TEST_F(AtlasPagesTest, APageIsLaidOutAnewOnTheSmallestThatHoldsItsPicturesBeforeItIsSent) {
    // The square opens a shelf of its own height; the tall one (508 high with its border)
    // then finds no rows left in that column, and the page grows to a second column,
    // though on one tall shelf the two stand side by side on the first page size.
    auto square = paged(400, 400, kRed);
    auto tall = paged(40, 500, kGreen);
    auto twin = paged(400, 400, kRed, 2);  // the square's pixels, shown at another scale: its place
    ASSERT_TRUE(square && tall && twin);
    const AtlasPage* page = AtlasPages::pageOf(*square);
    ASSERT_TRUE(page);
    ASSERT_EQ(AtlasPages::pageOf(*tall), page);
    ASSERT_EQ(AtlasPages::pageOf(*twin), page);
    ASSERT_EQ(page->places(), 2);
    ASSERT_FALSE(page->onGpu());
    ASSERT_EQ(page->nativeWidth(), 2 * AtlasPages::kFirstPageSize) << "the page grew as they came";
    ASSERT_EQ(page->nativeHeight(), AtlasPages::kFirstPageSize);

    auto scene = make<Sprite>();
    scene->addChild(imageAt(square, 0, 0, 50, 50));   // an eighth: down to its clean mip levels
    scene->addChild(imageAt(tall, 60, 0, 10, 125));   // a quarter
    scene->addChild(imageAt(twin, 80, 0, 100, 100));  // 200 points wide at scale 2: halved
    auto image = testsupport::snapshot(*scene, {192, 128, 1, 0x000000, 1});
    EXPECT_TRUE(page->onGpu());
    EXPECT_EQ(page->nativeWidth(), AtlasPages::kFirstPageSize);
    EXPECT_EQ(page->nativeHeight(), AtlasPages::kFirstPageSize);

    const auto squareSlot = page->slotOf(*square), tallSlot = page->slotOf(*tall),
               twinSlot = page->slotOf(*twin);
    ASSERT_TRUE(squareSlot && tallSlot && twinSlot);
    PagePacker bounds(page->nativeWidth(), page->nativeHeight(), AtlasPages::kColumnWidth);
    expectApartAndInside({*squareSlot, *tallSlot}, bounds);
    EXPECT_EQ(twinSlot->x, squareSlot->x);
    EXPECT_EQ(twinSlot->y, squareSlot->y);
    for (const auto& [t, slot] : {std::pair{square, *squareSlot}, {tall, *tallSlot}, {twin, *twinSlot}}) {
        EXPECT_EQ(slot.x % page->grid(), 0);
        EXPECT_EQ(slot.y % page->grid(), 0);
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        t->toRootTexCoords(u0, v0);
        t->toRootTexCoords(u1, v1);
        const double pageWidth = page->nativeWidth(), pageHeight = page->nativeHeight();
        EXPECT_NEAR(u0 * pageWidth, slot.x + page->border(), 1e-3);
        EXPECT_NEAR(v0 * pageHeight, slot.y + page->border(), 1e-3);
        EXPECT_NEAR(u1 * pageWidth, slot.x + page->border() + t->nativeWidth(), 1e-3);
        EXPECT_NEAR(v1 * pageHeight, slot.y + page->border() + t->nativeHeight(), 1e-3);
    }
    for (auto [x, y] : {std::pair{1, 1}, {25, 25}, {48, 48}}) EXPECT_TRUE(near(image.at(x, y), kRed, 1)) << x;
    for (int y : {1, 62, 123}) EXPECT_TRUE(near(image.at(65, y), kGreen, 1)) << y;
    for (int y : {1, 50, 98}) EXPECT_TRUE(near(image.at(130, y), kRed, 1)) << y;
    EXPECT_TRUE(near(image.at(75, 60), {0, 0, 0, 255}, 0)) << "nothing drawn between them";
}

// Pictures larger than a column, tall or wide (a letter's guide, an orbit),
// go where a page has room for them as it stands, beside the small ones, and
// draw their own pixels to their ends; they never start a page or make one
// grow, which would cost more than a texture of their own.
TEST_F(AtlasPagesTest, PicturesLargerThanAColumnShareAPageThatHasRoom) {
    EXPECT_FALSE(paged(700, 6, kRed))
        << "no page yet: it starts none (a bake then makes a texture of its own)";
    // 500 + 2 x 4 border = 512: five grow a page to 2048 x 1024, with two columns' rows left.
    std::vector<TexturePtr> small;
    for (int i = 0; i < 5; ++i) small.push_back(paged(500, 500, {255, 40 * i, 0, 255}, 5));
    const AtlasPage* page = AtlasPages::pageOf(*small.front());
    ASSERT_TRUE(page);
    ASSERT_EQ(page->nativeWidth(), 2048);
    ASSERT_EQ(page->nativeHeight(), 1024);
    auto tall = paged(6, 700, kGreen);
    auto wide = paged(700, 6, kRed);
    ASSERT_TRUE(tall && wide);
    EXPECT_EQ(AtlasPages::pageOf(*tall), page);
    EXPECT_EQ(AtlasPages::pageOf(*wide), page);
    EXPECT_GT(page->slotOf(*wide)->width, AtlasPages::kColumnWidth);
    EXPECT_GT(page->slotOf(*tall)->height, AtlasPages::kColumnWidth);
    EXPECT_EQ(page->nativeHeight(), 1024) << "the page did not grow for them";
    EXPECT_FALSE(paged(6, 1020, kBlue)) << "no room left as tall as that";

    // Shown at a tenth of their length: each end is its own colour.
    auto scene = make<Sprite>();
    scene->addChild(imageAt(wide, 0, 0, 70, 6));
    scene->addChild(imageAt(tall, 0, 8, 6, 70));
    const auto image = testsupport::snapshot(*scene, {80, 80, 1, 0x000000, 1});
    for (int x : {0, 35, 69}) EXPECT_TRUE(near(image.at(x, 3), kRed, 2)) << "the wide one at x " << x;
    for (int y : {8, 43, 77}) EXPECT_TRUE(near(image.at(3, y), kGreen, 2)) << "the tall one at y " << y;
    EXPECT_TRUE(near(image.at(70, 3), {0, 0, 0, 255}, 0)) << "nothing past the wide one's end";
}

// A text asked for a shared page goes where the baked pictures are (their
// pages are mipmapped), so that a text drawn between two of them, as a letter
// between a token and a lid's lashes, takes no call of its own.
TEST_F(AtlasPagesTest, TextOnASharedPageDrawsInOneCallWithTheBakedPictures) {
    auto picture = paged(40, 40, kRed);
    auto text = renderText("K", {"DejaVu Sans", 20, 0x0000FF}, 1, true);
    ASSERT_TRUE(picture && text);
    EXPECT_EQ(AtlasPages::pageOf(*text), AtlasPages::pageOf(*picture));

    Stage stage(gltest::kSize, gltest::kSize, gltest::kBackground);
    stage.addChild(imageAt(picture, 0, 0, 20, 20));
    stage.addChild(imageAt(text, 24, 0, text->width(), text->height()));
    stage.addChild(imageAt(picture, 0, 30, 20, 20));
    render(stage);
    EXPECT_EQ(painter.drawCalls(), 1);
}

// Nor does a large picture keep a page from shrinking when it is laid out anew before it
// is sent: the page the GPU keeps would be larger than a texture of its own.
TEST_F(AtlasPagesTest, ALargePictureNeverKeepsAPageFromShrinking) {
    // Their places (a 4-pixel border, on the 8-pixel grid) are 112 x 344, 504 x 512 and
    // 184 x 448. As they come: the first opens a 352-row shelf in the first column; the
    // second finds no rows and the page grows to 1024 x 512 for it (the second column);
    // the third finds no rows nor a tall enough shelf with room, and the page grows to
    // 1024 x 1024. Laid out anew, largest first, on 1024 x 512: 504 x 512 fills the first
    // column, 184 x 448 opens a shelf in the second, and 112 x 344 sits on that shelf
    // beside it; on 512 x 512 the second finds no room.
    auto narrow = paged(100, 330, kRed);
    auto square = paged(490, 500, kGreen);
    auto tall = paged(170, 440, kBlue);
    ASSERT_TRUE(narrow && square && tall);
    const AtlasPage* page = AtlasPages::pageOf(*narrow);
    ASSERT_EQ(AtlasPages::pageOf(*tall), page);
    ASSERT_EQ(page->nativeWidth(), 1024);
    ASSERT_EQ(page->nativeHeight(), 1024);
    // Its place, 608 x 16, has rows across both columns as the page stands (from row 800),
    // but on 1024 x 512 both orders leave the first column no rows for it.
    EXPECT_FALSE(paged(600, 6, kRed)) << "refused: a texture of its own is the smaller";

    auto scene = make<Sprite>();
    scene->addChild(imageAt(narrow, 0, 0, 10, 33));
    scene->addChild(imageAt(square, 12, 0, 49, 50));
    const auto image = testsupport::snapshot(*scene, {64, 64, 1, 0x000000, 1});
    EXPECT_EQ(page->nativeWidth(), 1024);
    EXPECT_EQ(page->nativeHeight(), 512);
    EXPECT_TRUE(near(image.at(5, 16), kRed, 1));
    EXPECT_TRUE(near(image.at(36, 25), kGreen, 1));
}

// Disposing a picture, even with its parents, leaves the page to the others;
// a page whose pictures are all gone frees its GL texture and takes new ones
// in the space they left. Pages are not pictures: the live count counts pictures.
TEST_F(AtlasPagesTest, DisposalFreesPlacesNotThePageUntilItsLastPicture) {
    const int pagesBefore = AtlasPages::livePages(), texturesBefore = Texture::liveCount();
    auto a = paged(20, 20, kRed, 3);
    auto b = paged(20, 20, kGreen, 3);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Texture::liveCount(), texturesBefore + 2);
    EXPECT_EQ(AtlasPages::livePages(), pagesBefore + 1);
    auto* page = const_cast<AtlasPage*>(AtlasPages::pageOf(*a));
    ASSERT_TRUE(page);
    auto scene = make<Sprite>();
    scene->addChild(imageAt(b, 0, 0, 20, 20));
    testsupport::snapshot(*scene, {64, 64, 1});
    ASSERT_TRUE(page->onGpu());

    const auto placeOfA = *page->slotOf(*a);
    a->disposeWithParents();
    EXPECT_TRUE(a->isDisposed());
    EXPECT_FALSE(page->isDisposed());
    EXPECT_EQ(page->pictures(), 1);
    auto image = testsupport::snapshot(*scene, {64, 64, 1});
    EXPECT_TRUE(near(image.at(10, 10), kGreen, 1)) << "the other picture still draws";

    // The freed place serves the next picture.
    auto c = paged(20, 20, kBlue, 3);
    ASSERT_EQ(AtlasPages::pageOf(*c), page);
    EXPECT_EQ(page->slotOf(*c)->x, placeOfA.x);
    EXPECT_EQ(page->slotOf(*c)->y, placeOfA.y);

    b->dispose();
    c.reset();  // dropped without a dispose: its place is freed all the same
    EXPECT_EQ(page->pictures(), 0);
    EXPECT_FALSE(page->onGpu()) << "an empty page keeps no GL texture";
    EXPECT_EQ(AtlasPages::livePages(), pagesBefore);
    EXPECT_EQ(Texture::liveCount(), texturesBefore + 2);  // a and b, disposed but still held
    // The page, still held by its disposed pictures, takes new ones.
    auto d = paged(20, 20, kBlue, 3);
    EXPECT_EQ(AtlasPages::pageOf(*d), page);
    scene.reset();
    a.reset(), b.reset(), d.reset();
    EXPECT_EQ(Texture::liveCount(), texturesBefore);
}

// A page holds pictures until it is full; the next goes to a new page of the same kind.
TEST_F(AtlasPagesTest, AFullPageSendsTheNextPictureToANewPage) {
    // 500 + 2 x 4 border = 508, on the 8-pixel grid 512: sixteen to a full-size page.
    const int side = 500;
    std::vector<TexturePtr> pictures;
    const AtlasPage* first = nullptr;
    for (int i = 0; i < 17; ++i) {
        // Pictures of one colour would share a place: each its own.
        pictures.push_back(paged(side, side, {255, 10 * i, 0, 255}, 5));
        ASSERT_TRUE(pictures.back());
        if (i == 0) first = AtlasPages::pageOf(*pictures.back());
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(AtlasPages::pageOf(*pictures[i]), first) << i;
    EXPECT_EQ(first->nativeWidth(), AtlasPages::kPageSize);
    EXPECT_EQ(first->nativeHeight(), AtlasPages::kPageSize);
    const AtlasPage* second = AtlasPages::pageOf(*pictures[16]);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->nativeWidth(), AtlasPages::kFirstPageSize) << "a new page starts small";
    // A place freed on the first page serves the next picture there.
    pictures[3].reset();
    EXPECT_EQ(AtlasPages::pageOf(*paged(side, side, kBlue, 5)), first);
}

// Pictures of the same pixels (a sun's beams, the rays round each token) share
// one place, at any scale each shows at; the place is freed with the last of them.
TEST_F(AtlasPagesTest, PicturesOfTheSamePixelsShareAPlace) {
    auto a = paged(30, 20, kRed, 2);
    auto* page = const_cast<AtlasPage*>(AtlasPages::pageOf(*a));
    ASSERT_TRUE(page);
    const int places = page->places();
    auto b = paged(30, 20, kRed, 3);
    auto other = paged(30, 20, kGreen, 2);
    ASSERT_TRUE(b && other);
    EXPECT_EQ(page->places(), places + 1) << "the green one only";
    EXPECT_EQ(page->slotOf(*b)->x, page->slotOf(*a)->x);
    EXPECT_EQ(page->slotOf(*b)->y, page->slotOf(*a)->y);
    EXPECT_DOUBLE_EQ(b->width(), 10) << "each shows at its own scale";

    a->dispose();
    auto scene = make<Sprite>();
    scene->addChild(imageAt(b, 0, 0, 10, 10));
    EXPECT_TRUE(near(testsupport::snapshot(*scene, {32, 32, 1}).at(5, 5), kRed, 1))
        << "drawn after the first went";
    b->dispose();
    EXPECT_EQ(page->places(), places) << "freed with the last";
    auto c = paged(30, 20, kRed, 2);
    EXPECT_EQ(page->places(), places + 1) << "and the same pixels take a place again";
}

// Once on the GPU, neither a picture of its own nor a page keeps CPU pixels, and both
// still draw right. A picture added to a page already up is sent by the runtime's
// per-frame call, before any draw shows it; a page that grew before its upload is
// clear (cleared in bands) wherever no picture lies, down to its smallest levels.
TEST_F(AtlasPagesTest, SentPicturesKeepNoCpuPixelsAndLaterOnesGoUpBeforeTheirFirstDraw) {
    auto own = Texture::fromPixels(solid(24, 24, kGreen), 24, 24, 1, true);
    // Three quarters of the largest place and more: the page grows once before it is first sent.
    auto red = paged(400, 400, kRed, 7);
    auto blue = paged(400, 400, kBlue, 7);
    ASSERT_TRUE(red && blue);
    const AtlasPage* page = AtlasPages::pageOf(*red);
    ASSERT_EQ(AtlasPages::pageOf(*blue), page);
    ASSERT_GT(page->nativeWidth() * page->nativeHeight(),
              AtlasPages::kFirstPageSize * AtlasPages::kFirstPageSize);

    auto scene = make<Sprite>();
    scene->addChild(imageAt(own, 0, 0, 16, 16));  // reduced: its CPU-made mip levels
    scene->addChild(imageAt(red, 16, 0, 16, 16));
    scene->addChild(imageAt(blue, 32, 0, 16, 16));
    auto image = testsupport::snapshot(*scene, {64, 64, 1, 0x000000, 1});
    EXPECT_TRUE(own->pixels().empty()) << "a picture of its own gives its pixels up once sent";
    EXPECT_TRUE(red->pixels().empty() && blue->pixels().empty()) << "so do a page's pictures";
    EXPECT_TRUE(page->isUploaded());

    // Drawn again from the GPU's copies alone.
    const long uploads = Texture::uploadCount();
    image = testsupport::snapshot(*scene, {64, 64, 1, 0x000000, 1});
    EXPECT_EQ(Texture::uploadCount(), uploads);
    EXPECT_TRUE(near(image.at(8, 8), kGreen, 1));
    EXPECT_TRUE(near(image.at(24, 8), kRed, 1));
    EXPECT_TRUE(near(image.at(40, 8), kBlue, 1));

    // Where no picture lies, the page is clear at every level.
    const int w = page->nativeWidth(), h = page->nativeHeight();
    std::optional<PagePacker::Rect> used[2] = {page->slotOf(*red), page->slotOf(*blue)};
    ASSERT_TRUE(used[0] && used[1]);
    const int right = std::max(used[0]->x + used[0]->width, used[1]->x + used[1]->width);
    ASSERT_LT(right + 64, w) << "room to the right of both pictures";
    auto empty = Texture::fromRegion(red->parent(), {(w - 64.0) / 7, (h - 64.0) / 7, 64 / 7.0, 64 / 7.0});
    auto blank = make<Sprite>();
    blank->addChild(imageAt(empty, 0, 0, 32, 32));  // enlarged: its first level
    blank->addChild(imageAt(empty, 40, 0, 2, 2));   // a thirty-second: a deep level
    image = testsupport::snapshot(*blank, {64, 64, 1, 0x000000, 1});
    EXPECT_TRUE(near(image.at(16, 16), {0, 0, 0, 255}, 0)) << "a new page starts clear";
    EXPECT_TRUE(near(image.at(40, 0), {0, 0, 0, 255}, 0)) << "its deep levels too";

    // Added now that the page is up: waiting for it, with its own pixels, until sent.
    auto green = paged(30, 20, kGreen, 7);
    ASSERT_EQ(AtlasPages::pageOf(*green), page);
    EXPECT_EQ(green->pixels().size(), 30u * 20u * 4u);
    EXPECT_FALSE(page->isUploaded());
    EXPECT_EQ(AtlasPages::sendPending(), 1);
    EXPECT_EQ(Texture::uploadCount(), uploads + 1);
    EXPECT_TRUE(green->pixels().empty());
    EXPECT_TRUE(page->isUploaded());
    EXPECT_EQ(AtlasPages::sendPending(), 0) << "nothing left to send";
    scene->addChild(imageAt(green, 48, 0, 16, 16));
    image = testsupport::snapshot(*scene, {64, 64, 1, 0x000000, 1});
    EXPECT_EQ(Texture::uploadCount(), uploads + 1) << "its first draw sends nothing";
    EXPECT_TRUE(near(image.at(56, 8), kGreen, 1));
    EXPECT_TRUE(near(image.at(24, 8), kRed, 1)) << "the earlier pictures stay";
    EXPECT_TRUE(near(image.at(40, 8), kBlue, 1));
}
