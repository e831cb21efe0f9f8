// The track file and the codes in it, shared by the game's reader, the track compiler,
// the check mode and the fuzzers, so that writer and reader cannot drift apart.
//
// Track file, unsigned bytes, no field wider than one byte:
//   offset 0      3 bytes   header, not used by the game
//   offset 3      2 bytes   not used by the game
//   offset 5      1 byte    time limit, minutes
//   offset 6      1 byte    time limit, seconds
//   offset 7      4096 cell records of 9 bytes (TTrackCell), row y = 0 first,
//                 x = 0..63 within a row
//   offset 36871  1 byte    waypoint count n
//   offset 36872  2n bytes  waypoints: tile x, tile y
// Bytes after the last waypoint are ignored.
#pragma once

#include "common/DataSet.h"

#include <cstddef>
#include <cstdint>

constexpr int TileSize = 64; // pixels per tile side, and per cell of every sheet
constexpr int MapTiles = 64; // the track is 64 x 64 tiles

// Byte offsets and sizes of the fields above.
constexpr std::size_t TrackMinutesOffset = 5;
constexpr std::size_t TrackSecondsOffset = 6;
constexpr std::size_t TrackCellsOffset = 7;
constexpr std::size_t TrackCellBytes = 9;
constexpr std::size_t TrackWaypointCountOffset =
    TrackCellsOffset + TrackCellBytes * MapTiles * MapTiles;
constexpr std::size_t TrackWaypointsOffset = TrackWaypointCountOffset + 1;
constexpr std::size_t TrackWaypointBytes = 2;
// The count is one byte.
constexpr int MaxTrackWaypoints = 255;
static_assert(TrackWaypointCountOffset == 36871, "the cells end where the route begins");

// Ground codes: what a tile's land is, for the scenery that may stand on it.
enum TGroundCode : std::uint8_t {
    GroundGrass = 1,
    GroundHills = 2,
};

// Scenery codes; 0 is a tile without scenery.
enum TSceneryCode : std::uint8_t {
    SceneryNone = 0,
    SceneryTrees = 1,
    SceneryRocks = 2,
    ScenerySheep = 3,
    SceneryHouse = 4,
};

// Sheet codes of terrain and overlay cells; an overlay of sheet 0 shows nothing.
enum TSheetCode : std::uint8_t {
    SheetGrassOnWater = 0,
    SheetHillsOnGrass = 1,
    SheetRocksOnHills = 2,
    SheetRoads = 3,
};

// Cells of the sheets, each cell TileSize pixels square, as the data set lists them.
constexpr int TerrainSheetColumns = DataSet::TerrainGrid.Columns;
constexpr int TerrainSheetRows = DataSet::TerrainGrid.Rows;
constexpr int RoadSheetColumns = DataSet::RoadGrid.Columns;
constexpr int RoadSheetRows = DataSet::RoadGrid.Rows;
// The terrain cell of a whole tile of the upper land (open grass in sheet 0).
constexpr int UpperLandColumn = 3;
constexpr int UpperLandRow = 3;

// One tile's record in the track file, fields in file order. The defaults are open grass
// with no scenery and no overlay.
struct TTrackCell {
    std::uint8_t Ground = GroundGrass;
    std::uint8_t Scenery = SceneryNone;
    std::uint8_t Flags = 0; // not used
    std::uint8_t TerrainSheet = SheetGrassOnWater;
    std::uint8_t TerrainCol = UpperLandColumn;
    std::uint8_t TerrainRow = UpperLandRow;
    std::uint8_t OverlaySheet = SheetGrassOnWater;
    std::uint8_t OverlayCol = 0;
    std::uint8_t OverlayRow = 0;
};

// The record read from TrackCellBytes bytes, and written back to them.
inline TTrackCell DecodeTrackCell(const std::uint8_t* bytes) {
    return {bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
            bytes[5], bytes[6], bytes[7], bytes[8]};
}
inline void EncodeTrackCell(const TTrackCell& c, std::uint8_t* bytes) {
    const std::uint8_t record[TrackCellBytes] = {c.Ground,       c.Scenery,    c.Flags,
                                                 c.TerrainSheet, c.TerrainCol, c.TerrainRow,
                                                 c.OverlaySheet, c.OverlayCol, c.OverlayRow};
    for (std::size_t i = 0; i < TrackCellBytes; ++i) {
        bytes[i] = record[i];
    }
}
