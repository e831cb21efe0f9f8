// Collisions on small fixture masks: point lookups and their bounds, the circle tests,
// crashes into terrain and traffic, and the effect pool.
#include "race/ScreenGame.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

class CollisionsTest : public ::testing::Test {
  protected:
    std::unique_ptr<TGameScreen> Screen = std::make_unique<TGameScreen>();
    std::vector<SDL_Surface*> Surfaces;

    ~CollisionsTest() override {
        for (SDL_Surface* surface : Surfaces) {
            SDL_FreeSurface(surface);
        }
    }

    // A mask of w x h pixels, free everywhere (alpha 255).
    Sprite Mask(int w, int h) {
        SDL_Surface* surface =
            SDL_CreateRGBSurface(0, w, h, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
        EXPECT_NE(surface, nullptr);
        Surfaces.push_back(surface);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                SetAlpha(surface, x, y, 255);
            }
        }
        return {0, w, h, surface};
    }

    static void SetAlpha(SDL_Surface* surface, int x, int y, std::uint8_t alpha) {
        static_cast<std::uint8_t*>(surface->pixels)[y * surface->pitch + x * 4 + 3] = alpha;
    }

    static void Solid(const Sprite& mask, int x, int y) { SetAlpha(mask.Surface, x, y, 0); }

    void SetTerrain(int gx, int gy, std::uint8_t sheet, std::uint8_t col, std::uint8_t row) {
        Screen->Terrain[gx][gy] = {sheet, col, row};
    }

    // Open grass everywhere, with free full-size masks for every sheet and scenery.
    void OpenCountry() {
        Screen->GrassOnWaterMask = Mask(256, 256);
        Screen->HillsOnGrassMask = Mask(256, 256);
        Screen->RoadsMask = Mask(384, 256);
        Screen->TreesOnGrassMask = Mask(64, 64);
        Screen->RocksMask = Mask(64, 64);
        Screen->HouseMask = Mask(64, 64);
        for (auto& column : Screen->Ground) {
            column.fill(1);
        }
    }

    // Road over every tile.
    void RoadEverywhere() {
        for (auto& column : Screen->Overlay) {
            column.fill(TTileRef{SheetRoads, 0, 0});
        }
    }

    TAutoCar& AddTraffic(float x, float y, float angle, TAutoState state) {
        auto& slot = Screen->TrafficCars[Screen->TrafficCount++];
        slot = std::make_unique<TAutoCar>(16, 28);
        slot->X = x;
        slot->Y = y;
        slot->Angle = angle;
        slot->State = state;
        slot->UpdateCircles();
        return *slot;
    }

    TCar& PlaceCar(float x, float y, float angle, float speed) {
        TCar& car = *Screen->PlayerCar;
        car.X = x;
        car.Y = y;
        car.Angle = angle;
        car.Speed = speed;
        car.UpdateCircles();
        return car;
    }

    int ActiveEffects() const {
        int count = 0;
        for (const TEffect& effect : Screen->Effects) {
            count += effect.Active ? 1 : 0;
        }
        return count;
    }
};

TEST_F(CollisionsTest, PointsRoundToTheirPixelAndTheTrackEdgeIsSolid) {
    OpenCountry();
    SetTerrain(1, 0, SheetRocksOnHills, 0, 0);
    Solid(Screen->GrassOnWaterMask, 3, 10);
    struct Case {
        float X, Y;
        bool Drivable;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {-0.4f, 10.0f, true},
        {-0.6f, 10.0f, false},
        {10.0f, -0.4f, true},
        {10.0f, -0.6f, false},
        {4095.4f, 4095.0f, true},
        {4095.6f, 10.0f, false},
        {10.0f, 4095.6f, false},
        {nan, 10.0f, false},
        {1e30f, 10.0f, false},
        // A tile border belongs to the tile on its right: tile (1, 0) is solid rock.
        {63.4f, 10.0f, true},
        {63.5f, 10.0f, false},
        {64.0f, 10.0f, false},
        {128.0f, 10.0f, true},
        // Halves go to the even neighbour: pixel 3 is black.
        {2.5f, 10.0f, true},
        {2.6f, 10.0f, false},
        {3.5f, 10.0f, true},
        {3.0f, 9.5f, false},
        {3.0f, 10.5f, false},
        {3.0f, 11.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << ", " << c.Y);
        EXPECT_EQ(Screen->IsDrivable(c.X, c.Y), c.Drivable);
    }
    RoadEverywhere();
    EXPECT_TRUE(Screen->IsRoad(-0.4f, 0.0f));
    EXPECT_FALSE(Screen->IsRoad(-0.6f, 0.0f));
    EXPECT_FALSE(Screen->IsRoad(100.0f, 4095.6f));
}

TEST_F(CollisionsTest, EachCellReadsItsOwnMask) {
    OpenCountry();
    // Pixel (5, 6) of cell (2, 1) is black in each sheet mask and in each scenery mask.
    Solid(Screen->GrassOnWaterMask, 2 * 64 + 5, 1 * 64 + 6);
    Solid(Screen->HillsOnGrassMask, 3 * 64 + 5, 0 * 64 + 6);
    Solid(Screen->RoadsMask, 5 * 64 + 5, 3 * 64 + 6);
    Solid(Screen->TreesOnGrassMask, 5, 6);
    Solid(Screen->RocksMask, 5, 6);
    Solid(Screen->HouseMask, 5, 6);

    struct Case {
        std::string Name;
        std::uint8_t Ground, Scenery;
        TTileRef Terrain;
        bool Blocked; // at pixel (5, 6); pixel (6, 6) is free in every case
    };
    const std::vector<Case> cases = {
        {"grass on water cell", 1, 0, {0, 2, 1}, true},
        {"grass on water, other cell", 1, 0, {0, 1, 2}, false},
        {"hills on grass cell", 2, 0, {1, 3, 0}, true},
        {"trees on grass", 1, 1, {0, 0, 0}, true},
        {"rocks on grass", 1, 2, {0, 0, 0}, true},
        {"house on grass", 1, 4, {0, 0, 0}, true},
        // Trees on hills and sheep have no mask: the terrain decides.
        {"trees on hills", 2, 1, {0, 0, 0}, false},
        {"sheep on grass", 1, 3, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Screen->Ground[3][4] = c.Ground;
        Screen->Scenery[3][4] = c.Scenery;
        Screen->Terrain[3][4] = c.Terrain;
        EXPECT_EQ(Screen->IsDrivable(3 * 64 + 5, 4 * 64 + 6), !c.Blocked);
        EXPECT_TRUE(Screen->IsDrivable(3 * 64 + 6, 4 * 64 + 6));
    }

    // Rocks on hills, and any unknown sheet, block everywhere whatever the masks say.
    for (const std::uint8_t sheet :
         {std::uint8_t{SheetRocksOnHills}, std::uint8_t{SheetRoads}, std::uint8_t{200}}) {
        SCOPED_TRACE(static_cast<int>(sheet));
        Screen->Scenery[3][4] = 0;
        Screen->Terrain[3][4] = {sheet, 0, 0};
        for (int p = 0; p < 64; p += 9) {
            EXPECT_FALSE(Screen->IsDrivable(3 * 64 + p, 4 * 64 + p));
        }
    }

    Screen->Overlay[3][4] = {SheetRoads, 5, 3};
    EXPECT_FALSE(Screen->IsRoad(3 * 64 + 5, 4 * 64 + 6));
    EXPECT_TRUE(Screen->IsRoad(3 * 64 + 6, 4 * 64 + 6));
    Screen->Overlay[3][4] = {SheetGrassOnWater, 0, 0};
    EXPECT_FALSE(Screen->IsRoad(3 * 64 + 6, 4 * 64 + 6));
}

TEST_F(CollisionsTest, CellsOutsideTheirSheetOrMaskAreSolidAndOffRoad) {
    // Masks larger than their sheets, so that only the cell bounds can refuse.
    Screen->GrassOnWaterMask = Mask(512, 512);
    Screen->RoadsMask = Mask(512, 512);
    struct Case {
        TTileRef Terrain, Overlay;
        bool Drivable, Road;
    };
    const Case cases[] = {
        {{0, 3, 3}, {3, 5, 3}, true, true},
        {{0, 4, 0}, {3, 6, 0}, false, false},
        {{0, 0, 4}, {3, 0, 4}, false, false},
        {{0, 255, 255}, {3, 255, 255}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Terrain.Col) << ", " << int(c.Terrain.Row));
        Screen->Terrain[0][0] = c.Terrain;
        Screen->Overlay[0][0] = c.Overlay;
        EXPECT_EQ(Screen->IsDrivable(63, 63), c.Drivable);
        EXPECT_EQ(Screen->IsRoad(63, 63), c.Road);
    }

    // A mask smaller than its sheet is read only within its own surface.
    Screen->HillsOnGrassMask = Mask(100, 70);
    Screen->Terrain[0][0] = {SheetHillsOnGrass, 1, 0};
    EXPECT_TRUE(Screen->IsDrivable(35, 5));  // pixel (99, 5)
    EXPECT_FALSE(Screen->IsDrivable(36, 5)); // pixel (100, 5)
    Screen->Terrain[0][0] = {SheetHillsOnGrass, 0, 1};
    EXPECT_TRUE(Screen->IsDrivable(5, 5)); // pixel (5, 69)
    EXPECT_FALSE(Screen->IsDrivable(5, 6));

    // A mask that never loaded has no surface: solid and off-road.
    Screen->Terrain[0][0] = {SheetGrassOnWater, 0, 0};
    Screen->Overlay[0][0] = {SheetRoads, 0, 0};
    Screen->GrassOnWaterMask = Sprite{};
    Screen->RoadsMask = Sprite{};
    EXPECT_FALSE(Screen->IsDrivable(5, 5));
    EXPECT_FALSE(Screen->IsRoad(5, 5));
}

TEST_F(CollisionsTest, AMaskIsReadThroughItsOwnPixelFormat) {
    OpenCountry();
    // Alpha in the low byte of the pixel value, red in the high one: on this machine byte
    // 3 of a pixel holds its red, not its alpha.
    SDL_Surface* surface =
        SDL_CreateRGBSurface(0, 256, 256, 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF);
    ASSERT_NE(surface, nullptr);
    Surfaces.push_back(surface);
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    const std::uint32_t white = SDL_MapRGBA(surface->format, 255, 255, 255, 255);
    const std::uint32_t clear = SDL_MapRGBA(surface->format, 255, 255, 255, 0);
    for (int i = 0; i < 256 * 256; ++i) {
        pixels[i] = white;
    }
    pixels[10 * surface->pitch / 4 + 3] = clear;
    Screen->GrassOnWaterMask = {0, 256, 256, surface};
    EXPECT_FALSE(Screen->IsDrivable(3.0f, 10.0f));
    EXPECT_TRUE(Screen->IsDrivable(4.0f, 10.0f));

    // A 32-bit surface without alpha says nothing is free.
    SDL_Surface* opaque = SDL_CreateRGBSurface(0, 256, 256, 32, 0xFF, 0xFF00, 0xFF0000, 0);
    ASSERT_NE(opaque, nullptr);
    Surfaces.push_back(opaque);
    std::memset(opaque->pixels, 0xFF, static_cast<std::size_t>(opaque->pitch) * 256);
    Screen->GrassOnWaterMask = {0, 256, 256, opaque};
    EXPECT_FALSE(Screen->IsDrivable(4.0f, 10.0f));
}

TEST_F(CollisionsTest, CircleTestsStopAtTheFirstFailingPoint) {
    OpenCountry();
    RoadEverywhere();
    // Facing up at (100, 100): front circle centred on (100, 93), rear on (100, 107).
    TCar& car = PlaceCar(100.0f, 100.0f, 0.0f, 0.0f);
    EXPECT_TRUE(Screen->RearClear(car));
    EXPECT_TRUE(Screen->FrontOnRoad(car));
    EXPECT_TRUE(Screen->CheckFront(car));

    // The rightmost point of the rear circle (107, 107), the leftmost of the front (93, 93);
    // every tile shows cell (0, 0), so a world point reads pixel (x mod 64, y mod 64).
    Solid(Screen->GrassOnWaterMask, 107 % 64, 107 % 64);
    Solid(Screen->RoadsMask, 93 % 64, 93 % 64);
    EXPECT_FALSE(Screen->RearClear(car));
    EXPECT_TRUE(Screen->CheckFront(car));
    EXPECT_FALSE(Screen->FrontOnRoad(car));
    // The circle's centre is not one of its eight points.
    Screen->GrassOnWaterMask = Mask(256, 256);
    Solid(Screen->GrassOnWaterMask, 100 % 64, 93 % 64);
    EXPECT_TRUE(Screen->CheckFront(car));
    // Point 5: (100, 93) + 7 x (cos 225, sin 225), rounded.
    Solid(Screen->GrassOnWaterMask, 95 % 64, 88 % 64);
    EXPECT_FALSE(Screen->CheckFront(car));
}

TEST_F(CollisionsTest, ContactDamageFollowsTheRoundedSpeedOncePerContact) {
    struct Case {
        float Speed;
        std::int32_t Damage;
    };
    for (const Case c :
         {Case{0.5f, 0}, Case{1.0f, 5}, Case{1.5f, 10}, Case{2.5f, 10}, Case{3.14f, 15}}) {
        SCOPED_TRACE(c.Speed);
        Screen = std::make_unique<TGameScreen>();
        OpenCountry();
        Screen->Terrain[2][1] = {SheetRocksOnHills, 0, 0}; // x 128..191, y 64..127
        // Facing right with the nose 2 pixels into the rock.
        TCar& car = PlaceCar(116.0f, 100.0f, 90.0f, c.Speed);
        EXPECT_FALSE(Screen->CheckFront(car));
        EXPECT_EQ(car.Damage, c.Damage);
        EXPECT_FLOAT_EQ(car.Speed, c.Speed / 4.0f);
        EXPECT_TRUE(car.Crashed);
        // Five grey then five white debris particles at the car's centre.
        ASSERT_EQ(ActiveEffects(), 10);
        for (int i = 0; i < 10; ++i) {
            const TEffect& e = Screen->Effects[i];
            EXPECT_EQ(e.Kind, EffectDebris);
            EXPECT_EQ(e.R, i < 5 ? 128 : 255);
            EXPECT_EQ(e.X, 116.0f);
            EXPECT_EQ(e.Y, 100.0f);
        }
        // Still pressed against the rock: no more damage, no more debris.
        car.Speed = 3.0f;
        EXPECT_FALSE(Screen->CheckFront(car));
        EXPECT_EQ(car.Damage, c.Damage);
        EXPECT_EQ(ActiveEffects(), 10);
        // Free again, then a new contact counts.
        PlaceCar(100.0f, 100.0f, 90.0f, 3.0f);
        EXPECT_TRUE(Screen->CheckFront(car));
        EXPECT_FALSE(car.Crashed);
        PlaceCar(116.0f, 100.0f, 90.0f, 3.0f);
        EXPECT_FALSE(Screen->CheckFront(car));
        EXPECT_EQ(car.Damage, c.Damage + 15);
    }
}

TEST_F(CollisionsTest, DamageStopsAt100) {
    OpenCountry();
    Screen->Terrain[2][1] = {SheetRocksOnHills, 0, 0};
    TCar& car = PlaceCar(116.0f, 100.0f, 90.0f, 3.14f);
    car.Damage = 95;
    Screen->CheckFront(car);
    EXPECT_EQ(car.Damage, 100);
}

TEST_F(CollisionsTest, OnlyTheFirstTouchingTrafficCarIsKnocked) {
    OpenCountry();
    // The player faces right at (200, 200): front circle centre (207, 200).
    TCar& car = PlaceCar(200.0f, 200.0f, 90.0f, 1.0f);
    // Already knocked, right on the player's nose: driven through.
    AddTraffic(214.0f, 200.0f, 90.0f, AutoKnocked);
    // Two cars touching; the first in index order is knocked, the scan stops there.
    TAutoCar& first = AddTraffic(214.0f, 200.0f, 270.0f, AutoDriving); // front (207, 200)
    TAutoCar& second = AddTraffic(214.0f, 200.0f, 270.0f, AutoNeedsSegment);

    EXPECT_FALSE(Screen->CheckFront(car));
    EXPECT_EQ(first.State, AutoKnocked);
    EXPECT_EQ(first.SpinDirection, 90.0f);
    EXPECT_EQ(first.SpinRate, 2.0f); // raised to at least 2
    EXPECT_EQ(first.SpinTicks, 0);
    EXPECT_EQ(second.State, AutoNeedsSegment);
    EXPECT_EQ(car.Damage, 5);
    EXPECT_EQ(ActiveEffects(), 10);
}

TEST_F(CollisionsTest, TrafficTouchesWhenACircleCentreComesWithinSeven) {
    OpenCountry();
    struct Case {
        std::string Name;
        float X, Y, Angle; // the traffic car
        bool Touch;
    };
    // The player faces right at (200, 200): front centre (207, 200), rear centre (193, 200).
    const std::vector<Case> cases = {
        {"fronts 7 apart", 221.0f, 200.0f, 270.0f, true},
        {"fronts 7.5 apart", 221.5f, 200.0f, 270.0f, false},
        {"player's rear, traffic's front", 186.0f, 207.0f, 0.0f, true},
        {"player's front, traffic's rear", 221.0f, 200.0f, 90.0f, true},
        {"player's front, traffic's rear 7.5 apart", 221.5f, 200.0f, 90.0f, false},
        // Rear circles are never compared: both centred on (193, 200).
        {"rears on each other", 193.0f, 207.0f, 180.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Screen = std::make_unique<TGameScreen>();
        OpenCountry();
        TCar& car = PlaceCar(200.0f, 200.0f, 90.0f, 3.0f);
        TAutoCar& other = AddTraffic(c.X, c.Y, c.Angle, AutoDriving);
        EXPECT_EQ(Screen->CheckFront(car), !c.Touch);
        EXPECT_EQ(other.State, c.Touch ? AutoKnocked : AutoDriving);
        if (c.Touch) {
            EXPECT_EQ(other.SpinRate, 3.0f);
        }
    }
}

TEST_F(CollisionsTest, AFullPoolKeepsOnlyWhatFits) {
    OpenCountry();
    Screen->Terrain[2][1] = {SheetRocksOnHills, 0, 0};
    for (int i = 0; i < 95; ++i) {
        Screen->AddEffect(0, 0, 1, 2, 3, EffectSkidMark);
    }
    TCar& car = PlaceCar(116.0f, 100.0f, 90.0f, 2.0f);
    Screen->CheckFront(car);
    ASSERT_EQ(ActiveEffects(), 100);
    for (int i = 95; i < 100; ++i) {
        EXPECT_EQ(Screen->Effects[i].R, 128);
        EXPECT_EQ(Screen->Effects[i].Kind, EffectDebris);
    }
    Screen->AddEffect(5, 5, 9, 9, 9, EffectDebris);
    EXPECT_EQ(Screen->Effects[0].R, 1);
    // A freed record is the next one used.
    Screen->Effects[40].Active = false;
    Screen->AddEffect(7, 8, 9, 9, 9, EffectSkidMark);
    EXPECT_EQ(Screen->Effects[40].R, 9);
    EXPECT_EQ(Screen->Effects[40].X, 7.0f);
}

TEST_F(CollisionsTest, EffectsHoldThenFadeAndMoveAllTheWhile) {
    struct Case {
        TEffectKind Kind;
        int Lifetime; // ticks until the record is free again
    };
    for (const Case c : {Case{EffectDebris, 84}, Case{EffectSkidMark, 54}}) {
        SCOPED_TRACE(static_cast<int>(c.Kind));
        Screen = std::make_unique<TGameScreen>();
        Screen->AddEffect(50, 60, 1, 2, 3, c.Kind);
        TEffect& e = Screen->Effects[0];
        EXPECT_EQ(e.A, 180);
        if (c.Kind == EffectDebris) {
            for (const float v : {e.VelX, e.VelY}) {
                EXPECT_GE(v, -0.5f);
                EXPECT_LE(v, 0.4f);
                EXPECT_FLOAT_EQ(std::round(v * 10.0f), v * 10.0f);
            }
        } else {
            EXPECT_EQ(e.VelX, 0.0f);
            EXPECT_EQ(e.VelY, 0.0f);
        }
        const float vx = e.VelX;
        int ticks = 0;
        while (e.Active && ticks < 1000) {
            Screen->UpdateEffect(e);
            ++ticks;
            if (ticks == c.Lifetime - 45) {
                EXPECT_EQ(e.A, 180); // the last tick at full opacity
            }
        }
        EXPECT_EQ(ticks, c.Lifetime);
        EXPECT_EQ(e.A, 4);
        EXPECT_NEAR(e.X, 50.0f + vx * c.Lifetime, 1e-3);
    }
    // Inactive records stay where they are.
    TEffect idle;
    idle.VelX = 1.0f;
    Screen->UpdateEffect(idle);
    EXPECT_EQ(idle.X, 0.0f);
}

TEST_F(CollisionsTest, SkidMarksLieUnderTheRearWheels) {
    struct Case {
        float Angle;
        TPoint Right, Left;
    };
    const Case cases[] = {
        {0.0f, {507, 507}, {492, 508}},   // facing up: both marks below the centre
        {90.0f, {493, 507}, {492, 492}},  // facing right: both to the left of it
        {180.0f, {493, 493}, {508, 492}}, // facing down: both above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Angle);
        Screen = std::make_unique<TGameScreen>();
        PlaceCar(500.0f, 500.0f, c.Angle, 0.0f);
        Screen->AddSkidMarks();
        const TEffect& a = Screen->Effects[0];
        const TEffect& b = Screen->Effects[1];
        EXPECT_EQ(a.Kind, EffectSkidMark);
        EXPECT_EQ(a.R + a.G + a.B, 0);
        EXPECT_EQ(a.Life, 10);
        EXPECT_EQ((TPoint{int(a.X), int(a.Y)}), c.Right);
        EXPECT_EQ((TPoint{int(b.X), int(b.Y)}), c.Left);
    }
}

} // namespace
