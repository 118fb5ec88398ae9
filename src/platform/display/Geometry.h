/*
 * Plane geometry in doubles: points, axis-aligned rectangles and affine matrices. A matrix carries
 * points, and through them rectangles, from one coordinate space to another; concat chains such
 * steps and inverted leads back. Every operation returns a new value and leaves its operands
 * unchanged.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

struct Point {
    double x = 0;
    double y = 0;
};

struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(double px, double py) const {
        // The right and bottom edges lie outside, so a point on the border between two adjoining
        // rectangles belongs to one only.
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    Rectangle intersection(const Rectangle& o) const {
        double l = std::max(x, o.x), t = std::max(y, o.y);
        double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // Rectangles that merely touch count as disjoint. The empty result keeps a position: {0,
        // 0, 10, 10} with {20, 0, 5, 5} gives {20, 0, 0, 0}.
        if (r <= l || b <= t) return {l, t, 0, 0};
        return {l, t, r - l, b - t};
    }
    Rectangle united(const Rectangle& o) const {
        // Empty rectangles still count: {0, 0, 0, 0} united with {10, 10, 5, 5} gives {0, 0, 15,
        // 15}.
        double l = std::min(x, o.x), t = std::min(y, o.y);
        double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
    bool operator==(const Rectangle&) const = default;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point transform(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    Point transform(const Point& p) const { return transform(p.x, p.y); }
    // this = this * then (apply this first, then `then`)
    Matrix concat(const Matrix& then) const {
        return {a * then.a + b * then.c,
                a * then.b + b * then.d,
                c * then.a + d * then.c,
                c * then.b + d * then.d,
                tx * then.a + ty * then.c + then.tx,
                tx * then.b + ty * then.d + then.ty};
    }
    Matrix inverted() const {
        double det = a * d - b * c;
        // A matrix that flattens the plane, such as a scale of 0, has no inverse; the identity is
        // returned instead.
        if (det == 0) return {};
        Matrix m;
        m.a = d / det;
        m.b = -b / det;
        m.c = -c / det;
        m.d = a / det;
        // Uses the inverted a to d, so those must be set first. For scale 2 and tx 10, m.a is 0.5
        // and m.tx is -5, which takes 10 back to 0.
        m.tx = -(m.a * tx + m.c * ty);
        m.ty = -(m.b * tx + m.d * ty);
        return m;
    }
    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix rotation(double r) {
        double cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // The bounds of a local rectangle after this transform.
    Rectangle transformRect(const Rectangle& r) const {
        // All four corners are needed, since rotation or a negative scale can make any of them the
        // outermost.
        Point p[4] = {transform(r.x, r.y), transform(r.right(), r.y), transform(r.x, r.bottom()),
                      transform(r.right(), r.bottom())};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (auto& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
};

}  // namespace platform
