// Reading back the generator's own files without SDL: unscrambling a .dat file, checking
// that its bytes are a BMP or WAV the game's decoders take, and decoding plain 24- and
// 32-bit BMPs into pictures. Used by the check mode and by the tests.
#pragma once

#include "DataWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace content::files {

struct BmpInfo {
    int Width = 0;
    int Height = 0; // rows; the file may store them from the top or the bottom
    int Bits = 0;
};

struct WavInfo {
    int Channels = 0;
    int SampleRate = 0;
    int Bits = 0;
    std::uint32_t DataBytes = 0;
};

// The whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);
// Undoes the scrambling of a .dat file, byte by byte.
std::vector<std::uint8_t> Unscramble(const std::vector<std::uint8_t>& scrambled);

// True when the bytes are a BMP the game can decode; otherwise why gives the reason.
bool CheckBmp(const std::vector<std::uint8_t>& bytes, BmpInfo& info, std::string& why);
// True when the bytes are a PCM WAV the mixer can decode; otherwise why gives the reason.
bool CheckWav(const std::vector<std::uint8_t>& bytes, WavInfo& info, std::string& why);
// Decodes an uncompressed 24- or 32-bit BMP, the kind the generator writes.
bool DecodeBmp(const std::vector<std::uint8_t>& bytes, Image& image, std::string& why);

} // namespace content::files
