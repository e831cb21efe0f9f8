// Drawing primitives for the generator's pixel art.
#include "art/Raster.h"

#include <algorithm>
#include <cmath>

namespace content::art {

// The same arguments give the same value on every run, so art built on it is repeatable. Negative
// coordinates are fine, as the conversion to unsigned wraps. All-zero arguments give 0.
std::uint32_t Hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
    // Rotating between the two coordinates keeps x and y from playing the same part, so swapping
    // them generally changes the result.
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float Hash01(int x, int y, std::uint32_t seed) {
    // Keeps the top 24 bits, which a float holds exactly, so the result stays below 1; the full 32
    // bits could round up to 1.0.
    return static_cast<float>(Hash(x, y, seed) >> 8) / 16777216.0f;
}

namespace {

int Wrap(int value, int period) {
    const int m = value % period;
    // The remainder takes the sign of the value, so -1 with period 8 gives -1 and is moved to 7.
    return m < 0 ? m + period : m;
}

float SmoothStep(float t) {
    // Its slope is zero at 0 and at 1, so neighbouring noise cells join without a crease; 0.25
    // becomes about 0.156.
    return t * t * (3.0f - 2.0f * t);
}

std::uint8_t Channel(Colour c, int shift) {
    return static_cast<std::uint8_t>((c >> shift) & 0xFF);
}

Colour FromChannels(float r, float g, float b) {
    const auto clamp = [](float v) {
        return static_cast<Colour>(std::lround(std::min(255.0f, std::max(0.0f, v))));
    };
    // A result that comes out black is nudged off the transparent key, so shading cannot punch
    // holes in a picture.
    return Opaque((clamp(r) << 16) | (clamp(g) << 8) | clamp(b));
}

} // namespace

// Blends random values at the corners of a grid of cells. Period and cell must be positive and
// period a multiple of cell, or the pattern will not repeat cleanly.
float PeriodicNoise(int x, int y, int period, int cell, std::uint32_t seed) {
    const int lattice = period / cell;
    const int px = Wrap(x, period);
    const int py = Wrap(y, period);
    const int ix = px / cell;
    const int iy = py / cell;
    const float fx = SmoothStep(static_cast<float>(px % cell) / static_cast<float>(cell));
    const float fy = SmoothStep(static_cast<float>(py % cell) / static_cast<float>(cell));
    const auto corner = [&](int cx, int cy) {
        // Wrapping the corner index makes the last cell share its far corners with the first: with
        // period 512 and cell 16, corner 32 is corner 0. Values run from -1 up to just below 1.
        return Hash01(Wrap(cx, lattice), Wrap(cy, lattice), seed) * 2.0f - 1.0f;
    };
    const float top = corner(ix, iy) + (corner(ix + 1, iy) - corner(ix, iy)) * fx;
    const float bottom = corner(ix, iy + 1) + (corner(ix + 1, iy + 1) - corner(ix, iy + 1)) * fx;
    return top + (bottom - top) * fy;
}

Colour Opaque(Colour c) {
    return c == palette::Transparent ? 0x010101 : c;
}

// At t = 0 the result is a and at t = 1 it is b, apart from black becoming 0x010101. Values of t
// outside that range extrapolate, and FromChannels clamps each channel.
Colour Mix(Colour a, Colour b, float t) {
    const auto mix = [&](int shift) {
        return static_cast<float>(Channel(a, shift)) +
               (static_cast<float>(Channel(b, shift)) - static_cast<float>(Channel(a, shift))) * t;
    };
    return FromChannels(mix(16), mix(8), mix(0));
}

Colour Scale(Colour c, float factor) {
    return FromChannels(static_cast<float>(Channel(c, 16)) * factor,
                        static_cast<float>(Channel(c, 8)) * factor,
                        static_cast<float>(Channel(c, 0)) * factor);
}

bool Inside(const Image& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.Width && y < image.Height;
}

void Plot(Image& image, int x, int y, Colour c) {
    // Dropping outside pixels here lets the shapes built on Plot hang over the image's edge.
    if (Inside(image, x, y)) {
        image.At(x, y) = c;
    }
}

void FillRect(Image& image, int x, int y, int w, int h, Colour c) {
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            Plot(image, i, j, c);
        }
    }
}

void FillEllipse(Image& image, float cx, float cy, float rx, float ry, Colour c) {
    // Also keeps the divisions by the radii below from dividing by zero.
    if (rx <= 0.0f || ry <= 0.0f) {
        return;
    }
    const int x0 = static_cast<int>(std::floor(cx - rx));
    const int x1 = static_cast<int>(std::ceil(cx + rx));
    const int y0 = static_cast<int>(std::floor(cy - ry));
    const int y1 = static_cast<int>(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Tests the pixel's centre, so a very small ellipse lying between centres draws
            // nothing.
            const float dx = (static_cast<float>(x) + 0.5f - cx) / rx;
            const float dy = (static_cast<float>(y) + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) {
                Plot(image, x, y, c);
            }
        }
    }
}

void FillDisc(Image& image, float cx, float cy, float r, Colour c) {
    FillEllipse(image, cx, cy, r, r, c);
}

void ThickLine(Image& image, float x0, float y0, float x1, float y1, float radius, Colour c) {
    const float length = std::hypot(x1 - x0, y1 - y0);
    // Discs at most half a pixel apart leave no gaps: a length of 10 gives 20 steps and 21 discs.
    // The minimum of one avoids 0 / 0 when both ends coincide.
    const int steps = std::max(1, static_cast<int>(std::ceil(length * 2.0f)));
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        FillDisc(image, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, radius, c);
    }
}

void Outline(Image& image, Colour c) {
    // Neighbours are read from this copy; reading the image itself would let fresh outline pixels
    // spread the line further.
    const Image source = image;
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            if (source.At(x, y) != palette::Transparent) {
                continue;
            }
            // Diagonal neighbours do not count, and a shape touching the image's border gets no
            // line on that side.
            const bool touches =
                (x > 0 && source.At(x - 1, y) != palette::Transparent) ||
                (x + 1 < image.Width && source.At(x + 1, y) != palette::Transparent) ||
                (y > 0 && source.At(x, y - 1) != palette::Transparent) ||
                (y + 1 < image.Height && source.At(x, y + 1) != palette::Transparent);
            if (touches) {
                image.At(x, y) = c;
            }
        }
    }
}

void Blit(Image& target, const Image& source, int x, int y, int scale) {
    for (int j = 0; j < source.Height; ++j) {
        for (int i = 0; i < source.Width; ++i) {
            const Colour c = source.At(i, j);
            // Transparent source pixels leave the target as it was; the others become squares of
            // scale by scale pixels, clipped at the target's edges.
            if (c != palette::Transparent) {
                FillRect(target, x + i * scale, y + j * scale, scale, scale, c);
            }
        }
    }
}

void Extrude(Image& image, int depth, Colour c) {
    // Offsets are taken from the original shape, so pixels added in one pass are not extruded
    // again by the next.
    const Image source = image;
    for (int d = depth; d >= 1; --d) {
        for (int y = 0; y < image.Height; ++y) {
            for (int x = 0; x < image.Width; ++x) {
                // Fills only empty pixels down and to the right, so the face of the shape is never
                // painted over. With depth 3, a pixel at (5, 5) can colour (8, 8), (7, 7) and (6,
                // 6).
                if (source.At(x, y) != palette::Transparent && Inside(image, x + d, y + d) &&
                    image.At(x + d, y + d) == palette::Transparent) {
                    image.At(x + d, y + d) = c;
                }
            }
        }
    }
}

void Recolour(Image& image, Colour from, Colour to) {
    // Matches the exact colour alone, so blended shades close to it stay as they are.
    std::replace(image.Pixels.begin(), image.Pixels.end(), from, to);
}

} // namespace content::art
