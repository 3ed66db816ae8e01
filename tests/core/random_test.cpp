/*
 * Checks the generator at two levels: the raw 32-bit outputs for known seeds, and the integer and
 * float mappings built on them. Fixed values guard reproducibility, while the loops check bounds
 * and distribution. All seeds are constants, so the statistical tests give the same result on
 * every run.
 */
#include "platform/core/random.h"

#include <climits>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace kvx {
namespace {

TEST(Random, Seed42GivesThePcg32ReferenceOutputs) {
    Random r(42);
    const uint32_t want[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u,
                             0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    for (uint32_t w : want) EXPECT_EQ(r.next_u32(), w);
}

// Fixed values for seed 1, so a change to the generator or to a mapping is noticed.
TEST(Random, MappingsAreFixedForASeed) {
    Random r(1);
    // Integers and floats are drawn from one generator in turn, so the expected floats also depend
    // on how many raw values the eight integer draws used up.
    const int ints[] = {77, 40, 59, 44, 82, 47, 56, 97};
    for (int w : ints) EXPECT_EQ(r.range_int(100), w);
    const float floats[] = {-0.721385121f, -0.0701974109f, -0.287551135f, -0.328628987f,
                            0.0316410698f};
    for (float w : floats) EXPECT_FLOAT_EQ(r.range_float(-1.0f, 1.0f), w);
}

TEST(Random, SameSeedSameSequence) {
    Random a(7), b(7), c(8);
    std::vector<uint32_t> first;
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const uint32_t x = a.next_u32();
        first.push_back(x);
        EXPECT_EQ(x, b.next_u32());
        differs |= x != c.next_u32();
    }
    EXPECT_TRUE(differs);
    a.seed(7);  // reseeding starts over
    for (uint32_t x : first) EXPECT_EQ(a.next_u32(), x);
}

TEST(Random, IntRangesExcludeTheTop) {
    Random r(3);
    // An empty or reversed range returns its lower argument instead of failing: 0 for a single
    // bound, 9 for (9, 2).
    EXPECT_EQ(r.range_int(0), 0);
    EXPECT_EQ(r.range_int(-5), 0);
    EXPECT_EQ(r.range_int(4, 4), 4);
    EXPECT_EQ(r.range_int(9, 2), 9);
    bool seen[10] = {};
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(r.range_int(1), 0);
        const int a = r.range_int(3);
        ASSERT_GE(a, 0);
        ASSERT_LT(a, 3);
        const int b = r.range_int(-5, 5);
        ASSERT_GE(b, -5);
        ASSERT_LT(b, 5);
        // Shifts -5..4 onto the indices 0..9.
        seen[b + 5] = true;
    }
    for (bool s : seen) EXPECT_TRUE(s);  // both ends reached, 5 never
    // The width of this range, 2^32 - 1, does not fit in an int, so it must be computed unsigned.
    for (int i = 0; i < 100; ++i) EXPECT_LT(r.range_int(INT_MIN, INT_MAX), INT_MAX);
}

TEST(Random, FloatRangesIncludeBothEnds) {
    Random r(5);
    for (int i = 0; i < 1000; ++i) {
        const float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        const float f = r.range_float(2.0f, -3.0f);  // reversed bounds
        ASSERT_GE(f, -3.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_EQ(r.range_float(1.5f, 1.5f), 1.5f);
    // Between two neighbouring floats both must come up: the top is reachable.
    const float lo = 1.0f, hi = std::nextafter(1.0f, 2.0f);
    int low = 0, high = 0;
    for (int i = 0; i < 200; ++i) {
        const float f = r.range_float(lo, hi);
        ASSERT_TRUE(f == lo || f == hi);
        (f == lo ? low : high)++;
    }
    EXPECT_GT(low, 0);
    EXPECT_GT(high, 0);
}

TEST(Random, DrawsAreRoughlyUniform) {
    Random r(11);
    constexpr int kDraws = 100000, kBuckets = 10;
    int ints[kBuckets] = {}, floats[kBuckets] = {};
    for (int i = 0; i < kDraws; ++i) {
        ints[r.range_int(kBuckets)]++;
        // value() can return exactly 1, which would give index 10, so the top is folded into the
        // last bucket.
        floats[std::min(kBuckets - 1, int(r.value() * kBuckets))]++;
    }
    for (int i = 0; i < kBuckets; ++i) {
        // About 10000 are expected with a standard deviation near 95, so 1000 leaves ample room.
        EXPECT_NEAR(ints[i], kDraws / kBuckets, 1000) << "int bucket " << i;
        EXPECT_NEAR(floats[i], kDraws / kBuckets, 1000) << "float bucket " << i;
    }
}

TEST(Random, LargeIntRangesAreUnbiased) {
    // Span 3 * 2^30: a plain modulo would put half of all draws in the lowest third.
    Random r(13);
    constexpr int kDraws = 30000;
    int lowest_third = 0;
    for (int i = 0; i < kDraws; ++i) {
        // The lowest third ends at INT_MIN + 2^30 and should receive 10000 of the draws. The
        // biased mapping would give about 15000, far outside the margin of 600.
        if (r.range_int(INT_MIN, 1 << 30) < INT_MIN + (1 << 30)) ++lowest_third;
    }
    EXPECT_NEAR(lowest_third, kDraws / 3, 600);
}

}  // namespace
}  // namespace kvx
