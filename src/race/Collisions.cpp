// What the player's car touches: terrain masks, road surface, traffic; and the effect pool.
//
// A car touches the world through its two circles, each tested at eight points on its
// edge. A point is looked up in the mask of its tile: pure black (alpha 0 after loading)
// is solid, anything else free. Everything that cannot be looked up safely (outside the
// track, a cell outside its sheet, a pixel outside its mask, a mask that did not load) is
// solid and off the road.
#include "race/ScreenGame.h"

#include "common/MathConstants.h"
#include "framework/GameMath.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr std::int32_t WorldSize = TileSize * MapTiles;

constexpr std::uint8_t EffectStartAlpha = 180;
constexpr std::int32_t DebrisLife = 40;
constexpr std::int32_t SkidMarkLife = 10;
constexpr std::int32_t FadeStep = 4;
// Damage per unit of speed (rounded) at the moment of contact, up to MaxDamage.
constexpr std::int32_t DamagePerSpeed = 5;
// A knocked traffic car spins at least this many degrees per tick.
constexpr float MinSpinRate = 2.0f;

struct TCell {
    std::int32_t GX = 0;
    std::int32_t GY = 0;
    std::int32_t PX = 0;
    std::int32_t PY = 0;
};

// The tile and the pixel within it of a world point; false outside the track.
bool CellOf(float x, float y, TCell& cell) {
    // Rejects far-off values and NaN before they are rounded.
    if (!(x > -1.0f && x < WorldSize + 1.0f && y > -1.0f && y < WorldSize + 1.0f)) {
        return false;
    }
    const std::int64_t xi = Round(x);
    const std::int64_t yi = Round(y);
    if (xi < 0 || xi >= WorldSize || yi < 0 || yi >= WorldSize) {
        return false;
    }
    cell.GX = static_cast<std::int32_t>(xi / TileSize);
    cell.GY = static_cast<std::int32_t>(yi / TileSize);
    cell.PX = static_cast<std::int32_t>(xi % TileSize);
    cell.PY = static_cast<std::int32_t>(yi % TileSize);
    return true;
}

// Whether pixel (x, y) of a mask is free: its alpha is not 0. A mask smaller than its
// sheet, or one that never loaded, or one without alpha, reads as solid.
bool MaskFree(const Sprite& mask, std::int32_t x, std::int32_t y) {
    return SpritePixelShows(mask, x, y);
}

// Whether the point of a cell is free in the mask of a sheet of the given cells.
bool SheetCellFree(const Sprite& mask, const TTileRef& ref, int columns, int rows,
                   const TCell& cell) {
    if (ref.Col >= columns || ref.Row >= rows) {
        return false;
    }
    return MaskFree(mask, ref.Col * TileSize + cell.PX, ref.Row * TileSize + cell.PY);
}

// The offset of point i of a circle of radius r, held as Singles as the tests use them.
void CirclePoint(std::int32_t i, std::int32_t r, float& ox, float& oy) {
    const double a = i * 45.0 * Pi / 180.0;
    ox = static_cast<float>(std::cos(a) * r);
    oy = static_cast<float>(std::sin(a) * r);
}

float Distance(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

// Whether all eight edge points of the car's circle centred at offset (cx, cy) from the
// car's centre pass the test; the test stops at the first point that fails.
template <class PointTest>
bool CirclePasses(const TCar& car, std::int32_t cx, std::int32_t cy, PointTest passes) {
    const std::int32_t r = car.Length / 4;
    for (std::int32_t i = 0; i < 8; ++i) {
        float ox = 0.0f;
        float oy = 0.0f;
        CirclePoint(i, r, ox, oy);
        if (!passes(car.X + cx + ox, car.Y + cy + oy)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool TGameScreen::IsDrivable(float x, float y) const {
    TCell cell;
    if (!CellOf(x, y, cell)) {
        return false;
    }
    const std::uint8_t scenery = Scenery[cell.GX][cell.GY];
    if (Ground[cell.GX][cell.GY] == GroundGrass) {
        if (scenery == SceneryTrees) {
            return MaskFree(TreesOnGrassMask, cell.PX, cell.PY);
        }
        if (scenery == SceneryRocks) {
            return MaskFree(RocksMask, cell.PX, cell.PY);
        }
        if (scenery == SceneryHouse) {
            return MaskFree(HouseMask, cell.PX, cell.PY);
        }
    }
    const TTileRef& terrain = Terrain[cell.GX][cell.GY];
    if (terrain.Sheet == SheetGrassOnWater) {
        return SheetCellFree(GrassOnWaterMask, terrain, TerrainSheetColumns, TerrainSheetRows,
                             cell);
    }
    if (terrain.Sheet == SheetHillsOnGrass) {
        return SheetCellFree(HillsOnGrassMask, terrain, TerrainSheetColumns, TerrainSheetRows,
                             cell);
    }
    // Rocks on hills have no mask: solid everywhere, as is any unknown sheet.
    return false;
}

bool TGameScreen::IsRoad(float x, float y) const {
    TCell cell;
    if (!CellOf(x, y, cell)) {
        return false;
    }
    const TTileRef& overlay = Overlay[cell.GX][cell.GY];
    if (overlay.Sheet != SheetRoads) {
        return false;
    }
    return SheetCellFree(RoadsMask, overlay, RoadSheetColumns, RoadSheetRows, cell);
}

bool TGameScreen::RearClear(const TCar& car) const {
    return CirclePasses(car, car.RearX, car.RearY,
                        [this](float x, float y) { return IsDrivable(x, y); });
}

bool TGameScreen::FrontOnRoad(const TCar& car) const {
    return CirclePasses(car, car.FrontX, car.FrontY,
                        [this](float x, float y) { return IsRoad(x, y); });
}

bool TGameScreen::CheckFront(TCar& car) {
    const std::int32_t r = car.Length / 4;
    bool blocked = !CirclePasses(car, car.FrontX, car.FrontY,
                                 [this](float x, float y) { return IsDrivable(x, y); });

    if (!blocked) {
        const float frontX = car.X + car.FrontX;
        const float frontY = car.Y + car.FrontY;
        const float rearX = car.X + car.RearX;
        const float rearY = car.Y + car.RearY;
        for (std::int32_t t = 0; t < TrafficCount; ++t) {
            TAutoCar* other = TrafficCars[t].get();
            if (other == nullptr ||
                (other->State != AutoNeedsSegment && other->State != AutoDriving)) {
                continue;
            }
            const float otherFrontX = other->X + other->FrontX;
            const float otherFrontY = other->Y + other->FrontY;
            const float d1 = Distance(frontX, frontY, otherFrontX, otherFrontY);
            const float d2 = Distance(rearX, rearY, otherFrontX, otherFrontY);
            const float d3 =
                Distance(frontX, frontY, other->X + other->RearX, other->Y + other->RearY);
            // The rear circles of the two cars are never compared with each other.
            const float reach = static_cast<float>(Max(r, other->Length / 4));
            if (d1 <= reach || d2 <= reach || d3 <= reach) {
                other->SpinDirection = car.Angle;
                other->SpinRate =
                    std::fabs(car.Speed) < MinSpinRate ? MinSpinRate : std::fabs(car.Speed);
                other->SpinTicks = 0;
                other->State = AutoKnocked;
                blocked = true;
                break;
            }
        }
    }

    // Damage is taken once per contact, from the speed at the moment it began.
    if (blocked && !car.Crashed) {
        car.Damage = car.Damage + DamagePerSpeed * static_cast<std::int32_t>(Round(car.Speed));
        if (car.Damage > MaxDamage) {
            car.Damage = MaxDamage;
        }
        car.Speed = car.Speed / 4.0f;
        if (SoundOn()) {
            TGame::PlaySample(CrashSound, 0);
        }
        const std::int32_t x = static_cast<std::int32_t>(Round(car.X));
        const std::int32_t y = static_cast<std::int32_t>(Round(car.Y));
        for (int i = 0; i < 5; ++i) {
            AddEffect(x, y, 128, 128, 128, EffectDebris);
        }
        for (int i = 0; i < 5; ++i) {
            AddEffect(x, y, 255, 255, 255, EffectDebris);
        }
    }
    car.Crashed = blocked;
    return !blocked;
}

void TGameScreen::AddEffect(std::int32_t x, std::int32_t y, std::uint8_t r, std::uint8_t g,
                            std::uint8_t b, TEffectKind kind) {
    for (TEffect& effect : Effects) {
        if (effect.Active) {
            continue;
        }
        effect.Active = true;
        effect.X = static_cast<float>(x);
        effect.Y = static_cast<float>(y);
        effect.R = r;
        effect.G = g;
        effect.B = b;
        effect.A = EffectStartAlpha;
        effect.Kind = kind;
        if (kind == EffectDebris) {
            effect.Life = DebrisLife;
            // Two draws, x first: each velocity is one of -0.5, -0.4 .. 0.4.
            effect.VelX = static_cast<float>((Random(10) - 5) / 10.0);
            effect.VelY = static_cast<float>((Random(10) - 5) / 10.0);
        } else {
            effect.Life = SkidMarkLife;
            effect.VelX = 0.0f;
            effect.VelY = 0.0f;
        }
        return;
    }
    // A full pool drops the new effect.
}

void TGameScreen::UpdateEffect(TEffect& effect) {
    if (!effect.Active) {
        return;
    }
    effect.X = effect.X + effect.VelX;
    effect.Y = effect.Y + effect.VelY;
    effect.Life = effect.Life - 1;
    if (effect.Life > 0) {
        return;
    }
    // Full opacity for its life, then a fade of 4 per tick until it is freed.
    if (effect.A - FadeStep > 0) {
        effect.A = static_cast<std::uint8_t>(effect.A - FadeStep);
    } else {
        effect.Active = false;
    }
}

void TGameScreen::AddSkidMarks() {
    const TCar& car = *PlayerCar;
    const double right = (car.Angle + 45.0) * Pi / 180.0;
    const double left = (car.Angle + 135.0) * Pi / 180.0;
    // The rear wheels: behind the car, 45 degrees off its axis on either side.
    AddEffect(static_cast<std::int32_t>(Round(car.X + std::cos(right) * 10.0)),
              static_cast<std::int32_t>(Round(car.Y + std::sin(right) * 10.0)), 0, 0, 0,
              EffectSkidMark);
    AddEffect(static_cast<std::int32_t>(Round(car.X + std::cos(left) * 11.0)),
              static_cast<std::int32_t>(Round(car.Y + std::sin(left) * 11.0)), 0, 0, 0,
              EffectSkidMark);
}
