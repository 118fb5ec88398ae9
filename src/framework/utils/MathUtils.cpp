/*
 * Number helpers for clamping, random values, snapping to multiples and points on a curve.
 */
#include "framework/utils/MathUtils.h"

#include <cmath>

#include "platform/app/Random.h"

double MathUtils::contrainNumberInRange(double input, double lowConstrained, double highConstrained) {
    if (input < lowConstrained) return lowConstrained;
    if (input > highConstrained) return highConstrained;
    return input;
}

double MathUtils::getRandomNumberInRange(double low, double high, bool round, double scale) {
    double r = platform::randomNumber() * (high - low) + low;
    // Rounding before scaling keeps results on multiples of scale: 2.6 with scale 10 gives 30, not
    // 26.
    if (round) r = std::floor(r + 0.5);
    return r * scale;
}

int MathUtils::getNearestMultiple(int inputNumber, int multipleOf, bool highSide) {
    // Remainder by zero is undefined, so this exit must come before the loop, which walks 7 up to
    // 10 or down to 5 for multiples of 5.
    if (multipleOf == 0) return inputNumber;
    // C++'s remainder takes the sign of the dividend, so negative inputs step the
    // same way as positive ones.
    while (inputNumber % multipleOf != 0) inputNumber += highSide ? 1 : -1;
    return inputNumber;
}

platform::Point MathUtils::quadraticBezierPoint(double value, const platform::Point& anchor1,
                                                const platform::Point& anchor2,
                                                const platform::Point& control) {
    // value is not clamped; at 0.5 the three weights are 0.25, 0.5 and 0.25.
    double u = 1 - value;
    return {u * u * anchor1.x + 2 * u * value * control.x + value * value * anchor2.x,
            u * u * anchor1.y + 2 * u * value * control.y + value * value * anchor2.y};
}
