// The byte scrambler of the game's .dat files and the installation checksum. The data
// generator includes this header too, so the game and its data can never disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace DataKeys {

// Unscrambling rotates a byte right by Rotation bits, then XORs it with Mix.
constexpr int Rotation = 3;        // R, 1 to 7
constexpr std::uint8_t Mix = 0x5A; // K
// The checksum starts at Seed and adds every Step-th unscrambled byte, modulo 256.
constexpr std::uint8_t Seed = 0x2C;     // S
constexpr int Step = 7;                 // M
constexpr std::uint8_t Expected = 0xB7; // E: what sprites/copyright.dat must sum to

constexpr std::uint8_t Unscramble(std::uint8_t b) {
    const std::uint8_t rotated = static_cast<std::uint8_t>((b >> Rotation) | (b << (8 - Rotation)));
    return static_cast<std::uint8_t>(rotated ^ Mix);
}

constexpr std::uint8_t Scramble(std::uint8_t b) {
    const std::uint8_t mixed = static_cast<std::uint8_t>(b ^ Mix);
    return static_cast<std::uint8_t>((mixed << Rotation) | (mixed >> (8 - Rotation)));
}

// The installation checksum of a file's unscrambled bytes. Position p counts from 1, so
// the bytes that count sit at indices Step-1, 2*Step-1, ...
inline std::uint8_t Checksum(const std::vector<std::uint8_t>& plain) {
    std::uint8_t sum = Seed;
    for (std::size_t i = Step - 1; i < plain.size(); i += Step) {
        sum = static_cast<std::uint8_t>(sum + plain[i]);
    }
    return sum;
}

} // namespace DataKeys
