// Where each corner combination sits in a 4 x 4 terrain transition sheet. Shared by the
// art that draws the sheets and the track compiler that picks their cells.
//
// A tile has four corners; in a sheet "upper over lower" (grass over water, hills over
// grass, rocks over hills) a corner is either the upper land or the lower. Bit 0 is the
// top-left corner, bit 1 top-right, bit 2 bottom-left, bit 3 bottom-right, set for the
// upper land. The cell of mask m is column m % 4, row m / 4: cell (0, 0) is all lower
// land, cell (3, 3) all upper land.
#pragma once

#include "common/TrackFormat.h"

#include <cstdint>

namespace content {

constexpr int CornerTopLeft = 1;
constexpr int CornerTopRight = 2;
constexpr int CornerBottomLeft = 4;
constexpr int CornerBottomRight = 8;

constexpr int CellColumn(int cornerMask) {
    return cornerMask % TerrainSheetColumns;
}
constexpr int CellRow(int cornerMask) {
    return cornerMask / TerrainSheetColumns;
}

// Cell 0 (all lower land) of the hills-on-grass and rocks-on-hills sheets is never a
// transition: a tile of all grass is cell 15 of the grass-on-water sheet, one of all
// hills cell 15 of the hills-on-grass sheet. Those two cells hold whole-tile pictures
// that the track compiler places itself: the board that stands before a right-angle bend
// (free ground round its posts, as the hills sheet's mask says) and the walled barn yard
// of a farm (solid, as every cell of the rocks sheet is).
constexpr int SpareCellMask = 0;
constexpr std::uint8_t BendWarningSheet = SheetHillsOnGrass;
constexpr std::uint8_t BarnYardSheet = SheetRocksOnHills;

// Terrain levels of a tile corner, low to high.
constexpr int LevelWater = 0;
constexpr int LevelGrass = 1;
constexpr int LevelHills = 2;
constexpr int LevelRocks = 3;

} // namespace content
