// The player's car's top speed, which reaches beyond the race: the engine sample must
// sweep as far as the car can go (common/AudioLayout.h), and the test driver keeps its
// foot down up to it.
#pragma once

// Above this speed, in pixels per tick, accelerating brakes instead (race/Car.cpp), which
// holds the car just below it.
constexpr double GovernorSpeed = 3.15;
