#pragma once

#include "platform/display/Geometry.h"

class MathUtils {
public:
    static constexpr double RADIAN_CIRCLE = 6.283185307179586;

    // A NaN input passes through unchanged.
    static double contrainNumberInRange(double input, double lowConstrained, double highConstrained);
    // u * (high - low) + low with u from the runtime's unseeded generator; rounded
    // (halves up) when asked, and scaled after the rounding.
    static double getRandomNumberInRange(double low, double high, bool round = false, double scale = 1);
    // The nearest multiple of multipleOf at or above (highSide) or at or below the input.
    // multipleOf 0 has no multiple: the input comes back unchanged.
    static int getNearestMultiple(int inputNumber, int multipleOf, bool highSide);
    // The point at parameter value of the quadratic Bezier from anchor1 to anchor2
    // with the control point last.
    static platform::Point quadraticBezierPoint(double value, const platform::Point& anchor1,
                                                const platform::Point& anchor2,
                                                const platform::Point& control);
};
