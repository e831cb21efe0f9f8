// The checks that guard SDL's image and sound decoders: valid files of every kind the
// game accepts decode as they should, malformed ones are refused, and every shipped data
// file passes.
#include "common/AssetCheck.h"
#include "common/DataKeys.h"
#include "framework/ImageDecode.h"
#include "support/ByteWriters.h"
#include "support/DecodeRgba.h"
#include "support/TestSupport.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Overwrites two bytes in place, low byte first, so 0x1234 is stored as 34 12. Both bytes must
// already exist, because the indexing is unchecked and the buffer is not grown.
void Set16(Bytes& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
// Writing the low half first keeps the whole value little-endian. Four bytes from at onwards must
// already exist.
void Set32(Bytes& out, std::size_t at, std::uint32_t v) {
    Set16(out, at, v & 0xFFFF);
    Set16(out, at + 2, v >> 16);
}
// Appends exactly four characters and no terminator, so shorter chunk names must carry their own
// space, as "fmt " does.
void PutTag(Bytes& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// An RGB colour as 0xRRGGBB.
using Rgb = std::uint32_t;

// The test picture: 3 x 2 pixels whose channels are multiples of 0x40, so that 5- and
// 6-bit channels hold them exactly. Pixel 0 is black and must come out transparent.
constexpr int PictureWidth = 3;
constexpr int PictureHeight = 2;
// Rows run from the top: pixel (x, y) is entry y * 3 + x, so (1, 1) is 0x4080C0.
const std::array<Rgb, 6> Picture = {0x000000, 0xC00000, 0x00C000, 0x000040, 0x4080C0, 0x808080};

// How a test BMP is laid out.
struct BmpLayout {
    int Bits = 24;
    // 12 selects the core header, with 16-bit sizes and 3-byte palette entries. Other values get
    // the 40-byte field layout, filled up with zeros to this size.
    std::uint32_t HeaderSize = 40;
    std::uint32_t Compression = 0;        // 0 none, 3 bit fields
    std::array<std::uint32_t, 3> Masks{}; // written after a 40-byte header when non-zero
    bool TopDown = false;
};

// Packs one pixel value into a row at bit depth bits (MSB first below 8 bits).
void PackPixel(Bytes& row, int x, int bits, std::uint32_t value) {
    // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4, x = 1 by 0, and x =
    // 2 starts byte 1. The value is ORed in, so the row must start out zeroed.
    if (bits < 8) {
        const int perByte = 8 / bits;
        const int shift = 8 - bits * (1 + x % perByte);
        row[static_cast<std::size_t>(x / perByte)] |= static_cast<std::uint8_t>(value << shift);
        return;
    }
    // Whole-byte depths store the low byte first, so the 24-bit value 0xC04000 becomes 00 40 C0:
    // blue, green, red.
    for (int b = 0; b < bits / 8; ++b) {
        row[static_cast<std::size_t>(x * (bits / 8) + b)] =
            static_cast<std::uint8_t>((value >> (8 * b)) & 0xFF);
    }
}

// Places each channel of c under its mask.
std::uint32_t ToMasked(Rgb c, const std::array<std::uint32_t, 3>& masks) {
    std::uint32_t out = 0;
    // Red, green, blue: the same order as the masks, since both are walked with one index.
    const std::array<std::uint32_t, 3> channels = {(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF};
    for (int i = 0; i < 3; ++i) {
        int shift = 0;
        int width = 0;
        std::uint32_t m = masks[static_cast<std::size_t>(i)];
        // Counts the zero bits below the mask. The mask must be non-zero, as a zero one has no set
        // bit to end this loop.
        while ((m & 1u) == 0) {
            m >>= 1;
            ++shift;
        }
        while ((m & 1u) != 0) {
            m >>= 1;
            ++width;
        }
        // Keeps the channel's top bits. Under mask 0xF800, shift is 11 and width 5, so red 0xC0
        // becomes 0x18 and lands as 0xC000. The width must not exceed 8, or the right shift would
        // be negative.
        out |= (channels[static_cast<std::size_t>(i)] >> (8 - width)) << shift;
    }
    return out;
}

// The colour masks a pixel value is written with: those of the file, or SDL's defaults.
std::array<std::uint32_t, 3> EffectiveMasks(const BmpLayout& layout) {
    // The red mask alone tells whether the layout has masks; EncodePicture uses the same test to
    // decide whether to write them.
    if (layout.Masks[0] != 0) {
        return layout.Masks;
    }
    if (layout.Bits == 16) {
        return {0x7C00, 0x03E0, 0x001F};
    }
    return {0xFF0000, 0x00FF00, 0x0000FF};
}

// Encodes the test picture. Palette images use a palette that lists the picture's colours
// in order, so each pixel's index is its position in Picture (capped by the depth).
Bytes EncodePicture(const BmpLayout& layout, int width = PictureWidth, int height = PictureHeight) {
    const bool palette = layout.Bits <= 8;
    // The header size is what marks the older core form; no separate flag exists.
    const bool core = layout.HeaderSize == 12;
    // A core header has no colour count: its palette always has every entry.
    const std::uint32_t colours = !palette ? 0
                                  : core
                                      ? 1u << layout.Bits
                                      : std::min<std::uint32_t>(1u << layout.Bits, Picture.size());
    const std::uint32_t entryBytes = core ? 3 : 4;
    const std::uint32_t maskBytes = layout.Masks[0] != 0 ? 12 : 0;
    // Pixels follow the 14-byte file header, the info header, the masks and the palette. Plain
    // 24-bit gives 54, 8-bit with six colours 54 + 6 * 4 = 78, and 8-bit with a core header 14 +
    // 12 + 256 * 3 = 794.
    const std::uint32_t dataOffset = 14 + layout.HeaderSize + maskBytes + colours * entryBytes;
    // Rows are rounded up to a multiple of 4 bytes: three 24-bit pixels are 72 bits, (72 + 31) /
    // 32 = 3 words, so 12 bytes of which 9 hold pixels.
    const std::size_t rowBytes = ((static_cast<std::size_t>(width) * layout.Bits + 31) / 32) * 4;

    Bytes out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<std::uint32_t>(dataOffset + rowBytes * height));
    Put32(out, 0);
    Put32(out, dataOffset);
    Put32(out, layout.HeaderSize);
    if (core) {
        Put16(out, static_cast<std::uint32_t>(width));
        Put16(out, static_cast<std::uint32_t>(height));
        Put16(out, 1);
        Put16(out, static_cast<std::uint32_t>(layout.Bits));
    } else {
        Put32(out, static_cast<std::uint32_t>(width));
        // A negative height marks rows stored from the top. The cast keeps its two's complement
        // bits, so -2 is written as 0xFFFFFFFE.
        Put32(out, static_cast<std::uint32_t>(layout.TopDown ? -height : height));
        Put16(out, 1);
        Put16(out, static_cast<std::uint32_t>(layout.Bits));
        Put32(out, layout.Compression);
        Put32(out, static_cast<std::uint32_t>(rowBytes * height));
        Put32(out, 2835);
        Put32(out, 2835);
        Put32(out, colours);
        Put32(out, 0);
        // Fills headers longer than 40 bytes, such as the 124-byte one, with zeros. For a 40-byte
        // header the buffer already holds 54 bytes and nothing changes.
        out.resize(14 + layout.HeaderSize, 0);
    }
    // The masks sit between header and palette, which is where dataOffset has counted their 12
    // bytes.
    if (maskBytes != 0) {
        for (const std::uint32_t mask : layout.Masks) {
            Put32(out, mask);
        }
    }
    for (std::uint32_t i = 0; i < colours; ++i) {
        // Entries beyond the picture's six colours are black. Only the core header reaches them,
        // where an 8-bit palette has 256 entries.
        const Rgb c = i < Picture.size() ? Picture[i] : 0;
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
        out.push_back(static_cast<std::uint8_t>((c >> 16) & 0xFF));
        if (!core) {
            out.push_back(0);
        }
    }
    for (int stored = 0; stored < height; ++stored) {
        // Bottom-up files store the last row first: with height 2, stored row 0 is picture row 1.
        const int y = layout.TopDown ? stored : height - 1 - stored;
        // The zeros serve twice: they are the row's padding, and PackPixel needs them to OR small
        // pixels into.
        Bytes row(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            // Sizes larger than the picture repeat its colours: in a 9 x 3 image, pixel (8, 2)
            // gives 2 * 3 + 8 = 14, and 14 % 6 is entry 2.
            const std::size_t index =
                static_cast<std::size_t>(y * PictureWidth + x) % Picture.size();
            // A palette index is wrapped to the entries the file has, so that it stays valid: at 1
            // bit there are two colours, and entry 5 is written as index 1.
            const std::uint32_t value =
                palette ? static_cast<std::uint32_t>(index %
                                                     std::min<std::size_t>(colours, Picture.size()))
                        : ToMasked(Picture[index], EffectiveMasks(layout));
            PackPixel(row, x, layout.Bits, value);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// The RGBA bytes a decoded pixel must have: its colour, alpha 0 for black and 255 else.
std::array<std::uint8_t, 4> ExpectedRgba(Rgb c) {
    const auto r = static_cast<std::uint8_t>((c >> 16) & 0xFF);
    const auto g = static_cast<std::uint8_t>((c >> 8) & 0xFF);
    const auto b = static_cast<std::uint8_t>(c & 0xFF);
    // Only exact black gets alpha 0; a colour one step away from it must stay opaque.
    return {r, g, b, static_cast<std::uint8_t>(c == 0 ? 0 : 255)};
}

std::array<std::uint8_t, 4> PixelOf(const SDL_Surface* surface, int x, int y) {
    // Rows are stepped by pitch, because SDL may pad them beyond w * 4 bytes. The surface must
    // have 4 bytes per pixel, in R, G, B, A order in memory.
    const auto* p = static_cast<const std::uint8_t*>(surface->pixels) +
                    static_cast<std::size_t>(y) * surface->pitch + static_cast<std::size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Lets a unique_ptr own a decoded surface, so it is released even when an ASSERT leaves the test
// early.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct NamedBmp {
    const char* Name;
    BmpLayout Layout;
};

// Every layout here must decode to the picture's colours and must be refused at every shorter
// length, so an encoding added here may not end in spare bytes. The fields are depth, header size,
// compression, masks and row order.
const std::vector<NamedBmp> ValidBmps = {
    {"24-bit bottom-up", {}},
    {"24-bit top-down", {24, 40, 0, {}, true}},
    {"24-bit with a v5 header", {24, 124, 0, {}, false}},
    {"8-bit palette", {8, 40, 0, {}, false}},
    {"8-bit palette, core header", {8, 12, 0, {}, false}},
    {"4-bit palette", {4, 40, 0, {}, false}},
    {"16-bit default 5-5-5", {16, 40, 0, {}, false}},
    {"16-bit bit fields 5-6-5", {16, 40, 3, {0xF800, 0x07E0, 0x001F}, false}},
    {"32-bit default", {32, 40, 0, {}, false}},
    {"32-bit bit fields", {32, 40, 3, {0x0000FF00, 0x00FF0000, 0xFF000000}, false}},
};

TEST(AssetCheckTest, ValidImagesOfEveryLayoutDecodeToTheirColours) {
    for (const NamedBmp& bmp : ValidBmps) {
        SCOPED_TRACE(bmp.Name);
        const Bytes file = EncodePicture(bmp.Layout);
        // The check is asserted apart from the decoding, so a failure shows which of the two
        // turned the file down.
        ASSERT_TRUE(BmpLooksSafe(file.data(), file.size()));
        const SurfacePtr surface(DecodeBmpRgba(file.data(), file.size()));
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        EXPECT_EQ(surface->w, PictureWidth);
        EXPECT_EQ(surface->h, PictureHeight);
        EXPECT_EQ(surface->format->BitsPerPixel, 32);
        // SDL widens 5- and 6-bit channels with its own rounding: allow that much.
        const int tolerance = bmp.Layout.Bits == 16 ? 8 : 0;
        for (int y = 0; y < PictureHeight; ++y) {
            for (int x = 0; x < PictureWidth; ++x) {
                const auto expected =
                    ExpectedRgba(Picture[static_cast<std::size_t>(y * PictureWidth + x)]);
                const auto actual = PixelOf(surface.get(), x, y);
                for (int c = 0; c < 4; ++c) {
                    // Alpha gets no tolerance even at 16 bits: a pixel is either fully transparent
                    // or fully opaque.
                    EXPECT_NEAR(actual[c], expected[c], c == 3 ? 0 : tolerance)
                        << "pixel " << x << "," << y << " channel " << c;
                }
            }
        }
    }
}

TEST(AssetCheckTest, OnlyPureBlackBecomesTransparent) {
    BmpLayout layout;
    Bytes file = EncodePicture(layout);
    // Pixel (1, 1) is in the first stored row (bottom-up); make it (0, 0, 1), and (2, 1)
    // (1, 0, 0): both must stay opaque.
    const std::size_t dataOffset = 54;
    // With 3 bytes per pixel, pixels 1 and 2 of the first stored row begin at bytes 57 and 60.
    const std::size_t p1 = dataOffset + 1 * 3;
    const std::size_t p2 = dataOffset + 2 * 3;
    const std::array<std::uint8_t, 3> nearlyBlackBlue = {1, 0, 0}; // stored B, G, R
    const std::array<std::uint8_t, 3> nearlyBlackRed = {0, 0, 1};
    std::copy(nearlyBlackBlue.begin(), nearlyBlackBlue.end(), file.begin() + p1);
    std::copy(nearlyBlackRed.begin(), nearlyBlackRed.end(), file.begin() + p2);
    const SurfacePtr surface(DecodeBmpRgba(file.data(), file.size()));
    ASSERT_NE(surface, nullptr);
    // The untouched black pixel is the control: it shows that transparency is applied at all in
    // this image.
    EXPECT_EQ(PixelOf(surface.get(), 0, 0)[3], 0);
    EXPECT_EQ(PixelOf(surface.get(), 1, 1), (std::array<std::uint8_t, 4>{0, 0, 1, 255}));
    EXPECT_EQ(PixelOf(surface.get(), 2, 1), (std::array<std::uint8_t, 4>{1, 0, 0, 255}));
}

TEST(AssetCheckTest, OneBitImagesWithAFullPaletteAreAccepted) {
    // 1-bit pictures cannot show the whole test picture; a 9-pixel wide one checks that
    // rows of more than one byte and their padding are measured right.
    const Bytes file = EncodePicture({1, 40, 0, {}, false}, 9, 3);
    // Nine 1-bit pixels need 2 bytes, padded to 4, so the three rows take 12 bytes after the
    // two-entry palette.
    EXPECT_TRUE(BmpLooksSafe(file.data(), file.size()));
    const SurfacePtr surface(DecodeBmpRgba(file.data(), file.size()));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, 9);
}

// One way to spoil a file, used for images and sounds alike. Make builds a fresh file on each
// call, so no case can affect another.
struct Mutation {
    const char* Name;
    std::function<Bytes()> Make;
};

// 78 bytes: 54 of headers, then two rows of 12 bytes, each with 3 bytes of padding.
Bytes Bmp24() {
    return EncodePicture({});
}
// 86 bytes: the six-colour palette starts at 54, and the pixels at 78 as two rows of 4 bytes.
Bytes Bmp8() {
    return EncodePicture({8, 40, 0, {}, false});
}
// The three masks fill bytes 54 to 65, where the mask cases overwrite them one at a time.
Bytes Bmp32Fields() {
    return EncodePicture({32, 40, 3, {0xFF0000, 0x00FF00, 0x0000FF}, false});
}
Bytes Bmp16Fields() {
    return EncodePicture({16, 40, 3, {0xF800, 0x07E0, 0x001F}, false});
}

// Offsets of the BMP header fields.
constexpr std::size_t BmpDataOffset = 10;
constexpr std::size_t BmpHeaderSize = 14;
// The offsets from here on hold for the 40-byte header; a core header has narrower size fields.
constexpr std::size_t BmpWidth = 18;
constexpr std::size_t BmpHeight = 22;
constexpr std::size_t BmpPlanes = 26;
constexpr std::size_t BmpBits = 28;
constexpr std::size_t BmpCompression = 30;
// 0 here stands for the full palette of the depth. For an 8-bit file that is 256 entries of 4
// bytes, far more than the 86 bytes Bmp8 has.
constexpr std::size_t BmpColoursUsed = 46;
// The first byte after a 40-byte header, 14 + 40. In a file without masks, the palette or the
// pixels begin here instead.
constexpr std::size_t BmpMasks = 54;

// Takes the file by value and returns the changed copy, so calls can be nested to alter several
// fields of one file.
Bytes With32(Bytes file, std::size_t at, std::uint32_t v) {
    Set32(file, at, v);
    return file;
}
Bytes With16(Bytes file, std::size_t at, std::uint32_t v) {
    Set16(file, at, v);
    return file;
}
// Drops bytes from the end. by must not exceed the file's size, or the unsigned subtraction wraps
// round.
Bytes Cut(Bytes file, std::size_t by) {
    file.resize(file.size() - by);
    return file;
}

TEST(AssetCheckTest, MalformedImagesAreRefused) {
    // Each case spoils one thing of a file that is accepted as it is.
    for (const Bytes& base : {Bmp24(), Bmp8(), Bmp32Fields(), Bmp16Fields()}) {
        // The untouched bases must pass first; otherwise the refusals below would prove nothing
        // about the spoiled field.
        ASSERT_TRUE(BmpLooksSafe(base.data(), base.size()));
    }
    const std::vector<Mutation> cases = {
        {"empty", [] { return Bytes{}; }},
        {"magic only",
         [] {
             return Bytes{'B', 'M'};
         }},
        {"wrong magic", [] { return With16(Bmp24(), 0, 'M' | ('B' << 8)); }},
        {"half the magic", [] { return With16(Bmp24(), 0, 'B' | ('A' << 8)); }},
        {"header size 0", [] { return With32(Bmp24(), BmpHeaderSize, 0); }},
        {"header size 39", [] { return With32(Bmp24(), BmpHeaderSize, 39); }},
        {"header size past the end", [] { return With32(Bmp24(), BmpHeaderSize, 124000); }},
        {"width 0", [] { return With32(Bmp24(), BmpWidth, 0); }},
        {"width negative", [] { return With32(Bmp24(), BmpWidth, 0xFFFFFFFF); }},
        {"width 4097", [] { return With32(Bmp24(), BmpWidth, 4097); }},
        {"height 0", [] { return With32(Bmp24(), BmpHeight, 0); }},
        {"height 4097", [] { return With32(Bmp24(), BmpHeight, 4097); }},
        {"height -4097",
         [] { return With32(Bmp24(), BmpHeight, static_cast<std::uint32_t>(-4097)); }},
        {"height most negative", [] { return With32(Bmp24(), BmpHeight, 0x80000000); }},
        {"huge size within bounds but no pixels",
         [] { return With32(With32(Bmp24(), BmpWidth, 4096), BmpHeight, 4096); }},
        {"planes 0", [] { return With16(Bmp24(), BmpPlanes, 0); }},
        {"planes 2", [] { return With16(Bmp24(), BmpPlanes, 2); }},
        {"bit count 0", [] { return With16(Bmp24(), BmpBits, 0); }},
        {"bit count 2", [] { return With16(Bmp24(), BmpBits, 2); }},
        {"bit count 15", [] { return With16(Bmp24(), BmpBits, 15); }},
        {"bit count 33", [] { return With16(Bmp24(), BmpBits, 33); }},
        {"bit count 64", [] { return With16(Bmp24(), BmpBits, 64); }},
        {"RLE8", [] { return With32(Bmp8(), BmpCompression, 1); }},
        {"RLE4", [] { return With32(Bmp8(), BmpCompression, 2); }},
        {"JPEG", [] { return With32(Bmp24(), BmpCompression, 4); }},
        {"bit fields on 24 bits", [] { return With32(Bmp24(), BmpCompression, 3); }},
        {"bit fields on 8 bits", [] { return With32(Bmp8(), BmpCompression, 3); }},
        {"zero mask", [] { return With32(Bmp32Fields(), BmpMasks + 4, 0); }},
        {"overlapping masks", [] { return With32(Bmp32Fields(), BmpMasks + 4, 0x00FFFF00); }},
        {"mask with a gap", [] { return With32(Bmp32Fields(), BmpMasks, 0x00F0F000); }},
        {"16-bit mask above bit 15", [] { return With32(Bmp16Fields(), BmpMasks, 0x1F0000); }},
        {"masks past the end",
         [] {
             Bytes file = Bmp32Fields();
             // Leaves 6 of the 12 mask bytes, so the file ends in the middle of the green mask.
             file.resize(BmpMasks + 6);
             return file;
         }},
        // Uncompressed 32-bit pixels that do not follow the header make SDL read masks
        // from the gap; zeros there are no masks.
        {"moved pixels with empty masks",
         [] {
             Bytes file = EncodePicture({32, 40, 0, {}, false});
             // Opens a 12-byte gap of zeros after the header, just where bit-field masks would
             // stand. The data offset then has to move from 54 to 66 to keep pointing at the
             // pixels.
             file.insert(file.begin() + BmpMasks, 12, 0);
             Set32(file, BmpDataOffset, BmpMasks + 12);
             return file;
         }},
        {"palette of 257 colours", [] { return With32(Bmp8(), BmpColoursUsed, 257); }},
        {"1-bit palette of 3 colours",
         [] {
             // A 1-bit pixel can only name entries 0 and 1, so a count of 3 exceeds what the depth
             // allows.
             return With32(EncodePicture({1, 40, 0, {}, false}), BmpColoursUsed, 3);
         }},
        {"full palette past the end", [] { return With32(Bmp8(), BmpColoursUsed, 0); }},
        {"pixel index beyond the palette",
         [] {
             // 6 colours listed; raise the index of the first stored pixel to 6.
             Bytes file = Bmp8();
             // The last 8 bytes are the two 4-byte pixel rows, so this is byte 78, the first
             // stored pixel. Valid indices run from 0 to 5, which makes 6 the smallest bad one.
             file[file.size() - 8] = 6;
             return file;
         }},
        {"data offset past the end", [] { return With32(Bmp24(), BmpDataOffset, 0xFFFFFFF0); }},
        {"data offset inside the header", [] { return With32(Bmp24(), BmpDataOffset, 20); }},
        {"last pixel byte missing", [] { return Cut(Bmp24(), 1); }},
        {"last row padding missing", [] { return Cut(Bmp8(), 1); }},
    };
    for (const Mutation& c : cases) {
        const Bytes file = c.Make();
        EXPECT_FALSE(BmpLooksSafe(file.data(), file.size())) << c.Name;
        // The decoder has to refuse the file by itself as well, whether or not its caller ran the
        // check.
        EXPECT_EQ(DecodeBmpRgba(file.data(), file.size()), nullptr) << c.Name;
    }
    // A null pointer must be refused even when the length claims that there are bytes.
    EXPECT_FALSE(BmpLooksSafe(nullptr, 100));
}

TEST(AssetCheckTest, EveryTruncationOfAValidImageIsRefused) {
    for (const NamedBmp& bmp : ValidBmps) {
        const Bytes file = EncodePicture(bmp.Layout);
        // Stops one byte short of the full size, since the complete file is valid.
        for (std::size_t length = 0; length < file.size(); ++length) {
            // Only the length passed shrinks while the buffer stays whole, so the refusal must
            // come from honouring that length.
            EXPECT_FALSE(BmpLooksSafe(file.data(), length)) << bmp.Name << " cut to " << length;
        }
    }
}

// ---- Sounds ------------------------------------------------------------------------------

struct WavLayout {
    // 1 is plain PCM, the only format tag that the accepted sounds here use.
    std::uint16_t Tag = 1;
    std::uint16_t Channels = 1;
    std::uint32_t Rate = 22050;
    std::uint16_t Bits = 8;
    // Must be at least 16: EncodeWav subtracts 16 from it without a sign, and a smaller value
    // would wrap to a huge padding size.
    std::uint32_t FormatLength = 16;
    bool ListFirst = false;       // a LIST chunk before "fmt "
    bool ChunkBeforeData = false; // an unknown chunk between "fmt " and "data"
    // A frame is one sample for each channel, so 100 frames of 16-bit stereo make 400 bytes.
    std::uint32_t Frames = 100;
};

// Offsets in a WAV encoded with neither extra chunk.
constexpr std::size_t WavFormatLength = 16;
constexpr std::size_t WavTag = 20;
constexpr std::size_t WavChannels = 22;
constexpr std::size_t WavRate = 24;
constexpr std::size_t WavByteRate = 28;
constexpr std::size_t WavBlockAlign = 32;
constexpr std::size_t WavBits = 34;
// Follows from a 16-byte format chunk: 12 bytes of RIFF header, 8 of chunk header and 16 of
// format. An extra chunk before the data takes this place instead.
constexpr std::size_t WavDataTag = 36;
constexpr std::size_t WavDataLength = 40;

Bytes EncodeWav(const WavLayout& layout) {
    const std::uint32_t frameBytes = layout.Channels * (layout.Bits / 8u);
    const std::uint32_t dataBytes = layout.Frames * frameBytes;
    Bytes body;
    PutTag(body, "WAVE");
    if (layout.ListFirst) {
        PutTag(body, "LIST");
        // The chunk's payload is just the four letters of its list type.
        Put32(body, 4);
        PutTag(body, "INFO");
    }
    PutTag(body, "fmt ");
    Put32(body, layout.FormatLength);
    Put16(body, layout.Tag);
    Put16(body, layout.Channels);
    Put32(body, layout.Rate);
    // Byte rate and block align are derived from the other fields, so a valid layout always agrees
    // with itself: 44100 Hz in 16-bit stereo gives 4-byte frames and 176400 bytes a second.
    Put32(body, layout.Rate * frameBytes);
    Put16(body, frameBytes);
    Put16(body, layout.Bits);
    // A format chunk of 18 bytes gets two zero bytes here, which state an extension of length 0.
    body.resize(body.size() + (layout.FormatLength - 16), 0);
    if (layout.ChunkBeforeData) {
        PutTag(body, "cue ");
        Put32(body, 8);
        body.resize(body.size() + 8, 0);
    }
    PutTag(body, "data");
    Put32(body, dataBytes);
    for (std::uint32_t i = 0; i < dataBytes; ++i) {
        // A small sawtooth from 0x80 to 0x8F. In 8-bit samples, which are unsigned, 0x80 is the
        // silent midpoint.
        body.push_back(static_cast<std::uint8_t>(0x80 + (i % 16)));
    }
    Bytes out;
    PutTag(out, "RIFF");
    // The RIFF length leaves out its own 8-byte header: the default sound has a body of 136 bytes
    // in a file of 144.
    Put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

struct NamedWav {
    const char* Name;
    WavLayout Layout;
};

// Every entry must pass the check, load in the mixer and be refused at every shorter length. The
// rates 8000 and 96000 are the accepted ends of the range; 7999 and 96001 are refused further
// down.
const std::vector<NamedWav> ValidWavs = {
    {"8-bit mono", {}},
    {"16-bit stereo", {1, 2, 44100, 16, 16, false, false, 100}},
    {"lowest rate", {1, 1, 8000, 8, 16, false, false, 100}},
    {"highest rate", {1, 2, 96000, 16, 16, false, false, 100}},
    {"format chunk with an extension size", {1, 1, 22050, 16, 18, false, false, 100}},
    {"LIST before the format", {1, 1, 22050, 8, 16, true, false, 100}},
    {"a chunk before the data", {1, 1, 22050, 8, 16, false, true, 100}},
    {"one frame", {1, 2, 22050, 16, 16, false, false, 1}},
};

TEST(AssetCheckTest, ValidSoundsPassAndTheMixerDecodesThem) {
    // The device must be open before any sound is loaded, because SDL_mixer converts samples to
    // the device's format while loading.
    ScopedMixer mixer;
    ASSERT_TRUE(mixer.Open) << SDL_GetError();
    for (const NamedWav& wav : ValidWavs) {
        SCOPED_TRACE(wav.Name);
        Bytes file = EncodeWav(wav.Layout);
        ASSERT_TRUE(WavLooksSafe(file.data(), file.size()));
        Mix_Chunk* chunk =
            Mix_LoadWAV_RW(SDL_RWFromMem(file.data(), static_cast<int>(file.size())), 1);
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        EXPECT_GT(chunk->alen, 0u);
        Mix_FreeChunk(chunk);
    }
}

// 8-bit mono at 22050 Hz: block align 1, byte rate 22050 and 100 bytes of samples from byte 44.
Bytes Wav() {
    return EncodeWav({});
}
// 16-bit stereo: block align 4 and byte rate 88200. Its wider frame lets cases use a block align
// of 2, or data of 3 bytes, that does not fit.
Bytes Wav16() {
    return EncodeWav({1, 2, 22050, 16, 16, false, false, 100});
}

TEST(AssetCheckTest, MalformedSoundsAreRefused) {
    for (const Bytes& base : {Wav(), Wav16()}) {
        ASSERT_TRUE(WavLooksSafe(base.data(), base.size()));
    }
    // Cases that change the rate also rewrite the byte rate to match, so that the rate itself is
    // what gets the file refused and not a disagreement between fields.
    const std::vector<Mutation> cases = {
        {"empty", [] { return Bytes{}; }},
        {"RIFF only",
         [] {
             return Bytes{'R', 'I', 'F', 'F'};
         }},
        {"not RIFF", [] { return With32(Wav(), 0, 0x46464952 ^ 0x20); }},
        {"not WAVE", [] { return With32(Wav(), 8, 0x45564157 ^ 0x20); }},
        {"data before the format",
         [] {
             Bytes file = Wav();
             // Moves the data chunk from byte 36 down to 12, over the 24-byte format chunk, so the
             // data is met with no format before it. Copying forwards is right for this overlap,
             // as the target lies below the source.
             std::copy(file.begin() + WavDataTag, file.end(), file.begin() + 12);
             // Removes the 24 bytes left over at the end by the move.
             file.resize(file.size() - 24);
             return file;
         }},
        {"format chunk of 14 bytes", [] { return With32(Wav(), WavFormatLength, 14); }},
        {"format chunk past the end", [] { return With32(Wav(), WavFormatLength, 0xFFFFFFF0); }},
        {"MS ADPCM", [] { return With16(Wav(), WavTag, 2); }},
        {"IMA ADPCM", [] { return With16(Wav(), WavTag, 0x11); }},
        {"float", [] { return With16(Wav(), WavTag, 3); }},
        {"extensible", [] { return With16(Wav(), WavTag, 0xFFFE); }},
        {"0 channels", [] { return With16(With16(Wav(), WavChannels, 0), WavBlockAlign, 0); }},
        {"3 channels",
         [] {
             // Block align and byte rate follow the new channel count, 3 * 22050 = 66150, which
             // leaves the count as the only thing wrong.
             return With32(With16(With16(Wav(), WavChannels, 3), WavBlockAlign, 3), WavByteRate,
                           66150);
         }},
        {"0 bits", [] { return With16(Wav(), WavBits, 0); }},
        {"12 bits", [] { return With16(Wav16(), WavBits, 12); }},
        {"24 bits", [] { return With16(Wav16(), WavBits, 24); }},
        {"rate 0", [] { return With32(With32(Wav(), WavRate, 0), WavByteRate, 0); }},
        {"rate 1", [] { return With32(With32(Wav(), WavRate, 1), WavByteRate, 1); }},
        {"rate 7999", [] { return With32(With32(Wav(), WavRate, 7999), WavByteRate, 7999); }},
        {"rate 96001", [] { return With32(With32(Wav(), WavRate, 96001), WavByteRate, 96001); }},
        {"block align 0", [] { return With16(Wav16(), WavBlockAlign, 0); }},
        {"block align too small", [] { return With16(Wav16(), WavBlockAlign, 2); }},
        {"byte rate wrong", [] { return With32(Wav16(), WavByteRate, 44100); }},
        {"data of 4 GB", [] { return With32(Wav(), WavDataLength, 0xFFFFFFFF); }},
        {"data one byte longer than the file", [] { return Cut(Wav(), 1); }},
        {"no data chunk",
         [] {
             Bytes file = Wav();
             // Ends the file right after the format chunk, with no further chunk to find.
             file.resize(WavDataTag);
             return file;
         }},
        {"empty data",
         [] {
             Bytes file = With32(Wav(), WavDataLength, 0);
             // Cuts the file at byte 44, so that the length of 0 agrees with what is there and
             // only the emptiness is wrong.
             file.resize(WavDataLength + 4);
             return file;
         }},
        {"data shorter than a frame",
         [] {
             Bytes file = With32(Wav16(), WavDataLength, 3);
             // Keeps exactly the 3 bytes announced, so the length is true but falls one byte short
             // of a 4-byte frame.
             file.resize(WavDataLength + 4 + 3);
             return file;
         }},
        {"chunk before the data past the end",
         [] {
             Bytes file = EncodeWav({1, 1, 22050, 8, 16, false, true, 100});
             // With the extra chunk present, byte 36 holds its tag and byte 40 its length, so this
             // spoils that chunk and not the data.
             Set32(file, WavDataTag + 4, 0x7FFFFFFF);
             return file;
         }},
    };
    for (const Mutation& c : cases) {
        const Bytes file = c.Make();
        // Unlike the image cases, these go through the check alone; refused sounds are not handed
        // to the mixer.
        EXPECT_FALSE(WavLooksSafe(file.data(), file.size())) << c.Name;
    }
    EXPECT_FALSE(WavLooksSafe(nullptr, 100));
}

TEST(AssetCheckTest, EveryTruncationOfAValidSoundIsRefused) {
    for (const NamedWav& wav : ValidWavs) {
        const Bytes file = EncodeWav(wav.Layout);
        // The data chunk comes last and its length is exact, so losing even one byte leaves it
        // longer than the file.
        for (std::size_t length = 0; length < file.size(); ++length) {
            EXPECT_FALSE(WavLooksSafe(file.data(), length)) << wav.Name << " cut to " << length;
        }
    }
}

// ---- Shipped data and fuzz findings -------------------------------------------------------

Bytes Unscrambled(const fs::path& path) {
    Bytes bytes = ReadFileBytes(path.string());
    // Each byte is mapped on its own, whatever its position, so the file can be restored in place.
    // The checks expect these plain bytes.
    for (std::uint8_t& b : bytes) {
        b = DataKeys::Unscramble(b);
    }
    return bytes;
}

TEST(AssetCheckTest, EveryShippedImageAndSoundPasses) {
    int images = 0;
    int sounds = 0;
    for (const auto& entry : fs::recursive_directory_iterator(DataDir())) {
        if (entry.path().extension() != ".dat") {
            continue;
        }
        const Bytes file = Unscrambled(entry.path());
        // The parent directory's name decides which check applies. Anything outside sounds and
        // music is taken for an image, so a new directory of sounds has to be named here.
        const std::string dir = entry.path().parent_path().filename().string();
        if (dir == "sounds" || dir == "music") {
            EXPECT_TRUE(WavLooksSafe(file.data(), file.size())) << entry.path();
            ++sounds;
        } else {
            EXPECT_TRUE(BmpLooksSafe(file.data(), file.size())) << entry.path();
            ++images;
        }
    }
    // Without these counts the test would also pass when the loop found no files.
    EXPECT_GT(images, 0);
    EXPECT_GT(sounds, 0);
}

// The kept inputs of the image and sound fuzzers (fuzz/regressions/, which the fuzz stage
// replays too): findings, and the hazards the checks stand against, such as a palette
// index past the palette, a sample rate of 0 or a 4 GB data chunk. Each must be harmless:
// refused by the checks, or decoded.
TEST(AssetCheckTest, FuzzFindingsStayHarmless) {
    const fs::path root = fs::path(WOOLRUN_SOURCE_DIR) / "fuzz" / "regressions";
    ScopedMixer mixer;
    ASSERT_TRUE(mixer.Open) << SDL_GetError();
    for (const std::string kind : {"image", "sound"}) {
        const fs::path dir = root / kind;
        // Asserted before the loop, because directory_iterator throws when the directory does not
        // exist.
        ASSERT_TRUE(fs::is_directory(dir)) << dir << " is missing";
        int inputs = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            SCOPED_TRACE(entry.path().string());
            ++inputs;
            // Read as they are: these inputs are stored plain, unlike the shipped files, which go
            // through Unscrambled.
            Bytes file = ReadFileBytes(entry.path().string());
            if (kind == "image") {
                const bool accepted = BmpLooksSafe(file.data(), file.size());
                SDL_Surface* const decoded = DecodeBmpRgba(file.data(), file.size());
                // Holds in both directions: an accepted image must decode, and a refused one must
                // yield no surface.
                EXPECT_EQ(decoded != nullptr, accepted)
                    << (accepted ? "accepted but not decoded" : "refused but decoded");
                // Called for refused images too, as SDL_FreeSurface does nothing with a null
                // pointer.
                SDL_FreeSurface(decoded);
            } else if (WavLooksSafe(file.data(), file.size())) {
                Mix_Chunk* const chunk =
                    Mix_LoadWAV_RW(SDL_RWFromMem(file.data(), static_cast<int>(file.size())), 1);
                EXPECT_NE(chunk, nullptr) << "accepted but not decoded: " << Mix_GetError();
                Mix_FreeChunk(chunk);
            }
        }
        EXPECT_GT(inputs, 0) << dir << " holds no input";
    }
}

} // namespace
