// The game's shared arithmetic: rounding half to even, and the one pseudo-random
// generator with its fixed sequence.
#include "framework/GameMath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

TEST(GameMath, RoundGoesHalfToEven) {
    const std::pair<double, std::int64_t> cases[] = {
        {2.5, 2},    {3.5, 4},   {0.5, 0},
        {1.5, 2},    {-2.5, -2}, {-3.5, -4},
        {2.4999, 2}, {-0.6, -1}, {4294967296.5, 4294967296},
        {7.0, 7}};
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(Round(value), expected) << value;
    }
}

TEST(GameMath, RandomIsTheFixedLinearCongruentialSequence) {
    const std::uint32_t saved = RandomSeed();
    SetRandomSeed(0);
    // Worked by hand: seed 1, 134775814, 3698175007, ... times 100, high 32 bits.
    const std::int32_t expected[] = {0, 3, 86, 20, 27, 67};
    for (const std::int32_t value : expected) {
        EXPECT_EQ(Random(100), value);
    }
    SetRandomSeed(0);
    Random(7);
    Random(7);
    EXPECT_EQ(RandomSeed(), 134775814u);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(Random(1), 0);
        const std::int32_t big = Random(2000000000);
        EXPECT_GE(big, 0);
        EXPECT_LT(big, 2000000000);
    }
    SetRandomSeed(saved);
}

} // namespace
