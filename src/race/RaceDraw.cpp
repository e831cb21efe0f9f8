// Drawing of the race: the world through a camera that follows the player's car, turns
// with it and zooms out with speed, and the instruments, time, state text and minimap
// drawn over it.
#include "race/ScreenGame.h"

#include "common/HudLayout.h"
#include "common/MathConstants.h"
#include "framework/GameMath.h"
#include "race/RaceCamera.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <tuple>

namespace {

constexpr float DegreesToRadians = static_cast<float>(Pi) / 180.0f;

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

// A sprite whose kept surface has alpha 255 in every pixel. Drawn in white, blending
// would give back its own colours exactly (source times 1 plus destination times 0), so
// it may be drawn with blending off, which the software rasterizer runs much faster.
bool SurfaceIsOpaque(const Sprite& sprite) {
    const SDL_Surface* const surface = sprite.Surface;
    if (surface == nullptr || surface->pixels == nullptr || surface->format == nullptr ||
        surface->format->BytesPerPixel != 4 || surface->format->Amask == 0) {
        return false;
    }
    const Uint32 alpha = surface->format->Amask;
    for (int y = 0; y < surface->h; ++y) {
        const auto* const row =
            reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                            static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & alpha) != alpha) {
                return false;
            }
        }
    }
    return true;
}

// The largest rectangle in the screen's bottom-right corner whose every pixel the sprite,
// drawn with its top-left at screen (left, top) and magnified scale times with linear
// filtering, paints from opaque texels alone (each pixel mixes the two texels nearest its
// centre along each axis, clamped at the edges): nothing drawn before it shows there.
// Empty when there is none, or when the kept surface is not 32-bit with alpha.
TScreenArea OpaqueCorner(const Sprite& sprite, std::int32_t left, std::int32_t top,
                         std::int32_t scale) {
    const SDL_Surface* const surface = sprite.Surface;
    if (surface == nullptr || surface->pixels == nullptr || surface->format == nullptr ||
        surface->format->BytesPerPixel != 4 || surface->format->Amask == 0 || scale <= 0 ||
        surface->w <= 0 || surface->h <= 0) {
        return TScreenArea::None();
    }
    const Uint32 alpha = surface->format->Amask;
    const auto opaqueTexel = [surface, alpha](std::int32_t tx, std::int32_t ty) {
        tx = std::clamp(tx, 0, surface->w - 1);
        ty = std::clamp(ty, 0, surface->h - 1);
        const auto* const row =
            reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                            static_cast<std::ptrdiff_t>(ty) * surface->pitch);
        return (row[tx] & alpha) == alpha;
    };
    // The first of the two texels along an axis for the pixel at p: the one left of or
    // above its centre's place among the texel centres.
    const auto firstTexel = [scale](std::int32_t p, std::int32_t origin) {
        return static_cast<std::int32_t>(
            std::floor((static_cast<float>(p - origin) + 0.5f) / static_cast<float>(scale) - 0.5f));
    };
    const auto opaquePixel = [&](std::int32_t px, std::int32_t py) {
        if (px < left || py < top || px >= left + surface->w * scale ||
            py >= top + surface->h * scale) {
            return false;
        }
        const std::int32_t tx = firstTexel(px, left);
        const std::int32_t ty = firstTexel(py, top);
        return opaqueTexel(tx, ty) && opaqueTexel(tx + 1, ty) && opaqueTexel(tx, ty + 1) &&
               opaqueTexel(tx + 1, ty + 1);
    };
    TScreenArea best = TScreenArea::None();
    std::int32_t bodyLeft = 0; // the rectangle's left edge so far: the most any row allows
    for (std::int32_t py = ScreenHeight - 1; py >= 0; --py) {
        std::int32_t rowLeft = ScreenWidth;
        while (rowLeft > 0 && opaquePixel(rowLeft - 1, py)) {
            --rowLeft;
        }
        if (rowLeft == ScreenWidth) {
            break;
        }
        bodyLeft = std::max(bodyLeft, rowLeft);
        const TScreenArea candidate{bodyLeft, py, ScreenWidth - bodyLeft, ScreenHeight - py};
        if (candidate.Pixels() > best.Pixels()) {
            best = candidate;
        }
    }
    return best;
}

// One tile of the window: where it goes, its image and its road (either may be null), and
// whether each is opaque.
struct TilePlacement {
    std::int32_t X;
    std::int32_t Y;
    const Sprite* Image;
    const Sprite* Road;
    bool ImageOpaque;
    bool RoadOpaque;
};
using TileWindow =
    std::array<TilePlacement, static_cast<std::size_t>(2 * TileReach + 1) * (2 * TileReach + 1)>;

// Blending switched only when it changes: each switch is a new state for the rasterizer.
class BlendSwitch {
  public:
    void Set(bool on) {
        if (on != Blending) {
            if (on) {
                glEnable(GL_BLEND);
            } else {
                glDisable(GL_BLEND);
            }
            Blending = on;
        }
    }
    // The shell's state, blending on, is what every later step expects.
    ~BlendSwitch() { Set(true); }
    BlendSwitch() = default;
    BlendSwitch(const BlendSwitch&) = delete;
    BlendSwitch& operator=(const BlendSwitch&) = delete;

  private:
    bool Blending = true;
};

// Textures replace the fragment's colour instead of being multiplied by it. Every sprite
// of the race but a fading car is drawn in opaque white, and texel times white is the
// texel, so the picture is the same; the software rasterizer's shader then skips the
// colour, about a tenth of the race's cost. Fast and Ungrouped only; Plain multiplies as
// designed. Multiplying again when it ends is the shell's state.
class TextureColourScope {
  public:
    explicit TextureColourScope(RaceDrawing path) {
        if (path != RaceDrawing::Plain) {
            Replace();
        }
    }
    ~TextureColourScope() { Multiply(); }
    TextureColourScope(const TextureColourScope&) = delete;
    TextureColourScope& operator=(const TextureColourScope&) = delete;

    // A sprite tinted or faded by the current colour needs the multiplication back.
    static void Multiply() { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE); }
    static void Replace() { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE); }
};

bool TileSized(const Sprite* sprite) {
    return sprite == nullptr || (sprite->Width == TileSize && sprite->Height == TileSize);
}

// Tile after tile, rows outer and columns inner, each tile's image and then its road:
// the order as designed, needed whenever a sprite is larger than its tile and overlaps
// its neighbours.
void DrawTilesInOrder(const TileWindow& window, std::size_t count, BlendSwitch& blend) {
    for (std::size_t i = 0; i < count; ++i) {
        const TilePlacement& tile = window[i];
        if (tile.Image != nullptr) {
            blend.Set(!tile.ImageOpaque);
            TGame::DrawSprite(*tile.Image, tile.X, tile.Y);
        }
        if (tile.Road != nullptr) {
            blend.Set(!tile.RoadOpaque);
            TGame::DrawSprite(*tile.Road, tile.X, tile.Y);
        }
    }
}

using TexelRect = TGameScreen::TTexelRect;
using RoadCover = TGameScreen::TRoadCover;

constexpr TexelRect WholeTile{0, 0, TileSize, TileSize};
constexpr std::size_t TileTexels = static_cast<std::size_t>(TileSize) * TileSize;

std::size_t TexelIndex(std::int32_t x, std::int32_t y) {
    return static_cast<std::size_t>(y) * TileSize + static_cast<std::size_t>(x);
}

bool IsEmpty(const TexelRect& r) {
    return r.X1 <= r.X0 || r.Y1 <= r.Y0;
}
std::int32_t Area(const TexelRect& r) {
    return IsEmpty(r) ? 0 : (r.X1 - r.X0) * (r.Y1 - r.Y0);
}

// The sprite's kept surface when it can tell its texels' transparency (32-bit with
// alpha); null otherwise.
const SDL_Surface* SurfaceWithAlpha(const Sprite& sprite) {
    const SDL_Surface* const surface = sprite.Surface;
    if (surface == nullptr || surface->pixels == nullptr || surface->format == nullptr ||
        surface->format->BytesPerPixel != 4 || surface->format->Amask == 0) {
        return nullptr;
    }
    return surface;
}

const Uint32* TexelRow(const SDL_Surface& surface, std::int32_t y) {
    return reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(surface.pixels) +
                                           static_cast<std::ptrdiff_t>(y) * surface.pitch);
}

// The smallest rectangle within a part of a sprite that holds all of that part's texels
// that are not wholly transparent; empty when there are none. The whole part when the
// kept surface cannot tell (not 32-bit with alpha).
TexelRect ShownTexels(const Sprite& sprite, const TexelRect& part) {
    const SDL_Surface* const surface = SurfaceWithAlpha(sprite);
    if (surface == nullptr || part.X1 > surface->w || part.Y1 > surface->h) {
        return part;
    }
    const Uint32 alphaMask = surface->format->Amask;
    TexelRect shown{part.X1, part.Y1, part.X0, part.Y0};
    for (std::int32_t y = part.Y0; y < part.Y1; ++y) {
        const Uint32* const row = TexelRow(*surface, y);
        for (std::int32_t x = part.X0; x < part.X1; ++x) {
            if ((row[x] & alphaMask) != 0) {
                shown = {std::min(shown.X0, x), std::min(shown.Y0, y), std::max(shown.X1, x + 1),
                         std::max(shown.Y1, y + 1)};
            }
        }
    }
    return shown;
}

// The largest rectangle of marked texels of a tile, inclusive of its last column and row
// (X1, Y1 are the last marked ones); empty when none is marked.
TexelRect LargestMarkedRect(const std::array<bool, TileTexels>& marked) {
    TexelRect best{0, 0, -1, -1};
    std::int32_t bestArea = 0;
    std::array<std::int32_t, TileSize> height{};
    for (std::int32_t y = 0; y < TileSize; ++y) {
        for (std::int32_t x = 0; x < TileSize; ++x) {
            height[x] = marked[TexelIndex(x, y)] ? height[x] + 1 : 0;
        }
        // Every run of columns at least as high as the lowest of them, bottom row y.
        for (std::int32_t left = 0; left < TileSize; ++left) {
            std::int32_t lowest = TileSize;
            for (std::int32_t right = left; right < TileSize && height[right] > 0; ++right) {
                lowest = std::min(lowest, height[right]);
                const std::int32_t area = lowest * (right - left + 1);
                if (area > bestArea) {
                    bestArea = area;
                    best = {left, y - lowest + 1, right, y};
                }
            }
        }
    }
    return best;
}

// Where a tile-sized sprite, drawn over its tile with linear filtering, can show and
// where it hides what lies under it. A pixel takes the two texels nearest its sample
// point along each axis, clamped at the tile's edges: a sample u texels from the left
// edge takes texels floor(u - 0.5) and the one after. So the sprite reaches the samples
// up to half a texel beyond its texels that are not wholly transparent, and hides the
// samples whose texels are all opaque; both are taken to whole texels with half a texel
// to spare, so that the rasterizer's rounding of a sample point cannot cross them. A
// surface that is not 32-bit with alpha reaches everywhere and hides nothing.
RoadCover CoverOf(const Sprite& sprite) {
    const SDL_Surface* const surface = SurfaceWithAlpha(sprite);
    if (surface == nullptr || surface->w != TileSize || surface->h != TileSize) {
        return {WholeTile, {}};
    }
    const Uint32 alphaMask = surface->format->Amask;
    std::array<bool, TileTexels> opaque{};
    TexelRect shown{TileSize, TileSize, -1, -1};
    for (std::int32_t y = 0; y < TileSize; ++y) {
        const Uint32* const row = TexelRow(*surface, y);
        for (std::int32_t x = 0; x < TileSize; ++x) {
            const Uint32 alpha = row[x] & alphaMask;
            opaque[TexelIndex(x, y)] = alpha == alphaMask;
            if (alpha != 0) {
                shown = {std::min(shown.X0, x), std::min(shown.Y0, y), std::max(shown.X1, x),
                         std::max(shown.Y1, y)};
            }
        }
    }
    RoadCover cover;
    if (shown.X1 >= 0) {
        cover.Reach = {std::max(shown.X0 - 1, 0), std::max(shown.Y0 - 1, 0),
                       std::min(shown.X1 + 2, TileSize), std::min(shown.Y1 + 2, TileSize)};
    }
    const TexelRect solid = LargestMarkedRect(opaque);
    if (solid.X1 >= 0) {
        // At the tile's edges the clamp takes the edge texel twice: nothing to spare there.
        const auto from = [](std::int32_t first) { return first == 0 ? 0 : first + 1; };
        const auto to = [](std::int32_t last) { return last == TileSize - 1 ? TileSize : last; };
        cover.Hides = {from(solid.X0), from(solid.Y0), to(solid.X1), to(solid.Y1)};
    }
    return cover;
}

// A road must hide at least this much of its tile for its terrain to be drawn in parts
// around it: each part is a quad of its own, and below this the quads cost more than the
// pixels they spare.
constexpr std::int32_t SplitTerrainArea = TileSize * TileSize / 4;

// One sprite of a layer of the tile window: the part of it drawn, in texels from its
// top-left corner, at the tile's place.
struct LayerSprite {
    const Sprite* Image;
    bool Opaque;
    std::int32_t X;
    std::int32_t Y;
    TexelRect Part;
};
using Layer = std::array<LayerSprite, 4 * std::tuple_size<TileWindow>::value>;

void DrawPart(const LayerSprite& sprite) {
    const TexelRect& p = sprite.Part;
    if (p.X0 == 0 && p.Y0 == 0 && p.X1 == TileSize && p.Y1 == TileSize) {
        TGame::DrawSprite(*sprite.Image, sprite.X, sprite.Y);
        return;
    }
    TGame::DrawSpriteRegion(*sprite.Image, p.X0, p.Y0, p.X1 - p.X0, p.Y1 - p.Y0, sprite.X + p.X0,
                            sprite.Y + p.Y0);
}

// The parts of a tile outside the rectangle: the strips above and below it across the
// tile, and those left and right of it; the whole tile when the rectangle is empty.
std::size_t PartsAround(const TexelRect& hole, std::array<TexelRect, 4>& parts) {
    if (IsEmpty(hole)) {
        parts[0] = WholeTile;
        return 1;
    }
    const TexelRect candidates[4] = {{0, 0, TileSize, hole.Y0},
                                     {0, hole.Y1, TileSize, TileSize},
                                     {0, hole.Y0, hole.X0, hole.Y1},
                                     {hole.X1, hole.Y0, TileSize, hole.Y1}};
    std::size_t n = 0;
    for (const TexelRect& part : candidates) {
        if (!IsEmpty(part)) {
            parts[n++] = part;
        }
    }
    return n;
}

// With every sprite of the window exactly one tile in size, the squares meet edge to edge
// and never overlap, and each road lies over its own tile's image alone: all images and
// then all roads give the same picture as image and road tile after tile, and within a
// layer the order shows nowhere. So each layer is drawn opaque sprites first, then the
// rest, each part grouped by texture: consecutive quads share their state and binding,
// and the driver takes them as a few batches instead of one draw for every tile. Under a
// road the terrain is drawn only where the road does not hide it, and the road only where
// it shows: the pixels left out would be painted over exactly, or blended with nothing.
void DrawTilesGrouped(TGameScreen& race, const TileWindow& window, std::size_t count,
                      BlendSwitch& blend) {
    const auto coverOf = [&race](const Sprite& road) -> const RoadCover& {
        const auto known = race.RoadCovers.find(road.Texture);
        if (known != race.RoadCovers.end()) {
            return known->second;
        }
        return race.RoadCovers.emplace(road.Texture, CoverOf(road)).first->second;
    };
    Layer layer{};
    const auto drawLayer = [&](std::size_t n) {
        const auto begin = layer.begin();
        const auto end = begin + static_cast<std::ptrdiff_t>(n);
        std::stable_sort(begin, end, [](const LayerSprite& a, const LayerSprite& b) {
            if (a.Opaque != b.Opaque) {
                return a.Opaque;
            }
            return a.Image->Texture < b.Image->Texture;
        });
        for (auto p = begin; p != end; ++p) {
            blend.Set(!p->Opaque);
            DrawPart(*p);
        }
    };
    std::size_t n = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const TilePlacement& tile = window[i];
        if (tile.Image == nullptr) {
            continue;
        }
        TexelRect hidden;
        if (tile.Road != nullptr) {
            hidden = tile.RoadOpaque ? WholeTile : coverOf(*tile.Road).Hides;
            if (Area(hidden) < SplitTerrainArea) {
                hidden = {};
            }
        }
        std::array<TexelRect, 4> parts{};
        const std::size_t partCount = PartsAround(hidden, parts);
        for (std::size_t k = 0; k < partCount; ++k) {
            layer[n++] = {tile.Image, tile.ImageOpaque, tile.X, tile.Y, parts[k]};
        }
    }
    drawLayer(n);
    n = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const TilePlacement& tile = window[i];
        if (tile.Road == nullptr) {
            continue;
        }
        const TexelRect reach = tile.RoadOpaque ? WholeTile : coverOf(*tile.Road).Reach;
        if (!IsEmpty(reach)) {
            layer[n++] = {tile.Road, tile.RoadOpaque, tile.X, tile.Y, reach};
        }
    }
    drawLayer(n);
}

// How far from the player's car anything on screen can be, in view pixels: the distance
// to the screen corner farthest from the car's place on screen, at the camera's scale.
// Infinite for a camera that is not made of positive finite numbers, so that then nothing
// is left out.
float VisibleReach(const RaceCamera& camera) {
    if (!(camera.Scale > 0.0f) || !std::isfinite(camera.Scale) || !std::isfinite(camera.OriginX) ||
        !std::isfinite(camera.OriginY)) {
        return std::numeric_limits<float>::infinity();
    }
    const float carX = camera.Scale * camera.OriginX;
    const float carY = camera.Scale * camera.OriginY;
    float farthest = 0.0f;
    for (const float cornerX : {0.0f, 800.0f}) {
        for (const float cornerY : {0.0f, 600.0f}) {
            farthest = std::max(farthest, std::hypot(cornerX - carX, cornerY - carY));
        }
    }
    // One screen pixel more, so that float error at the edge never hides a pixel.
    return (farthest + 1.0f) / camera.Scale;
}

// Where a point of the view lands on the screen: the camera's matrices as DrawWorld sets
// them up, worked out here to tell which tiles can show. Not Valid for a camera that is
// not made of positive finite numbers; then nothing is left out.
class ViewToScreen {
  public:
    ViewToScreen(const RaceCamera& camera, float cameraAngle)
        : Camera(camera), Cos(std::cos(-cameraAngle * DegreesToRadians)),
          Sin(std::sin(-cameraAngle * DegreesToRadians)) {}

    bool Valid() const {
        return Camera.Scale > 0.0f && std::isfinite(Camera.Scale) &&
               std::isfinite(Camera.OriginX) && std::isfinite(Camera.OriginY) &&
               std::isfinite(Cos) && std::isfinite(Sin);
    }
    float X(float x, float y) const {
        return Camera.Scale * (Camera.OriginX + Cos * (x - ViewCarX) - Sin * (y - ViewCarY));
    }
    float Y(float x, float y) const {
        return Camera.Scale * (Camera.OriginY + Sin * (x - ViewCarX) + Cos * (y - ViewCarY));
    }

  private:
    RaceCamera Camera;
    float Cos;
    float Sin;
};

// Whether a tile placed at view (x, y), over the larger of its sprites, falls wholly
// outside the area of the screen, with two pixels to spare for the rasterizer's rounding
// and the float error of the sums.
bool TileOutside(const ViewToScreen& view, std::int32_t x, std::int32_t y, const Sprite* image,
                 const Sprite* road, const TScreenArea& area) {
    if (!view.Valid()) {
        return false;
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    for (const Sprite* sprite : {image, road}) {
        if (sprite != nullptr) {
            width = std::max(width, sprite->Width);
            height = std::max(height, sprite->Height);
        }
    }
    float left = std::numeric_limits<float>::infinity();
    float top = left;
    float right = -left;
    float bottom = -left;
    for (const std::int32_t cornerX : {x, x + width}) {
        for (const std::int32_t cornerY : {y, y + height}) {
            const auto fx = static_cast<float>(cornerX);
            const auto fy = static_cast<float>(cornerY);
            left = std::min(left, view.X(fx, fy));
            right = std::max(right, view.X(fx, fy));
            top = std::min(top, view.Y(fx, fy));
            bottom = std::max(bottom, view.Y(fx, fy));
        }
    }
    constexpr float Spare = 2.0f;
    return right + Spare <= static_cast<float>(area.Left) ||
           left - Spare >= static_cast<float>(area.Left + area.Width) ||
           bottom + Spare <= static_cast<float>(area.Top) ||
           top - Spare >= static_cast<float>(area.Top + area.Height);
}

// The 19 x 19 tiles about the view's origin corner, but for those that fall outside the
// area being drawn (the window reaches farther than any camera shows, so most of it is
// left out; Plain draws them all).
void DrawTiles(TGameScreen& race, std::int32_t cx, std::int32_t cy, const ViewToScreen& view,
               const TScreenArea& area, RaceDrawing path) {
    // The window is centred on the view's origin corner, not on the car.
    const std::int32_t c0 = (cx - ViewCarX) / TileSize;
    const std::int32_t r0 = (cy - ViewCarY) / TileSize;
    const auto opaque = [&race, path](const Sprite* sprite) {
        if (sprite == nullptr || path == RaceDrawing::Plain) {
            return false;
        }
        const auto known = race.OpaqueTextures.find(sprite->Texture);
        if (known != race.OpaqueTextures.end()) {
            return known->second;
        }
        const bool result = SurfaceIsOpaque(*sprite);
        race.OpaqueTextures.emplace(sprite->Texture, result);
        return result;
    };
    TileWindow window;
    std::size_t count = 0;
    bool allTileSized = true;
    for (std::int32_t r = r0 - TileReach; r <= r0 + TileReach; ++r) {
        if (!OnMap(r)) {
            continue;
        }
        for (std::int32_t c = c0 - TileReach; c <= c0 + TileReach; ++c) {
            if (!OnMap(c)) {
                continue;
            }
            const Sprite* const image = TileImage(race, c, r);
            const Sprite* const road = RoadImage(race, c, r);
            if (image == nullptr && road == nullptr) {
                continue;
            }
            const std::int32_t x = TileSize * c + ViewCarX - cx;
            const std::int32_t y = TileSize * r + ViewCarY - cy;
            if (path != RaceDrawing::Plain && TileOutside(view, x, y, image, road, area)) {
                continue;
            }
            allTileSized = allTileSized && TileSized(image) && TileSized(road);
            window[count++] = {x, y, image, road, opaque(image), opaque(road)};
        }
    }
    BlendSwitch blend;
    if (allTileSized && path == RaceDrawing::Fast) {
        DrawTilesGrouped(race, window, count, blend);
    } else {
        DrawTilesInOrder(window, count, blend);
    }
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

// Every traffic car is drawn, in order, unless it lies wholly beyond reach of the screen:
// leaving those out changes no pixel, and saves a draw call, a texture switch and a matrix
// change for each of the many cars far away along the route. The distance is taken from
// the rounded position the car is drawn at, so the rounding cannot bring a car that is
// left out onto the screen.
void DrawTraffic(const TGameScreen& race, float reach, RaceDrawing path) {
    const TCar& player = *race.PlayerCar;
    for (std::int32_t i = 0; i < race.TrafficCount && i < MaxTraffic; ++i) {
        const TAutoCar* const car = race.TrafficCars[i].get();
        if (car == nullptr || car->State == AutoGone) {
            continue;
        }
        const std::uint8_t kind = car->Kind >= 1 && car->Kind <= 4 ? car->Kind : 0;
        const Sprite& image = race.TrafficSprites[kind];
        const auto dx = static_cast<std::int32_t>(Round(car->X - player.X));
        const auto dy = static_cast<std::int32_t>(Round(car->Y - player.Y));
        const float margin =
            reach +
            std::hypot(static_cast<float>(image.Width), static_cast<float>(image.Height)) / 2.0f;
        if (path != RaceDrawing::Plain &&
            std::hypot(static_cast<float>(dx), static_cast<float>(dy)) > margin) {
            continue;
        }
        const bool fading = car->State == AutoKnocked && car->SpinTicks > FadeStartTicks;
        if (fading) {
            glColor4f(1.0f, 1.0f, 1.0f,
                      1.0f - static_cast<float>(car->SpinTicks - FadeStartTicks) / 255.0f);
            TextureColourScope::Multiply();
        }
        const std::int32_t x = dx + ViewCarX;
        const std::int32_t y = dy + ViewCarY;
        TGame::DrawSpriteRotated(image, x, y, car->Angle);
        glColor3f(1.0f, 1.0f, 1.0f);
        if (fading && path != RaceDrawing::Plain) {
            TextureColourScope::Replace();
        }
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

// The world within one area of the screen: tiles outside it are left out, and the caller
// clips the drawing to it.
void DrawWorldIn(TGameScreen& race, const TScreenArea& area, RaceDrawing path) {
    const TCar& player = *race.PlayerCar;
    const auto cx = static_cast<std::int32_t>(Round(player.X));
    const auto cy = static_cast<std::int32_t>(Round(player.Y));

    // The world turns about the car.
    const RaceCamera camera = CameraFor(player);
    glPushMatrix();
    glScalef(camera.Scale, camera.Scale, 1.0f);
    glTranslatef(camera.OriginX, camera.OriginY, 0.0f);
    glRotatef(-race.CameraAngle, 0.0f, 0.0f, 1.0f);
    glTranslatef(-static_cast<float>(ViewCarX), -static_cast<float>(ViewCarY), 0.0f);

    DrawTiles(race, cx, cy, ViewToScreen(camera, race.CameraAngle), area, path);
    DrawEffects(race, EffectSkidMark);
    DrawTraffic(race, VisibleReach(camera), path);
    TGame::DrawSpriteRotated(race.RaceCarSprite, ViewCarX, ViewCarY, player.Angle);
    if (DebugOverlay) {
        DrawCarCircles(race, player, ViewCarX, ViewCarY);
        DrawRouteOverlay(race);
    }
    DrawEffects(race, EffectDebris);

    glPopMatrix();
}

// The screen under the instrument panel's opaque body, found from the panel's kept
// surface the first time it shows.
TScreenArea PanelCover(TGameScreen& race) {
    const Sprite& panel = race.PanelSprite;
    if (panel.Texture == 0) {
        return TScreenArea::None();
    }
    if (race.PanelCoverTexture != panel.Texture) {
        race.PanelCover =
            OpaqueCorner(panel, hud::PanelX * hud::Scale, hud::PanelY * hud::Scale, hud::Scale);
        race.PanelCoverTexture = panel.Texture;
    }
    return race.PanelCover;
}

// The world everywhere but under the panel's opaque body, which the instruments paint
// over every pixel of anyway: across the screen above the body, then beside it, each part
// clipped by the scissor. A tenth of the screen less for the rasterizer. The whole screen
// in Plain, without a body, and in a frame already clipped.
void DrawWorld(TGameScreen& race, RaceDrawing path) {
    const TScreenArea cover = path == RaceDrawing::Fast ? PanelCover(race) : TScreenArea::None();
    if (cover.IsEmpty() || glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE) {
        DrawWorldIn(race, TScreenArea::Whole(), path);
        return;
    }
    const TScreenArea above{0, 0, ScreenWidth, cover.Top};
    const TScreenArea beside{0, cover.Top, cover.Left, ScreenHeight - cover.Top};
    for (const TScreenArea& area : {above, beside}) {
        if (!area.IsEmpty()) {
            LimitDrawingTo(area);
            DrawWorldIn(race, area, path);
        }
    }
    LimitDrawingTo(TScreenArea::Whole());
}

void DrawNeedle(float speed) {
    TexturingOff();
    glLineWidth(2.0f);
    glColor3f(1.0f, 0.0f, 0.0f);
    const float angle = hud::NeedleAngle(speed);
    const auto dx = static_cast<GLint>(Round(hud::NeedleLength * std::cos(angle)));
    const auto dy = static_cast<GLint>(Round(hud::NeedleLength * std::sin(angle)));
    glBegin(GL_LINES);
    glVertex2i(hud::NeedleX, hud::NeedleY);
    glVertex2i(hud::NeedleX + dx, hud::NeedleY + dy);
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

// The instrument panel. Its part over the opaque body is drawn without blending, which
// the software rasterizer runs faster: every texel there is opaque, so blending would give
// the texel back (the panel is sampled nearest, and its pixel centres lie a quarter texel
// from any texel edge, so the parts take the very texels the whole sprite would). The
// rest, the clear top and the bevelled left end, is blended as usual. Whole in Plain.
void DrawPanel(TGameScreen& race, RaceDrawing path) {
    const Sprite& panel = race.PanelSprite;
    const TScreenArea cover = path == RaceDrawing::Fast ? PanelCover(race) : TScreenArea::None();
    // The first texel column and row wholly inside the cover.
    const auto firstInside = [](std::int32_t coverEdge, std::int32_t panelEdge) {
        return (coverEdge - panelEdge * hud::Scale + hud::Scale - 1) / hud::Scale;
    };
    const std::int32_t column = cover.IsEmpty() ? 0 : firstInside(cover.Left, hud::PanelX);
    const std::int32_t row = cover.IsEmpty() ? 0 : firstInside(cover.Top, hud::PanelY);
    if (cover.IsEmpty() || column < 0 || row < 0 || column >= panel.Width || row >= panel.Height) {
        TGame::DrawSprite(panel, hud::PanelX, hud::PanelY);
        return;
    }
    glDisable(GL_BLEND);
    TGame::DrawSpriteRegion(panel, column, row, panel.Width - column, panel.Height - row,
                            hud::PanelX + column, hud::PanelY + row);
    glEnable(GL_BLEND);
    if (race.PanelShownTexture != panel.Texture) {
        race.PanelTopShown = ShownTexels(panel, {0, 0, panel.Width, row});
        race.PanelSideShown = ShownTexels(panel, {0, row, column, panel.Height});
        race.PanelShownTexture = panel.Texture;
    }
    // A wholly transparent texel, sampled nearest, leaves what is under it as it was.
    for (const TexelRect& part : {race.PanelTopShown, race.PanelSideShown}) {
        if (!IsEmpty(part)) {
            TGame::DrawSpriteRegion(panel, part.X0, part.Y0, part.X1 - part.X0, part.Y1 - part.Y0,
                                    hud::PanelX + part.X0, hud::PanelY + part.Y0);
        }
    }
}

void DrawHud(TGameScreen& race, RaceDrawing path) {
    // HUD units are half screen pixels: 400 x 300.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, ScreenWidth, ScreenHeight, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(hud::Scale, hud::Scale, 1.0f);

    const TCar& player = *race.PlayerCar;
    DrawPanel(race, path);
    TGame::DrawSpriteRotated(race.WheelSprite, hud::WheelX, hud::WheelY,
                             static_cast<float>(player.Steer));
    TGame::DrawSprite(race.DamageSprite, hud::DamageLabelX, hud::DamageLabelY);
    race.DrawDamageBar(hud::DamageBarX, hud::DamageBarY, player.Damage);
    DrawNeedle(player.Speed);
    DrawTimeLeft(race);
    DrawStateText(race);
    race.DrawMiniMap(10, 10);
}

} // namespace

void TGameScreen::Draw() {
    DrawRace(RaceDrawing::Fast);
}

void TGameScreen::DrawRace(RaceDrawing path) {
    const TextureColourScope textures(path);
    DrawWorld(*this, path);
    DrawHud(*this, path);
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
    constexpr std::int32_t w = hud::DamageBarWidth;
    constexpr std::int32_t h = hud::DamageBarHeight;
    TexturingOff();
    glBegin(GL_QUADS);
    glColor3ub(0, 255, 0);
    glVertex2i(x, y);
    glColor3ub(255, 0, 0);
    glVertex2i(x + w, y);
    glVertex2i(x + w, y + h);
    glColor3ub(0, 255, 0);
    glVertex2i(x, y + h);
    glEnd();

    // Black over the part of the shading beyond the damage.
    const std::int32_t hiddenFrom = x + w - ((100 - damage) * w) / 100;
    glColor3ub(0, 0, 0);
    glBegin(GL_QUADS);
    glVertex2i(hiddenFrom, y);
    glVertex2i(x + w, y);
    glVertex2i(x + w, y + h);
    glVertex2i(hiddenFrom, y + h);
    glEnd();

    glBegin(GL_LINE_LOOP);
    glVertex2i(x, y);
    glVertex2i(x + w, y);
    glVertex2i(x + w, y + h);
    glVertex2i(x, y + h);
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
