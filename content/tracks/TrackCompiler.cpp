// The track compiler and the checks of compiled track files.
#include "TrackCompiler.h"

#include "RoadPieces.h"
#include "TileLayout.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace content {

namespace {

constexpr int AllUpperLand = 15;

// The first bytes of every compiled file, up to the time limit: "WRT" and the format
// version.
constexpr std::uint8_t FileHeader[TrackMinutesOffset] = {'W', 'R', 'T', 1, 0};

std::string Describe(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

struct SourceLine {
    int Number = 0;
    std::string Text;
};

struct RoutePoint {
    TrackPoint Tile;
    int Line = 0;
};

struct CellOverride {
    int X = 0;
    int Y = 0;
    int Sheet = 0;
    int Col = 0;
    int Row = 0;
    int Line = 0;
};

// Everything the source says, before it is checked as a whole.
struct ParsedSource {
    std::string Name;
    bool HasTime = false;
    int Minutes = 0;
    int Seconds = 0;
    int Spacing = 1;
    std::vector<SourceLine> Terrain;
    std::vector<SourceLine> Scenery;
    std::vector<RoutePoint> Route;
    std::vector<CellOverride> Overrides;
    int RouteLine = 0;
};

class Compiler {
  public:
    Compiler(const std::string& source, const std::string& trackName)
        : Source(source), TrackName(trackName) {}

    CompiledTrack Run() {
        Parse();
        Track.Name = Parsed.Name.empty() ? TrackName : Parsed.Name;
        Track.Minutes = Parsed.Minutes;
        Track.Seconds = Parsed.Seconds;
        ReadCorners();
        TileTerrain();
        PlaceScenery();
        LayRoute();
        ApplyOverrides();
        CheckRoadGround();
        return Track;
    }

  private:
    [[noreturn]] void Fail(int line, const std::string& reason) const {
        throw TrackSourceError("track " + TrackName + ", line " + std::to_string(line) + ": " +
                               reason);
    }

    static std::string Trim(const std::string& text) {
        const auto first = text.find_first_not_of(" \t\r");
        if (first == std::string::npos) {
            return "";
        }
        const auto last = text.find_last_not_of(" \t\r");
        return text.substr(first, last - first + 1);
    }

    // Whole numbers only; anything else in the field is an error.
    int ParseInt(const std::string& text, int line, const char* what) const {
        if (text.empty() || text.size() > 6 ||
            text.find_first_not_of("-0123456789") != std::string::npos) {
            Fail(line,
                 std::string("expected a whole number for ") + what + ", found \"" + text + "\"");
        }
        return std::atoi(text.c_str());
    }

    std::vector<std::string> Words(const std::string& text) const {
        std::string spaced = text;
        std::replace(spaced.begin(), spaced.end(), ',', ' ');
        std::istringstream in(spaced);
        std::vector<std::string> words;
        std::string word;
        while (in >> word) {
            words.push_back(word);
        }
        return words;
    }

    void ParseTime(const std::string& value, int line) {
        const auto colon = value.find(':');
        if (colon == std::string::npos) {
            Fail(line, "the time limit is written minutes:seconds, e.g. 2:30");
        }
        Parsed.Minutes = ParseInt(value.substr(0, colon), line, "the minutes");
        Parsed.Seconds = ParseInt(value.substr(colon + 1), line, "the seconds");
        if (Parsed.Minutes < 0 || Parsed.Minutes > 255 || Parsed.Seconds < 0 ||
            Parsed.Seconds > 59 || Parsed.Minutes * 60 + Parsed.Seconds == 0) {
            Fail(line, "the time limit must be 0:01 to 255:59");
        }
        Parsed.HasTime = true;
    }

    void ParseDirective(const std::string& text, int line, std::string& section) {
        const auto space = text.find_first_of(" \t");
        const std::string key = text.substr(0, space);
        const std::string value = space == std::string::npos ? "" : Trim(text.substr(space));
        if (key == "name") {
            Parsed.Name = value;
        } else if (key == "time") {
            ParseTime(value, line);
        } else if (key == "spacing") {
            Parsed.Spacing = ParseInt(value, line, "the spacing");
            if (Parsed.Spacing < 1 || Parsed.Spacing > MapTiles) {
                Fail(line, "the spacing must be 1 to 64 tiles");
            }
        } else if (key == "cell") {
            const std::vector<std::string> w = Words(value);
            if (w.size() != 5) {
                Fail(line, "a cell is written: cell X Y SHEET COLUMN ROW");
            }
            Parsed.Overrides.push_back({ParseInt(w[0], line, "x"), ParseInt(w[1], line, "y"),
                                        ParseInt(w[2], line, "the sheet"),
                                        ParseInt(w[3], line, "the column"),
                                        ParseInt(w[4], line, "the row"), line});
        } else if (key == "terrain" || key == "scenery" || key == "route") {
            if (!value.empty()) {
                Fail(line, "\"" + key + "\" starts a section and takes nothing after it");
            }
            if ((key == "terrain" && !Parsed.Terrain.empty()) ||
                (key == "scenery" && !Parsed.Scenery.empty()) ||
                (key == "route" && Parsed.RouteLine != 0)) {
                Fail(line, "the " + key + " section is given twice");
            }
            section = key;
            if (key == "route") {
                Parsed.RouteLine = line;
            }
        } else {
            Fail(line, "unknown directive \"" + key + "\"");
        }
    }

    void ParseRoutePoint(const std::string& text, int line) {
        const std::vector<std::string> w = Words(text);
        if (w.size() != 2) {
            Fail(line, "a route point is written as tile x and tile y, e.g. 12 40");
        }
        const int x = ParseInt(w[0], line, "x");
        const int y = ParseInt(w[1], line, "y");
        if (x < 0 || x >= MapTiles || y < 0 || y >= MapTiles) {
            Fail(line, "route point " + Describe(x, y) + " is outside the map (0 to 63)");
        }
        Parsed.Route.push_back({{x, y}, line});
    }

    void Parse() {
        std::istringstream in(Source);
        std::string raw;
        std::string section;
        int line = 0;
        int sectionLine = 0;
        while (std::getline(in, raw)) {
            ++line;
            const auto hash = raw.find('#');
            const std::string text = Trim(hash == std::string::npos ? raw : raw.substr(0, hash));
            if (text.empty()) {
                continue;
            }
            if (section.empty()) {
                ParseDirective(text, line, section);
                sectionLine = line;
                continue;
            }
            if (text == "end") {
                section.clear();
                continue;
            }
            if (section == "terrain") {
                Parsed.Terrain.push_back({line, text});
            } else if (section == "scenery") {
                Parsed.Scenery.push_back({line, text});
            } else {
                ParseRoutePoint(text, line);
            }
        }
        if (!section.empty()) {
            Fail(sectionLine, "the " + section + " section has no \"end\"");
        }
        if (!Parsed.HasTime) {
            Fail(line, "the time limit is missing (time M:SS)");
        }
        if (Parsed.Terrain.empty()) {
            Fail(line, "the terrain section is missing");
        }
        if (Parsed.RouteLine == 0) {
            Fail(line, "the route section is missing");
        }
    }

    static int LevelOf(char c) {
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

    void ReadCorners() {
        const auto& rows = Parsed.Terrain;
        for (std::size_t y = 0; y < rows.size() && y < TrackCorners; ++y) {
            const SourceLine& row = rows[y];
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
            const int line =
                rows.size() > TrackCorners ? rows[TrackCorners].Number : rows.back().Number;
            Fail(line,
                 "the terrain has 65 rows of corners, this one " + std::to_string(rows.size()));
        }
    }

    void TileTerrain() {
        static const char* const Names[4] = {"water", "grass", "hills", "rocks"};
        for (int y = 0; y < MapTiles; ++y) {
            for (int x = 0; x < MapTiles; ++x) {
                const int c[4] = {Track.Corners[y][x], Track.Corners[y][x + 1],
                                  Track.Corners[y + 1][x], Track.Corners[y + 1][x + 1]};
                const int lo = *std::min_element(c, c + 4);
                const int hi = *std::max_element(c, c + 4);
                if (hi - lo > 1) {
                    // Blame the row that holds the odd corner out, when only one does.
                    const bool topAlone = std::abs(c[0] - c[1]) > 1;
                    const int line =
                        topAlone ? Parsed.Terrain[y].Number : Parsed.Terrain[y + 1].Number;
                    Fail(line, "tile " + Describe(x, y) + " has corners of " + Names[lo] + " and " +
                                   Names[hi] +
                                   "; levels next to each other "
                                   "differ by one at most");
                }
                TTrackCell& cell = Track.Cells[y][x];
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
                cell.Ground = lo >= LevelHills ? GroundHills : GroundGrass;
            }
        }
    }

    bool AllOf(int x, int y, int level) const {
        return Track.Corners[y][x] == level && Track.Corners[y][x + 1] == level &&
               Track.Corners[y + 1][x] == level && Track.Corners[y + 1][x + 1] == level;
    }

    void PlaceScenery() {
        const auto& rows = Parsed.Scenery;
        if (rows.empty()) {
            return;
        }
        for (std::size_t y = 0; y < rows.size() && y < MapTiles; ++y) {
            const SourceLine& row = rows[y];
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

    void PlaceOne(char c, int x, int y, int line) {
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
        case 'S':
            if (!hills) {
                Fail(line, "sheep graze on a tile of all hills" + where);
            }
            cell.Scenery = ScenerySheep;
            return;
        default:
            Fail(line, std::string("unknown scenery '") + c +
                           "' (use . nothing, T trees, R rocks, H house, S sheep)");
        }
    }

    static int DirectionOf(int dx, int dy) {
        for (int d = 0; d < 8; ++d) {
            if (DirectionDx(d) == (dx > 0) - (dx < 0) && DirectionDy(d) == (dy > 0) - (dy < 0)) {
                return d;
            }
        }
        return 0;
    }

    struct Leg {
        int Direction = 0;
        int Length = 0;
        int Line = 0;
    };

    std::vector<Leg> CheckLegs() const {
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
            if (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)) {
                Fail(line, "the leg from " + Describe(a.X, a.Y) + " to " + Describe(b.X, b.Y) +
                               " is not horizontal, vertical or at 45 degrees");
            }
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
            const int turn = (legs[i].Direction - legs[i - 1].Direction + 8) % 8;
            const TrackPoint at = route[i].Tile;
            const int line = route[i].Line;
            if (turn >= 3 && turn <= 5) {
                Fail(line, "the turn at " + Describe(at.X, at.Y) + " is sharper than 90 degrees");
            }
            if ((turn == 2 || turn == 6) && IsDiagonal(legs[i].Direction)) {
                Fail(line, "the right-angle turn at " + Describe(at.X, at.Y) +
                               " joins two diagonal legs; put a straight leg between them");
            }
        }
        return legs;
    }

    void AddWaypoints(const std::vector<Leg>& legs) {
        TrackPoint at = Parsed.Route.front().Tile;
        Track.Waypoints.push_back(at);
        for (const Leg& leg : legs) {
            const int pieces = (leg.Length + Parsed.Spacing - 1) / Parsed.Spacing;
            for (int j = 1; j <= pieces; ++j) {
                const int step = j * leg.Length / pieces;
                Track.Waypoints.push_back({at.X + step * DirectionDx(leg.Direction),
                                           at.Y + step * DirectionDy(leg.Direction)});
            }
            at = {at.X + leg.Length * DirectionDx(leg.Direction),
                  at.Y + leg.Length * DirectionDy(leg.Direction)};
            if (Track.Waypoints.size() > MaxTrackWaypoints) {
                Fail(leg.Line, "the route has more than 255 waypoints; raise the spacing");
            }
        }
    }

    void LayRoute() {
        const std::vector<Leg> legs = CheckLegs();
        AddWaypoints(legs);

        // Walk the route tile by tile, giving each tile its arms.
        std::array<std::array<int, MapTiles>, MapTiles> arms{};
        std::array<std::array<int, MapTiles>, MapTiles> corners{};
        RoadLine = {};
        TrackPoint at = Parsed.Route.front().Tile;
        Track.RouteTiles.push_back(at);
        RoadLine[at.Y][at.X] = Parsed.Route.front().Line;
        for (const Leg& leg : legs) {
            for (int step = 0; step < leg.Length; ++step) {
                const TrackPoint next{at.X + DirectionDx(leg.Direction),
                                      at.Y + DirectionDy(leg.Direction)};
                if (RoadLine[next.Y][next.X] != 0) {
                    Fail(leg.Line, "the road crosses itself at tile " + Describe(next.X, next.Y));
                }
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
            const TrackPoint corner{a.X + (dx > 0 ? 1 : 0), a.Y + (dy > 0 ? 1 : 0)};
            const TrackPoint sides[2] = {{a.X + dx, a.Y}, {a.X, a.Y + dy}};
            for (const TrackPoint& side : sides) {
                if (side.X < 0 || side.X >= MapTiles || side.Y < 0 || side.Y >= MapTiles) {
                    continue;
                }
                const int bit = 1 << ((corner.Y - side.Y) * 2 + (corner.X - side.X));
                if (arms[side.Y][side.X] != 0 || corners[side.Y][side.X] != 0) {
                    Fail(RoadLine[b.Y][b.X],
                         "the road runs too close to itself at tile " + Describe(side.X, side.Y));
                }
                corners[side.Y][side.X] |= bit;
                RoadLine[side.Y][side.X] = RoadLine[b.Y][b.X];
            }
        }

        for (int y = 0; y < MapTiles; ++y) {
            for (int x = 0; x < MapTiles; ++x) {
                if (arms[y][x] == 0 && corners[y][x] == 0) {
                    continue;
                }
                const RoadPiece piece{static_cast<std::uint8_t>(arms[y][x]),
                                      static_cast<std::uint8_t>(corners[y][x])};
                int col = 0;
                int row = 0;
                if (!FindRoadCell(piece, col, row)) {
                    Fail(RoadLine[y][x], "no road piece fits tile " + Describe(x, y));
                }
                TTrackCell& cell = Track.Cells[y][x];
                cell.OverlaySheet = SheetRoads;
                cell.OverlayCol = static_cast<std::uint8_t>(col);
                cell.OverlayRow = static_cast<std::uint8_t>(row);
            }
        }
    }

    void ApplyOverrides() {
        for (const CellOverride& o : Parsed.Overrides) {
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
                RoadLine[o.Y][o.X] = o.Line;
            } else {
                cell.TerrainSheet = static_cast<std::uint8_t>(o.Sheet);
                cell.TerrainCol = static_cast<std::uint8_t>(o.Col);
                cell.TerrainRow = static_cast<std::uint8_t>(o.Row);
            }
        }
    }

    // The road's mask says where the road is, but whether a car may be there at all is
    // the terrain's: road is only laid over open grass.
    void CheckRoadGround() const {
        for (int y = 0; y < MapTiles; ++y) {
            for (int x = 0; x < MapTiles; ++x) {
                const TTrackCell& cell = Track.Cells[y][x];
                if (cell.OverlaySheet != SheetRoads) {
                    continue;
                }
                const bool openGrass = cell.TerrainSheet == SheetGrassOnWater &&
                                       cell.TerrainCol == UpperLandColumn &&
                                       cell.TerrainRow == UpperLandRow;
                if (!openGrass) {
                    Fail(RoadLine[y][x], "the road at tile " + Describe(x, y) +
                                             " is not over open grass (water, hills and rocks "
                                             "cannot be driven on)");
                }
                if (cell.Scenery != SceneryNone) {
                    Fail(RoadLine[y][x],
                         "the road at tile " + Describe(x, y) + " runs into scenery");
                }
            }
        }
    }

    const std::string& Source;
    const std::string& TrackName;
    ParsedSource Parsed;
    CompiledTrack Track;
    // For every tile with road, the source line that put it there.
    std::array<std::array<int, MapTiles>, MapTiles> RoadLine{};
};

// Collects one kind of problem over many cells, to report it once with the first place.
struct ProblemCount {
    std::string What;
    int Count = 0;
    int FirstX = 0;
    int FirstY = 0;

    void Add(int x, int y) {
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

CompiledTrack CompileTrack(const std::string& source, const std::string& trackName) {
    return Compiler(source, trackName).Run();
}

std::vector<std::uint8_t> EncodeTrack(const CompiledTrack& track) {
    std::vector<std::uint8_t> bytes(std::begin(FileHeader), std::end(FileHeader));
    bytes.reserve(TrackWaypointsOffset + TrackWaypointBytes * track.Waypoints.size());
    bytes.push_back(static_cast<std::uint8_t>(track.Minutes));
    bytes.push_back(static_cast<std::uint8_t>(track.Seconds));
    for (const auto& row : track.Cells) {
        for (const TTrackCell& c : row) {
            std::uint8_t record[TrackCellBytes];
            EncodeTrackCell(c, record);
            bytes.insert(bytes.end(), record, record + TrackCellBytes);
        }
    }
    bytes.push_back(static_cast<std::uint8_t>(track.Waypoints.size()));
    for (const TrackPoint& w : track.Waypoints) {
        bytes.push_back(static_cast<std::uint8_t>(w.X));
        bytes.push_back(static_cast<std::uint8_t>(w.Y));
    }
    return bytes;
}

std::vector<std::string> FindTrackProblems(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::string> problems;
    if (bytes.size() < TrackWaypointsOffset) {
        problems.push_back("is " + std::to_string(bytes.size()) + " bytes long, shorter than the " +
                           std::to_string(TrackWaypointsOffset) + " bytes before the waypoints");
        return problems;
    }
    const std::size_t count = bytes[TrackWaypointCountOffset];
    const std::size_t needed = TrackWaypointsOffset + TrackWaypointBytes * count;
    if (bytes.size() < needed) {
        problems.push_back("ends inside its " + std::to_string(count) + " waypoints (" +
                           std::to_string(bytes.size()) + " bytes, " + std::to_string(needed) +
                           " needed)");
    }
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
