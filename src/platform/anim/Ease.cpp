/*
 * Computes easing curves, with one basic formula per family and the other forms derived from it.
 * The out template turns a curve half a turn about its centre, and inOut joins a half-size curve
 * to its turned copy. The bounce family starts from its out form, the others from their in form.
 * The custom curve is a closure that solves a Bezier segment for t on each call.
 */
#include "platform/anim/Ease.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace platform {

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kBackOvershoot = 1.70158;

// The in-out form made from an in curve.
template <double (*In)(double)>
double inOut(double t) {
    // With quadIn, 0.25 gives In(0.5) / 2 = 0.125 and 0.75 gives 1 - 0.125 = 0.875; both halves
    // meet at 0.5.
    return t < 0.5 ? In(2 * t) / 2 : 1 - In(2 - 2 * t) / 2;
}
template <double (*In)(double)>
double out(double t) {
    // With quadIn, 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
    return 1 - In(1 - t);
}
}  // namespace

double Ease::linear(double t) {
    return t;
}
double Ease::quadIn(double t) {
    return t * t;
}
double Ease::quadOut(double t) {
    return out<quadIn>(t);
}
double Ease::quadInOut(double t) {
    return inOut<quadIn>(t);
}
double Ease::cubicIn(double t) {
    return t * t * t;
}
double Ease::cubicOut(double t) {
    return out<cubicIn>(t);
}
double Ease::cubicInOut(double t) {
    return inOut<cubicIn>(t);
}
double Ease::quartIn(double t) {
    return t * t * t * t;
}
double Ease::quartOut(double t) {
    return out<quartIn>(t);
}
double Ease::quartInOut(double t) {
    return inOut<quartIn>(t);
}
double Ease::quintIn(double t) {
    return t * t * t * t * t;
}
double Ease::quintOut(double t) {
    return out<quintIn>(t);
}
double Ease::quintInOut(double t) {
    return inOut<quintIn>(t);
}
double Ease::sineIn(double t) {
    return 1 - std::cos(t * kPi / 2);
}
double Ease::sineOut(double t) {
    return out<sineIn>(t);
}
double Ease::sineInOut(double t) {
    return inOut<sineIn>(t);
}
// Exact at both ends: the exponential alone would leave a 0.1 % step at 0.
double Ease::expoIn(double t) {
    return t <= 0 ? 0 : (t >= 1 ? 1 : std::pow(2, 10 * (t - 1)));
}
double Ease::expoOut(double t) {
    return out<expoIn>(t);
}
double Ease::expoInOut(double t) {
    return inOut<expoIn>(t);
}
double Ease::circIn(double t) {
    // The clamp keeps the root real if t lands slightly above 1, where a negative argument would
    // give NaN.
    return 1 - std::sqrt(std::max(0.0, 1 - t * t));
}
double Ease::circOut(double t) {
    return out<circIn>(t);
}
double Ease::circInOut(double t) {
    return inOut<circIn>(t);
}
double Ease::backIn(double t) {
    // The result is negative early on: at 0.5 it is about -0.088, so the value first moves
    // backwards.
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}
double Ease::backOut(double t) {
    return out<backIn>(t);
}
double Ease::backInOut(double t) {
    return inOut<backIn>(t);
}

double Ease::bounceOut(double t) {
    // Four falling arcs, each a parabola, the last ones ever smaller.
    constexpr double k = 7.5625, d = 2.75;
    // k equals d squared, so this arc reaches exactly 1 at t = 1 / d. The added constants make the
    // later arcs meet at 1 too: the second has 0.25 + 0.75 at both its ends.
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return k * t * t + 0.984375;
}
double Ease::bounceIn(double t) {
    // Turning a curve twice restores it, so out also makes the in form from the out form.
    return out<bounceOut>(t);
}
double Ease::bounceInOut(double t) {
    return inOut<bounceIn>(t);
}

double Ease::elasticIn(double t) {
    // The formula leaves about -0.0005 at 0, so both ends are returned exactly.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr double period = 0.3;
    return -std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - period / 4) * 2 * kPi / period);
}
double Ease::elasticOut(double t) {
    return out<elasticIn>(t);
}
double Ease::elasticInOut(double t) {
    return inOut<elasticIn>(t);
}

EaseFunction Ease::custom(std::vector<Point> controlPoints) {
    if (controlPoints.size() < 3) return linear;
    // Leftover points that do not fill a segment are cut off: seven points become six.
    controlPoints.resize(controlPoints.size() / 3 * 3);
    // Copies of the returned function share this one read-only list.
    auto points = std::make_shared<const std::vector<Point>>(std::move(controlPoints));
    return [points](double t) {
        const std::vector<Point>& p = *points;
        if (t <= 0) return 0.0;
        Point start{0, 0};
        for (std::size_t i = 0; i < p.size(); i += 3) {
            const Point& c1 = p[i];
            const Point& c2 = p[i + 1];
            const Point& end = p[i + 2];
            // The last segment also takes any t beyond its end, so the search always settles on a
            // segment.
            bool last = i + 3 == p.size();
            if (t > end.x && !last) {
                start = end;
                continue;
            }
            auto bezier = [](double a, double b, double c, double d, double s) {
                double r = 1 - s;
                return r * r * r * a + 3 * r * r * s * b + 3 * r * s * s * c + s * s * s * d;
            };
            // x grows along the segment: find its parameter by bisection.
            double lo = 0, hi = 1;
            // Forty halvings narrow the parameter to 2^-40 of the segment.
            for (int step = 0; step < 40; ++step) {
                double mid = (lo + hi) / 2;
                if (bezier(start.x, c1.x, c2.x, end.x, mid) < t) {
                    lo = mid;
                } else {
                    hi = mid;
                }
            }
            return bezier(start.y, c1.y, c2.y, end.y, (lo + hi) / 2);
        }
        return 1.0;
    };
}

}  // namespace platform
