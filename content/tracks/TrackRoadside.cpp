// The track compiler's roadside step: the boards that warn of the right-angle bends, and
// the open ground a car needs to stop past the finish.
#include "tracks/TrackCompilerSteps.h"

#include "TileLayout.h"

namespace content {

namespace {

// Keeps only the direction of the move, -1, 0 or 1 on each axis: from (5, 9) to (2, 9) gives {-1,
// 0}. Equal tiles give {0, 0}.
TrackPoint Step(const TrackPoint& from, const TrackPoint& to) {
    return {(to.X > from.X) - (to.X < from.X), (to.Y > from.Y) - (to.Y < from.Y)};
}

} // namespace

// Tiles off the map count as not open, so callers may pass neighbours of edge tiles unchecked.
bool Compiler::IsOpenGrass(int x, int y) const {
    if (x < 0 || y < 0 || x >= MapTiles || y >= MapTiles) {
        return false;
    }
    const TTrackCell& cell = Track.Cells[y][x];
    return cell.TerrainSheet == SheetGrassOnWater && cell.TerrainCol == UpperLandColumn &&
           cell.TerrainRow == UpperLandRow && cell.Scenery == SceneryNone &&
           cell.OverlaySheet != SheetRoads;
}

void Compiler::PlaceBendWarnings() {
    const std::vector<TrackPoint>& tiles = Track.RouteTiles;
    // Each bend needs a tile before and after it. Writing k + 1 < size, not k < size - 1, keeps an
    // empty route from wrapping round.
    for (std::size_t k = 1; k + 1 < tiles.size(); ++k) {
        const TrackPoint in = Step(tiles[k - 1], tiles[k]);
        const TrackPoint out = Step(tiles[k], tiles[k + 1]);
        // A right angle: both steps straight and at right angles to each other.
        const bool rightAngle = (in.X == 0) != (in.Y == 0) && (out.X == 0) != (out.Y == 0) &&
                                in.X * out.X + in.Y * out.Y == 0;
        // A bend too near the start gets no board, which also keeps the unsigned k -
        // BendWarningLead from going below zero.
        if (!rightAngle || k < static_cast<std::size_t>(BendWarningLead)) {
            continue;
        }
        // The side of the road away from the turn, then the side towards it.
        const TrackPoint at = tiles[k - BendWarningLead];
        // Going {1, 0} and turning to {0, 1}, with at = (10, 5), outside is (10, 4) and inside
        // (10, 6).
        const TrackPoint outside{at.X - out.X, at.Y - out.Y};
        const TrackPoint inside{at.X + out.X, at.Y + out.Y};
        const TrackPoint* board = IsOpenGrass(outside.X, outside.Y) ? &outside
                                  : IsOpenGrass(inside.X, inside.Y) ? &inside
                                                                    : nullptr;
        // Fail must not return, as board is dereferenced below. It is given the bend's road line,
        // not the board's tile.
        if (board == nullptr) {
            Fail(RoadLine[tiles[k].Y][tiles[k].X],
                 "the bend at tile " + Describe(tiles[k].X, tiles[k].Y) +
                     " needs open grass for its warning board at tile " +
                     Describe(outside.X, outside.Y) + " or " + Describe(inside.X, inside.Y));
        }
        // Later IsOpenGrass calls read this changed cell.
        TTrackCell& cell = Track.Cells[board->Y][board->X];
        cell.TerrainSheet = BendWarningSheet;
        cell.TerrainCol = static_cast<std::uint8_t>(CellColumn(SpareCellMask));
        cell.TerrainRow = static_cast<std::uint8_t>(CellRow(SpareCellMask));
    }
}

void Compiler::CheckFinishRunOut() const {
    const std::vector<TrackPoint>& tiles = Track.RouteTiles;
    const TrackPoint finish = tiles.back();
    // Needs a route of at least two tiles; the last step sets the direction checked.
    const TrackPoint way = Step(tiles[tiles.size() - 2], finish);
    // With the finish at (20, 8) and way {1, 0}, this checks (21, 8), (22, 8) and on. Leaving the
    // map fails too.
    for (int i = 1; i <= FinishRunOut; ++i) {
        const int x = finish.X + i * way.X;
        const int y = finish.Y + i * way.Y;
        if (!IsOpenGrass(x, y)) {
            Fail(RoadLine[finish.Y][finish.X],
                 "a car braking at the finish needs open grass past it, and tile " +
                     Describe(x, y) + " is not");
        }
    }
}

} // namespace content
