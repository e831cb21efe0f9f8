// The road sheet: which of its RoadSheetColumns x RoadSheetRows (6 x 4) cells holds which piece of
// road, and the drawing of the sheet and of its mask. The track compiler picks cells from the same
// table, so the pieces and the tracks always agree.
//
// A piece is described by its arms, the directions in which the road leaves the tile's
// centre towards a neighbouring tile's centre, and by its corner wedges, the bits of road
// that a diagonal run passing through a corner of the tile spills onto it. Directions are
// numbered like route headings divided by 45: 0 east, 1 south-east, 2 south, and so on
// clockwise (y grows downwards). A piece with a single arm is a start or finish: the road
// ends just past the tile's centre behind a chequered line.
#pragma once

#include "DataWriter.h"
#include "common/TrackFormat.h"

#include <cstdint>

namespace content {

// Half the width of the road surface, in pixels. Traffic lanes run 11 pixels either side
// of the centre line and a car's circles have radius 7, so 22 leaves room on both sides.
constexpr int RoadHalfWidth = 22;

enum Direction : int {
    DirEast = 0,
    DirSouthEast = 1,
    DirSouth = 2,
    DirSouthWest = 3,
    DirWest = 4,
    DirNorthWest = 5,
    DirNorth = 6,
    DirNorthEast = 7,
};

constexpr int DirectionDx(int direction) {
    constexpr int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    return dx[direction & 7];
}
constexpr int DirectionDy(int direction) {
    constexpr int dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    return dy[direction & 7];
}
constexpr bool IsDiagonal(int direction) {
    return (direction & 1) != 0;
}
constexpr std::uint8_t ArmBit(int direction) {
    return static_cast<std::uint8_t>(1u << (direction & 7));
}

// What a road cell shows: a set of ArmBit and a set of corner wedges (the corner bits
// of TileLayout.h: top-left 1, top-right 2, bottom-left 4, bottom-right 8).
struct RoadPiece {
    std::uint8_t Arms = 0;
    std::uint8_t Corners = 0;
};

// The piece drawn in cell (column, row) of the sheet.
RoadPiece RoadPieceAt(int column, int row);
// The cell showing exactly this piece; false when the sheet has no such piece.
bool FindRoadCell(const RoadPiece& piece, int& column, int& row);

// The 384 x 256 road sheet, black where there is no road.
Image DrawRoadSheet();
// Its mask: white exactly where the sheet shows road surface, black elsewhere.
Image DrawRoadMask();

} // namespace content
