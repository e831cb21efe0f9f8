// The size of the game's picture, in pixels: its window at the game's own size, and the
// unit the launcher scales the window by.
#pragma once

#include <cstdint>

constexpr std::int32_t ScreenWidth = 800;
constexpr std::int32_t ScreenHeight = 600;
