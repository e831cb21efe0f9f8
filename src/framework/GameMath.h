// Small arithmetic helpers shared by the whole game: the one pseudo-random generator,
// rounding half to even, and the smaller/larger of two integers.
#pragma once

#include <cmath>
#include <cstdint>

// Nearest integer, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4). It relies on
// the default round-to-nearest mode, which the game never changes. 64 bits wide, because
// the route analysis compares results against the 32-bit range.
inline std::int64_t Round(double value) {
    return std::llrint(value);
}

// The process's one generator: a 32-bit linear congruential generator whose seed starts
// at 0, so every run draws the same sequence.
std::int32_t Random(std::int32_t n);
// The seam for tests and the fuzzer: puts the generator in a known state and returns the
// state it had, so that a caller can put it back.
std::uint32_t SetRandomSeed(std::uint32_t seed);

inline std::int32_t Min(std::int32_t a, std::int32_t b) {
    return a < b ? a : b;
}
inline std::int32_t Max(std::int32_t a, std::int32_t b) {
    return a > b ? a : b;
}
