// Stitches the whole map of a race from frames drawn by the race itself.
#include "support/WorldPicture.h"

#include "common/ScreenSize.h"
#include "race/RaceCamera.h"
#include "race/ScreenGame.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// At a speed of 10 the camera's zoom, 2 - speed / 10, is 1: a world point (x, y) shows at
// the car's place on screen plus (x - car x, y - car y).
constexpr float UnzoomedSpeed = 10.0f;
// The part of the frame that shows only the world: right of the minimap, above the car and
// the instrument panel, left of where the tile window ends.
constexpr int ClearLeft = 160;
constexpr int ClearTop = 0;
constexpr int ClearWidth = 384;
constexpr int ClearHeight = 384;

struct SavedRace {
    explicit SavedRace(TGameScreen& race)
        : Race(race), Car(*race.PlayerCar), Camera(race.CameraAngle), State(race.RaceState),
          Traffic(race.TrafficCount), Effects(race.Effects), Overlay(DebugOverlay) {}
    ~SavedRace() {
        *Race.PlayerCar = Car;
        Race.CameraAngle = Camera;
        Race.RaceState = State;
        Race.TrafficCount = Traffic;
        Race.Effects = Effects;
        DebugOverlay = Overlay;
    }
    SavedRace(const SavedRace&) = delete;
    SavedRace& operator=(const SavedRace&) = delete;

    TGameScreen& Race;
    const TCar Car;
    const float Camera;
    const TRaceState State;
    const std::int32_t Traffic;
    const std::array<TEffect, MaxEffects> Effects;
    const bool Overlay;
};

// Whether the tile window of a car at (cx, cy) draws the world column or row: the window's
// centre tile is (c - origin) div 64, truncated toward zero as the race does.
bool InTileWindow(int world, int car, int origin) {
    const int centre = (car - origin) / TileSize;
    const int tile = world / TileSize;
    return tile >= centre - TileReach && tile <= centre + TileReach;
}

} // namespace

void TWorldPicture::Save(const std::string& path) const {
    Save(path, 0, 0, Size, Size);
}

void TWorldPicture::Save(const std::string& path, int x, int y, int width, int height) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (int j = y; j < y + height; ++j) {
        for (int i = x; i < x + width; ++i) {
            const std::uint32_t c = Inside(i, j) ? At(i, j) : 0;
            out.put(static_cast<char>(c >> 16))
                .put(static_cast<char>(c >> 8))
                .put(static_cast<char>(c));
        }
    }
}

TWorldPicture DrawWholeTrack(TGameScreen& race, TestWindow& window) {
    const SavedRace saved(race);
    race.TrafficCount = 0;
    race.Effects = {};
    race.RaceState = StateRacing;
    race.CameraAngle = 0.0f;
    DebugOverlay = false;
    TCar& car = *race.PlayerCar;
    car.Angle = 0.0f;
    car.Speed = UnzoomedSpeed;
    const RaceCamera camera = CameraFor(car);
    EXPECT_EQ(camera.Scale, 1.0f) << "the stitched map needs frames drawn at a zoom of 1";
    const int carScreenX = static_cast<int>(camera.OriginX);
    const int carScreenY = static_cast<int>(camera.OriginY);

    TWorldPicture picture;
    picture.Pixels.assign(static_cast<std::size_t>(TWorldPicture::Size) * TWorldPicture::Size, 0);
    for (int top = 0; top < TWorldPicture::Size; top += ClearHeight) {
        for (int left = 0; left < TWorldPicture::Size; left += ClearWidth) {
            const int cx = left - ClearLeft + carScreenX;
            const int cy = top - ClearTop + carScreenY;
            car.X = static_cast<float>(cx);
            car.Y = static_cast<float>(cy);
            window.PrepareFrame();
            race.DrawRace(RaceDrawing::Plain);
            const std::vector<std::uint8_t> rgba = window.Pixels();
            for (int y = top; y < top + ClearHeight && y < TWorldPicture::Size; ++y) {
                for (int x = left; x < left + ClearWidth && x < TWorldPicture::Size; ++x) {
                    if (!InTileWindow(x, cx, ViewCarX) || !InTileWindow(y, cy, ViewCarY)) {
                        ADD_FAILURE() << "world pixel (" << x << ", " << y
                                      << ") lies outside the tile window";
                        continue;
                    }
                    const std::size_t i =
                        (static_cast<std::size_t>(y - cy + carScreenY) * ScreenWidth +
                         static_cast<std::size_t>(x - cx + carScreenX)) *
                        4;
                    picture.Pixels[static_cast<std::size_t>(y) * TWorldPicture::Size + x] =
                        static_cast<std::uint32_t>(rgba[i]) << 16 |
                        static_cast<std::uint32_t>(rgba[i + 1]) << 8 | rgba[i + 2];
                }
            }
        }
    }
    return picture;
}
