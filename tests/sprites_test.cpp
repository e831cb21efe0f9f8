// Loading images and sounds under a real OpenGL context: the kept RGBA surface and its
// colour key, cells and sheets, files that cannot be decoded, sounds, and releasing.
#include "DataWriter.h"
#include "framework/Framework.h"
#include "support/TestSupport.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

using content::Image;
using Rgba = std::array<std::uint8_t, 4>;

// The path is relative and lands in the fixture's temporary directory, which is current while a
// test runs, so the loaders find the file under the same name.
void WriteImage(const std::string& path, const Image& image) {
    content::WriteDataFile(path, content::EncodeBmp(image));
}

// The four bytes of a kept surface's pixel, in memory order.
Rgba SurfacePixel(const Sprite& sprite, int x, int y) {
    // The pitch is a row's length in bytes and may exceed the width times four, so rows are
    // stepped by it. With a pitch of 256, pixel (5, 3) starts at byte 3 * 256 + 5 * 4 = 788. The
    // surface must hold 32 bits a pixel, and the coordinates are not checked.
    const auto* bytes = static_cast<const std::uint8_t*>(sprite.Surface->pixels) +
                        y * sprite.Surface->pitch + x * 4;
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

// Takes 0xRRGGBB apart: 0x0A141E gives {10, 20, 30, 255}. Black comes out opaque as well, so a
// test that expects the colour key must handle black itself.
Rgba Opaque(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb), 255};
}

// What the texture holds, rows from the top, RGBA.
std::vector<std::uint8_t> TexturePixels(const Sprite& sprite) {
    // The buffer is sized from the record, but glGetTexImage writes the whole of level 0, so the
    // texture must be no larger than the sprite's width and height say.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(sprite.Width) * sprite.Height * 4);
    glBindTexture(GL_TEXTURE_2D, sprite.Texture);
    // Rows are packed without padding, whatever alignment was set before. With an alignment of 8,
    // rows of an odd width would each be written 4 bytes longer than the buffer allows for.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Gathers the pixels one by one rather than as a block, so that padding at the end of a row stays
// out and the result can be compared byte for byte with TexturePixels.
std::vector<std::uint8_t> SurfacePixels(const Sprite& sprite) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < sprite.Height; ++y) {
        for (int x = 0; x < sprite.Width; ++x) {
            const Rgba p = SurfacePixel(sprite, x, y);
            pixels.insert(pixels.end(), p.begin(), p.end());
        }
    }
    return pixels;
}

GLint TextureParameter(const Sprite& sprite, GLenum name) {
    // If the query fails the value stays 0, which is none of the filter or wrap modes the tests
    // expect. The texture is left bound afterwards.
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, sprite.Texture);
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// A record no loader would produce, to see that a loader left it alone.
Sprite Sentinel() {
    // Surface keeps its default, null, which IsSentinel relies on. The texture name was not
    // generated by GL, so a sentinel must not be given to an owner to free.
    Sprite sprite;
    sprite.Texture = 0x5EED;
    sprite.Width = -7;
    sprite.Height = -9;
    return sprite;
}

bool IsSentinel(const Sprite& sprite) {
    // All four fields must still hold, so a loader that fails halfway, with only the size or only
    // the surface written, is noticed too.
    return sprite.Texture == 0x5EED && sprite.Width == -7 && sprite.Height == -9 &&
           sprite.Surface == nullptr;
}

class Sprites : public testing::Test {
  protected:
    Sprites() : Dir(MakeTempDir("woolrun-sprites")), InDir(Dir) {}
    // Members are destroyed in reverse order, so the window comes first: its GL context must still
    // be there when Assets deletes the textures. Dir must likewise come before InDir, which is
    // constructed from it.
    TestWindow Window;
    AssetOwner Assets;
    std::string Dir;
    ScopedCurrentDir InDir;
};

TEST_F(Sprites, KeptSurfaceIsRgbaWithPureBlackTransparent) {
    Image image(4, 2);
    // Besides two pure blacks, the list has the three colours that are one step from black in a
    // single channel. A key with any tolerance, or one that looked at only some of the channels,
    // would make one of them transparent.
    const std::uint32_t pixels[8] = {0x000000, 0x000001, 0x010000, 0x000100,
                                     0xFFFFFF, 0x0A141E, 0x000000, 0xC80000};
    for (int i = 0; i < 8; ++i) {
        image.At(i % 4, i / 4) = pixels[i];
    }
    WriteImage("sprites/key.dat", image);

    // The filter may change only how the texture is sampled, so both settings must give the same
    // pixels.
    for (const bool filter : {false, true}) {
        Sprite sprite;
        TGame::LoadSprite("sprites/key.dat", filter, sprite);
        Assets.Keep(sprite);
        ASSERT_NE(sprite.Surface, nullptr);
        EXPECT_EQ(sprite.Width, 4);
        EXPECT_EQ(sprite.Height, 2);
        const SDL_PixelFormat& format = *sprite.Surface->format;
        EXPECT_EQ(format.BitsPerPixel, 32);
        // On a little-endian machine these masks put red in the first byte and alpha in the last.
        // That is the order SurfacePixel reads and the one GL takes as GL_RGBA with unsigned
        // bytes.
        EXPECT_EQ(format.Rmask, 0x000000FFu);
        EXPECT_EQ(format.Gmask, 0x0000FF00u);
        EXPECT_EQ(format.Bmask, 0x00FF0000u);
        EXPECT_EQ(format.Amask, 0xFF000000u);
        for (int i = 0; i < 8; ++i) {
            // A keyed pixel must be zero in all four bytes, not merely in alpha.
            const Rgba expected = pixels[i] == 0 ? Rgba{0, 0, 0, 0} : Opaque(pixels[i]);
            EXPECT_EQ(SurfacePixel(sprite, i % 4, i / 4), expected) << "pixel " << i;
        }
        // The texture holds the same pixels, top row first, at the image's own size.
        EXPECT_EQ(TexturePixels(sprite), SurfacePixels(sprite));
        const GLint filtering = filter ? GL_LINEAR : GL_NEAREST;
        EXPECT_EQ(TextureParameter(sprite, GL_TEXTURE_MIN_FILTER), filtering);
        EXPECT_EQ(TextureParameter(sprite, GL_TEXTURE_MAG_FILTER), filtering);
        EXPECT_EQ(TextureParameter(sprite, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(TextureParameter(sprite, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    }
}

// Every pixel different and none of them black, so a misplaced copy shows.
std::uint32_t Pattern(int x, int y) {
    // The column goes into green and the row into blue, over a fixed red that keeps it from being
    // black: (70, 66) gives 0x404642. Only the low eight bits of each coordinate count, so colours
    // repeat every 256 pixels.
    return 0x400000u | static_cast<std::uint32_t>(x & 0xFF) << 8 |
           static_cast<std::uint32_t>(y & 0xFF);
}

Image PatternImage(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.At(x, y) = Pattern(x, y);
        }
    }
    return image;
}

TEST_F(Sprites, ACellReachingPastTheImageIsTransparentOutside) {
    Image image = PatternImage(100, 70);
    image.At(70, 66) = 0x000000; // keyed in a cell as in a whole image
    WriteImage("sprites/small.dat", image);
    Sprite cell;
    // Cell (1, 1) starts at pixel (64, 64) of a 100 by 70 image, so only its first 36 columns and
    // first 6 rows lie over the image.
    TGame::LoadSpriteCell("sprites/small.dat", 1, 1, 64, 64, cell);
    Assets.Keep(cell);
    ASSERT_NE(cell.Surface, nullptr);
    EXPECT_EQ(cell.Width, 64);
    EXPECT_EQ(cell.Height, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The excluded pixel is the black one set above: 70 - 64 = 6 across and 66 - 64 = 2
            // down within the cell.
            const bool inside = 64 + x < 100 && 64 + y < 70 && !(x == 6 && y == 2);
            const Rgba expected = inside ? Opaque(Pattern(64 + x, 64 + y)) : Rgba{0, 0, 0, 0};
            ASSERT_EQ(SurfacePixel(cell, x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(TexturePixels(cell), SurfacePixels(cell));
    // The cell loader takes no filter argument; its textures are smoothed.
    EXPECT_EQ(TextureParameter(cell, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
}

TEST_F(Sprites, ACellLeftOfOrAboveTheImageIsTransparentAndOneBeyondSdlIsRefused) {
    WriteImage("sprites/small.dat", PatternImage(100, 70));
    struct Case {
        std::int32_t Column, Row;
        bool Made; // false: the sprite is left untouched
    };
    // With cells of 64 pixels, 511 * 64 = 32704 still fits a signed 16-bit position and 512 * 64 =
    // 32768 does not. The lowest column times 64 would wrap to 0 in 32 bits and show the image's
    // own first cell, so the offset has to be worked out without wrapping.
    const Case cases[] = {
        {-1, 0, true},
        {0, -1, true},
        {-1, -1, true},
        // Far enough left to wrap a 16-bit position if SDL were handed it.
        {-600, 0, true},
        {-2147483647 - 1, 0, true},
        // Right of and below the image, up to the last position SDL's rectangles hold.
        {511, 0, true},
        {0, 511, true},
        {512, 0, false},
        {0, 512, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Column << ", " << c.Row);
        // Starting from a sentinel tells a refused cell, which leaves the record alone, from one
        // that was made but is empty.
        Sprite cell = Sentinel();
        TGame::LoadSpriteCell("sprites/small.dat", c.Column, c.Row, 64, 64, cell);
        if (!c.Made) {
            EXPECT_TRUE(IsSentinel(cell));
            continue;
        }
        Assets.Keep(cell);
        ASSERT_NE(cell.Surface, nullptr);
        EXPECT_NE(cell.Texture, 0u);
        EXPECT_EQ(cell.Width, 64);
        EXPECT_EQ(cell.Height, 64);
        // None of these cells overlaps the image, yet each is made at full size, with every byte
        // zero.
        EXPECT_EQ(SurfacePixels(cell), std::vector<std::uint8_t>(64 * 64 * 4, 0));
        EXPECT_EQ(TexturePixels(cell), SurfacePixels(cell));
    }
}

TEST_F(Sprites, ASheetFillsItsCellsOnlyAndMatchesCellByCellLoading) {
    WriteImage("sprites/roads.dat", PatternImage(6 * 64, 4 * 64));
    SpriteSheet sheet;
    for (auto& column : sheet) {
        // All 64 entries are marked, so that a write outside the 6 by 4 cells asked for shows.
        column.fill(Sentinel());
    }
    TGame::LoadSpriteSheet("sprites/roads.dat", 6, 4, sheet);
    std::set<std::uint32_t> textures;
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 8; ++r) {
            const Sprite& sprite = sheet[c][r];
            if (c >= 6 || r >= 4) {
                EXPECT_TRUE(IsSentinel(sprite)) << "sheet[" << c << "][" << r << "] was touched";
                continue;
            }
            // Kept only after the check above, since the owner would otherwise be given sentinels.
            Assets.Keep(sprite);
            ASSERT_NE(sprite.Surface, nullptr);
            EXPECT_EQ(sprite.Width, 64);
            EXPECT_EQ(sprite.Height, 64);
            textures.insert(sprite.Texture);
            Sprite single;
            // The same cell loaded on its own is the reference: both ways of loading must agree in
            // the surface and in the texture.
            TGame::LoadSpriteCell("sprites/roads.dat", c, r, 64, 64, single);
            Assets.Keep(single);
            EXPECT_EQ(SurfacePixels(sprite), SurfacePixels(single)) << c << "," << r;
            EXPECT_EQ(TexturePixels(sprite), TexturePixels(single)) << c << "," << r;
            // Compares with the source too, in case both loaders err alike. The point is off the
            // diagonal, so swapped axes show: sheet[2][1] must hold Pattern(133, 67) there.
            EXPECT_EQ(SurfacePixel(sprite, 5, 3), Opaque(Pattern(c * 64 + 5, r * 64 + 3)));
        }
    }
    // 6 * 4 cells, each with a texture of its own; a shared name would make the set smaller.
    EXPECT_EQ(textures.size(), 24u);

    // Counts past the sheet's 8 x 8 entries stop at its edge; no count means no load.
    SpriteSheet wide;
    // The image has only 6 by 4 cells, so the last entry lies wholly outside it and is still made,
    // at the full 64 pixels.
    TGame::LoadSpriteSheet("sprites/roads.dat", 12, 9, wide);
    Assets.Keep(wide);
    EXPECT_EQ(wide[7][7].Width, 64);
    SpriteSheet none;
    // The first entry is the one any load would fill first. A zero count of columns and a negative
    // count of rows must each be enough to stop it.
    none[0][0] = Sentinel();
    TGame::LoadSpriteSheet("sprites/roads.dat", 0, 4, none);
    TGame::LoadSpriteSheet("sprites/roads.dat", 6, -1, none);
    EXPECT_TRUE(IsSentinel(none[0][0]));
}

TEST_F(Sprites, TwoLoadsOfOneFileGiveTwoTextures) {
    WriteImage("sprites/car.dat", PatternImage(8, 8));
    Sprite first;
    Sprite second;
    TGame::LoadSprite("sprites/car.dat", true, first);
    TGame::LoadSprite("sprites/car.dat", true, second);
    Assets.Keep(first);
    Assets.Keep(second);
    // Images are not shared between loads, unlike decoded sounds, so each sprite can be released
    // without harm to the other.
    EXPECT_NE(first.Texture, 0u);
    EXPECT_NE(first.Texture, second.Texture);
    EXPECT_NE(first.Surface, second.Surface);
}

TEST_F(Sprites, AnEmptyOrUndecodableFileLeavesTheSpriteUntouched) {
    std::vector<std::uint8_t> garbage;
    for (int i = 0; i < 300; ++i) {
        // A fixed formula gives the same bytes on every run. They start with 11 and 48, which is
        // not a bitmap's signature.
        garbage.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    }
    std::vector<std::uint8_t> fakeBmp = garbage;
    // With the signature in place the file passes a check of its first two bytes, and the decoder
    // has to reject the nonsense that follows.
    fakeBmp[0] = 'B';
    fakeBmp[1] = 'M';
    std::vector<std::uint8_t> truncated = content::EncodeBmp(PatternImage(16, 16));
    // The start of the file is genuine, but 70 bytes cannot hold the 256 pixels it announces.
    truncated.resize(70);
    const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
        {"empty.dat", {}}, {"garbage.dat", garbage}, {"fake.dat", fakeBmp}, {"cut.dat", truncated}};
    for (const auto& [name, plain] : files) {
        content::WriteDataFile(name, plain);
        Sprite sprite = Sentinel();
        TGame::LoadSprite(name, false, sprite);
        EXPECT_TRUE(IsSentinel(sprite)) << name;
        // The same record goes through both loaders, which works because the first must have left
        // it as it was.
        TGame::LoadSpriteCell(name, 0, 0, 64, 64, sprite);
        EXPECT_TRUE(IsSentinel(sprite)) << name;
        SpriteSheet sheet;
        sheet[0][0] = Sentinel();
        TGame::LoadSpriteSheet(name, 2, 2, sheet);
        EXPECT_TRUE(IsSentinel(sheet[0][0])) << name;
        SoundSample sample;
        // A sound differs from an image here: on failure its record is still written, with the
        // channel set and the chunk null, so that no stale pointer stays behind to be played.
        sample.Chunk = reinterpret_cast<Mix_Chunk*>(&sample); // must be overwritten
        TGame::LoadSound(name, 3, sample);
        EXPECT_EQ(sample.Channel, 3);
        EXPECT_EQ(sample.Chunk, nullptr) << name;
    }
    Sprite sprite;
    SpriteSheet sheet;
    SoundSample sample;
    // A missing file is an error that throws, whereas one that is present but cannot be decoded is
    // passed over quietly, as above.
    EXPECT_THROW(TGame::LoadSprite("missing.dat", false, sprite), EGameError);
    EXPECT_THROW(TGame::LoadSpriteCell("missing.dat", 0, 0, 8, 8, sprite), EGameError);
    EXPECT_THROW(TGame::LoadSpriteSheet("missing.dat", 1, 1, sheet), EGameError);
    EXPECT_THROW(TGame::LoadSound("missing.dat", 0, sample), EGameError);
}

TEST_F(Sprites, AGridSharesItsSprite) {
    WriteImage("sprites/font.dat", PatternImage(120, 70));
    Sprite font;
    TGame::LoadSprite("sprites/font.dat", false, font);
    Assets.Keep(font);
    SpriteGrid grid;
    // The four numbers all differ, so arguments stored in the wrong field show. The grid's image
    // shares the font's texture and surface, so keeping the font alone is enough to free them.
    TGame::MakeSpriteGrid(font, 3, 4, 12, 14, grid);
    EXPECT_EQ(grid.Image.Texture, font.Texture);
    EXPECT_EQ(grid.Image.Surface, font.Surface);
    EXPECT_EQ(grid.Image.Width, 120);
    EXPECT_EQ(grid.Image.Height, 70);
    EXPECT_EQ(grid.OriginX, 3);
    EXPECT_EQ(grid.OriginY, 4);
    EXPECT_EQ(grid.CellWidth, 12);
    EXPECT_EQ(grid.CellHeight, 14);
}

TEST_F(Sprites, AnOwnerFreesWhatWasKeptOnceEvenWhenKeptTwice) {
    WriteImage("sprites/a.dat", PatternImage(8, 8));
    WriteImage("sprites/sheet.dat", PatternImage(128, 64));
    std::vector<GLuint> textures;
    {
        // The inner scope ends the owner's life before the last check, which is how its destructor
        // is tested apart from ReleaseAll.
        AssetOwner owner;
        Sprite sprite;
        TGame::LoadSprite("sprites/a.dat", false, sprite);
        const Sprite copy = sprite; // shares texture and surface
        owner.Keep(sprite);
        // The owner has to recognise the shared surface and texture: freeing the surface a second
        // time would touch memory already given back.
        owner.Keep(copy);
        SpriteSheet sheet;
        TGame::LoadSpriteSheet("sprites/sheet.dat", 2, 1, sheet);
        owner.Keep(sheet);
        owner.Keep(sheet);
        owner.Keep(Sprite()); // an empty record is ignored
        // The names are copied out so that GL can be asked about them after the release.
        textures = {sprite.Texture, sheet[0][0].Texture, sheet[1][0].Texture};
        for (const GLuint texture : textures) {
            EXPECT_EQ(glIsTexture(texture), GL_TRUE);
        }
        owner.ReleaseAll();
        for (const GLuint texture : textures) {
            EXPECT_EQ(glIsTexture(texture), GL_FALSE);
        }
        // Kept again after a release, freed again by the destructor.
        TGame::LoadSprite("sprites/a.dat", false, sprite);
        owner.Keep(sprite);
        textures = {sprite.Texture};
    }
    EXPECT_EQ(glIsTexture(textures[0]), GL_FALSE);

    Sprite single;
    TGame::LoadSprite("sprites/a.dat", false, single);
    // ReleaseSprite clears the record, so the name must be saved first.
    const GLuint texture = single.Texture;
    TGame::ReleaseSprite(single);
    EXPECT_EQ(glIsTexture(texture), GL_FALSE);
    EXPECT_EQ(single.Texture, 0u);
    EXPECT_EQ(single.Surface, nullptr);
}

// The mixer device is the dummy one, so sounds decode and play without a sound card.
class Sounds : public testing::Test {
  protected:
    Sounds() : Dir(MakeTempDir("woolrun-sounds")), InDir(Dir) {
        // The last argument keeps a driver already chosen in the environment. This must come
        // before a test opens the mixer, because SDL picks its audio driver when audio starts.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::vector<std::int16_t> tone;
        for (int i = 0; i < 22050; ++i) {
            // A sawtooth from -15000 to 14400 that repeats every 50 samples. It lasts one second,
            // long enough to be still playing when a test asks.
            tone.push_back(static_cast<std::int16_t>((i % 50) * 600 - 15000));
        }
        content::WriteDataFile("sounds/tone.dat", content::EncodeWav16(tone, 1, 22050));
    }
    TestWindow Window;
    std::string Dir;
    ScopedCurrentDir InDir;
};

TEST_F(Sounds, WithoutADeviceASoundHasNoChunkAndPlaysNothing) {
    SoundSample sample;
    // The file is good and the mixer has not been opened, so the null chunk comes from the missing
    // device. Playing it and setting its volume must then do nothing rather than fail.
    TGame::LoadSound("sounds/tone.dat", 2, sample);
    EXPECT_EQ(sample.Channel, 2);
    EXPECT_EQ(sample.Chunk, nullptr);
    TGame::PlaySample(sample, 0);
    TGame::SetSampleVolume(sample, 64);
}

TEST_F(Sounds, AChunkPlaysOnItsChannelAndTheOwnerHaltsBeforeFreeing) {
    ASSERT_TRUE(OpenGameMixer()) << Mix_GetError();
    {
        // The owner must be gone before the mixer closes, as it halts channels and frees chunks.
        AssetOwner owner;
        SoundSample sample;
        TGame::LoadSound("sounds/tone.dat", 5, sample);
        ASSERT_NE(sample.Chunk, nullptr);
        owner.Keep(sample);
        owner.Keep(sample);
        TGame::SetSampleVolume(sample, 32);
        // A volume of -1 only asks for the present one.
        EXPECT_EQ(Mix_VolumeChunk(sample.Chunk, -1), 32);
        // Looped without end, so the channel can fall silent only because the release halted it.
        // Freeing a chunk that is still playing would leave the mixer reading freed memory.
        TGame::PlaySample(sample, -1);
        EXPECT_EQ(Mix_Playing(5), 1);
        EXPECT_EQ(Mix_Playing(4), 0);
        owner.ReleaseAll();
        EXPECT_EQ(Mix_Playing(5), 0);
    }
    SoundSample single;
    TGame::LoadSound("sounds/tone.dat", 1, single);
    ASSERT_NE(single.Chunk, nullptr);
    TGame::PlaySample(single, 0);
    TGame::ReleaseSound(single);
    EXPECT_EQ(single.Chunk, nullptr);
    EXPECT_EQ(Mix_Playing(1), 0);
    CloseGameMixer();
}

// The game decodes a sound itself, to hold fewer copies of a long tune while it loads, but
// what it gives must be what the mixer's own loader gives, whatever the file's format.
TEST_F(Sounds, DecodesEveryFormatAsTheMixerDoes) {
    ASSERT_TRUE(OpenGameMixer()) << Mix_GetError();
    std::vector<std::int16_t> wide;
    std::vector<std::uint8_t> narrow;
    for (int i = 0; i < 7001; ++i) {
        // The values run from -10000 to 9999, and the 8-bit ones below cover the whole range of a
        // byte.
        wide.push_back(static_cast<std::int16_t>((i * 37) % 20000 - 10000));
        narrow.push_back(static_cast<std::uint8_t>((i * 13) % 256));
    }
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> Wav;
    };
    // Between them the cases make the loader convert sample width, channel count and rate. The
    // list of 7001 samples does not divide evenly between two channels; the last case drops one
    // sample, which leaves 3500 for each.
    const Case cases[] = {
        {"8-bit stereo at the mixer's rate (the game's own)",
         content::EncodeWav8(narrow, 2, 22050)},
        {"8-bit mono", content::EncodeWav8(narrow, 1, 22050)},
        {"16-bit mono", content::EncodeWav16(wide, 1, 22050)},
        {"16-bit stereo at 44100 Hz", content::EncodeWav16(wide, 2, 44100)},
        {"8-bit mono at 11025 Hz", content::EncodeWav8(narrow, 1, 11025)},
        {"16-bit stereo, odd length",
         content::EncodeWav16(std::vector<std::int16_t>(wide.begin(), wide.end() - 1), 2, 22050)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        content::WriteDataFile("sounds/format.dat", c.Wav);
        SoundSample sample;
        TGame::LoadSound("sounds/format.dat", 1, sample);
        ASSERT_NE(sample.Chunk, nullptr);
        // SDL_RWFromMem reads from the buffer without copying it, so the bytes must outlive the
        // load. The final 1 has the mixer free the stream itself.
        std::vector<std::uint8_t> bytes = c.Wav;
        Mix_Chunk* const mixers =
            Mix_LoadWAV_RW(SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        ASSERT_NE(mixers, nullptr);
        // The lengths must agree before the bytes are compared, since one length bounds the
        // reading of both buffers.
        ASSERT_EQ(sample.Chunk->alen, mixers->alen);
        EXPECT_TRUE(std::equal(mixers->abuf, mixers->abuf + mixers->alen, sample.Chunk->abuf));
        Mix_FreeChunk(mixers);
        TGame::ReleaseSound(sample);
    }
    CloseGameMixer();
}

// A file is recognised by its fingerprint, read in pieces: two files of the same bytes
// give the same one, whatever their length, and one changed byte gives another.
TEST_F(Sounds, FilesOfTheSameBytesHaveOneFingerprint) {
    // The sizes lie on and around 8 and 65536 bytes, with an empty file and one of several such
    // pieces, so that leftovers at the end of a read are covered.
    for (const std::size_t size : {0u, 1u, 7u, 8u, 9u, 65536u, 65543u, 200001u}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i) {
            // The second term keeps the bytes from simply repeating every 256, so that pieces
            // taken in the wrong order would not look alike.
            bytes[i] = static_cast<std::uint8_t>(i * 31 + i / 7);
        }
        content::WriteDataFile("sounds/print.dat", bytes);
        content::WriteDataFile("sounds/copy.dat", bytes);
        const DataFingerprint print = DataFileFingerprint("sounds/print.dat");
        EXPECT_EQ(print.Size, size);
        EXPECT_TRUE(print == DataFileFingerprint("sounds/copy.dat"));
        if (size > 0) {
            // One bit in the middle changes and the length stays the same, so the size alone
            // cannot tell the files apart. An empty file has no byte to change.
            bytes[size / 2] ^= 1;
            content::WriteDataFile("sounds/copy.dat", bytes);
            EXPECT_FALSE(print == DataFileFingerprint("sounds/copy.dat"));
        }
    }
    EXPECT_THROW(DataFileFingerprint("sounds/missing.dat"), EGameError);
}

// The intro and every race load the same sounds: one decoded copy serves them all, each
// sample with a chunk record and a volume of its own, and the copy lives as long as
// any of them.
TEST_F(Sounds, SamplesOfOneFileShareOneDecodedCopy) {
    ASSERT_TRUE(OpenGameMixer()) << Mix_GetError();
    std::vector<std::int16_t> other(4410, 1000);
    content::WriteDataFile("sounds/other.dat", content::EncodeWav16(other, 1, 22050));
    SoundSample first;
    SoundSample second;
    SoundSample different;
    TGame::LoadSound("sounds/tone.dat", 2, first);
    TGame::LoadSound("sounds/tone.dat", 3, second);
    TGame::LoadSound("sounds/other.dat", 4, different);
    ASSERT_NE(first.Chunk, nullptr);
    ASSERT_NE(second.Chunk, nullptr);
    ASSERT_NE(different.Chunk, nullptr);
    // Separate chunk records over the same sample memory: the pointers to the records differ,
    // those to the samples are equal.
    EXPECT_NE(first.Chunk, second.Chunk);
    EXPECT_EQ(first.Chunk->abuf, second.Chunk->abuf);
    EXPECT_EQ(first.Chunk->alen, second.Chunk->alen);
    EXPECT_NE(first.Chunk->abuf, different.Chunk->abuf);

    TGame::SetSampleVolume(first, 10);
    TGame::SetSampleVolume(second, 100);
    // Read back only after both are set: with one shared record the first would now report 100.
    EXPECT_EQ(Mix_VolumeChunk(first.Chunk, -1), 10);
    EXPECT_EQ(Mix_VolumeChunk(second.Chunk, -1), 100);

    // Copied before the first sample is released, to show afterwards that its release left the
    // shared memory intact.
    const std::vector<Uint8> samples(second.Chunk->abuf, second.Chunk->abuf + second.Chunk->alen);
    // The first sample is still looping when released, so its channel must be halted even though
    // the decoded copy stays for the second.
    TGame::PlaySample(first, -1);
    TGame::ReleaseSound(first);
    EXPECT_EQ(Mix_Playing(2), 0);
    // The other user's samples stay.
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), second.Chunk->abuf));
    TGame::PlaySample(second, 0);
    EXPECT_EQ(Mix_Playing(3), 1);
    TGame::ReleaseSound(second);
    TGame::ReleaseSound(different);

    // Once all are gone the next load decodes afresh.
    SoundSample again;
    TGame::LoadSound("sounds/tone.dat", 2, again);
    ASSERT_NE(again.Chunk, nullptr);
    // The length is compared with the saved copy, since the earlier chunks are gone by now.
    EXPECT_EQ(static_cast<std::size_t>(again.Chunk->alen), samples.size());
    TGame::ReleaseSound(again);
    CloseGameMixer();
}

} // namespace
