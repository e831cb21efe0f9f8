// Reading a track file (laid out in common/TrackFormat.h) into the race screen's grids
// and route, and creating the traffic.
//
// Every read is checked: a file that ends early raises "Read beyond end of file" at the
// read that falls short. Grid values are not validated here; the collision tests and the
// drawing bound every cell they look up.
#include "race/ScreenGame.h"

#include "common/FileAccess.h"
#include "common/TrackFormat.h"
#include "framework/GameMath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace {

constexpr std::int32_t TrafficWidth = 16;
constexpr std::int32_t TrafficLength = 28;
constexpr std::int32_t TrafficKinds = 5;

// An open track file and its name, for the messages of the reads that fail.
struct TrackStream {
    TrackStream(std::FILE* file, std::string name) : File(file), Name(std::move(name)) {}
    ~TrackStream() { std::fclose(File); }
    TrackStream(const TrackStream&) = delete;
    TrackStream& operator=(const TrackStream&) = delete;
    std::FILE* const File;
    const std::string Name;
};
using FileHandle = std::unique_ptr<TrackStream>;

// Every failure but a missing file and a short file reads as the other game files' do,
// naming the file and the reason.
[[noreturn]] void RaiseFileError(const std::string& fileName, const std::string& reason) {
    throw EGameError("Cannot open file \"" + FileAccess::FullPath(fileName) + "\". " + reason);
}

// Opened through FileAccess so that a FIFO, a device or a huge file in place of a track
// is refused at once instead of blocking the game or filling its memory.
FileHandle OpenTrackFile(const std::string& fileName) {
    FileAccess::FileFailure failure;
    FileAccess::FileDescriptor fd =
        FileAccess::OpenForReading(fileName, FileAccess::DataLimit, failure);
    if (!fd.IsOpen()) {
        if (failure.Error == ENOENT) {
            throw EGameError("File not found");
        }
        RaiseFileError(fileName, failure.Reason);
    }
    std::FILE* const stream = fdopen(fd.Get(), "rb");
    if (stream == nullptr) {
        RaiseFileError(fileName, std::strerror(errno));
    }
    fd.Release(); // the stream closes it now
    return std::make_unique<TrackStream>(stream, fileName);
}

// Reads exactly count bytes or raises the error of the read that failed. A read that a
// signal interrupts is tried again: the quit request the signal made is honoured by the
// main loop once the load is done.
void ReadBytes(TrackStream* track, std::uint8_t* bytes, std::size_t count) {
    std::size_t got = 0;
    for (;;) {
        errno = 0;
        got += std::fread(bytes + got, 1, count - got, track->File);
        if (got == count) {
            return;
        }
        if (std::ferror(track->File) == 0) {
            throw EGameError("Read beyond end of file");
        }
        if (errno != EINTR) {
            RaiseFileError(track->Name, std::strerror(errno));
        }
        std::clearerr(track->File);
    }
}

std::uint8_t ReadByte(TrackStream* file) {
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
