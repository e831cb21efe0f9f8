// The rules of a race run tick by tick under a fake clock: keys, the finish, the outcome
// of a tick, the countdown and its pause, the view, wheel spin and the release at the end.
#include "race/ScreenGame.h"

#include "framework/FrameControl.h"
#include "menus/ScreenMenu.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The fake clock: 16 ms per tick, moved by the test.
std::uint32_t FakeNow = 1000000;
std::uint32_t FakeClock() {
    return FakeNow;
}

constexpr HeldKeys Accelerate = 1u << KeyA;
constexpr HeldKeys Brake = 1u << KeyZ;
constexpr HeldKeys Right = 1u << KeyRight;
constexpr HeldKeys Left = 1u << KeyLeft;
constexpr HeldKeys Escape = 1u << KeyEscape;

class RulesTest : public ::testing::Test {
  protected:
    TGame* PreviousGame = Game;
    std::unique_ptr<TGame> OwnGame = std::make_unique<TGame>();
    std::unique_ptr<TMenuScreen> Menu;
    TGameScreen* Race = nullptr;
    std::vector<SDL_Surface*> Surfaces;

    void SetUp() override {
        Game = OwnGame.get();
        Menu = std::make_unique<TMenuScreen>();
        // Already loaded, so that switching to it neither loads nor draws.
        Menu->Loaded = true;
        SetGameClock(FakeClock);
        FakeNow = 1000000;

        Race = GetRaceScreen();
        Race->Loaded = true; // the race's assets are not needed: the fixture sets its fields
        Race->GrassOnWaterMask = Mask(256, 256);
        Race->RoadsMask = Mask(384, 256);
        for (auto& column : Race->Ground) {
            column.fill(1);
        }
        // A straight route along row 10, from tile 2 to tile 20.
        AddWaypoint(2, 10);
        AddWaypoint(20, 10);
        Race->AnalyseRoute();
        Race->TimeLimit = 60000;
        Race->RaceState = StateGetReady;
        Race->StateCountdown = 500;
        Place(160.0f, 672.0f, 90.0f);
        Race->CameraAngle = 90.0f;
        Game->SetScreen(Race);
    }

    void TearDown() override {
        Game->CurrentScreen = nullptr;
        if (RaceScreen != nullptr) {
            RaceScreen->Loaded = false; // nothing of Load to undo
            FreeRaceScreen();
        }
        Menu.reset();
        for (SDL_Surface* surface : Surfaces) {
            SDL_FreeSurface(surface);
        }
        SetGameClock(nullptr);
        Game = PreviousGame;
    }

    Sprite Mask(int w, int h) {
        SDL_Surface* surface =
            SDL_CreateRGBSurface(0, w, h, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
        Surfaces.push_back(surface);
        auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                pixels[y * surface->pitch + x * 4 + 3] = 255;
            }
        }
        return {0, w, h, surface};
    }

    void AddWaypoint(int tx, int ty) {
        TWaypoint& w = Race->Waypoints[Race->WaypointCount++];
        w.X = 64 * tx + 32;
        w.Y = 64 * ty + 32;
        w.RightStart = w.RightEnd = w.LeftStart = w.LeftEnd = {w.X, w.Y};
    }

    void RoadOnRow(int ty) {
        for (int tx = 0; tx < MapTiles; ++tx) {
            Race->Overlay[tx][ty] = {SheetRoads, 0, 0};
        }
    }

    TCar& Place(float x, float y, float angle) {
        TCar& car = *Race->PlayerCar;
        car.X = x;
        car.Y = y;
        car.Angle = angle;
        // The circles as the last tick left them, which HandleKeys reads.
        car.UpdateCircles();
        return car;
    }

    void StartRacing() {
        Race->RaceState = StateRacing;
        Race->StateCountdown = 0;
        Race->StartTicks = FakeNow;
    }

    // One tick as the main loop runs it, on whichever screen is current.
    void Tick(HeldKeys keys = 0) {
        FakeNow += 16;
        Game->CurrentScreen->HandleKeys(keys);
        if (Game->CurrentScreen != nullptr) {
            Game->CurrentScreen->Update();
        }
    }

    const TWaypoint& Finish() const { return Race->Waypoints[Race->WaypointCount - 1]; }
};

TEST_F(RulesTest, TheFinishIsStrictlyWithin32Pixels) {
    struct Case {
        float DX, DY;
        bool Finished;
    };
    for (const Case c :
         {Case{31.9f, 0.0f, true}, Case{32.0f, 0.0f, false}, Case{0.0f, -31.9f, true},
          Case{22.6f, 22.6f, true}, Case{22.7f, 22.7f, false}, Case{0.0f, 0.0f, true}}) {
        SCOPED_TRACE(testing::Message() << c.DX << ", " << c.DY);
        Place(Finish().X + c.DX, Finish().Y + c.DY, 0.0f);
        EXPECT_EQ(Race->AtFinish(), c.Finished);
        StartRacing();
        Tick();
        EXPECT_EQ(Race->RaceState, c.Finished ? StateFinished : StateRacing);
    }
}

TEST_F(RulesTest, ALaterOutcomeOverridesAnEarlierOneInTheSameTick) {
    struct Case {
        std::string Name;
        bool TimeUp, AtFinish;
        std::int32_t Damage;
        TRaceState State;
    };
    const std::vector<Case> cases = {
        {"racing on", false, false, 99, StateRacing},
        {"time up", true, false, 0, StateGameOver},
        {"finish as the time runs out", true, true, 0, StateFinished},
        {"finish, time up and damage 100", true, true, 100, StateGameOver},
        {"finish with damage 100", false, true, 100, StateGameOver},
        {"damage 100", false, false, 100, StateGameOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        StartRacing();
        // The tick adds 16 ms: either exactly the limit or 16 ms short of it.
        Race->StartTicks = FakeNow + 16 - (c.TimeUp ? 60000 : 59984);
        TCar& car = Place(c.AtFinish ? Finish().X : 500.0f, Finish().Y, 90.0f);
        car.Speed = 0.0f;
        car.Damage = c.Damage;
        Tick();
        EXPECT_EQ(Race->RaceState, c.State);
        EXPECT_EQ(Race->TimeLeft, c.TimeUp ? 0 : 16);
        EXPECT_EQ(Race->StateCountdown, c.State == StateRacing ? 0 : 199);
    }
}

TEST_F(RulesTest, ACrashPastTheDamageLimitEndsTheRace) {
    StartRacing();
    Race->Terrain[9][10] = {SheetRocksOnHills, 0, 0};
    TCar& car = Place(9 * 64 - 9.0f, 672.0f, 90.0f); // the nose just touches the rock
    car.Speed = 3.14f;
    car.Damage = 90;
    Tick();
    EXPECT_EQ(car.Damage, 100);
    EXPECT_EQ(Race->RaceState, StateGameOver);
}

TEST_F(RulesTest, HeldKeysDriveTheCarOnlyOnceRacing) {
    struct Case {
        std::string Name;
        TRaceState State;
        float Speed;
        std::int32_t Steer;
        HeldKeys Keys;
        float ExpectSpeed;
        std::int32_t ExpectSteer;
        bool ExpectReversing;
        int ExpectSkidMarks;
    };
    const std::vector<Case> cases = {
        {"ignored while getting ready", StateGetReady, 0.0f, 0, Accelerate | Right, 0.0f, 0, false,
         0},
        {"accelerate", StateRacing, 0.0f, 0, Accelerate, 0.01f, 0, false, 0},
        {"accelerate wins over brake", StateRacing, 0.0f, 0, Accelerate | Brake, 0.01f, 0, false,
         0},
        {"brake while rolling", StateRacing, 1.0f, 0, Brake, 0.98f, 0, false, 0},
        {"brake at standstill backs up", StateRacing, 0.0f, 0, Brake, -0.2f, 0, true, 0},
        {"steer right", StateRacing, 0.0f, 0, Right, 0.0f, 5, false, 0},
        {"both steering keys: right, then left", StateRacing, 0.0f, 10, Right | Left, 0.0f, 10,
         false, 0},
        {"skid right", StateRacing, 3.0f, 50, Right, 2.993f, 55, false, 2},
        {"skid left", StateRacing, 3.0f, -50, Left, 2.993f, -55, false, 2},
        {"still driven after the finish", StateFinished, 1.0f, 0, Accelerate, 1.01f, 0, false, 0},
        {"and after game over", StateGameOver, 1.0f, 0, Brake, 0.98f, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Race->RaceState = c.State;
        Race->Effects.fill(TEffect{});
        TCar& car = Place(600.0f, 672.0f, 90.0f);
        car.Speed = c.Speed;
        car.Steer = c.Steer;
        car.Reversing = false;
        Race->HandleKeys(c.Keys);
        EXPECT_NEAR(car.Speed, c.ExpectSpeed, 1e-5);
        EXPECT_EQ(car.Steer, c.ExpectSteer);
        EXPECT_EQ(car.Reversing, c.ExpectReversing);
        int marks = 0;
        for (const TEffect& e : Race->Effects) {
            marks += e.Active && e.Kind == EffectSkidMark ? 1 : 0;
        }
        EXPECT_EQ(marks, c.ExpectSkidMarks);
    }
}

TEST_F(RulesTest, BackingUpNeedsAClearRear) {
    StartRacing();
    // Facing right: the rear circle lies to the left, in tile 8.
    Race->Terrain[8][10] = {SheetRocksOnHills, 0, 0};
    TCar& car = Place(9 * 64 + 10.0f, 672.0f, 90.0f);
    Tick(Brake);
    EXPECT_FALSE(car.Reversing);
    EXPECT_EQ(car.Speed, 0.0f);

    // Clear behind: it backs up at 0.2 a tick until its rear reaches the rock, then stops.
    Place(9 * 64 + 20.0f, 672.0f, 90.0f);
    for (int i = 0; i < 100; ++i) {
        Tick(Brake);
    }
    // The rear circle's leftmost point, tested before each step, ends on the rock's last
    // column (x 575) after a final step of 0.2 from the free side.
    EXPECT_FALSE(Race->RearClear(car));
    EXPECT_GE(car.X - 14.0f, 575.29f);
    EXPECT_LT(car.X - 14.0f, 575.5f);
    EXPECT_FALSE(car.Reversing);
    EXPECT_EQ(car.Speed, 0.0f);
}

TEST_F(RulesTest, EscapePausesTheCountdownAndContinueResumesIt) {
    for (int i = 0; i < 100; ++i) {
        Tick();
    }
    EXPECT_EQ(Race->StateCountdown, 400);
    EXPECT_EQ(Race->TimeLeft, 60000);

    Tick(Escape);
    ASSERT_EQ(Game->CurrentScreen, Menu.get());
    EXPECT_EQ(RaceScreen, Race);
    for (int i = 0; i < 1000; ++i) {
        Tick(); // the menu runs; the race stands still
    }
    // The menu took over the tick of the escape itself.
    EXPECT_EQ(Race->StateCountdown, 400);
    EXPECT_EQ(Race->RaceState, StateGetReady);

    Game->SetScreen(GetRaceScreen());
    ASSERT_EQ(Game->CurrentScreen, Race);
    for (int i = 0; i < 399; ++i) {
        Tick();
    }
    EXPECT_EQ(Race->RaceState, StateGetReady);
    Tick();
    EXPECT_EQ(Race->RaceState, StateRacing);
    EXPECT_EQ(Race->StartTicks, FakeNow);
    // The race clock runs on wall-clock time from here: time in the menu would count.
    for (int i = 0; i < 100; ++i) {
        Tick();
    }
    EXPECT_EQ(Race->TimeLeft, 60000 - 1600);
    FakeNow += 5000;
    Tick();
    EXPECT_EQ(Race->TimeLeft, 60000 - 1616 - 5000);
}

TEST_F(RulesTest, TheRaceReleasesItself200TicksAfterTheEnd) {
    StartRacing();
    Place(Finish().X, Finish().Y, 90.0f);
    Tick();
    ASSERT_EQ(Race->RaceState, StateFinished);
    // Driving on after the finish does not change the outcome.
    Place(500.0f, 672.0f, 90.0f);
    for (int i = 0; i < 197; ++i) {
        Tick(Accelerate);
    }
    ASSERT_EQ(RaceScreen, Race);
    EXPECT_EQ(Race->RaceState, StateFinished);
    EXPECT_EQ(Race->StateCountdown, 2);
    EXPECT_GT(Race->PlayerCar->Speed, 0.9f);
    const float pulse = Race->PulsePhase;
    Tick();
    EXPECT_EQ(Race->StateCountdown, 1);
    EXPECT_NEAR(Race->PulsePhase, pulse + 0.2f, 1e-4);
    Tick();
    EXPECT_EQ(RaceScreen, nullptr);
    EXPECT_EQ(Game->CurrentScreen, Menu.get());
    Race = nullptr;
}

TEST_F(RulesTest, TheViewTurnsAHundredthOfTheShorterWayRound) {
    struct Case {
        float Camera, Car, Expect;
    };
    const Case cases[] = {
        {135.0f, 180.0f, 135.45f},
        {350.0f, 10.0f, 350.2f},
        {10.0f, 350.0f, 9.8f},
        {0.05f, 350.0f, 359.95f},
        {0.0f, 180.0f, 1.8f},
        {180.0f, 0.0f, 181.8f},
        {359.9f, 0.0f, 359.9f},
        {90.0f, 90.4f, 90.0f},
        // -358.5 rounds to the even -358, so the camera turns by 2 hundredths.
        {359.0f, 0.5f, 359.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Camera << " onto " << c.Car);
        Race->CameraAngle = c.Camera;
        Place(600.0f, 672.0f, c.Car);
        Race->PlayerCar->Speed = 0.0f;
        Tick();
        EXPECT_NEAR(Race->CameraAngle, c.Expect, 1e-4);
    }

    // The step is the exact sum rounded once to a Single; d / 100 rounded to a Single first
    // gives the neighbouring value for these.
    const Case exact[] = {
        {0x1.3eb916p+2f, 0x1.3eb916p+2f + 242.0f, 0x1.e667eep+1f}, // d = -118
        {0x1.66fd9ap+4f, 0x1.66fd9ap+4f + 231.0f, 0x1.5259c2p+4f}, // d = -129
        {0x1.832a9cp+1f, 0x1.832a9cp+1f + 101.0f, 0x1.023926p+2f}, // d = 101
    };
    for (const Case& c : exact) {
        SCOPED_TRACE(testing::Message() << c.Camera << " onto " << c.Car);
        Race->CameraAngle = c.Camera;
        Place(600.0f, 672.0f, c.Car);
        Race->PlayerCar->Speed = 0.0f;
        Tick();
        EXPECT_EQ(Race->CameraAngle, c.Expect);
    }
}

TEST_F(RulesTest, WheelSpinOnTheRoadAndTheSpeedLimitOffIt) {
    RoadOnRow(10);
    Place(200.0f, 672.0f, 90.0f);
    // Standing on the road through "Get ready": two marks a tick, the count held at 99.
    Tick();
    EXPECT_EQ(Race->SkidCountdown, 99);
    int active = 0;
    for (const TEffect& e : Race->Effects) {
        active += e.Active ? 1 : 0;
    }
    EXPECT_EQ(active, 2);
    for (int i = 0; i < 498; ++i) {
        Tick(Accelerate);
        ASSERT_EQ(Race->SkidCountdown, 99);
    }
    Tick(Accelerate);
    ASSERT_EQ(Race->RaceState, StateRacing);
    // Pulling away: the marks go on for the 99 counts left.
    int ticks = 0;
    while (Race->SkidCountdown > 0 && ticks < 500) {
        Tick(Accelerate);
        ++ticks;
    }
    EXPECT_EQ(ticks, 99);
    EXPECT_GT(Race->PlayerCar->Speed, 0.4f);

    // Off the road the car is held near 1.0, however long it accelerates.
    Race->Overlay = {};
    for (int i = 0; i < 300; ++i) {
        Tick(Accelerate);
        ASSERT_LT(Race->PlayerCar->Speed, 1.0f + 0.011f);
    }
    EXPECT_GT(Race->PlayerCar->Speed, 0.97f);
    EXPECT_EQ(Race->SkidCountdown, 0);
}

} // namespace
