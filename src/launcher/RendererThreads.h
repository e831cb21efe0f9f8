// How many rasterizer threads the launcher asks Mesa's software renderer for.
#pragma once

#include "launcher/Environment.h"

#include <optional>
#include <string>

// The value of LP_NUM_THREADS the game should get, or nothing to leave the environment as
// it is: a player's own setting always stands, and so does the game's one thread on a
// machine of fewer than four cores.
std::optional<std::string> RendererThreads(const Environment& player, unsigned cores);
