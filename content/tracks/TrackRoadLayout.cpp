// The track compiler's road step: the route's legs checked, the waypoints along them, the
// road piece of every tile the road touches, the cells the source sets by hand, and the
// check that the road only runs over open grass.
#include "tracks/TrackCompilerSteps.h"

#include "tracks/RoadPieces.h"

#include <algorithm>
#include <cstdlib>

namespace content {

namespace {

// Compares signs, not sizes, so (-7, 7) finds the direction that steps (-1, 1). CheckLegs rejects
// a zero move before calling, since the fallback 0 would look like a real direction.
int DirectionOf(int dx, int dy) {
    for (int d = 0; d < 8; ++d) {
        if (DirectionDx(d) == (dx > 0) - (dx < 0) && DirectionDy(d) == (dy > 0) - (dy < 0)) {
            return d;
        }
    }
    return 0;
}

} // namespace

// Turns the route points into legs, one fewer than the points: legs[i] runs from route[i] to
// route[i + 1] and carries the line of its end point. LayRoute relies on the rules checked here
// and does not test them again.
std::vector<Compiler::Leg> Compiler::CheckLegs() const {
    const auto& route = Parsed.Route;
    if (route.size() < 2) {
        Fail(route.empty() ? Parsed.RouteLine : route[0].Line,
             "the route needs at least two points, a start and a finish");
    }
    std::vector<Leg> legs;
    for (std::size_t i = 1; i < route.size(); ++i) {
        const TrackPoint a = route[i - 1].Tile;
        const TrackPoint b = route[i].Tile;
        const int dx = b.X - a.X;
        const int dy = b.Y - a.Y;
        const int line = route[i].Line;
        if (dx == 0 && dy == 0) {
            Fail(line, "route point " + Describe(b.X, b.Y) + " repeats the one before");
        }
        // A leg with both offsets set is at 45 degrees only when they are equally large: (5, -5)
        // passes, (5, 3) does not.
        if (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)) {
            Fail(line, "the leg from " + Describe(a.X, a.Y) + " to " + Describe(b.X, b.Y) +
                           " is not horizontal, vertical or at 45 degrees");
        }
        // The larger offset is the number of tile steps, also on a diagonal: (5, -5) is 5 steps,
        // not 10.
        legs.push_back({DirectionOf(dx, dy), std::max(std::abs(dx), std::abs(dy)), line});
    }
    if (IsDiagonal(legs.front().Direction)) {
        Fail(legs.front().Line, "the first leg must be horizontal or vertical (the start "
                                "piece)");
    }
    if (IsDiagonal(legs.back().Direction)) {
        Fail(legs.back().Line, "the last leg must be horizontal or vertical (the finish "
                               "piece)");
    }
    for (std::size_t i = 1; i < legs.size(); ++i) {
        // Directions count in steps of 45 degrees, and adding 8 keeps the remainder from going
        // negative: from 7 to 1 gives (1 - 7 + 8) % 8 = 2, a right angle. 1 and 7 are turns of 45
        // degrees to either side, 2 and 6 right angles.
        const int turn = (legs[i].Direction - legs[i - 1].Direction + 8) % 8;
        const TrackPoint at = route[i].Tile;
        const int line = route[i].Line;
        // Includes 4, a leg that doubles straight back over the one before.
        if (turn >= 3 && turn <= 5) {
            Fail(line, "the turn at " + Describe(at.X, at.Y) + " is sharper than 90 degrees");
        }
        // A right angle keeps a diagonal diagonal, so testing one leg is enough. On such a bend
        // both legs would spill onto the same inside tile: (0, 0), (1, 1), (2, 0) claims (1, 0)
        // twice, which LayRoute would refuse with a less helpful message.
        if ((turn == 2 || turn == 6) && IsDiagonal(legs[i].Direction)) {
            Fail(line, "the right-angle turn at " + Describe(at.X, at.Y) +
                           " joins two diagonal legs; put a straight leg between them");
        }
    }
    return legs;
}

// Adds the start once and then, for each leg, its points without the leg's own start, so a bend
// does not appear twice.
void Compiler::AddWaypoints(const std::vector<Leg>& legs) {
    TrackPoint at = Parsed.Route.front().Tile;
    Track.Waypoints.push_back(at);
    for (const Leg& leg : legs) {
        // Rounds up, then spreads the points evenly: a leg of 7 with spacing 3 gives (7 + 2) / 3 =
        // 3 pieces, at steps 2, 4 and 7. No gap exceeds the spacing, and the last step equals the
        // length, so every bend and the finish get a waypoint.
        const int pieces = (leg.Length + Parsed.Spacing - 1) / Parsed.Spacing;
        for (int j = 1; j <= pieces; ++j) {
            const int step = j * leg.Length / pieces;
            Track.Waypoints.push_back({at.X + step * DirectionDx(leg.Direction),
                                       at.Y + step * DirectionDy(leg.Direction)});
        }
        at = {at.X + leg.Length * DirectionDx(leg.Direction),
              at.Y + leg.Length * DirectionDy(leg.Direction)};
        // Checked after each leg, so the message names the leg that went over the limit.
        if (Track.Waypoints.size() > MaxTrackWaypoints) {
            Fail(leg.Line, "the route has more than 255 waypoints; raise the spacing");
        }
    }
}

// Works in three passes: the walk sets the arms, the diagonal steps add their wedges, and then
// each touched tile gets the road cell that fits. The wedges wait for the whole walk because they
// must be compared with the arms of later tiles too.
void Compiler::LayRoute() {
    const std::vector<Leg> legs = CheckLegs();
    AddWaypoints(legs);

    // Walk the route tile by tile, giving each tile its arms.
    std::array<std::array<int, MapTiles>, MapTiles> arms{};
    // For each tile, a bit for each of its corners that holds a wedge.
    std::array<std::array<int, MapTiles>, MapTiles> corners{};
    RoadLine = {};
    TrackPoint at = Parsed.Route.front().Tile;
    Track.RouteTiles.push_back(at);
    // A non-zero RoadLine also marks a tile as visited, so the start is entered before the walk;
    // otherwise a route could return to it unnoticed.
    RoadLine[at.Y][at.X] = Parsed.Route.front().Line;
    for (const Leg& leg : legs) {
        for (int step = 0; step < leg.Length; ++step) {
            const TrackPoint next{at.X + DirectionDx(leg.Direction),
                                  at.Y + DirectionDy(leg.Direction)};
            if (RoadLine[next.Y][next.X] != 0) {
                Fail(leg.Line, "the road crosses itself at tile " + Describe(next.X, next.Y));
            }
            // A step leaves one tile and enters the next from the opposite side, four directions
            // on. Tiles along the way and at bends end up with two arms, the start and the finish
            // with one.
            arms[at.Y][at.X] |= ArmBit(leg.Direction);
            arms[next.Y][next.X] |= ArmBit(leg.Direction + 4);
            RoadLine[next.Y][next.X] = leg.Line;
            Track.RouteTiles.push_back(next);
            at = next;
        }
    }

    // A diagonal step passes through a tile corner and spills onto the two tiles that
    // share it: each gets a wedge of road in that corner.
    for (std::size_t i = 1; i < Track.RouteTiles.size(); ++i) {
        const TrackPoint a = Track.RouteTiles[i - 1];
        const TrackPoint b = Track.RouteTiles[i];
        const int dx = b.X - a.X;
        const int dy = b.Y - a.Y;
        if (dx == 0 || dy == 0) {
            continue;
        }
        // In corner coordinates, where tile (x, y) spans x to x + 1 and y to y + 1. A step from
        // (10, 10) to (11, 9) passes corner (11, 10), and the tiles beside it are (11, 10) and
        // (10, 9).
        const TrackPoint corner{a.X + (dx > 0 ? 1 : 0), a.Y + (dy > 0 ? 1 : 0)};
        const TrackPoint sides[2] = {{a.X + dx, a.Y}, {a.X, a.Y + dy}};
        for (const TrackPoint& side : sides) {
            if (side.X < 0 || side.X >= MapTiles || side.Y < 0 || side.Y >= MapTiles) {
                continue;
            }
            // Numbers a tile's corners 0 to 3 as row * 2 + column. In the step above, corner (11,
            // 10) is number 0 of tile (11, 10), bit 1, and number 3 of tile (10, 9), bit 8.
            const int bit = 1 << ((corner.Y - side.Y) * 2 + (corner.X - side.X));
            // A tile takes one wedge and no arms besides; anything already there means two
            // stretches of road touch.
            if (arms[side.Y][side.X] != 0 || corners[side.Y][side.X] != 0) {
                Fail(RoadLine[b.Y][b.X],
                     "the road runs too close to itself at tile " + Describe(side.X, side.Y));
            }
            corners[side.Y][side.X] |= bit;
            // Gives the wedge tile a source line too, so that later errors about it can name the
            // leg it came from.
            RoadLine[side.Y][side.X] = RoadLine[b.Y][b.X];
        }
    }

    for (int y = 0; y < MapTiles; ++y) {
        for (int x = 0; x < MapTiles; ++x) {
            if (arms[y][x] == 0 && corners[y][x] == 0) {
                continue;
            }
            // Exactly one of the two masks is non-zero here, since the pass above refuses a wedge
            // on a tile that has arms or another wedge.
            const RoadPiece piece{static_cast<std::uint8_t>(arms[y][x]),
                                  static_cast<std::uint8_t>(corners[y][x])};
            int col = 0;
            int row = 0;
            if (!FindRoadCell(piece, col, row)) {
                Fail(RoadLine[y][x], "no road piece fits tile " + Describe(x, y));
            }
            // Only the overlay fields change; the terrain chosen earlier stays beneath the road.
            TTrackCell& cell = Track.Cells[y][x];
            cell.OverlaySheet = SheetRoads;
            cell.OverlayCol = static_cast<std::uint8_t>(col);
            cell.OverlayRow = static_cast<std::uint8_t>(row);
        }
    }
}

// Runs after LayRoute, so a hand-set cell replaces a laid one, and before CheckRoadGround, so the
// result is still checked. Entries apply in source order: the last one for a tile's terrain or
// road wins. Waypoints and RouteTiles do not change.
void Compiler::ApplyOverrides() {
    for (const CellOverride& o : Parsed.Overrides) {
        // ParseDirective accepted any whole numbers, so the tile must be checked before it indexes
        // the grids below.
        if (o.X < 0 || o.X >= MapTiles || o.Y < 0 || o.Y >= MapTiles) {
            Fail(o.Line, "tile " + Describe(o.X, o.Y) + " is outside the map (0 to 63)");
        }
        if (o.Sheet < 0 || o.Sheet > SheetRoads) {
            Fail(o.Line, "sheet " + std::to_string(o.Sheet) +
                             " does not exist (0 grass on water, 1 hills on grass, 2 rocks "
                             "on hills, 3 roads)");
        }
        const int columns = o.Sheet == SheetRoads ? RoadSheetColumns : TerrainSheetColumns;
        const int rows = o.Sheet == SheetRoads ? RoadSheetRows : TerrainSheetRows;
        if (o.Col < 0 || o.Col >= columns || o.Row < 0 || o.Row >= rows) {
            Fail(o.Line, "cell " + Describe(o.Col, o.Row) + " is outside sheet " +
                             std::to_string(o.Sheet) + " (" + std::to_string(columns) + " x " +
                             std::to_string(rows) + " cells)");
        }
        TTrackCell& cell = Track.Cells[o.Y][o.X];
        if (o.Sheet == SheetRoads) {
            cell.OverlaySheet = SheetRoads;
            cell.OverlayCol = static_cast<std::uint8_t>(o.Col);
            cell.OverlayRow = static_cast<std::uint8_t>(o.Row);
            // The tile may lie off the route and have no line yet; CheckRoadGround needs one for
            // its messages.
            RoadLine[o.Y][o.X] = o.Line;
        } else {
            // Road on the tile stays, and CheckRoadGround then judges it by this new terrain cell.
            cell.TerrainSheet = static_cast<std::uint8_t>(o.Sheet);
            cell.TerrainCol = static_cast<std::uint8_t>(o.Col);
            cell.TerrainRow = static_cast<std::uint8_t>(o.Row);
        }
    }
}

// The road's mask says where the road is, but whether a car may be there at all is
// the terrain's: road is only laid over open grass.
void Compiler::CheckRoadGround() const {
    for (int y = 0; y < MapTiles; ++y) {
        for (int x = 0; x < MapTiles; ++x) {
            const TTrackCell& cell = Track.Cells[y][x];
            if (cell.OverlaySheet != SheetRoads) {
                continue;
            }
            // The sheet alone is not enough, as it also holds the cells where grass meets water;
            // only the cell at UpperLandColumn, UpperLandRow counts as all grass.
            const bool openGrass = cell.TerrainSheet == SheetGrassOnWater &&
                                   cell.TerrainCol == UpperLandColumn &&
                                   cell.TerrainRow == UpperLandRow;
            if (!openGrass) {
                Fail(RoadLine[y][x], "the road at tile " + Describe(x, y) +
                                         " is not over open grass (water, hills and rocks "
                                         "cannot be driven on)");
            }
            // Scenery was placed before the road was laid, so a clash between them comes to light
            // here.
            if (cell.Scenery != SceneryNone) {
                Fail(RoadLine[y][x], "the road at tile " + Describe(x, y) + " runs into scenery");
            }
        }
    }
}

} // namespace content
