/*
 * Checks triangle meshes and the ring shape built on them, partly by drawing and partly by reading
 * numbers. The drawing tests put objects on a stage, render it and compare single pixels with the
 * expected colour or the background; a later edit needs another render before its pixels are read.
 * The remaining tests draw nothing: they ask a mesh for its bounds, hits, triangle count or
 * vertices straight after changing it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/display/Mesh.h"
#include "platform/display/Stage.h"
#include "platform/display/StrokedCircle.h"
#include "platform/render/Painter.h"
#include "platform/support/GLTestSupport.h"

using namespace platform;
using gltest::kSize;
using gltest::near;
using gltest::pixel;
using gltest::Rgba;

namespace {

using gltest::kBackground;
using gltest::kBackgroundPixel;

class MeshTest : public gltest::PainterFixture {};

// Splits a 0xRRGGBB colour into channels from 0 to 1, so 0xFF0000 gives r = 1 and g = b = 0. Alpha
// is stored beside the colour and not multiplied into it. The default opaque white leaves a
// texture's own colours unchanged.
Vertex vertex(float x, float y, float u, float v, std::uint32_t rgb = 0xFFFFFF, float a = 1) {
    Vertex vx;
    vx.x = x, vx.y = y, vx.u = u, vx.v = v;
    vx.r = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
    vx.g = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
    vx.b = static_cast<float>(rgb & 0xFF) / 255.0f;
    vx.a = a;
    return vx;
}

}  // namespace

// One triangle in a solid colour with a translucent vertex, and a textured
// square mapping a 2 x 2 texture: pixels only inside the triangles.
TEST_F(MeshTest, TrianglesDrawTheirColoursAndTexture) {
    Stage stage(kSize, kSize, kBackground);
    auto triangle =
        make<Mesh>(std::vector<Vertex>{vertex(0, 0, 0, 0, 0xFF0000), vertex(32, 0, 0, 0, 0xFF0000),
                                       vertex(0, 32, 0, 0, 0xFF0000)},
                   std::vector<std::uint16_t>{0, 1, 2});
    stage.addChild(triangle);
    // Row by row: red and green above, blue and white below. Stretched over 16 units at (40, 40),
    // each texel fills 8 x 8 pixels, so 44 and 52 fall in the middle of the quadrants.
    std::vector<std::uint8_t> texels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto quadrants = Texture::fromPixels(texels, 2, 2);
    auto square = make<Mesh>(std::vector<Vertex>{vertex(0, 0, 0, 0), vertex(16, 0, 1, 0), vertex(0, 16, 0, 1),
                                                 vertex(16, 16, 1, 1)},
                             std::vector<std::uint16_t>{0, 1, 2, 1, 3, 2}, quadrants);
    // With smoothing, neighbouring texels could mix and the samples would no longer be pure
    // colours.
    square->setSmoothing(false);
    square->setPosition(40, 40);
    stage.addChild(square);
    render(stage);
    EXPECT_TRUE(near(pixel(4, 4), {255, 0, 0, 255}));
    // The long edge runs along x + y = 32; this point has a sum of 52 yet lies within the
    // triangle's 32 x 32 bounds.
    EXPECT_TRUE(near(pixel(26, 26), kBackgroundPixel)) << "beyond the hypotenuse";
    EXPECT_TRUE(near(pixel(44, 44), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(52, 44), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixel(44, 52), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixel(52, 52), {255, 255, 255, 255}));

    // Vertex edits show on the next frame: every vertex half transparent and green.
    triangle->setColor(0x00FF00);
    for (int i = 0; i < 3; ++i) triangle->setVertexAlpha(i, 0.5);
    render(stage);
    // Green at half alpha adds about 128 to its own channel only; the red 32 and the blue 96 are
    // the background's half showing through.
    EXPECT_TRUE(near(pixel(4, 4), {32, 191, 96, 255}, 3));
}

TEST_F(MeshTest, BoundsAndHitsFollowTheVertices) {
    auto mesh =
        make<Mesh>(std::vector<Vertex>{vertex(-5, 2, 0, 0), vertex(15, 2, 0, 0), vertex(-5, 12, 0, 0)},
                   std::vector<std::uint16_t>{0, 1, 2, 0});  // a stray index is dropped
    EXPECT_EQ(mesh->numTriangles(), 1);
    mesh->setPosition(10, 0);
    mesh->setScale(2);
    // Bounds include position and scale: x runs from -5 * 2 + 10 = 0 to 15 * 2 + 10 = 40, and y
    // from 2 * 2 = 4 to 12 * 2 = 24.
    auto b = mesh->bounds();
    EXPECT_DOUBLE_EQ(b.x, 0);
    EXPECT_DOUBLE_EQ(b.y, 4);
    EXPECT_DOUBLE_EQ(b.width, 40);
    EXPECT_DOUBLE_EQ(b.height, 20);
    // Hit points are in the mesh's own coordinates, before scale and position. There (10, 10) is
    // past the slanted edge, while in the parent's coordinates it would lie inside the triangle.
    EXPECT_EQ(mesh->hitTest({0, 4}), mesh.get());
    EXPECT_EQ(mesh->hitTest({10, 10}), nullptr) << "inside the bounds, outside the triangle";
    EXPECT_EQ(mesh->hitTest({-6, 4}), nullptr);
}

// Rings about (32, 32): colour on the band, background in the hole and beyond.
TEST_F(MeshTest, StrokedCircleDrawsItsRing) {
    struct Case {
        const char* name;
        double radius, stroke, scale;
        double inside[2];   // distances from the centre that must be coloured
        double outside[2];  // and that must not
    };
    // The band spans radius ± stroke / 2, times the scale: 17 to 23, then 21.25 to 28.75. In the
    // last case the inner edge would be 4 - 10 = -6, so there is no hole and the disc reaches 14.
    const Case cases[] = {
        {"a ring", 20, 6, 1, {18, 22}, {10, 26}},
        {"scaled about its centre", 20, 6, 1.25, {23, 27}, {18, 31}},
        {"a stroke wider than the diameter fills the disc", 4, 20, 1, {0, 13}, {16, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(kSize, kSize, kBackground);
        auto ring = make<StrokedCircle>(c.radius, c.stroke, 0xE14B78);
        ring->setPosition(32, 32);
        ring->setScale(c.scale);
        stage.addChild(ring);
        render(stage);
        const Rgba colour{0xE1, 0x4B, 0x78, 255};
        for (double angle : {0.0, 0.7, 2.0, 3.9, 5.5}) {
            // The casts cut each coordinate to a whole pixel, so the distances in the table keep
            // at least a pixel away from the band's edges.
            for (double d : c.inside)
                EXPECT_TRUE(near(pixel(static_cast<int>(32 + d * std::cos(angle)),
                                       static_cast<int>(32 + d * std::sin(angle))),
                                 colour))
                    << "distance " << d << " angle " << angle;
            for (double d : c.outside)
                EXPECT_TRUE(near(pixel(static_cast<int>(32 + d * std::cos(angle)),
                                       static_cast<int>(32 + d * std::sin(angle))),
                                 kBackgroundPixel))
                    << "distance " << d << " angle " << angle;
        }
        // The ring is a polygon, so it may be narrower than the true circle. Each side can fall
        // short by at most outer * (1 - cos(pi / segments)), the gap between a chord's middle and
        // the arc.
        const double outer = (c.radius + c.stroke / 2) * c.scale;
        EXPECT_NEAR(ring->width(), 2 * outer,
                    2 * outer * (1 - std::cos(std::acos(-1.0) / ring->segments())) + 1e-9);
    }
}

TEST_F(MeshTest, StrokedCircleRebuildsOnlyForGeometry) {
    StrokedCircle ring(100, 10, 0x000000);
    const int segments = ring.segments();
    EXPECT_GE(segments, 60) << "coarse rings show corners on a big screen";
    // Vertex 1 lies on the outer edge, level with the centre, so its x is the outer radius: with a
    // stroke of 30 below, 100 + 15 = 115.
    const float firstX = ring.vertices()[1].x;
    ring.setColor(0xFFFFFF);
    ring.setStrokeAlpha(0.5);
    EXPECT_FLOAT_EQ(ring.vertices()[1].x, firstX);
    EXPECT_FLOAT_EQ(ring.vertices()[1].r, 1.0f);
    EXPECT_FLOAT_EQ(ring.vertices()[1].a, 0.5f);
    ring.setStrokeWidth(30);
    EXPECT_FLOAT_EQ(ring.vertices()[1].x, 115.0f);
    EXPECT_FLOAT_EQ(ring.vertices()[1].r, 1.0f) << "the colour survives a rebuild";
    EXPECT_FLOAT_EQ(ring.vertices()[1].a, 0.5f);
    // A stroke of zero width leaves an empty mesh, not a ring of flat triangles.
    ring.setStrokeWidth(0);
    EXPECT_EQ(ring.numTriangles(), 0);
}
