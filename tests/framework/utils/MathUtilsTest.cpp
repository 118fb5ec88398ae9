/*
 * Checks the numeric helpers: clamping, random numbers in a range, rounding to a multiple and
 * points on a quadratic Bezier curve. The two random tests depend on one shared source: the first
 * replaces it with fixed values and then clears it, so that the second gets varying draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "framework/utils/MathUtils.h"
#include "platform/app/Random.h"

TEST(MathUtilsTest, Clamping) {
    EXPECT_EQ(MathUtils::contrainNumberInRange(5, 0, 1), 1);
    EXPECT_EQ(MathUtils::contrainNumberInRange(-2, 0, 1), 0);
    EXPECT_EQ(MathUtils::contrainNumberInRange(0.5, 0, 1), 0.5);
    // NaN compares unequal even to itself, so EXPECT_EQ could not check that it passes through
    // instead of becoming a bound.
    EXPECT_TRUE(std::isnan(MathUtils::contrainNumberInRange(NAN, 0, 1)));
}

TEST(MathUtilsTest, RandomRangeRoundsBeforeScaling) {
    struct Case {
        double u;
        double low, high;
        bool round;
        double scale;
        double expected;
    };
    const Case cases[] = {
        {0.0, 3, 8, false, 1, 3},  {0.5, 3, 8, false, 1, 5.5},
        {0.5, 3, 8, true, 1, 6},  // 5.5 rounds up
        {0.09, 3, 8, true, 1, 3},  {0.999, 3, 8, true, 1, 8},
        {0.5, 3, 8, true, 0.5, 3}, {0.25, 0, 10, false, 0.1, 0.25},
    };
    for (const Case& c : cases) {
        platform::setRandomSource([&] { return c.u; });
        EXPECT_DOUBLE_EQ(MathUtils::getRandomNumberInRange(c.low, c.high, c.round, c.scale), c.expected)
            << "u=" << c.u << " range " << c.low << ".." << c.high;
    }
    // The last lambda still refers into cases, so it must be dropped before that array goes out of
    // scope.
    platform::setRandomSource(nullptr);
}

TEST(MathUtilsTest, RoundedRandomRangeStaysOnItsIntegers) {
    std::set<double> seen;
    // Rounding gives the end values 3 and 8 half the share of the inner ones, about 0.1 each, so
    // 2000 draws practically cannot miss one.
    for (int i = 0; i < 2000; ++i) seen.insert(MathUtils::getRandomNumberInRange(3, 8, true));
    EXPECT_EQ(seen, (std::set<double>{3, 4, 5, 6, 7, 8}));
    for (int i = 0; i < 100; ++i) ASSERT_EQ(MathUtils::getRandomNumberInRange(3, 3, true), 3);
}

TEST(MathUtilsTest, NearestMultiple) {
    struct Case {
        int input, of;
        bool high;
        int expected;
    };
    // Up means towards positive infinity, not away from zero: -7 goes up to -6 and down to -9. A
    // multiple of 0 returns the input.
    const Case cases[] = {{7, 3, true, 9},   {7, 3, false, 6},   {9, 3, true, 9}, {9, 3, false, 9},
                          {-7, 3, true, -6}, {-7, 3, false, -9}, {0, 5, true, 0}, {1, 0, true, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(MathUtils::getNearestMultiple(c.input, c.of, c.high), c.expected)
            << c.input << " to multiple of " << c.of << (c.high ? " up" : " down");
}

TEST(MathUtilsTest, QuadraticBezierTakesBothAnchorsFirst) {
    platform::Point a1{0, 0}, a2{100, 20}, control{40, 80};
    auto at0 = MathUtils::quadraticBezierPoint(0, a1, a2, control);
    auto at1 = MathUtils::quadraticBezierPoint(1, a1, a2, control);
    auto mid = MathUtils::quadraticBezierPoint(0.5, a1, a2, control);
    EXPECT_DOUBLE_EQ(at0.x, 0);
    EXPECT_DOUBLE_EQ(at0.y, 0);
    EXPECT_DOUBLE_EQ(at1.x, 100);
    EXPECT_DOUBLE_EQ(at1.y, 20);
    // At 0.5 the weights are 1/4, 1/2 and 1/4 with the control point in the middle, so x and y
    // both come to 45.
    EXPECT_DOUBLE_EQ(mid.x, (0 + 2 * 40 + 100) / 4.0);
    EXPECT_DOUBLE_EQ(mid.y, (0 + 2 * 80 + 20) / 4.0);
}
