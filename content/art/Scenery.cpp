// The whole-tile scenery: trees on grass and on hills, rocks, a house and grazing sheep,
// each with its ground, and the collision masks of the ones that block a car.
//
// The objects are drawn onto a transparent layer first; the picture is the ground, the
// objects' shadows and that layer, and the mask is solid exactly where the layer is, so
// what looks solid is solid. Every object stays at least ObjectMargin pixels inside the
// tile, so two blocking tiles side by side leave a lane twice that wide between them,
// enough for a car's circles of radius 7; trees alone reach out to the tile's edges, with
// their lane inside the tile (see TreeCrowns).
#include "Art.h"

#include <cmath>
#include <functional>
#include <vector>

namespace content::art {

namespace {

namespace pal = palette;

constexpr int ObjectMargin = 10;
// Shadows fall to the lower right, away from the light.
constexpr int ShadowShift = 3;

struct Blob {
    float X, Y, Rx, Ry;
    float Shade = 1.0f; // brightness of a crown against the others, so trees differ
};

// Four clumps of crowns, one in each corner of the tile and reaching out to its edges, so
// that the clumps of neighbouring tree tiles grow together into a wood. Each clump is a
// big crown with smaller ones at its side, of different sizes from corner to corner, so a
// wood shows no repeat of one bush. Between the clumps stays a winding ride a car's width
// across and down the tile.
const std::vector<Blob>& TreeCrowns() {
    static const std::vector<Blob> crowns = {
        // top left: a big crown with two smaller ones beside it
        {21.0f, 7.0f, 4.5f, 4.5f, 0.92f},
        {7.0f, 20.0f, 5.0f, 5.0f, 1.05f},
        {13.0f, 13.0f, 10.5f, 10.5f},
        // top right: a young tree and a bush
        {57.0f, 15.0f, 3.5f, 3.5f, 1.08f},
        {50.0f, 8.0f, 5.5f, 5.5f, 0.9f},
        // bottom left: a spreading pair
        {6.0f, 47.0f, 3.5f, 3.5f, 0.95f},
        {19.0f, 57.0f, 4.5f, 4.5f, 1.06f},
        {10.0f, 54.0f, 6.5f, 6.5f, 0.88f},
        // bottom right: a big crown with two smaller ones beside it
        {44.0f, 57.0f, 4.0f, 4.0f, 0.94f},
        {57.0f, 45.0f, 4.0f, 4.0f, 1.04f},
        {51.5f, 51.5f, 9.5f, 9.5f, 0.97f},
    };
    return crowns;
}

const std::vector<Blob>& Boulders() {
    static const std::vector<Blob> boulders = {
        {26.0f, 27.0f, 13.0f, 11.0f}, {42.0f, 38.0f, 9.0f, 8.0f}, {21.0f, 42.0f, 6.0f, 5.0f}};
    return boulders;
}

// The house: its roof seen from above with the front wall below it.
constexpr int HouseX = 14;
constexpr int HouseY = 13;
constexpr int HouseWidth = 36;
constexpr int RoofDepth = 26;
constexpr int WallDepth = 7;

Image Ground(const std::function<Colour(int, int)>& texture) {
    Image tile(TileSize, TileSize);
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            tile.At(x, y) = texture(x, y);
        }
    }
    return tile;
}

// Darkens the ground under the layer's shadow.
void CastShadow(Image& tile, const Image& layer) {
    const Image ground = tile;
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            const int sx = x - ShadowShift;
            const int sy = y - ShadowShift;
            // The outermost ring stays plain ground, so that a tile meets its neighbours
            // as the plain ground tiles do.
            const bool edge = x == 0 || y == 0 || x == TileSize - 1 || y == TileSize - 1;
            if (!edge && Inside(layer, sx, sy) && layer.At(sx, sy) != pal::Transparent) {
                tile.At(x, y) = Scale(ground.At(x, y), 0.68f);
            }
        }
    }
}

Image Compose(const std::function<Colour(int, int)>& texture, const Image& layer) {
    Image tile = Ground(texture);
    CastShadow(tile, layer);
    Blit(tile, layer, 0, 0);
    return tile;
}

Image MaskOf(const Image& layer) {
    Image mask(TileSize, TileSize, pal::MaskFree);
    for (std::size_t i = 0; i < layer.Pixels.size(); ++i) {
        if (layer.Pixels[i] != pal::Transparent) {
            mask.Pixels[i] = pal::MaskSolid;
        }
    }
    return mask;
}

// A crown of leaves: a dark rim, the body, lit clumps towards the light and a speckle of
// leaf texture.
void DrawCrown(Image& layer, const Blob& crown, std::uint32_t seed) {
    FillDisc(layer, crown.X, crown.Y, crown.Rx, Scale(pal::CanopyDark, crown.Shade));
    FillDisc(layer, crown.X - 1.0f, crown.Y - 1.0f, crown.Rx - 1.5f,
             Scale(pal::Canopy, crown.Shade));
    FillDisc(layer, crown.X - crown.Rx * 0.3f, crown.Y - crown.Rx * 0.3f, crown.Rx * 0.5f,
             Scale(pal::CanopyLight, crown.Shade));
    const int r = static_cast<int>(crown.Rx);
    for (int y = -r; y <= r; ++y) {
        for (int x = -r; x <= r; ++x) {
            const int px = static_cast<int>(crown.X) + x;
            const int py = static_cast<int>(crown.Y) + y;
            if (!Inside(layer, px, py) || layer.At(px, py) == pal::Transparent) {
                continue;
            }
            const float h = Hash01(px, py, seed);
            if (h < 0.08f) {
                layer.At(px, py) = pal::CanopyDark;
            } else if (h > 0.93f && x + y < 0) {
                layer.At(px, py) = Mix(pal::CanopyLight, 0xFFFFC0, 0.35f);
            }
        }
    }
}

Image TreeLayer() {
    Image layer(TileSize, TileSize);
    std::uint32_t seed = 700;
    for (const Blob& crown : TreeCrowns()) {
        DrawCrown(layer, crown, seed++);
    }
    Outline(layer, Mix(pal::CanopyDark, pal::NearBlack, 0.5f));
    return layer;
}

void DrawBoulder(Image& layer, const Blob& rock, std::uint32_t seed) {
    FillEllipse(layer, rock.X, rock.Y, rock.Rx, rock.Ry, pal::RocksDark);
    FillEllipse(layer, rock.X - 1.0f, rock.Y - 1.0f, rock.Rx - 1.5f, rock.Ry - 1.5f, pal::Rocks);
    FillEllipse(layer, rock.X - rock.Rx * 0.3f, rock.Y - rock.Ry * 0.35f, rock.Rx * 0.45f,
                rock.Ry * 0.35f, pal::RocksLight);
    // A crack across the stone.
    const int y = static_cast<int>(rock.Y + rock.Ry * 0.2f);
    for (int x = static_cast<int>(rock.X - rock.Rx * 0.2f); x < rock.X + rock.Rx * 0.5f; ++x) {
        const int wobble = (Hash(x, y, seed) & 3) == 0 ? 1 : 0;
        if (Inside(layer, x, y + wobble) && layer.At(x, y + wobble) != pal::Transparent) {
            layer.At(x, y + wobble) = pal::RocksDark;
        }
    }
}

Image BoulderLayer() {
    Image layer(TileSize, TileSize);
    std::uint32_t seed = 800;
    for (const Blob& rock : Boulders()) {
        DrawBoulder(layer, rock, seed++);
    }
    Outline(layer, Mix(pal::RocksDark, pal::NearBlack, 0.5f));
    return layer;
}

Image HouseLayer() {
    Image layer(TileSize, TileSize);
    const int ridge = HouseY + RoofDepth / 2;
    // Roof: the far slope lit, the near slope in shade, rows of tiles on both.
    for (int y = HouseY; y < HouseY + RoofDepth; ++y) {
        const bool far = y < ridge;
        for (int x = HouseX; x < HouseX + HouseWidth; ++x) {
            Colour c = far ? Mix(pal::Roof, 0xFFD0B0, 0.18f) : pal::Roof;
            if ((y - HouseY) % 3 == 2) {
                c = far ? pal::Roof : pal::RoofDark;
            } else if (((x + ((y - HouseY) / 3) * 2) % 5) == 0) {
                c = Scale(c, 0.88f);
            }
            layer.At(x, y) = c;
        }
    }
    FillRect(layer, HouseX, ridge - 1, HouseWidth, 2, Mix(pal::Roof, 0xFFE8D0, 0.45f));
    // Chimney on the far slope.
    FillRect(layer, HouseX + 25, HouseY + 3, 5, 6, 0x8A8680);
    FillRect(layer, HouseX + 25, HouseY + 3, 5, 1, 0xB0ACA4);
    FillRect(layer, HouseX + 26, HouseY + 4, 3, 2, 0x3A3636);
    // Front wall with a door and two windows.
    const int wall = HouseY + RoofDepth;
    FillRect(layer, HouseX, wall, HouseWidth, WallDepth, pal::Wall);
    FillRect(layer, HouseX, wall, HouseWidth, 1, Scale(pal::Wall, 0.8f));
    FillRect(layer, HouseX + 16, wall + 2, 4, WallDepth - 2, 0x7A4A2A);
    FillRect(layer, HouseX + 5, wall + 2, 5, 3, 0x5E86B4);
    FillRect(layer, HouseX + 26, wall + 2, 5, 3, 0x5E86B4);
    Outline(layer, Mix(pal::RoofDark, pal::NearBlack, 0.6f));
    return layer;
}

Colour GardenAt(int x, int y) {
    // A gravel path from the door down the garden; it stops short of the tile's edge so the
    // tile still meets plain grass without a seam.
    const int door = HouseX + 16;
    if (x >= door && x < door + 4 && y >= HouseY + RoofDepth + WallDepth && y < TileSize - 4) {
        return Hash01(x, y, 901) < 0.2f ? Scale(pal::GrassShore, 0.85f) : pal::GrassShore;
    }
    return GrassAt(x, y);
}

// A sheep grazing, seen from above: a woolly body with its dark head at one end.
void DrawGrazingSheep(Image& layer, float x, float y, bool facingLeft) {
    const float head = facingLeft ? -6.0f : 6.0f;
    FillEllipse(layer, x + head, y, 2.5f, 2.0f, pal::SheepFace);
    FillEllipse(layer, x, y, 6.0f, 4.5f, pal::WoolShade);
    FillEllipse(layer, x - 0.7f, y - 0.7f, 5.0f, 3.5f, pal::Wool);
    Plot(layer, static_cast<int>(x - 2.0f), static_cast<int>(y - 2.0f), 0xFFFFFF);
    Plot(layer, static_cast<int>(x + 1.0f), static_cast<int>(y - 1.0f), pal::WoolShade);
    Plot(layer, static_cast<int>(x + head + (facingLeft ? -1.0f : 1.0f)),
         static_cast<int>(y - 2.0f), pal::SheepFace); // an ear
}

} // namespace

Image DrawTreesOnGrass() {
    return Compose(GrassAt, TreeLayer());
}
Image DrawTreesOnHills() {
    return Compose(HillsAt, TreeLayer());
}
Image DrawRocks() {
    return Compose(GrassAt, BoulderLayer());
}
Image DrawHouse() {
    return Compose(GardenAt, HouseLayer());
}

Image DrawSheep() {
    Image layer(TileSize, TileSize);
    DrawGrazingSheep(layer, 20.0f, 18.0f, false);
    DrawGrazingSheep(layer, 44.0f, 30.0f, true);
    DrawGrazingSheep(layer, 24.0f, 46.0f, true);
    Outline(layer, Mix(pal::WoolShade, pal::NearBlack, 0.6f));
    return Compose(HillsAt, layer);
}

Image DrawTreesMask() {
    return MaskOf(TreeLayer());
}
Image DrawRocksMask() {
    return MaskOf(BoulderLayer());
}
Image DrawHouseMask() {
    return MaskOf(HouseLayer());
}

} // namespace content::art
