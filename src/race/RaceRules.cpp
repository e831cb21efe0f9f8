// The rules of a race: the player's keys, the order of one tick, the states and the finish.
//
// A race is won by bringing the car's centre within FinishRadius of the last waypoint
// before the time runs out, and lost when the time runs out or the damage reaches 100.
// Either way the race runs on for EndTicks and then hands back to the menu.
#include "race/ScreenGame.h"

#include "framework/FrameControl.h"
#include "framework/GameMath.h"
#include "menus/ScreenMenu.h"

#include <cmath>

namespace {

constexpr HeldKeys HeldAccelerate = 1u << KeyA;
constexpr HeldKeys HeldBrake = 1u << KeyZ;
constexpr HeldKeys HeldRight = 1u << KeyRight;
constexpr HeldKeys HeldLeft = 1u << KeyLeft;
constexpr HeldKeys HeldEscape = 1u << KeyEscape;

// Ticks of wheel spin started in every tick in which the car stands still on the road.
constexpr std::int32_t WheelSpinTicks = 100;
// Ticks the race runs on after it is won or lost.
constexpr std::int32_t EndTicks = 200;
// Off the road the car is braked above this speed, which holds it near 1.0.
constexpr double OffRoadSpeed = 1.0;
// The view turns by this fraction of the remaining difference per tick.
constexpr float CameraLag = 100.0f;
constexpr float PulseStep = 0.2f;

void ShowMenu() {
    if (Game != nullptr) {
        Game->SetScreen(GetMenuScreen());
    }
}

} // namespace

void TGameScreen::HandleKeys(HeldKeys keys) {
    if (RaceState != StateGetReady) {
        TCar& car = *PlayerCar;
        // Accelerate wins over brake when both are held.
        if ((keys & HeldAccelerate) != 0) {
            car.Accelerate();
        } else if ((keys & HeldBrake) != 0) {
            if (car.Speed > 0.0f) {
                car.Brake();
            } else if (RearClear(car)) {
                // The car cannot start backing into an obstacle.
                car.Reverse();
            }
        }
        bool skid = false;
        if ((keys & HeldRight) != 0) {
            skid = car.SteerRight();
        }
        if ((keys & HeldLeft) != 0 && car.SteerLeft()) {
            skid = true;
        }
        if (skid) {
            AddSkidMarks();
            if (SoundOn()) {
                // Restarted in every tick in which the car skids.
                TGame::PlaySample(SkidSound, 0);
            }
        }
    }
    // In any state: the race stays loaded and paused behind the menu.
    if ((keys & HeldEscape) != 0) {
        ShowMenu();
    }
}

void TGameScreen::KeyPressed(GameKey key) {
    if (key == KeySpace && SoundOn()) {
        TGame::PlaySample(HornSound, 0);
    }
}

bool TGameScreen::AtFinish() const {
    if (WaypointCount < 1) {
        return false;
    }
    const TWaypoint& last = Waypoints[WaypointCount - 1];
    const float dx = static_cast<float>(last.X) - PlayerCar->X;
    const float dy = static_cast<float>(last.Y) - PlayerCar->Y;
    return std::sqrt(dx * dx + dy * dy) < FinishRadius;
}

namespace {

// The camera follows the car by a hundredth of the shorter way round per tick.
float FollowAngle(float camera, float target) {
    std::int64_t d = Round(static_cast<double>(target) - camera);
    if (d < 0) {
        d += 360;
    }
    if (d > 180) {
        d -= 360;
    }
    // In double like the race's other sums, then stored as the Single it is.
    float angle =
        static_cast<float>(static_cast<double>(camera) + static_cast<double>(d) / CameraLag);
    if (!std::isfinite(angle)) {
        return angle;
    }
    while (angle < 0.0f) {
        angle += 360.0f;
    }
    while (angle > 360.0f) {
        angle -= 360.0f;
    }
    return angle;
}

} // namespace

// One tick, in the order the rules depend on. The end of the race is the last step: it
// frees the race screen, this object included.
void TGameScreen::Update() {
    UpdateAllCircles();
    MovePlayerCar();
    DriveTraffic();
    SpinWheels();
    UpdateEffects();
    TurnView();
    UpdateClockAndOutcome();
    const bool raceOver = StepState();
    AdvancePulse();
    if (raceOver) {
        EndRace();
        // Nothing of this object may be touched from here on.
    }
}

// Circles of every car, from the angles they start the tick with.
void TGameScreen::UpdateAllCircles() {
    PlayerCar->UpdateCircles();
    for (std::int32_t i = 0; i < TrafficCount; ++i) {
        if (TrafficCars[i]) {
            TrafficCars[i]->UpdateCircles();
        }
    }
}

void TGameScreen::MovePlayerCar() {
    TCar& car = *PlayerCar;
    if (car.Reversing) {
        if (RearClear(car)) {
            car.Move();
        } else {
            car.Reversing = false;
            car.Brake();
        }
    } else if (CheckFront(car)) {
        if (FrontOnRoad(car)) {
            if (car.Speed == 0.0f) {
                SkidCountdown = WheelSpinTicks;
            }
        } else if (car.Speed > OffRoadSpeed) {
            car.Brake();
        }
        car.Move();
    } else {
        // Blocked: CheckFront has handled the contact; the car neither moves nor turns.
        car.Brake();
    }
}

// Traffic drives in every race state.
void TGameScreen::DriveTraffic() {
    for (std::int32_t i = 0; i < TrafficCount; ++i) {
        if (TrafficCars[i]) {
            TrafficCars[i]->Drive();
        }
    }
}

// Wheel spin: marks every tick, the sound every tenth.
void TGameScreen::SpinWheels() {
    if (SkidCountdown <= 0) {
        return;
    }
    AddSkidMarks();
    if (SkidCountdown % 10 == 9 && SoundOn()) {
        TGame::PlaySample(SkidSound, 0);
    }
    SkidCountdown = SkidCountdown - 1;
}

void TGameScreen::UpdateEffects() {
    for (TEffect& effect : Effects) {
        UpdateEffect(effect);
    }
}

void TGameScreen::TurnView() {
    CameraAngle = FollowAngle(CameraAngle, PlayerCar->Angle);
}

// A later rule overrides an earlier one in the same tick, so a finish in the tick the
// time runs out counts, unless the damage also reached MaxDamage.
void TGameScreen::UpdateClockAndOutcome() {
    if (RaceState == StateGetReady) {
        TimeLeft = TimeLimit;
        return;
    }
    if (RaceState != StateRacing) {
        return;
    }
    const std::uint32_t elapsed = GameClock() - StartTicks;
    const std::int64_t left = static_cast<std::int64_t>(TimeLimit) - elapsed;
    if (left <= 0) {
        TimeLeft = 0;
        RaceState = StateGameOver;
        StateCountdown = EndTicks;
    } else {
        TimeLeft = static_cast<std::int32_t>(left);
    }
    if (AtFinish()) {
        RaceState = StateFinished;
        StateCountdown = EndTicks;
    }
    if (PlayerCar->Damage >= MaxDamage) {
        RaceState = StateGameOver;
        StateCountdown = EndTicks;
    }
}

// Counts the state down; at zero "Get ready" turns into racing. True when a won or lost
// race has run on for its EndTicks and must end.
bool TGameScreen::StepState() {
    if (StateCountdown <= 0) {
        return false;
    }
    StateCountdown = StateCountdown - 1;
    if (StateCountdown != 0) {
        return false;
    }
    if (RaceState == StateGetReady) {
        RaceState = StateRacing;
        StartTicks = GameClock();
        return false;
    }
    return RaceState == StateFinished || RaceState == StateGameOver;
}

// Nothing reads the phase on the way out, so growing it in the tick a race ends is the
// same as skipping it.
void TGameScreen::AdvancePulse() {
    PulsePhase = PulsePhase + PulseStep;
}

// Back to the menu. This destroys the race screen, this object included.
void TGameScreen::EndRace() {
    ShowMenu();
    FreeRaceScreen();
}
