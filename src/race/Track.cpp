// Reading a track file into the race screen's grids and route, and creating the traffic.
//
// Track file, unsigned bytes, no field wider than one byte:
//   offset 0      3 bytes   header, not used
//   offset 3      2 bytes   not used
//   offset 5      1 byte    time limit, minutes
//   offset 6      1 byte    time limit, seconds
//   offset 7      4096 cell records of 9 bytes, row y = 0 first, x = 0..63 within a row:
//                 Ground, Scenery, flags (not used), Terrain Sheet, Col, Row,
//                 Overlay Sheet, Col, Row
//   offset 36871  1 byte    waypoint count n
//   offset 36872  2n bytes  waypoints: tile x, tile y
// Bytes after the last waypoint are ignored. Every read is checked: a file that ends early
// raises "Read beyond end of file" at the read that falls short. Grid values are not
// validated here; the collision tests and the drawing bound every cell they look up.
#include "race/ScreenGame.h"

#include "framework/GameMath.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

constexpr std::int32_t TrafficWidth = 16;
constexpr std::int32_t TrafficLength = 28;
constexpr std::int32_t TrafficKinds = 5;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void RaiseSystemError(int error) {
    char message[32];
    std::snprintf(message, sizeof message, "I/O error %d", error);
    throw EGameError(message);
}

FileHandle OpenTrackFile(const std::string& fileName) {
    errno = 0;
    FileHandle file(std::fopen(fileName.c_str(), "rb"));
    if (!file) {
        if (errno == ENOENT) {
            throw EGameError("File not found");
        }
        RaiseSystemError(errno);
    }
    return file;
}

// Reads exactly count bytes or raises the error of the read that failed.
void ReadBytes(std::FILE* file, std::uint8_t* bytes, std::size_t count) {
    errno = 0;
    if (std::fread(bytes, 1, count, file) == count) {
        return;
    }
    if (std::ferror(file) != 0) {
        RaiseSystemError(errno);
    }
    throw EGameError("Read beyond end of file");
}

std::uint8_t ReadByte(std::FILE* file) {
    std::uint8_t value = 0;
    ReadBytes(file, &value, 1);
    return value;
}

TTileRef TileRef(const std::uint8_t* bytes) {
    return {bytes[0], bytes[1], bytes[2]};
}

} // namespace

void TGameScreen::LoadTrack(const std::string& fileName) {
    FileHandle file = OpenTrackFile(fileName);

    std::uint8_t unused[3];
    ReadBytes(file.get(), unused, 3);
    ReadBytes(file.get(), unused, 2);
    const std::int32_t minutes = ReadByte(file.get());
    const std::int32_t seconds = ReadByte(file.get());
    TimeLimit = (60 * minutes + seconds) * 1000;

    for (std::int32_t y = 0; y < MapTiles; ++y) {
        for (std::int32_t x = 0; x < MapTiles; ++x) {
            std::uint8_t cell[9];
            ReadBytes(file.get(), cell, sizeof cell);
            Ground[x][y] = cell[0];
            Scenery[x][y] = cell[1];
            Terrain[x][y] = TileRef(cell + 3);
            Overlay[x][y] = TileRef(cell + 6);
        }
    }

    // A count byte cannot pass 255, so the table of 256 always holds the route. The count
    // is set before the waypoints are read: a file cut inside them leaves the count it
    // names, with the waypoints read so far and zeros after them.
    WaypointCount = 0;
    Waypoints.fill(TWaypoint{});
    const std::int32_t count = ReadByte(file.get());
    WaypointCount = count;
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t tile[2];
        ReadBytes(file.get(), tile, sizeof tile);
        TWaypoint& w = Waypoints[i];
        w.X = TileSize * tile[0] + TileSize / 2;
        w.Y = TileSize * tile[1] + TileSize / 2;
        w.Heading = 0;
        w.RightStart = w.RightEnd = w.LeftStart = w.LeftEnd = {w.X, w.Y};
    }
    // Without a segment there is no start heading, no finish and nothing for the
    // traffic to drive on: refuse the track before anything reads a segment.
    if (WaypointCount < 2) {
        throw EGameError("Track has fewer than two waypoints");
    }

    // Before the analysis, while every lane point is still its waypoint's centre.
    CreateTraffic();
    file.reset();
    AnalyseRoute();

    PlayerCar->X = static_cast<float>(Waypoints[0].X);
    PlayerCar->Y = static_cast<float>(Waypoints[0].Y);
    PlayerCar->Angle = static_cast<float>(Waypoints[0].Heading + 90);
}

void TGameScreen::CreateTraffic() {
    for (auto& car : TrafficCars) {
        car.reset();
    }
    TrafficCount = Min(MaxTraffic, WaypointCount);
    std::array<bool, MaxWaypoints> taken{};
    // The draws come in exactly this order, car after car, from the one generator, so a
    // track always gets the same traffic after start-up.
    for (std::int32_t i = 0; i < TrafficCount; ++i) {
        std::int32_t r = 0;
        do {
            r = Random(WaypointCount);
        } while (taken[r]);
        taken[r] = true;

        auto car = std::make_unique<TAutoCar>(TrafficWidth, TrafficLength);
        car->Forward = Random(2) == 0;
        car->OnSegmentEnd = [this](TAutoCar& c) { StartNextSegment(c); };
        car->OnTurn = [this](TAutoCar& c) { PlanTurn(c); };
        car->Kind = static_cast<std::uint8_t>(Random(TrafficKinds));
        car->WaypointIndex = r;
        car->Steps = 0;
        // The first segment has no length yet: this puts the car on the next waypoint's
        // centre, where it waits two ticks before joining its lane.
        car->Drive();
        TrafficCars[i] = std::move(car);
    }
}
