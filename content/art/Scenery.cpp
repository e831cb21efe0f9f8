// The whole-tile scenery: trees on grass and on hills, rocks, a house and grazing sheep,
// each with its ground, and the collision masks of the ones that block a car.
//
// The objects are drawn onto a transparent layer first; the picture is the ground, the
// objects' shadows and that layer, and the mask is solid exactly where the layer is, so
// what looks solid is solid. Every object stays at least ObjectMargin pixels inside the
// tile, so two blocking tiles side by side leave a lane twice that wide between them,
// enough for a car's circles of radius 7. Trees alone cross the tile's edges, so that tree
// tiles grow into one wood, with rides between the trees that a car can take (see
// TreeCrowns).
#include "art/Art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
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

// The farmhouse: its roof seen from above with the front wall below it, a woodshed beside
// it and a fenced garden in front.
constexpr int HouseX = 12;
constexpr int HouseY = 12;
constexpr int HouseWidth = 28;
constexpr int RoofDepth = 18;
constexpr int WallDepth = 6;
constexpr int DoorX = HouseX + 12;
constexpr int ShedX = 44;
constexpr int ShedY = 17;
constexpr int ShedWidth = 9;
constexpr int ShedDepth = 11;
// The garden fence: a rail along the garden's foot with a gate in front of the door, and
// one up its far side to the shed.
constexpr int FenceY = 47;
constexpr int FenceRight = 53;
constexpr int GateFrom = DoorX - 2;
constexpr int GateTo = DoorX + 6;
constexpr pal::Colour FenceWood = 0x8A6A44;
constexpr pal::Colour FencePost = 0x5E4630;
constexpr pal::Colour Slate = 0x6E7480;
constexpr pal::Colour Soil = 0x7A5A3A;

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
// The trees of a tile stand together as one copse that keeps StandMargin pixels off the
// tile's edges, so that between the copses of neighbouring tree tiles runs a ride of open
// ground a car fits down, across and along a whole wood. Every leaf of a copse is solid
// to a car: what looks like a tree is a tree.
//
// Crowns centred on a tile edge (X or Y of 0) are drawn on both sides of the tile: they
// are where the canopy crosses into the neighbouring tile, the same rows on the left and
// right edge and the same columns on the top and bottom edge, so that tree tiles side by
// side grow into one canopy; next to plain ground such a crown shows as a short lobe.
// They are high branches over the ride, which a car passes under, and so let a little of
// the ground show through. All other crowns keep clear of the edges, which stay plain
// ground.
constexpr int StandMargin = 8;

struct Crown {
    float X, Y;
    float R;     // reach of the leaves
    float Shade; // brightness against the other crowns, so trees differ
    bool OverRide() const { return X == 0.0f || Y == 0.0f; }
};

const std::vector<Crown>& TreeCrowns() {
    static const std::vector<Crown> crowns = {
        // where the canopy crosses into the neighbouring tiles, over the rides
        {0.0f, 22.0f, 6.0f, 0.94f},
        {0.0f, 48.0f, 5.0f, 1.06f},
        {42.0f, 0.0f, 6.0f, 0.9f},
        {15.0f, 0.0f, 5.0f, 1.04f},
        // the big trees of the copse
        {25.0f, 25.0f, 14.0f, 1.0f},
        {40.0f, 39.0f, 13.5f, 0.95f},
        {41.0f, 21.0f, 10.0f, 1.05f},
        {22.0f, 42.0f, 10.0f, 0.92f},
        // smaller ones leaning on them
        {32.0f, 32.0f, 8.0f, 1.08f},
        {16.0f, 15.0f, 5.5f, 1.06f},
        {48.0f, 48.0f, 5.5f, 0.97f},
        {49.0f, 30.0f, 5.0f, 0.9f},
        {15.0f, 32.0f, 5.0f, 1.1f},
        {31.0f, 14.0f, 5.0f, 0.96f},
        {31.0f, 49.0f, 5.0f, 1.03f},
    };
    return crowns;
}

// How far a crown's edge reaches at angle a, as a share of R: lobes of leaves, a different
// pattern for every crown.
float CrownReach(float a, std::uint32_t seed) {
    const float p = static_cast<float>(seed % 97) * 0.37f;
    return 0.86f + 0.05f * std::sin(5.0f * a + p) + 0.04f * std::sin(3.0f * a + 2.0f * p) +
           0.02f * std::sin(8.0f * a + 3.0f * p);
}

// The canopy over a tile and, for each pixel, whether it is a branch over a ride.
struct Canopy {
    Image Layer{TileSize, TileSize};
    std::vector<bool> OverRide = std::vector<bool>(static_cast<std::size_t>(TileSize) * TileSize);
    bool IsOverRide(int x, int y) const {
        return OverRide[static_cast<std::size_t>(y) * TileSize + x];
    }
};

// Paints one crown whose centre is at (cx, cy) in tile pixels, into the pixels of the
// tile it reaches: the lit clump towards the light (upper left), the dark rim away from it,
// and a speckle of leaves.
void DrawCrown(Canopy& canopy, const Crown& crown, float cx, float cy, std::uint32_t seed) {
    Image& layer = canopy.Layer;
    const float reach = crown.R * 1.2f;
    for (int y = static_cast<int>(cy - reach); y <= static_cast<int>(cy + reach); ++y) {
        for (int x = static_cast<int>(cx - reach); x <= static_cast<int>(cx + reach); ++x) {
            if (!Inside(layer, x, y)) {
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
            layer.At(x, y) = Scale(c, crown.Shade);
            canopy.OverRide[static_cast<std::size_t>(y) * TileSize + x] = crown.OverRide();
        }
    }
}

// Clears what strays onto an edge outside the crossings, and makes the two sides of each
// crossing the same pixels, so that a tile's right edge meets the next tile's left edge
// (and its bottom the next one's top) as one canopy.
void MatchCrossings(Canopy& canopy) {
    Image& layer = canopy.Layer;
    const int last = TileSize - 1;
    const auto match = [&](int ax, int ay, int bx, int by) {
        const std::size_t a = static_cast<std::size_t>(ay) * TileSize + ax;
        const std::size_t b = static_cast<std::size_t>(by) * TileSize + bx;
        if (layer.At(ax, ay) != pal::Transparent && layer.At(bx, by) != pal::Transparent) {
            layer.At(bx, by) = layer.At(ax, ay);
            canopy.OverRide[b] = canopy.OverRide[a];
        } else {
            layer.At(ax, ay) = pal::Transparent;
            layer.At(bx, by) = pal::Transparent;
        }
    };
    for (int i = 0; i < TileSize; ++i) {
        match(0, i, last, i);
        match(i, 0, i, last);
    }
}

// Whether an outline pixel rings a crown of the copse rather than a branch over a ride.
bool TouchesCopse(const Image& drawn, const Canopy& canopy, int x, int y) {
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& s : steps) {
        const int nx = x + s[0];
        const int ny = y + s[1];
        if (Inside(drawn, nx, ny) && drawn.At(nx, ny) != pal::Transparent &&
            !canopy.IsOverRide(nx, ny)) {
            return true;
        }
    }
    return false;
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
        // The outline rings the copse and the branches alike; round the branches it is
        // as free as they are.
        const Image drawn = c.Layer;
        Outline(c.Layer, Mix(pal::CanopyDark, pal::NearBlack, 0.5f));
        for (int y = 0; y < TileSize; ++y) {
            for (int x = 0; x < TileSize; ++x) {
                if (drawn.At(x, y) == pal::Transparent && c.Layer.At(x, y) != pal::Transparent) {
                    c.OverRide[static_cast<std::size_t>(y) * TileSize + x] =
                        !TouchesCopse(drawn, c, x, y);
                }
            }
        }
        MatchCrossings(c);
        return c;
    }();
    return canopy;
}

// Branches over a ride let a little of the ground show through: they are lighter over
// sunny ground and darker over their own shadow.
constexpr float BranchesSeeThrough = 0.2f;

// The floor of a wood: the ground round a copse lies in its shade, darkest at the foot of
// the trees and fading out over WoodShade pixels, short of the tile's edges.
constexpr int WoodShade = 6;

void ShadeWoodFloor(Image& tile, const Canopy& canopy) {
    const Image ground = tile;
    for (int y = 1; y < TileSize - 1; ++y) {
        for (int x = 1; x < TileSize - 1; ++x) {
            if (canopy.Layer.At(x, y) != pal::Transparent) {
                continue;
            }
            int nearest = WoodShade + 1;
            for (int dy = -WoodShade; dy <= WoodShade; ++dy) {
                for (int dx = -WoodShade; dx <= WoodShade; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (Inside(tile, nx, ny) && canopy.Layer.At(nx, ny) != pal::Transparent &&
                        !canopy.IsOverRide(nx, ny)) {
                        nearest = std::min(nearest, std::max(std::abs(dx), std::abs(dy)));
                    }
                }
            }
            if (nearest <= WoodShade) {
                const float shade = nearest <= WoodShade / 2 ? 0.32f : 0.18f;
                tile.At(x, y) = Mix(ground.At(x, y), pal::CanopyDark, shade);
            }
        }
    }
}

Image ComposeTrees(const std::function<Colour(int, int)>& texture) {
    const Canopy& canopy = TreeCanopy();
    Image tile = Ground(texture);
    ShadeWoodFloor(tile, canopy);
    CastShadow(tile, canopy.Layer);
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            const Colour leaf = canopy.Layer.At(x, y);
            if (leaf == pal::Transparent) {
                continue;
            }
            tile.At(x, y) =
                canopy.IsOverRide(x, y) ? Mix(leaf, tile.At(x, y), BranchesSeeThrough) : leaf;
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
    FillRect(layer, HouseX + 19, HouseY + 2, 5, 5, 0x8A8680);
    FillRect(layer, HouseX + 19, HouseY + 2, 5, 1, 0xB0ACA4);
    FillRect(layer, HouseX + 20, HouseY + 3, 3, 2, 0x3A3636);
    // Front wall with a door and two windows.
    const int wall = HouseY + RoofDepth;
    FillRect(layer, HouseX, wall, HouseWidth, WallDepth, pal::Wall);
    FillRect(layer, HouseX, wall, HouseWidth, 1, Scale(pal::Wall, 0.8f));
    FillRect(layer, DoorX, wall + 2, 4, WallDepth - 2, 0x7A4A2A);
    FillRect(layer, HouseX + 4, wall + 2, 5, 3, 0x5E86B4);
    FillRect(layer, HouseX + 19, wall + 2, 5, 3, 0x5E86B4);
    // The woodshed: a slate roof and a plank front.
    FillRect(layer, ShedX, ShedY, ShedWidth, ShedDepth, Slate);
    for (int y = ShedY + 1; y < ShedY + ShedDepth; y += 3) {
        FillRect(layer, ShedX, y, ShedWidth, 1, Scale(Slate, 0.82f));
    }
    FillRect(layer, ShedX, ShedY + ShedDepth, ShedWidth, 4, FenceWood);
    FillRect(layer, ShedX + 3, ShedY + ShedDepth + 1, 3, 3, FencePost);
    // The fence, rails with a post every five pixels.
    for (int x = HouseX; x <= FenceRight; ++x) {
        if (x >= GateFrom && x < GateTo) {
            continue;
        }
        const bool post =
            (x - HouseX) % 5 == 0 || x == FenceRight || x == GateFrom - 1 || x == GateTo;
        FillRect(layer, x, post ? FenceY - 2 : FenceY - 1, 1, post ? 3 : 1,
                 post ? FencePost : FenceWood);
    }
    for (int y = ShedY + ShedDepth + 4; y < FenceY; ++y) {
        const bool post = (FenceY - y) % 5 == 0;
        FillRect(layer, FenceRight - (post ? 1 : 0), y, post ? 2 : 1, 1,
                 post ? FencePost : FenceWood);
    }
    Outline(layer, Mix(pal::RoofDark, pal::NearBlack, 0.6f));
    return layer;
}

Colour GardenAt(int x, int y) {
    // A gravel path from the door through the gate; it stops short of the tile's edge so
    // the tile still meets plain grass without a seam.
    if (x >= DoorX && x < DoorX + 4 && y >= HouseY + RoofDepth + WallDepth && y < TileSize - 4) {
        return Hash01(x, y, 901) < 0.2f ? Scale(pal::GrassShore, 0.85f) : pal::GrassShore;
    }
    // Rows of vegetables on dug soil, in the garden beside the path.
    if (x >= DoorX + 8 && x < FenceRight - 3 && y >= HouseY + RoofDepth + WallDepth + 3 &&
        y < FenceY - 3) {
        return (y % 3 == 0) ? Mix(pal::GrassDark, pal::CanopyLight, 0.4f) : Soil;
    }
    return GrassAt(x, y);
}

// A sheep grazing, seen from above, nose towards `heading` degrees (clockwise from east):
// a woolly body in curls, lit from the upper left, its dark face and ears at the front and
// a tail at the back, twenty pixels from tail to nose.
void DrawGrazingSheep(Image& layer, float x, float y, float heading, std::uint32_t seed) {
    constexpr float BodyLength = 7.5f; // half the body's length, and half its width below
    constexpr float BodyWidth = 5.6f;
    constexpr float HeadAt = 8.8f;
    const float a = heading * 3.14159265f / 180.0f;
    const float ax = std::cos(a);
    const float ay = std::sin(a);
    for (int py = static_cast<int>(y) - 13; py <= static_cast<int>(y) + 13; ++py) {
        for (int px = static_cast<int>(x) - 13; px <= static_cast<int>(x) + 13; ++px) {
            const float dx = static_cast<float>(px) + 0.5f - x;
            const float dy = static_cast<float>(py) + 0.5f - y;
            const float u = dx * ax + dy * ay; // towards the nose
            const float v = -dx * ay + dy * ax;
            // A rounded oblong rather than an ellipse, so the body does not come to a point.
            const float bu = std::fabs(u) / BodyLength;
            const float bv = std::fabs(v) / BodyWidth;
            const float body = std::pow(bu, 2.6f) + std::pow(bv, 2.6f);
            const float hu = u - HeadAt;
            const float head = (hu * hu) / (3.4f * 3.4f) + (v * v) / (2.8f * 2.8f);
            const float eu = u - (HeadAt - 1.0f);
            const float ev = std::fabs(v) - 3.4f;
            const bool ear = eu * eu * 2.0f + ev * ev < 1.6f;
            const float tu = u + BodyLength + 0.4f;
            const bool tail = tu * tu + v * v < 1.3f;
            if (body <= 1.0f) {
                // Curls: clusters of shaded wool, and the lit back towards the light.
                const bool curl = Hash(px / 2, py / 2, seed) % 5 == 0;
                const float lit = -(dx + dy) * 0.7071f;
                Colour c = pal::Wool;
                if (body > 0.72f && lit < 0.0f) {
                    c = pal::WoolShade;
                } else if (curl) {
                    c = Mix(pal::Wool, pal::WoolShade, 0.7f);
                } else if (body < 0.35f && lit > 1.0f) {
                    c = 0xFFFFFF - 0x010101;
                }
                Plot(layer, px, py, c);
            } else if (head <= 1.0f || ear) {
                Plot(layer, px, py,
                     head <= 1.0f && hu > 1.6f ? Mix(pal::SheepFace, pal::Wool, 0.25f)
                                               : pal::SheepFace);
            } else if (tail) {
                Plot(layer, px, py, pal::WoolShade);
            }
        }
    }
}

// The walled barn yard, a whole tile that stops a car anywhere: a stone wall round its
// edge, and inside it the barn, a hay rick and bales on a yard of trodden earth. It stands
// among the farm's grass, so it is walled to the tile's edge rather than meeting the
// grass.
constexpr int YardWall = 3;
constexpr int BarnX = 7;
constexpr int BarnY = 7;
constexpr int BarnWidth = 38;
constexpr int BarnRoofDepth = 24;
constexpr int BarnWallDepth = 7;
constexpr pal::Colour BarnRoof = 0x8E3E2C;
constexpr pal::Colour BarnPlank = 0x6A4A30;
constexpr pal::Colour Stone = 0x9A968C;
constexpr pal::Colour Hay = 0xD8B850;
constexpr pal::Colour Earth = 0x9A8058;

Colour YardWallAt(int x, int y) {
    // Courses of stones, each a little lighter or darker, with dark mortar between.
    const int course = (x < YardWall || x >= TileSize - YardWall) ? x / 2 : y / 2;
    const int along = (x < YardWall || x >= TileSize - YardWall) ? y : x;
    if ((along + course * 3) % 5 == 0) {
        return Mix(Stone, pal::NearBlack, 0.45f);
    }
    return Scale(Stone, 0.9f + 0.2f * Hash01((along + course * 3) / 5, course, 931));
}

// The yard's ground: the wall round the edge, trodden earth with straw inside it.
Colour YardGroundAt(int x, int y) {
    const bool wall =
        x < YardWall || y < YardWall || x >= TileSize - YardWall || y >= TileSize - YardWall;
    if (wall) {
        return YardWallAt(x, y);
    }
    const float h = Hash01(x, y, 932);
    return h < 0.06f ? Hay : (h > 0.9f ? Scale(Earth, 0.85f) : Earth);
}

Image BarnYardLayer() {
    Image layer(TileSize, TileSize);
    // The barn: a ribbed roof, lit on its far slope, over a plank front with a big door.
    const int ridge = BarnY + BarnRoofDepth / 2;
    for (int y = BarnY; y < BarnY + BarnRoofDepth; ++y) {
        for (int x = BarnX; x < BarnX + BarnWidth; ++x) {
            Colour c = y < ridge ? Mix(BarnRoof, 0xFFD8B0, 0.15f) : BarnRoof;
            if ((x - BarnX) % 4 == 3) {
                c = Scale(c, 0.78f);
            }
            layer.At(x, y) = c;
        }
    }
    FillRect(layer, BarnX, ridge - 1, BarnWidth, 2, Mix(BarnRoof, 0xFFE8D0, 0.4f));
    const int front = BarnY + BarnRoofDepth;
    FillRect(layer, BarnX, front, BarnWidth, BarnWallDepth, BarnPlank);
    for (int x = BarnX + 2; x < BarnX + BarnWidth; x += 3) {
        FillRect(layer, x, front, 1, BarnWallDepth, Scale(BarnPlank, 0.8f));
    }
    FillRect(layer, BarnX + 13, front + 1, 12, BarnWallDepth - 1, Scale(BarnPlank, 0.55f));
    FillRect(layer, BarnX + 18, front + 1, 2, BarnWallDepth - 1, Scale(BarnPlank, 0.9f));
    // A round hay rick and a stack of bales.
    FillDisc(layer, 53.0f, 17.0f, 6.5f, Scale(Hay, 0.8f));
    FillDisc(layer, 52.2f, 16.2f, 5.0f, Hay);
    for (const auto& [bx, by] : {std::pair{46, 44}, std::pair{52, 44}, std::pair{49, 50}}) {
        FillRect(layer, bx, by, 6, 5, Hay);
        FillRect(layer, bx, by + 4, 6, 1, Scale(Hay, 0.75f));
        FillRect(layer, bx + 2, by, 1, 5, Scale(Hay, 0.85f));
    }
    Outline(layer, Mix(BarnPlank, pal::NearBlack, 0.6f));
    return layer;
}

// The board that stands beside the road before a right-angle bend: yellow and black like
// the chevron boards at the bend itself, striped so that it reads the same whichever way
// the view is turned, on two posts with its shadow behind.
constexpr int WarningX = 20;
constexpr int WarningY = 24;
constexpr int WarningWidth = 24;
constexpr int WarningDepth = 11;
constexpr int WarningPostDepth = 4;

Image BendWarningLayer() {
    Image layer(TileSize, TileSize);
    for (int y = WarningY; y < WarningY + WarningDepth; ++y) {
        for (int x = WarningX; x < WarningX + WarningWidth; ++x) {
            const bool frame = y == WarningY || x == WarningX || y == WarningY + WarningDepth - 1 ||
                               x == WarningX + WarningWidth - 1;
            const bool stripe = ((x + y) / 3) % 2 == 0;
            layer.At(x, y) = frame || stripe ? pal::BoardBlack : pal::BoardYellow;
        }
    }
    for (const int px : {WarningX + 3, WarningX + WarningWidth - 5}) {
        FillRect(layer, px, WarningY + WarningDepth, 2, WarningPostDepth,
                 Mix(pal::BoardBlack, 0x808080, 0.3f));
    }
    return layer;
}

} // namespace

Image DrawBarnYard() {
    return Compose(YardGroundAt, BarnYardLayer());
}

Image DrawBendWarning() {
    return Compose(GrassAt, BendWarningLayer());
}

Image DrawBendWarningMask() {
    return MaskOf(BendWarningLayer());
}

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

// Where the sheep of a tile graze and which way each faces: a ragged little flock, no
// three of them in a line, all clear of the tile's edges so that the flocks of two sheep
// tiles side by side stay two flocks.
struct Grazing {
    float X, Y, Heading;
};
constexpr Grazing Flock[] = {
    {19.0f, 19.0f, 345.0f}, {44.0f, 29.0f, 105.0f}, {23.0f, 44.0f, 195.0f}};

Image DrawSheep() {
    Image layer(TileSize, TileSize);
    std::uint32_t seed = 950;
    for (const Grazing& sheep : Flock) {
        DrawGrazingSheep(layer, sheep.X, sheep.Y, sheep.Heading, seed++);
    }
    Outline(layer, Mix(pal::WoolShade, pal::NearBlack, 0.6f));
    return Compose(HillsAt, layer);
}

Image DrawTreesMask() {
    const Canopy& canopy = TreeCanopy();
    Image mask(TileSize, TileSize, pal::MaskFree);
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            if (canopy.Layer.At(x, y) != pal::Transparent && !canopy.IsOverRide(x, y)) {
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
