// The player's driving model and the traffic cars' segment following, one 16 ms tick at a time.
//
// Fields are 32-bit floats; each rule is evaluated in double and stored back, so a
// comparison such as "Speed - 0.005 is 0 or more" sees the constant at full precision.
#include "race/Car.h"

#include "common/Governor.h"
#include "common/MathConstants.h"
#include "framework/GameMath.h"

#include <cmath>
#include <cstdlib>

namespace {

// Friction taken off a forward-rolling car every tick.
constexpr double RollingFriction = 0.005;
// What Accelerate adds, and the speed it never adds beyond; from GovernorSpeed
// (common/Governor.h) on it brakes the car back down instead.
constexpr double AccelerateStep = 0.01;
constexpr double AccelerateLimit = 3.6;
constexpr double BrakeStep = 0.02;
// Backing up: Reverse takes this off and Move's friction gives it back, so the car moves
// backwards at this steady pace; the lower bound is never reached.
constexpr double ReverseStep = 0.2;
constexpr double ReverseLimit = -2.0;
// Steering builds up by SteerStep per key tick and returns by SteerReturn per Move.
constexpr std::int32_t SteerStep = 5;
constexpr std::int32_t SteerReturn = 3;
constexpr std::int32_t SteerLimit = 60; // exclusive: Steer stays within -59..59
// A car skids when steered this hard above this speed, and loses SkidLoss for it.
constexpr std::int32_t SkidSteer = 50;
constexpr double SkidSpeed = 2.52;
constexpr double SkidLoss = 0.007;

// An offset of a circle within this of a half is that half: see RoundOffset.
constexpr double HalfSnap = 1e-9;
// Angles further out than this many degrees are folded with one fmod before the loops.
constexpr float FoldLimit = 3600.0f;

// Traffic moves this far per tick along every axis its segment spans.
constexpr double TrafficPace = 0.7;
// The knocked-away slide lasts this many ticks.
constexpr std::int32_t SpinDuration = 355;

double Radians(double degrees) {
    return degrees * Pi / 180.0;
}

// Compass angle (clockwise from up) of a direction whose components are -1, 0 or 1.
bool CompassAngle(std::int32_t dirX, std::int32_t dirY, float& angle) {
    static constexpr float Angles[3][3] = {
        // dirY -1, 0, 1 for dirX -1
        {315.0f, 270.0f, 225.0f},
        // dirX 0
        {0.0f, 0.0f, 180.0f},
        // dirX 1
        {45.0f, 90.0f, 135.0f},
    };
    if (dirX == 0 && dirY == 0) {
        return false;
    }
    angle = Angles[dirX + 1][dirY + 1];
    return true;
}

// A circle offset, rounded half to even. An offset that is mathematically a half comes out
// of the double sums a hair off it (sin(-30) is -0.49999999999999994, so 7 sin(-30) is not
// quite -3.5) and would round the wrong way, one circle a pixel off and the two no longer
// symmetric at 30, 60, 120 degrees and so on. A value that close to a half is the half.
std::int32_t RoundOffset(double offset) {
    const double half = std::floor(offset) + 0.5;
    if (std::fabs(offset - half) < HalfSnap) {
        offset = half;
    }
    return static_cast<std::int32_t>(Round(offset));
}

// While the angle is above 360 subtract 360, while below 0 add 360; 360 itself stays.
// The loops would never end for an infinite angle, or for one so large that 360 no longer
// changes it: a non-finite angle is left as it is (as the camera leaves one), and one many
// turns out is first brought within a turn by fmod, which is exact.
float FoldAngle(float angle) {
    if (!std::isfinite(angle)) {
        return angle;
    }
    if (std::fabs(angle) > FoldLimit) {
        angle = std::fmod(angle, 360.0f);
    }
    while (angle > 360.0f) {
        angle = angle - 360.0f;
    }
    while (angle < 0.0f) {
        angle = angle + 360.0f;
    }
    return angle;
}

} // namespace

TCar::TCar(std::int32_t width, std::int32_t length) : Width(width), Length(length) {}

void TCar::UpdateCircles() {
    const double r = Length / 4.0;
    const double front = Radians(static_cast<double>(Angle) - 90.0);
    const double rear = Radians(static_cast<double>(Angle) + 90.0);
    FrontX = RoundOffset(r * std::cos(front));
    FrontY = RoundOffset(r * std::sin(front));
    RearX = RoundOffset(r * std::cos(rear));
    RearY = RoundOffset(r * std::sin(rear));
}

void TCar::Move() {
    const double heading = Radians(Angle);
    X = static_cast<float>(X + std::sin(heading) * Speed);
    Y = static_cast<float>(Y - std::cos(heading) * Speed);

    if (Steer < 0) {
        Steer = Steer + SteerReturn >= 0 ? 0 : Steer + SteerReturn;
    }
    if (Steer > 0) {
        Steer = Steer - SteerReturn <= 0 ? 0 : Steer - SteerReturn;
    }

    if (Speed != 0.0f) {
        float turn = static_cast<float>(std::fabs(Speed) / 20.0 + std::abs(Steer) / 45.0);
        if (Speed < 0.0f) {
            turn = -turn;
        }
        if (turn != 0.0f) {
            if (Steer < 0) {
                Angle = Angle - turn;
            } else if (Steer > 0) {
                Angle = Angle + turn;
            }
        }
        // 360 itself stays: only angles beyond the range are folded back.
        Angle = FoldAngle(Angle);
    }

    if (Reversing) {
        if (Speed + ReverseStep > 0.0) {
            Speed = 0.0f;
            Reversing = false;
        } else {
            Speed = static_cast<float>(Speed + ReverseStep);
        }
    } else if (Speed - RollingFriction >= 0.0) {
        Speed = static_cast<float>(Speed - RollingFriction);
    } else {
        Speed = 0.0f;
    }
}

void TCar::Accelerate() {
    if (!Reversing && Speed + AccelerateStep < AccelerateLimit) {
        Speed = static_cast<float>(Speed + AccelerateStep);
    }
    // The car's own governor: above this speed accelerating brakes instead, which holds
    // the top speed just below it.
    if (Speed >= GovernorSpeed) {
        Brake();
    }
}

void TCar::Brake() {
    if (Speed - BrakeStep >= 0.0) {
        Speed = static_cast<float>(Speed - BrakeStep);
    } else if (Speed + BrakeStep > 0.0) {
        Speed = 0.0f;
    } else {
        Speed = static_cast<float>(Speed + BrakeStep);
    }
}

void TCar::Reverse() {
    if (Speed <= 0.0f) {
        Reversing = true;
    }
    if (Reversing && Speed - ReverseStep > ReverseLimit) {
        Speed = static_cast<float>(Speed - ReverseStep);
    }
}

namespace {

bool Skids(TCar& car) {
    if (std::abs(car.Steer) > SkidSteer && car.Speed > SkidSpeed) {
        car.Speed = static_cast<float>(car.Speed - SkidLoss);
        return true;
    }
    return false;
}

} // namespace

bool TCar::SteerRight() {
    if (Steer + SteerStep < SteerLimit) {
        Steer = Steer + SteerStep;
    }
    return Skids(*this);
}

bool TCar::SteerLeft() {
    if (Steer - SteerStep > -SteerLimit) {
        Steer = Steer - SteerStep;
    }
    return Skids(*this);
}

TAutoCar::TAutoCar(std::int32_t width, std::int32_t length) : TCar(width, length) {}

void TAutoCar::SetSegment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    X = static_cast<float>(x1);
    Y = static_cast<float>(y1);
    // 64-bit differences: the points are lane points of the map, but nothing here
    // should overflow whatever they are.
    const std::int64_t dx = static_cast<std::int64_t>(x2) - x1;
    const std::int64_t dy = static_cast<std::int64_t>(y2) - y1;
    const std::int64_t stepsX = Round(std::fabs(static_cast<double>(dx)) / TrafficPace);
    const std::int64_t stepsY = Round(std::fabs(static_cast<double>(dy)) / TrafficPace);
    Steps = static_cast<std::int32_t>(stepsX > stepsY ? stepsX : stepsY);
    DirX = static_cast<std::int32_t>((dx > 0) - (dx < 0));
    DirY = static_cast<std::int32_t>((dy > 0) - (dy < 0));
    CompassAngle(DirX, DirY, Angle);
    VelX = static_cast<float>(DirX * TrafficPace);
    VelY = static_cast<float>(DirY * TrafficPace);
    TurnStep = 0.0f;
    Step = 0;
    State = AutoNeedsSegment;
}

void TAutoCar::Drive() {
    switch (State) {
    case AutoNeedsSegment:
        if (OnSegmentEnd) {
            OnSegmentEnd(*this);
        }
        State = AutoDriving;
        break;
    case AutoDriving:
        // The turn into the next segment is spread over the last ten steps.
        if (Step == Steps - 10 && OnTurn) {
            OnTurn(*this);
        }
        if (Step >= Steps - 10) {
            Angle = Angle + TurnStep;
        }
        if (Step < Steps) {
            X = X + VelX;
            Y = Y + VelY;
            Step = Step + 1;
        } else {
            State = AutoNeedsSegment;
        }
        break;
    case AutoKnocked: {
        const double direction = Radians(SpinDirection);
        X = static_cast<float>(X + std::cos(direction) * 1.0);
        Y = static_cast<float>(Y + std::sin(direction) * 1.0);
        // Not folded back into 0..360: the spin only shows in the drawing.
        Angle = Angle + SpinRate;
        SpinTicks = SpinTicks + 1;
        if (SpinTicks >= SpinDuration) {
            State = AutoGone;
        }
        break;
    }
    default:
        break;
    }
}
