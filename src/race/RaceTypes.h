// Records and constants of the race: tile references, waypoints with their lanes,
// effects, and the geometry routines of the route analysis.
#pragma once

#include "common/TrackFormat.h"

#include <cstdint>

constexpr int MaxWaypoints = MaxTrackWaypoints + 1; // the route table holds any count byte
constexpr int MaxTraffic = 100;
constexpr int MaxEffects = 100;
constexpr int LaneOffset = 11; // lanes lie this many pixels either side of the route
constexpr double SteepSlope = 9999999999.0;
constexpr float FinishRadius = 32.0f;
constexpr std::int32_t MaxDamage = 100; // a car this damaged is out of the race

// Race states.
enum TRaceState : std::uint8_t {
    StateGetReady = 0,
    StateRacing = 1,
    StateFinished = 2,
    StateGameOver = 3,
};

struct TTileRef {
    std::uint8_t Sheet = 0;
    std::uint8_t Col = 0;
    std::uint8_t Row = 0;
};

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

inline bool operator==(const TPoint& a, const TPoint& b) {
    return a.X == b.X && a.Y == b.Y;
}

// x1, y1, x2, y2: start point, then end point.
struct TSegment {
    std::int32_t X1 = 0;
    std::int32_t Y1 = 0;
    std::int32_t X2 = 0;
    std::int32_t Y2 = 0;
};

// A waypoint of the route and the derived data of the segment that starts at it.
struct TWaypoint {
    std::int32_t X = 0; // centre of the waypoint's tile, world pixels
    std::int32_t Y = 0;
    std::int32_t Heading = 0; // degrees clockwise from +x, towards the next waypoint
    TPoint RightStart;
    TPoint RightEnd;
    TPoint LeftStart;
    TPoint LeftEnd;
};

// Effect kinds.
enum TEffectKind : std::uint8_t {
    EffectDebris = 0,
    EffectSkidMark = 1,
};

struct TEffect {
    bool Active = false;
    TEffectKind Kind = EffectDebris;
    float X = 0.0f;
    float Y = 0.0f;
    float VelX = 0.0f;
    float VelY = 0.0f;
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    std::uint8_t A = 0;
    std::int32_t Life = 0;
};

// Geometry of the route analysis.
double LineSlope(const TSegment& segment);
bool IsProperSegment(const TSegment& segment);
bool PointInBox(const TPoint& point, const TSegment& segment);
// Where the lines through two segments cross, as IntersectLines finds it.
enum TIntersection : std::uint8_t {
    LinesParallel = 0,   // the lines do not cross
    SegmentNoLength = 1, // a segment is a single point
    CrossingInside = 2,  // they cross inside the boxes of both segments
    CrossingOutside = 3, // they cross outside a segment's box
    CrossingTooFar = 4,  // they cross beyond the 32-bit range
};
// P is written for a crossing: CrossingInside, CrossingOutside and CrossingTooFar (the
// nearest point within range).
TIntersection IntersectLines(const TSegment& s1, const TSegment& s2, TPoint& p);
