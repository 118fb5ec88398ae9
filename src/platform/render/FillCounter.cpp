/*
 * Sums the area in pixels that triangles cover inside a clip rectangle. beginFrame clears the sum,
 * then each addTriangles call scales its points to pixels and adds what clippedArea returns for
 * each triangle. Overlapping triangles count each time, so the total measures drawing work rather
 * than distinct pixels covered.
 */
#include "platform/render/FillCounter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

struct P {
    double x, y;
};

// The shoelace formula gives twice the signed area; dropping the sign makes either winding count.
// Corners (0,0), (4,0), (0,3) sum to 12, so the area is 6.
double polygonArea(const P* p, int n) {
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const P& a = p[i];
        const P& b = p[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

// One edge of the clip (Sutherland-Hodgman): keeps the part of the polygon
// where inside(p) holds. A triangle cut by four edges has at most seven corners.
template <class Inside, class Cross>
int clipEdge(const P* in, int n, P* out, Inside inside, Cross cross) {
    // `out` must not be `in`, as corners are still read while others are written. `cross` runs
    // only for an edge whose ends lie on different sides, so its divisor is not zero.
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const P& a = in[i];
        const P& b = in[(i + 1) % n];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out[m++] = a;
        if (ia != ib) out[m++] = cross(a, b);
    }
    return m;
}

}  // namespace

double FillCounter::clippedArea(const double (&x)[3], const double (&y)[3], const Rect& clip) {
    // Written as a negation so that a NaN edge, like an empty or inverted clip, gives 0.
    if (!(clip.right > clip.left && clip.bottom > clip.top)) return 0;
    const double minX = std::min({x[0], x[1], x[2]}), maxX = std::max({x[0], x[1], x[2]});
    const double minY = std::min({y[0], y[1], y[2]}), maxY = std::max({y[0], y[1], y[2]});
    if (maxX <= clip.left || minX >= clip.right || maxY <= clip.top || minY >= clip.bottom) return 0;
    P a[8] = {{x[0], y[0]}, {x[1], y[1]}, {x[2], y[2]}};
    if (minX >= clip.left && maxX <= clip.right && minY >= clip.top && maxY <= clip.bottom)
        return polygonArea(a, 3);
    P b[8];
    auto atX = [](double edge) {
        return [edge](const P& p, const P& q) {
            return P{edge, p.y + (q.y - p.y) * (edge - p.x) / (q.x - p.x)};
        };
    };
    auto atY = [](double edge) {
        return [edge](const P& p, const P& q) {
            return P{p.x + (q.x - p.x) * (edge - p.y) / (q.y - p.y), edge};
        };
    };
    // The polygon passes between the two buffers and ends in `a` after four cuts. Corners (0,0),
    // (10,0), (0,10) cut to a 5 by 5 square at the origin leave 25.
    int n = 3;
    n = clipEdge(
        a, n, b, [&](const P& p) { return p.x >= clip.left; }, atX(clip.left));
    n = clipEdge(
        b, n, a, [&](const P& p) { return p.x <= clip.right; }, atX(clip.right));
    n = clipEdge(
        a, n, b, [&](const P& p) { return p.y >= clip.top; }, atY(clip.top));
    n = clipEdge(
        b, n, a, [&](const P& p) { return p.y <= clip.bottom; }, atY(clip.bottom));
    return n >= 3 ? polygonArea(a, n) : 0;
}

void FillCounter::beginFrame(double windowPixels) {
    windowPixels_ = windowPixels;
    pixels_ = 0;
}

void FillCounter::addTriangles(const float* xy, std::size_t stride, const std::uint16_t* indices,
                               std::size_t indexCount, double scaleX, double scaleY, const Rect& clip) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(xy);
    for (std::size_t i = 0; i + 2 < indexCount; i += 3) {
        double x[3], y[3];
        for (int k = 0; k < 3; ++k) {
            float p[2];
            // The stride is in bytes and the copy assumes no alignment, so the points may sit
            // inside larger vertices, as long as x and y come first.
            std::memcpy(p, bytes + indices[i + k] * stride, sizeof p);
            x[k] = p[0] * scaleX;
            y[k] = p[1] * scaleY;
        }
        pixels_ += clippedArea(x, y, clip);
    }
}

}  // namespace platform
