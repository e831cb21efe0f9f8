// Turning data files into textures, kept surfaces and sound chunks, and releasing them.
//
// Every image becomes a 32-bit RGBA surface (bytes in memory red, green, blue, alpha) in
// which pure black is transparent; the surface stays with the sprite because the race
// reads its alpha bytes for collisions. Buffers are checked before SDL decodes them, and a
// refused or undecodable buffer counts as an empty file: the sprite is left untouched, the
// chunk is null.
#include "common/AssetCheck.h"
#include "common/TrackFormat.h"
#include "framework/Framework.h"
#include "framework/ImageDecode.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace {

// Sheets are cut into cells of this size.
constexpr std::int32_t SheetCell = TileSize;
constexpr std::int32_t SheetMax = 8;

// Frees a surface SDL gave us when the owner goes out of scope, unless released.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The image in the buffer as SDL decodes it, or null when the checker refuses it or SDL
// cannot decode it.
SurfacePtr DecodeStored(const std::vector<std::uint8_t>& buffer) {
    return SurfacePtr(DecodeBmpAsStored(buffer.data(), buffer.size()));
}

// A texture of the surface's exact size, uploaded once, with no mipmaps.
GLuint MakeTexture(const SDL_Surface& surface, bool filter) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLint filtering = filter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filtering);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filtering);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are pitch bytes apart; for 4-byte pixels that is always the width times 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, surface.w, surface.h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 surface.pixels);
    return texture;
}

// Hands the keyed surface over to a sprite, with its texture.
Sprite MakeSprite(SurfacePtr keyed, bool filter) {
    Sprite sprite;
    sprite.Texture = MakeTexture(*keyed, filter);
    sprite.Width = keyed->w;
    sprite.Height = keyed->h;
    sprite.Surface = keyed.release();
    return sprite;
}

// The part of the span [start, start + length) that lies within [0, limit), as its first
// position and its length (0 when they do not meet). 64-bit, so that no cell position can
// overflow on the way.
struct Span {
    std::int64_t First = 0;
    std::int64_t Length = 0;
};
Span ClipSpan(std::int64_t start, std::int64_t length, std::int64_t limit) {
    const std::int64_t first = std::max<std::int64_t>(start, 0);
    const std::int64_t end = std::min(start + length, limit);
    return end > first ? Span{first, end - first} : Span{first, 0};
}

// One cell of the decoded image as a kept surface. The cell starts transparent black, so
// the part of a rectangle that reaches past the image, on any side, stays transparent;
// copied pixels get alpha 255, since the decoded image has no alpha of its own. The
// rectangle is clipped here rather than by SDL, whose 16-bit rectangles would wrap a
// position far to the left or above; a cell wholly outside copies nothing.
SurfacePtr CutCell(SDL_Surface& image, std::int32_t column, std::int32_t row, std::int32_t w,
                   std::int32_t h) {
    SurfacePtr cell(SDL_CreateRGBSurface(image.flags, w, h, 32, RgbaRedMask, RgbaGreenMask,
                                         RgbaBlueMask, RgbaAlphaMask));
    if (cell == nullptr) {
        return nullptr;
    }
    const std::int64_t left = static_cast<std::int64_t>(column) * w;
    const std::int64_t top = static_cast<std::int64_t>(row) * h;
    const Span across = ClipSpan(left, w, image.w);
    const Span down = ClipSpan(top, h, image.h);
    if (across.Length > 0 && down.Length > 0) {
        // Both rectangles lie within surfaces SDL made, so every field fits.
        SDL_Rect source{static_cast<Sint16>(across.First), static_cast<Sint16>(down.First),
                        static_cast<Uint16>(across.Length), static_cast<Uint16>(down.Length)};
        SDL_Rect target{static_cast<Sint16>(across.First - left),
                        static_cast<Sint16>(down.First - top), static_cast<Uint16>(across.Length),
                        static_cast<Uint16>(down.Length)};
        SDL_UpperBlit(&image, &source, cell.get(), &target);
    }
    // The cell is made in the kept format already, so converting it again would only copy
    // it; the colour key is all that is left to do.
    ApplyBlackColourKey(cell.get());
    return cell;
}

// A cell that SDL can make and name: its size, and how far right and down it starts, must
// fit SDL's 16-bit rectangles (sizes 1 to 32767, positions up to 32767). Anything larger
// makes no sprite, rather than a rectangle that wraps round to some other part of the
// image; the game's sheets and cells are a few hundred pixels at most. A cell to the left
// of or above the image is fine: CutCell clips it, and it comes out transparent.
bool CellFits(std::int32_t column, std::int32_t row, std::int32_t w, std::int32_t h) {
    constexpr std::int64_t Limit = 32767;
    return w > 0 && h > 0 && w <= Limit && h <= Limit &&
           static_cast<std::int64_t>(column) * w <= Limit &&
           static_cast<std::int64_t>(row) * h <= Limit;
}

// Textures belong to the GL context, which goes with SDL video: once SDL has shut video
// down there is nothing left to delete.
bool GlContextAlive() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetVideoSurface() != nullptr;
}

// Decoded sounds, each shared by every sample loaded from the same bytes. The intro and
// every race load the same music and effects: one decoded copy of each, however many
// samples use it, keeps a long tune from taking its size again in every race. Each sample
// gets a chunk record of its own (its own volume) that borrows the decoded samples, as
// the race's engine window does; the decoded chunk goes with the last of them.
struct SharedSound {
    DataFingerprint Print;
    Mix_Chunk* Decoded;
    int Users;
};
std::vector<SharedSound>& SharedSounds() {
    static std::vector<SharedSound> sounds;
    return sounds;
}

SharedSound* FindSharedSound(const DataFingerprint& print) {
    for (SharedSound& sound : SharedSounds()) {
        if (sound.Print == print) {
            return &sound;
        }
    }
    return nullptr;
}

// A chunk record of its own over a shared decoded sound. Mix_FreeChunk frees only the
// record, since it does not own the samples.
Mix_Chunk* BorrowSound(SharedSound& sound) {
    auto* const chunk = static_cast<Mix_Chunk*>(std::malloc(sizeof(Mix_Chunk)));
    if (chunk == nullptr) {
        return nullptr;
    }
    chunk->allocated = 0;
    chunk->abuf = sound.Decoded->abuf;
    chunk->alen = sound.Decoded->alen;
    chunk->volume = MIX_MAX_VOLUME;
    ++sound.Users;
    return chunk;
}

// Decodes a WAV file's bytes exactly as Mix_LoadWAV_RW does: SDL's WAV reader, then SDL's
// converter to the mixer's format, the length cut to whole sample frames first. Unlike the
// mixer it lets the file's bytes go as soon as SDL has read them, and converts in place
// when the conversion keeps the length (8-bit unsigned to the mixer's signed 8 bits), so a
// long tune is never held three times over while it loads. Null without an open mixer, or
// when SDL cannot read or convert the sound.
Mix_Chunk* DecodeWav(std::vector<std::uint8_t> file) {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
        return nullptr;
    }
    SDL_RWops* const stream = SDL_RWFromMem(file.data(), static_cast<int>(file.size()));
    if (stream == nullptr) {
        return nullptr;
    }
    SDL_AudioSpec wave{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(stream, 1, &wave, &samples, &length) == nullptr) {
        return nullptr;
    }
    std::vector<std::uint8_t>().swap(file);
    if (wave.format != format || wave.channels != channels || wave.freq != frequency) {
        SDL_AudioCVT convert{};
        if (SDL_BuildAudioCVT(&convert, wave.format, wave.channels, wave.freq, format,
                              static_cast<Uint8>(channels), frequency) < 0) {
            SDL_FreeWAV(samples);
            return nullptr;
        }
        const int frameBytes = ((wave.format & 0xFF) / 8) * wave.channels;
        convert.len = static_cast<int>(length & ~static_cast<Uint32>(frameBytes - 1));
        if (convert.len_mult == 1) {
            convert.buf = samples;
        } else {
            convert.buf = static_cast<Uint8*>(
                SDL_calloc(1, static_cast<std::size_t>(convert.len) * convert.len_mult));
            if (convert.buf == nullptr) {
                SDL_FreeWAV(samples);
                return nullptr;
            }
            SDL_memcpy(convert.buf, samples, length);
            SDL_FreeWAV(samples);
        }
        if (SDL_ConvertAudio(&convert) < 0) {
            SDL_free(convert.buf);
            return nullptr;
        }
        samples = convert.buf;
        length = static_cast<Uint32>(convert.len_cvt);
    }
    auto* const chunk = static_cast<Mix_Chunk*>(std::malloc(sizeof(Mix_Chunk)));
    if (chunk == nullptr) {
        SDL_free(samples);
        return nullptr;
    }
    // Allocated: Mix_FreeChunk frees the samples with the record.
    chunk->allocated = 1;
    chunk->abuf = samples;
    chunk->alen = length;
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

// A sample's chunk record over the decoded sound of a file's bytes, known from now on by
// the file's fingerprint.
Mix_Chunk* LoadSharedSound(const DataFingerprint& print, std::vector<std::uint8_t> buffer) {
    Mix_Chunk* const decoded = DecodeWav(std::move(buffer));
    if (decoded == nullptr) {
        return nullptr;
    }
    std::vector<SharedSound>& sounds = SharedSounds();
    sounds.push_back({print, decoded, 0});
    Mix_Chunk* const chunk = BorrowSound(sounds.back());
    if (chunk == nullptr) {
        Mix_FreeChunk(decoded);
        sounds.pop_back();
    }
    return chunk;
}

// Frees a sample's chunk record, and the decoded sound with its last user.
void FreeSoundChunk(Mix_Chunk* chunk) {
    std::vector<SharedSound>& sounds = SharedSounds();
    const auto shared = std::find_if(sounds.begin(), sounds.end(), [chunk](const SharedSound& s) {
        return chunk->allocated == 0 && s.Decoded->abuf == chunk->abuf;
    });
    // Mix_FreeChunk halts any channel still playing this record before freeing it.
    Mix_FreeChunk(chunk);
    if (shared != sounds.end() && --shared->Users == 0) {
        Mix_FreeChunk(shared->Decoded);
        sounds.erase(shared);
    }
}

} // namespace

bool SpritePixelShows(const Sprite& sprite, std::int32_t x, std::int32_t y) {
    const SDL_Surface* const surface = sprite.Surface;
    if (surface == nullptr || surface->pixels == nullptr || surface->format == nullptr ||
        surface->format->BytesPerPixel != 4) {
        return false;
    }
    if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) {
        return false;
    }
    // Through the surface's own format, not at a fixed byte: the kept surfaces hold the
    // alpha in byte 3 only on a little-endian machine.
    const auto* const pixels = static_cast<const std::uint8_t*>(surface->pixels);
    std::uint32_t pixel = 0;
    std::memcpy(&pixel,
                pixels + static_cast<std::size_t>(y) * surface->pitch +
                    static_cast<std::size_t>(x) * 4,
                sizeof pixel);
    return (pixel & surface->format->Amask) != 0;
}

bool MixerOpen() {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    return SDL_WasInit(SDL_INIT_AUDIO) != 0 && Mix_QuerySpec(&frequency, &format, &channels) != 0;
}

void TGame::LoadSprite(const std::string& fileName, bool filter, Sprite& sprite) {
    const std::vector<std::uint8_t> buffer = ReadDataFile(fileName);
    // The decoded image is freed only after the sprite is made, as the sheet loaders free
    // theirs after cutting: freeing it before the upload let resident memory creep by
    // about 2 MB over 200 races (the heap is reused differently), which the soak test sees.
    const SurfacePtr image = DecodeStored(buffer);
    SurfacePtr converted(ConvertToKeyedRgba(image.get()));
    if (converted == nullptr) {
        return;
    }
    sprite = MakeSprite(std::move(converted), filter);
}

void TGame::LoadSpriteCell(const std::string& fileName, std::int32_t column, std::int32_t row,
                           std::int32_t cellWidth, std::int32_t cellHeight, Sprite& sprite) {
    const std::vector<std::uint8_t> buffer = ReadDataFile(fileName);
    const SurfacePtr image = DecodeStored(buffer);
    if (image == nullptr || !CellFits(column, row, cellWidth, cellHeight)) {
        return;
    }
    SurfacePtr cell = CutCell(*image, column, row, cellWidth, cellHeight);
    if (cell != nullptr) {
        sprite = MakeSprite(std::move(cell), true);
    }
}

void TGame::LoadSpriteSheet(const std::string& fileName, std::int32_t columns, std::int32_t rows,
                            SpriteSheet& sheet) {
    // A sheet has 8 x 8 entries; larger counts would write past them.
    columns = std::min(columns, SheetMax);
    rows = std::min(rows, SheetMax);
    if (columns <= 0 || rows <= 0) {
        return;
    }
    // The file is read and decoded once and every cell cut from the one image: the same
    // textures and surfaces as loading each cell on its own, without reading the file
    // columns x rows times.
    const std::vector<std::uint8_t> buffer = ReadDataFile(fileName);
    const SurfacePtr image = DecodeStored(buffer);
    if (image == nullptr) {
        return;
    }
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            SurfacePtr cell = CutCell(*image, c, r, SheetCell, SheetCell);
            if (cell != nullptr) {
                sheet[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] =
                    MakeSprite(std::move(cell), true);
            }
        }
    }
}

void TGame::MakeSpriteGrid(const Sprite& sprite, std::int32_t originX, std::int32_t originY,
                           std::int32_t cellWidth, std::int32_t cellHeight, SpriteGrid& grid) {
    grid.Image = sprite;
    grid.OriginX = originX;
    grid.OriginY = originY;
    grid.CellWidth = cellWidth;
    grid.CellHeight = cellHeight;
}

void TGame::LoadSound(const std::string& fileName, std::int32_t channel, SoundSample& sample) {
    // A sound some sample holds decoded already is recognised from its file read in pieces,
    // without holding its bytes: a race would otherwise read the whole tune again only to
    // find the intro's copy. Its errors are those of ReadDataFile.
    const DataFingerprint print = DataFileFingerprint(fileName);
    sample.Channel = channel;
    sample.Chunk = nullptr;
    if (print.Size == 0) {
        return;
    }
    if (SharedSound* const known = FindSharedSound(print)) {
        sample.Chunk = BorrowSound(*known);
        return;
    }
    std::vector<std::uint8_t> buffer = ReadDataFile(fileName);
    if (buffer.empty() || !WavLooksSafe(buffer.data(), buffer.size())) {
        return;
    }
    sample.Chunk = LoadSharedSound(print, std::move(buffer));
}

void TGame::ReleaseSprite(Sprite& sprite) {
    if (sprite.Texture != 0 && GlContextAlive()) {
        const GLuint texture = sprite.Texture;
        glDeleteTextures(1, &texture);
    }
    if (sprite.Surface != nullptr) {
        SDL_FreeSurface(sprite.Surface);
    }
    sprite = Sprite();
}

void TGame::ReleaseSound(SoundSample& sample) {
    if (sample.Chunk != nullptr) {
        FreeSoundChunk(sample.Chunk);
    }
    sample.Chunk = nullptr;
}

void TGame::PlaySample(const SoundSample& sample, int loops) {
    if (sample.Chunk != nullptr) {
        Mix_PlayChannelTimed(sample.Channel, sample.Chunk, loops, -1);
    }
}

void TGame::SetSampleVolume(const SoundSample& sample, int volume) {
    if (sample.Chunk != nullptr) {
        Mix_VolumeChunk(sample.Chunk, volume);
    }
}

AssetOwner::~AssetOwner() {
    ReleaseAll();
}

const Sprite& AssetOwner::Keep(const Sprite& sprite) {
    if (sprite.Texture != 0 || sprite.Surface != nullptr) {
        Sprites.push_back(sprite);
    }
    return sprite;
}

const SpriteSheet& AssetOwner::Keep(const SpriteSheet& sheet) {
    for (const auto& column : sheet) {
        for (const Sprite& sprite : column) {
            Keep(sprite);
        }
    }
    return sheet;
}

const SoundSample& AssetOwner::Keep(const SoundSample& sample) {
    if (sample.Chunk != nullptr) {
        Chunks.push_back(sample.Chunk);
    }
    return sample;
}

const Sprite& AssetOwner::LoadSprite(const DataSet::TDataFile& file, bool filter, Sprite& sprite) {
    TGame::LoadSprite(file.Name, filter, sprite);
    return Keep(sprite);
}

const SpriteSheet& AssetOwner::LoadSpriteSheet(const DataSet::TDataFile& file, SpriteSheet& sheet) {
    TGame::LoadSpriteSheet(file.Name, file.Grid.Columns, file.Grid.Rows, sheet);
    return Keep(sheet);
}

const SoundSample& AssetOwner::LoadSound(const DataSet::TDataFile& file,
                                         const audio::TSoundUse& use, SoundSample& sample) {
    TGame::LoadSound(file.Name, use.Channel, sample);
    Keep(sample);
    TGame::SetSampleVolume(sample, use.Volume);
    return sample;
}

void AssetOwner::LoadFont(const DataSet::TDataFile& file, Sprite& font, SpriteGrid& grid) {
    LoadSprite(file, false, font);
    TGame::MakeSpriteGrid(font, 0, 0, FontCellWidth, FontCellHeight, grid);
}

void AssetOwner::ReleaseAll() {
    // Copies of a record share its texture and surface, so the same one may have been
    // kept twice: each is freed once.
    std::set<std::uint32_t> textures;
    std::set<SDL_Surface*> surfaces;
    for (const Sprite& sprite : Sprites) {
        if (sprite.Texture != 0) {
            textures.insert(sprite.Texture);
        }
        if (sprite.Surface != nullptr) {
            surfaces.insert(sprite.Surface);
        }
    }
    if (GlContextAlive()) {
        for (const std::uint32_t texture : textures) {
            const GLuint name = texture;
            glDeleteTextures(1, &name);
        }
    }
    for (SDL_Surface* const surface : surfaces) {
        SDL_FreeSurface(surface);
    }
    const std::set<Mix_Chunk*> chunks(Chunks.begin(), Chunks.end());
    if (!chunks.empty() && MixerOpen()) {
        // A channel may be playing a record of the screen's own that points into one of
        // these chunks (the race's engine window), which Mix_FreeChunk would not notice.
        Mix_HaltChannel(-1);
    }
    for (Mix_Chunk* const chunk : chunks) {
        FreeSoundChunk(chunk);
    }
    Sprites.clear();
    Chunks.clear();
}
