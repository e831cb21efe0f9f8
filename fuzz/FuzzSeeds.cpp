// Writes the fuzzers' starting corpora: unscrambled copies of the data set's files (as
// common/DataSet.h lists them) from a generated data directory, plus small images in the
// BMP layouts the data does not use and a few settings files.
// Usage: woolrun-fuzz-seeds <data dir> <corpus root>; makes image/, sound/, track/ and
// settings/ under the root.
#include "common/DataKeys.h"
#include "common/DataSet.h"
#include "common/TrackFormat.h"
#include "support/ByteWriters.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Larger files only slow every run of a fuzzer down, and the small ones hold every layout.
constexpr std::uintmax_t MaxSeedBytes = 300 * 1024;

void Write(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 5 x 3 BMP with a BITMAPINFOHEADER: a palette of four colours below 16 bits, bit
// fields (masks after the header) for 16 and 32 bits.
Bytes SmallBmp(int bits, std::uint32_t compression, std::uint32_t r, std::uint32_t g,
               std::uint32_t b) {
    const int width = 5;
    const int height = 3;
    const std::uint32_t colours = bits <= 8 ? (bits == 1 ? 2 : 4) : 0;
    const std::uint32_t masks = compression == 3 ? 12 : 0;
    const std::uint32_t offset = 54 + masks + colours * 4;
    const std::uint32_t rowBytes = ((width * bits + 31) / 32) * 4;
    Bytes out{'B', 'M'};
    Put32(out, offset + rowBytes * height);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, width);
    Put32(out, height);
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bits));
    Put32(out, compression);
    Put32(out, rowBytes * height);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, colours);
    Put32(out, 0);
    if (masks != 0) {
        Put32(out, r);
        Put32(out, g);
        Put32(out, b);
    }
    for (std::uint32_t i = 0; i < colours; ++i) {
        Put32(out, i * 0x3F3F3F);
    }
    for (int y = 0; y < height; ++y) {
        Bytes row(rowBytes, 0);
        for (std::uint32_t i = 0; i < row.size(); ++i) {
            row[i] = static_cast<std::uint8_t>(colours != 0 ? (bits == 8 ? (i + y) % 4 : 0x1B)
                                                            : i * 37 + y);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// A generated track with a long route in place of its own: a serpentine of 120
// waypoints over the map, then a script of held keys for the fuzzer's race.
Bytes WithLongRoute(Bytes track) {
    constexpr int Waypoints = 120;
    if (track.size() <= TrackWaypointCountOffset) {
        return track;
    }
    track.resize(TrackWaypointCountOffset);
    track.push_back(Waypoints);
    for (int i = 0; i < Waypoints; ++i) {
        const int row = i / 12;
        const int step = i % 12;
        const int column = row % 2 == 0 ? step : 11 - step;
        track.push_back(static_cast<std::uint8_t>(4 + column * 5));
        track.push_back(static_cast<std::uint8_t>(4 + row * 6));
    }
    for (int tick = 0; tick < 64; ++tick) {
        track.push_back(static_cast<std::uint8_t>(tick < 32 ? 1 : (tick % 3 == 0 ? 9 : 5)));
    }
    return track;
}

void WriteUnscrambled(const fs::path& from, const fs::path& to) {
    Bytes bytes = Read(from);
    for (std::uint8_t& b : bytes) {
        b = DataKeys::Unscramble(b);
    }
    Write(to, bytes);
}

// A data file's name as a flat file name: maps/1.map is maps_1.map.
std::string SeedName(std::string name) {
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    return name;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <data dir> <corpus root>\n", argv[0]);
        return 2;
    }
    const fs::path data = argv[1];
    const fs::path root = argv[2];
    for (const char* kind : {"image", "sound", "track", "settings"}) {
        fs::create_directories(root / kind);
    }

    int count = 0;
    for (const DataSet::TListedFile& file : DataSet::AllFiles()) {
        const fs::path path = data / file.Name;
        if (!fs::is_regular_file(path) || fs::file_size(path) > MaxSeedBytes) {
            continue;
        }
        switch (file.Kind) {
        case DataSet::TFileKind::Track: {
            const Bytes track = Read(path);
            Write(root / "track" / SeedName(file.Name), track);
            Write(root / "track" / ("long-" + SeedName(file.Name)), WithLongRoute(track));
            ++count;
            break;
        }
        case DataSet::TFileKind::Sound:
        case DataSet::TFileKind::Tune:
            WriteUnscrambled(path, root / "sound" / SeedName(file.Name));
            break;
        case DataSet::TFileKind::Image:
        case DataSet::TFileKind::Sheet:
        case DataSet::TFileKind::Mask:
        case DataSet::TFileKind::Preview:
            WriteUnscrambled(path, root / "image" / SeedName(file.Name));
            break;
        }
        ++count;
    }

    Write(root / "image" / "small-1bit.bmp", SmallBmp(1, 0, 0, 0, 0));
    Write(root / "image" / "small-4bit.bmp", SmallBmp(4, 0, 0, 0, 0));
    Write(root / "image" / "small-8bit.bmp", SmallBmp(8, 0, 0, 0, 0));
    Write(root / "image" / "small-16bit-565.bmp", SmallBmp(16, 3, 0xF800, 0x07E0, 0x001F));
    Write(root / "image" / "small-16bit-555.bmp", SmallBmp(16, 0, 0, 0, 0));
    Write(root / "image" / "small-32bit-fields.bmp",
          SmallBmp(32, 3, 0x00FF0000, 0x0000FF00, 0x000000FF));

    const auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    Write(root / "settings" / "default.cfg", text("fullscreen=0\r\nsound=1\r\nmusic=1\r\n"));
    Write(root / "settings" / "mixed.cfg", text("FullScreen=1\nsound =1\r\r\nmusic=1 \nx\n"));
    Write(root / "settings" / "one.cfg", text("fullscreen=1"));
    std::printf("%d seeds from the data and 9 made-up ones written under %s\n", count,
                root.string().c_str());
    return 0;
}
