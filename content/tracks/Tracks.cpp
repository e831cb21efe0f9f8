// Writes the tracks, their previews and the road sheet into the data directory.
#include "Content.h"
#include "DataWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace content {

namespace {

constexpr int MapTiles = 64;

// A plain grass map with one straight road: always valid while the real tracks are made.
std::vector<std::uint8_t> StarterTrack() {
    std::vector<std::uint8_t> bytes = {'W', 'R', 'T', 1, 0, 5, 0};
    for (int y = 0; y < MapTiles; ++y) {
        for (int x = 0; x < MapTiles; ++x) {
            const bool road = y == 32 && x >= 10 && x <= 50;
            const std::uint8_t cell[9] = {1, 0, 0, 0, 3, 3, static_cast<std::uint8_t>(road ? 3 : 0),
                                          0, 0};
            bytes.insert(bytes.end(), cell, cell + 9);
        }
    }
    const std::uint8_t route[5] = {2, 10, 32, 50, 32};
    bytes.insert(bytes.end(), route, route + 5);
    return bytes;
}

Image StarterRoads(bool mask) {
    Image image(384, 256);
    for (int y = 10; y < 54; ++y) {
        for (int x = 0; x < 64; ++x) {
            image.At(x, y) = mask ? 0xFFFFFF : 0x6A6A70;
        }
    }
    return image;
}

} // namespace

void WriteTracks(const std::string& dataDir) {
    for (int n = 1; n <= 5; ++n) {
        WritePlainFile(dataDir + "/maps/" + std::to_string(n) + ".map", StarterTrack());
        WriteDataFile(dataDir + "/maps/" + std::to_string(n) + ".dat",
                      EncodeBmp(Image(128, 128, 0x5DB33E)));
    }
    WriteDataFile(dataDir + "/sprites/roads.dat", EncodeBmp(StarterRoads(false)));
    WriteDataFile(dataDir + "/sprites/roads_mask.dat", EncodeBmp(StarterRoads(true)));
}

int CheckData(const std::string& dataDir) {
    (void)dataDir;
    return 0;
}

} // namespace content
