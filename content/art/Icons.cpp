// The desktop icon (a sheep's head on a green tile, in racing goggles) and the PNG writer
// that stores it. The PNG uses stored deflate blocks, so no compression library is needed.
#include "art/Art.h"

#include "common/MathConstants.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace content::art {

namespace {

namespace pal = palette;

// The icon is drawn at this many times its size and averaged down, which smooths its edges.
constexpr int Supersample = 4;

// Appends the most significant byte first, as PNG wants its sizes and CRCs and zlib its Adler-32:
// 0x00000100 goes out as 00 00 01 00.
void Put32BigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
    }
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    // Built once, on the first call, and then shared; entry n is the effect of feeding the byte
    // value n through eight single-bit steps.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                // The bit shifted out at the low end decides whether the polynomial is folded in,
                // so this is the reflected form that takes each byte's lowest bit first.
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    // Starting from all ones makes leading zero bytes count; together with the final inversion it
    // gives 0 for empty input.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

std::uint32_t Adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : data) {
        // Reducing after every byte keeps both sums below 65521, so each fits its 16-bit half of
        // the result. The bytes 1, 2 give a = 2, b = 2, then a = 4, b = 6: 0x00060004.
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

// The type must have at least four characters. The length counts the data alone, while the CRC
// covers type and data but not the length.
void PutChunk(std::vector<std::uint8_t>& png, const char* type,
              const std::vector<std::uint8_t>& data) {
    Put32BigEndian(png, static_cast<std::uint32_t>(data.size()));
    // Kept as an index, not a pointer, because the inserts below may reallocate the vector.
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Put32BigEndian(png, Crc32(png.data() + start, png.size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& raw) {
    // The zlib header: deflate with a 32 KB window. Read as one number the two bytes must be
    // divisible by 31, and 0x7801 is 31 * 991.
    std::vector<std::uint8_t> out = {0x78, 0x01};
    // A stored block gives its length in 16 bits, so longer data is split: 100000 bytes become
    // blocks of 65535 and 34465.
    constexpr std::size_t MaxBlock = 65535;
    std::size_t offset = 0;
    // The test comes last so that empty input still produces one block, since a deflate stream
    // must end with a block marked final.
    do {
        const std::size_t length = std::min(MaxBlock, raw.size() - offset);
        const bool last = offset + length == raw.size();
        // Bit 0 marks the final block and the next two bits, both zero, mean stored; the rest pads
        // to a whole byte.
        out.push_back(last ? 1 : 0);
        // Deflate wants the length low byte first, unlike the big-endian PNG fields, followed by
        // its complement as a check.
        out.push_back(static_cast<std::uint8_t>(length & 0xFF));
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(~length & 0xFF));
        out.push_back(static_cast<std::uint8_t>((~length >> 8) & 0xFF));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                   raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < raw.size());
    // The checksum is taken over the raw bytes, without the block headers.
    Put32BigEndian(out, Adler32(raw));
    return out;
}

// The icon's design on a 256-unit square, drawn into an image of any size.
Image DrawIconArt(int pixels) {
    Image art(pixels, pixels);
    const float k = static_cast<float>(pixels) / 256.0f;
    // A rounded green tile, lighter at the top.
    const float corner = 44.0f;
    for (int y = 0; y < pixels; ++y) {
        for (int x = 0; x < pixels; ++x) {
            // Takes the pixel's centre back to design units: at 64 pixels k is 0.25, so x = 0
            // samples at 2.0.
            const float ux = (static_cast<float>(x) + 0.5f) / k;
            const float uy = (static_cast<float>(y) + 0.5f) / k;
            // The distance to the inner rectangle from 56 to 200, zero within it, so only the
            // corners are rounded. At (20, 20) both distances are 36, and 2592 exceeds 44 squared,
            // 1936: outside the tile.
            const float dx = std::max({12.0f + corner - ux, ux - (244.0f - corner), 0.0f});
            const float dy = std::max({12.0f + corner - uy, uy - (244.0f - corner), 0.0f});
            if (dx * dx + dy * dy <= corner * corner) {
                art.At(x, y) = Mix(pal::GrassLight, pal::GrassDark, (uy - 12.0f) / 232.0f);
            }
        }
    }
    const auto disc = [&](float x, float y, float r, Colour c) {
        FillDisc(art, x * k, y * k, r * k, c);
    };
    const auto oval = [&](float x, float y, float rx, float ry, Colour c) {
        FillEllipse(art, x * k, y * k, rx * k, ry * k, c);
    };
    // Ears, the dark face and the wool on top.
    oval(62.0f, 124.0f, 34.0f, 15.0f, pal::SheepFace);
    oval(194.0f, 124.0f, 34.0f, 15.0f, pal::SheepFace);
    oval(128.0f, 144.0f, 56.0f, 70.0f, pal::SheepFace);
    // Seven tufts stand 30 degrees apart on the upper half of an ellipse; y grows downwards, so
    // the negative sines lift them, the middle one to (128, 58). The smaller light disc, shifted
    // up and left, leaves a shaded rim.
    for (int i = 0; i < 7; ++i) {
        const float a = static_cast<float>(Pi) * (1.0f + static_cast<float>(i) / 6.0f);
        disc(128.0f + std::cos(a) * 52.0f, 84.0f + std::sin(a) * 26.0f, 24.0f, pal::WoolShade);
        disc(126.0f + std::cos(a) * 50.0f, 81.0f + std::sin(a) * 25.0f, 21.0f, pal::Wool);
    }
    // Goggles over the eyes.
    oval(128.0f, 128.0f, 70.0f, 8.0f, 0x6A4A2E);
    // Drawn after the strap so that the lenses cover it; within a lens the order is rim, glass,
    // glint.
    for (const float side : {-28.0f, 28.0f}) {
        disc(128.0f + side, 130.0f, 24.0f, 0xE0901C);
        disc(128.0f + side, 130.0f, 17.0f, 0x7AC8F0);
        disc(122.0f + side, 123.0f, 5.0f, 0xFFFFFF);
    }
    oval(128.0f, 188.0f, 16.0f, 6.0f, 0x8A6A78); // the muzzle
    return art;
}

} // namespace

// Size must be positive. The result has four bytes a pixel, R, G, B, A, in rows from the top,
// which is the layout EncodePng reads.
std::vector<std::uint8_t> DrawIcon(int size) {
    const Image art = DrawIconArt(size * Supersample);
    // Starts as zeros, so a pixel with no covered sample stays fully transparent.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int r = 0, g = 0, b = 0, covered = 0;
            for (int j = 0; j < Supersample; ++j) {
                for (int i = 0; i < Supersample; ++i) {
                    const Colour c = art.At(x * Supersample + i, y * Supersample + j);
                    // Uncovered samples are left out of the colour sums; counting their black
                    // would give the tile a dark fringe.
                    if (c != pal::Transparent) {
                        r += static_cast<int>((c >> 16) & 0xFF);
                        g += static_cast<int>((c >> 8) & 0xFF);
                        b += static_cast<int>(c & 0xFF);
                        ++covered;
                    }
                }
            }
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            if (covered > 0) {
                p[0] = static_cast<std::uint8_t>(r / covered);
                p[1] = static_cast<std::uint8_t>(g / covered);
                p[2] = static_cast<std::uint8_t>(b / covered);
                // Coverage becomes alpha: 4 of 16 samples give 63, all 16 give 255. The colour is
                // not multiplied by it, as PNG expects.
                p[3] = static_cast<std::uint8_t>(covered * 255 / (Supersample * Supersample));
            }
        }
    }
    return rgba;
}

// The pixels must hold at least width * height * 4 bytes, because the rows are copied without a
// check.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    Put32BigEndian(header, static_cast<std::uint32_t>(width));
    Put32BigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, no interlace
    PutChunk(png, "IHDR", header);
    std::vector<std::uint8_t> raw;
    // The extra byte in each row is its filter type: a 16 by 16 icon needs 16 * 65 = 1040 bytes.
    raw.reserve(static_cast<std::size_t>(height) * (width * 4 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(y) * width * 4;
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(width) * 4);
    }
    PutChunk(png, "IDAT", StoredZlib(raw));
    PutChunk(png, "IEND", {});
    return png;
}

} // namespace content::art
