// Checks of image and sound files before SDL decodes them. SDL 1.2's own decoders trust
// their headers (a sample rate of 0, a bit count above 32 or a 4 GB data chunk crash or
// exhaust them), and players replace game files, so the loaders only pass on buffers that
// these checks accept; a refused buffer is treated like an empty file.
#pragma once

#include <cstddef>
#include <cstdint>

// Largest width or height of an image the game accepts, in pixels.
constexpr std::int32_t MaxImageSide = 4096;

// True when SDL's BMP decoder can be given the buffer: the header, every mask, the
// palette and all pixel rows lie inside it, and every palette index of the pixels names
// an entry of the file's palette.
bool BmpLooksSafe(const std::uint8_t* data, std::size_t size);
// True when the buffer is a plain PCM RIFF WAVE with 1 or 2 channels of 8 or 16 bits at
// 8000 to 96000 Hz, whose chunks the mixer walks without leaving the buffer.
bool WavLooksSafe(const std::uint8_t* data, std::size_t size);

// Why BmpLooksSafe or WavLooksSafe refuses a buffer, in a line for a report; null when
// the buffer is accepted.
const char* BmpRefusal(const std::uint8_t* data, std::size_t size);
const char* WavRefusal(const std::uint8_t* data, std::size_t size);
