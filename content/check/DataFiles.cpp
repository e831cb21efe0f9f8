// The check mode's reading of BMP and WAV files: the game's own checks decide, and the
// few fields the check mode reports are read from buffers those checks accepted.
#include "check/DataFiles.h"

#include "common/AssetCheck.h"
#include "common/DataKeys.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace content::files {

namespace {

std::uint32_t Le16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return Le16(bytes, at) | (Le16(bytes, at + 2) << 16);
}

constexpr std::uint32_t BmpCoreHeader = 12;

// The fields the check mode reports and the decoder below uses, read from a buffer that
// BmpLooksSafe has accepted, so every offset is inside it.
struct BmpFields {
    std::uint32_t DataOffset = 0;
    std::int64_t Width = 0;
    std::int64_t Height = 0; // negative: rows stored from the top
    std::uint32_t Bits = 0;
    std::uint32_t Compression = 0;
};

BmpFields ReadBmpFields(const std::vector<std::uint8_t>& bytes) {
    BmpFields f;
    f.DataOffset = Le32(bytes, 10);
    if (Le32(bytes, 14) == BmpCoreHeader) {
        f.Width = Le16(bytes, 18);
        f.Height = Le16(bytes, 20);
        f.Bits = Le16(bytes, 24);
    } else {
        f.Width = static_cast<std::int32_t>(Le32(bytes, 18));
        f.Height = static_cast<std::int32_t>(Le32(bytes, 22));
        f.Bits = Le16(bytes, 28);
        f.Compression = Le32(bytes, 30);
    }
    return f;
}

std::size_t RowBytes(std::int64_t width, std::uint32_t bits) {
    return ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
}

// The body offset and length of the first chunk with the tag, in a buffer that
// WavLooksSafe has accepted (which holds a "fmt " and a "data" chunk inside it).
std::size_t FindChunk(const std::vector<std::uint8_t>& bytes, const char* tag,
                      std::uint32_t& length) {
    std::size_t offset = 12;
    while (std::memcmp(bytes.data() + offset, tag, 4) != 0) {
        offset += 8 + Le32(bytes, offset + 4);
    }
    length = Le32(bytes, offset + 4);
    return offset + 8;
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

bool CheckBmp(const std::vector<std::uint8_t>& bytes, BmpInfo& info, std::string& why) {
    // The game's own rules, so that the check passes exactly the images the game loads.
    if (const char* refusal = BmpRefusal(bytes.data(), bytes.size())) {
        why = refusal;
        return false;
    }
    const BmpFields f = ReadBmpFields(bytes);
    info.Width = static_cast<int>(f.Width);
    info.Height = static_cast<int>(f.Height < 0 ? -f.Height : f.Height);
    info.Bits = static_cast<int>(f.Bits);
    return true;
}

bool CheckWav(const std::vector<std::uint8_t>& bytes, WavInfo& info, std::string& why) {
    if (const char* refusal = WavRefusal(bytes.data(), bytes.size())) {
        why = refusal;
        return false;
    }
    std::uint32_t length = 0;
    const std::size_t format = FindChunk(bytes, "fmt ", length);
    info.Channels = static_cast<int>(Le16(bytes, format + 2));
    info.SampleRate = static_cast<int>(Le32(bytes, format + 4));
    info.Bits = static_cast<int>(Le16(bytes, format + 14));
    FindChunk(bytes, "data", info.DataBytes);
    return true;
}

bool DecodeBmp(const std::vector<std::uint8_t>& bytes, Image& image, std::string& why) {
    BmpInfo info;
    if (!CheckBmp(bytes, info, why)) {
        return false;
    }
    const BmpFields f = ReadBmpFields(bytes);
    if (f.Compression != 0 || (f.Bits != 24 && f.Bits != 32)) {
        why = "only uncompressed 24- and 32-bit BMPs are decoded here";
        return false;
    }
    const std::size_t rowBytes = RowBytes(f.Width, f.Bits);
    const std::size_t pixel = f.Bits / 8;
    image = Image(info.Width, info.Height);
    for (int y = 0; y < info.Height; ++y) {
        const int stored = f.Height > 0 ? info.Height - 1 - y : y;
        const std::uint8_t* row = bytes.data() + f.DataOffset + rowBytes * stored;
        for (int x = 0; x < info.Width; ++x) {
            const std::uint8_t* p = row + pixel * x;
            image.At(x, y) = static_cast<std::uint32_t>(p[2]) << 16 |
                             static_cast<std::uint32_t>(p[1]) << 8 | p[0];
        }
    }
    return true;
}

} // namespace content::files
