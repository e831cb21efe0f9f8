// Checks of image and sound files before SDL decodes them. Pure byte reading with no SDL,
// so the data generator's check mode applies the very same rules.
//
// The checks follow the way SDL 1.2 and SDL_mixer 1.2 read the files, not the whole of
// the formats: whatever those decoders would read from the buffer is checked to lie inside
// it and to hold values they handle safely, and anything else is refused.
#include "common/AssetCheck.h"

#include <cstring>
#include <initializer_list>

namespace {

// A bounds-checked little-endian reader over a byte buffer. Reads past the end give 0 and
// set Failed, so a sequence of reads can be checked once at the end.
class ByteReader {
  public:
    ByteReader(const std::uint8_t* data, std::size_t size) : Data(data), Size(size) {}

    bool Has(std::size_t offset, std::size_t count) const {
        return offset <= Size && count <= Size - offset;
    }
    std::uint16_t U16(std::size_t offset) {
        if (!Has(offset, 2)) {
            Failed = true;
            return 0;
        }
        return static_cast<std::uint16_t>(Data[offset] | (Data[offset + 1] << 8));
    }
    std::uint32_t U32(std::size_t offset) {
        if (!Has(offset, 4)) {
            Failed = true;
            return 0;
        }
        return static_cast<std::uint32_t>(Data[offset]) |
               (static_cast<std::uint32_t>(Data[offset + 1]) << 8) |
               (static_cast<std::uint32_t>(Data[offset + 2]) << 16) |
               (static_cast<std::uint32_t>(Data[offset + 3]) << 24);
    }
    bool TagAt(std::size_t offset, const char* tag) const {
        return Has(offset, 4) && std::memcmp(Data + offset, tag, 4) == 0;
    }
    std::uint8_t Byte(std::size_t offset) const { return Data[offset]; }
    std::size_t Length() const { return Size; }

    bool Failed = false;

  private:
    const std::uint8_t* Data;
    std::size_t Size;
};

// ---- BMP -------------------------------------------------------------------------------

constexpr std::size_t BmpFileHeaderSize = 14;
// BITMAPCOREHEADER, in which width and height are 16-bit.
constexpr std::uint32_t BmpCoreHeaderSize = 12;
constexpr std::uint32_t BmpCompressionRgb = 0;
constexpr std::uint32_t BmpCompressionBitfields = 3;
// SDL reads the three colour masks right after the first 40 bytes of a Windows header.
constexpr std::size_t BmpMaskOffset = BmpFileHeaderSize + 40;
constexpr std::size_t BmpMaskBytes = 12;
// Windows headers from this size on hold the masks themselves.
constexpr std::uint32_t BmpHeaderWithMasks = 52;

// Header sizes that SDL parses as one of the two layouts it knows: the OS/2 core header
// and the Windows headers whose first 40 bytes are BITMAPINFOHEADER (v1, v2/v3 with the
// masks inside, v4, v5).
bool BmpHeaderSizeKnown(std::uint32_t headerSize) {
    switch (headerSize) {
    case BmpCoreHeaderSize:
    case 40:
    case 52:
    case 56:
    case 108:
    case 124:
        return true;
    default:
        return false;
    }
}

bool BmpBitCountKnown(std::uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A mask is one unbroken run of set bits.
bool MaskIsContiguous(std::uint32_t mask) {
    if (mask == 0) {
        return false;
    }
    while ((mask & 1u) == 0) {
        mask >>= 1;
    }
    return (mask & (mask + 1)) == 0;
}

// Colour masks are sane when each is a non-empty run of bits inside the pixel, and no two
// share a bit.
bool MasksAreSane(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t bits) {
    const std::uint32_t pixelBits = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u);
    for (const std::uint32_t mask : {red, green, blue}) {
        if (!MaskIsContiguous(mask) || (mask & ~pixelBits) != 0) {
            return false;
        }
    }
    return (red & green) == 0 && (red & blue) == 0 && (green & blue) == 0;
}

// The fields of a BMP header that decide what SDL reads.
struct BmpHeader {
    std::uint32_t DataOffset = 0;
    std::uint32_t HeaderSize = 0;
    std::int64_t Width = 0;
    std::int64_t Height = 0; // negative: rows stored from the top
    std::uint32_t Planes = 0;
    std::uint32_t Bits = 0;
    std::uint32_t Compression = 0;
    std::uint32_t ColoursUsed = 0;
};

bool ReadBmpHeader(ByteReader& in, BmpHeader& header) {
    if (!in.Has(0, 2) || in.Byte(0) != 'B' || in.Byte(1) != 'M') {
        return false;
    }
    header.DataOffset = in.U32(10);
    header.HeaderSize = in.U32(14);
    if (in.Failed || !BmpHeaderSizeKnown(header.HeaderSize) ||
        !in.Has(BmpFileHeaderSize, header.HeaderSize)) {
        return false;
    }
    if (header.HeaderSize == BmpCoreHeaderSize) {
        header.Width = in.U16(18);
        header.Height = in.U16(20);
        header.Planes = in.U16(22);
        header.Bits = in.U16(24);
        header.Compression = BmpCompressionRgb;
        header.ColoursUsed = 0;
    } else {
        header.Width = static_cast<std::int32_t>(in.U32(18));
        header.Height = static_cast<std::int32_t>(in.U32(22));
        header.Planes = in.U16(26);
        header.Bits = in.U16(28);
        header.Compression = in.U32(30);
        header.ColoursUsed = in.U32(46);
    }
    return !in.Failed;
}

// SDL reads three masks for 16- and 32-bit images that are bit fields, and also for
// uncompressed ones whose pixels do not start right after the header.
bool BmpMasksAreRead(const BmpHeader& header) {
    if (header.Bits != 16 && header.Bits != 32) {
        return false;
    }
    return header.Compression == BmpCompressionBitfields ||
           header.DataOffset != BmpFileHeaderSize + header.HeaderSize;
}

// Bytes of one stored row, padded to a multiple of four.
std::size_t BmpRowBytes(std::int64_t width, std::uint32_t bits) {
    return ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
}

// Every palette index in the pixel rows must name an entry the file gives: SDL maps
// pixels through a table as long as the palette, not as long as the index range.
bool BmpIndicesInPalette(const ByteReader& in, const BmpHeader& header, std::size_t rowBytes,
                         std::uint32_t colours) {
    if (colours >= (1u << header.Bits)) {
        return true;
    }
    const std::size_t rows =
        static_cast<std::size_t>(header.Height < 0 ? -header.Height : header.Height);
    const std::size_t width = static_cast<std::size_t>(header.Width);
    const std::uint32_t perByte = 8 / header.Bits;
    const std::uint32_t valueMask = (1u << header.Bits) - 1u;
    for (std::size_t row = 0; row < rows; ++row) {
        const std::size_t rowStart = header.DataOffset + row * rowBytes;
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t byte = in.Byte(rowStart + x / perByte);
            const std::uint32_t shift = 8 - header.Bits * (1 + x % perByte);
            if (((byte >> shift) & valueMask) >= colours) {
                return false;
            }
        }
    }
    return true;
}

// ---- WAV -------------------------------------------------------------------------------

constexpr std::uint16_t WavFormatPcm = 1;
constexpr std::uint32_t MinSampleRate = 8000;
constexpr std::uint32_t MaxSampleRate = 96000;
constexpr std::size_t RiffHeaderSize = 12;
constexpr std::size_t ChunkHeaderSize = 8;
constexpr std::uint32_t WavFormatChunkSize = 16;

// One chunk header: its tag's offset and the start and length of its body.
struct RiffChunk {
    std::size_t TagOffset = 0;
    std::size_t Body = 0;
    std::uint32_t Length = 0;
};

// Reads the chunk at offset, which must lie wholly inside the buffer. SDL 1.2 allocates
// and reads each chunk's body in one piece and does not skip a pad byte after an odd
// length, so neither does this walk.
bool ReadChunkAt(ByteReader& in, std::size_t offset, RiffChunk& chunk) {
    chunk.TagOffset = offset;
    chunk.Length = in.U32(offset + 4);
    chunk.Body = offset + ChunkHeaderSize;
    return !in.Failed && in.Has(chunk.Body, chunk.Length);
}

bool WavFormatIsSafe(ByteReader& in, const RiffChunk& format) {
    if (format.Length < WavFormatChunkSize) {
        return false;
    }
    const std::uint16_t tag = in.U16(format.Body);
    const std::uint16_t channels = in.U16(format.Body + 2);
    const std::uint32_t rate = in.U32(format.Body + 4);
    const std::uint32_t byteRate = in.U32(format.Body + 8);
    const std::uint16_t blockAlign = in.U16(format.Body + 12);
    const std::uint16_t bits = in.U16(format.Body + 14);
    if (in.Failed || tag != WavFormatPcm) {
        return false;
    }
    if (channels < 1 || channels > 2 || (bits != 8 && bits != 16)) {
        return false;
    }
    if (rate < MinSampleRate || rate > MaxSampleRate) {
        return false;
    }
    const std::uint32_t frameBytes = channels * (bits / 8u);
    return blockAlign == frameBytes && byteRate == rate * frameBytes;
}

} // namespace

const char* BmpRefusal(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr) {
        return "no image bytes";
    }
    ByteReader in(data, size);
    if (!in.Has(0, 2) || in.Byte(0) != 'B' || in.Byte(1) != 'M') {
        return "not a BMP image (no \"BM\" at the start)";
    }
    BmpHeader header;
    if (!ReadBmpHeader(in, header)) {
        return "BMP header cut short or of an unknown kind";
    }
    const std::int64_t rows = header.Height < 0 ? -header.Height : header.Height;
    if (header.Width < 1 || header.Width > MaxImageSide || rows < 1 || rows > MaxImageSide) {
        return "BMP size is not 1 to 4096 pixels a side";
    }
    if (header.Planes != 1 || !BmpBitCountKnown(header.Bits)) {
        return "BMP bit count or plane count is not decodable";
    }
    if (header.Compression == BmpCompressionBitfields) {
        if (header.Bits != 16 && header.Bits != 32) {
            return "BMP bit fields on a bit count other than 16 or 32";
        }
    } else if (header.Compression != BmpCompressionRgb) {
        return "compressed BMP is not decodable";
    }

    // Everything SDL reads before it seeks to the pixels: the header, the masks, and the
    // palette right after them. Headers of 52 bytes or more hold the masks themselves.
    std::size_t headerEnd = BmpFileHeaderSize + header.HeaderSize;
    if (BmpMasksAreRead(header)) {
        const std::size_t maskOffset =
            header.HeaderSize == BmpCoreHeaderSize ? headerEnd : BmpMaskOffset;
        const std::uint32_t red = in.U32(maskOffset);
        const std::uint32_t green = in.U32(maskOffset + 4);
        const std::uint32_t blue = in.U32(maskOffset + 8);
        if (in.Failed || !MasksAreSane(red, green, blue, header.Bits)) {
            return "BMP colour masks cut short, overlapping or outside the pixel";
        }
        if (header.HeaderSize < BmpHeaderWithMasks) {
            headerEnd += BmpMaskBytes;
        }
    }
    std::uint32_t colours = 0;
    if (header.Bits <= 8) {
        const std::uint32_t fullPalette = 1u << header.Bits;
        if (header.ColoursUsed > fullPalette) {
            return "BMP palette larger than its bit count allows";
        }
        colours = header.ColoursUsed == 0 ? fullPalette : header.ColoursUsed;
        const std::size_t entryBytes = header.HeaderSize == BmpCoreHeaderSize ? 3 : 4;
        headerEnd += colours * entryBytes;
    }
    if (headerEnd > size) {
        return "BMP header or palette runs past the end of the file";
    }

    const std::size_t rowBytes = BmpRowBytes(header.Width, header.Bits);
    if (header.DataOffset < BmpFileHeaderSize + header.HeaderSize ||
        !in.Has(header.DataOffset, rowBytes * static_cast<std::size_t>(rows))) {
        return "BMP pixels run past the end of the file";
    }
    if (header.Bits <= 8 && !BmpIndicesInPalette(in, header, rowBytes, colours)) {
        return "BMP pixels name colours its palette does not hold";
    }
    return nullptr;
}

bool BmpLooksSafe(const std::uint8_t* data, std::size_t size) {
    return BmpRefusal(data, size) == nullptr;
}

const char* WavRefusal(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr) {
        return "no sound bytes";
    }
    ByteReader in(data, size);
    // The RIFF length is not checked: neither decoder reads it, and writers often get it
    // wrong. Every chunk inside is checked instead.
    if (!in.TagAt(0, "RIFF") || !in.TagAt(8, "WAVE")) {
        return "not a RIFF WAVE sound";
    }
    // SDL wants the format chunk first, passing over "fact" and "LIST" chunks only.
    std::size_t offset = RiffHeaderSize;
    RiffChunk chunk;
    do {
        if (!ReadChunkAt(in, offset, chunk)) {
            return "WAV chunk runs past the end of the file";
        }
        offset = chunk.Body + chunk.Length;
    } while (in.TagAt(chunk.TagOffset, "fact") || in.TagAt(chunk.TagOffset, "LIST"));
    if (!in.TagAt(chunk.TagOffset, "fmt ")) {
        return "WAV has no format chunk where the mixer looks for it";
    }
    if (!WavFormatIsSafe(in, chunk)) {
        return "WAV is not 8- or 16-bit PCM in mono or stereo at 8000 to 96000 Hz with "
               "matching frame sizes";
    }
    const std::uint32_t frameBytes = in.U16(chunk.Body + 12);
    // Then any chunks up to the first "data" chunk, which must hold at least one frame.
    do {
        if (!ReadChunkAt(in, offset, chunk)) {
            return "WAV has no data chunk inside the file";
        }
        offset = chunk.Body + chunk.Length;
    } while (!in.TagAt(chunk.TagOffset, "data"));
    if (chunk.Length < frameBytes) {
        return "WAV holds no sound";
    }
    return nullptr;
}

bool WavLooksSafe(const std::uint8_t* data, std::size_t size) {
    return WavRefusal(data, size) == nullptr;
}
