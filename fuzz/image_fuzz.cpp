// Fuzzes the image path: any bytes as an unscrambled image file go through the loaders
// every screen uses (whole sprite, one cell, a sheet) and, when SDL accepts them, give
// kept RGBA surfaces of the promised size and format with black keyed out.
//
// There is no window: the loaders' GL calls go to the dispatcher's no-op entries, which
// leaves every texture name 0, and the surfaces are all that is checked.
#include "FuzzSupport.h"

#include "common/AssetCheck.h"
#include "common/TrackFormat.h"
#include "framework/Framework.h"
#include "framework/ImageDecode.h"

#include <SDL/SDL.h>

namespace {

const char* const ImageFile = "sprites/fuzz.dat";

// A kept surface is 32-bit RGBA, as big as the sprite says, with no opaque black left.
void CheckSprite(const Sprite& sprite, std::int32_t width, std::int32_t height) {
    if (sprite.Surface == nullptr) {
        return;
    }
    const SDL_Surface* const s = sprite.Surface;
    Require(s->format->BitsPerPixel == 32 && s->format->Rmask == RgbaRedMask &&
                s->format->Amask == RgbaAlphaMask,
            "kept surface is not RGBA");
    Require(s->w == sprite.Width && s->h == sprite.Height, "sprite size differs from surface");
    Require(width < 0 || (s->w == width && s->h == height), "cell has the wrong size");
    Require(s->w >= 1 && s->w <= MaxImageSide && s->h >= 1 && s->h <= MaxImageSide,
            "image size out of bounds");
    const auto* const bytes = static_cast<const std::uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        const auto* const row = reinterpret_cast<const std::uint32_t*>(bytes + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Require(row[x] != RgbaAlphaMask, "opaque black left in a kept surface");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterScratchDir("woolrun-fuzz-image");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteInput(ImageFile, data, size, true);

    Sprite whole;
    TGame::LoadSprite(ImageFile, false, whole);
    Require(whole.Surface == nullptr || BmpLooksSafe(data, size), "a refused image made a sprite");
    CheckSprite(whole, -1, -1);
    TGame::ReleaseSprite(whole);

    // A cell that reaches past a small image, as the sheets' last cells may.
    Sprite cell;
    TGame::LoadSpriteCell(ImageFile, 1, 1, 48, 40, cell);
    CheckSprite(cell, 48, 40);
    TGame::ReleaseSprite(cell);

    // The road sheet's shape: 6 columns, 4 rows of 64-pixel cells.
    SpriteSheet sheet{};
    TGame::LoadSpriteSheet(ImageFile, RoadSheetColumns, RoadSheetRows, sheet);
    for (auto& column : sheet) {
        for (Sprite& sprite : column) {
            CheckSprite(sprite, TileSize, TileSize);
            TGame::ReleaseSprite(sprite);
        }
    }
    return 0;
}
