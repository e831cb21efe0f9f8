// The test driver that races a track through the player's keys alone.
#include "Autopilot.h"

#include "common/Governor.h"
#include "common/MathConstants.h"
#include "framework/FrameControl.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace {

constexpr std::uint32_t TickMs = 16;

constexpr HeldKeys Accelerate = 1u << KeyA;
constexpr HeldKeys Brake = 1u << KeyZ;
constexpr HeldKeys Left = 1u << KeyLeft;
constexpr HeldKeys Right = 1u << KeyRight;

// Above the governor, which holds the car just below it: on a straight, keep the pedal
// down.
constexpr double TopSpeed = GovernorSpeed + 0.05;
// Speed lost per tick with the brake held: 0.02 from the brake, 0.005 from friction.
constexpr double Deceleration = 0.025;
constexpr double MaxSteer = 59.0;

// Bends of up to StraightBend degrees are taken flat out; sharper ones cost CornerSlowing
// of speed per degree, down to CornerSpeedFloor.
constexpr double StraightBend = 12.0;
constexpr double CornerSlowing = 0.025;
constexpr double CornerSpeedFloor = 1.0;
// Pure pursuit aims this far ahead on the route, plus so much per unit of speed: far
// enough to turn in before a right-angle bend rather than run wide off its outer edge.
constexpr double LookAheadBase = 40.0;
constexpr double LookAheadPerSpeed = 16.0;
// How far ahead bends are looked for, and the span of route over which one is measured.
constexpr double CornerPreview = 360.0;
constexpr double BendSpan = 48.0;

// The lines tried against the traffic, in order of preference: the route itself, aims
// shifted to either side (the road is 22 pixels either side of the route, the lanes 11),
// then the same slowed down, where a contact costs less or nothing.
constexpr double TrafficHorizon = 50;   // ticks looked ahead
constexpr double TrafficRange = 260.0;  // traffic further away than this is ignored
constexpr double WantedClearance = 9.0; // between circle centres; contact is at 7
// A car's circles lie this far ahead of and behind its centre (Length 28 div 4).
constexpr double CircleOffset = 7.0;

// Standing still for this long while racing, or pushed against something, means stuck.
constexpr std::int32_t StuckLimit = 40;
constexpr std::int32_t BlockedLimit = 8;
constexpr std::int32_t BackingTime = 45;

// The fake race clock of a drive.
std::uint32_t Now = 0;
std::uint32_t FakeClock() {
    return Now;
}

double Wrap180(double degrees) {
    while (degrees > 180.0) {
        degrees -= 360.0;
    }
    while (degrees <= -180.0) {
        degrees += 360.0;
    }
    return degrees;
}

// Compass degrees of a direction: 0 up the screen, 90 to the right, like a car's Angle.
double Compass(double dx, double dy) {
    return std::atan2(dx, -dy) * 180.0 / Pi;
}

// The centres of a car's two circles, ahead of and behind its centre along its angle.
struct Circles {
    double FrontX, FrontY, RearX, RearY;
};
Circles CirclesOf(double x, double y, double angle) {
    const double a = angle * Pi / 180.0;
    const double dx = std::sin(a) * CircleOffset;
    const double dy = -std::cos(a) * CircleOffset;
    return {x + dx, y + dy, x - dx, y - dy};
}

// The smallest of the three distances the contact rule compares.
double ContactDistance(const Circles& car, const Circles& other) {
    const double d1 = std::hypot(car.FrontX - other.FrontX, car.FrontY - other.FrontY);
    const double d2 = std::hypot(car.RearX - other.FrontX, car.RearY - other.FrontY);
    const double d3 = std::hypot(car.FrontX - other.RearX, car.FrontY - other.RearY);
    return std::min({d1, d2, d3});
}

// The keys applied to a copy of the car as HandleKeys applies them while racing.
void ApplyKeys(TCar& car, HeldKeys keys) {
    if ((keys & Accelerate) != 0) {
        car.Accelerate();
    } else if ((keys & Brake) != 0 && car.Speed > 0.0f) {
        car.Brake();
    }
    if ((keys & Right) != 0) {
        car.SteerRight();
    }
    if ((keys & Left) != 0) {
        car.SteerLeft();
    }
}

} // namespace

TAutopilot::TAutopilot(TGameScreen& race, THandicap handicap)
    : Race(race), Handicap(handicap),
      Pending(static_cast<std::size_t>(std::max(0, handicap.KeyDelayTicks)), 0) {}

TAutopilot::Vec TAutopilot::Waypoint(std::int32_t i) const {
    const TWaypoint& w = Race.Waypoints[i];
    return {static_cast<double>(w.X), static_cast<double>(w.Y)};
}

// The car's place on the route: the nearest of the next few segments. Never back, so a
// route that passes near itself cannot make the driver turn round.
TAutopilot::Progress TAutopilot::Follow(const TCar& car, Progress from) const {
    const std::int32_t last = Race.WaypointCount - 2;
    double best = 1e300;
    Progress place = from;
    for (std::int32_t k = from.Segment; k <= std::min(from.Segment + 4, last); ++k) {
        const Vec a = Waypoint(k);
        const Vec b = Waypoint(k + 1);
        const double dx = b.X - a.X;
        const double dy = b.Y - a.Y;
        const double length = std::hypot(dx, dy);
        double along = 0.0;
        double px = a.X;
        double py = a.Y;
        if (length > 0.0) {
            along = std::clamp(((car.X - a.X) * dx + (car.Y - a.Y) * dy) / length, 0.0, length);
            px += dx * along / length;
            py += dy * along / length;
        }
        const double distance = std::hypot(car.X - px, car.Y - py);
        if (distance < best - 1e-9) {
            best = distance;
            place = {k, along};
        }
    }
    return place;
}

TAutopilot::Vec TAutopilot::PointAhead(const Progress& at, double distance) const {
    std::int32_t k = at.Segment;
    double along = at.Along + distance;
    while (true) {
        const Vec a = Waypoint(k);
        const Vec b = Waypoint(k + 1);
        const double length = std::hypot(b.X - a.X, b.Y - a.Y);
        if (along <= length || k + 2 >= Race.WaypointCount) {
            if (length <= 0.0) {
                return b;
            }
            const double t = std::min(along, length) / length;
            return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
        }
        along -= length;
        ++k;
    }
}

// Compass heading of the route at a distance ahead of a place on it.
double TAutopilot::PathHeadingAt(const Progress& at, double distance) const {
    std::int32_t k = at.Segment;
    double along = at.Along + std::max(distance, -at.Along);
    while (true) {
        const Vec a = Waypoint(k);
        const Vec b = Waypoint(k + 1);
        const double length = std::hypot(b.X - a.X, b.Y - a.Y);
        if (along <= length || k + 2 >= Race.WaypointCount) {
            return Compass(b.X - a.X, b.Y - a.Y);
        }
        along -= length;
        ++k;
    }
}

// The fastest speed from which every bend ahead can still be slowed for in time.
double TAutopilot::TargetSpeed(const Progress& at) const {
    double speed = TopSpeed;
    double distance = -at.Along;
    for (std::int32_t j = at.Segment + 1; j < Race.WaypointCount - 1; ++j) {
        const Vec a = Waypoint(j - 1);
        const Vec b = Waypoint(j);
        distance += std::hypot(b.X - a.X, b.Y - a.Y);
        if (distance > CornerPreview) {
            break;
        }
        const double bend = std::fabs(Wrap180(PathHeadingAt(at, distance + BendSpan) -
                                              PathHeadingAt(at, distance - BendSpan)));
        if (bend <= StraightBend) {
            continue;
        }
        const double cornerSpeed =
            std::max(CornerSpeedFloor,
                     TopSpeed - (bend - StraightBend) * CornerSlowing * Handicap.CornerCaution);
        const double room = std::max(0.0, distance - 24.0);
        speed = std::min(speed, std::sqrt(cornerSpeed * cornerSpeed + 2.0 * Deceleration * room));
    }
    return speed;
}

// Steering and pedal keys that follow a line: pure pursuit of a point ahead on the route,
// shifted sideways by the line's shift. Steer moves 5 a tick with a key and returns 3 a
// tick by itself, so holding a middle amount means pressing every other tick or so.
HeldKeys TAutopilot::DriveKeys(const TCar& car, const Progress& at, const Line& line) const {
    const double speed = std::fabs(car.Speed);
    const double lookAhead = LookAheadBase + LookAheadPerSpeed * speed;
    Vec aim = PointAhead(at, lookAhead);
    // The right-hand normal of a compass heading h is (cos h, sin h).
    const double aimHeading = PathHeadingAt(at, lookAhead) * Pi / 180.0;
    aim.X += std::cos(aimHeading) * line.Shift;
    aim.Y += std::sin(aimHeading) * line.Shift;
    const double error = Wrap180(Compass(aim.X - car.X, aim.Y - car.Y) - car.Angle);

    // The turn that puts the car on the aim point, in degrees per tick; a car turns by
    // |Speed| / 20 + |Steer| / 45 degrees a tick while it steers.
    const double turn = 2.0 * speed * std::sin(error * Pi / 180.0) / lookAhead * 180.0 / Pi;
    double steer = 45.0 * std::max(0.0, std::fabs(turn) - speed / 20.0);
    if (steer < 2.0 && std::fabs(error) > 2.0) {
        steer = 2.0;
    }
    steer = std::min(steer, MaxSteer) * (error < 0.0 ? -1.0 : 1.0);
    HeldKeys keys = 0;
    if (car.Steer < steer - 1.0) {
        keys |= Right;
    } else if (car.Steer > steer + 1.0) {
        keys |= Left;
    }

    double target = std::min(TargetSpeed(at), line.SpeedCap);
    if (std::fabs(error) > 40.0) {
        target = std::min(target, 1.2);
    }
    if (car.Speed < target - 0.01) {
        keys |= Accelerate;
    } else if (car.Speed > target + 0.05) {
        keys |= Brake;
    }
    return keys;
}

namespace {

// Where a traffic car will be: along its segment, a tick at its end, then on to the
// next segment, which NextSegment names, from the start of that segment's lane.
struct TrafficPath {
    const TAutoCar* Car = nullptr;
    std::int32_t MovesLeft = 0; // ticks of movement left on the current segment
    double NextX = 0.0;
    double NextY = 0.0;
    double NextVelX = 0.0;
    double NextVelY = 0.0;
    double NextAngle = 0.0;

    Circles At(int t) const {
        if (Car->State == AutoDriving && t <= MovesLeft + 1) {
            const int moves = std::min(t, MovesLeft);
            return CirclesOf(Car->X + Car->VelX * moves, Car->Y + Car->VelY * moves, Car->Angle);
        }
        // A car that needs a segment takes it in the coming tick; one that is driving,
        // two ticks after its last move.
        const int wait = Car->State == AutoDriving ? MovesLeft + 2 : 1;
        const int moves = std::max(0, t - wait);
        return CirclesOf(NextX + NextVelX * moves, NextY + NextVelY * moves, NextAngle);
    }
};

int Sign(int value) {
    return (value > 0) - (value < 0);
}

} // namespace

// How close a line comes to the traffic over the next ticks: the car is driven on a copy,
// the traffic moved along its segments as Drive will move it.
double TAutopilot::Clearance(const Foresight& seen, const Line& line) const {
    const TCar& player = seen.Car;
    std::vector<TrafficPath> traffic;
    for (std::int32_t i = 0; i < Race.TrafficCount; ++i) {
        const TAutoCar* const car = Race.TrafficCars[i].get();
        if (car == nullptr || car->State > AutoDriving ||
            std::hypot(car->X - player.X, car->Y - player.Y) >= TrafficRange) {
            continue;
        }
        TrafficPath path;
        path.Car = car;
        path.MovesLeft = car->State == AutoDriving ? std::max(0, car->Steps - car->Step) : 0;
        const auto [next, forward] = Race.NextSegment(*car);
        const TWaypoint& w = Race.Waypoints[std::clamp(next, 0, MaxWaypoints - 1)];
        const TPoint from = forward ? w.LeftStart : w.RightEnd;
        const TPoint to = forward ? w.LeftEnd : w.RightStart;
        const int dirX = Sign(to.X - from.X);
        const int dirY = Sign(to.Y - from.Y);
        path.NextX = from.X;
        path.NextY = from.Y;
        path.NextVelX = dirX * 0.7;
        path.NextVelY = dirY * 0.7;
        path.NextAngle = dirX == 0 && dirY == 0 ? car->Angle : Compass(dirX, dirY);
        traffic.push_back(path);
    }
    if (traffic.empty()) {
        return 1e9;
    }

    TCar car = player;
    Progress at = seen.Place;
    double closest = 1e9;
    for (int t = 1; t <= TrafficHorizon; ++t) {
        ApplyKeys(car, DriveKeys(car, at, line));
        if (!Race.FrontOnRoad(car) && car.Speed > 1.0f) {
            car.Brake();
        }
        car.Move();
        at = Follow(car, at);
        const Circles own = CirclesOf(car.X, car.Y, car.Angle);
        for (const TrafficPath& path : traffic) {
            closest = std::min(closest, ContactDistance(own, path.At(seen.Lead + t)));
        }
    }
    return closest;
}

// The first line that keeps its distance from the traffic, else the one that comes least
// close.
TAutopilot::Line TAutopilot::ChooseLine(const Foresight& seen) const {
    static const Line lines[] = {{0.0, 99.0},  {-8.0, 99.0}, {8.0, 99.0}, {-14.0, 99.0},
                                 {14.0, 99.0}, {0.0, 1.2},   {-8.0, 1.2}, {8.0, 1.2},
                                 {0.0, 0.4},   {-8.0, 0.4},  {8.0, 0.4}};
    Line best = lines[0];
    double bestClearance = -1.0;
    for (const Line& line : lines) {
        const double clearance = Clearance(seen, line);
        if (clearance >= WantedClearance) {
            return line;
        }
        if (clearance > bestClearance + 0.5) {
            bestClearance = clearance;
            best = line;
        }
    }
    return best;
}

// The race as it will stand when keys decided now land: the car driven on a copy through
// the keys already on their way, the traffic that many ticks further along its lanes.
// Contacts are left out; the next look at the race puts right what they change. With no
// delay it is the race as it stands.
TAutopilot::Foresight TAutopilot::Foresee() const {
    Foresight seen{*Race.PlayerCar, Place, 0};
    for (const HeldKeys keys : Pending) {
        TCar& car = seen.Car;
        // The brake alone on a car that stands backs it up, where there is room behind.
        const bool backs =
            (keys & (Accelerate | Brake)) == Brake && car.Speed <= 0.0f && Race.RearClear(car);
        ApplyKeys(car, keys);
        if (backs) {
            car.Reverse();
        }
        car.UpdateCircles();
        if (car.Reversing) {
            if (Race.RearClear(car)) {
                car.Move();
            } else {
                car.Reversing = false;
                car.Brake();
            }
        } else {
            if (!Race.FrontOnRoad(car) && car.Speed > 1.0f) {
                car.Brake();
            }
            car.Move();
        }
        seen.Place = Follow(car, seen.Place);
        ++seen.Lead;
    }
    return seen;
}

HeldKeys TAutopilot::Decide() {
    if (Race.WaypointCount < 2) {
        return 0;
    }
    Place = Follow(*Race.PlayerCar, Place);
    if (Race.RaceState == StateGetReady) {
        return 0;
    }
    const Foresight seen = Foresee();
    const TCar& car = seen.Car;

    // Stuck against something, or standing off the road: back out, turning the nose
    // towards the route (backing turns the car the other way for the same key).
    const Vec aim = PointAhead(seen.Place, 30.0);
    const double error = Wrap180(Compass(aim.X - car.X, aim.Y - car.Y) - car.Angle);
    if (BackingTicks > 0) {
        --BackingTicks;
        return Brake | (error > 0.0 ? Left : Right);
    }
    StuckTicks = std::fabs(car.Speed) < 0.02f ? StuckTicks + 1 : 0;
    if ((car.Crashed && StuckTicks >= BlockedLimit) || StuckTicks >= StuckLimit) {
        StuckTicks = 0;
        BackingTicks = BackingTime;
        return Brake | (error > 0.0 ? Left : Right);
    }
    return DriveKeys(car, seen.Place, ChooseLine(seen));
}

HeldKeys TAutopilot::Keys() {
    const HeldKeys decided = Decide();
    if (Handicap.KeyDelayTicks <= 0) {
        return decided;
    }
    const HeldKeys landing = Pending.front();
    Pending.pop_front();
    Pending.push_back(decided);
    return landing;
}

TAutopilotResult TAutopilot::Run(std::int32_t maxTicks) {
    Now = Race.RaceState == StateRacing
              ? Race.StartTicks + static_cast<std::uint32_t>(Race.TimeLimit - Race.TimeLeft)
              : Race.StartTicks;
    SetGameClock(FakeClock);
    TAutopilotResult result;
    while (result.Ticks < maxTicks && Race.RaceState != StateFinished &&
           Race.RaceState != StateGameOver) {
        Now += TickMs;
        Race.HandleKeys(Keys());
        const bool wasCrashed = Race.PlayerCar->Crashed;
        Race.Update();
        if (Race.PlayerCar->Crashed && !wasCrashed) {
            ++result.Crashes;
        }
        ++result.Ticks;
    }
    SetGameClock(nullptr);
    result.State = Race.RaceState;
    result.TimeLimit = Race.TimeLimit;
    result.RaceTime = Race.TimeLimit - Race.TimeLeft;
    result.Damage = Race.PlayerCar->Damage;
    return result;
}
