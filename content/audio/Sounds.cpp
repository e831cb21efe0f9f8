// Writes the game's sounds and music into the data directory.
#include "Content.h"
#include "DataWriter.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace content {

namespace {

// Everything is written at the mixer's own rate, so it needs no resampling at load.
constexpr int Rate = 22050;
constexpr double Pi = 3.14159265358979323846;

std::uint8_t ToUnsigned8(double v) {
    const double clamped = std::fmax(-1.0, std::fmin(1.0, v));
    return static_cast<std::uint8_t>(std::lround(128.0 + clamped * 127.0));
}

// A short tone, unsigned 8-bit mono, fading out.
std::vector<std::uint8_t> Tone(double frequency, double seconds) {
    const int frames = static_cast<int>(seconds * Rate);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const double fade = 1.0 - static_cast<double>(i) / frames;
        out[static_cast<std::size_t>(i)] =
            ToUnsigned8(0.5 * fade * std::sin(2.0 * Pi * frequency * i / Rate));
    }
    return out;
}

} // namespace

void WriteSounds(const std::string& dataDir) {
    const std::vector<std::uint8_t> tone = Tone(440.0, 0.3);
    WriteDataFile(dataDir + "/sounds/engine.dat", EncodeWav8(Tone(110.0, 4.5), 1, Rate));
    WriteDataFile(dataDir + "/sounds/crash.dat", EncodeWav8(Tone(90.0, 0.5), 1, Rate));
    WriteDataFile(dataDir + "/sounds/skid.dat", EncodeWav8(Tone(1500.0, 0.3), 1, Rate));
    WriteDataFile(dataDir + "/sounds/horn.dat", EncodeWav8(tone, 1, Rate));
    WriteDataFile(dataDir + "/music/Tuftytrot.dat", EncodeWav8(Tone(220.0, 2.0), 1, Rate));
}

} // namespace content
