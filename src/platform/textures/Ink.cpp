#include "platform/textures/Ink.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform {

namespace {

// Pictures smaller than this many pixels get no outline. Whether one pays is
// judged where it is drawn, by the size it shows at (a sun's beam is drawn
// small and shown eight times larger).
constexpr int kInkOutlineMinPixels = 16 * 16;
// An outline that keeps more than this share of the rectangle is not used.
constexpr double kInkOutlineMostArea = 0.85;
// The outline has at most this many corners.
constexpr std::size_t kInkOutlineMostCorners = 16;

// Pictures this large may have a clear middle worth leaving out when drawn.
constexpr int kClearInteriorMinSide = 128;

struct Picture {
    const std::uint8_t* rgba;
    int stride, x0, y0;
    bool clear(int x, int y) const {
        const std::uint8_t* p = rgba + (static_cast<std::size_t>(y0 + y) * stride + x0 + x) * 4;
        return (p[0] | p[1] | p[2] | p[3]) == 0;
    }
    bool clearColumn(int x, int top, int bottom) const {
        for (int y = top; y <= bottom; ++y)
            if (!clear(x, y)) return false;
        return true;
    }
    bool clearRow(int y, int left, int right) const {
        for (int x = left; x <= right; ++x)
            if (!clear(x, y)) return false;
        return true;
    }
};

double signedArea(const std::vector<Point>& p) {
    double twice = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % p.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
}

// The part of a convex polygon where n . p <= h.
std::vector<Point> clipBelow(const std::vector<Point>& polygon, Point n, double h) {
    std::vector<Point> out;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % polygon.size()];
        const double da = n.x * a.x + n.y * a.y - h, db = n.x * b.x + n.y * b.y - h;
        if (da <= 0) out.push_back(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            const double t = da / (da - db);
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    return out;
}

// The part of a convex polygon inside another convex polygon.
std::vector<Point> clipInside(std::vector<Point> polygon, const std::vector<Point>& within) {
    const double orientation = signedArea(within) >= 0 ? 1 : -1;
    for (std::size_t i = 0; i < within.size() && !polygon.empty(); ++i) {
        const Point& a = within[i];
        const Point& b = within[(i + 1) % within.size()];
        // Outward normal of the edge a -> b.
        const Point n{(b.y - a.y) * orientation, -(b.x - a.x) * orientation};
        polygon = clipBelow(polygon, n, n.x * a.x + n.y * a.y);
    }
    return polygon;
}

double cross(const Point& o, const Point& a, const Point& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of the points, turning the way the unit square's corners
// (0, 0), (1, 0), (1, 1), (0, 1) do (positive signed area), without collinear points.
std::vector<Point> convexHull(std::vector<Point> points) {
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3) return points;
    std::vector<Point> hull(2 * points.size());
    std::size_t k = 0;
    for (const Point& p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

// The unit normal of the side a -> b that points out of a polygon turning positively.
Point outward(const Point& a, const Point& b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    return length > 0 ? Point{dy / length, -dx / length} : Point{0, 0};
}

// Fewer corners for a convex polygon that still holds it: the side whose
// removal adds least goes, its neighbours extended until they meet, while
// there are more than `most` corners.
void simplify(std::vector<Point>& polygon, std::size_t most) {
    while (polygon.size() > most) {
        const std::size_t n = polygon.size();
        double bestArea = 1e300;
        std::size_t best = n;
        Point bestPoint{};
        for (std::size_t i = 0; i < n; ++i) {
            // Side i runs from p1 to p2, between the sides p0 -> p1 and p2 -> p3.
            const Point& p0 = polygon[(i + n - 1) % n];
            const Point& p1 = polygon[i];
            const Point& p2 = polygon[(i + 1) % n];
            const Point& p3 = polygon[(i + 2) % n];
            const Point d1{p1.x - p0.x, p1.y - p0.y}, d2{p3.x - p2.x, p3.y - p2.y};
            const double den = d1.x * d2.y - d1.y * d2.x;
            if (den <= 1e-12) continue;  // the neighbours would not meet beyond the side
            const double t = ((p2.x - p1.x) * d2.y - (p2.y - p1.y) * d2.x) / den;
            if (t < 0) continue;
            const Point q{p1.x + d1.x * t, p1.y + d1.y * t};
            const double area = std::abs(cross(p1, q, p2)) / 2;
            if (area < bestArea) bestArea = area, best = i, bestPoint = q;
        }
        if (best == n) return;
        polygon[best] = bestPoint;
        polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>((best + 1) % n));
    }
}

}  // namespace

std::vector<Point> findInkHull(const std::uint8_t* rgba, int stride, int x0, int y0, int width, int height) {
    if (rgba == nullptr || width <= 0 || height <= 0 || width * height < kInkOutlineMinPixels) return {};
    const Picture picture{rgba, stride, x0, y0};
    // The hull of the ink is the hull of each row's outermost inked pixels' corners.
    std::vector<Point> corners;
    for (int y = 0; y < height; ++y) {
        int left = 0;
        while (left < width && picture.clear(left, y)) ++left;
        if (left == width) continue;
        int right = width - 1;
        while (picture.clear(right, y)) --right;
        corners.insert(corners.end(), {{static_cast<double>(left), static_cast<double>(y)},
                                       {static_cast<double>(left), y + 1.0},
                                       {right + 1.0, static_cast<double>(y)},
                                       {right + 1.0, y + 1.0}});
    }
    if (corners.empty()) return {};
    std::vector<Point> hull = convexHull(std::move(corners));
    simplify(hull, kInkOutlineMostCorners);
    return hull;
}

std::vector<Point> widenInkHull(const std::vector<Point>& hull, double margin, int width, int height) {
    if (hull.size() < 3) return {};
    // Each side moved out by the margin; neighbouring sides meet further out at
    // the corners, so the margin holds all round.
    std::vector<Point> outline;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const Point& a = hull[(i + hull.size() - 1) % hull.size()];
        const Point& b = hull[i];
        const Point& c = hull[(i + 1) % hull.size()];
        const Point n1 = outward(a, b), n2 = outward(b, c);
        const Point p1{a.x + n1.x * margin, a.y + n1.y * margin};
        const Point p2{b.x + n2.x * margin, b.y + n2.y * margin};
        const Point d1{b.x - a.x, b.y - a.y}, d2{c.x - b.x, c.y - b.y};
        const double den = d1.x * d2.y - d1.y * d2.x;
        if (den <= 1e-12) continue;  // no turn here
        const double t = ((p2.x - p1.x) * d2.y - (p2.y - p1.y) * d2.x) / den;
        outline.push_back({p1.x + d1.x * t, p1.y + d1.y * t});
    }
    const double w = width, h = height;
    outline = clipInside(std::move(outline), {{0, 0}, {w, 0}, {w, h}, {0, h}});
    if (outline.size() < 3 || std::abs(signedArea(outline)) > kInkOutlineMostArea * w * h) return {};
    return outline;
}

std::vector<Point> findInkOutline(const std::uint8_t* rgba, int stride, int x0, int y0, int width,
                                  int height) {
    return widenInkHull(findInkHull(rgba, stride, x0, y0, width, height), kInkMargin, width, height);
}

std::optional<Rectangle> findClearInterior(const std::uint8_t* rgba, int stride, int x0, int y0, int width,
                                           int height) {
    if (rgba == nullptr || width < kClearInteriorMinSide || height < kClearInteriorMinSide)
        return std::nullopt;
    const Picture picture{rgba, stride, x0, y0};
    int left = width / 2, right = left, top = height / 2, bottom = top;
    if (!picture.clear(left, top)) return std::nullopt;
    // Grown about the middle, keeping to the picture's shape (a ring's hole
    // usually has it), then wider or taller on either side while the edges stay clear.
    const double aspect = static_cast<double>(width) / height;
    auto growX = [&] {
        if (left == 0 || right == width - 1 || !picture.clearColumn(left - 1, top, bottom) ||
            !picture.clearColumn(right + 1, top, bottom))
            return false;
        --left, ++right;
        return true;
    };
    auto growY = [&] {
        if (top == 0 || bottom == height - 1 || !picture.clearRow(top - 1, left, right) ||
            !picture.clearRow(bottom + 1, left, right))
            return false;
        --top, ++bottom;
        return true;
    };
    bool canX = true, canY = true;
    while (canX || canY) {
        const bool wantX = right - left + 1 < aspect * (bottom - top + 1);
        if (wantX && canX)
            canX = growX();
        else if (canY)
            canY = growY();
        else
            canX = growX();
    }
    while (left > 0 && picture.clearColumn(left - 1, top, bottom)) --left;
    while (right < width - 1 && picture.clearColumn(right + 1, top, bottom)) ++right;
    while (top > 0 && picture.clearRow(top - 1, left, right)) --top;
    while (bottom < height - 1 && picture.clearRow(bottom + 1, left, right)) ++bottom;
    left += kInkMargin;
    top += kInkMargin;
    right -= kInkMargin;
    bottom -= kInkMargin;
    // A small hole saves less than the extra triangles cost.
    if (right - left + 1 < std::max(16, width / 4) || bottom - top + 1 < std::max(16, height / 4))
        return std::nullopt;
    return Rectangle{static_cast<double>(left), static_cast<double>(top),
                     static_cast<double>(right - left + 1), static_cast<double>(bottom - top + 1)};
}

std::vector<Point> findClearHole(const std::uint8_t* rgba, int stride, int x0, int y0, int width, int height,
                                 const Rectangle& interior) {
    if (rgba == nullptr) return {};
    const Picture picture{rgba, stride, x0, y0};
    const Point c{interior.x + interior.width / 2, interior.y + interior.height / 2};
    // How far the clear middle reaches along rays from the interior's middle.
    constexpr int kRays = 16;
    std::vector<Point> corners;
    for (int k = 0; k < kRays; ++k) {
        const double angle = 2 * std::acos(-1.0) * (k + 0.5) / kRays;
        const Point d{std::cos(angle), std::sin(angle)};
        double reach = 0;
        for (double t = 0;; t += 1) {
            const int px = static_cast<int>(std::floor(c.x + d.x * t)),
                      py = static_cast<int>(std::floor(c.y + d.y * t));
            if (px < 0 || py < 0 || px >= width || py >= height || !picture.clear(px, py)) break;
            reach = t;
        }
        corners.push_back({c.x + d.x * (reach - kInkMargin - 1), c.y + d.y * (reach - kInkMargin - 1)});
    }
    // Kept only if every pixel within the margin of it is clear (a hole need
    // not be round): where one is not, the two corners around it move in.
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::vector<Point> hole = convexHull(corners);
        if (hole.size() < 3 || std::abs(signedArea(hole)) <= interior.width * interior.height) return {};
        double left = width, top = height, right = 0, bottom = 0;
        for (const Point& p : hole) {
            left = std::min(left, p.x), top = std::min(top, p.y);
            right = std::max(right, p.x), bottom = std::max(bottom, p.y);
        }
        const int x1 = std::max(0, static_cast<int>(left) - kInkMargin - 1);
        const int x2 = std::min(width - 1, static_cast<int>(right) + kInkMargin + 1);
        const int y1 = std::max(0, static_cast<int>(top) - kInkMargin - 1);
        const int y2 = std::min(height - 1, static_cast<int>(bottom) + kInkMargin + 1);
        std::optional<Point> ink;
        for (int y = y1; y <= y2 && !ink; ++y) {
            for (int x = x1; x <= x2 && !ink; ++x) {
                if (picture.clear(x, y)) continue;
                // An inked pixel must lie further than the margin outside every side.
                const Point q{x + 0.5, y + 0.5};
                bool near = true;
                for (std::size_t i = 0; i < hole.size() && near; ++i) {
                    const Point n = outward(hole[i], hole[(i + 1) % hole.size()]);
                    near = n.x * (q.x - hole[i].x) + n.y * (q.y - hole[i].y) <= kInkMargin + 1;
                }
                if (near) ink = q;
            }
        }
        if (!ink) return hole;
        // The side the ray from the middle through the ink crosses, or the
        // side nearest it, moves in at both ends.
        const Point d{ink->x - c.x, ink->y - c.y};
        std::size_t side = 0;
        double best = -1e300;
        for (std::size_t i = 0; i < hole.size(); ++i) {
            const Point mid{(hole[i].x + hole[(i + 1) % hole.size()].x) / 2 - c.x,
                            (hole[i].y + hole[(i + 1) % hole.size()].y) / 2 - c.y};
            const double along = (mid.x * d.x + mid.y * d.y) / std::max(1e-9, std::hypot(mid.x, mid.y));
            if (along > best) best = along, side = i;
        }
        for (const Point& end : {hole[side], hole[(side + 1) % hole.size()]}) {
            for (Point& p : corners)
                if (p.x == end.x && p.y == end.y) p = {c.x + (p.x - c.x) * 0.9, c.y + (p.y - c.y) * 0.9};
        }
    }
    return {};
}

std::optional<Rectangle> findOpaqueInterior(const std::uint8_t* rgba, int stride, int x0, int y0, int width,
                                            int height) {
    if (rgba == nullptr || width < 64 || height < 64) return std::nullopt;
    auto opaque = [&](int x, int y) {
        return rgba[(static_cast<std::size_t>(y0 + y) * stride + x0 + x) * 4 + 3] == 255;
    };
    // How far each column runs opaque from the top and from the bottom, and each row from either side.
    auto run = [&](int count, int length, auto at) {
        int shortest = length;
        for (int i = 0; i < count; ++i) {
            int n = 0;
            while (n < length && at(i, n)) ++n;
            shortest = std::min(shortest, n);
        }
        return shortest;
    };
    const int fromTop = run(width, height, [&](int x, int n) { return opaque(x, n); });
    const int fromBottom = run(width, height, [&](int x, int n) { return opaque(x, height - 1 - n); });
    const int fromLeft = run(height, width, [&](int y, int n) { return opaque(n, y); });
    const int fromRight = run(height, width, [&](int y, int n) { return opaque(width - 1 - n, y); });
    struct Candidate {
        int left, top, right, bottom;  // inclusive
    };
    std::vector<Candidate> candidates = {{0, 0, width - 1, fromTop - 1},
                                         {0, height - fromBottom, width - 1, height - 1},
                                         {0, 0, fromLeft - 1, height - 1},
                                         {width - fromRight, 0, width - 1, height - 1}};
    // Grown about the middle while its sides stay opaque.
    int left = width / 2, right = left, top = height / 2, bottom = top;
    if (opaque(left, top)) {
        auto column = [&](int x) {
            for (int y = top; y <= bottom; ++y)
                if (!opaque(x, y)) return false;
            return true;
        };
        auto row = [&](int y) {
            for (int x = left; x <= right; ++x)
                if (!opaque(x, y)) return false;
            return true;
        };
        for (bool grew = true; grew;) {
            grew = false;
            if (left > 0 && column(left - 1)) --left, grew = true;
            if (right < width - 1 && column(right + 1)) ++right, grew = true;
            if (top > 0 && row(top - 1)) --top, grew = true;
            if (bottom < height - 1 && row(bottom + 1)) ++bottom, grew = true;
        }
        candidates.push_back({left, top, right, bottom});
    }
    std::optional<Rectangle> best;
    for (const Candidate& c : candidates) {
        // Filtering reads the neighbours of the pixels at the edge (on a shared
        // page, past the picture's own sides too): they keep out of the margin.
        const double l = c.left + kInkMargin, t = c.top + kInkMargin;
        const double r = c.right + 1 - kInkMargin, b = c.bottom + 1 - kInkMargin;
        if (r - l <= 0 || b - t <= 0 || (r - l) * (b - t) < 0.25 * width * height) continue;
        if (!best || (r - l) * (b - t) > best->width * best->height) best = Rectangle{l, t, r - l, b - t};
    }
    return best;
}

std::shared_ptr<const InkMesh> InkMesh::make(const std::vector<Point>& outline,
                                             const std::vector<Point>& hole) {
    if (outline.size() < 3 && hole.size() < 3) return nullptr;
    std::vector<Point> outer =
        outline.size() >= 3 ? outline : std::vector<Point>{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    if (signedArea(outer) < 0) std::reverse(outer.begin(), outer.end());
    auto mesh = std::make_shared<InkMesh>();
    std::vector<Point> inner;
    if (hole.size() >= 3) {
        inner = hole;
        if (signedArea(inner) < 0) std::reverse(inner.begin(), inner.end());
        inner = clipInside(std::move(inner), outer);
        if (inner.size() < 3 || signedArea(inner) < 1e-4) inner.clear();
    }
    if (inner.empty()) {
        // A fan over the outline.
        mesh->points = outer;
        for (std::size_t i = 1; i + 1 < outer.size(); ++i)
            mesh->indices.insert(mesh->indices.end(),
                                 {0, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 1)});
        return mesh;
    }
    // Between the hole and the outline, one convex piece for each side of the
    // hole: rays from the hole's middle through its corners cut the ring, each
    // ending where it leaves the outline. The pieces share the rays' points.
    Point c{0, 0};
    const double corners = static_cast<double>(inner.size());
    for (const Point& p : inner) c.x += p.x / corners, c.y += p.y / corners;
    const std::size_t n = inner.size(), m = outer.size();
    struct Exit {
        Point at;
        std::size_t edge;  // leaves through outer[edge] -> outer[edge + 1]
        double along;      // how far along that edge, 0 to 1
    };
    std::vector<Exit> exits;
    for (const Point& h : inner) {
        const Point d{h.x - c.x, h.y - c.y};
        Exit best{h, 0, 0};
        double bestT = -1;
        for (std::size_t j = 0; j < m; ++j) {
            const Point& a = outer[j];
            const Point& b = outer[(j + 1) % m];
            const Point e{b.x - a.x, b.y - a.y};
            const double den = d.x * e.y - d.y * e.x;
            if (std::abs(den) < 1e-12) continue;
            const double t = ((a.x - c.x) * e.y - (a.y - c.y) * e.x) / den;
            const double s = ((a.x - c.x) * d.y - (a.y - c.y) * d.x) / den;
            if (t > 0 && s >= -1e-9 && s <= 1 + 1e-9 && (bestT < 0 || t < bestT)) {
                bestT = t;
                best = {{c.x + d.x * t, c.y + d.y * t}, j, std::clamp(s, 0.0, 1.0)};
            }
        }
        exits.push_back(best);
    }
    // Points: the hole's corners, the rays' exits, the outline's corners.
    mesh->points = inner;
    for (const Exit& e : exits) mesh->points.push_back(e.at);
    mesh->points.insert(mesh->points.end(), outer.begin(), outer.end());
    auto holeAt = [](std::size_t i) { return static_cast<std::uint16_t>(i); };
    auto exitAt = [n](std::size_t i) { return static_cast<std::uint16_t>(n + i); };
    auto outerAt = [n, m](std::size_t j) { return static_cast<std::uint16_t>(2 * n + j % m); };
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t next = (i + 1) % n;
        std::vector<std::uint16_t> piece = {holeAt(i), exitAt(i)};
        // The outline's corners the piece's outer side passes, from one ray to the next.
        std::size_t j = exits[i].edge;
        const bool sameEdge = exits[next].edge == j && exits[next].along >= exits[i].along;
        if (!sameEdge) {
            for (std::size_t k = 0; k < m; ++k) {
                j = (j + 1) % m;
                piece.push_back(outerAt(j));
                if (j == exits[next].edge) break;
            }
        }
        piece.push_back(exitAt(next));
        piece.push_back(holeAt(next));
        for (std::size_t k = 1; k + 1 < piece.size(); ++k)
            mesh->indices.insert(mesh->indices.end(), {piece[0], piece[k], piece[k + 1]});
    }
    return mesh;
}

double InkMesh::area() const {
    double sum = 0;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Point& a = points[indices[i]];
        const Point& b = points[indices[i + 1]];
        const Point& c = points[indices[i + 2]];
        sum += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    return sum;
}

}  // namespace platform
