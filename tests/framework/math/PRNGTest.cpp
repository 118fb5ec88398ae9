#include <gtest/gtest.h>

#include <vector>

#include "framework/math/PRNG.h"

TEST(PRNGTest, FollowsTheMinimalStandardSequence) {
    PRNG prng;
    EXPECT_EQ(prng.seed, 1u);
    EXPECT_EQ(prng.nextInt(), 16807u);
    EXPECT_EQ(prng.nextInt(), 282475249u);  // 16807^2 mod (2^31 - 1)
    EXPECT_EQ(prng.nextInt(), 1622650073u);
    for (int i = 4; i <= 10000; ++i) prng.nextInt();
    // The published check value: the ten-thousandth output from seed 1.
    EXPECT_EQ(prng.seed, 1043618065u);
}

TEST(PRNGTest, LargeSeedsNeedTheFullProduct) {
    // 2^31 - 2 times 16807 overflows 32 bits; the result must still be exact.
    PRNG prng;
    prng.seed = 2147483646u;
    EXPECT_EQ(prng.nextInt(), 2147483647u - 16807u);
}

TEST(PRNGTest, NoteTypeSeedGivesItsFirstDouble) {
    PRNG prng;
    prng.seed = 54321;
    double d = prng.nextDouble();
    EXPECT_EQ(prng.seed, (54321ull * 16807ull) % 2147483647ull);
    EXPECT_DOUBLE_EQ(d, static_cast<double>(prng.seed) / 2147483647.0);
    EXPECT_NEAR(d, 0.4251, 1e-4);
}

TEST(PRNGTest, IntRangeFromSeedOne) {
    PRNG prng;
    std::vector<std::uint32_t> got;
    for (int i = 0; i < 5; ++i) got.push_back(prng.nextIntRange(1, 6));
    EXPECT_EQ(got, (std::vector<std::uint32_t>{1, 1, 5, 3, 4}));
}

TEST(PRNGTest, IntRangeStaysInsideAndCoversTheEnds) {
    PRNG prng;
    prng.seed = 54321;
    int counts[4] = {};
    for (int i = 0; i < 40000; ++i) {
        std::uint32_t v = prng.nextIntRange(0, 3);
        ASSERT_LE(v, 3u);
        ++counts[v];
    }
    // Each value gets about a quarter, the ends included.
    for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

TEST(PRNGTest, DoubleRangeAndDegenerateSeeds) {
    PRNG prng;
    prng.seed = 54321;
    PRNG twin;
    twin.seed = 54321;
    EXPECT_DOUBLE_EQ(prng.nextDoubleRange(10, 20), 10 + 10 * twin.nextDouble());

    // 0 and the modulus itself collapse to 0 for good.
    for (std::uint32_t bad : {0u, 2147483647u}) {
        PRNG p;
        p.seed = bad;
        EXPECT_EQ(p.nextInt(), 0u);
        EXPECT_EQ(p.nextInt(), 0u);
    }
}
