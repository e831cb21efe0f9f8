// Reading a track file (laid out in common/TrackFormat.h) into the race screen's grids
// and route, and creating the traffic.
//
// Every read is checked: a file that ends early raises "Read beyond end of file" at the
// read that falls short. Grid values are not validated here; the collision tests and the
// drawing bound every cell they look up.
#include "race/ScreenGame.h"

#include "common/TrackFormat.h"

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

} // namespace

void TGameScreen::LoadTrack(const std::string& fileName) {
    FileHandle file = OpenTrackFile(fileName);

    std::uint8_t unused[TrackMinutesOffset];
    ReadBytes(file.get(), unused, sizeof unused);
    const std::int32_t minutes = ReadByte(file.get());
    const std::int32_t seconds = ReadByte(file.get());
    TimeLimit = (60 * minutes + seconds) * 1000;

    for (std::int32_t y = 0; y < MapTiles; ++y) {
        for (std::int32_t x = 0; x < MapTiles; ++x) {
            std::uint8_t record[TrackCellBytes];
            ReadBytes(file.get(), record, sizeof record);
            const TTrackCell cell = DecodeTrackCell(record);
            Ground[x][y] = cell.Ground;
            Scenery[x][y] = cell.Scenery;
            Terrain[x][y] = {cell.TerrainSheet, cell.TerrainCol, cell.TerrainRow};
            Overlay[x][y] = {cell.OverlaySheet, cell.OverlayCol, cell.OverlayRow};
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
        std::uint8_t tile[TrackWaypointBytes];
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
