#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/display/Geometry.h"

namespace platform {

// An easing curve maps a tween's progress in [0, 1] to the share of the change
// applied; every curve gives 0 at 0 and 1 at 1 (back and elastic overshoot between).
using EaseFunction = std::function<double(double)>;

class Ease {
public:
    static double linear(double t);
    static double quadIn(double t);
    static double quadOut(double t);
    static double quadInOut(double t);
    static double cubicIn(double t);
    static double cubicOut(double t);
    static double cubicInOut(double t);
    static double quartIn(double t);
    static double quartOut(double t);
    static double quartInOut(double t);
    static double quintIn(double t);
    static double quintOut(double t);
    static double quintInOut(double t);
    static double sineIn(double t);
    static double sineOut(double t);
    static double sineInOut(double t);
    static double expoIn(double t);
    static double expoOut(double t);
    static double expoInOut(double t);
    static double circIn(double t);
    static double circOut(double t);
    static double circInOut(double t);
    static double backIn(double t);
    static double backOut(double t);
    static double backInOut(double t);
    static double bounceIn(double t);
    static double bounceOut(double t);
    static double bounceInOut(double t);
    static double elasticIn(double t);
    static double elasticOut(double t);
    static double elasticInOut(double t);

    // A curve drawn through cubic Bezier segments from (0, 0): the points come
    // in threes (first control, second control, end of the segment), the last
    // end should be (1, 1). x must not go backwards along the curve. Fewer than
    // three points give the linear curve.
    static EaseFunction custom(std::vector<Point> controlPoints);
};

}  // namespace platform
