#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/Geometry.h"

namespace platform {

// Where a picture's ink lies. A software renderer pays for every pixel a quad
// covers, and most pictures are round, pointed or hollow: drawn as the
// triangles that cover their ink, they fill only that. Transparent pixels
// change nothing under every blend but None, so the pixels stay the same.

// Pixels kept around the ink: linear filtering and the first mipmap level
// reach this far past a picture's visible edge.
constexpr int kInkMargin = 4;
// A picture shown smaller than this many pixels is drawn as its quad: what its
// ink would leave out costs less than the triangles.
constexpr int kInkLeastShownPixels = 64 * 64;

// A convex polygon (clockwise on screen, in pixels of the rectangle x, y, width,
// height of a premultiplied RGBA picture `stride` pixels wide, relative to the
// rectangle's corner) that holds every pixel that is not fully transparent,
// with kInkMargin to spare; empty when it would leave out too little of the
// rectangle to be worth its triangles, or the picture is tiny.
std::vector<Point> findInkOutline(const std::uint8_t* rgba, int stride, int x, int y, int width, int height);
// The same in two steps: the ink's own convex hull (at most 16 corners), and
// that hull widened by a margin, cut to the rectangle (empty where it would
// not pay). A picture shown magnified needs only a texel of margin: no mipmap
// level spreads its ink.
std::vector<Point> findInkHull(const std::uint8_t* rgba, int stride, int x, int y, int width, int height);
std::vector<Point> widenInkHull(const std::vector<Point>& hull, double margin, int width, int height);
// The margin for a picture shown magnified.
constexpr double kInkNearMargin = 1;

// The largest rectangle about the middle of that rectangle whose pixels are
// all fully transparent, less kInkMargin, relative to its corner; none for
// pictures under 128 pixels a side, pictures with an opaque middle and holes
// less than a quarter of the picture a side.
std::optional<Rectangle> findClearInterior(const std::uint8_t* rgba, int stride, int x, int y, int width,
                                           int height);

// A convex polygon, larger than the clear interior where the hole allows
// (round holes), whose pixels, and those within kInkMargin of it, are all
// fully transparent; relative to the rectangle's corner like the interior it
// grows from. Empty when it would not be larger.
std::vector<Point> findClearHole(const std::uint8_t* rgba, int stride, int x, int y, int width, int height,
                                 const Rectangle& interior);

// A large rectangle of fully opaque pixels, less kInkMargin, relative to the
// rectangle's corner: a band along a whole side (a lid) or grown about the
// middle; none when it would hold under a quarter of the picture or the
// picture is small. Drawn opaque, a picture hides what lies beneath it there.
std::optional<Rectangle> findOpaqueInterior(const std::uint8_t* rgba, int stride, int x, int y, int width,
                                            int height);

// The triangles that cover a picture's ink in its unit square (u and v from 0
// to 1): its outline (the whole square when it has none) less its clear hole
// (a convex polygon; none when empty). Triangles that share an edge share its
// vertices, so no pixel along it is drawn twice or left out.
struct InkMesh {
    std::vector<Point> points;
    std::vector<std::uint16_t> indices;

    // Null when the whole square is to be drawn.
    static std::shared_ptr<const InkMesh> make(const std::vector<Point>& outline,
                                               const std::vector<Point>& hole);
    // The area the triangles cover, as a share of the unit square.
    double area() const;
};

}  // namespace platform
