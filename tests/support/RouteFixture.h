// A race screen whose only content is a route through the centres of the given tiles, with
// every lane point at its waypoint's centre until ComputeLanes places them.
#pragma once

#include "race/ScreenGame.h"

#include <memory>
#include <utility>
#include <vector>

std::unique_ptr<TGameScreen> RouteOf(const std::vector<std::pair<int, int>>& tiles);
