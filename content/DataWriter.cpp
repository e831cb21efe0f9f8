// Writing the game's data files.
#include "DataWriter.h"

#include "common/DataKeys.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace content {

namespace {

// Low byte first whatever the host's byte order, as BMP and WAV need: 0x1234 is stored as 34 12.
// Bits above the low 16 are dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Copies exactly four characters without a terminator, so tag must hold at least four; "fmt "
// needs its trailing space.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

std::vector<std::uint8_t> WavHeader(std::uint32_t dataBytes, int channels, int sampleRate,
                                    int bitsPerSample) {
    std::vector<std::uint8_t> out;
    // Bytes for one sample of every channel together: 16-bit stereo gives 2 * 16 / 8 = 4.
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels * bitsPerSample / 8);
    PutTag(out, "RIFF");
    // The header is 44 bytes; this size leaves out the first 8, the tag and the field itself,
    // hence 36.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, static_cast<std::uint32_t>(channels));
    Put32(out, static_cast<std::uint32_t>(sampleRate));
    Put32(out, static_cast<std::uint32_t>(sampleRate) * blockAlign);
    Put16(out, blockAlign);
    Put16(out, static_cast<std::uint32_t>(bitsPerSample));
    PutTag(out, "data");
    Put32(out, dataBytes);
    return out;
}

} // namespace

std::vector<std::uint8_t> EncodeBmp(const Image& image) {
    // BMP rows fill whole 4-byte units: a width of 5 needs 15 bytes, and (15 + 3) & ~3 makes 16.
    const std::uint32_t rowBytes = static_cast<std::uint32_t>((image.Width * 3 + 3) & ~3);
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(image.Height);
    std::vector<std::uint8_t> out;
    out.reserve(54 + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + pixelBytes);
    Put32(out, 0); // reserved
    // The pixels start after the 14-byte file header and the 40-byte info header.
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(image.Width));
    Put32(out, static_cast<std::uint32_t>(image.Height));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0); // no compression
    Put32(out, pixelBytes);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    // A positive height in the header means bottom-up storage, so the last row goes first.
    for (int y = image.Height - 1; y >= 0; --y) {
        for (int x = 0; x < image.Width; ++x) {
            const std::uint32_t p = image.At(x, y);
            // Blue, green, red: the reverse of how 0xRRGGBB reads.
            out.push_back(static_cast<std::uint8_t>(p & 0xFF));
            out.push_back(static_cast<std::uint8_t>((p >> 8) & 0xFF));
            out.push_back(static_cast<std::uint8_t>((p >> 16) & 0xFF));
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(image.Width) * 3; pad < rowBytes;
             ++pad) {
            out.push_back(0);
        }
    }
    return out;
}

std::vector<std::uint8_t> EncodeWav16(const std::vector<std::int16_t>& samples, int channels,
                                      int sampleRate) {
    std::vector<std::uint8_t> out =
        WavHeader(static_cast<std::uint32_t>(samples.size() * 2), channels, sampleRate, 16);
    for (const std::int16_t s : samples) {
        // Going through the unsigned type keeps the two's complement bits: -2 becomes 0xFFFE,
        // stored as FE FF.
        Put16(out, static_cast<std::uint16_t>(s));
    }
    return out;
}

std::vector<std::uint8_t> EncodeWav8(const std::vector<std::uint8_t>& samples, int channels,
                                     int sampleRate) {
    std::vector<std::uint8_t> out =
        WavHeader(static_cast<std::uint32_t>(samples.size()), channels, sampleRate, 8);
    out.insert(out.end(), samples.begin(), samples.end());
    // The data size set above leaves this byte out: three samples give a size of 3 and four stored
    // bytes. 0x80 is the silent midpoint of unsigned 8-bit sound.
    if (samples.size() % 2 == 1) {
        out.push_back(0x80); // RIFF chunks are padded to an even length
    }
    return out;
}

void WritePlainFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path target(path);
    // A bare file name has an empty parent, and there is then no directory to create.
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so one test covers both it and a
    // failed write.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

void WriteDataFile(const std::string& path, const std::vector<std::uint8_t>& plain) {
    std::vector<std::uint8_t> scrambled(plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // Each byte is scrambled on its own, regardless of its position, so the file keeps the
        // length of plain.
        scrambled[i] = DataKeys::Scramble(plain[i]);
    }
    WritePlainFile(path, scrambled);
}

} // namespace content
