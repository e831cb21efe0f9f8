// Checks of image and sound files before SDL decodes them. SDL 1.2's own decoders trust
// their headers (a sample rate of 0, a bit count above 32 or a 4 GB data chunk crash or
// exhaust them), and players replace game files, so the loaders only pass on buffers that
// these checks accept; a refused buffer is treated like an empty file.
#pragma once

#include <cstddef>
#include <cstdint>

bool BmpLooksSafe(const std::uint8_t* data, std::size_t size);
bool WavLooksSafe(const std::uint8_t* data, std::size_t size);
