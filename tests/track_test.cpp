// Reading track files: fields, cell order, the start of the car, and the errors of short,
// missing and unreadable files.
#include "race/ScreenGame.h"

#include "common/DataSet.h"
#include "common/FileAccess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr std::size_t CellsOffset = 7;
constexpr std::size_t CellSize = 9;
constexpr std::size_t CountOffset = CellsOffset + std::size_t{64} * 64 * CellSize;

using Tiles = std::vector<std::pair<std::uint8_t, std::uint8_t>>;

std::vector<std::uint8_t> TrackBytes(std::uint8_t minutes, std::uint8_t seconds,
                                     const Tiles& waypoints) {
    std::vector<std::uint8_t> bytes(CountOffset, 0);
    bytes[0] = 'W';
    bytes[1] = 'R';
    bytes[2] = 'T';
    bytes[5] = minutes;
    bytes[6] = seconds;
    bytes.push_back(static_cast<std::uint8_t>(waypoints.size()));
    for (const auto& [x, y] : waypoints) {
        bytes.push_back(x);
        bytes.push_back(y);
    }
    return bytes;
}

void SetCell(std::vector<std::uint8_t>& bytes, int x, int y,
             const std::array<std::uint8_t, CellSize>& record) {
    const std::size_t at = CellsOffset + (static_cast<std::size_t>(y) * 64 + x) * CellSize;
    std::copy(record.begin(), record.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

const Tiles TwoTiles = {{3, 3}, {3, 5}};

class TrackTest : public ::testing::Test {
  protected:
    std::string Dir = MakeTempDir("track_test");
    std::unique_ptr<TGameScreen> Screen = std::make_unique<TGameScreen>();

    std::string Write(const std::vector<std::uint8_t>& bytes) {
        std::string path = Dir + "/1.map";
        WriteFileBytes(path, bytes);
        return path;
    }

    // The message of the error LoadTrack raises, or "" when it loads.
    std::string LoadError(const std::string& path) {
        try {
            Screen->LoadTrack(path);
        } catch (const EGameError& error) {
            return error.what();
        }
        return "";
    }
};

TEST_F(TrackTest, TimeLimitComesFromMinutesAndSeconds) {
    struct Case {
        std::uint8_t Minutes, Seconds;
        std::int32_t Limit;
    };
    for (const Case c : {Case{1, 30, 90000}, Case{0, 0, 0}, Case{255, 255, 15555000}}) {
        SCOPED_TRACE(c.Limit);
        ASSERT_EQ(LoadError(Write(TrackBytes(c.Minutes, c.Seconds, TwoTiles))), "");
        EXPECT_EQ(Screen->TimeLimit, c.Limit);
    }
}

TEST_F(TrackTest, CellRecordsFillTheGridsRowByRow) {
    std::vector<std::uint8_t> bytes = TrackBytes(1, 0, TwoTiles);
    // x 5, y 2 and its transpose, so that a swapped index shows.
    SetCell(bytes, 5, 2, {2, 1, 77, 2, 3, 1, 3, 5, 0});
    SetCell(bytes, 2, 5, {1, 3, 0, 1, 2, 3, 9, 4, 2});
    SetCell(bytes, 63, 63, {1, 4, 0, 0, 1, 1, 3, 0, 3});
    ASSERT_EQ(LoadError(Write(bytes)), "");

    const TGameScreen& s = *Screen;
    EXPECT_EQ(s.Ground[5][2], 2);
    EXPECT_EQ(s.Scenery[5][2], 1);
    EXPECT_EQ(s.Terrain[5][2].Sheet, 2);
    EXPECT_EQ(s.Terrain[5][2].Col, 3);
    EXPECT_EQ(s.Terrain[5][2].Row, 1);
    EXPECT_EQ(s.Overlay[5][2].Sheet, 3);
    EXPECT_EQ(s.Overlay[5][2].Col, 5);
    EXPECT_EQ(s.Overlay[5][2].Row, 0);

    EXPECT_EQ(s.Ground[2][5], 1);
    EXPECT_EQ(s.Scenery[2][5], 3);
    EXPECT_EQ(s.Terrain[2][5].Sheet, 1);
    EXPECT_EQ(s.Terrain[2][5].Col, 2);
    EXPECT_EQ(s.Terrain[2][5].Row, 3);
    EXPECT_EQ(s.Overlay[2][5].Sheet, 9);
    EXPECT_EQ(s.Overlay[2][5].Col, 4);
    EXPECT_EQ(s.Overlay[2][5].Row, 2);

    EXPECT_EQ(s.Scenery[63][63], 4);
    EXPECT_EQ(s.Overlay[63][63].Row, 3);
    EXPECT_EQ(s.Ground[4][2], 0);
}

TEST_F(TrackTest, WaypointsAreTileCentresAndTheCarStartsOnTheFirst) {
    ASSERT_EQ(LoadError(Write(TrackBytes(1, 0, {{3, 3}, {3, 5}, {7, 5}}))), "");
    ASSERT_EQ(Screen->WaypointCount, 3);
    EXPECT_EQ(Screen->Waypoints[1].X, 224);
    EXPECT_EQ(Screen->Waypoints[1].Y, 352);
    EXPECT_EQ(Screen->Waypoints[0].Heading, 90);
    // The finish carries no segment: its lanes stay on its centre.
    EXPECT_EQ(Screen->Waypoints[2].Heading, 0);
    EXPECT_EQ(Screen->Waypoints[2].LeftEnd, (TPoint{480, 352}));
    EXPECT_EQ(Screen->Waypoints[3].X, 0);

    // Down the screen: heading 90, so the car faces down.
    EXPECT_EQ(Screen->PlayerCar->X, 224.0f);
    EXPECT_EQ(Screen->PlayerCar->Y, 224.0f);
    EXPECT_EQ(Screen->PlayerCar->Angle, 180.0f);
    EXPECT_EQ(Screen->PlayerCar->Speed, 0.0f);
}

TEST_F(TrackTest, ExtraBytesAfterTheLastWaypointAreIgnored) {
    std::vector<std::uint8_t> bytes = TrackBytes(2, 5, TwoTiles);
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5, 6, 7});
    ASSERT_EQ(LoadError(Write(bytes)), "");
    EXPECT_EQ(Screen->WaypointCount, 2);
    EXPECT_EQ(Screen->TimeLimit, 125000);
}

TEST_F(TrackTest, AFileCutShortAnywhereFailsAtTheShortRead) {
    const std::vector<std::uint8_t> whole = TrackBytes(1, 0, TwoTiles);
    const std::size_t cuts[] = {
        0,                // empty
        4,                // inside the unused bytes
        6,                // before the seconds
        CellsOffset + 40, // inside a cell record
        CountOffset,      // before the waypoint count
        whole.size() - 2, // the last waypoint missing
        whole.size() - 1, // short by one byte of the last waypoint
    };
    for (const std::size_t size : cuts) {
        SCOPED_TRACE(size);
        Screen = std::make_unique<TGameScreen>();
        const std::vector<std::uint8_t> bytes(whole.begin(),
                                              whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(LoadError(Write(bytes)), "Read beyond end of file");
        EXPECT_EQ(Screen->TrafficCount, 0);
    }
}

TEST_F(TrackTest, ARouteCutShortKeepsItsCountAndTheWaypointsRead) {
    const Tiles tiles = {{3, 3}, {3, 5}, {7, 5}};
    const std::vector<std::uint8_t> whole = TrackBytes(1, 0, tiles);
    struct Case {
        std::size_t Size;
        std::int32_t Count; // WaypointCount after the failed read
        std::size_t Read;   // waypoints that were read
    };
    const Case cases[] = {
        {CountOffset, 0, 0},      // the count itself missing
        {CountOffset + 1, 3, 0},  // cut right after the count
        {CountOffset + 4, 3, 1},  // inside the second waypoint
        {whole.size() - 1, 3, 2}, // short by one byte of the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Size);
        Screen = std::make_unique<TGameScreen>();
        const std::vector<std::uint8_t> bytes(whole.begin(),
                                              whole.begin() + static_cast<std::ptrdiff_t>(c.Size));
        EXPECT_EQ(LoadError(Write(bytes)), "Read beyond end of file");
        EXPECT_EQ(Screen->WaypointCount, c.Count);
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            const TWaypoint& w = Screen->Waypoints[i];
            const std::int32_t x = i < c.Read ? 64 * tiles[i].first + 32 : 0;
            const std::int32_t y = i < c.Read ? 64 * tiles[i].second + 32 : 0;
            EXPECT_EQ(w.X, x) << "waypoint " << i;
            EXPECT_EQ(w.Y, y) << "waypoint " << i;
            EXPECT_EQ(w.LeftEnd.X, x) << "waypoint " << i;
        }
    }
}

TEST_F(TrackTest, MissingAndUnreadableFilesRaiseTheirErrors) {
    // Nothing in place of a track may block the load or fill memory: a FIFO with no
    // writer, an endless device and a huge sparse file are all refused before a read.
    ASSERT_EQ(mkfifo((Dir + "/fifo.map").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", Dir + "/zero.map");
    WriteFileBytes(Dir + "/huge.map", TrackBytes(1, 0, TwoTiles));
    std::filesystem::resize_file(Dir + "/huge.map", FileAccess::DataLimit + 1);
    struct Case {
        std::string Path;
        std::string Message;
    };
    const Case cases[] = {
        // A missing track keeps its own short message; every other failure names the file.
        {Dir + "/9.map", "File not found"},
        {Dir, "Cannot open file \"" + Dir + "\". Is a directory"},
        {Dir + "/fifo.map", "Cannot open file \"" + Dir + "/fifo.map\". Not a regular file"},
        {Dir + "/zero.map", "Cannot open file \"" + Dir + "/zero.map\". Not a regular file"},
        {Dir + "/huge.map", "Cannot open file \"" + Dir + "/huge.map\". File too large"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadError(c.Path), c.Message);
    }
}

TEST_F(TrackTest, ATrackWithoutASegmentIsRefusedBeforeTraffic) {
    for (const Tiles& tiles : {Tiles{}, Tiles{{4, 4}}}) {
        SCOPED_TRACE(tiles.size());
        Screen = std::make_unique<TGameScreen>();
        EXPECT_EQ(LoadError(Write(TrackBytes(1, 0, tiles))), "Track has fewer than two waypoints");
        EXPECT_EQ(Screen->TrafficCount, 0);
        EXPECT_EQ(Screen->TrafficCars[0], nullptr);
    }
}

} // namespace

namespace {

TEST(ShippedTracksTest, EveryTrackLoadsWithARouteAndATimeLimit) {
    for (int track = 1; track <= DataSet::TrackCount; ++track) {
        SCOPED_TRACE(track);
        auto screen = std::make_unique<TGameScreen>();
        screen->LoadTrack(DataDir() + "/" + DataSet::TrackFile(track));
        EXPECT_GE(screen->WaypointCount, 2);
        EXPECT_GT(screen->TimeLimit, 0);
        EXPECT_EQ(screen->TrafficCount, std::min(screen->WaypointCount, MaxTraffic));
        EXPECT_EQ(screen->PlayerCar->X, static_cast<float>(screen->Waypoints[0].X));
    }
}

} // namespace
