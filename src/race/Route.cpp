// The route analysis: segment headings, the two lanes of every segment and their corners.
//
// Traffic going forward uses the left-hand lanes, traffic going back the right-hand ones
// from end to start, so that all of it keeps to the left. Lane ends of consecutive
// segments are moved to where the two lanes cross, making each lane one continuous path.
#include "race/ScreenGame.h"

#include "common/MathConstants.h"
#include "framework/GameMath.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Route heading (clockwise from +x) of a segment, from the signs of its extent only.
std::int32_t HeadingOf(std::int32_t dx, std::int32_t dy) {
    static constexpr std::int32_t Headings[3][3] = {
        // sy -1, 0, 1 for sx -1
        {225, 180, 135},
        // sx 0: a segment without length keeps heading 0
        {270, 0, 90},
        // sx 1
        {315, 0, 45},
    };
    const int sx = (dx > 0) - (dx < 0);
    const int sy = (dy > 0) - (dy < 0);
    return Headings[sx + 1][sy + 1];
}

// The lane offset perpendicular to the heading, at angle heading + turn degrees.
TPoint LaneOffsetAt(double degrees) {
    const double r = degrees * Pi / 180.0;
    return {static_cast<std::int32_t>(Round(LaneOffset * std::cos(r))),
            static_cast<std::int32_t>(Round(LaneOffset * std::sin(r)))};
}

TPoint Offset(const TWaypoint& w, const TPoint& d) {
    return {w.X + d.X, w.Y + d.Y};
}

// Rounds a crossing coordinate; false when the result would not fit a 32-bit integer
// (or the value is not a number at all).
bool RoundToInt32(double value, std::int64_t& rounded) {
    constexpr double Limit = 4.0e18; // well inside the range llrint handles
    if (!std::isfinite(value) || std::fabs(value) > Limit) {
        return false;
    }
    rounded = Round(value);
    return rounded >= std::numeric_limits<std::int32_t>::min() &&
           rounded <= std::numeric_limits<std::int32_t>::max();
}

std::int32_t ClampToInt32(double value) {
    if (!(value > std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (value >= std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(Round(value));
}

// Moves the end of lane (start1, end1) and the start of the next lane to their crossing.
void JoinLanes(const TPoint& start1, TPoint& end1, TPoint& start2, const TPoint& end2) {
    TPoint crossing;
    const TIntersection found = IntersectLines({start1.X, start1.Y, end1.X, end1.Y},
                                               {start2.X, start2.Y, end2.X, end2.Y}, crossing);
    // A crossing outside counts too: at an outer corner the lanes are lengthened until
    // they meet.
    if (found == CrossingInside || found == CrossingOutside) {
        end1 = crossing;
        start2 = crossing;
    }
}

} // namespace

void TGameScreen::AnalyseRoute() {
    ComputeLanes();
    TrimLaneCorners();
}

void TGameScreen::ComputeLanes() {
    for (std::int32_t k = 0; k + 1 < WaypointCount; ++k) {
        TWaypoint& from = Waypoints[k];
        const TWaypoint& to = Waypoints[k + 1];
        from.Heading = HeadingOf(to.X - from.X, to.Y - from.Y);
        const TPoint right = LaneOffsetAt(from.Heading + 90.0);
        const TPoint left = LaneOffsetAt(from.Heading - 90.0);
        from.RightStart = Offset(from, right);
        from.RightEnd = Offset(to, right);
        from.LeftStart = Offset(from, left);
        from.LeftEnd = Offset(to, left);
    }
}

void TGameScreen::TrimLaneCorners() {
    // In increasing order: a point moved at one corner is the one the next corner uses.
    for (std::int32_t k = 0; k + 2 < WaypointCount; ++k) {
        TWaypoint& a = Waypoints[k];
        TWaypoint& b = Waypoints[k + 1];
        JoinLanes(a.RightStart, a.RightEnd, b.RightStart, b.RightEnd);
        JoinLanes(a.LeftStart, a.LeftEnd, b.LeftStart, b.LeftEnd);
    }
}

double LineSlope(const TSegment& segment) {
    if (segment.X2 == segment.X1) {
        return SteepSlope;
    }
    const double m = static_cast<double>(static_cast<std::int64_t>(segment.Y2) - segment.Y1) /
                     static_cast<double>(static_cast<std::int64_t>(segment.X2) - segment.X1);
    // Vertical lines are handled as very steep ones, whatever the sign.
    if (std::fabs(m) >= SteepSlope) {
        return SteepSlope;
    }
    return m;
}

bool IsProperSegment(const TSegment& segment) {
    return segment.X1 != segment.X2 || segment.Y1 != segment.Y2;
}

bool PointInBox(const TPoint& point, const TSegment& segment) {
    return Min(segment.X1, segment.X2) <= point.X && point.X <= Max(segment.X1, segment.X2) &&
           Min(segment.Y1, segment.Y2) <= point.Y && point.Y <= Max(segment.Y1, segment.Y2);
}

TIntersection IntersectLines(const TSegment& s1, const TSegment& s2, TPoint& p) {
    if (!IsProperSegment(s1) || !IsProperSegment(s2)) {
        return SegmentNoLength;
    }
    const double m1 = LineSlope(s1);
    const double m2 = LineSlope(s2);
    if (m1 == m2) {
        return LinesParallel;
    }
    const double b1 = s1.Y1 - m1 * s1.X1;
    const double b2 = s2.Y1 - m2 * s2.X1;
    const double x = (b2 - b1) / (m1 - m2);
    const double y = m1 * x + b1;
    std::int64_t rx = 0;
    std::int64_t ry = 0;
    // A crossing outside the 32-bit range on either side has no point to report; the
    // nearest representable point is written so that p is never left half set.
    if (!RoundToInt32(x, rx) || !RoundToInt32(y, ry)) {
        p = {ClampToInt32(x), ClampToInt32(y)};
        return CrossingTooFar;
    }
    p = {static_cast<std::int32_t>(rx), static_cast<std::int32_t>(ry)};
    return PointInBox(p, s1) && PointInBox(p, s2) ? CrossingInside : CrossingOutside;
}
