// The driving model of TCar: single operations at their boundaries, and the speeds that
// whole runs of ticks settle to.
#include "race/Car.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// One row of the table below: the speed, angle, steering and reversing flag given to a new car,
// the single operation run on it, and the same four values expected afterwards, with the
// operation's result.
struct CarCase {
    std::string Name;
    float Speed;
    float Angle;
    std::int32_t Steer;
    bool Reversing;
    std::function<bool(TCar&)> Operation; // returns the skid result where there is one
    float ExpectSpeed;
    float ExpectAngle;
    std::int32_t ExpectSteer;
    bool ExpectReversing;
    bool ExpectResult;
};

// Operations without a result return false here, so that they share one signature with the
// steering calls; their rows therefore expect false.
bool Move(TCar& car) {
    car.Move();
    return false;
}
bool Accelerate(TCar& car) {
    car.Accelerate();
    return false;
}
bool Brake(TCar& car) {
    car.Brake();
    return false;
}
bool Reverse(TCar& car) {
    car.Reverse();
    return false;
}
bool SteerRight(TCar& car) {
    return car.SteerRight();
}
bool SteerLeft(TCar& car) {
    return car.SteerLeft();
}

TEST(CarTest, OperationsAtTheirBoundaries) {
    const std::vector<CarCase> cases = {
        // Angles are folded back only beyond 0..360, and only while moving.
        {"angle 360 stays", 1.0f, 360.0f, 0, false, Move, 0.995f, 360.0f, 0, false, false},
        {"angle 360.5 folds", 1.0f, 360.5f, 0, false, Move, 0.995f, 0.5f, 0, false, false},
        {"angle -0.5 folds", 1.0f, -0.5f, 0, false, Move, 0.995f, 359.5f, 0, false, false},
        {"standing car neither turns nor folds", 0.0f, 370.0f, 10, false, Move, 0.0f, 370.0f, 7,
         false, false},
        {"steering returns to 0 not past it", 0.0f, 10.0f, -2, false, Move, 0.0f, 10.0f, 0, false,
         false},
        // turn = 1/20 + 7/45 with the steering already returned by 3.
        {"steer right turns right", 1.0f, 10.0f, 10, false, Move, 0.995f, 10.205556f, 7, false,
         false},
        {"backing up turns the other way", -1.0f, 10.0f, 10, true, Move, -0.8f, 9.794444f, 7, true,
         false},
        {"backing up stops at the last 0.2", -0.1f, 10.0f, 0, true, Move, 0.0f, 10.0f, 0, false,
         false},
        {"friction never passes 0", 0.003f, 0.0f, 0, false, Move, 0.0f, 0.0f, 0, false, false},
        // 3.15 + 0.01, then the governor's brake of 0.02.
        {"accelerate at 3.15", 3.15f, 0.0f, 0, false, Accelerate, 3.14f, 0.0f, 0, false, false},
        {"accelerate onto 3.15 brakes", 3.14f, 0.0f, 0, false, Accelerate, 3.13f, 0.0f, 0, false,
         false},
        {"accelerate below 3.15", 3.13f, 0.0f, 0, false, Accelerate, 3.14f, 0.0f, 0, false, false},
        {"accelerate while reversing", -0.2f, 0.0f, 0, true, Accelerate, -0.2f, 0.0f, 0, true,
         false},
        {"brake at -0.01", -0.01f, 0.0f, 0, false, Brake, 0.0f, 0.0f, 0, false, false},
        {"brake at -0.1", -0.1f, 0.0f, 0, false, Brake, -0.08f, 0.0f, 0, false, false},
        {"brake at 0.01", 0.01f, 0.0f, 0, false, Brake, 0.0f, 0.0f, 0, false, false},
        {"reverse while rolling forwards", 0.01f, 0.0f, 0, false, Reverse, 0.01f, 0.0f, 0, false,
         false},
        {"reverse at standstill", 0.0f, 0.0f, 0, false, Reverse, -0.2f, 0.0f, 0, true, false},
        {"reverse stops short of -2", -1.9f, 0.0f, 0, true, Reverse, -1.9f, 0.0f, 0, true, false},
        // Skidding needs |Steer| above 50 and a speed above 2.52.
        {"skid right", 3.0f, 0.0f, 50, false, SteerRight, 2.993f, 0.0f, 55, false, true},
        {"skid left", 3.0f, 0.0f, -50, false, SteerLeft, 2.993f, 0.0f, -55, false, true},
        {"steer 50 does not skid", 3.0f, 0.0f, 45, false, SteerRight, 3.0f, 0.0f, 50, false, false},
        {"speed 2.52 does not skid", 2.52f, 0.0f, 55, false, SteerRight, 2.52f, 0.0f, 55, false,
         false},
        {"steering stops below 60", 0.0f, 0.0f, 55, false, SteerRight, 0.0f, 0.0f, 55, false,
         false},
        {"steering stops above -60", 0.0f, 0.0f, -55, false, SteerLeft, 0.0f, 0.0f, -55, false,
         false},
    };
    for (const CarCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new car for each row, so nothing but the four fields set here differs from one row to
        // the next.
        TCar car(16, 28);
        car.Speed = c.Speed;
        car.Angle = c.Angle;
        car.Steer = c.Steer;
        car.Reversing = c.Reversing;
        const bool result = c.Operation(car);
        // The speed tolerance lies well below the smallest step, the 0.005 of friction. The angle
        // gets more room because the table rounds it: 10 + 1/20 + 7/45 is written as 10.205556.
        EXPECT_NEAR(car.Speed, c.ExpectSpeed, 1e-5);
        EXPECT_NEAR(car.Angle, c.ExpectAngle, 1e-4);
        EXPECT_EQ(car.Steer, c.ExpectSteer);
        EXPECT_EQ(car.Reversing, c.ExpectReversing);
        EXPECT_EQ(result, c.ExpectResult);
    }
}

// Angle 0 points up the screen, towards smaller y, and angles grow clockwise. At 30 degrees the
// front is at x = 7 sin 30 = 3.5, rounded to 4, and y = -7 cos 30 = -6.06, rounded to -6; the rear
// has both signs reversed.
TEST(CarTest, CirclesLieSevenPixelsAheadAndBehind) {
    struct Case {
        float Angle;
        std::int32_t FrontX, FrontY, RearX, RearY;
    };
    // Every multiple of 30 and of 45 degrees, worked from exact sines: 7 sin 30 is exactly
    // 3.5, which goes to the even 4, so the circles stay mirror images of each other.
    const Case cases[] = {
        {0.0f, 0, -7, 0, 7},    {30.0f, 4, -6, -4, 6},  {45.0f, 5, -5, -5, 5},
        {60.0f, 6, -4, -6, 4},  {90.0f, 7, 0, -7, 0},   {120.0f, 6, 4, -6, -4},
        {135.0f, 5, 5, -5, -5}, {150.0f, 4, 6, -4, -6}, {180.0f, 0, 7, 0, -7},
        {210.0f, -4, 6, 4, -6}, {225.0f, -5, 5, 5, -5}, {240.0f, -6, 4, 6, -4},
        {270.0f, -7, 0, 7, 0},  {300.0f, -6, -4, 6, 4}, {315.0f, -5, -5, 5, 5},
        {330.0f, -4, -6, 4, 6}, {360.0f, 0, -7, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Angle);
        TCar car(16, 28);
        car.Angle = c.Angle;
        car.UpdateCircles();
        EXPECT_EQ(car.FrontX, c.FrontX);
        EXPECT_EQ(car.FrontY, c.FrontY);
        EXPECT_EQ(car.RearX, c.RearX);
        EXPECT_EQ(car.RearY, c.RearY);
    }
}

// In a float, 1e30 - 360 is still 1e30, so a fold that only took off one turn at a time would
// never end on such an angle, nor on an infinite one.
TEST(CarTest, AnAngleFarOutOrNotFiniteStillEndsItsMove) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float Angle;
        float Expect; // NaN: the angle stays NaN
    };
    const Case cases[] = {
        {inf, inf},
        {-inf, -inf},
        {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()},
        // Too large for 360 to change it: folded within one turn.
        {1e30f, std::fmod(1e30f, 360.0f)},
        {-1e30f, 360.0f + std::fmod(-1e30f, 360.0f)},
        // Twenty turns out folds exactly, as turn after turn would.
        {7200.5f, 0.5f},
        {-7199.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Angle);
        TCar car(16, 28);
        // The car has to be moving, since a standing car's angle is not folded.
        car.Speed = 1.0f;
        car.Angle = c.Angle;
        car.Move();
        // NaN is unequal even to itself, so it needs its own check; the infinities compare equal
        // and take the other branch.
        if (std::isnan(c.Expect)) {
            EXPECT_TRUE(std::isnan(car.Angle));
        } else {
            EXPECT_EQ(car.Angle, c.Expect);
        }
    }
}

// The speed range a car settles into over many ticks of keys then Move.
struct Range {
    // Each bound starts on the far side of the speeds measured, so the first sample sets both.
    float Low = 1e9f;
    float High = -1e9f;
};

// Runs warmUp ticks unrecorded, then takes the lowest and highest speed seen at the end of each of
// the next ticks. The car carries on from the state it is passed in and keeps the state it ends
// with.
Range SettledSpeed(TCar& car, const std::function<void(TCar&)>& tick, int warmUp, int ticks) {
    for (int i = 0; i < warmUp; ++i) {
        tick(car);
    }
    Range range;
    for (int i = 0; i < ticks; ++i) {
        tick(car);
        range.Low = std::min(range.Low, car.Speed);
        range.High = std::max(range.High, car.Speed);
    }
    return range;
}

TEST(CarTest, AcceleratingOnTheRoadSettlesBelowTheGovernor) {
    TCar car(16, 28);
    // 0.005 a tick net from standstill: about 630 ticks to the top.
    for (int i = 0; i < 100; ++i) {
        // Accelerate adds 0.01 and the friction in Move takes 0.005, so 100 ticks give 0.5.
        car.Accelerate();
        car.Move();
    }
    EXPECT_NEAR(car.Speed, 0.5f, 1e-3);
    // With the 100 ticks above, the warm-up makes 700, past the 630 or so needed to reach the top.
    // There a car at 3.14 accelerates onto 3.15, is braked to 3.13 and rolls to 3.125, then climbs
    // again by 0.005 a tick. Should rounding leave the sum just under 3.15, the brake waits a tick
    // and the speed peaks at 3.145.
    const Range range = SettledSpeed(
        car,
        [](TCar& c) {
            c.Accelerate();
            c.Move();
        },
        600, 400);
    EXPECT_GE(range.Low, 3.125f);
    EXPECT_LE(range.High, 3.145f + 1e-4f);
    EXPECT_GT(range.High, 3.13f);
}

TEST(CarTest, OffRoadBrakingHoldsTheCarNearOne) {
    TCar car(16, 28);
    const Range range = SettledSpeed(
        car,
        [](TCar& c) {
            c.Accelerate();
            // The test itself plays the off-road rule, checking the speed after the accelerator.
            // From 0.995 the car goes to 1.005, is braked to 0.985 and rolls to 0.98; from 0.99 it
            // reaches 1.0, which is not braked, and rolls to 0.995. Those are the two bounds
            // below.
            if (c.Speed > 1.0f) {
                c.Brake();
            }
            c.Move();
        },
        400, 400);
    EXPECT_GE(range.Low, 0.98f - 1e-4f);
    EXPECT_LE(range.High, 0.995f + 1e-4f);
}

TEST(CarTest, HoldingBrakeBacksUpSteadilyAndReleasingStops) {
    TCar car(16, 28);
    car.Angle = 0.0f;
    car.Y = 100.0f;
    for (int i = 0; i < 50; ++i) {
        const float before = car.Y;
        // Reverse takes the speed to -0.2, and Move shifts the car by that before giving 0.2 back,
        // so holding the key does not build up speed. At angle 0 the car faces up, so backing up
        // increases Y.
        car.Reverse();
        car.Move();
        ASSERT_NEAR(car.Y - before, 0.2f, 1e-5) << "tick " << i;
        ASSERT_TRUE(car.Reversing);
    }
    // Reversing was still set after the last Move of the loop, so it takes ticks without the key
    // to clear it. Until then Accelerate would do nothing.
    car.Move();
    car.Move();
    EXPECT_FALSE(car.Reversing);
    EXPECT_EQ(car.Speed, 0.0f);
    // The accelerator works again once reversing has cleared.
    car.Accelerate();
    EXPECT_NEAR(car.Speed, 0.01f, 1e-6);
}

TEST(CarTest, HeldSteeringSwingsBetween52And59AndSkidsAtSpeed) {
    TCar car(16, 28);
    car.Speed = 3.0f;
    int skids = 0;
    // Each tick steers by 5 and returns 3, a net 2, so 26 ticks bring the steering from 0 to 52.
    for (int i = 0; i < 26; ++i) {
        car.SteerRight();
        car.Move();
    }
    for (int i = 0; i < 20; ++i) {
        // Friction and skidding both cost speed; restoring it keeps the car above the 2.52 that a
        // skid needs, so the steering alone decides.
        car.Speed = 3.0f;
        if (car.SteerRight()) {
            ++skids;
        }
        // From 52 the key gives 57, 59, 56, 58 and 55 in turn, and Move leaves 54, 56, 53, 55 and
        // 52. At 56 and 55 another 5 would reach 60 or more, so the key adds nothing, yet the
        // steering is still above 50 and the tick counts as a skid.
        EXPECT_GE(car.Steer, 55);
        EXPECT_LE(car.Steer, 59);
        car.Move();
        EXPECT_GE(car.Steer, 52);
        EXPECT_LE(car.Steer, 56);
    }
    EXPECT_EQ(skids, 20);
    // Released, the steering returns at 3 per tick.
    const std::int32_t held = car.Steer;
    car.Move();
    // The held value is at least 52, so the full 3 comes off without being cut short at 0.
    EXPECT_EQ(car.Steer, held - 3);
}

} // namespace
