// Checks of image and sound files before SDL decodes them. SDL 1.2's own decoders trust
// their headers (a sample rate of 0, a bit count above 32 or a 4 GB data chunk crash or
// exhaust them), and players replace game files, so the loaders only pass on buffers that
// these checks accept; a refused buffer is treated like an empty file.
#pragma once

#include <cstddef>
#include <cstdint>

struct SDL_Surface;

// Largest width or height of an image the game accepts, in pixels.
constexpr std::int32_t MaxImageSide = 4096;

// True when SDL's BMP decoder can be given the buffer: the header, every mask, the
// palette and all pixel rows lie inside it, and every palette index of the pixels names
// an entry of the file's palette.
bool BmpLooksSafe(const std::uint8_t* data, std::size_t size);
// True when the buffer is a plain PCM RIFF WAVE with 1 or 2 channels of 8 or 16 bits at
// 8000 to 96000 Hz, whose chunks the mixer walks without leaving the buffer.
bool WavLooksSafe(const std::uint8_t* data, std::size_t size);

// The masks of the kept RGBA surface: bytes red, green, blue, alpha in memory.
constexpr std::uint32_t RgbaRedMask = 0x000000FF;
constexpr std::uint32_t RgbaGreenMask = 0x0000FF00;
constexpr std::uint32_t RgbaBlueMask = 0x00FF0000;
constexpr std::uint32_t RgbaAlphaMask = 0xFF000000;

// Decodes a BMP buffer the way every image of the game is decoded: refused unless
// BmpLooksSafe, then SDL's decoder, conversion to 32-bit RGBA with the masks above, and
// the colour key (opaque pure black becomes 0x00000000). Returns a surface the caller
// owns (SDL_FreeSurface), or null when the buffer is refused or cannot be decoded.
// Needs no video mode, so it runs without a window.
SDL_Surface* DecodeBmpRgba(const std::uint8_t* data, std::size_t size);
// Turns every pixel of an RGBA surface (masks above) that is opaque pure black into
// transparent black; no other pixel changes.
void ApplyBlackColourKey(SDL_Surface* surface);
