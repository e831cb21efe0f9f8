// The track compiler's terrain step: the corner levels, the terrain cell of every tile
// from its four corners, and the scenery placed on the land it may stand on (a barn yard
// is a terrain cell of its own, the rocks sheet's spare one).
#include "tracks/TrackCompilerSteps.h"

#include "TileLayout.h"

#include <algorithm>
#include <cstdlib>

namespace content {

namespace {

// The corner mask of a tile whose four corners are all of the upper land.
constexpr int AllUpperLand = 15;

// The levels are consecutive numbers from water to rocks, and TileTerrain subtracts them and uses
// them as indices. -1 is no level; ReadCorners reports it before the cast to an unsigned byte
// could hide it.
int LevelOf(char c) {
    switch (c) {
    case '~':
        return LevelWater;
    case '.':
        return LevelGrass;
    case '+':
        return LevelHills;
    case '^':
        return LevelRocks;
    default:
        return -1;
    }
}

} // namespace

void Compiler::ReadCorners() {
    const auto& rows = Parsed.Terrain;
    // The second bound keeps surplus rows out of the fixed corner array. The row count is checked
    // only after the loop, so a faulty row is reported ahead of a wrong total.
    for (std::size_t y = 0; y < rows.size() && y < TrackCorners; ++y) {
        const SourceLine& row = rows[y];
        // The loop below reads TrackCorners characters without further checks, so the width has to
        // be right first.
        if (row.Text.size() != TrackCorners) {
            Fail(row.Number,
                 "a terrain row has 65 corners, this one " + std::to_string(row.Text.size()));
        }
        for (int x = 0; x < TrackCorners; ++x) {
            const int level = LevelOf(row.Text[x]);
            if (level < 0) {
                Fail(row.Number, std::string("unknown terrain '") + row.Text[x] +
                                     "' (use ~ water, . grass, + hills, ^ rocks)");
            }
            Track.Corners[y][x] = static_cast<std::uint8_t>(level);
        }
    }
    if (rows.size() != TrackCorners) {
        // With too many rows the error names the first surplus one, at index 65; with too few, the
        // last one present.
        const int line =
            rows.size() > TrackCorners ? rows[TrackCorners].Number : rows.back().Number;
        Fail(line, "the terrain has 65 rows of corners, this one " + std::to_string(rows.size()));
    }
}

// Needs the corners from ReadCorners, and has to run before PlaceScenery: it writes the terrain
// cell of every tile and would wipe out a barn yard placed earlier.
void Compiler::TileTerrain() {
    static const char* const Names[4] = {"water", "grass", "hills", "rocks"};
    for (int y = 0; y < MapTiles; ++y) {
        for (int x = 0; x < MapTiles; ++x) {
            const int c[4] = {Track.Corners[y][x], Track.Corners[y][x + 1], Track.Corners[y + 1][x],
                              Track.Corners[y + 1][x + 1]};
            const int lo = *std::min_element(c, c + 4);
            const int hi = *std::max_element(c, c + 4);
            // Past this check a tile holds at most two levels, next to each other, so one sheet
            // and a four-bit mask describe it fully.
            if (hi - lo > 1) {
                // Blame the row that holds the odd corner out, when only one does.
                const bool topAlone = std::abs(c[0] - c[1]) > 1;
                // A jump within the top pair of corners names the upper row. Any other case,
                // including a jump between the two rows, names the lower one.
                const int line = topAlone ? Parsed.Terrain[y].Number : Parsed.Terrain[y + 1].Number;
                Fail(line, "tile " + Describe(x, y) + " has corners of " + Names[lo] + " and " +
                               Names[hi] +
                               "; levels next to each other "
                               "differ by one at most");
            }
            TTrackCell& cell = Track.Cells[y][x];
            // For a mixed tile the lower level is the sheet number. With grass on the left and
            // hills on the right, lo is 1 and hi is 2, so the sheet is 1 and the mask is 2 + 8 =
            // 10.
            int sheet = std::min(lo, LevelRocks - 1);
            int mask = 0;
            if (lo == hi) {
                // Whole tiles of one land: water is the lower land of sheet 0, the
                // others the upper land of theirs.
                sheet = lo == LevelWater ? 0 : lo - 1;
                mask = lo == LevelWater ? 0 : AllUpperLand;
            } else {
                const int bits[4] = {CornerTopLeft, CornerTopRight, CornerBottomLeft,
                                     CornerBottomRight};
                for (int i = 0; i < 4; ++i) {
                    if (c[i] == hi) {
                        mask |= bits[i];
                    }
                }
            }
            cell.TerrainSheet = static_cast<std::uint8_t>(sheet);
            cell.TerrainCol = static_cast<std::uint8_t>(CellColumn(mask));
            cell.TerrainRow = static_cast<std::uint8_t>(CellRow(mask));
            // The lowest corner decides, so a tile part grass and part hills counts as grass, and
            // one of hills and rocks as hills.
            cell.Ground = lo >= LevelHills ? GroundHills : GroundGrass;
        }
    }
}

// Reads the corners at x + 1 and y + 1 as well, so x and y must be tile positions below MapTiles.
bool Compiler::AllOf(int x, int y, int level) const {
    return Track.Corners[y][x] == level && Track.Corners[y][x + 1] == level &&
           Track.Corners[y + 1][x] == level && Track.Corners[y + 1][x + 1] == level;
}

void Compiler::PlaceScenery() {
    const auto& rows = Parsed.Scenery;
    // Scenery is optional: without any rows the tiles stay as TileTerrain left them. Once there is
    // one row, the full 64 are required.
    if (rows.empty()) {
        return;
    }
    for (std::size_t y = 0; y < rows.size() && y < MapTiles; ++y) {
        const SourceLine& row = rows[y];
        // PlaceOne is handed one character for each tile, so the width is checked before the row
        // is indexed.
        if (row.Text.size() != MapTiles) {
            Fail(row.Number,
                 "a scenery row has 64 tiles, this one " + std::to_string(row.Text.size()));
        }
        for (int x = 0; x < MapTiles; ++x) {
            PlaceOne(row.Text[x], x, static_cast<int>(y), row.Number);
        }
    }
    if (rows.size() != MapTiles) {
        const int line = rows.size() > MapTiles ? rows[MapTiles].Number : rows.back().Number;
        Fail(line, "the scenery has 64 rows of tiles, this one " + std::to_string(rows.size()));
    }
}

// Tests the land by its corners and not by the terrain cell, so a sloping or coastal tile, which
// has mixed corners, takes no scenery.
void Compiler::PlaceOne(char c, int x, int y, int line) {
    TTrackCell& cell = Track.Cells[y][x];
    const bool grass = AllOf(x, y, LevelGrass);
    const bool hills = AllOf(x, y, LevelHills);
    const std::string where = " at tile " + Describe(x, y);
    switch (c) {
    case '.':
        return;
    case 'T':
        if (!grass && !hills) {
            Fail(line, "trees stand on a tile of all grass or all hills" + where);
        }
        cell.Scenery = SceneryTrees;
        return;
    case 'R':
        if (!grass) {
            Fail(line, "rocks lie on a tile of all grass" + where);
        }
        cell.Scenery = SceneryRocks;
        return;
    case 'H':
        if (!grass) {
            Fail(line, "a house stands on a tile of all grass" + where);
        }
        cell.Scenery = SceneryHouse;
        return;
    case 'B':
        if (!grass) {
            Fail(line, "a barn yard stands on a tile of all grass" + where);
        }
        // Replaces the cell TileTerrain chose and leaves Scenery alone; DrawScenery recognises the
        // yard by these same three values, so the two places must change together. Ground stays
        // GroundGrass, as set for an all-grass tile.
        cell.TerrainSheet = BarnYardSheet;
        cell.TerrainCol = static_cast<std::uint8_t>(CellColumn(SpareCellMask));
        cell.TerrainRow = static_cast<std::uint8_t>(CellRow(SpareCellMask));
        return;
    case 'S':
        if (!hills) {
            Fail(line, "sheep graze on a tile of all hills" + where);
        }
        cell.Scenery = ScenerySheep;
        return;
    default:
        Fail(line, std::string("unknown scenery '") + c +
                       "' (use . nothing, T trees, R rocks, H house, B barn yard, S sheep)");
    }
}

} // namespace content
