#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The pixels a frame's draws cover: on a software renderer that is what a
// frame costs. Every triangle handed to the GPU adds its area in the pixels of
// the target it lands in (the window or an offscreen picture), cut to that
// target and to the clip; a frame's fill is that sum over the window's area,
// in screens. Clears are not counted: they cost a fraction of a draw.
class FillCounter {
public:
    // A target's pixel rectangle, [left, right) x [top, bottom).
    struct Rect {
        double left = 0, top = 0, right = 0, bottom = 0;
    };

    // A new frame in a window of this many pixels.
    void beginFrame(double windowPixels);
    // Adds the triangles of `indices` (three a triangle) over 2D points that
    // start `stride` bytes apart at `xy` (x then y, in target pixels once
    // multiplied by `scaleX`, `scaleY`), cut to `clip`.
    void addTriangles(const float* xy, std::size_t stride, const std::uint16_t* indices,
                      std::size_t indexCount, double scaleX, double scaleY, const Rect& clip);

    double pixels() const { return pixels_; }
    // The frame's pixels over the window's: how many screens it filled.
    double screens() const { return windowPixels_ > 0 ? pixels_ / windowPixels_ : 0; }

    // A triangle's area inside a rectangle (exposed for its test).
    static double clippedArea(const double (&x)[3], const double (&y)[3], const Rect& clip);

private:
    double windowPixels_ = 0;
    double pixels_ = 0;
};

}  // namespace platform
