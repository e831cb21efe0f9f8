// SDL's BMP decoder behind the game's header checks, and the conversion of what it gives
// to the kept RGBA surface with pure black transparent.
#include "framework/ImageDecode.h"

#include "common/AssetCheck.h"

#include <SDL/SDL.h>

void ApplyBlackColourKey(SDL_Surface* surface) {
    if (surface == nullptr || surface->format->BytesPerPixel != 4) {
        return;
    }
    const Uint32 opaqueBlack = SDL_MapRGBA(surface->format, 0, 0, 0, 255);
    const Uint32 clearBlack = SDL_MapRGBA(surface->format, 0, 0, 0, 0);
    const bool mustLock = SDL_MUSTLOCK(surface);
    if (mustLock && SDL_LockSurface(surface) != 0) {
        return;
    }
    auto* const base = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        auto* const row =
            reinterpret_cast<Uint32*>(base + static_cast<std::size_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if (row[x] == opaqueBlack) {
                row[x] = clearBlack;
            }
        }
    }
    if (mustLock) {
        SDL_UnlockSurface(surface);
    }
}

SDL_Surface* DecodeBmpAsStored(const std::uint8_t* data, std::size_t size) {
    if (!BmpLooksSafe(data, size)) {
        return nullptr;
    }
    // SDL_RWFromMem takes a non-const pointer but only reads through it.
    SDL_RWops* const stream =
        SDL_RWFromMem(const_cast<std::uint8_t*>(data), static_cast<int>(size));
    if (stream == nullptr) {
        return nullptr;
    }
    return SDL_LoadBMP_RW(stream, 1);
}

SDL_Surface* ConvertToKeyedRgba(SDL_Surface* decoded) {
    if (decoded == nullptr) {
        return nullptr;
    }
    // The target format: the decoded one at 32 bits with the RGBA masks, and without its
    // palette (a palette on a 32-bit target makes SDL_ConvertSurface write through a
    // palette the new surface does not have).
    SDL_PixelFormat format = *decoded->format;
    format.palette = nullptr;
    format.BitsPerPixel = 32;
    format.BytesPerPixel = 4;
    format.Rmask = RgbaRedMask;
    format.Gmask = RgbaGreenMask;
    format.Bmask = RgbaBlueMask;
    format.Amask = RgbaAlphaMask;
    SDL_Surface* const converted = SDL_ConvertSurface(decoded, &format, 0);
    ApplyBlackColourKey(converted);
    return converted;
}
