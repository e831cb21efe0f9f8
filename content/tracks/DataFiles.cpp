// BMP and WAV headers read field by field, every offset checked against the buffer.
#include "DataFiles.h"

#include "framework/DataKeys.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace content::files {

namespace {

// Little-endian reads that report a read past the end instead of making it.
class Reader {
  public:
    // Keeps a reference, so the buffer must outlive the reader and stay unchanged meanwhile.
    explicit Reader(const std::vector<std::uint8_t>& bytes) : Bytes(bytes) {}

    // Subtracts instead of adding offset and count, since that sum could wrap round for a huge
    // length taken from the file. The first test keeps the subtraction from going below zero.
    bool Has(std::size_t offset, std::size_t count) const {
        return offset <= Bytes.size() && count <= Bytes.size() - offset;
    }
    std::uint32_t U16(std::size_t offset) {
        if (!Has(offset, 2)) {
            Short = true;
            return 0;
        }
        return static_cast<std::uint32_t>(Bytes[offset] | (Bytes[offset + 1] << 8));
    }
    std::uint32_t U32(std::size_t offset) {
        if (!Has(offset, 4)) {
            Short = true;
            return 0;
        }
        return static_cast<std::uint32_t>(Bytes[offset]) |
               (static_cast<std::uint32_t>(Bytes[offset + 1]) << 8) |
               (static_cast<std::uint32_t>(Bytes[offset + 2]) << 16) |
               (static_cast<std::uint32_t>(Bytes[offset + 3]) << 24);
    }
    // A tag that would run past the end simply does not match; Short is left alone.
    bool Tag(std::size_t offset, const char* tag) const {
        return Has(offset, 4) && std::memcmp(Bytes.data() + offset, tag, 4) == 0;
    }

    // Set by a failed U16 or U32 and never cleared, so several reads can be made in a row and
    // tested once afterwards. The zero those reads return means nothing while this is set.
    bool Short = false;

  private:
    const std::vector<std::uint8_t>& Bytes;
};

constexpr std::size_t BmpFileHeader = 14;
constexpr std::uint32_t BmpCoreHeader = 12;

bool KnownBmpHeaderSize(std::uint32_t size) {
    return size == BmpCoreHeader || size == 40 || size == 52 || size == 56 || size == 108 ||
           size == 124;
}

// Width and Height are 64 bits wide so that a height of -2147483648 can still be negated. Fields
// the 12-byte header lacks, Compression and Colours, keep their zeros.
struct BmpFields {
    std::uint32_t DataOffset = 0;
    std::uint32_t HeaderSize = 0;
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    std::uint32_t Planes = 0;
    std::uint32_t Bits = 0;
    std::uint32_t Compression = 0;
    std::uint32_t Colours = 0;
};

// Fills f from the headers alone; whether the values make sense is left to CheckBmp. On failure f
// may be partly filled.
bool ReadBmpFields(const std::vector<std::uint8_t>& bytes, BmpFields& f, std::string& why) {
    Reader in(bytes);
    if (!in.Has(0, 2) || bytes[0] != 'B' || bytes[1] != 'M') {
        why = "not a BMP image (no \"BM\" at the start)";
        return false;
    }
    f.DataOffset = in.U32(10);
    f.HeaderSize = in.U32(14);
    // The whole header must lie in the buffer before the reads below. The furthest of them ends at
    // byte 50, inside the 54 bytes that the file header and a 40-byte header take up.
    if (in.Short || !KnownBmpHeaderSize(f.HeaderSize) || !in.Has(BmpFileHeader, f.HeaderSize)) {
        why = "BMP header cut short or of an unknown kind";
        return false;
    }
    if (f.HeaderSize == BmpCoreHeader) {
        f.Width = in.U16(18);
        f.Height = in.U16(20);
        f.Planes = in.U16(22);
        f.Bits = in.U16(24);
    } else {
        // The cast through a signed 32-bit type keeps the sign: a negative height means the rows
        // are stored from the top.
        f.Width = static_cast<std::int32_t>(in.U32(18));
        f.Height = static_cast<std::int32_t>(in.U32(22));
        f.Planes = in.U16(26);
        f.Bits = in.U16(28);
        f.Compression = in.U32(30);
        f.Colours = in.U32(46);
    }
    return true;
}

// Rows are padded to a multiple of 4 bytes. For 3 pixels of 24 bits, (72 + 31) / 32 is 3, times 4
// gives 12 bytes: 9 of pixels and 3 of padding.
std::size_t RowBytes(std::int64_t width, std::uint32_t bits) {
    return ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
}

constexpr std::uint32_t WavPcm = 1;

// Offsets into the whole buffer: Tag is where the chunk starts, Body is 8 bytes later, past the
// tag and the length.
struct Chunk {
    std::size_t Tag = 0;
    std::size_t Body = 0;
    std::uint32_t Length = 0;
};

// Succeeds only when the chunk's header and its full body are inside the buffer. The tag is not
// looked at; callers compare it afterwards.
bool ChunkAt(Reader& in, std::size_t offset, Chunk& chunk) {
    chunk.Tag = offset;
    chunk.Length = in.U32(offset + 4);
    chunk.Body = offset + 8;
    return !in.Short && in.Has(chunk.Body, chunk.Length);
}

} // namespace

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::vector<std::uint8_t> Unscramble(const std::vector<std::uint8_t>& scrambled) {
    std::vector<std::uint8_t> plain(scrambled.size());
    for (std::size_t i = 0; i < scrambled.size(); ++i) {
        plain[i] = DataKeys::Unscramble(scrambled[i]);
    }
    return plain;
}

// The tests run from header fields to sizes, and the later sums rely on the earlier limits: the
// row size is worked out only once width, height and bits are known to be in range. info is
// written only on success.
bool CheckBmp(const std::vector<std::uint8_t>& bytes, BmpInfo& info, std::string& why) {
    BmpFields f;
    if (!ReadBmpFields(bytes, f, why)) {
        return false;
    }
    const std::int64_t rows = f.Height < 0 ? -f.Height : f.Height;
    if (f.Width < 1 || f.Width > MaxImageSide || rows < 1 || rows > MaxImageSide) {
        why = "BMP size " + std::to_string(f.Width) + " x " + std::to_string(f.Height) +
              " is not 1 to 4096 pixels a side";
        return false;
    }
    const bool knownBits =
        f.Bits == 1 || f.Bits == 4 || f.Bits == 8 || f.Bits == 16 || f.Bits == 24 || f.Bits == 32;
    if (f.Planes != 1 || !knownBits) {
        why = "BMP of " + std::to_string(f.Bits) + " bits per pixel is not decodable";
        return false;
    }
    // Method 3 stores the pixels uncompressed but with colour masks, which is accepted for 16 and
    // 32 bits only.
    const bool bitfields = f.Compression == 3 && (f.Bits == 16 || f.Bits == 32);
    if (f.Compression != 0 && !bitfields) {
        why = "compressed BMP (method " + std::to_string(f.Compression) + ") is not decodable";
        return false;
    }
    // With a header shorter than 52 bytes the three 4-byte masks follow it; longer headers contain
    // them. A 40-byte header with masks thus ends at 14 + 40 + 12 = 66.
    std::size_t headerEnd =
        BmpFileHeader + f.HeaderSize + (bitfields && f.HeaderSize < 52 ? 12 : 0);
    if (f.Bits <= 8) {
        const std::uint32_t full = 1u << f.Bits;
        if (f.Colours > full) {
            why = "BMP palette larger than its bit count allows";
            return false;
        }
        // A colour count of 0 stands for a full palette. At 8 bits with a 40-byte header that is
        // 256 entries of 4 bytes, so headerEnd becomes 14 + 40 + 1024 = 1078. The 12-byte header
        // has 3-byte entries and no count, so its palette is taken as full.
        const std::size_t entries = f.Colours == 0 ? full : f.Colours;
        headerEnd += entries * (f.HeaderSize == BmpCoreHeader ? 3u : 4u);
    }
    Reader in(bytes);
    const std::size_t pixelBytes = RowBytes(f.Width, f.Bits) * static_cast<std::size_t>(rows);
    if (headerEnd > bytes.size() || f.DataOffset < BmpFileHeader + f.HeaderSize ||
        !in.Has(f.DataOffset, pixelBytes)) {
        why =
            "BMP pixels run past the end of the file (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    info.Width = static_cast<int>(f.Width);
    info.Height = static_cast<int>(rows);
    info.Bits = static_cast<int>(f.Bits);
    return true;
}

bool CheckWav(const std::vector<std::uint8_t>& bytes, WavInfo& info, std::string& why) {
    Reader in(bytes);
    if (!in.Tag(0, "RIFF") || !in.Tag(8, "WAVE")) {
        why = "not a RIFF WAVE sound";
        return false;
    }
    // The mixer wants the format first, passing over "fact" and "LIST" chunks only.
    std::size_t offset = 12;
    Chunk chunk;
    // Each round moves on by at least 8 bytes and ChunkAt fails at the end of the buffer, so the
    // loop ends for any input. Offset is left just past the format chunk, where the search for the
    // data goes on.
    do {
        if (!ChunkAt(in, offset, chunk)) {
            why = "WAV chunk runs past the end of the file";
            return false;
        }
        offset = chunk.Body + chunk.Length;
    } while (in.Tag(chunk.Tag, "fact") || in.Tag(chunk.Tag, "LIST"));
    // The 16 bytes asked for here cover the six fields read next, the last of which ends at Body +
    // 16.
    if (!in.Tag(chunk.Tag, "fmt ") || chunk.Length < 16) {
        why = "WAV has no format chunk where the mixer looks for it";
        return false;
    }
    const std::uint32_t format = in.U16(chunk.Body);
    const std::uint32_t channels = in.U16(chunk.Body + 2);
    const std::uint32_t rate = in.U32(chunk.Body + 4);
    const std::uint32_t byteRate = in.U32(chunk.Body + 8);
    const std::uint32_t blockAlign = in.U16(chunk.Body + 12);
    const std::uint32_t bits = in.U16(chunk.Body + 14);
    if (format != WavPcm || channels < 1 || channels > 2 || (bits != 8 && bits != 16)) {
        why = "WAV is not 8- or 16-bit PCM in mono or stereo";
        return false;
    }
    // Bytes for one sample of every channel: stereo at 16 bits gives 4, so a rate of 22050 must
    // come with a byte rate of 88200. The limits on rate keep that product far below 32 bits.
    const std::uint32_t frame = channels * bits / 8;
    if (rate < 8000 || rate > 96000 || blockAlign != frame || byteRate != rate * frame) {
        why = "WAV rate or frame size fields disagree";
        return false;
    }
    // Chunks of other kinds between the format and the data are passed over, whatever their tag.
    do {
        if (!ChunkAt(in, offset, chunk)) {
            why = "WAV has no data chunk inside the file";
            return false;
        }
        offset = chunk.Body + chunk.Length;
    } while (!in.Tag(chunk.Tag, "data"));
    // Less than one whole frame counts as no sound, which includes an empty data chunk.
    if (chunk.Length < frame) {
        why = "WAV holds no sound";
        return false;
    }
    info.Channels = static_cast<int>(channels);
    info.SampleRate = static_cast<int>(rate);
    info.Bits = static_cast<int>(bits);
    info.DataBytes = chunk.Length;
    return true;
}

bool DecodeBmp(const std::vector<std::uint8_t>& bytes, Image& image, std::string& why) {
    BmpInfo info;
    if (!CheckBmp(bytes, info, why)) {
        return false;
    }
    BmpFields f;
    // The result can be ignored, because CheckBmp has just read the same bytes with success.
    ReadBmpFields(bytes, f, why);
    if (f.Compression != 0 || (f.Bits != 24 && f.Bits != 32)) {
        why = "only uncompressed 24- and 32-bit BMPs are decoded here";
        return false;
    }
    const std::size_t rowBytes = RowBytes(f.Width, f.Bits);
    const std::size_t pixel = f.Bits / 8;
    // Assigned only after the last refusal, so a failed decode leaves the caller's image as it
    // was.
    image = Image(info.Width, info.Height);
    for (int y = 0; y < info.Height; ++y) {
        // Row 0 of the picture is the top. With a positive height of 3 it is stored row 2, the
        // last in the file; with a negative height the order already matches.
        const int stored = f.Height > 0 ? info.Height - 1 - y : y;
        const std::uint8_t* row = bytes.data() + f.DataOffset + rowBytes * stored;
        for (int x = 0; x < info.Width; ++x) {
            const std::uint8_t* p = row + pixel * x;
            // The file stores blue, green, red; the pixel becomes red << 16, green << 8, blue. The
            // fourth byte of a 32-bit pixel is dropped.
            image.At(x, y) = static_cast<std::uint32_t>(p[2]) << 16 |
                             static_cast<std::uint32_t>(p[1]) << 8 | p[0];
        }
    }
    return true;
}

} // namespace content::files
