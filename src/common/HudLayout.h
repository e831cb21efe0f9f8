// Where the race's instruments stand, shared by the race, which draws them, and the art
// generator, which paints the panel around them (the dial's ticks, the wheel's hollow,
// the damage bar's slot). The race draws them at twice their size in a 400 x 300 space
// over the 800 x 600 screen.
#pragma once

#include "common/MathConstants.h"

namespace hud {

constexpr int Scale = 2;
constexpr int Width = 400;
constexpr int Height = 300;

// The panel's top-left; it runs to the right edge of the space.
constexpr int PanelX = 120;
constexpr int PanelY = 236;
// The steering wheel's centre: only its upper half shows.
constexpr int WheelX = 200;
constexpr int WheelY = 300;
// The speedometer needle's pivot and length.
constexpr int NeedleX = 282;
constexpr int NeedleY = 274;
constexpr int NeedleLength = 12;
// The damage label, and the bar under it.
constexpr int DamageLabelX = 329;
constexpr int DamageLabelY = 260;
constexpr int DamageBarX = 337;
constexpr int DamageBarY = 278;
constexpr int DamageBarWidth = 50;
constexpr int DamageBarHeight = 8;

// The needle's direction at a speed, in radians, y downward: 70 degrees of the dial per
// unit of speed, from a rest position left and a little down.
inline float NeedleAngle(float speed) {
    return speed * 70.0f * static_cast<float>(Pi) / 180.0f - static_cast<float>(Pi) - 0.5f;
}

} // namespace hud
