// The route analysis: headings, lane offsets, corner trimming and the line geometry.
#include "race/ScreenGame.h"
#include "support/RouteFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

TEST(RouteTest, RightAngledRightTurnMeetsAtTheInnerAndOuterCorners) {
    auto screen = RouteOf({{10, 10}, {20, 10}, {20, 20}});
    // The two steps of the analysis are called one by one, so that the lanes can be checked before
    // the corners are trimmed.
    screen->ComputeLanes();
    const auto& w = screen->Waypoints;
    EXPECT_EQ(w[0].Heading, 0);
    // Tile 10 has its centre at 64 * 10 + 32 = 672, and each lane lies 11 pixels to its side. Y
    // grows downwards, so for a car heading along positive X the right lane is the lower one, at
    // 683.
    EXPECT_EQ(w[0].RightStart, (TPoint{672, 683}));
    EXPECT_EQ(w[0].RightEnd, (TPoint{1312, 683}));
    EXPECT_EQ(w[0].LeftStart, (TPoint{672, 661}));
    EXPECT_EQ(w[0].LeftEnd, (TPoint{1312, 661}));
    EXPECT_EQ(w[1].Heading, 90);
    // Heading down the screen, right is towards smaller X: 1312 - 11 = 1301, and the left lane is
    // at 1323.
    EXPECT_EQ(w[1].RightStart, (TPoint{1301, 672}));
    EXPECT_EQ(w[1].RightEnd, (TPoint{1301, 1312}));
    EXPECT_EQ(w[1].LeftStart, (TPoint{1323, 672}));
    EXPECT_EQ(w[1].LeftEnd, (TPoint{1323, 1312}));

    TPoint p;
    // The right lanes overlap at the inside of the turn: X 1301 lies within 672 to 1312, and so
    // does Y 683.
    EXPECT_EQ(IntersectLines({672, 683, 1312, 683}, {1301, 672, 1301, 1312}, p), CrossingInside);
    EXPECT_EQ(p, (TPoint{1301, 683}));
    // The left lanes stop short of each other, as X 1323 is past 1312 and Y 661 is before 672. The
    // point is written all the same, and trimming lengthens both lanes to it.
    EXPECT_EQ(IntersectLines({672, 661, 1312, 661}, {1323, 672, 1323, 1312}, p), CrossingOutside);
    EXPECT_EQ(p, (TPoint{1323, 661}));

    screen->TrimLaneCorners();
    EXPECT_EQ(w[0].RightEnd, (TPoint{1301, 683}));
    EXPECT_EQ(w[1].RightStart, (TPoint{1301, 683}));
    EXPECT_EQ(w[0].LeftEnd, (TPoint{1323, 661}));
    EXPECT_EQ(w[1].LeftStart, (TPoint{1323, 661}));
    // The outer ends of the route are not moved, nor the finish record.
    EXPECT_EQ(w[0].RightStart, (TPoint{672, 683}));
    EXPECT_EQ(w[1].LeftEnd, (TPoint{1323, 1312}));
    // No segment starts at the last waypoint, so its heading is 0 and its lane points stay on its
    // own centre, 64 * 20 + 32 = 1312.
    EXPECT_EQ(w[2].Heading, 0);
    EXPECT_EQ(w[2].RightStart, (TPoint{1312, 1312}));
}

TEST(RouteTest, HeadingsFollowTheSignsAndOffsetsThePerpendicular) {
    struct Case {
        int DX, DY;
        std::int32_t Heading;
        TPoint Right, Left;
    };
    // Only the signs of the step choose the heading: 3 across and 1 down still counts as 45.
    // Straight headings shift a lane by 11 pixels on one axis, diagonal ones by 8 on both, which
    // is about 11.3 in length. Left is the opposite of right in each row, and a step of nothing is
    // treated as heading 0.
    const Case cases[] = {
        {1, 0, 0, {0, 11}, {0, -11}},    {3, 1, 45, {-8, 8}, {8, -8}},
        {0, 2, 90, {-11, 0}, {11, 0}},   {-1, 4, 135, {-8, -8}, {8, 8}},
        {-5, 0, 180, {0, -11}, {0, 11}}, {-1, -1, 225, {8, -8}, {-8, 8}},
        {0, -1, 270, {11, 0}, {-11, 0}}, {2, -1, 315, {8, 8}, {-8, -8}},
        {0, 0, 0, {0, 11}, {0, -11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Heading);
        // Starting at tile 30 keeps the steps to the left and upwards at positive coordinates.
        auto screen = RouteOf({{30, 30}, {30 + c.DX, 30 + c.DY}});
        screen->AnalyseRoute();
        const TWaypoint& a = screen->Waypoints[0];
        const TWaypoint& b = screen->Waypoints[1];
        EXPECT_EQ(a.Heading, c.Heading);
        EXPECT_EQ(a.RightStart, (TPoint{a.X + c.Right.X, a.Y + c.Right.Y}));
        // Both ends take the offset of the segment's own heading, so the lane stays parallel to
        // the segment even where its slope is not 45 degrees.
        EXPECT_EQ(a.RightEnd, (TPoint{b.X + c.Right.X, b.Y + c.Right.Y}));
        EXPECT_EQ(a.LeftStart, (TPoint{a.X + c.Left.X, a.Y + c.Left.Y}));
        EXPECT_EQ(a.LeftEnd, (TPoint{b.X + c.Left.X, b.Y + c.Left.Y}));
    }
}

TEST(RouteTest, StraightRunsAndRepeatedWaypointsMoveNoLanePoint) {
    // Same heading and slope: parallel lanes. Then a repeated waypoint: a segment whose
    // lanes have no length.
    auto screen = RouteOf({{5, 5}, {8, 5}, {12, 5}, {12, 5}, {12, 9}});
    screen->ComputeLanes();
    const auto before = screen->Waypoints;
    // A marker: neither of the two results below may write a point, so it must still be -1, -1
    // after both calls.
    TPoint p{-1, -1};
    EXPECT_EQ(IntersectLines({before[0].RightStart.X, before[0].RightStart.Y, before[0].RightEnd.X,
                              before[0].RightEnd.Y},
                             {before[1].RightStart.X, before[1].RightStart.Y, before[1].RightEnd.X,
                              before[1].RightEnd.Y},
                             p),
              LinesParallel);
    EXPECT_EQ(IntersectLines({before[2].LeftStart.X, before[2].LeftStart.Y, before[2].LeftEnd.X,
                              before[2].LeftEnd.Y},
                             {before[3].LeftStart.X, before[3].LeftStart.Y, before[3].LeftEnd.X,
                              before[3].LeftEnd.Y},
                             p),
              SegmentNoLength);
    EXPECT_EQ(p, (TPoint{-1, -1}));
    EXPECT_EQ(before[2].Heading, 0);

    screen->TrimLaneCorners();
    // Segments 0 and 1 are parallel, and segment 2 has no length, so it gives no crossing with
    // either neighbour. The turn from heading 0 to 90 at tile 12, 5 is therefore left untrimmed.
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(screen->Waypoints[k].RightStart, before[k].RightStart);
        EXPECT_EQ(screen->Waypoints[k].RightEnd, before[k].RightEnd);
        EXPECT_EQ(screen->Waypoints[k].LeftStart, before[k].LeftStart);
        EXPECT_EQ(screen->Waypoints[k].LeftEnd, before[k].LeftEnd);
    }
}

TEST(RouteTest, TwoWaypointsGiveOneSegmentAndNoTrimming) {
    auto screen = RouteOf({{2, 2}, {2, 6}});
    screen->AnalyseRoute();
    EXPECT_EQ(screen->Waypoints[0].Heading, 90);
    // Tile 2 has its centre at 160, and the right lane of a segment heading down lies at 160 - 11
    // = 149.
    EXPECT_EQ(screen->Waypoints[0].RightStart, (TPoint{149, 160}));
    EXPECT_EQ(screen->Waypoints[0].RightEnd, (TPoint{149, 416}));
    EXPECT_EQ(screen->Waypoints[1].RightStart, (TPoint{160, 416}));
    EXPECT_EQ(screen->Waypoints[1].Heading, 0);
}

TEST(RouteTest, LineGeometry) {
    // A vertical line has no X difference to divide by, so it gets this fixed slope, the same
    // whether it runs up or down.
    EXPECT_EQ(LineSlope({0, 0, 0, 5}), SteepSlope);
    EXPECT_EQ(LineSlope({0, 5, 0, 0}), SteepSlope);
    EXPECT_DOUBLE_EQ(LineSlope({0, 0, 4, -2}), -0.5);
    EXPECT_DOUBLE_EQ(LineSlope({1, 1, 3, 7}), 3.0);
    // A segment is proper as soon as one coordinate differs between its ends.
    EXPECT_FALSE(IsProperSegment({3, 4, 3, 4}));
    EXPECT_TRUE(IsProperSegment({3, 4, 3, 5}));
    // Edges of the box count, whichever way the segment runs.
    EXPECT_TRUE(PointInBox({10, 0}, {10, 5, 0, 0}));
    EXPECT_TRUE(PointInBox({0, 5}, {10, 5, 0, 0}));
    EXPECT_FALSE(PointInBox({11, 3}, {10, 5, 0, 0}));
    EXPECT_FALSE(PointInBox({5, -1}, {10, 5, 0, 0}));

    TPoint p;
    // A crossing beyond both ends, with the point written.
    EXPECT_EQ(IntersectLines({0, 0, 10, 10}, {100, 0, 90, 10}, p), CrossingOutside);
    EXPECT_EQ(p, (TPoint{50, 50}));
    // A crossing far outside the 32-bit range on either side.
    EXPECT_EQ(IntersectLines({0, 0, 1000000, 1}, {0, 10, 1000001, 11}, p), CrossingTooFar);
    EXPECT_EQ(IntersectLines({0, 0, -1000000, 1}, {0, 10, -1000001, 11}, p), CrossingTooFar);
}

} // namespace
