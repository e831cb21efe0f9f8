// A driver for the race, for the tests and the benchmark: it plays a loaded track only
// through HandleKeys, with the four keys a player drives with (accelerate, brake, left,
// right), under the real Update, on a fake clock of 16 ms per tick.
//
// It steers for a point on the route ahead (the waypoint centres), looking further ahead
// the faster it goes; it slows for sharp turns early enough to make them; it keeps off
// the traffic by trying a few lines (aims shifted to either side, or braking) on a copy
// of its car over the next second or so and taking the first that passes every traffic
// car with room; and it backs out when it is stuck against something. It sees the race
// as the drawing does (positions, angles, waypoints); it never moves a car itself.
//
// A driver whose keys land late anticipates, as a person does: it drives a copy of its
// car through the keys already on their way and looks at the traffic that many ticks on,
// and decides from the race as it will stand when the new keys land.
#pragma once

#include "race/ScreenGame.h"

#include <cstdint>
#include <deque>

struct TAutopilotResult {
    TRaceState State = StateGetReady; // RaceState when the drive stopped
    std::int32_t Ticks = 0;           // ticks driven, "Get ready" included
    std::int32_t RaceTime = 0;        // ms on the race clock: TimeLimit - TimeLeft
    std::int32_t TimeLimit = 0;       // ms
    std::int32_t Damage = 0;
    std::int32_t Crashes = 0; // contacts with terrain or traffic
};

// A weaker driver than the autopilot at its best, for setting time limits that a player
// who is not perfect can still make: slower through bends, and slower to react.
struct THandicap {
    double CornerCaution = 1.0;     // times the speed the bends cost
    std::int32_t KeyDelayTicks = 0; // ticks between deciding and the keys landing
};

class TAutopilot {
  public:
    explicit TAutopilot(TGameScreen& race, THandicap handicap = {});

    // The keys for the coming tick. Without a key delay they are decided from the race as
    // it stands; with one, they are the keys decided that many ticks ago, and the keys
    // decided now are for the race as it will stand when they land (see Foresee).
    HeldKeys Keys();

    // Drives tick by tick until the race is finished or over (it stops in that tick,
    // before the race hands back to the menu and releases itself) or maxTicks have run.
    // The race clock is a fake one for the drive and the game clock again afterwards.
    TAutopilotResult Run(std::int32_t maxTicks);

  private:
    struct Vec {
        double X = 0.0;
        double Y = 0.0;
    };
    // A place on the route: a segment and the distance along it.
    struct Progress {
        std::int32_t Segment = 0;
        double Along = 0.0;
    };
    // One way of driving the next stretch: an aim shifted sideways, and a speed cap.
    struct Line {
        double Shift = 0.0; // pixels, positive to the right of the route
        double SpeedCap = 99.0;
    };

    // The race as the driver expects it at the tick its next keys land: its own car and
    // place on the route, and how many ticks ahead of the race as it stands that is.
    struct Foresight {
        TCar Car;
        Progress Place;
        std::int32_t Lead = 0;
    };

    Vec Waypoint(std::int32_t i) const;
    Progress Follow(const TCar& car, Progress from) const;
    Vec PointAhead(const Progress& at, double distance) const;
    double PathHeadingAt(const Progress& at, double distance) const;
    double TargetSpeed(const Progress& at) const;
    HeldKeys DriveKeys(const TCar& car, const Progress& at, const Line& line) const;
    double Clearance(const Foresight& seen, const Line& line) const;
    Line ChooseLine(const Foresight& seen) const;
    Foresight Foresee() const;
    HeldKeys Decide();

    TGameScreen& Race;
    THandicap Handicap;
    std::deque<HeldKeys> Pending;  // keys decided but not landed yet, the next to land first
    Progress Place;                // of the car as it stands
    std::int32_t StuckTicks = 0;   // ticks spent standing while racing
    std::int32_t BackingTicks = 0; // ticks of backing out still to go
};
