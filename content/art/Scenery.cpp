// The whole-tile scenery: trees on grass and on hills, rocks, a house and grazing sheep,
// each with its ground, and the collision masks of the ones that block a car.
//
// The objects are drawn onto a transparent layer first; the picture is the ground, the
// objects' shadows and that layer, and the mask is solid exactly where the layer is, so
// what looks solid is solid. Every object stays at least ObjectMargin pixels inside the
// tile, so two blocking tiles side by side leave a lane twice that wide between them,
// enough for a car's circles of radius 7. Trees alone cross the tile's edges, so that tree
// tiles grow into one wood; only the trees' dense hearts block a car, and those leave the
// rides between them (see TreeCrowns).
#include "art/Art.h"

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
};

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

// A wood is one tile repeated, so the variety lives inside the tile: crowns of different
// sizes and shades, lobed rather than round, big ones with smaller ones leaning on them.
// Each crown has a dense heart (Core), the part a car hits; its outer leaves overhang the
// rides between the hearts, where a car passes under them. The hearts leave a winding
// ride a car's width both across and down a field of tree tiles.
//
// Crowns centred on a tile edge (X or Y of 0) are drawn on both sides of the tile: they
// are where the canopy crosses into the neighbouring tile, the same rows on the left and
// right edge and the same columns on the top and bottom edge, so that tree tiles side by
// side grow into one canopy; next to plain ground such a crown shows as a short lobe. All
// other crowns keep clear of the edges, which stay plain ground.
struct Crown {
    float X, Y;
    float R;     // reach of the outer leaves
    float Core;  // radius of the dense heart, solid to a car
    float Shade; // brightness against the other crowns, so trees differ
};

const std::vector<Crown>& TreeCrowns() {
    static const std::vector<Crown> crowns = {
        // where the canopy crosses into the neighbouring tiles: outer leaves only, over
        // the rides between the tiles
        {0.0f, 21.0f, 7.5f, 0.0f, 0.94f},
        {0.0f, 47.0f, 5.5f, 0.0f, 1.06f},
        {41.0f, 0.0f, 7.5f, 0.0f, 0.9f},
        {16.0f, 0.0f, 5.5f, 0.0f, 1.04f},
        // trees towards the edges of the copse, their hearts clear of the rides
        {8.0f, 9.0f, 5.5f, 0.0f, 0.92f},
        {56.0f, 8.0f, 5.5f, 0.0f, 1.0f},
        {9.0f, 55.0f, 6.0f, 0.0f, 0.96f},
        {55.0f, 54.0f, 6.0f, 0.0f, 1.02f},
        {11.0f, 30.0f, 8.5f, 3.0f, 1.08f},
        {53.0f, 31.0f, 8.5f, 3.0f, 0.97f},
        {31.0f, 53.0f, 8.5f, 3.0f, 0.93f},
        {30.0f, 10.0f, 8.0f, 2.5f, 1.06f},
        // the big trees of the middle
        {25.0f, 23.0f, 14.0f, 10.0f, 1.0f},
        {43.0f, 42.0f, 13.0f, 9.5f, 0.95f},
        {45.0f, 17.0f, 10.5f, 6.5f, 1.04f},
        {18.0f, 46.0f, 10.5f, 6.5f, 0.91f},
        // young trees leaning into the big ones
        {35.0f, 31.0f, 6.0f, 3.0f, 1.1f},
        {21.0f, 35.0f, 5.0f, 2.0f, 0.9f},
        {48.0f, 29.0f, 4.5f, 2.0f, 1.05f},
    };
    return crowns;
}

// How far a crown's edge reaches at angle a, as a share of R: lobes of leaves, a different
// pattern for every crown.
float CrownReach(float a, std::uint32_t seed) {
    const float p = static_cast<float>(seed % 97) * 0.37f;
    return 0.9f + 0.07f * std::sin(5.0f * a + p) + 0.05f * std::sin(3.0f * a + 2.0f * p) +
           0.03f * std::sin(8.0f * a + 3.0f * p);
}

// The canopy over a tile and, for each pixel, whether it is a crown's dense heart.
struct Canopy {
    Image Layer{TileSize, TileSize};
    std::vector<bool> Core = std::vector<bool>(static_cast<std::size_t>(TileSize) * TileSize);
    bool IsCore(int x, int y) const { return Core[static_cast<std::size_t>(y) * TileSize + x]; }
};

// Paints one crown whose centre is at (cx, cy) in tile pixels, into the pixels of the
// tile it reaches: the lit clump towards the light (upper left), the dark rim away from it,
// and a speckle of leaves.
void DrawCrown(Canopy& canopy, const Crown& crown, float cx, float cy, std::uint32_t seed) {
    const float reach = crown.R * 1.2f;
    for (int y = static_cast<int>(cy - reach); y <= static_cast<int>(cy + reach); ++y) {
        for (int x = static_cast<int>(cx - reach); x <= static_cast<int>(cx + reach); ++x) {
            if (!Inside(canopy.Layer, x, y)) {
                continue;
            }
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float edge = crown.R * CrownReach(std::atan2(dy, dx), seed);
            if (d >= edge) {
                continue;
            }
            // Along the light: +1 at the lit rim (upper left), -1 at the shaded one.
            const float lit = -(dx + dy) / (1.41421356f * edge);
            const float hx = dx + crown.R * 0.3f;
            const float hy = dy + crown.R * 0.3f;
            Colour c = pal::Canopy;
            if (d > edge - 1.6f && lit < 0.35f) {
                c = pal::CanopyDark;
            } else if (hx * hx + hy * hy < crown.R * crown.R * 0.22f) {
                c = pal::CanopyLight;
            } else if (lit < -0.45f) {
                c = Mix(pal::Canopy, pal::CanopyDark, 0.5f);
            }
            const float h = Hash01(x, y, seed);
            if (h < 0.08f) {
                c = pal::CanopyDark;
            } else if (h > 0.92f && lit > 0.1f) {
                c = Mix(pal::CanopyLight, 0xFFFFC0, 0.35f);
            }
            canopy.Layer.At(x, y) = Scale(c, crown.Shade);
            canopy.Core[static_cast<std::size_t>(y) * TileSize + x] = d < crown.Core;
        }
    }
}

// Clears what strays onto an edge outside the crossings, and makes the two sides of each
// crossing the same pixels, so that a tile's right edge meets the next tile's left edge
// (and its bottom the next one's top) as one canopy.
void MatchCrossings(Canopy& canopy) {
    const int last = TileSize - 1;
    const auto match = [&](int ax, int ay, int bx, int by) {
        Image& layer = canopy.Layer;
        const std::size_t a = static_cast<std::size_t>(ay) * TileSize + ax;
        const std::size_t b = static_cast<std::size_t>(by) * TileSize + bx;
        if (layer.At(ax, ay) != pal::Transparent && layer.At(bx, by) != pal::Transparent) {
            layer.At(bx, by) = layer.At(ax, ay);
            canopy.Core[b] = canopy.Core[a];
        } else {
            layer.At(ax, ay) = pal::Transparent;
            layer.At(bx, by) = pal::Transparent;
            canopy.Core[a] = false;
            canopy.Core[b] = false;
        }
    };
    for (int i = 0; i < TileSize; ++i) {
        match(0, i, last, i);
        match(i, 0, i, last);
    }
}

const Canopy& TreeCanopy() {
    static const Canopy canopy = [] {
        Canopy c;
        std::uint32_t seed = 700;
        for (const Crown& crown : TreeCrowns()) {
            // A crown on an edge is drawn again one tile over, where the neighbour sees it.
            for (const int ox : {-TileSize, 0, TileSize}) {
                for (const int oy : {-TileSize, 0, TileSize}) {
                    const bool wraps = (ox == 0 || crown.X == 0.0f) && (oy == 0 || crown.Y == 0.0f);
                    if (wraps) {
                        DrawCrown(c, crown, crown.X + static_cast<float>(ox),
                                  crown.Y + static_cast<float>(oy), seed);
                    }
                }
            }
            ++seed;
        }
        Outline(c.Layer, Mix(pal::CanopyDark, pal::NearBlack, 0.5f));
        MatchCrossings(c);
        return c;
    }();
    return canopy;
}

// Outer leaves let a little of the ground show through: they are lighter over sunny
// ground and darker over their own shadow, and never the colour of a heart.
constexpr float OuterLeavesSeeThrough = 0.2f;

Image ComposeTrees(const std::function<Colour(int, int)>& texture) {
    const Canopy& canopy = TreeCanopy();
    Image tile = Ground(texture);
    CastShadow(tile, canopy.Layer);
    const Colour outline = Mix(pal::CanopyDark, pal::NearBlack, 0.5f);
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            const Colour leaf = canopy.Layer.At(x, y);
            if (leaf == pal::Transparent) {
                continue;
            }
            const bool outer = !canopy.IsCore(x, y) && leaf != outline;
            tile.At(x, y) = outer ? Mix(leaf, tile.At(x, y), OuterLeavesSeeThrough) : leaf;
        }
    }
    // The ground under the two sides of a crossing differs; the leaves must not.
    const int last = TileSize - 1;
    for (int i = 0; i < TileSize; ++i) {
        if (canopy.Layer.At(0, i) != pal::Transparent) {
            tile.At(last, i) = tile.At(0, i);
        }
        if (canopy.Layer.At(i, 0) != pal::Transparent) {
            tile.At(i, last) = tile.At(i, 0);
        }
    }
    return tile;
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
    return ComposeTrees(GrassAt);
}
Image DrawTreesOnHills() {
    return ComposeTrees(HillsAt);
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
    const Canopy& canopy = TreeCanopy();
    Image mask(TileSize, TileSize, pal::MaskFree);
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            if (canopy.IsCore(x, y)) {
                mask.At(x, y) = pal::MaskSolid;
            }
        }
    }
    return mask;
}
Image DrawRocksMask() {
    return MaskOf(BoulderLayer());
}
Image DrawHouseMask() {
    return MaskOf(HouseLayer());
}

} // namespace content::art
