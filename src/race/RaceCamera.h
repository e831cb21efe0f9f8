// The race's camera: where the player's car stands in the view, how the view zooms with
// speed, and how many tiles about the car the race draws. The race's drawing and the
// tests that stitch its frames into a map of the whole track both work from these.
#pragma once

#include "race/Car.h"

#include <cstdint>

// The player's car stands at this point of the view; the world is shifted around it.
constexpr std::int32_t ViewCarX = 200;
constexpr std::int32_t ViewCarY = 90;
// Tiles drawn either side of the window's centre tile: 19 x 19 in all.
constexpr std::int32_t TileReach = 9;

// The world is scaled by Scale about the screen's corner after the view point (ViewCarX,
// ViewCarY), where the player's car stands, has been moved to (OriginX, OriginY). The car
// so shows at screen (Scale * OriginX, Scale * OriginY). It zooms out as the car speeds up
// and moves it down the screen, so that more of the road ahead shows.
struct RaceCamera {
    float Scale;
    float OriginX;
    float OriginY;
};

inline RaceCamera CameraFor(const TCar& player) {
    return {2.0f - player.Speed / 10.0f, 200.0f, 160.0f + 30.0f * player.Speed};
}
