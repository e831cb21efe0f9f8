// Drawing of the race: the world through a camera that follows the player's car, turns
// with it and zooms out with speed, and the instruments, time, state text and minimap
// drawn over it.
#include "race/ScreenGame.h"

#include "common/MathConstants.h"
#include "framework/GameMath.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>

namespace {

constexpr float DegreesToRadians = static_cast<float>(Pi) / 180.0f;

// The player's car stands at this point of the view; the world is shifted around it.
constexpr std::int32_t ViewCarX = 200;
constexpr std::int32_t ViewCarY = 90;
// Tiles drawn either side of the window's centre tile: 19 x 19 in all.
constexpr std::int32_t TileReach = 9;

// A knocked traffic car starts to fade this many ticks after it was hit.
constexpr std::int32_t FadeStartTicks = 100;

bool OnMap(std::int32_t tile) {
    return tile >= 0 && tile < MapTiles;
}

// Texturing off for plain lines, points and quads; TexturingOn restores the drawing state
// every sprite call expects.
void TexturingOff() {
    glDisable(GL_TEXTURE_2D);
}
void TexturingOn() {
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
}

// The image a tile shows under its road: a scenery sprite for the five scenery
// combinations, else its terrain cell; null for a terrain cell outside the loaded cells.
const Sprite* TileImage(const TGameScreen& race, std::int32_t x, std::int32_t y) {
    const std::uint8_t scenery = race.Scenery[x][y];
    const std::uint8_t ground = race.Ground[x][y];
    if (scenery == SceneryTrees && ground == GroundGrass) {
        return &race.TreesOnGrassSprite;
    }
    if (scenery == SceneryTrees && ground == GroundHills) {
        return &race.TreesOnHillsSprite;
    }
    if (scenery == SceneryRocks && ground == GroundGrass) {
        return &race.RocksSprite;
    }
    if (scenery == ScenerySheep && ground == GroundHills) {
        return &race.SheepSprite;
    }
    if (scenery == SceneryHouse && ground == GroundGrass) {
        return &race.HouseSprite;
    }
    const TTileRef& cell = race.Terrain[x][y];
    if (cell.Col >= TerrainSheetColumns || cell.Row >= TerrainSheetRows) {
        return nullptr;
    }
    switch (cell.Sheet) {
    case SheetHillsOnGrass:
        return &race.HillsOnGrassSheet[cell.Col][cell.Row];
    case SheetRocksOnHills:
        return &race.RocksOnHillsSheet[cell.Col][cell.Row];
    default:
        return &race.GrassOnWaterSheet[cell.Col][cell.Row];
    }
}

// The road cell drawn over a tile, or null.
const Sprite* RoadImage(const TGameScreen& race, std::int32_t x, std::int32_t y) {
    const TTileRef& cell = race.Overlay[x][y];
    if (cell.Sheet != SheetRoads || cell.Col >= RoadSheetColumns || cell.Row >= RoadSheetRows) {
        return nullptr;
    }
    return &race.RoadsSheet[cell.Col][cell.Row];
}

// One sprite of the tile window and where it goes.
struct TilePlacement {
    const Sprite* Image;
    std::int32_t X;
    std::int32_t Y;
};
using TileLayer =
    std::array<TilePlacement, static_cast<std::size_t>(2 * TileReach + 1) * (2 * TileReach + 1)>;

// Draws a layer of the window. Its tile-sized sprites cover squares that meet edge to edge
// and never overlap, so the order among them shows nowhere on screen: drawn grouped by
// texture, consecutive quads share their binding and the driver takes them as one batch
// instead of one draw for every tile. A sprite of another size (a replaced image) may
// overlap its neighbours, and then the layer keeps its row order.
void DrawLayer(TileLayer& layer, std::size_t count) {
    const auto begin = layer.begin();
    const auto end = begin + static_cast<std::ptrdiff_t>(count);
    const bool tileSized = std::all_of(begin, end, [](const TilePlacement& p) {
        return p.Image->Width == TileSize && p.Image->Height == TileSize;
    });
    if (tileSized) {
        std::stable_sort(begin, end, [](const TilePlacement& a, const TilePlacement& b) {
            return a.Image->Texture < b.Image->Texture;
        });
    }
    for (auto p = begin; p != end; ++p) {
        TGame::DrawSprite(*p->Image, p->X, p->Y);
    }
}

void DrawTiles(const TGameScreen& race, std::int32_t cx, std::int32_t cy) {
    // The window is centred on the view's origin corner, not on the car.
    const std::int32_t c0 = (cx - ViewCarX) / TileSize;
    const std::int32_t r0 = (cy - ViewCarY) / TileSize;
    // Every road cell lies over its own tile's image, so all images and then all roads
    // give the same picture as image and road tile after tile.
    TileLayer images;
    TileLayer roads;
    std::size_t imageCount = 0;
    std::size_t roadCount = 0;
    for (std::int32_t r = r0 - TileReach; r <= r0 + TileReach; ++r) {
        if (!OnMap(r)) {
            continue;
        }
        for (std::int32_t c = c0 - TileReach; c <= c0 + TileReach; ++c) {
            if (!OnMap(c)) {
                continue;
            }
            const std::int32_t x = TileSize * c + ViewCarX - cx;
            const std::int32_t y = TileSize * r + ViewCarY - cy;
            if (const Sprite* image = TileImage(race, c, r)) {
                images[imageCount++] = {image, x, y};
            }
            if (const Sprite* road = RoadImage(race, c, r)) {
                roads[roadCount++] = {road, x, y};
            }
        }
    }
    DrawLayer(images, imageCount);
    DrawLayer(roads, roadCount);
}

// The effects of one kind as points 4 pixels across: skid marks under the cars, debris
// over them.
void DrawEffects(const TGameScreen& race, TEffectKind kind) {
    TexturingOff();
    glPointSize(4.0f);
    const auto shiftX = static_cast<std::int32_t>(Round(ViewCarX - race.PlayerCar->X));
    const auto shiftY = static_cast<std::int32_t>(Round(ViewCarY - race.PlayerCar->Y));
    for (const TEffect& effect : race.Effects) {
        if (effect.Kind == kind) {
            race.DrawEffect(shiftX, shiftY, effect);
        }
    }
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    glPointSize(1.0f);
}

void DrawCarCircles(const TGameScreen& race, const TCar& car, std::int32_t x, std::int32_t y) {
    const std::int32_t radius = car.Length / 4;
    race.DrawDebugCircle(x + car.FrontX, y + car.FrontY, radius);
    race.DrawDebugCircle(x + car.RearX, y + car.RearY, radius);
}

// How far from the player's car anything on screen can be, in track pixels: the distance
// to the screen corner farthest from the car's place on screen, at the camera's scale.
// Infinite for a scale that is not a positive number, so that then nothing is left out.
float VisibleReach(float scale, float speed) {
    if (!(scale > 0.0f) || !std::isfinite(scale) || !std::isfinite(speed)) {
        return std::numeric_limits<float>::infinity();
    }
    const float carX = scale * 200.0f;
    const float carY = scale * (160.0f + 30.0f * speed);
    float farthest = 0.0f;
    for (const float cornerX : {0.0f, 800.0f}) {
        for (const float cornerY : {0.0f, 600.0f}) {
            farthest = std::max(farthest, std::hypot(cornerX - carX, cornerY - carY));
        }
    }
    return farthest / scale;
}

// Every traffic car is drawn, in order, unless it lies wholly beyond reach of the screen:
// leaving those out changes no pixel, and saves a draw call, a texture switch and a matrix
// change for each of the many cars far away along the route.
void DrawTraffic(const TGameScreen& race, float reach) {
    const TCar& player = *race.PlayerCar;
    for (std::int32_t i = 0; i < race.TrafficCount && i < MaxTraffic; ++i) {
        const TAutoCar* const car = race.TrafficCars[i].get();
        if (car == nullptr || car->State == AutoGone) {
            continue;
        }
        const std::uint8_t kind = car->Kind >= 1 && car->Kind <= 4 ? car->Kind : 0;
        const Sprite& image = race.TrafficSprites[kind];
        const float margin =
            reach +
            std::hypot(static_cast<float>(image.Width), static_cast<float>(image.Height)) / 2.0f;
        if (std::hypot(car->X - player.X, car->Y - player.Y) > margin) {
            continue;
        }
        if (car->State == AutoKnocked && car->SpinTicks > FadeStartTicks) {
            glColor4f(1.0f, 1.0f, 1.0f,
                      1.0f - static_cast<float>(car->SpinTicks - FadeStartTicks) / 255.0f);
        }
        const auto x = static_cast<std::int32_t>(Round(car->X - player.X)) + ViewCarX;
        const auto y = static_cast<std::int32_t>(Round(car->Y - player.Y)) + ViewCarY;
        TGame::DrawSpriteRotated(race.TrafficSprites[kind], x, y, car->Angle);
        glColor3f(1.0f, 1.0f, 1.0f);
        if (DebugOverlay) {
            DrawCarCircles(race, *car, x, y);
        }
    }
}

// One line per segment of the route, for the lanes picked by the two members.
void DrawLanes(const TGameScreen& race, TPoint TWaypoint::*from, TPoint TWaypoint::*to) {
    const TCar& player = *race.PlayerCar;
    const auto toView = [&player](const TPoint& p) {
        glVertex2f(static_cast<float>(p.X) + ViewCarX - player.X,
                   static_cast<float>(p.Y) + ViewCarY - player.Y);
    };
    glBegin(GL_LINES);
    for (std::int32_t k = 0; k + 1 < race.WaypointCount && k < MaxWaypoints; ++k) {
        toView(race.Waypoints[k].*from);
        toView(race.Waypoints[k].*to);
    }
    glEnd();
}

void DrawRouteOverlay(const TGameScreen& race) {
    TexturingOff();
    glColor3f(0.0f, 1.0f, 0.0f);
    DrawLanes(race, &TWaypoint::LeftStart, &TWaypoint::LeftEnd);
    glColor3f(0.0f, 0.0f, 1.0f);
    DrawLanes(race, &TWaypoint::RightStart, &TWaypoint::RightEnd);
    if (race.WaypointCount > 0 && race.WaypointCount <= MaxWaypoints) {
        const TWaypoint& finish = race.Waypoints[race.WaypointCount - 1];
        const TCar& player = *race.PlayerCar;
        race.DrawDebugCircle(static_cast<std::int32_t>(Round(finish.X - player.X)) + ViewCarX,
                             static_cast<std::int32_t>(Round(finish.Y - player.Y)) + ViewCarY,
                             static_cast<std::int32_t>(FinishRadius));
    }
    TexturingOn();
}

void DrawWorld(const TGameScreen& race) {
    const TCar& player = *race.PlayerCar;
    const auto cx = static_cast<std::int32_t>(Round(player.X));
    const auto cy = static_cast<std::int32_t>(Round(player.Y));

    // The camera zooms out as the car speeds up and moves it down the screen, so that
    // more of the road ahead shows; the world turns about the car.
    const float scale = 2.0f - player.Speed / 10.0f;
    glPushMatrix();
    glScalef(scale, scale, 1.0f);
    glTranslatef(200.0f, 160.0f + 30.0f * player.Speed, 0.0f);
    glRotatef(-race.CameraAngle, 0.0f, 0.0f, 1.0f);
    glTranslatef(-static_cast<float>(ViewCarX), -static_cast<float>(ViewCarY), 0.0f);

    DrawTiles(race, cx, cy);
    DrawEffects(race, EffectSkidMark);
    DrawTraffic(race, VisibleReach(scale, player.Speed));
    TGame::DrawSpriteRotated(race.RaceCarSprite, ViewCarX, ViewCarY, player.Angle);
    if (DebugOverlay) {
        DrawCarCircles(race, player, ViewCarX, ViewCarY);
        DrawRouteOverlay(race);
    }
    DrawEffects(race, EffectDebris);

    glPopMatrix();
}

void DrawNeedle(float speed) {
    TexturingOff();
    glLineWidth(2.0f);
    glColor3f(1.0f, 0.0f, 0.0f);
    // 70 degrees of the dial per unit of speed, from a rest position left and a little down.
    const float angle = speed * 70.0f * DegreesToRadians - static_cast<float>(Pi) - 0.5f;
    const auto dx = static_cast<GLint>(Round(12.0f * std::cos(angle)));
    const auto dy = static_cast<GLint>(Round(12.0f * std::sin(angle)));
    glBegin(GL_LINES);
    glVertex2i(282, 274);
    glVertex2i(282 + dx, 274 + dy);
    glEnd();
    TexturingOn();
}

void DrawTimeLeft(const TGameScreen& race) {
    const std::int32_t t = race.TimeLeft;
    char text[40];
    std::snprintf(text, sizeof text, "%.2d.%.2d.%.1d", t / 60000, (t % 60000) / 1000,
                  ((t % 60000) / 100) % 10);
    TGame::DrawText(race.FontGrid, 8, 278, text);
}

void DrawStateText(const TGameScreen& race) {
    switch (race.RaceState) {
    case StateGetReady:
        TGame::DrawTextCentred(race.FontGrid, 200, 150, "Get ready");
        break;
    case StateFinished:
        TGame::DrawTextCentred(race.FontGrid, 200, 150, "Finished");
        break;
    case StateGameOver:
        TGame::DrawTextCentred(race.FontGrid, 200, 150, "Game over");
        break;
    default:
        break;
    }
}

void DrawHud(const TGameScreen& race) {
    // HUD units are half screen pixels: 400 x 300.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, 800, 600, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(2.0f, 2.0f, 1.0f);

    const TCar& player = *race.PlayerCar;
    TGame::DrawSprite(race.PanelSprite, 120, 236);
    TGame::DrawSpriteRotated(race.WheelSprite, 200, 300, static_cast<float>(player.Steer));
    TGame::DrawSprite(race.DamageSprite, 329, 260);
    race.DrawDamageBar(337, 278, player.Damage);
    DrawNeedle(player.Speed);
    DrawTimeLeft(race);
    DrawStateText(race);
    race.DrawMiniMap(10, 10);
}

} // namespace

void TGameScreen::Draw() {
    DrawWorld(*this);
    DrawHud(*this);
}

void TGameScreen::DrawDebugCircle(std::int32_t x, std::int32_t y, std::int32_t r) const {
    TexturingOff();
    glColor3f(1.0f, 1.0f, 0.0f);
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i * 30) * DegreesToRadians;
        glVertex2f(static_cast<float>(x) + static_cast<float>(r) * std::cos(a),
                   static_cast<float>(y) + static_cast<float>(r) * std::sin(a));
    }
    glEnd();
    TexturingOn();
}

void TGameScreen::DrawEffect(std::int32_t x, std::int32_t y, TEffect effect) const {
    if (!effect.Active) {
        return;
    }
    glColor4ub(effect.R, effect.G, effect.B, effect.A);
    glBegin(GL_POINTS);
    glVertex2f(static_cast<float>(x) + effect.X, static_cast<float>(y) + effect.Y);
    glEnd();
}

void TGameScreen::DrawDamageBar(std::int32_t x, std::int32_t y, std::int32_t damage) const {
    TexturingOff();
    glBegin(GL_QUADS);
    glColor3ub(0, 255, 0);
    glVertex2i(x, y);
    glColor3ub(255, 0, 0);
    glVertex2i(x + 50, y);
    glVertex2i(x + 50, y + 8);
    glColor3ub(0, 255, 0);
    glVertex2i(x, y + 8);
    glEnd();

    // Black over the part of the shading beyond the damage.
    const std::int32_t hiddenFrom = x + 50 - ((100 - damage) * 50) / 100;
    glColor3ub(0, 0, 0);
    glBegin(GL_QUADS);
    glVertex2i(hiddenFrom, y);
    glVertex2i(x + 50, y);
    glVertex2i(x + 50, y + 8);
    glVertex2i(hiddenFrom, y + 8);
    glEnd();

    glBegin(GL_LINE_LOOP);
    glVertex2i(x, y);
    glVertex2i(x + 50, y);
    glVertex2i(x + 50, y + 8);
    glVertex2i(x, y + 8);
    glEnd();
    TexturingOn();
}

void TGameScreen::DrawMiniMap(std::int32_t x, std::int32_t y) const {
    const std::int32_t mx = static_cast<std::int32_t>(Round(PlayerCar->X)) / TileSize;
    const std::int32_t my = static_cast<std::int32_t>(Round(PlayerCar->Y)) / TileSize;
    TexturingOff();
    glTranslatef(static_cast<float>(x), static_cast<float>(y), 0.0f);

    // Turned a quarter left about its centre, so that the map's x axis points up.
    glPushMatrix();
    glTranslatef(32.0f, 32.0f, 0.0f);
    glRotatef(-90.0f, 0.0f, 0.0f, 1.0f);
    glTranslatef(-32.0f, -32.0f, 0.0f);

    glLineWidth(3.0f);
    glColor4ub(255, 255, 255, 88);
    glBegin(GL_LINES);
    for (std::int32_t k = 0; k + 1 < WaypointCount && k < MaxWaypoints; ++k) {
        glVertex2i(Waypoints[k].X / TileSize, Waypoints[k].Y / TileSize);
        glVertex2i(Waypoints[k + 1].X / TileSize, Waypoints[k + 1].Y / TileSize);
    }
    glEnd();

    glLineWidth(1.0f);
    glColor4ub(255, 0, 0, 192);
    glPointSize(7.0f + 3.0f * std::cos(PulsePhase));
    glBegin(GL_POINTS);
    glVertex2i(mx, my);
    glEnd();

    glPointSize(1.0f);
    glPopMatrix();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
}
