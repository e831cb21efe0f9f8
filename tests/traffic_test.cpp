// Traffic: the route handlers, segments, creation on a route, driving round a corner and
// the slide of a knocked car.
#include "race/ScreenGame.h"
#include "support/RouteFixture.h"
#include "support/TestSupport.h"

#include "framework/GameMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

// A car bound to the screen's handlers as the track's traffic is.
std::unique_ptr<TAutoCar> BoundCar(TGameScreen& screen, std::int32_t index, bool forward) {
    auto car = std::make_unique<TAutoCar>(16, 28);
    car->OnSegmentEnd = [&screen](TAutoCar& c) { screen.StartNextSegment(c); };
    car->OnTurn = [&screen](TAutoCar& c) { screen.PlanTurn(c); };
    car->WaypointIndex = index;
    car->Forward = forward;
    return car;
}

TEST(TrafficTest, NextSegmentTurnsRoundOnTheLastSegmentAtEachEnd) {
    struct Case {
        std::int32_t Count, Index;
        bool Forward;
        std::int32_t Next;
        bool NextForward;
    };
    const Case cases[] = {
        {5, 0, true, 1, true},  {5, 2, true, 3, true},   {5, 3, true, 3, false},
        {5, 4, true, 3, false}, {5, 3, false, 2, false}, {5, 1, false, 0, false},
        {5, 0, false, 0, true}, {2, 0, true, 0, false},  {2, 0, false, 0, true},
        {2, 1, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Count << " waypoints, at " << c.Index
                                        << (c.Forward ? " forward" : " backward"));
        TGameScreen screen;
        screen.WaypointCount = c.Count;
        TAutoCar car(16, 28);
        car.WaypointIndex = c.Index;
        car.Forward = c.Forward;
        const auto [next, forward] = screen.NextSegment(car);
        EXPECT_EQ(next, c.Next);
        EXPECT_EQ(forward, c.NextForward);
        EXPECT_EQ(car.WaypointIndex, c.Index);
    }
}

TEST(TrafficTest, SetSegmentMovesAtSevenTenthsAlongEachAxisSpanned) {
    struct Case {
        std::int32_t DX, DY;
        std::int32_t Steps;
        float Angle, VelX, VelY;
    };
    const Case cases[] = {
        {64, 0, 91, 90.0f, 0.7f, 0.0f},
        {-64, 0, 91, 270.0f, -0.7f, 0.0f},
        {0, -64, 91, 0.0f, 0.0f, -0.7f},
        {0, 640, 914, 180.0f, 0.0f, 0.7f},
        {64, 64, 91, 135.0f, 0.7f, 0.7f},
        {-70, 7, 100, 225.0f, -0.7f, 0.7f},
        {-3, -200, 286, 315.0f, -0.7f, -0.7f},
        {10, -1, 14, 45.0f, 0.7f, -0.7f},
        {7, 0, 10, 90.0f, 0.7f, 0.0f},
        // No length: the heading is kept.
        {0, 0, 0, 33.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.DX << ", " << c.DY);
        TAutoCar car(16, 28);
        car.Angle = 33.0f;
        car.State = AutoKnocked;
        car.Step = 5;
        car.TurnStep = 4.0f;
        car.SetSegment(100, 200, 100 + c.DX, 200 + c.DY);
        EXPECT_EQ(car.X, 100.0f);
        EXPECT_EQ(car.Y, 200.0f);
        EXPECT_EQ(car.Steps, c.Steps);
        EXPECT_EQ(car.Angle, c.Angle);
        EXPECT_FLOAT_EQ(car.VelX, c.VelX);
        EXPECT_FLOAT_EQ(car.VelY, c.VelY);
        EXPECT_EQ(car.Step, 0);
        EXPECT_EQ(car.TurnStep, 0.0f);
        EXPECT_EQ(car.State, AutoNeedsSegment);
    }
}

// The starting waypoints, directions and kinds that the generator gives from its current
// state, drawn in the order traffic creation uses.
struct Draw {
    std::int32_t Waypoint;
    bool Forward;
    std::int32_t Kind;
};
std::vector<Draw> ReplayDraws(std::int32_t waypoints, std::int32_t cars) {
    std::vector<Draw> draws;
    std::set<std::int32_t> taken;
    for (std::int32_t i = 0; i < cars; ++i) {
        std::int32_t r = 0;
        do {
            r = Random(waypoints);
        } while (taken.count(r) != 0);
        taken.insert(r);
        const bool forward = Random(2) == 0;
        draws.push_back({r, forward, Random(5)});
    }
    return draws;
}

TEST(TrafficTest, CreationPutsOneCarOnEachOfUpToAHundredWaypoints) {
    struct Case {
        int Waypoints, Cars;
    };
    for (const Case c : {Case{2, 2}, Case{7, 7}, Case{99, 99}, Case{150, 100}, Case{255, 100}}) {
        SCOPED_TRACE(c.Waypoints);
        std::vector<std::pair<int, int>> tiles;
        tiles.reserve(static_cast<std::size_t>(c.Waypoints));
        for (int i = 0; i < c.Waypoints; ++i) {
            tiles.push_back({i % 60, i / 60});
        }
        auto screen = RouteOf(tiles);
        const std::uint32_t seed = RandomSeed();
        const std::vector<Draw> draws = ReplayDraws(c.Waypoints, c.Cars);
        SetRandomSeed(seed);
        screen->CreateTraffic();

        ASSERT_EQ(screen->TrafficCount, c.Cars);
        if (c.Cars < MaxTraffic) {
            EXPECT_EQ(screen->TrafficCars[c.Cars], nullptr);
        }
        std::set<std::int32_t> starts;
        for (int i = 0; i < c.Cars; ++i) {
            const TAutoCar& car = *screen->TrafficCars[i];
            const Draw& d = draws[i];
            starts.insert(d.Waypoint);
            EXPECT_EQ(car.Kind, d.Kind);
            // Driven once: on the centre of the next waypoint in its direction, with a
            // first segment of no length.
            TAutoCar start(16, 28);
            start.WaypointIndex = d.Waypoint;
            start.Forward = d.Forward;
            const auto [next, forward] = screen->NextSegment(start);
            EXPECT_EQ(car.WaypointIndex, next);
            EXPECT_EQ(car.Forward, forward);
            EXPECT_EQ(car.X, static_cast<float>(screen->Waypoints[next].X));
            EXPECT_EQ(car.Y, static_cast<float>(screen->Waypoints[next].Y));
            EXPECT_EQ(car.Steps, 0);
            EXPECT_EQ(car.State, AutoDriving);
        }
        EXPECT_EQ(static_cast<int>(starts.size()), c.Cars);
        if (c.Cars == c.Waypoints) {
            EXPECT_EQ(*starts.begin(), 0);
            EXPECT_EQ(*starts.rbegin(), c.Waypoints - 1);
        }
    }
}

TEST(TrafficTest, AFreshCarWaitsTwoTicksThenJoinsItsLane) {
    auto screen = RouteOf({{5, 5}, {6, 5}, {7, 5}});
    auto car = BoundCar(*screen, 0, true);
    car->Drive(); // as at creation: the lanes are still the waypoint centres
    screen->AnalyseRoute();
    EXPECT_EQ(car->X, 416.0f);
    car->Drive();
    EXPECT_EQ(car->State, AutoNeedsSegment);
    EXPECT_EQ(car->X, 416.0f);
    car->Drive();
    // Round at the end of the route: back along the last segment, on the lane to its left.
    EXPECT_EQ(car->WaypointIndex, 1);
    EXPECT_FALSE(car->Forward);
    EXPECT_EQ(car->X, 480.0f);
    EXPECT_EQ(car->Y, 363.0f);
    EXPECT_EQ(car->Angle, 270.0f);
}

TEST(TrafficTest, ASegmentIsDrivenTickByTickAndTurnsIntoTheNext) {
    auto screen = RouteOf({{9, 10}, {10, 10}, {20, 10}, {20, 20}});
    screen->AnalyseRoute();
    auto car = BoundCar(*screen, 0, true);

    car->Drive(); // takes segment 1: its left lane runs to the outer corner (1323, 661)
    ASSERT_EQ(car->WaypointIndex, 1);
    EXPECT_EQ(car->X, 672.0f);
    EXPECT_EQ(car->Y, 661.0f);
    EXPECT_EQ(car->Angle, 90.0f);
    ASSERT_EQ(car->Steps, 930); // 651 pixels at 0.7

    int ticks = 1;
    for (; car->Step < car->Steps - 10; ++ticks) {
        car->Drive();
        ASSERT_EQ(car->Angle, 90.0f);
        ASSERT_EQ(car->Y, 661.0f);
    }
    // Ten steps before the end the turn is planned: 90 degrees right in tenths.
    car->Drive();
    ++ticks;
    EXPECT_EQ(car->TurnStep, 9.0f);
    EXPECT_EQ(car->Angle, 99.0f);
    while (car->State == AutoDriving) {
        car->Drive();
        ++ticks;
    }
    // Steps ticks of movement and one without, after the tick that took the segment.
    EXPECT_EQ(ticks, car->Steps + 2);
    EXPECT_NEAR(car->X, 1323.0f, 0.5f);
    EXPECT_NEAR(car->Angle, 90.0f + 99.0f, 1e-3);

    car->Drive(); // the next segment sets the exact direction
    EXPECT_EQ(car->WaypointIndex, 2);
    EXPECT_EQ(car->X, 1323.0f);
    EXPECT_EQ(car->Y, 661.0f);
    EXPECT_EQ(car->Angle, 180.0f);
}

TEST(TrafficTest, OnTwoWaypointsCarsShuttleOnTheOneSegment) {
    auto screen = RouteOf({{5, 5}, {7, 5}});
    screen->AnalyseRoute();
    auto car = BoundCar(*screen, 0, true);
    std::vector<float> angles;
    std::vector<float> lanes;
    for (int segment = 0; segment < 4; ++segment) {
        car->Drive();
        ASSERT_EQ(car->WaypointIndex, 0);
        angles.push_back(car->Angle);
        lanes.push_back(car->Y);
        // At the ends the car turns back at once: no turn is spread over the last steps.
        while (car->State == AutoDriving) {
            car->Drive();
            ASSERT_EQ(car->TurnStep, 0.0f);
        }
    }
    EXPECT_EQ(angles, (std::vector<float>{270.0f, 90.0f, 270.0f, 90.0f}));
    EXPECT_EQ(lanes, (std::vector<float>{363.0f, 341.0f, 363.0f, 341.0f}));
}

TEST(TrafficTest, AKnockedCarSlidesAndSpinsFor355Ticks) {
    TAutoCar car(16, 28);
    car.X = 100.0f;
    car.Y = 100.0f;
    car.Angle = 350.0f;
    car.State = AutoKnocked;
    car.SpinDirection = 90.0f; // struck by a car heading right: slides down the screen
    car.SpinRate = 3.0f;
    for (int i = 0; i < 354; ++i) {
        car.Drive();
    }
    EXPECT_EQ(car.State, AutoKnocked);
    EXPECT_NEAR(car.X, 100.0f, 1e-3);
    EXPECT_NEAR(car.Y, 454.0f, 1e-2);
    EXPECT_NEAR(car.Angle, 350.0f + 354 * 3.0f, 1e-2); // not folded into 0..360
    car.Drive();
    EXPECT_EQ(car.State, AutoGone);
    EXPECT_EQ(car.SpinTicks, 355);
    const float x = car.X;
    const float y = car.Y;
    car.Drive();
    EXPECT_EQ(car.X, x);
    EXPECT_EQ(car.Y, y);
    EXPECT_EQ(car.SpinTicks, 355);
}

} // namespace
