// The game's one pseudo-random generator.
#include "framework/GameMath.h"

namespace {
// State of Random: 0 at process start and never seeded otherwise, so every run draws
// the same sequence (the first race after start-up always gets the same traffic).
std::uint32_t Seed = 0;
} // namespace

std::int32_t Random(std::int32_t n) {
    Seed = Seed * 134775813u + 1u;
    // The high half of the 64-bit product seed x n: a value in [0, n) for positive n.
    const std::int64_t product = static_cast<std::int64_t>(Seed) * static_cast<std::int64_t>(n);
    return static_cast<std::int32_t>(product >> 32);
}

std::uint32_t SetRandomSeed(std::uint32_t seed) {
    const std::uint32_t previous = Seed;
    Seed = seed;
    return previous;
}
