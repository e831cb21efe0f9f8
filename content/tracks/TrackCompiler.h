// The track compiler: turns a track source (a text map of terrain corners and scenery,
// the route as a list of tile coordinates and the time limit) into the game's binary
// track file, and checks binary track files for the check mode.
//
// Source format, one directive per line, '#' starts a comment anywhere:
//
//   name Meadow Run     the track's title (for people; not in the file)
//   time 2:30           the time limit, minutes:seconds
//   spacing 3           waypoints are at most this many tiles apart along a leg; the
//                       game puts one traffic car on each waypoint (up to 100)
//   terrain             then 65 rows of 65 corner levels, then "end"
//   scenery             then 64 rows of 64 tiles, then "end"
//   route               then one "x y" tile per line, the ends of the legs, then "end"
//   cell X Y S C R      optional: tile (X, Y) shows cell (C, R) of sheet S; sheets 0 to 2
//                       replace the terrain picture, sheet 3 lays a road piece
//
// Terrain corners: '~' water, '.' grass, '+' hills, '^' rocks. Tile (x, y) has the
// corners (x, y), (x + 1, y), (x, y + 1) and (x + 1, y + 1); the four may differ by one
// level at most, and decide the tile's cell in the sheet of its two levels.
// Scenery: '.' nothing, 'T' trees (on all grass or all hills), 'R' rocks, 'H' a house,
// 'B' a walled barn yard (all three on all grass), 'S' sheep (on all hills).
// Route: every leg is horizontal, vertical or at exactly 45 degrees; turns are of 45 or
// 90 degrees (90 only between horizontal and vertical legs); the first and the last leg
// are horizontal or vertical, where the start and finish pieces go. The road may only
// cross all-grass tiles without scenery, and may not cross or touch itself.
// Roadside: the compiler stands a warning board beside the road BendWarningLead tiles
// before every right-angle bend, on the outside of the bend or else the inside, on a tile
// of open grass (all grass, no scenery, no road); and the FinishRunOut tiles straight past
// the finish must be open grass, so that a car braking there stops on open ground.
#pragma once

#include "common/TrackFormat.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace content {

// A tile has a corner at each of its four corners: one row and column more than tiles.
constexpr int TrackCorners = MapTiles + 1;
// Route tiles between the board that warns of a right-angle bend and the bend: four
// tiles, so that at top speed (about 3.14 pixels a tick, 62.5 ticks a second) the board
// shows on the screen a second before the bend itself does.
constexpr int BendWarningLead = 4;
// Tiles of open grass straight past the finish: a car braking from top speed when the
// race is finished stops some two tiles past it.
constexpr int FinishRunOut = 4;

struct TrackPoint {
    int X = 0;
    int Y = 0;
};

struct CompiledTrack {
    std::string Name;
    int Minutes = 0;
    int Seconds = 0;
    // Corner levels [y][x], 0 water to 3 rocks.
    std::array<std::array<std::uint8_t, TrackCorners>, TrackCorners> Corners{};
    // Tile records [y][x].
    std::array<std::array<TTrackCell, MapTiles>, MapTiles> Cells{};
    std::vector<TrackPoint> Waypoints;
    // Every tile the route runs through, start to finish.
    std::vector<TrackPoint> RouteTiles;

    const TTrackCell& Cell(int x, int y) const { return Cells[y][x]; }
};

// A source the compiler refuses; the message names the track and the line.
class TrackSourceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Compiles a source; trackName is used in error messages (e.g. its file name).
CompiledTrack CompileTrack(const std::string& source, const std::string& trackName);
// The track file: exactly TrackWaypointsOffset + 2 bytes per waypoint.
std::vector<std::uint8_t> EncodeTrack(const CompiledTrack& track);
// Every way in which a track file is malformed; empty when the game can race on it.
std::vector<std::string> FindTrackProblems(const std::vector<std::uint8_t>& bytes);

} // namespace content
