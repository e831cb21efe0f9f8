// Decoding a BMP buffer in one call, for the tests and the fuzzers that look at images
// without a window.
#pragma once

#include "framework/ImageDecode.h"

#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>

// Decodes a BMP buffer the way every image of the game is decoded: DecodeBmpAsStored,
// then ConvertToKeyedRgba. Returns a surface the caller owns (SDL_FreeSurface), or null when
// the buffer is refused or cannot be decoded. Needs no video mode.
inline SDL_Surface* DecodeBmpRgba(const std::uint8_t* data, std::size_t size) {
    SDL_Surface* const decoded = DecodeBmpAsStored(data, size);
    SDL_Surface* const converted = ConvertToKeyedRgba(decoded);
    SDL_FreeSurface(decoded);
    return converted;
}
