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
#include "Art.h"
#include "TileLayout.h"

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
    const float depth = PeriodicNoise(x, y, TilePeriod, 9, 401);
    Colour c = pal::Water;
    if (depth < -0.5f || (depth < -0.35f && ((Wrap(x) + Wrap(y)) & 1) == 0)) {
        c = Mix(pal::Water, pal::WaterDeep, 0.6f); // faint dithered patches of deeper water
    }
    // Short horizontal ripples, each three pixels long, with a darker trough under them.
    for (int k = 0; k < 3; ++k) {
        if (Hash01(Wrap(x - k), Wrap(y), 402) < 0.022f) {
            return pal::WaterRipple;
        }
    }
    for (int k = 0; k < 3; ++k) {
        if (Hash01(Wrap(x - k), Wrap(y - 1), 402) < 0.022f) {
            return pal::WaterDeep;
        }
    }
    return c;
}

Colour RocksAt(int x, int y) {
    const float n = PeriodicNoise(x, y, TilePeriod, 9, 601);
    // Two lattices, so that the cracks wander instead of following lattice lines.
    const float crack = PeriodicNoise(x, y, TilePeriod, 21, 602) * 0.6f +
                        PeriodicNoise(x, y, TilePeriod, 7, 605) * 0.4f;
    if (std::fabs(crack) < 0.03f) {
        return pal::RocksDark;
    }
    if (std::fabs(crack) < 0.06f && crack > 0.0f) {
        return pal::RocksLight; // the lit lip of a crack
    }
    if (n > 0.45f) {
        return Mix(pal::Rocks, pal::RocksLight, 0.5f);
    }
    if (n < -0.5f) {
        return Mix(pal::Rocks, pal::RocksDark, 0.35f);
    }
    return Hash01(Wrap(x), Wrap(y), 603) < 0.05f ? pal::RocksDark : pal::Rocks;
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
    if (s.Distance > -4.0f + j && s.Lit < -0.2f) {
        return Mix(pal::GrassDark, pal::NearBlack, 0.15f); // shadow cast on the grass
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

template <typename CellPixel> Image DrawSheet(Transition transition, CellPixel&& pixel) {
    Image sheet(4 * TileSize, 4 * TileSize);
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

Colour GrassAt(int x, int y) {
    // Broad, faint patches and fine speckle only: anything bolder would show the tile's
    // repeat every 63 pixels across a field.
    const float patch = PeriodicNoise(x, y, TilePeriod, 21, 301) * 0.6f +
                        PeriodicNoise(x, y, TilePeriod, 9, 302) * 0.4f;
    Colour c = pal::Grass;
    if (patch > 0.28f) {
        c = Mix(pal::Grass, pal::GrassLight, 0.3f);
    } else if (patch < -0.3f) {
        c = Mix(pal::Grass, pal::GrassDark, 0.25f);
    }
    const float h = Hash01(Wrap(x), Wrap(y), 303);
    if (h < 0.035f) {
        return Mix(pal::Grass, pal::GrassDark, 0.8f); // a blade of a tuft
    }
    if (Hash01(Wrap(x), Wrap(y + 1), 303) < 0.035f) {
        return pal::GrassLight; // its lit tip
    }
    if (h > 0.9f) {
        return Mix(c, pal::GrassLight, 0.45f);
    }
    if (h > 0.8f) {
        return Mix(c, pal::GrassDark, 0.3f);
    }
    return c;
}

Colour HillsAt(int x, int y) {
    const float patch = PeriodicNoise(x, y, TilePeriod, 21, 501) * 0.6f +
                        PeriodicNoise(x, y, TilePeriod, 9, 502) * 0.4f;
    Colour c = pal::Hills;
    if (patch > 0.3f) {
        c = Mix(pal::Hills, pal::HillsLight, 0.3f);
    } else if (patch < -0.3f) {
        c = Mix(pal::Hills, pal::HillsDark, 0.25f);
    }
    const float h = Hash01(Wrap(x), Wrap(y), 503);
    if (h < 0.03f) {
        return pal::HillsDark; // a stone or a dry tuft
    }
    if (Hash01(Wrap(x), Wrap(y + 1), 503) < 0.03f) {
        return pal::HillsLight;
    }
    if (h > 0.88f) {
        return Mix(c, pal::HillsLight, 0.35f);
    }
    return c;
}

Image DrawTransitionSheet(Transition transition) {
    switch (transition) {
    case Transition::GrassOnWater:
        return DrawSheet(transition, GrassOnWaterAt);
    case Transition::HillsOnGrass:
        return DrawSheet(transition, HillsOnGrassAt);
    case Transition::RocksOnHills:
        return DrawSheet(transition, RocksOnHillsAt);
    }
    return Image();
}

Image DrawTransitionMask(Transition transition) {
    // Water is solid under grass; hills and rocks are solid over what lies below them.
    const bool upperSolid = transition != Transition::GrassOnWater;
    return DrawSheet(transition, [upperSolid](const FieldSample& s, int, int) {
        return s.Upper == upperSolid ? pal::MaskSolid : pal::MaskFree;
    });
}

} // namespace content::art
