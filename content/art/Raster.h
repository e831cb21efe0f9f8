// Drawing primitives for the generator's pixel art: filled shapes, outlines, shading and a
// small deterministic hash for texture noise. Everything draws into a content::Image whose
// pure black pixels are transparent in the game.
#pragma once

#include "DataWriter.h"
#include "art/Palette.h"

#include <cstdint>

namespace content::art {

using palette::Colour;

// A well-mixed 32-bit hash of a pixel position and a seed; the generator's only source of
// "randomness", so every run draws the same pictures.
std::uint32_t Hash(int x, int y, std::uint32_t seed);
// Hash scaled to 0 <= value < 1.
float Hash01(int x, int y, std::uint32_t seed);

// Smooth value noise that repeats every `period` pixels in both directions, on a lattice of
// `cell` pixels (period must be a multiple of cell). Values lie in -1..1.
float PeriodicNoise(int x, int y, int period, int cell, std::uint32_t seed);

// Colour arithmetic. The results never come out pure black, which would turn transparent.
Colour Mix(Colour a, Colour b, float t);
Colour Scale(Colour c, float factor);
Colour Opaque(Colour c);

bool Inside(const Image& image, int x, int y);
void Plot(Image& image, int x, int y, Colour c);
void FillRect(Image& image, int x, int y, int w, int h, Colour c);
// Pixels whose centre lies inside the ellipse centred at (cx, cy) with radii rx, ry.
void FillEllipse(Image& image, float cx, float cy, float rx, float ry, Colour c);
void FillDisc(Image& image, float cx, float cy, float r, Colour c);
// A line of round dots of the given radius from (x0, y0) to (x1, y1).
void ThickLine(Image& image, float x0, float y0, float x1, float y1, float radius, Colour c);
// Every transparent pixel that touches a drawn pixel (4-neighbourhood) takes colour c.
void Outline(Image& image, Colour c);
// Copies the non-transparent pixels of source with its top-left corner at (x, y), each
// source pixel becoming a scale x scale block.
void Blit(Image& target, const Image& source, int x, int y, int scale = 1);
// Lays copies of the drawn pixels in colour c under them, 1 to depth pixels to the right
// and down: the solid side of raised letters.
void Extrude(Image& image, int depth, Colour c);
// Replaces every pixel of colour `from` by `to`.
void Recolour(Image& image, Colour from, Colour to);

} // namespace content::art
