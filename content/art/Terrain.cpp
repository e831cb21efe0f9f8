// The terrain transition sheets (grass on water, hills on grass, rocks on hills) and their
// collision masks.
//
// Every cell is cut from one continuous "height" field: the four corner values of the cell
// (1 for the upper land, 0 for the lower) blended with smoothstep weights, plus a small
// wobble that repeats every TilePeriod pixels. The upper land is where the field reaches
// one half. Along a cell edge the field depends only on the two corners of that edge and
// on the position along it (the smoothstep weights are flat at the edges, so even the
// slope across the edge agrees), so any two cells whose shared corners agree meet without
// a seam, and picture and mask, cut from the same field, follow the same curves.
#include "TileLayout.h"
#include "art/Art.h"

#include <cmath>

namespace content::art {

namespace {

namespace pal = palette;

// How far a pixel lies inside the upper land (positive) or the lower land (negative), in
// pixels, and the direction the slope faces.
struct FieldSample {
    float Distance = 0.0f;
    float Lit = 0.0f; // > 0 where the edge of the upper land faces the light (top-left)
    bool Upper = false;
};

int Wrap(int value) {
    const int m = value % TilePeriod;
    return m < 0 ? m + TilePeriod : m;
}

// How far the middle of a saddle cell is raised above one half.
constexpr float SaddleBias = 0.18f;

float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}
float SmoothSlope(float t) {
    return 6.0f * t * (1.0f - t);
}

// The wobble that roughens the boundary; repeats every TilePeriod pixels so that it agrees
// on opposite edges of a cell.
float Wobble(int x, int y, std::uint32_t seed) {
    return 0.15f * PeriodicNoise(x, y, TilePeriod, 21, seed) +
           0.06f * PeriodicNoise(x, y, TilePeriod, 7, seed + 1);
}

FieldSample SampleField(int cornerMask, int x, int y, std::uint32_t seed) {
    const float c0 = (cornerMask & CornerTopLeft) ? 1.0f : 0.0f;
    const float c1 = (cornerMask & CornerTopRight) ? 1.0f : 0.0f;
    const float c2 = (cornerMask & CornerBottomLeft) ? 1.0f : 0.0f;
    const float c3 = (cornerMask & CornerBottomRight) ? 1.0f : 0.0f;
    const float u = static_cast<float>(x) / static_cast<float>(TilePeriod);
    const float v = static_cast<float>(y) / static_cast<float>(TilePeriod);
    const float su = Smooth(u);
    const float sv = Smooth(v);
    // A cell with two opposite upper corners is a saddle whose middle sits exactly at one
    // half; a bump that vanishes on the edges, and is flat there, joins the upper corners
    // there instead of
    // leaving the wobble to draw a thread-thin neck.
    const bool saddle = cornerMask == (CornerTopLeft | CornerBottomRight) ||
                        cornerMask == (CornerTopRight | CornerBottomLeft);
    const float bu = 16.0f * u * u * (1.0f - u) * (1.0f - u);
    const float bv = 16.0f * v * v * (1.0f - v) * (1.0f - v);
    const float bump = saddle ? SaddleBias * bu * bv : 0.0f;
    const float base = c0 * (1.0f - su) * (1.0f - sv) + c1 * su * (1.0f - sv) +
                       c2 * (1.0f - su) * sv + c3 * su * sv + bump;
    const float field = base + Wobble(x, y, seed);
    // Slope per pixel: exact for the corner blend, central differences for the wobble.
    const float perPixel = 1.0f / static_cast<float>(TilePeriod);
    const float bumpScale = saddle ? SaddleBias * 32.0f * perPixel : 0.0f;
    const float gx = SmoothSlope(u) * perPixel * ((c1 - c0) * (1.0f - sv) + (c3 - c2) * sv) +
                     bumpScale * u * (1.0f - u) * (1.0f - 2.0f * u) * bv +
                     (Wobble(x + 1, y, seed) - Wobble(x - 1, y, seed)) * 0.5f;
    const float gy = SmoothSlope(v) * perPixel * ((c2 - c0) * (1.0f - su) + (c3 - c1) * su) +
                     bumpScale * v * (1.0f - v) * (1.0f - 2.0f * v) * bu +
                     (Wobble(x, y + 1, seed) - Wobble(x, y - 1, seed)) * 0.5f;
    const float slope = std::sqrt(gx * gx + gy * gy);
    FieldSample sample;
    sample.Upper = field >= 0.5f;
    sample.Distance = slope > 1e-6f ? (field - 0.5f) / slope : (field - 0.5f) * 1e6f;
    // The upper land rises along the gradient, so its edge faces the other way.
    sample.Lit = slope > 1e-6f ? (gx + gy) * 0.7071f / slope : 0.0f;
    return sample;
}

// A jitter of up to one pixel for the inner bands, so they read as hand-placed pixels.
float Jitter(int x, int y, std::uint32_t seed) {
    return Hash01(Wrap(x), Wrap(y), seed) - 0.5f;
}

Colour WaterAt(int x, int y) {
    // Gentle swells of slightly deeper and lighter water on three lattices, so that no one
    // shape stands out where the tile repeats.
    const float swell = PeriodicNoise(x, y, TilePeriod, 21, 401) * 0.5f +
                        PeriodicNoise(x, y, TilePeriod, 9, 405) * 0.3f +
                        PeriodicNoise(x, y, TilePeriod, 7, 406) * 0.2f;
    const float dither = (Hash01(Wrap(x), Wrap(y), 407) - 0.5f) * 0.12f;
    Colour c = pal::Water;
    if (swell + dither < -0.22f) {
        c = Mix(pal::Water, pal::WaterDeep, 0.2f);
    } else if (swell + dither > 0.26f) {
        c = Mix(pal::Water, pal::WaterRipple, 0.09f);
    }
    // Sparse glints of one to three pixels, faint, with no trough: a bold ripple would
    // repeat every tile like a printed pattern.
    for (int k = 0; k < 3; ++k) {
        const int start = x - k;
        const int length = 1 + static_cast<int>(Hash(Wrap(start), Wrap(y), 408) % 3);
        if (k < length && Hash01(Wrap(start), Wrap(y), 402) < 0.013f) {
            return Mix(c, pal::WaterRipple, k == 0 ? 0.55f : 0.4f);
        }
    }
    return c;
}

Colour RocksAt(int x, int y) {
    const float n = PeriodicNoise(x, y, TilePeriod, 21, 601) * 0.45f +
                    PeriodicNoise(x, y, TilePeriod, 9, 606) * 0.35f +
                    PeriodicNoise(x, y, TilePeriod, 7, 607) * 0.2f;
    // Cracks only where a second field allows them, so they are short broken strokes
    // rather than a net that would print the tile's lattice over a whole crag.
    const float crack = PeriodicNoise(x, y, TilePeriod, 9, 602) * 0.6f +
                        PeriodicNoise(x, y, TilePeriod, 7, 605) * 0.4f;
    const bool cracked = PeriodicNoise(x, y, TilePeriod, 21, 608) > 0.45f;
    if (cracked && std::fabs(crack) < 0.025f) {
        return Mix(pal::Rocks, pal::RocksDark, 0.5f);
    }
    if (cracked && crack > 0.0f && crack < 0.05f) {
        return Mix(pal::Rocks, pal::RocksLight, 0.3f); // the lit lip of a crack
    }
    const float stepped = n + (Hash01(Wrap(x), Wrap(y), 609) - 0.5f) * 0.14f;
    Colour c = pal::Rocks;
    if (stepped > 0.28f) {
        c = Mix(pal::Rocks, pal::RocksLight, 0.2f);
    } else if (stepped < -0.28f) {
        c = Mix(pal::Rocks, pal::RocksDark, 0.18f);
    }
    const float speck = Hash01(Wrap(x), Wrap(y), 603);
    if (speck < 0.05f) {
        return Mix(c, pal::RocksDark, 0.5f);
    }
    if (speck > 0.96f) {
        return Mix(c, pal::RocksLight, 0.5f);
    }
    return c;
}

// The colour of the lit, plain or shaded slope of a raised edge.
Colour SlopeColour(float lit, Colour light, Colour plain, Colour dark) {
    if (lit > 0.35f) {
        return light;
    }
    if (lit < -0.35f) {
        return dark;
    }
    return plain;
}

// How far the rough grass reaches from the waterline onto the land, and from the foot of
// a bank out onto the field, in pixels.
constexpr float ShoreGrass = 10.0f;
constexpr float HillFootGrass = 5.0f;

// Rough grass: the field's grass gone over towards a drier colour, with darker tussocks
// in clusters.
Colour RoughGrassAt(int x, int y, Colour towards) {
    const Colour c = Mix(GrassAt(x, y), towards, 0.35f);
    return Hash(Wrap(x) / 2, Wrap(y) / 3, 409) % 5 == 0 ? Mix(c, pal::GrassDark, 0.45f) : c;
}

Colour GrassOnWaterAt(const FieldSample& s, int x, int y) {
    const float j = Jitter(x, y, 404);
    if (s.Upper) {
        if (s.Distance < 1.0f) {
            return Mix(pal::GrassShore, pal::RoadVerge, 0.45f); // wet sand at the waterline
        }
        if (s.Distance < 3.0f + j) {
            return pal::GrassShore;
        }
        if (s.Distance < 4.5f + j) {
            return Mix(pal::GrassShore, pal::GrassDark, 0.55f);
        }
        // Rough grass along the shore, sandy and tussocky, before the mown field.
        if (s.Distance < ShoreGrass + j) {
            return RoughGrassAt(x, y, pal::GrassShore);
        }
        return GrassAt(x, y);
    }
    if (s.Distance > -1.5f) {
        return pal::WaterFoam;
    }
    if (s.Distance > -4.0f + j) {
        return Mix(pal::Water, pal::WaterRipple, 0.45f); // shallows
    }
    return WaterAt(x, y);
}

Colour HillsOnGrassAt(const FieldSample& s, int x, int y) {
    const float j = Jitter(x, y, 504);
    if (s.Upper) {
        if (s.Distance < 1.0f) {
            return Mix(pal::HillsDark, pal::NearBlack, 0.25f); // foot of the slope
        }
        // The banks facing away from the light are deep and dark, so a hill stands up
        // from the grass like a solid bank rather than lying on it like a field.
        if (s.Lit < -0.2f && s.Distance < 9.0f + j) {
            return s.Distance < 4.0f + j ? Mix(pal::HillsDark, pal::NearBlack, 0.12f)
                                         : Mix(pal::Hills, pal::HillsDark, 0.7f);
        }
        if (s.Distance < 3.0f + j) {
            return SlopeColour(s.Lit, Mix(pal::HillsLight, 0xFFFFE0, 0.25f),
                               Mix(pal::Hills, pal::HillsDark, 0.5f), pal::HillsDark);
        }
        if (s.Distance < 6.0f + j) {
            return SlopeColour(s.Lit, Mix(pal::Hills, pal::HillsLight, 0.6f),
                               Mix(pal::Hills, pal::HillsDark, 0.25f),
                               Mix(pal::Hills, pal::HillsDark, 0.6f));
        }
        return HillsAt(x, y);
    }
    // The shadow the bank casts on the grass below it: dark at its foot, lighter further
    // out.
    if (s.Lit < -0.2f && s.Distance > -3.0f + j) {
        return Mix(pal::GrassDark, pal::NearBlack, 0.3f);
    }
    if (s.Lit < -0.1f && s.Distance > -7.0f + j) {
        return Mix(GrassAt(x, y), pal::NearBlack, 0.18f);
    }
    // Rough grass at the foot of the bank, where no mower reaches.
    if (s.Distance > -HillFootGrass + j) {
        return RoughGrassAt(x, y, pal::VergeGrassDry);
    }
    return GrassAt(x, y);
}

Colour RocksOnHillsAt(const FieldSample& s, int x, int y) {
    const float j = Jitter(x, y, 604);
    if (s.Upper) {
        if (s.Distance < 1.0f) {
            return Mix(pal::RocksDark, pal::NearBlack, 0.35f);
        }
        if (s.Distance < 4.0f + j) {
            return SlopeColour(s.Lit, pal::RocksLight, pal::Rocks, pal::RocksDark);
        }
        return RocksAt(x, y);
    }
    if (s.Distance > -3.0f + j && s.Lit < -0.2f) {
        return Mix(pal::HillsDark, pal::NearBlack, 0.2f);
    }
    if (s.Distance > -2.0f + j) {
        return pal::HillsDark; // scree at the foot of the rocks
    }
    return HillsAt(x, y);
}

std::uint32_t SeedOf(Transition transition) {
    switch (transition) {
    case Transition::GrassOnWater:
        return 101;
    case Transition::HillsOnGrass:
        return 202;
    case Transition::RocksOnHills:
        return 303;
    }
    return 0;
}

// Replaces the sheet's spare cell with a whole-tile picture, black (solid, in a mask)
// included.
void PutInSpareCell(Image& sheet, const Image& tile) {
    const int ox = CellColumn(SpareCellMask) * TileSize;
    const int oy = CellRow(SpareCellMask) * TileSize;
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            sheet.At(ox + x, oy + y) = tile.At(x, y);
        }
    }
}

template <typename CellPixel> Image DrawSheet(Transition transition, CellPixel&& pixel) {
    Image sheet(TerrainSheetColumns * TileSize, TerrainSheetRows * TileSize);
    const std::uint32_t seed = SeedOf(transition);
    for (int mask = 0; mask < 16; ++mask) {
        const int ox = CellColumn(mask) * TileSize;
        const int oy = CellRow(mask) * TileSize;
        for (int y = 0; y < TileSize; ++y) {
            for (int x = 0; x < TileSize; ++x) {
                sheet.At(ox + x, oy + y) = pixel(SampleField(mask, x, y, seed), x, y);
            }
        }
    }
    return sheet;
}

} // namespace

namespace {

// The quiet texture every plain ground tile shares: soft shading on three lattices, a
// light speckle and sparse small tufts, all close to the base colour. The same cell is
// drawn under every plain tile, so anything bold would repeat every TilePeriod pixels
// across a field like wallpaper.
struct GroundTexture {
    Colour Base, Dark, Light;
    std::uint32_t Seed;
    float Shade; // how far the soft shading moves towards Dark or Light
    float Tufts; // the share of pixels that start a tuft
};

Colour GroundAt(const GroundTexture& g, int x, int y) {
    const float shade = PeriodicNoise(x, y, TilePeriod, 21, g.Seed) * 0.45f +
                        PeriodicNoise(x, y, TilePeriod, 9, g.Seed + 1) * 0.35f +
                        PeriodicNoise(x, y, TilePeriod, 7, g.Seed + 2) * 0.2f;
    // Dithered into a few flat steps, as pixel art shades, not a smooth gradient.
    const float stepped = shade + (Hash01(Wrap(x), Wrap(y), g.Seed + 3) - 0.5f) * 0.14f;
    Colour c = g.Base;
    if (stepped > 0.3f) {
        c = Mix(g.Base, g.Light, g.Shade);
    } else if (stepped > 0.12f) {
        c = Mix(g.Base, g.Light, g.Shade * 0.5f);
    } else if (stepped < -0.3f) {
        c = Mix(g.Base, g.Dark, g.Shade);
    } else if (stepped < -0.12f) {
        c = Mix(g.Base, g.Dark, g.Shade * 0.5f);
    }
    // A tuft: a darker blade with a lit pixel above it, in one of two shades.
    const std::uint32_t tuft = Hash(Wrap(x), Wrap(y), g.Seed + 4);
    if (static_cast<float>(tuft % 10000) < g.Tufts * 10000.0f) {
        return Mix(c, g.Dark, (tuft & 0x10000) != 0 ? 0.55f : 0.4f);
    }
    const std::uint32_t below = Hash(Wrap(x), Wrap(y + 1), g.Seed + 4);
    if (static_cast<float>(below % 10000) < g.Tufts * 10000.0f && (below & 0x20000) != 0) {
        return Mix(c, g.Light, 0.35f);
    }
    const float speck = Hash01(Wrap(x), Wrap(y), g.Seed + 5);
    if (speck > 0.93f) {
        return Mix(c, g.Light, 0.22f);
    }
    if (speck < 0.07f) {
        return Mix(c, g.Dark, 0.22f);
    }
    return c;
}

} // namespace

namespace {

// Tufts of grass, at most one in each cell of TuftCell pixels, at a different place in
// every cell: three blades, the middle one taller, in shade or, one tuft in three, lit.
// Every mark on the grass is a cluster of pixels like this, never a lone speck, since a
// speck drawn again on every tile prints a grid of dots over a whole field.
constexpr int TuftCell = 7;
static_assert(TilePeriod % TuftCell == 0, "tufts repeat with the tile");

// Whether a pixel belongs to a tuft: 0 not, 1 a tuft in shade, 2 a lit one.
int TuftPart(int x, int y) {
    constexpr int cells = TilePeriod / TuftCell;
    const int wx = Wrap(x);
    const int wy = Wrap(y);
    for (int cy = wy / TuftCell - 1; cy <= wy / TuftCell + 1; ++cy) {
        for (int cx = wx / TuftCell - 1; cx <= wx / TuftCell + 1; ++cx) {
            const int lx = (cx + cells) % cells;
            const int ly = (cy + cells) % cells;
            const std::uint32_t h = Hash(lx, ly, 311);
            if (h % 100 >= 60) {
                continue;
            }
            // The foot of the middle blade, kept a pixel inside the cell.
            const int fx = cx * TuftCell + 2 + static_cast<int>((h >> 8) % 3);
            const int fy = cy * TuftCell + 4 + static_cast<int>((h >> 12) % 2);
            const int dx = wx - fx;
            const int dy = wy - fy;
            const int shade = (h >> 20) % 3 == 0 ? 2 : 1;
            if (dx == 0 && dy <= 0 && dy >= -2) {
                return shade;
            }
            if ((dx == -1 || dx == 1) && dy == 0) {
                return shade;
            }
            if ((dx == -2 || dx == 2) && dy == -1 && ((h >> 16) & (dx < 0 ? 1 : 2)) != 0) {
                return shade;
            }
        }
    }
    return 0;
}

// Scrub on the hills: small dark bushes with a lit top, one at most in each 8-pixel cell,
// set at a different place in every cell.
bool ScrubAt(int x, int y, Colour& scrub) {
    constexpr int Cell = 8;
    const int cx = Wrap(x) / Cell;
    const int cy = Wrap(y) / Cell;
    const std::uint32_t h = Hash(cx, cy, 521);
    if (h % 100 >= 45) {
        return false;
    }
    const float bx = static_cast<float>(cx * Cell) + 2.0f + static_cast<float>((h >> 8) % 4);
    const float by = static_cast<float>(cy * Cell) + 2.0f + static_cast<float>((h >> 12) % 4);
    const float r = 1.2f + static_cast<float>((h >> 16) % 3) * 0.4f;
    const float dx = static_cast<float>(Wrap(x)) - bx;
    const float dy = static_cast<float>(Wrap(y)) - by;
    if (dx * dx + dy * dy > r * r) {
        return false;
    }
    scrub = dx + dy < -r * 0.6f ? Mix(pal::HillsScrub, pal::HillsLight, 0.35f) : pal::HillsScrub;
    return true;
}

} // namespace

Colour GrassAt(int x, int y) {
    // Broad patches of lighter and darker sward on three lattices, in flat steps.
    const float patch = PeriodicNoise(x, y, TilePeriod, 21, 301) * 0.55f +
                        PeriodicNoise(x, y, TilePeriod, 9, 302) * 0.3f +
                        PeriodicNoise(x, y, TilePeriod, 7, 303) * 0.15f;
    Colour c = pal::Grass;
    if (patch > 0.3f) {
        c = Mix(pal::Grass, pal::GrassLight, 0.62f);
    } else if (patch > 0.1f) {
        c = Mix(pal::Grass, pal::GrassLight, 0.3f);
    } else if (patch < -0.3f) {
        c = Mix(pal::Grass, pal::GrassDark, 0.75f);
    } else if (patch < -0.1f) {
        c = Mix(pal::Grass, pal::GrassDark, 0.36f);
    }
    switch (TuftPart(x, y)) {
    case 1:
        return Mix(c, pal::GrassDark, 0.8f);
    case 2:
        return Mix(c, pal::GrassLight, 0.7f);
    default:
        return c;
    }
}

Colour HillsAt(int x, int y) {
    Colour scrub = 0;
    if (ScrubAt(x, y, scrub)) {
        return scrub;
    }
    return GroundAt({pal::Hills, pal::HillsDark, pal::HillsLight, 501, 0.22f, 0.02f}, x, y);
}

Image DrawTransitionSheet(Transition transition) {
    switch (transition) {
    case Transition::GrassOnWater:
        return DrawSheet(transition, GrassOnWaterAt);
    case Transition::HillsOnGrass: {
        Image sheet = DrawSheet(transition, HillsOnGrassAt);
        PutInSpareCell(sheet, DrawBendWarning());
        return sheet;
    }
    case Transition::RocksOnHills: {
        Image sheet = DrawSheet(transition, RocksOnHillsAt);
        PutInSpareCell(sheet, DrawBarnYard());
        return sheet;
    }
    }
    return Image();
}

Image DrawTransitionMask(Transition transition) {
    // Water is solid under grass; hills and rocks are solid over what lies below them.
    const bool upperSolid = transition != Transition::GrassOnWater;
    Image mask = DrawSheet(transition, [upperSolid](const FieldSample& s, int, int) {
        return s.Upper == upperSolid ? pal::MaskSolid : pal::MaskFree;
    });
    if (transition == Transition::HillsOnGrass) {
        PutInSpareCell(mask, DrawBendWarningMask());
    }
    return mask;
}

} // namespace content::art
