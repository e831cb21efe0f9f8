// Tests of the track compiler: what it refuses and why, how it tiles terrain and places
// scenery, how it turns legs into waypoints, and the checks of binary track files.
#include "TileLayout.h"
#include "tracks/RoadPieces.h"
#include "tracks/TrackCompiler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace content;

namespace {

// A small valid source: open grass everywhere, a straight road, the parts kept apart so
// a case can change one and know the line numbers.
struct Source {
    std::vector<std::string> Head = {"name Fixture", "time 1:30", "spacing 4"};
    // Terrain holds corner levels, not tiles: 65 by 65 corners enclose 64 by 64 tiles. It is
    // indexed row first, so Terrain[y][x] is the top-left corner of tile (x, y).
    std::vector<std::string> Terrain = std::vector<std::string>(65, std::string(65, '.'));
    std::vector<std::string> Scenery; // no section when empty
    // The default road runs east through tiles (10, 10) to (20, 10). Cases that damage terrain or
    // scenery rely on this, as does the count of 4 waypoints in the file checks.
    std::vector<std::string> Route = {"10 10", "20 10"};
    std::vector<std::string> Tail;

    int TerrainLine(int row) const { return static_cast<int>(Head.size()) + 2 + row; }
    int SceneryLine(int row) const { return TerrainLine(65) + 2 + row; }
    int RouteHeaderLine() const {
        return TerrainLine(65) + 1 + (Scenery.empty() ? 0 : static_cast<int>(Scenery.size()) + 2);
    }
    int RouteLine(int index) const { return RouteHeaderLine() + 1 + index; }
    int TailLine(int index) const {
        return RouteHeaderLine() + static_cast<int>(Route.size()) + 2 + index;
    }

    // Writes the sections in the order the line functions above assume. A line added or moved here
    // must be matched there, or the expected line numbers drift.
    std::string Text() const {
        std::string text;
        const auto add = [&text](const std::string& line) { text += line + "\n"; };
        for (const auto& line : Head) {
            add(line);
        }
        add("terrain");
        for (const auto& line : Terrain) {
            add(line);
        }
        add("end");
        if (!Scenery.empty()) {
            add("scenery");
            for (const auto& line : Scenery) {
                add(line);
            }
            add("end");
        }
        add("route");
        for (const auto& line : Route) {
            add(line);
        }
        add("end");
        for (const auto& line : Tail) {
            add(line);
        }
        return text;
    }
};

// Scenery is given per tile, so it is 64 by 64, one less each way than the terrain corners.
std::vector<std::string> GrassScenery() {
    return std::vector<std::string>(64, std::string(64, '.'));
}

// One way to spoil a valid Source. Line is asked after Change has run, so it counts the lines of
// the spoiled source, and Reason needs to be only a part of the message.
struct BadSource {
    const char* Name;
    std::function<void(Source&)> Change;
    std::function<int(const Source&)> Line;
    const char* Reason;
};

} // namespace

// Each case spoils one thing in a fresh Source and expects a TrackSourceError that starts with the
// track's name and the line at fault. Errors about a leg are expected on the line of the point
// that ends it, errors about a bend on the line of the bend's own point.
TEST(TrackCompiler, RefusesBadSourcesNamingTheTrackAndLine) {
    const std::vector<BadSource> cases = {
        {"one waypoint", [](Source& s) { s.Route = {"10 10"}; },
         [](const Source& s) { return s.RouteLine(0); }, "at least two points"},
        {"no waypoints", [](Source& s) { s.Route = {}; },
         [](const Source& s) { return s.RouteHeaderLine(); }, "at least two points"},
        {"leg at no fixed angle",
         [](Source& s) {
             // Three tiles across and one down is neither straight nor diagonal; a diagonal leg
             // needs equal steps both ways.
             s.Route = {"10 10", "13 11"};
         },
         [](const Source& s) { return s.RouteLine(1); }, "not horizontal, vertical or at 45"},
        {"point repeated",
         [](Source& s) {
             s.Route = {"10 10", "10 10"};
         },
         [](const Source& s) { return s.RouteLine(1); }, "repeats the one before"},
        {"route off the map",
         [](Source& s) {
             // Tiles run from 0 to 63, so 64 is the first one off the map.
             s.Route = {"10 10", "10 64"};
         },
         [](const Source& s) { return s.RouteLine(1); }, "outside the map"},
        {"route at negative tile",
         [](Source& s) {
             s.Route = {"-1 10", "10 10"};
         },
         [](const Source& s) { return s.RouteLine(0); }, "outside the map"},
        {"road over water", [](Source& s) { s.Terrain[10][15] = '~'; },
         [](const Source& s) { return s.RouteLine(1); }, "not over open grass"},
        {"road over hills", [](Source& s) { s.Terrain[11][20] = '+'; },
         [](const Source& s) { return s.RouteLine(1); }, "not over open grass"},
        {"road into trees",
         [](Source& s) {
             // Scenery needs all 64 rows once the section exists, so the case starts from plain
             // grass and then puts trees on tile (12, 10), which the road crosses.
             s.Scenery = GrassScenery();
             s.Scenery[10][12] = 'T';
         },
         [](const Source& s) { return s.RouteLine(1); }, "runs into scenery"},
        {"water next to hills",
         [](Source& s) {
             // The levels rise in the order water, grass, hills, rocks. Water beside hills skips
             // grass, a difference of two, and no sheet draws such a pair.
             s.Terrain[30][30] = '~';
             s.Terrain[30][31] = '+';
         },
         [](const Source& s) { return s.TerrainLine(30); }, "differ by one at most"},
        {"rocks below grass", [](Source& s) { s.Terrain[41][40] = '^'; },
         [](const Source& s) { return s.TerrainLine(41); }, "differ by one at most"},
        {"terrain cell outside its sheet", [](Source& s) { s.Tail = {"cell 5 5 0 4 0"}; },
         [](const Source& s) { return s.TailLine(0); }, "outside sheet 0"},
        {"road cell outside its sheet", [](Source& s) { s.Tail = {"cell 5 5 3 6 0"}; },
         [](const Source& s) { return s.TailLine(0); }, "outside sheet 3"},
        {"no such sheet", [](Source& s) { s.Tail = {"cell 5 5 7 0 0"}; },
         [](const Source& s) { return s.TailLine(0); }, "sheet 7 does not exist"},
        {"u-turn",
         [](Source& s) {
             // The leg back reverses the direction at point 1, so the bend is what gets refused,
             // before any complaint about the road lying on itself.
             s.Route = {"10 10", "20 10", "10 10"};
         },
         [](const Source& s) { return s.RouteLine(1); }, "sharper than 90 degrees"},
        {"right angle between diagonals",
         [](Source& s) {
             // South-east and then north-east is a turn of 90 degrees at (18, 14). A right angle
             // is allowed between straight legs, as the warning board test shows, but not between
             // two diagonals.
             s.Route = {"10 10", "14 10", "18 14", "22 10", "26 10"};
         },
         [](const Source& s) { return s.RouteLine(2); }, "joins two diagonal legs"},
        {"diagonal start",
         [](Source& s) {
             s.Route = {"10 10", "14 14", "20 14"};
         },
         [](const Source& s) { return s.RouteLine(1); }, "first leg must be horizontal"},
        {"diagonal finish",
         [](Source& s) {
             s.Route = {"10 10", "14 10", "18 14"};
         },
         [](const Source& s) { return s.RouteLine(2); }, "last leg must be horizontal"},
        {"road crossing itself",
         [](Source& s) {
             // The last leg climbs column 15 from row 15 to row 5 and meets the first leg, on row
             // 10, at tile (15, 10).
             s.Route = {"10 10", "20 10", "20 15", "15 15", "15 5"};
         },
         [](const Source& s) { return s.RouteLine(4); }, "crosses itself at tile (15, 10)"},
        {"diagonal brushing the road",
         [](Source& s) { s.Route = {"10 10", "16 10", "18 12", "18 14", "16 14", "16 11"}; },
         [](const Source& s) { return s.RouteLine(2); }, "too close to itself at tile (16, 11)"},
        {"more than 255 waypoints",
         [](Source& s) {
             // With a spacing of 1 each tile of road becomes a waypoint. The first eight legs
             // cover 4 * 59 + 4 * 4 = 252 tiles, 253 waypoints with the start, so the limit is
             // passed on the ninth leg and the error falls on point 9. The file keeps the count in
             // one byte, hence 255.
             s.Head[2] = "spacing 1";
             s.Route = {"1 1",  "60 1",  "60 5", "1 5",  "1 9",
                        "60 9", "60 13", "1 13", "1 17", "60 17"};
         },
         [](const Source& s) { return s.RouteLine(9); }, "more than 255 waypoints"},
        {"sheep on grass",
         [](Source& s) {
             s.Scenery = GrassScenery();
             s.Scenery[30][30] = 'S';
         },
         [](const Source& s) { return s.SceneryLine(30); }, "sheep graze on a tile of all hills"},
        {"house on a hillside",
         [](Source& s) {
             // Corner (31, 31) is the bottom-right corner of tile (30, 30), so one raised corner
             // is enough to make the tile a mix of grass and hills.
             s.Terrain[31][31] = '+';
             s.Scenery = GrassScenery();
             s.Scenery[30][30] = 'H';
         },
         [](const Source& s) { return s.SceneryLine(30); }, "house stands on a tile of all grass"},
        {"barn yard on a hillside",
         [](Source& s) {
             s.Terrain[31][31] = '+';
             s.Scenery = GrassScenery();
             s.Scenery[30][30] = 'B';
         },
         [](const Source& s) { return s.SceneryLine(30); },
         "barn yard stands on a tile of all grass"},
        {"no room for the board before a bend",
         [](Source& s) {
             // The road comes from the west and turns south at (20, 10). The board may stand at
             // (16, 9) outside the bend or (16, 11) inside it, and both must be taken for the
             // source to be refused.
             s.Route = {"10 10", "20 10", "20 20"};
             s.Scenery = GrassScenery();
             s.Scenery[9][16] = 'T';
             s.Scenery[11][16] = 'H';
         },
         [](const Source& s) { return s.RouteLine(1); },
         "bend at tile (20, 10) needs open grass for its warning board at tile (16, 9) or (16, "
         "11)"},
        {"trees past the finish",
         [](Source& s) {
             s.Scenery = GrassScenery();
             // Tile (23, 10) lies three tiles beyond the finish at (20, 10), off the road but
             // still in the stretch that must stay open.
             s.Scenery[10][23] = 'T';
         },
         [](const Source& s) { return s.RouteLine(1); },
         "needs open grass past it, and tile (23, 10)"},
        {"finish at the map's edge",
         [](Source& s) {
             // The finish itself is on the map and so is tile (63, 10); the open stretch past it
             // runs off the edge at 64.
             s.Route = {"50 10", "62 10"};
         },
         [](const Source& s) { return s.RouteLine(1); },
         "needs open grass past it, and tile (64, 10)"},
        {"unknown scenery",
         [](Source& s) {
             s.Scenery = GrassScenery();
             s.Scenery[3][3] = 'X';
         },
         [](const Source& s) { return s.SceneryLine(3); }, "unknown scenery 'X'"},
        {"unknown terrain", [](Source& s) { s.Terrain[7][1] = 'w'; },
         [](const Source& s) { return s.TerrainLine(7); }, "unknown terrain 'w'"},
        {"short terrain row", [](Source& s) { s.Terrain[2].pop_back(); },
         [](const Source& s) { return s.TerrainLine(2); }, "65 corners, this one 64"},
        {"missing terrain row", [](Source& s) { s.Terrain.pop_back(); },
         [](const Source& s) { return s.TerrainLine(63); }, "65 rows of corners, this one 64"},
        {"no time limit", [](Source& s) { s.Head = {"name Fixture"}; },
         [](const Source& s) { return s.TailLine(-1); }, "time limit is missing"},
        {"time without seconds", [](Source& s) { s.Head[1] = "time 90"; },
         [](const Source&) { return 2; }, "minutes:seconds"},
        {"sixty seconds", [](Source& s) { s.Head[1] = "time 1:60"; },
         [](const Source&) { return 2; }, "0:01 to 255:59"},
        {"unknown directive", [](Source& s) { s.Head.push_back("speed 3"); },
         [](const Source&) { return 4; }, "unknown directive \"speed\""},
        {"route point not a number",
         [](Source& s) {
             s.Route = {"10 10", "2x 10"};
         },
         [](const Source& s) { return s.RouteLine(1); }, "whole number"},
    };
    for (const BadSource& c : cases) {
        // A new Source for each case keeps one case's damage out of the next. Change must come
        // before Line, since it may alter the length of a section.
        Source source;
        c.Change(source);
        const std::string expected =
            "track fixture.track, line " + std::to_string(c.Line(source)) + ": ";
        try {
            CompileTrack(source.Text(), "fixture.track");
            // Records the failure without leaving the test, so the remaining cases still run.
            // Exceptions of other types are not caught here and fail the test.
            ADD_FAILURE() << c.Name << ": compiled";
        } catch (const TrackSourceError& error) {
            const std::string message = error.what();
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the message begins with the expected track and line.
            EXPECT_EQ(message.rfind(expected, 0), 0u) << c.Name << ": " << message;
            EXPECT_NE(message.find(c.Reason), std::string::npos) << c.Name << ": " << message;
        }
    }
}

TEST(TrackCompiler, TilesTerrainFromCornerLevels) {
    Source source;
    source.Terrain[20][20] = '~'; // one water corner: a pond touching four tiles
    source.Terrain[40][40] = '+'; // one hills corner on grass
    // A rock corner needs hills on all sides, because neighbouring corners may differ by one level
    // at most. The block of 5 by 5 corners gives the peak at (51, 51) that ring and leaves tiles
    // of pure hills around it, such as (49, 49).
    for (int y = 49; y <= 53; ++y) {
        source.Terrain[y].replace(49, 5, "+++++");
    }
    source.Terrain[51][51] = '^'; // a rock peak on the hills
    const CompiledTrack track = CompileTrack(source.Text(), "fixture.track");

    struct Expect {
        int X, Y, Sheet, Mask, Ground;
    };
    // The mask has a bit for each corner of the upper land: 1 top-left, 2 top-right,
    // 4 bottom-left, 8 bottom-right; the cell is column mask % 4, row mask / 4.
    const Expect expected[] = {
        {19, 19, 0, 15 - 8, 1}, {20, 19, 0, 15 - 4, 1}, {19, 20, 0, 15 - 2, 1},
        {20, 20, 0, 15 - 1, 1}, {5, 5, 0, 15, 1},       {39, 39, 1, 8, 1},
        {40, 39, 1, 4, 1},      {39, 40, 1, 2, 1},      {40, 40, 1, 1, 1},
        {50, 50, 2, 8, 2},      {51, 51, 2, 1, 2},      {49, 49, 1, 15, 2},
        {48, 48, 1, 8, 1},
    };
    // Sheet 0 joins water and grass, sheet 1 grass and hills, sheet 2 hills and rocks. Tile (19,
    // 19) has water only at its bottom-right corner, so its mask is 15 - 8 = 7, which is column 3,
    // row 1. Tile (39, 39) has hills only there, mask 8, column 0, row 2. Ground stays 1 on a mix
    // of grass and hills and becomes 2 when all corners are hills or higher.
    for (const Expect& e : expected) {
        const TTrackCell& cell = track.Cell(e.X, e.Y);
        EXPECT_EQ(cell.TerrainSheet, e.Sheet) << e.X << "," << e.Y;
        EXPECT_EQ(cell.TerrainCol, e.Mask % 4) << e.X << "," << e.Y;
        EXPECT_EQ(cell.TerrainRow, e.Mask / 4) << e.X << "," << e.Y;
        EXPECT_EQ(cell.Ground, e.Ground) << e.X << "," << e.Y;
    }

    // All water is the lower land of sheet 0.
    Source lake;
    // Three by three water corners enclose two by two tiles of pure water. No corner belongs to
    // the upper land, so the mask is 0 and the cell is column 0, row 0.
    for (int y = 30; y <= 32; ++y) {
        lake.Terrain[y].replace(30, 3, "~~~");
    }
    const CompiledTrack lakeTrack = CompileTrack(lake.Text(), "lake.track");
    const TTrackCell& water = lakeTrack.Cell(30, 30);
    EXPECT_EQ(water.TerrainSheet, 0);
    EXPECT_EQ(water.TerrainCol, 0);
    EXPECT_EQ(water.TerrainRow, 0);
}

TEST(TrackCompiler, PlacesSceneryAsTheGameDrawsIt) {
    Source source;
    // Corners 30 to 34 raise tiles 30 to 33 wholly to hills, which the sheep on tile (32, 31) need
    // to be accepted.
    for (int y = 30; y <= 34; ++y) {
        source.Terrain[y].replace(30, 5, "+++++");
    }
    source.Scenery = GrassScenery();
    source.Scenery[5].replace(5, 3, "TRH");
    source.Scenery[31].replace(31, 2, "TS");
    const CompiledTrack track = CompileTrack(source.Text(), "fixture.track");
    // (Scenery, Ground): trees on grass, rocks, house, trees on hills, sheep on hills.
    const int expected[][4] = {{5, 5, 1, 1},   {6, 5, 2, 1},   {7, 5, 4, 1},
                               {31, 31, 1, 2}, {32, 31, 3, 2}, {8, 5, 0, 1}};
    for (const auto& e : expected) {
        EXPECT_EQ(track.Cell(e[0], e[1]).Scenery, e[2]) << e[0] << "," << e[1];
        EXPECT_EQ(track.Cell(e[0], e[1]).Ground, e[3]) << e[0] << "," << e[1];
    }
}

// A barn yard is no scenery the game knows but a picture of its own, the spare cell of the
// rocks sheet, which stops a car everywhere.
TEST(TrackCompiler, LaysABarnYardAsTheRocksSheetsSpareCell) {
    Source source;
    source.Scenery = GrassScenery();
    source.Scenery[5][9] = 'B';
    const CompiledTrack track = CompileTrack(source.Text(), "fixture.track");
    const TTrackCell& barn = track.Cell(9, 5);
    // The barn shows only in the terrain picture, so the scenery code must stay empty.
    EXPECT_EQ(barn.Scenery, SceneryNone);
    EXPECT_EQ(barn.TerrainSheet, BarnYardSheet);
    EXPECT_EQ(barn.TerrainCol, CellColumn(SpareCellMask));
    EXPECT_EQ(barn.TerrainRow, CellRow(SpareCellMask));
}

// The board that warns of a right-angle bend stands beside the road BendWarningLead tiles
// before it, on the outside of the bend when that is open grass and else on the inside.
TEST(TrackCompiler, StandsAWarningBoardBeforeEveryRightAngleBend) {
    // A board is stored as a terrain picture, not as scenery or overlay, so a cell is recognised
    // by its sheet, column and row together.
    const auto isBoard = [](const TTrackCell& cell) {
        return cell.TerrainSheet == BendWarningSheet &&
               cell.TerrainCol == CellColumn(SpareCellMask) &&
               cell.TerrainRow == CellRow(SpareCellMask);
    };
    // East, then a right turn south at (20, 10), then a left turn east at (20, 20); a
    // 45-degree bend gets no board.
    Source source;
    source.Route = {"10 10", "20 10", "20 20", "30 20", "33 23", "33 28"};
    const CompiledTrack open = CompileTrack(source.Text(), "fixture.track");
    // Going east and turning south, the outside is north of the road, row 9.
    EXPECT_TRUE(isBoard(open.Cell(20 - BendWarningLead, 9))) << "outside of the right turn";
    // Going south and turning east, the outside is west of the road, column 19.
    EXPECT_TRUE(isBoard(open.Cell(19, 20 - BendWarningLead))) << "outside of the left turn";
    int boards = 0;
    for (const auto& row : open.Cells) {
        for (const TTrackCell& cell : row) {
            boards += isBoard(cell) ? 1 : 0;
        }
    }
    // Counting over the whole map proves that the two 45-degree bends, at (30, 20) and (33, 23),
    // added no board.
    EXPECT_EQ(boards, 2);

    source.Scenery = GrassScenery();
    // Trees on the outer tile force the board of the first bend across the road to row 11.
    source.Scenery[9][20 - BendWarningLead] = 'T';
    const CompiledTrack taken = CompileTrack(source.Text(), "fixture.track");
    EXPECT_TRUE(isBoard(taken.Cell(20 - BendWarningLead, 11))) << "inside, the outside taken";
}

TEST(TrackCompiler, SplitsLegsIntoWaypointsAndWritesTheFile) {
    Source source;
    source.Head = {"time 2:05", "spacing 4"};
    // 10 tiles east, 5 south-east, 1 south: legs split into pieces of at most 4 tiles.
    source.Route = {"10 10", "20 10", "25 15", "25 16"};
    const CompiledTrack track = CompileTrack(source.Text(), "fixture.track");
    // A leg of 10 tiles needs three pieces at a spacing of 4. The cuts at 3.33 and 6.67 tiles
    // round down to 3 and 6, giving x = 13, 16 and 20. The diagonal of 5 tiles needs two pieces,
    // cut at 2.5 and rounded down to 2, giving (22, 12). A bend is shared by two legs but listed
    // once.
    const std::vector<std::pair<int, int>> expected = {{10, 10}, {13, 10}, {16, 10}, {20, 10},
                                                       {22, 12}, {25, 15}, {25, 16}};
    ASSERT_EQ(track.Waypoints.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(track.Waypoints[i].X, expected[i].first) << i;
        EXPECT_EQ(track.Waypoints[i].Y, expected[i].second) << i;
    }
    // The legs add 10 + 5 + 1 tiles to the start tile; bends are not counted twice.
    EXPECT_EQ(track.RouteTiles.size(), 17u);

    const std::vector<std::uint8_t> bytes = EncodeTrack(track);
    // The fixed part is 7 header bytes, 64 * 64 cells of 9 bytes and 1 byte for the waypoint
    // count: 7 + 36864 + 1 = 36872. Two bytes, x then y, follow for each waypoint.
    ASSERT_EQ(bytes.size(), 36872u + 2 * expected.size());
    // Bytes 5 and 6 hold the time limit, minutes and then seconds, here from "2:05".
    EXPECT_EQ(bytes[5], 2);
    EXPECT_EQ(bytes[6], 5);
    EXPECT_EQ(bytes[36871], expected.size());
    EXPECT_EQ(bytes[36872], 10);
    EXPECT_EQ(bytes.back(), 16);
    // The start tile (10, 10) holds the road piece that ends to the west.
    const std::size_t start = 7 + 9 * (10 * 64 + 10);
    // Bytes 6 to 8 of a cell are the overlay's sheet, column and row; the road is drawn from sheet
    // 3.
    EXPECT_EQ(bytes[start + 6], 3);
    const RoadPiece piece = RoadPieceAt(bytes[start + 7], bytes[start + 8]);
    // The start tile has one arm, towards the next tile of the road in the east.
    EXPECT_EQ(piece.Arms, ArmBit(DirEast));
    EXPECT_EQ(FindTrackProblems(bytes), std::vector<std::string>{});
}

// Each case breaks one rule in a copy of a good file and looks for the matching text among the
// problems found. These are reports in a list, not exceptions, so one file may yield several.
TEST(TrackFileCheck, ReportsEachKindOfMalformedFile) {
    Source source;
    const std::vector<std::uint8_t> good = EncodeTrack(CompileTrack(source.Text(), "f.track"));
    // Cells are stored row by row after the 7 header bytes. The fields used below are 0 ground, 1
    // scenery, 3 terrain sheet, 5 terrain row, 6 overlay sheet and 7 overlay column. Tile (12, 10)
    // serves for the road case because it lies on the default road.
    const auto cellByte = [](int x, int y, int field) { return 7 + 9 * (y * 64 + x) + field; };
    struct Case {
        const char* Name;
        std::function<void(std::vector<std::uint8_t>&)> Change;
        const char* Reported;
    };
    const std::vector<Case> cases = {
        {"cut inside the cells", [](auto& b) { b.resize(20000); }, "shorter than the 36872"},
        {"cut inside the waypoints", [](auto& b) { b.pop_back(); }, "ends inside its 4 waypoints"},
        {"one waypoint", [](auto& b) { b[36871] = 1; }, "fewer than two waypoints (1)"},
        {"waypoint off the map", [](auto& b) { b[36873] = 64; }, "waypoint 0 at (10, 64)"},
        {"ground code", [&](auto& b) { b[cellByte(3, 4, 0)] = 0; }, "ground code"},
        {"scenery code", [&](auto& b) { b[cellByte(3, 4, 1)] = 9; }, "scenery code above 4"},
        {"terrain sheet", [&](auto& b) { b[cellByte(3, 4, 3)] = 3; }, "terrain sheet other"},
        {"terrain cell", [&](auto& b) { b[cellByte(3, 4, 5)] = 4; },
         "outside its 4 x 4 sheet, the first at (3, 4)"},
        {"road cell", [&](auto& b) { b[cellByte(12, 10, 7)] = 6; }, "outside the 6 x 4 road"},
        {"overlay sheet", [&](auto& b) { b[cellByte(1, 1, 6)] = 2; }, "overlay sheet other"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        c.Change(bytes);
        const std::vector<std::string> problems = FindTrackProblems(bytes);
        // Must stop the test here, since problems.front() below has no meaning on an empty list.
        ASSERT_FALSE(problems.empty()) << c.Name;
        bool found = false;
        for (const std::string& p : problems) {
            found = found || p.find(c.Reported) != std::string::npos;
        }
        EXPECT_TRUE(found) << c.Name << ": " << problems.front();
    }
    // The game ignores what follows the last waypoint.
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_TRUE(FindTrackProblems(longer).empty());
}

// Whatever is wrong with a source, the compiler refuses it with a message naming a line:
// it never reads past what it was given. Every prefix of a shipped track, and the same
// track with single characters changed, must either compile or be refused so.
TEST(TrackCompiler, DamagedSourcesAreRefusedNeverMisread) {
    std::ifstream in(std::string(WOOLRUN_SOURCE_DIR) + "/content/tracks/4.track");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    // A file that can't be opened leaves the text empty. The test would then try no prefix at all
    // and divide by zero when it picks a character.
    ASSERT_FALSE(source.empty());
    // Both outcomes are accepted, because some damage leaves a valid track. What is checked is
    // that a compiled track has at least two waypoints and that a refusal names the track and a
    // line; another kind of exception escapes and fails the test.
    const auto expectCompiledOrRefused = [](const std::string& damaged, const std::string& what) {
        try {
            const CompiledTrack track = CompileTrack(damaged, "damaged.track");
            EXPECT_GE(track.Waypoints.size(), 2u) << what;
        } catch (const TrackSourceError& error) {
            EXPECT_EQ(std::string(error.what()).rfind("track damaged.track, line ", 0), 0u)
                << what << ": " << error.what();
        }
    };
    // Cuts after each newline, so a prefix ends with a whole line. Starting the next search at end
    // + 1 moves past the newline just found.
    for (std::size_t end = source.find('\n'); end != std::string::npos;
         end = source.find('\n', end + 1)) {
        expectCompiledOrRefused(source.substr(0, end + 1), "prefix to " + std::to_string(end));
    }
    const char replacements[] = {'~', '.', '+', '^', 'T', 'S', '#', ' ', '\n', '9', '-', ':'};
    // A fixed seed and unsigned arithmetic, which wraps at 32 bits, give the same 400 changes on
    // every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Starts from the intact source each round, so exactly one position is touched and damage
        // does not pile up.
        std::string damaged = source;
        const std::size_t at = (seed >> 8) % damaged.size();
        // The array holds single characters without a closing zero, so sizeof is their count, 12.
        // A newline written here splits a line in two, and overwriting a newline joins two lines,
        // so section lengths are tested as well as characters.
        damaged[at] = replacements[(seed >> 4) % sizeof replacements];
        expectCompiledOrRefused(damaged, "character " + std::to_string(at));
    }
}
