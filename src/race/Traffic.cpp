// The route handlers that lead each traffic car from segment to segment.
#include "race/ScreenGame.h"

std::pair<std::int32_t, bool> TGameScreen::NextSegment(const TAutoCar& car) const {
    return {car.WaypointIndex, car.Forward};
}
void TGameScreen::StartNextSegment(TAutoCar&) {}
void TGameScreen::PlanTurn(TAutoCar&) {}
