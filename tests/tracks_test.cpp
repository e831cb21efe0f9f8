// Tests of the generated tracks and road art as the game uses them: the road mask and
// picture agree, road pieces meet without gaps, the five shipped tracks compile to what
// the data holds, every waypoint and traffic lane lies on the road as the race analyses
// it, the previews fit the menu, and the check mode finds what is wrong with a data set.
#include "check/DataFiles.h"
#include "common/DataSet.h"
#include "race/ScreenGame.h"
#include "support/TestSupport.h"
#include "tracks/RoadPieces.h"
#include "tracks/TrackCompiler.h"

#include "Content.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace content;
namespace fs = std::filesystem;

namespace {

Image ReadDataImage(const std::string& name) {
    std::vector<std::uint8_t> bytes;
    if (!files::ReadWholeFile(DataDir() + "/" + name, bytes)) {
        ADD_FAILURE() << "cannot read " << name;
        return {};
    }
    Image image;
    std::string why;
    EXPECT_TRUE(files::DecodeBmp(files::Unscramble(bytes), image, why)) << name << ": " << why;
    return image;
}

std::string ShippedSource(int n) {
    std::ifstream in(std::string(WOOLRUN_SOURCE_DIR) + "/content/tracks/" + std::to_string(n) +
                     ".track");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

CompiledTrack CompileShipped(int n) {
    return CompileTrack(ShippedSource(n), std::to_string(n) + ".track");
}

// A track of open grass with the given route.
CompiledTrack GrassTrack(const std::vector<std::pair<int, int>>& route) {
    std::string text = "time 1:00\nterrain\n";
    for (int y = 0; y < 65; ++y) {
        text += std::string(65, '.') + "\n";
    }
    text += "end\nroute\n";
    for (const auto& [x, y] : route) {
        text += std::to_string(x) + " " + std::to_string(y) + "\n";
    }
    return CompileTrack(text + "end\n", "grass.track");
}

// Routes that between them use every piece of the road sheet: a spiral through all eight
// directions, four right-angle corners, and ends facing each way.
std::vector<CompiledTrack> AllPieceTracks() {
    return {GrassTrack({{10, 20},
                        {20, 20},
                        {24, 24},
                        {24, 30},
                        {20, 34},
                        {12, 34},
                        {8, 30},
                        {8, 26},
                        {11, 23},
                        {16, 23}}),
            GrassTrack({{30, 10}, {40, 10}, {40, 20}, {32, 20}, {32, 14}, {35, 14}}),
            GrassTrack({{50, 30}, {50, 20}, {56, 20}, {56, 30}}),
            GrassTrack({{50, 40}, {50, 50}, {56, 50}, {56, 40}})};
}

// The game's IsRoad: the road mask at the tile's overlay cell.
bool RoadAt(const CompiledTrack& track, const Image& mask, int x, int y) {
    if (x < 0 || y < 0 || x >= 64 * MapTiles || y >= 64 * MapTiles) {
        return false;
    }
    const TTrackCell& cell = track.Cell(x / 64, y / 64);
    if (cell.OverlaySheet != 3) {
        return false;
    }
    return mask.At(cell.OverlayCol * 64 + x % 64, cell.OverlayRow * 64 + y % 64) != 0;
}

// Road running up to a tile's edge must go on in the tile beyond. A diagonal edge moves
// by a pixel from one column to the next, so a pixel on one side needs road on the other
// within one pixel along the edge.
int CountSeamGaps(const CompiledTrack& track, const Image& mask, std::string& first) {
    int gaps = 0;
    const auto check = [&](int x, int y, int nx, int ny, int ax, int ay) {
        if (!RoadAt(track, mask, x, y)) {
            return;
        }
        for (int d = -1; d <= 1; ++d) {
            if (RoadAt(track, mask, nx + d * ax, ny + d * ay)) {
                return;
            }
        }
        if (gaps++ == 0) {
            first = "road at pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                    ") stops at the tile edge";
        }
    };
    for (int ty = 0; ty < MapTiles; ++ty) {
        for (int tx = 0; tx < MapTiles; ++tx) {
            if (track.Cell(tx, ty).OverlaySheet != 3) {
                continue;
            }
            for (int i = 0; i < 64; ++i) {
                const int x0 = tx * 64;
                const int y0 = ty * 64;
                check(x0 + 63, y0 + i, x0 + 64, y0 + i, 0, 1); // east edge
                check(x0, y0 + i, x0 - 1, y0 + i, 0, 1);       // west edge
                check(x0 + i, y0 + 63, x0 + i, y0 + 64, 1, 0); // south edge
                check(x0 + i, y0, x0 + i, y0 - 1, 1, 0);       // north edge
            }
        }
    }
    return gaps;
}

// Loads a track file into a race screen, which analyses the route and lays the lanes.
void ExpectWaypointsAndLanesOnRoad(const std::string& mapFile, const CompiledTrack& track,
                                   const Image& mask, const std::string& what) {
    TGameScreen race;
    race.LoadTrack(mapFile);
    ASSERT_EQ(race.WaypointCount, static_cast<int>(track.Waypoints.size())) << what;
    int offRoad = 0;
    std::string first;
    const auto expectRoad = [&](int x, int y, const std::string& where) {
        if (!RoadAt(track, mask, x, y) && offRoad++ == 0) {
            first = where + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    };
    for (int k = 0; k < race.WaypointCount; ++k) {
        const TWaypoint& w = race.Waypoints[k];
        expectRoad(w.X, w.Y, "waypoint " + std::to_string(k));
    }
    for (int k = 0; k + 1 < race.WaypointCount; ++k) {
        const TWaypoint& w = race.Waypoints[k];
        for (const auto& [from, to] :
             {std::pair{w.LeftStart, w.LeftEnd}, std::pair{w.RightStart, w.RightEnd}}) {
            const int steps = std::max(std::abs(to.X - from.X), std::abs(to.Y - from.Y));
            for (int s = 0; s <= steps; ++s) {
                const double t = steps == 0 ? 0.0 : static_cast<double>(s) / steps;
                expectRoad(static_cast<int>(std::lround(from.X + t * (to.X - from.X))),
                           static_cast<int>(std::lround(from.Y + t * (to.Y - from.Y))),
                           "lane of segment " + std::to_string(k));
            }
        }
    }
    EXPECT_EQ(offRoad, 0) << what << ": " << first;
}

// A generated mask as the race holds it: a surface whose alpha is 0 where the mask is
// solid (black) and 255 where it is free.
struct MaskSurface {
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> Surface{nullptr, SDL_FreeSurface};
    Sprite AsSprite() const { return {0, Surface->w, Surface->h, Surface.get()}; }
};

MaskSurface LoadMask(const std::string& name) {
    const Image image = ReadDataImage(name);
    MaskSurface mask;
    mask.Surface.reset(
        SDL_CreateRGBSurface(0, image.Width, image.Height, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000));
    EXPECT_NE(mask.Surface, nullptr) << name;
    auto* pixels = static_cast<std::uint8_t*>(mask.Surface->pixels);
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            pixels[y * mask.Surface->pitch + x * 4 + 3] = image.At(x, y) != 0 ? 255 : 0;
        }
    }
    return mask;
}

} // namespace

// The road's mask follows its picture: the picture shows something wherever the mask says
// road, and no colour of the picture shows both on the road and off it (the verges and the
// boards at the bends are off it).
TEST(RoadSheet, MaskIsFreeExactlyWherePictureShowsRoad) {
    const Image picture = ReadDataImage(DataSet::Roads.Name);
    const Image mask = ReadDataImage(DataSet::RoadsMask.Name);
    ASSERT_EQ(picture.Width, 384);
    ASSERT_EQ(picture.Height, 256);
    ASSERT_EQ(mask.Width, 384);
    ASSERT_EQ(mask.Height, 256);
    std::set<std::uint32_t> onRoad;
    std::set<std::uint32_t> offRoad;
    int bare = 0;
    for (std::size_t i = 0; i < picture.Pixels.size(); ++i) {
        const std::uint32_t m = mask.Pixels[i];
        EXPECT_TRUE(m == 0 || m == 0xFFFFFF) << "mask pixel " << i << " is " << m;
        if (picture.Pixels[i] == 0) {
            bare += m != 0;
            continue;
        }
        (m != 0 ? onRoad : offRoad).insert(picture.Pixels[i]);
    }
    EXPECT_EQ(bare, 0) << "road that shows nothing";
    for (const std::uint32_t c : onRoad) {
        EXPECT_EQ(offRoad.count(c), 0u) << std::hex << "colour " << c << " on and off the road";
    }
}

TEST(RoadSheet, PiecesMeetWithoutGapsAndEveryCellIsUsed) {
    const Image mask = DrawRoadMask();
    std::set<std::pair<int, int>> used;
    for (const CompiledTrack& track : AllPieceTracks()) {
        std::string first;
        EXPECT_EQ(CountSeamGaps(track, mask, first), 0) << first;
        for (const auto& row : track.Cells) {
            for (const TTrackCell& cell : row) {
                if (cell.OverlaySheet == 3) {
                    used.insert({cell.OverlayCol, cell.OverlayRow});
                }
            }
        }
    }
    EXPECT_EQ(used.size(), 24u);
}

TEST(RoadSheet, LanesOfEveryKindOfCornerStayOnTheRoad) {
    const Image mask = DrawRoadMask();
    const std::string dir = MakeTempDir("woolrun-lanes");
    int n = 0;
    for (const CompiledTrack& track : AllPieceTracks()) {
        const std::string file = dir + "/" + std::to_string(++n) + ".map";
        WriteFileBytes(file, EncodeTrack(track));
        ExpectWaypointsAndLanesOnRoad(file, track, mask, "fixture route " + std::to_string(n));
    }
    fs::remove_all(dir);
}

TEST(ShippedTracks, CompileToTheGeneratedFilesOfExactSize) {
    std::size_t previousTiles = 0;
    for (int n = 1; n <= DataSet::TrackCount; ++n) {
        const CompiledTrack track = CompileShipped(n);
        const std::vector<std::uint8_t> bytes = EncodeTrack(track);
        EXPECT_EQ(bytes.size(), 36872u + 2 * track.Waypoints.size()) << n;
        EXPECT_GE(track.Waypoints.size(), 2u) << n;
        EXPECT_LE(track.Waypoints.size(), 255u) << n;
        EXPECT_EQ(bytes, ReadFileBytes(DataDir() + "/" + DataSet::TrackFile(n))) << n;
        EXPECT_TRUE(FindTrackProblems(bytes).empty()) << n;
        // Each track is longer than the one before.
        EXPECT_GT(track.RouteTiles.size(), previousTiles) << n;
        previousTiles = track.RouteTiles.size();
    }
}

TEST(ShippedTracks, RoadIsUnbrokenAndCarriesWaypointsAndLanes) {
    const Image mask = ReadDataImage(DataSet::RoadsMask.Name);
    for (int n = 1; n <= DataSet::TrackCount; ++n) {
        const CompiledTrack track = CompileShipped(n);
        std::string first;
        EXPECT_EQ(CountSeamGaps(track, mask, first), 0) << "track " << n << ": " << first;
        ExpectWaypointsAndLanesOnRoad(DataDir() + "/" + DataSet::TrackFile(n), track, mask,
                                      "track " + std::to_string(n));
    }
}

// Road is laid only where the car may drive: under every road pixel the terrain's own
// mask is free, so the road never hides water or a hillside.
TEST(ShippedTracks, GroundUnderTheRoadCanBeDriven) {
    const Image roads = ReadDataImage(DataSet::RoadsMask.Name);
    const Image ground = ReadDataImage(DataSet::GrassOnWaterMask.Name);
    ASSERT_EQ(ground.Width, DataSet::TerrainGrid.Columns * TileSize);
    for (int n = 1; n <= DataSet::TrackCount; ++n) {
        const CompiledTrack track = CompileShipped(n);
        int solid = 0;
        for (int ty = 0; ty < MapTiles; ++ty) {
            for (int tx = 0; tx < MapTiles; ++tx) {
                const TTrackCell& cell = track.Cell(tx, ty);
                if (cell.OverlaySheet != 3) {
                    continue;
                }
                ASSERT_EQ(cell.TerrainSheet, 0) << n;
                ASSERT_EQ(cell.Scenery, 0) << n;
                for (int y = 0; y < 64; ++y) {
                    for (int x = 0; x < 64; ++x) {
                        const bool road =
                            roads.At(cell.OverlayCol * 64 + x, cell.OverlayRow * 64 + y) != 0;
                        const bool free =
                            ground.At(cell.TerrainCol * 64 + x, cell.TerrainRow * 64 + y) != 0;
                        solid += road && !free;
                    }
                }
            }
        }
        EXPECT_EQ(solid, 0) << "track " << n;
    }
}

// Scenery by the road may punish a cut corner but never block the way: as the race's own
// collision test sees it, every road pixel can be driven, and so can everything within a
// car's width of either traffic lane.
TEST(ShippedTracks, SceneryLeavesTheRoadAndACarsWidthAroundTheLanesFree) {
    const MaskSurface masks[] = {
        LoadMask(DataSet::RoadsMask.Name),        LoadMask(DataSet::GrassOnWaterMask.Name),
        LoadMask(DataSet::HillsOnGrassMask.Name), LoadMask(DataSet::TreesOnGrassMask.Name),
        LoadMask(DataSet::RocksMask.Name),        LoadMask(DataSet::HouseMask.Name)};
    // A car is 16 pixels wide: its side may swing that far off the lane it follows.
    constexpr float Clearance = 16.0f;
    for (int n = 1; n <= DataSet::TrackCount; ++n) {
        TGameScreen race;
        race.RoadsMask = masks[0].AsSprite();
        race.GrassOnWaterMask = masks[1].AsSprite();
        race.HillsOnGrassMask = masks[2].AsSprite();
        race.TreesOnGrassMask = masks[3].AsSprite();
        race.RocksMask = masks[4].AsSprite();
        race.HouseMask = masks[5].AsSprite();
        race.LoadTrack(DataDir() + "/" + DataSet::TrackFile(n));
        ASSERT_GE(race.WaypointCount, 2) << n;

        int blocked = 0;
        std::string first;
        const auto expectDrivable = [&](float x, float y, const char* what) {
            if (!race.IsDrivable(x, y) && blocked++ == 0) {
                first = std::string(what) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                        ")";
            }
        };
        for (int y = 0; y < 64 * MapTiles; ++y) {
            for (int x = 0; x < 64 * MapTiles; ++x) {
                if (race.IsRoad(static_cast<float>(x), static_cast<float>(y))) {
                    expectDrivable(static_cast<float>(x), static_cast<float>(y), "road");
                }
            }
        }
        for (int k = 0; k + 1 < race.WaypointCount; ++k) {
            const TWaypoint& w = race.Waypoints[k];
            for (const auto& [from, to] :
                 {std::pair{w.LeftStart, w.LeftEnd}, std::pair{w.RightStart, w.RightEnd}}) {
                const int steps = std::max(std::abs(to.X - from.X), std::abs(to.Y - from.Y));
                for (int s = 0; s <= steps; s += 2) {
                    const float t = steps == 0 ? 0.0f : static_cast<float>(s) / steps;
                    const float lx = from.X + t * (to.X - from.X);
                    const float ly = from.Y + t * (to.Y - from.Y);
                    for (int a = 0; a < 16; ++a) {
                        const float angle = static_cast<float>(a) * 3.14159265f / 8.0f;
                        expectDrivable(lx + Clearance * std::cos(angle),
                                       ly + Clearance * std::sin(angle), "beside a lane");
                    }
                }
            }
        }
        EXPECT_EQ(blocked, 0) << "track " << n << ": " << first;
    }
}

TEST(ShippedTracks, PreviewsAreFramedCardsForTheMenu) {
    for (int n = 1; n <= DataSet::TrackCount; ++n) {
        const Image preview = ReadDataImage(DataSet::PreviewFile(n));
        ASSERT_EQ(preview.Width, 128) << n;
        ASSERT_EQ(preview.Height, 128) << n;
        // Rounded corners are transparent, so the turning card shows no square corners;
        // inside, nothing is transparent.
        EXPECT_EQ(preview.At(0, 0), 0u) << n;
        EXPECT_EQ(preview.At(127, 127), 0u) << n;
        int holes = 0;
        for (int y = 16; y < 112; ++y) {
            for (int x = 16; x < 112; ++x) {
                holes += preview.At(x, y) == 0;
            }
        }
        EXPECT_EQ(holes, 0) << n;
    }
}

TEST(CheckMode, PassesTheGeneratedDataAndReportsEachFault) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(CheckData(DataDir()), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("installation check passes"),
              std::string::npos);

    const std::string dir = MakeTempDir("woolrun-check");
    fs::copy(DataDir(), dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove(dir + "/" + DataSet::Horn.Name);
    fs::resize_file(dir + "/" + DataSet::Logo.Name, 60);
    fs::resize_file(dir + "/" + DataSet::TrackFile(4), 30000);
    {
        // A sound that is not a sound: the scrambled bytes of an image.
        fs::copy_file(dir + "/" + DataSet::Wheel.Name, dir + "/" + DataSet::Skid.Name,
                      fs::copy_options::overwrite_existing);
        // One changed byte of the notice breaks the installation check.
        std::vector<std::uint8_t> notice = ReadFileBytes(dir + "/" + DataSet::Copyright.Name);
        notice[6] ^= 0x01;
        WriteFileBytes(dir + "/" + DataSet::Copyright.Name, notice);
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(CheckData(dir), 1);
    const std::string report = testing::internal::GetCapturedStdout();
    const std::string named[] = {std::string(DataSet::Horn.Name) + ": missing",
                                 std::string(DataSet::Logo.Name) + ": does not unscramble to a BMP",
                                 DataSet::TrackFile(4) + ": malformed track",
                                 std::string(DataSet::Skid.Name) + ": does not unscramble to a WAV",
                                 std::string(DataSet::Copyright.Name) +
                                     ": installation check fails",
                                 "5 problems found"};
    for (const std::string& expected : named) {
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
    }
    fs::remove_all(dir);
}

// The check mode's own readers take a file apart field by field: a file cut anywhere is
// refused, never read past its end, and the whole file is accepted.
TEST(CheckMode, ReadersRefuseEveryCutImageAndSound) {
    Image image(5, 3, 0x336699);
    image.At(4, 2) = 0x010203;
    const std::vector<std::uint8_t> bmp = EncodeBmp(image);
    const std::vector<std::uint8_t> wav =
        EncodeWav16(std::vector<std::int16_t>{0, 1000, -1000, 32767, -32768, 5}, 2, 22050);
    files::BmpInfo bmpInfo;
    files::WavInfo wavInfo;
    std::string why;
    for (std::size_t size = 0; size < bmp.size(); ++size) {
        const std::vector<std::uint8_t> cut(bmp.begin(), bmp.begin() + size);
        EXPECT_FALSE(files::CheckBmp(cut, bmpInfo, why)) << size;
    }
    for (std::size_t size = 0; size < wav.size(); ++size) {
        const std::vector<std::uint8_t> cut(wav.begin(), wav.begin() + size);
        EXPECT_FALSE(files::CheckWav(cut, wavInfo, why)) << size;
    }
    Image decoded;
    ASSERT_TRUE(files::DecodeBmp(bmp, decoded, why)) << why;
    EXPECT_EQ(decoded.Pixels, image.Pixels);
    ASSERT_TRUE(files::CheckWav(wav, wavInfo, why)) << why;
    EXPECT_EQ(wavInfo.Channels, 2);
    EXPECT_EQ(wavInfo.DataBytes, 12u);
}
