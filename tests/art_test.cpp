// The generated pictures as the game sees them: every image unscrambles to a BMP that SDL
// decodes at the size the drawing code relies on, the notice passes the installation
// check, terrain cells meet without seams, masks follow their pictures, blocking scenery
// leaves lanes a car fits through, glyphs are tall, bold and apart, the icons decode, and the
// generator writes the same bytes every time.
#include "DataWriter.h"
#include "TileLayout.h"
#include "art/Art.h"
#include "common/DataKeys.h"
#include "common/DataSet.h"
#include "common/TrackFormat.h"
#include "framework/Framework.h"
#include "support/TestSupport.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A decoded image, 0xRRGGBB per pixel, rows from the top.
struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
    std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
    bool Solid(int x, int y) const { return At(x, y) == 0; }
};

// Reads a data file the way the game does and decodes it with SDL.
Picture LoadPicture(const std::string& name) {
    std::vector<std::uint8_t> bytes = ReadDataFile(DataDir() + "/" + name);
    SDL_Surface* decoded =
        SDL_LoadBMP_RW(SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (decoded == nullptr) {
        ADD_FAILURE() << name << " does not decode: " << SDL_GetError();
        return {};
    }
    SDL_PixelFormat format{};
    format.BitsPerPixel = 32;
    format.BytesPerPixel = 4;
    format.Rmask = 0x00FF0000;
    format.Gmask = 0x0000FF00;
    format.Bmask = 0x000000FF;
    format.Rshift = 16;
    format.Gshift = 8;
    format.Bshift = 0;
    SDL_Surface* converted = SDL_ConvertSurface(decoded, &format, 0);
    SDL_FreeSurface(decoded);
    Picture picture;
    picture.Width = converted->w;
    picture.Height = converted->h;
    for (int y = 0; y < converted->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(converted->pixels) + y * converted->pitch);
        for (int x = 0; x < converted->w; ++x) {
            picture.Pixels.push_back(row[x] & 0xFFFFFF);
        }
    }
    SDL_FreeSurface(converted);
    return picture;
}

// What the drawing code relies on beyond the sheets' grids, which the data set gives:
// whole-tile scenery, the font's 10 x 5 grid of 12 x 14 cells, the panel reaching the
// damage bar, and power-of-two sizes for the rest.
const std::map<std::string, std::pair<int, int>> DrawnSizes = {
    {DataSet::Loading.Name, {256, 64}},
    {DataSet::TreesOnGrass.Name, {64, 64}},
    {DataSet::TreesOnHills.Name, {64, 64}},
    {DataSet::Rocks.Name, {64, 64}},
    {DataSet::Sheep.Name, {64, 64}},
    {DataSet::House.Name, {64, 64}},
    {DataSet::TreesOnGrassMask.Name, {64, 64}},
    {DataSet::RocksMask.Name, {64, 64}},
    {DataSet::HouseMask.Name, {64, 64}},
    {DataSet::RaceCar.Name, {32, 32}},
    {DataSet::TrafficCars[0].Name, {32, 32}},
    {DataSet::TrafficCars[1].Name, {32, 32}},
    {DataSet::TrafficCars[2].Name, {32, 32}},
    {DataSet::TrafficCars[3].Name, {32, 32}},
    {DataSet::TrafficCars[4].Name, {32, 32}},
    {DataSet::Wheel.Name, {64, 64}},
    {DataSet::Dashboard.Name, {512, 64}},
    {DataSet::Damage.Name, {64, 16}},
    {DataSet::Font.Name, {128, 80}},
    {DataSet::Logo.Name, {256, 128}},
    {DataSet::Title.Name, {256, 136}},
    {DataSet::Characters.Name, {128, 128}},
    {DataSet::Story.Name, {256, 16}},
    {DataSet::Copyright.Name, {500, 160}},
    {DataSet::MenuSelector.Name, {256, 32}},
};

// Every picture of the data set but the tracks' previews (see tracks_test).
TEST(Art, EveryImageDecodesAtTheSizeItIsDrawnAt) {
    for (const DataSet::TDataFile& file : DataSet::FixedFiles) {
        if (file.Kind == DataSet::TFileKind::Sound || file.Kind == DataSet::TFileKind::Tune) {
            continue;
        }
        SCOPED_TRACE(file.Name);
        std::pair<int, int> expected{file.Grid.Columns * TileSize, file.Grid.Rows * TileSize};
        if (file.Grid.Columns == 0) {
            const auto drawn = DrawnSizes.find(file.Name);
            ASSERT_NE(drawn, DrawnSizes.end()) << "no size known for the picture";
            expected = drawn->second;
        }
        const Picture picture = LoadPicture(file.Name);
        EXPECT_EQ(picture.Width, expected.first);
        EXPECT_EQ(picture.Height, expected.second);
        std::size_t drawn = 0;
        for (const std::uint32_t p : picture.Pixels) {
            drawn += p != 0 ? 1 : 0;
        }
        EXPECT_GT(drawn, picture.Pixels.size() / 50) << "the picture is (nearly) empty";
    }
}

TEST(Art, NoticePassesTheInstallationCheck) {
    EXPECT_EQ(DataFileChecksum(DataDir() + "/" + DataSet::Copyright.Name), DataKeys::Expected);
}

// A terrain cell and the level of each of its corners (water 0 .. rocks 3).
struct TerrainCell {
    const Picture* Sheet;
    int Mask;
    int Levels[4]; // top-left, top-right, bottom-left, bottom-right
};

std::vector<TerrainCell> CellsOf(const Picture& sheet, int lowerLevel) {
    std::vector<TerrainCell> cells;
    for (int mask = 0; mask < 16; ++mask) {
        TerrainCell cell{&sheet, mask, {}};
        for (int corner = 0; corner < 4; ++corner) {
            cell.Levels[corner] = lowerLevel + ((mask >> corner) & 1);
        }
        cells.push_back(cell);
    }
    return cells;
}

std::uint32_t CellPixel(const TerrainCell& cell, int x, int y) {
    return cell.Sheet->At(content::CellColumn(cell.Mask) * 64 + x,
                          content::CellRow(cell.Mask) * 64 + y);
}

// Compares the shared edge of every pair of cells whose shared corners agree, across all
// the given cells (so across sheets too), and returns the number of pairs compared.
int ExpectSeamless(const std::vector<TerrainCell>& cells) {
    int pairs = 0;
    for (const TerrainCell& a : cells) {
        for (const TerrainCell& b : cells) {
            // b to the right of a
            if (a.Levels[1] == b.Levels[0] && a.Levels[3] == b.Levels[2]) {
                ++pairs;
                for (int y = 0; y < 64; ++y) {
                    if (CellPixel(a, 63, y) != CellPixel(b, 0, y)) {
                        ADD_FAILURE() << "cell " << a.Mask << " meets cell " << b.Mask
                                      << " on its right with a seam at row " << y;
                        break;
                    }
                }
            }
            // b below a
            if (a.Levels[2] == b.Levels[0] && a.Levels[3] == b.Levels[1]) {
                ++pairs;
                for (int x = 0; x < 64; ++x) {
                    if (CellPixel(a, x, 63) != CellPixel(b, x, 0)) {
                        ADD_FAILURE() << "cell " << a.Mask << " meets cell " << b.Mask
                                      << " below it with a seam at column " << x;
                        break;
                    }
                }
            }
        }
    }
    return pairs;
}

TEST(Art, TerrainCellsMeetWithoutSeamsWithinAndAcrossSheets) {
    const Picture grassOnWater = LoadPicture(DataSet::GrassOnWater.Name);
    const Picture hillsOnGrass = LoadPicture(DataSet::HillsOnGrass.Name);
    const Picture rocksOnHills = LoadPicture(DataSet::RocksOnHills.Name);
    std::vector<TerrainCell> cells = CellsOf(grassOnWater, content::LevelWater);
    for (const TerrainCell& c : CellsOf(hillsOnGrass, content::LevelGrass)) {
        cells.push_back(c);
    }
    // The rocks sheet's spare cell is the walled barn yard, walled to its edges, which
    // stands among the farm's grass rather than meeting hills.
    for (const TerrainCell& c : CellsOf(rocksOnHills, content::LevelHills)) {
        if (c.Mask != content::SpareCellMask) {
            cells.push_back(c);
        }
    }
    // Within a sheet each cell has 4 partners to its right and 4 below; across sheets the
    // plain grass and plain hills edges add more.
    EXPECT_GT(ExpectSeamless(cells), 3 * 15 * 8);
}

// A scenery tile and the terrain sheet of the ground it stands on, whose plain ground is
// cell 15 (column 3, row 3).
struct SceneryOnGround {
    const char* Name;
    const Picture* Sheet;
};

// Scenery tiles stand among plain ground tiles: their edges must be that ground's edges.
TEST(Art, SceneryTilesMeetPlainGroundWithoutSeams) {
    const Picture grassOnWater = LoadPicture(DataSet::GrassOnWater.Name);
    const Picture hillsOnGrass = LoadPicture(DataSet::HillsOnGrass.Name);
    const SceneryOnGround tiles[] = {
        {DataSet::Rocks.Name, &grassOnWater},
        {DataSet::House.Name, &grassOnWater},
        {DataSet::Sheep.Name, &hillsOnGrass},
    };
    for (const auto& tile : tiles) {
        SCOPED_TRACE(tile.Name);
        const Picture picture = LoadPicture(tile.Name);
        const TerrainCell ground{tile.Sheet, 15, {}};
        for (int i = 0; i < 64; ++i) {
            EXPECT_EQ(picture.At(0, i), CellPixel(ground, 0, i)) << "left edge, row " << i;
            EXPECT_EQ(picture.At(63, i), CellPixel(ground, 63, i)) << "right edge, row " << i;
            EXPECT_EQ(picture.At(i, 0), CellPixel(ground, i, 0)) << "top edge, column " << i;
            EXPECT_EQ(picture.At(i, 63), CellPixel(ground, i, 63)) << "bottom edge, column " << i;
        }
    }
}

// Tree tiles stand among plain ground and among each other, and their canopies grow into
// the neighbouring tree tiles, so their edges cannot all be plain ground. The canopy
// crosses an edge only at a few short places, the same rows on the left and the right edge
// and the same columns on the top and the bottom edge, with the same pixels on both sides:
// two tree tiles side by side then show one canopy, and a tree tile next to plain ground
// shows a short lobe at each crossing. Everywhere else the edges are plain ground.
TEST(Art, TreeCanopiesCrossTileEdgesOnlyWhereTheirNeighboursMeetThem) {
    constexpr int LongestCrossing = 16;
    const Picture grassOnWater = LoadPicture(DataSet::GrassOnWater.Name);
    const Picture hillsOnGrass = LoadPicture(DataSet::HillsOnGrass.Name);
    const SceneryOnGround tiles[] = {
        {DataSet::TreesOnGrass.Name, &grassOnWater},
        {DataSet::TreesOnHills.Name, &hillsOnGrass},
    };
    for (const auto& tile : tiles) {
        SCOPED_TRACE(tile.Name);
        const Picture picture = LoadPicture(tile.Name);
        const TerrainCell ground{tile.Sheet, 15, {}};
        // Edge pixel i of one side and of its opposite side, as (x, y) pairs.
        for (const bool leftRight : {true, false}) {
            SCOPED_TRACE(leftRight ? "left and right edges" : "top and bottom edges");
            const auto near = [&](int i) {
                return leftRight ? std::make_pair(0, i) : std::make_pair(i, 0);
            };
            const auto far = [&](int i) {
                return leftRight ? std::make_pair(63, i) : std::make_pair(i, 63);
            };
            int crossed = 0;
            int run = 0;
            for (int i = 0; i < 64; ++i) {
                const auto [nx, ny] = near(i);
                const auto [fx, fy] = far(i);
                const bool nearPlain = picture.At(nx, ny) == CellPixel(ground, nx, ny);
                const bool farPlain = picture.At(fx, fy) == CellPixel(ground, fx, fy);
                EXPECT_EQ(nearPlain, farPlain) << "the canopy crosses one side only at " << i;
                if (!nearPlain) {
                    EXPECT_EQ(picture.At(nx, ny), picture.At(fx, fy))
                        << "the two sides of the crossing differ at " << i;
                }
                run = nearPlain ? 0 : run + 1;
                crossed += nearPlain ? 0 : 1;
                EXPECT_LE(run, LongestCrossing) << "a crossing too long for a lobe ends at " << i;
            }
            EXPECT_GT(crossed, 0) << "neighbouring tree tiles do not join";
            EXPECT_LE(crossed, 32) << "most of the edge is canopy";
        }
    }
}

TEST(Art, TerrainMasksMeetWithoutSeams) {
    for (const char* name : {DataSet::GrassOnWaterMask.Name, DataSet::HillsOnGrassMask.Name}) {
        SCOPED_TRACE(name);
        const Picture mask = LoadPicture(name);
        EXPECT_EQ(ExpectSeamless(CellsOf(mask, 0)), 16 * 8);
    }
}

// The colours a picture shows where its mask is solid, and where it is free.
struct ColourSplit {
    std::set<std::uint32_t> Solid;
    std::set<std::uint32_t> Free;
};

ColourSplit SplitColours(const Picture& picture, const Picture& mask) {
    ColourSplit split;
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            (mask.Solid(x, y) ? split.Solid : split.Free).insert(picture.At(x, y));
        }
    }
    return split;
}

// A mask follows its picture when no colour of the picture appears on both sides of the
// mask: a curve that strays by even a pixel puts water colours on free ground or grass
// colours on solid ground.
TEST(Art, MasksFollowTheShapesOfTheirPictures) {
    const struct {
        const char* Picture;
        const char* Mask;
    } pairs[] = {
        {DataSet::GrassOnWater.Name, DataSet::GrassOnWaterMask.Name},
        {DataSet::HillsOnGrass.Name, DataSet::HillsOnGrassMask.Name},
        {DataSet::TreesOnGrass.Name, DataSet::TreesOnGrassMask.Name},
        {DataSet::Rocks.Name, DataSet::RocksMask.Name},
        {DataSet::House.Name, DataSet::HouseMask.Name},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.Mask);
        const Picture picture = LoadPicture(pair.Picture);
        const Picture mask = LoadPicture(pair.Mask);
        ASSERT_EQ(picture.Width, mask.Width);
        ASSERT_EQ(picture.Height, mask.Height);
        const ColourSplit split = SplitColours(picture, mask);
        EXPECT_FALSE(split.Solid.empty());
        EXPECT_FALSE(split.Free.empty());
        for (const std::uint32_t c : split.Solid) {
            EXPECT_EQ(split.Free.count(c), 0u) << std::hex << "colour " << c << " on both sides";
        }
    }
}

TEST(Art, PlainTerrainCellsAreWhollySolidOrWhollyFree) {
    const Picture water = LoadPicture(DataSet::GrassOnWaterMask.Name);
    const Picture hills = LoadPicture(DataSet::HillsOnGrassMask.Name);
    // Cell 0 is all lower land, cell 15 (column 3, row 3) all upper land.
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            ASSERT_TRUE(water.Solid(x, y)) << "open water must stop a car";
            ASSERT_FALSE(water.Solid(192 + x, 192 + y)) << "grass must be drivable";
            ASSERT_TRUE(hills.Solid(192 + x, 192 + y)) << "hills must stop a car";
        }
    }
}

// The board before a bend is the hills sheet's spare cell: it stops a car where the board
// and its posts stand, and only there, and the grass round it is free.
TEST(Art, TheBendWarningBlocksOnlyWhereItStands) {
    const Picture picture = LoadPicture(DataSet::HillsOnGrass.Name);
    const Picture mask = LoadPicture(DataSet::HillsOnGrassMask.Name);
    const int ox = content::CellColumn(content::SpareCellMask) * 64;
    const int oy = content::CellRow(content::SpareCellMask) * 64;
    int solid = 0;
    int board = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool isBoard = picture.At(ox + x, oy + y) == content::palette::BoardYellow;
            solid += mask.Solid(ox + x, oy + y) ? 1 : 0;
            board += isBoard ? 1 : 0;
            if (isBoard) {
                EXPECT_TRUE(mask.Solid(ox + x, oy + y)) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(board, 0);
    EXPECT_LT(solid, 64 * 64 / 8) << "the board is a board, not a wall";
}

// In a field of the same blocking tile, the lanes between the objects must take a car: a
// circle of radius 7 (the car's two circles follow each other along the lane) must get from
// one side of a tile to the other, both across and down.
bool CircleCrosses(const Picture& mask, bool across) {
    constexpr int Radius = 7;
    const auto solid = [&](int x, int y) {
        return mask.Solid(((x % 64) + 64) % 64, ((y % 64) + 64) % 64);
    };
    const auto fits = [&](int x, int y) {
        for (int dy = -Radius; dy <= Radius; ++dy) {
            for (int dx = -Radius; dx <= Radius; ++dx) {
                if (dx * dx + dy * dy <= Radius * Radius && solid(x + dx, y + dy)) {
                    return false;
                }
            }
        }
        return true;
    };
    // Search the centres within three tiles in the crossing direction and one across it.
    const int length = 3 * 64;
    std::vector<bool> seen(static_cast<std::size_t>(length) * 64, false);
    std::queue<std::pair<int, int>> open;
    const auto point = [&](int along, int side) {
        return across ? std::make_pair(along, side) : std::make_pair(side, along);
    };
    for (int side = 0; side < 64; ++side) {
        const auto [x, y] = point(0, side);
        if (fits(x, y)) {
            seen[static_cast<std::size_t>(side)] = true;
            open.push({0, side});
        }
    }
    while (!open.empty()) {
        const auto [along, side] = open.front();
        open.pop();
        if (along == length - 1) {
            return true;
        }
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
            const int a = along + step[0];
            const int s = (side + step[1] + 64) % 64;
            const std::size_t index = static_cast<std::size_t>(a) * 64 + s;
            if (a < 0 || a >= length || seen[index]) {
                continue;
            }
            seen[index] = true;
            const auto [x, y] = point(a, s);
            if (fits(x, y)) {
                open.push({a, s});
            }
        }
    }
    return false;
}

TEST(Art, BlockingSceneryLeavesLanesACarFitsThrough) {
    for (const char* name :
         {DataSet::TreesOnGrassMask.Name, DataSet::RocksMask.Name, DataSet::HouseMask.Name}) {
        SCOPED_TRACE(name);
        const Picture mask = LoadPicture(name);
        EXPECT_TRUE(CircleCrosses(mask, true)) << "no lane across a field of these tiles";
        EXPECT_TRUE(CircleCrosses(mask, false)) << "no lane down a field of these tiles";
    }
}

// The font as the game cuts it: 50 cells of 12 x 14 in rows of ten.
constexpr int GlyphCells = 50;
constexpr int CellWidth = 12;
constexpr int CellHeight = 14;
constexpr int Advance = 10;

// A glyph's light strokes, told from its dark outline and the transparent background.
struct GlyphStrokes {
    bool On[CellHeight][CellWidth] = {};
    bool Ink[CellHeight][CellWidth] = {};
};

bool Lit(const GlyphStrokes& g, int x, int y) {
    return x >= 0 && y >= 0 && x < CellWidth && y < CellHeight && g.On[y][x];
}

GlyphStrokes StrokesOf(const Picture& font, int cell) {
    GlyphStrokes g;
    const int cx = (cell % 10) * CellWidth;
    const int cy = (cell / 10) * CellHeight;
    for (int y = 0; y < CellHeight; ++y) {
        for (int x = 0; x < CellWidth; ++x) {
            const std::uint32_t p = font.At(cx + x, cy + y);
            const int luma = (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
            g.On[y][x] = luma >= 128;
            g.Ink[y][x] = p != 0;
        }
    }
    return g;
}

// Tall and bold enough to read at a glance at 1x: the letters and digits stand at least 11
// pixels tall, and every stroke pixel lies in a lit 2 x 2 square (no hairlines). Drawn 10 pixels
// apart as the game draws them (the next cell over the last two columns of this one), every glyph
// keeps its ink to its advance, and the strokes of any two neighbours stay at least two pixels
// apart.
TEST(Art, GlyphsAreTallBoldAndApartAtTheAdvance) {
    const Picture font = LoadPicture(DataSet::Font.Name);
    std::vector<GlyphStrokes> glyphs;
    for (int cell = 0; cell < GlyphCells; ++cell) {
        glyphs.push_back(StrokesOf(font, cell));
    }
    int shortest = CellHeight;
    for (int cell = 0; cell < GlyphCells; ++cell) {
        SCOPED_TRACE(testing::Message() << "glyph " << cell);
        const GlyphStrokes& g = glyphs[static_cast<std::size_t>(cell)];
        int top = CellHeight;
        int bottom = -1;
        for (int y = 0; y < CellHeight; ++y) {
            for (int x = 0; x < CellWidth; ++x) {
                EXPECT_FALSE(g.Ink[y][x] && x >= Advance) << "inks column " << x;
                if (!g.On[y][x]) {
                    continue;
                }
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                // Inside a lit 2 x 2 square: no stroke, straight or slanting, is thinner.
                bool inSquare = false;
                for (int dy = -1; dy <= 0; ++dy) {
                    for (int dx = -1; dx <= 0; ++dx) {
                        inSquare = inSquare ||
                                   (Lit(g, x + dx, y + dy) && Lit(g, x + dx + 1, y + dy) &&
                                    Lit(g, x + dx, y + dy + 1) && Lit(g, x + dx + 1, y + dy + 1));
                    }
                }
                EXPECT_TRUE(inSquare) << "a one-pixel stroke at " << x << ", " << y;
            }
        }
        ASSERT_GE(bottom, 0) << "no strokes";
        if (cell < 36) { // the letters and digits
            shortest = std::min(shortest, bottom - top + 1);
            EXPECT_GE(bottom - top + 1, 11);
        }
    }
    std::printf("letters and digits at least %d px tall\n", shortest);
    // The right-most stroke of any glyph against the left-most of any other, Advance
    // further on: the closest two neighbours can come.
    int rightmost = 0;
    int leftmost = CellWidth;
    for (const GlyphStrokes& g : glyphs) {
        for (int y = 0; y < CellHeight; ++y) {
            for (int x = 0; x < CellWidth; ++x) {
                if (g.On[y][x]) {
                    rightmost = std::max(rightmost, x);
                    leftmost = std::min(leftmost, x);
                }
            }
        }
    }
    const int closest = Advance + leftmost - rightmost - 1;
    std::printf("neighbouring glyphs' strokes at least %d px apart\n", closest);
    EXPECT_GE(closest, 2);
}

// An independent decoder (ImageMagick) must read the icon back to exactly its pixels.
TEST(Art, IconsDecodeToTheirPixels) {
    if (std::system("convert -version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    const std::string dir = MakeTempDir("woolrun-icons");
    const std::string png = dir + "/icon.png";
    const std::vector<std::uint8_t> pixels = content::art::DrawIcon(48);
    WriteFileBytes(png, content::art::EncodePng(48, 48, pixels));
    const std::string command = "convert '" + png + "' -depth 8 rgba:-";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::uint8_t> decoded;
    int c;
    while ((c = std::fgetc(pipe)) != EOF) {
        decoded.push_back(static_cast<std::uint8_t>(c));
    }
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(decoded, pixels);
    fs::remove_all(dir);
}

// Every file the generator writes into dir, by its path inside dir.
std::map<std::string, std::vector<std::uint8_t>> Generate(const std::string& dir) {
    const std::string command = "cd '" WOOLRUN_SOURCE_DIR "' && '" WOOLRUN_BINARY_DIR
                                "/woolrun-data' build '" +
                                dir + "' > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), dir).string()] = ReadFileBytes(entry.path().string());
        }
    }
    return files;
}

TEST(Art, TheGeneratorWritesTheSameBytesEveryTime) {
    const std::string first = MakeTempDir("woolrun-data-a");
    const std::string second = MakeTempDir("woolrun-data-b");
    const auto a = Generate(first);
    const auto b = Generate(second);
    EXPECT_GE(a.size(), 30u);
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        const auto other = b.find(name);
        ASSERT_NE(other, b.end()) << name << " is missing from the second run";
        EXPECT_TRUE(bytes == other->second) << name << " differs between two runs";
    }
    fs::remove_all(first);
    fs::remove_all(second);
}

TEST(Art, TheGeneratorRefusesBadArguments) {
    const std::string binary = "'" WOOLRUN_BINARY_DIR "/woolrun-data'";
    for (const std::string& args : {std::string(""), std::string("build"), std::string("paint x"),
                                    std::string("build a b")}) {
        SCOPED_TRACE(args);
        const int status = std::system((binary + " " + args + " 2> /dev/null").c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
    }
}

} // namespace
