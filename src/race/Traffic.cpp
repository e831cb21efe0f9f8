// The route handlers that lead each traffic car from segment to segment.
//
// A car shuttles along segments 0 .. WaypointCount - 2 and back, turning round on the last
// segment at each end; forward it drives the left-hand lane, backward the right-hand lane
// from end to start, so that every car keeps to its own left.
#include "race/ScreenGame.h"

std::pair<std::int32_t, bool> TGameScreen::NextSegment(const TAutoCar& car) const {
    const std::int32_t i = car.WaypointIndex;
    if (car.Forward) {
        if (i + 1 < WaypointCount - 1) {
            return {i + 1, true};
        }
        return {WaypointCount - 2, false};
    }
    if (i - 1 >= 0) {
        return {i - 1, false};
    }
    return {0, true};
}

namespace {

// A route of fewer than two waypoints has no segment to hand out (such a track is refused
// when it loads); the handlers then leave the car where it is.
bool HasSegment(std::int32_t index, std::int32_t waypointCount) {
    return index >= 0 && index + 1 < waypointCount;
}

} // namespace

void TGameScreen::StartNextSegment(TAutoCar& car) {
    const auto [i, forward] = NextSegment(car);
    if (!HasSegment(i, WaypointCount)) {
        return;
    }
    car.WaypointIndex = i;
    const TWaypoint& w = Waypoints[i];
    if (forward) {
        car.SetSegment(w.LeftStart.X, w.LeftStart.Y, w.LeftEnd.X, w.LeftEnd.Y);
    } else {
        car.SetSegment(w.RightEnd.X, w.RightEnd.Y, w.RightStart.X, w.RightStart.Y);
    }
    car.Forward = forward;
}

void TGameScreen::PlanTurn(TAutoCar& car) {
    const std::int32_t i = car.WaypointIndex;
    const std::int32_t j = NextSegment(car).first;
    if (!HasSegment(i, WaypointCount) || !HasSegment(j, WaypointCount)) {
        return;
    }
    // Headings and compass angles both grow clockwise, so the difference turns Angle.
    std::int32_t t = Waypoints[j].Heading - Waypoints[i].Heading;
    while (t < -180) {
        t += 360;
    }
    while (t > 180) {
        t -= 360;
    }
    car.TurnStep = static_cast<float>(t / 10.0);
}
