// The race's cars: TCar, the player's driving model in fixed 16 ms ticks, and TAutoCar,
// the computer traffic that shuttles along the route's lanes.
//
// Angles are degrees. A car's Angle counts clockwise from straight up on the screen
// (0 moves towards negative y, 90 towards positive x); world y grows downwards.
#pragma once

#include <cstdint>
#include <functional>

class TCar {
  public:
    TCar(std::int32_t width, std::int32_t length);

    float X = 0.0f;
    float Y = 0.0f;
    float Speed = 0.0f; // pixels per tick along the heading; negative while backing up
    float Angle = 0.0f;
    std::int32_t Steer = 0; // positive right, negative left, within -59..59
    bool Reversing = false;
    std::int32_t Width = 0;
    std::int32_t Length = 0; // circle radius is Length div 4
    std::int32_t FrontX = 0;
    std::int32_t FrontY = 0;
    std::int32_t RearX = 0;
    std::int32_t RearY = 0;
    bool Crashed = false;
    std::int32_t Damage = 0;

    void UpdateCircles();
    void Move();
    void Accelerate();
    void Brake();
    void Reverse();
    bool SteerRight(); // true when the car skids
    bool SteerLeft();
};

class TAutoCar;
using TAutoCarEvent = std::function<void(TAutoCar&)>;

// States of a traffic car.
enum TAutoState : std::uint8_t {
    AutoNeedsSegment = 0,
    AutoDriving = 1,
    AutoKnocked = 2,
    AutoGone = 3,
};

class TAutoCar : public TCar {
  public:
    TAutoCar(std::int32_t width, std::int32_t length);

    std::uint8_t Kind = 0; // which of the five traffic sprites
    TAutoState State = AutoNeedsSegment;
    bool Forward = false;
    std::int32_t WaypointIndex = 0;
    std::int32_t DirX = 0;
    std::int32_t DirY = 0;
    float VelX = 0.0f;
    float VelY = 0.0f;
    std::int32_t Steps = 0;
    std::int32_t Step = 0;
    TAutoCarEvent OnSegmentEnd;
    TAutoCarEvent OnTurn;
    float TurnStep = 0.0f;
    float SpinDirection = 0.0f;
    float SpinRate = 0.0f;
    std::int32_t SpinTicks = 0;

    void SetSegment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void Drive();
};
