// The track compiler's inside, shared by its files: what the source says once parsed, and
// the compiler that turns it into a track step by step. Its members live in files by
// step: TrackParse.cpp (reading the source), TrackAutotile.cpp (terrain cells and
// scenery), TrackRoadLayout.cpp (waypoints and road pieces), TrackRoadside.cpp (the
// boards before the bends and the room past the finish); TrackCompiler.cpp runs them and
// TrackEncode.cpp writes and checks the binary file.
#pragma once

#include "tracks/TrackCompiler.h"

#include <array>
#include <string>
#include <vector>

namespace content {

// "(x, y)", for messages.
std::string Describe(int x, int y);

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

    CompiledTrack Run();

  private:
    struct Leg {
        int Direction = 0;
        int Length = 0;
        int Line = 0;
    };

    [[noreturn]] void Fail(int line, const std::string& reason) const {
        throw TrackSourceError("track " + TrackName + ", line " + std::to_string(line) + ": " +
                               reason);
    }

    // TrackParse.cpp
    int ParseInt(const std::string& text, int line, const char* what) const;
    std::vector<std::string> Words(const std::string& text) const;
    void ParseTime(const std::string& value, int line);
    void ParseDirective(const std::string& text, int line, std::string& section);
    void ParseRoutePoint(const std::string& text, int line);
    void Parse();

    // TrackAutotile.cpp
    void ReadCorners();
    void TileTerrain();
    bool AllOf(int x, int y, int level) const;
    void PlaceScenery();
    void PlaceOne(char c, int x, int y, int line);

    // TrackRoadLayout.cpp
    std::vector<Leg> CheckLegs() const;
    void AddWaypoints(const std::vector<Leg>& legs);
    void LayRoute();
    void ApplyOverrides();
    void CheckRoadGround() const;

    // TrackRoadside.cpp
    bool IsOpenGrass(int x, int y) const;
    void PlaceBendWarnings();
    void CheckFinishRunOut() const;

    const std::string& Source;
    const std::string& TrackName;
    ParsedSource Parsed;
    CompiledTrack Track;
    // For every tile with road, the source line that put it there.
    std::array<std::array<int, MapTiles>, MapTiles> RoadLine{};
};

} // namespace content
