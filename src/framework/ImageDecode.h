// The one decode path from BMP bytes to the kept RGBA surface of a sprite: the buffer is
// checked (AssetCheck.h), SDL decodes it, and the result is converted and colour-keyed.
#pragma once

#include <cstddef>
#include <cstdint>

struct SDL_Surface;

// The masks of the kept RGBA surface: bytes red, green, blue, alpha in memory, which is
// what glTexImage2D with GL_RGBA reads on a little-endian machine.
constexpr std::uint32_t RgbaRedMask = 0x000000FF;
constexpr std::uint32_t RgbaGreenMask = 0x0000FF00;
constexpr std::uint32_t RgbaBlueMask = 0x00FF0000;
constexpr std::uint32_t RgbaAlphaMask = 0xFF000000;

// SDL's decode of a BMP buffer as stored (no conversion, no colour key), refused unless
// BmpLooksSafe. Returns a surface the caller owns (SDL_FreeSurface), or null.
SDL_Surface* DecodeBmpAsStored(const std::uint8_t* data, std::size_t size);
// The decoded image converted to 32-bit RGBA with the masks above, colour-keyed (opaque
// pure black becomes 0x00000000). The decoded surface is left to its owner; the result is
// the caller's (SDL_FreeSurface), or null when decoded is null or cannot be converted.
SDL_Surface* ConvertToKeyedRgba(SDL_Surface* decoded);
// Turns every pixel of an RGBA surface (masks above) that is opaque pure black into
// transparent black; no other pixel changes.
void ApplyBlackColourKey(SDL_Surface* surface);
