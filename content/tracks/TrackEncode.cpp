// The track file written from a compiled track, and the checks of a track file's bytes
// for the check mode. The layout is common/TrackFormat.h's.
#include "tracks/TrackCompilerSteps.h"

#include "tracks/RoadPieces.h"

#include <string>
#include <vector>

namespace content {

namespace {

// The first bytes of every compiled file, up to the time limit: "WRT" and the format
// version.
constexpr std::uint8_t FileHeader[TrackMinutesOffset] = {'W', 'R', 'T', 1, 0};

// Collects one kind of problem over many cells, to report it once with the first place.
struct ProblemCount {
    // Completes the sentence "N tiles with ...", so it is worded as a noun phrase.
    std::string What;
    int Count = 0;
    // FirstX and FirstY mean something only once Count is above zero; Report reads them under that
    // condition.
    int FirstX = 0;
    int FirstY = 0;

    void Add(int x, int y) {
        // The post-increment lets just the first call through, so the place kept is the first in
        // the caller's scan order, here row by row from the top.
        if (Count++ == 0) {
            FirstX = x;
            FirstY = y;
        }
    }
    void Report(std::vector<std::string>& problems) const {
        if (Count > 0) {
            problems.push_back(std::to_string(Count) + " tile" + (Count == 1 ? "" : "s") +
                               " with " + What + ", the first at " + Describe(FirstX, FirstY));
        }
    }
};

} // namespace

// Builds the file by appending, so the order of the pushes is the layout and must match the
// offsets FindTrackProblems reads from. The casts to one byte lose nothing for a track from
// Compiler::Run: ParseTime limits the time to 255:59 and route points lie within 0 to 63.
std::vector<std::uint8_t> EncodeTrack(const CompiledTrack& track) {
    std::vector<std::uint8_t> bytes(std::begin(FileHeader), std::end(FileHeader));
    bytes.reserve(TrackWaypointsOffset + TrackWaypointBytes * track.Waypoints.size());
    bytes.push_back(static_cast<std::uint8_t>(track.Minutes));
    bytes.push_back(static_cast<std::uint8_t>(track.Seconds));
    // Rows outside, columns inside: tile (x, y) becomes record y * MapTiles + x, the index
    // FindTrackProblems uses.
    for (const auto& row : track.Cells) {
        for (const TTrackCell& c : row) {
            std::uint8_t record[TrackCellBytes];
            EncodeTrackCell(c, record);
            bytes.insert(bytes.end(), record, record + TrackCellBytes);
        }
    }
    // The count has a single byte, which is why AddWaypoints refuses a longer route instead of
    // letting the number wrap.
    bytes.push_back(static_cast<std::uint8_t>(track.Waypoints.size()));
    for (const TrackPoint& w : track.Waypoints) {
        bytes.push_back(static_cast<std::uint8_t>(w.X));
        bytes.push_back(static_cast<std::uint8_t>(w.Y));
    }
    return bytes;
}

// Gathers problems instead of stopping at the first, so one run can list them all. Only a file too
// short to hold the fixed part ends the check early.
std::vector<std::string> FindTrackProblems(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::string> problems;
    // The count and the tile records below are read without further length checks, so this return
    // is what keeps those reads inside the buffer.
    if (bytes.size() < TrackWaypointsOffset) {
        problems.push_back("is " + std::to_string(bytes.size()) + " bytes long, shorter than the " +
                           std::to_string(TrackWaypointsOffset) + " bytes before the waypoints");
        return problems;
    }
    const std::size_t count = bytes[TrackWaypointCountOffset];
    const std::size_t needed = TrackWaypointsOffset + TrackWaypointBytes * count;
    // Reported, but the check goes on: the tile records are complete even when the waypoints are
    // cut off.
    if (bytes.size() < needed) {
        problems.push_back("ends inside its " + std::to_string(count) + " waypoints (" +
                           std::to_string(bytes.size()) + " bytes, " + std::to_string(needed) +
                           " needed)");
    }
    // One counter for each kind of problem, so a file with thousands of bad tiles yields a handful
    // of messages.
    ProblemCount ground{"a ground code other than 1 (grass) or 2 (hills)"};
    ProblemCount scenery{"a scenery code above 4"};
    ProblemCount sheet{"a terrain sheet other than 0 to 2"};
    ProblemCount terrainCell{"a terrain cell outside its 4 x 4 sheet"};
    ProblemCount overlay{"an overlay sheet other than 0 (none) or 3 (road)"};
    ProblemCount roadCell{"a road cell outside the 6 x 4 road sheet"};
    for (int y = 0; y < MapTiles; ++y) {
        for (int x = 0; x < MapTiles; ++x) {
            const TTrackCell c = DecodeTrackCell(
                &bytes[TrackCellsOffset +
                       TrackCellBytes * (static_cast<std::size_t>(y) * MapTiles + x)]);
            if (c.Ground != GroundGrass && c.Ground != GroundHills) {
                ground.Add(x, y);
            }
            if (c.Scenery > SceneryHouse) {
                scenery.Add(x, y);
            }
            // The column and row are judged only when the sheet is a valid one, so a tile is
            // counted under one of these two problems, not both.
            if (c.TerrainSheet > SheetRocksOnHills) {
                sheet.Add(x, y);
            } else if (c.TerrainCol >= TerrainSheetColumns || c.TerrainRow >= TerrainSheetRows) {
                terrainCell.Add(x, y);
            }
            if (c.OverlaySheet == SheetRoads) {
                if (c.OverlayCol >= RoadSheetColumns || c.OverlayRow >= RoadSheetRows) {
                    roadCell.Add(x, y);
                }
            } else if (c.OverlaySheet != SheetGrassOnWater) {
                // In the overlay field the value of SheetGrassOnWater, 0, stands for no overlay;
                // its column and row are then ignored.
                overlay.Add(x, y);
            }
        }
    }
    for (const ProblemCount* p : {&ground, &scenery, &sheet, &terrainCell, &overlay, &roadCell}) {
        p->Report(problems);
    }
    if (count < 2) {
        problems.push_back("has fewer than two waypoints (" + std::to_string(count) +
                           "); a route needs a start and a finish");
    }
    // The second condition needs both bytes of a waypoint to be present. With a count of 3 but 3
    // bytes left, waypoint 0 is checked and the loop stops at waypoint 1, whose y would lie past
    // the end.
    for (std::size_t i = 0;
         i < count && TrackWaypointsOffset + TrackWaypointBytes * i + 1 < bytes.size(); ++i) {
        const int x = bytes[TrackWaypointsOffset + TrackWaypointBytes * i];
        const int y = bytes[TrackWaypointsOffset + TrackWaypointBytes * i + 1];
        if (x >= MapTiles || y >= MapTiles) {
            problems.push_back("waypoint " + std::to_string(i) + " at " + Describe(x, y) +
                               " is off the map");
        }
    }
    return problems;
}

} // namespace content
