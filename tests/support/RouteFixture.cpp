// The bare route fixture of the route and traffic tests.
#include "RouteFixture.h"

std::unique_ptr<TGameScreen> RouteOf(const std::vector<std::pair<int, int>>& tiles) {
    auto screen = std::make_unique<TGameScreen>();
    for (const auto& [x, y] : tiles) {
        TWaypoint& w = screen->Waypoints[screen->WaypointCount++];
        w.X = 64 * x + 32;
        w.Y = 64 * y + 32;
        w.RightStart = w.RightEnd = w.LeftStart = w.LeftEnd = {w.X, w.Y};
    }
    return screen;
}
