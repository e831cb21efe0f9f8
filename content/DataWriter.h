// Writing the game's data files: images as 24-bit BMP, sounds as PCM WAV, and the
// scrambled .dat container the game reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// An RGB picture, rows from the top. Pixels are 0xRRGGBB; pure black (0) is transparent
// in the game, so art uses it only where it means "nothing here".
struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;

    Image() = default;
    Image(int width, int height, std::uint32_t fill = 0)
        : Width(width), Height(height), Pixels(static_cast<std::size_t>(width) * height, fill) {}
    std::uint32_t& At(int x, int y) { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
    std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

// A bottom-up 24-bit BMP (BITMAPINFOHEADER, no compression).
std::vector<std::uint8_t> EncodeBmp(const Image& image);
// Offset of the BMP header's reserved 32-bit field (bytes 6 to 9): no decoder reads it, so
// it can be set to give a file the installation checksum.
constexpr std::size_t BmpReservedOffset = 6;

// A RIFF WAVE of signed 16-bit PCM samples, interleaved when stereo.
std::vector<std::uint8_t> EncodeWav16(const std::vector<std::int16_t>& samples, int channels,
                                      int sampleRate);
// A RIFF WAVE of unsigned 8-bit PCM samples, interleaved when stereo.
std::vector<std::uint8_t> EncodeWav8(const std::vector<std::uint8_t>& samples, int channels,
                                     int sampleRate);

// Scrambles the bytes and writes them to path, creating directories as needed.
void WriteDataFile(const std::string& path, const std::vector<std::uint8_t>& plain);
// Writes bytes as they are (track files are not scrambled).
void WritePlainFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace content
