// Drawing of the race, checked by reading pixels back from a real GL context: tile
// placement and the choice of tile image, the camera, traffic fading, the instruments,
// the time and state texts, the minimap and the debug overlay.
#include "race/ScreenGame.h"

#include "autopilot/Autopilot.h"
#include "common/DataSet.h"
#include "menus/ScreenMenu.h"
#include "support/TestSupport.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

struct Rgb {
    int R = 0;
    int G = 0;
    int B = 0;
};

bool operator==(const Rgb& a, const Rgb& b) {
    return a.R == b.R && a.G == b.G && a.B == b.B;
}
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.R << ", " << c.G << ", " << c.B << ")";
}

bool Near(const Rgb& a, const Rgb& b, int tolerance = 3) {
    return std::abs(a.R - b.R) <= tolerance && std::abs(a.G - b.G) <= tolerance &&
           std::abs(a.B - b.B) <= tolerance;
}

// The colours the debug overlay uses, and nothing else in a race frame comes near.
bool IsYellow(const Rgb& c) {
    return c.R > 200 && c.G > 200 && c.B < 60;
}
bool IsGreen(const Rgb& c) {
    return c.G > 200 && c.R < 60 && c.B < 60;
}
bool IsBlue(const Rgb& c) {
    return c.B > 200 && c.R < 60 && c.G < 60;
}
bool IsRed(const Rgb& c) {
    return c.R > 200 && c.G < 60 && c.B < 60;
}

class Frame {
  public:
    explicit Frame(std::vector<std::uint8_t> pixels) : Pixels(std::move(pixels)) {}
    Rgb At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * 800 + x) * 4;
        return {Pixels[i], Pixels[i + 1], Pixels[i + 2]};
    }
    int Count(const std::function<bool(const Rgb&)>& test, int x0 = 0, int y0 = 0, int x1 = 800,
              int y1 = 600) const {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                count += test(At(x, y)) ? 1 : 0;
            }
        }
        return count;
    }
    bool AnyNear(int x, int y, const std::function<bool(const Rgb&)>& test) const {
        return Count(test, x - 2, y - 2, x + 3, y + 3) > 0;
    }
    // Mean position of the pixels that pass the test, inside a box.
    std::pair<double, double> Centroid(const std::function<bool(const Rgb&)>& test, int x0, int y0,
                                       int x1, int y1) const {
        double sx = 0.0;
        double sy = 0.0;
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (test(At(x, y))) {
                    sx += x + 0.5;
                    sy += y + 0.5;
                    ++n;
                }
            }
        }
        return n == 0 ? std::make_pair(-1.0, -1.0) : std::make_pair(sx / n, sy / n);
    }
    bool SameRegion(const Frame& other, int x0, int y0, int x1, int y1) const {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (!(At(x, y) == other.At(x, y))) {
                    return false;
                }
            }
        }
        return true;
    }

  private:
    std::vector<std::uint8_t> Pixels;
};

int DifferingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);
// Pixels of a frame that the renderer may round differently when the tile window is
// grouped by texture (see RaceFrames below).
extern const int GroupedTileRounding;

class RaceDrawTest : public testing::Test {
  protected:
    void SetUp() override {
        DebugOverlay = false;
        race.Font = MakeFont();
        TGame::MakeSpriteGrid(race.Font, 0, 0, 12, 14, race.FontGrid);
        race.RaceState = StateRacing;
        race.PlayerCar->X = 1000.0f;
        race.PlayerCar->Y = 1000.0f;
        race.PlayerCar->Angle = 0.0f;
        race.CameraAngle = 0.0f;
    }
    void TearDown() override {
        DebugOverlay = false;
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        for (SDL_Surface* surface : surfaces) {
            SDL_FreeSurface(surface);
        }
    }

    // A sprite of the given size whose pixels come from a function of (x, y).
    Sprite MakeSprite(int width, int height,
                      const std::function<std::array<std::uint8_t, 4>(int, int)>& pixel) {
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const auto p = pixel(x, y);
                rgba.insert(rgba.end(), p.begin(), p.end());
            }
        }
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
        textures.push_back(name);
        // Kept as the game keeps its sprites' surfaces, which the drawing reads for opacity.
        SDL_Surface* const surface =
            SDL_CreateRGBSurface(0, width, height, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
        std::memcpy(surface->pixels, rgba.data(), rgba.size());
        surfaces.push_back(surface);
        Sprite sprite;
        sprite.Texture = name;
        sprite.Surface = surface;
        sprite.Width = width;
        sprite.Height = height;
        return sprite;
    }
    Sprite Solid(const Rgb& c, int width = 64, int height = 64) {
        return MakeSprite(width, height, [c](int, int) {
            return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(c.R),
                                               static_cast<std::uint8_t>(c.G),
                                               static_cast<std::uint8_t>(c.B), 255};
        });
    }

    // A font whose 50 glyphs all differ: glyph i has a bar in each of the columns 1 to 6
    // that stand for the set bits of i, and one in column 8 so that glyph 0 shows too.
    Sprite MakeFont() {
        return MakeSprite(120, 70, [](int x, int y) {
            const int glyph = (y / 14) * 10 + x / 12;
            const int cx = x % 12;
            const int cy = y % 14;
            const bool bit = cx >= 1 && cx <= 6 && ((glyph >> (cx - 1)) & 1) != 0;
            const bool lit = cy >= 2 && cy <= 11 && (bit || cx == 8);
            const auto v = static_cast<std::uint8_t>(lit ? 255 : 0);
            return std::array<std::uint8_t, 4>{v, v, v, v};
        });
    }

    // Every tile of the map in one of four colours, neighbours unlike, so that a tile
    // missing anywhere on the screen shows.
    void PaintMapInFourColours() {
        const Rgb colours[] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {200, 200, 40}};
        for (std::uint8_t col = 0; col < 4; ++col) {
            race.GrassOnWaterSheet[col][0] = Solid(colours[col]);
        }
        for (int x = 0; x < MapTiles; ++x) {
            for (int y = 0; y < MapTiles; ++y) {
                race.Terrain[x][y] = {0, static_cast<std::uint8_t>((3 * x + y) % 4), 0};
            }
        }
    }

    // A frame of the race as the game draws it, or drawn another way.
    Frame Draw(RaceDrawing path = RaceDrawing::Fast) {
        window.PrepareFrame();
        race.DrawRace(path);
        return Frame(window.Pixels());
    }

    TestWindow window;
    TGameScreen race;
    std::vector<GLuint> textures;
    std::vector<SDL_Surface*> surfaces;
};

// At rest the camera doubles the world and puts the car at screen (400, 320): a world point
// (x, y) shows at (400 + 2 (x - car x), 320 + 2 (y - car y)).
constexpr int PlayerTileLeft = 320; // tile (15, 15) with the car at (1000, 1000)
constexpr int PlayerTileTop = 240;

struct TileCase {
    const char* Name;
    std::uint8_t Scenery;
    std::uint8_t Ground;
    TTileRef Terrain;
    int Expected; // index into the colour table, or -1 for the cleared background
};

TEST_F(RaceDrawTest, EachTileShowsItsSceneryOrItsTerrainCell) {
    const Rgb colours[] = {{200, 40, 40}, {40, 40, 200}, {200, 200, 200}, {120, 60, 20},
                           {200, 100, 0}, {100, 0, 200}, {0, 120, 120},   {150, 150, 40}};
    race.TreesOnGrassSprite = Solid(colours[0]);
    race.TreesOnHillsSprite = Solid(colours[1]);
    race.RocksSprite = Solid(colours[2]);
    race.SheepSprite = Solid(colours[3]);
    race.HouseSprite = Solid(colours[4]);
    race.GrassOnWaterSheet[1][2] = Solid(colours[5]);
    race.HillsOnGrassSheet[1][2] = Solid(colours[6]);
    race.RocksOnHillsSheet[1][2] = Solid(colours[7]);
    // Left over in the sheet's unused entries: a cell outside the loaded ones must not show.
    race.GrassOnWaterSheet[4][2] = Solid(colours[0]);

    const TileCase cases[] = {
        {"trees on grass", 1, 1, {0, 1, 2}, 0},
        {"trees on hills", 1, 2, {2, 1, 2}, 1},
        {"rocks", 2, 1, {0, 1, 2}, 2},
        {"sheep on hills", 3, 2, {1, 1, 2}, 3},
        {"house", 4, 1, {0, 1, 2}, 4},
        {"sheep on grass shows terrain", 3, 1, {0, 1, 2}, 5},
        {"rocks on hills shows terrain", 2, 2, {1, 1, 2}, 6},
        {"house on hills shows terrain", 4, 2, {2, 1, 2}, 7},
        {"no scenery", 0, 1, {1, 1, 2}, 6},
        {"unknown sheet draws grass on water", 0, 0, {9, 1, 2}, 5},
        {"column past the loaded cells", 0, 0, {0, 4, 2}, -1},
        {"column past the sheet", 0, 0, {0, 200, 2}, -1},
        {"row past the sheet", 0, 0, {1, 1, 77}, -1},
    };
    for (const TileCase& c : cases) {
        race.Scenery[15][15] = c.Scenery;
        race.Ground[15][15] = c.Ground;
        race.Terrain[15][15] = c.Terrain;
        const Frame frame = Draw();
        const Rgb expected = c.Expected < 0 ? Rgb{} : colours[c.Expected];
        EXPECT_EQ(frame.At(PlayerTileLeft + 64, PlayerTileTop + 64), expected) << c.Name;
        // The tile spans 128 screen pixels from its corner.
        EXPECT_EQ(frame.At(PlayerTileLeft + 1, PlayerTileTop + 1), expected) << c.Name;
        EXPECT_EQ(frame.At(PlayerTileLeft + 126, PlayerTileTop + 126), expected) << c.Name;
    }
}

TEST_F(RaceDrawTest, RoadCellIsDrawnOverTheTile) {
    const Rgb trees{40, 40, 200};
    const Rgb road{90, 90, 90};
    race.TreesOnHillsSprite = Solid(trees);
    // A road cell opaque on its left half only.
    race.RoadsSheet[5][0] = MakeSprite(64, 64, [road](int x, int) {
        return std::array<std::uint8_t, 4>{
            static_cast<std::uint8_t>(road.R), static_cast<std::uint8_t>(road.G),
            static_cast<std::uint8_t>(road.B), static_cast<std::uint8_t>(x < 32 ? 255 : 0)};
    });
    race.RoadsSheet[6][0] = Solid(Rgb{255, 0, 255});

    // The cell record (2, 1, _, 2, 3, 1, 3, 5, 0).
    race.Ground[15][15] = 2;
    race.Scenery[15][15] = 1;
    race.Terrain[15][15] = {2, 3, 1};
    const struct {
        TTileRef Overlay;
        Rgb Left;
    } cases[] = {
        {{3, 5, 0}, road},
        {{2, 5, 0}, trees},   // not a road sheet
        {{3, 6, 0}, trees},   // a column past the road sheet's loaded cells
        {{3, 5, 200}, trees}, // a row past the sheet
    };
    for (const auto& c : cases) {
        race.Overlay[15][15] = c.Overlay;
        const Frame frame = Draw();
        EXPECT_EQ(frame.At(PlayerTileLeft + 30, PlayerTileTop + 64), c.Left)
            << int(c.Overlay.Sheet) << " " << int(c.Overlay.Col) << " " << int(c.Overlay.Row);
        EXPECT_EQ(frame.At(PlayerTileLeft + 100, PlayerTileTop + 64), trees);
    }
}

TEST_F(RaceDrawTest, RoadTallerThanItsTileIsCoveredByTheNextRow) {
    // Tile after tile, rows outer: the tall road of tile (15, 15) reaches into tile
    // (15, 16), whose image is drawn after it and covers it there.
    const Rgb grass{30, 160, 30};
    const Rgb water{30, 30, 160};
    const Rgb road{90, 90, 90};
    race.GrassOnWaterSheet[0][0] = Solid(grass);
    race.GrassOnWaterSheet[1][0] = Solid(water);
    race.RoadsSheet[0][0] = Solid(road, 64, 128);
    race.Terrain[15][16] = {0, 1, 0};
    race.Overlay[15][15] = {3, 0, 0};
    const Frame frame = Draw();
    EXPECT_EQ(frame.At(PlayerTileLeft + 64, PlayerTileTop + 64), road);
    EXPECT_EQ(frame.At(PlayerTileLeft + 64, PlayerTileTop + 128 + 64), water);
    // The same road one tile wide and high is drawn grouped, with the same picture where
    // the two agree.
    race.RoadsSheet[0][0] = Solid(road);
    const Frame grouped = Draw();
    EXPECT_EQ(grouped.At(PlayerTileLeft + 64, PlayerTileTop + 64), road);
    EXPECT_EQ(grouped.At(PlayerTileLeft + 64, PlayerTileTop + 128 + 64), water);
}

TEST_F(RaceDrawTest, TilesOffTheMapAreSkipped) {
    const Rgb grass{30, 160, 30};
    race.GrassOnWaterSheet[0][0] = Solid(grass);
    // Near the map's top-left corner the window reaches columns and rows below 0: tile
    // (0, 0) starts at view (100, -10), screen (200, 120).
    race.PlayerCar->X = 100.0f;
    race.PlayerCar->Y = 100.0f;
    const Frame frame = Draw();
    EXPECT_EQ(frame.At(198, 300), Rgb{});
    EXPECT_EQ(frame.At(201, 300), grass);
    EXPECT_EQ(frame.At(300, 118), Rgb{});
    EXPECT_EQ(frame.At(300, 121), grass);
    EXPECT_EQ(frame.At(790, 590), grass);
}

TEST_F(RaceDrawTest, CameraZoomsWithSpeedAndTurnsTheWorldAboutTheCar) {
    // Red nose, white tail: which way the car points on the screen.
    race.RaceCarSprite = MakeSprite(16, 16, [](int, int y) {
        return y < 8 ? std::array<std::uint8_t, 4>{255, 0, 0, 255}
                     : std::array<std::uint8_t, 4>{255, 255, 255, 255};
    });
    const auto isWhite = [](const Rgb& c) { return c.R > 200 && c.G > 200 && c.B > 200; };
    const auto isCar = [&](const Rgb& c) { return IsRed(c) || isWhite(c); };
    const struct {
        float Speed;
        float Camera;
        float Angle;
        double X;
        double Y;
        double Size;
        int NoseDx; // where the nose lies from the tail on the screen
        int NoseDy;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 400.0, 320.0, 32.0, 0, -1},
        {3.6f, 0.0f, 0.0f, 328.0, 439.56, 26.24, 0, -1},
        {0.0f, 90.0f, 90.0f, 400.0, 320.0, 32.0, 0, -1},
        {0.0f, 0.0f, 90.0f, 400.0, 320.0, 32.0, 1, 0},
        {0.0f, 135.0f, 45.0f, 400.0, 320.0, 32.0, -1, 0},
    };
    for (const auto& c : cases) {
        race.PlayerCar->Speed = c.Speed;
        race.CameraAngle = c.Camera;
        race.PlayerCar->Angle = c.Angle;
        const Frame frame = Draw();
        const auto car = frame.Centroid(isCar, 250, 200, 500, 560);
        EXPECT_NEAR(car.first, c.X, 1.0) << "speed " << c.Speed;
        EXPECT_NEAR(car.second, c.Y, 1.0) << "speed " << c.Speed;
        EXPECT_NEAR(std::sqrt(frame.Count(isCar, 250, 200, 500, 560)), c.Size, 1.5);
        const auto nose = frame.Centroid(IsRed, 250, 200, 500, 560);
        const auto tail = frame.Centroid(isWhite, 250, 200, 500, 560);
        const double dx = nose.first - tail.first;
        const double dy = nose.second - tail.second;
        EXPECT_NEAR(dx, c.NoseDx * 8.0 * c.Size / 16.0, 1.0) << c.Camera << " " << c.Angle;
        EXPECT_NEAR(dy, c.NoseDy * 8.0 * c.Size / 16.0, 1.0) << c.Camera << " " << c.Angle;
    }
}

TEST_F(RaceDrawTest, TrafficUsesItsKindsSpriteAndFadesOutWhenKnocked) {
    const Rgb colours[] = {
        {250, 250, 250}, {40, 40, 220}, {140, 140, 140}, {220, 220, 40}, {220, 40, 40}};
    for (int kind = 0; kind < 5; ++kind) {
        race.TrafficSprites[kind] = Solid(colours[kind], 16, 16);
    }
    auto car = std::make_unique<TAutoCar>(16, 28);
    // 60 pixels below the player: screen (400, 440).
    car->X = 1000.0f;
    car->Y = 1060.0f;
    TAutoCar& traffic = *car;
    race.TrafficCars[0] = std::move(car);
    race.TrafficCount = 1;

    const struct {
        std::uint8_t Kind;
        TAutoState State;
        std::int32_t SpinTicks;
        Rgb Expected;
    } cases[] = {
        {0, AutoDriving, 0, colours[0]},
        {3, AutoNeedsSegment, 0, colours[3]},
        {1, AutoDriving, 0, colours[1]},
        {9, AutoDriving, 0, colours[0]},
        {0, AutoKnocked, 100, colours[0]},
        {0, AutoKnocked, 101, {249, 249, 249}},
        {0, AutoKnocked, 200, {152, 152, 152}},
        {0, AutoKnocked, 354, {1, 1, 1}},
        {0, AutoGone, 0, {}},
    };
    for (const auto& c : cases) {
        traffic.Kind = c.Kind;
        traffic.State = c.State;
        traffic.SpinTicks = c.SpinTicks;
        const Frame frame = Draw();
        EXPECT_TRUE(Near(frame.At(400, 440), c.Expected, 2))
            << "kind " << int(c.Kind) << " state " << int(c.State) << " spin " << c.SpinTicks
            << " got " << frame.At(400, 440);
    }
}

TEST_F(RaceDrawTest, TilesBeyondTheScreenAreLeftOutOnlyWhenTheyShowNowhere) {
    // The map in four colours; the camera turned and zoomed through many views, each
    // drawn with the tiles beyond reach left out (ungrouped, so that no rounding may
    // differ) and with every tile of the window.
    PaintMapInFourColours();
    for (const float speed : {0.0f, 3.0f, 6.5f}) {
        for (int angle = 0; angle < 360; angle += 23) {
            race.PlayerCar->Speed = speed;
            race.PlayerCar->X = 1000.3f + static_cast<float>(angle) / 7.0f;
            race.PlayerCar->Y = 1000.7f - static_cast<float>(angle) / 11.0f;
            race.CameraAngle = static_cast<float>(angle) + 0.4f;
            const Frame culled = Draw(RaceDrawing::Ungrouped);
            const Frame plain = Draw(RaceDrawing::Plain);
            EXPECT_TRUE(culled.SameRegion(plain, 0, 0, 800, 600))
                << "speed " << speed << " angle " << angle;
        }
    }
}

TEST_F(RaceDrawTest, TheWorldIsLeftOutOnlyUnderThePanelsOpaqueBody) {
    // The world in four colours as above, under panels of 281 x 64 pixels placed as the
    // game places its own: a body from row 14 down with a bevelled left end, and the
    // corner of the screen it covers with opaque pixels at twice its size, from its
    // top-left at screen (240, 472), each pixel taking the two nearest texels each way.
    // The fast frame, which leaves the world out there and draws the panel's body
    // without blending, must be the plain frame to the pixel.
    PaintMapInFourColours();
    race.PlayerCar->X = 1000.4f;
    race.PlayerCar->Y = 1000.6f;
    race.CameraAngle = 31.0f;
    const auto body = [](int x, int y) { return y >= 14 && x >= (y < 32 ? 32 - y : 0); };
    const struct {
        const char* Name;
        std::function<bool(int, int)> Opaque;
        TScreenArea Cover;
    } cases[] = {
        // Row 501 is the first whose texels are both body; column 277 the first right of
        // the bevel there.
        {"body", body, {277, 501, 523, 99}},
        // Right of a 4 x 4 hole at (100, 40) beats below it.
        {"body with a hole",
         [&body](int x, int y) {
             return body(x, y) && !(x >= 100 && x < 104 && y >= 40 && y < 44);
         },
         {449, 501, 351, 99}},
        // The screen's last column takes texel columns 279 and 280.
        {"last column clear", [&body](int x, int y) { return body(x, y) && x < 280; },
         TScreenArea::None()},
        {"clear", [](int, int) { return false; }, TScreenArea::None()},
    };
    for (const auto& c : cases) {
        race.PanelSprite = MakeSprite(281, 64, [&c](int x, int y) {
            const bool opaque = c.Opaque(x, y);
            // Every texel its own colour, so that a part of the panel drawn from the wrong
            // texels shows.
            return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(x * 5 % 256),
                                               static_cast<std::uint8_t>(y * 4), 110,
                                               static_cast<std::uint8_t>(opaque ? 255 : 0)};
        });
        const Frame fast = Draw();
        EXPECT_EQ(race.PanelCover.Left, c.Cover.Left) << c.Name;
        EXPECT_EQ(race.PanelCover.Top, c.Cover.Top) << c.Name;
        EXPECT_EQ(race.PanelCover.Width, c.Cover.Width) << c.Name;
        EXPECT_EQ(race.PanelCover.Height, c.Cover.Height) << c.Name;
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << c.Name;
        const Frame plain = Draw(RaceDrawing::Plain);
        EXPECT_TRUE(fast.SameRegion(plain, 0, 0, 800, 600)) << c.Name;
    }
}

// Under a road the fast path draws the terrain only where the road does not hide it and
// the road only where it shows, each found from the road's alpha with the two texels a
// linearly filtered pixel takes on each axis. On a map of nothing but road tiles over
// terrain whose every texel has its own colour, through turned and zoomed views, the
// picture must be the plain one but for the renderer's rounding of grouped quads; a part
// left out one texel too far would change a band of pixels along every road edge.
TEST_F(RaceDrawTest, RoadTilesDrawnInPartsShowThePlainPicture) {
    using Pixel = std::array<std::uint8_t, 4>;
    const auto alphaAt = [](std::uint8_t a) { return Pixel{70, 70, 80, a}; };
    const struct {
        const char* Name;
        std::function<std::uint8_t(int, int)> Alpha;
        TGameScreen::TTexelRect Reach;
        TGameScreen::TTexelRect Hides;
    } cases[] = {
        // Opaque from column 10 to 53, half transparent in columns 8, 9, 54 and 55.
        {"band with soft edges",
         [](int x, int) -> std::uint8_t {
             return x >= 10 && x <= 53 ? 255 : (x >= 8 && x <= 55 ? 128 : 0);
         },
         {7, 0, 57, 64},
         {11, 0, 53, 64}},
        // A hole of four transparent texels in an opaque cell: the largest opaque
        // rectangle lies below it, from row 24 on.
        {"opaque with a hole",
         [](int x, int y) -> std::uint8_t {
             return x >= 30 && x < 34 && y >= 20 && y < 24 ? 0 : 255;
         },
         {0, 0, 64, 64},
         {0, 25, 64, 64}},
        {"clear", [](int, int) -> std::uint8_t { return 0; }, {}, {}},
        // Opaque where x + y < 20: the largest rectangle is columns 0 to 10, rows 0 to 9.
        {"a corner wedge",
         [](int x, int y) -> std::uint8_t { return x + y < 20 ? 255 : 0; },
         {0, 0, 21, 21},
         {0, 0, 10, 9}},
    };
    race.GrassOnWaterSheet[0][0] = MakeSprite(64, 64, [](int x, int y) {
        return Pixel{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 160, 255};
    });
    for (int x = 0; x < MapTiles; ++x) {
        for (int y = 0; y < MapTiles; ++y) {
            race.Terrain[x][y] = {0, 0, 0};
            race.Overlay[x][y] = {SheetRoads, 0, 0};
        }
    }
    for (const auto& c : cases) {
        race.RoadsSheet[0][0] =
            MakeSprite(64, 64, [&](int x, int y) { return alphaAt(c.Alpha(x, y)); });
        // Filtered as the game loads its tiles.
        for (const Sprite* sprite : {&race.RoadsSheet[0][0], &race.GrassOnWaterSheet[0][0]}) {
            glBindTexture(GL_TEXTURE_2D, sprite->Texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        race.RoadCovers.clear();
        race.OpaqueTextures.clear();
        int worst = 0;
        for (const float speed : {0.0f, 4.0f}) {
            for (int angle = 5; angle < 360; angle += 71) {
                race.PlayerCar->Speed = speed;
                race.PlayerCar->X = 1000.3f + static_cast<float>(angle) / 7.0f;
                race.PlayerCar->Y = 1000.7f - static_cast<float>(angle) / 11.0f;
                race.CameraAngle = static_cast<float>(angle) + 0.4f;
                window.PrepareFrame();
                race.DrawRace(RaceDrawing::Fast);
                const std::vector<std::uint8_t> fast = window.Pixels();
                window.PrepareFrame();
                race.DrawRace(RaceDrawing::Plain);
                worst = std::max(worst, DifferingPixels(fast, window.Pixels()));
            }
        }
        EXPECT_LE(worst, GroupedTileRounding) << c.Name;
        const TGameScreen::TRoadCover& cover = race.RoadCovers.at(race.RoadsSheet[0][0].Texture);
        const auto same = [](const TGameScreen::TTexelRect& a, const TGameScreen::TTexelRect& b) {
            return (a.X1 <= a.X0 && b.X1 <= b.X0) ||
                   (a.X0 == b.X0 && a.Y0 == b.Y0 && a.X1 == b.X1 && a.Y1 == b.Y1);
        };
        EXPECT_TRUE(same(cover.Reach, c.Reach))
            << c.Name << ": reach " << cover.Reach.X0 << " " << cover.Reach.Y0 << " "
            << cover.Reach.X1 << " " << cover.Reach.Y1;
        EXPECT_TRUE(same(cover.Hides, c.Hides))
            << c.Name << ": hides " << cover.Hides.X0 << " " << cover.Hides.Y0 << " "
            << cover.Hides.X1 << " " << cover.Hides.Y1;
    }
}

TEST_F(RaceDrawTest, TrafficBeyondTheScreenIsLeftOutOnlyWhenItShowsNowhere) {
    // A 32 x 32 car with one corner pointing at the screen's top-left corner, moved out
    // along that line in small steps past the distance where it stops showing: whatever
    // the rounding of its drawn position, the corner pixels match a frame that draws every
    // car.
    race.TrafficSprites[0] = Solid({250, 250, 250}, 32, 32);
    auto car = std::make_unique<TAutoCar>(16, 28);
    car->State = AutoDriving;
    TAutoCar& traffic = *car;
    race.TrafficCars[0] = std::move(car);
    race.TrafficCount = 1;
    // At rest the car shows at screen (400, 320) at double size.
    const double direction = std::atan2(-320.0, -400.0);
    traffic.Angle = static_cast<float>((direction - std::atan2(-1.0, -1.0)) * 180.0 / M_PI);
    int shown = 0;
    for (double distance = 277.5; distance < 280.5; distance += 0.07) {
        traffic.X = static_cast<float>(1000.0 + distance * std::cos(direction));
        traffic.Y = static_cast<float>(1000.0 + distance * std::sin(direction));
        const Frame fast = Draw();
        const Frame plain = Draw(RaceDrawing::Plain);
        EXPECT_TRUE(fast.SameRegion(plain, 0, 0, 6, 6)) << "distance " << distance;
        shown += plain.At(0, 0) == Rgb{} ? 0 : 1;
    }
    // The steps do cross the edge.
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 43);
}

TEST_F(RaceDrawTest, SkidMarksLieUnderTheCarsAndDebrisOverThem) {
    const Rgb trafficColour{40, 40, 220};
    const Rgb playerColour{220, 220, 40};
    race.TrafficSprites[0] = Solid(trafficColour, 16, 16);
    race.RaceCarSprite = Solid(playerColour, 16, 16);
    auto car = std::make_unique<TAutoCar>(16, 28);
    car->X = 1000.0f;
    car->Y = 1060.0f; // screen (400, 440); the player's car is at (400, 320)
    car->State = AutoDriving;
    race.TrafficCars[0] = std::move(car);
    race.TrafficCount = 1;
    // Magenta skid marks and cyan debris, 3 pixels left and right of each car's centre,
    // and one skid mark on open ground.
    for (const float y : {1060.0f, 1000.0f}) {
        race.AddEffect(997, static_cast<std::int32_t>(y), 255, 0, 255, EffectSkidMark);
        race.AddEffect(1003, static_cast<std::int32_t>(y), 0, 255, 255, EffectDebris);
    }
    race.AddEffect(1000, 1110, 255, 0, 255, EffectSkidMark);

    const Frame frame = Draw();
    const auto magenta = [](const Rgb& c) { return c.R > 150 && c.B > 150 && c.G < 60; };
    const auto cyan = [](const Rgb& c) { return c.G > 150 && c.B > 150 && c.R < 100; };
    const struct {
        const char* Name;
        int Y;
        Rgb Car;
    } cars[] = {{"traffic", 440, trafficColour}, {"player", 320, playerColour}};
    for (const auto& c : cars) {
        SCOPED_TRACE(c.Name);
        const auto isCar = [&c](const Rgb& p) { return p == c.Car; };
        // The 4-pixel point of the skid mark is wholly covered by the car.
        EXPECT_EQ(frame.Count(isCar, 390, c.Y - 4, 398, c.Y + 4), 64);
        EXPECT_GT(frame.Count(cyan, 402, c.Y - 4, 410, c.Y + 4), 0);
    }
    EXPECT_GT(frame.Count(magenta, 396, 536, 404, 544), 0);
}

TEST_F(RaceDrawTest, TimeAndStateTextAsThePlayerReadsThem) {
    const struct {
        std::int32_t TimeLeft;
        TRaceState State;
        const char* Time;
        const char* Message;
    } cases[] = {
        {83456, StateRacing, "01.23.4", ""},
        {0, StateGameOver, "00.00.0", "Game over"},
        {600000, StateGetReady, "10.00.0", "Get ready"},
        {5999, StateFinished, "00.05.9", "Finished"},
    };
    // The time sits at HUD (8, 278), the message centred on (200, 150); HUD units are two
    // screen pixels.
    const int timeBox[] = {0, 550, 200, 590};
    const int messageBox[] = {200, 270, 600, 330};
    const auto expectedFrame = [this](const char* time, const char* message) {
        window.PrepareFrame();
        glScalef(2.0f, 2.0f, 1.0f);
        TGame::DrawText(race.FontGrid, 8, 278, time);
        TGame::DrawTextCentred(race.FontGrid, 200, 150, message);
        return Frame(window.Pixels());
    };
    const auto lit = [](const Rgb& c) { return c.R + c.G + c.B > 0; };

    for (const auto& c : cases) {
        race.TimeLeft = c.TimeLeft;
        race.RaceState = c.State;
        const Frame drawn = Draw();
        window.SaveShot(std::string("racedraw_text_") + c.Time);
        const Frame expected = expectedFrame(c.Time, c.Message);
        ASSERT_GT(expected.Count(lit, timeBox[0], timeBox[1], timeBox[2], timeBox[3]), 50);
        EXPECT_TRUE(drawn.SameRegion(expected, timeBox[0], timeBox[1], timeBox[2], timeBox[3]))
            << c.Time;
        EXPECT_TRUE(
            drawn.SameRegion(expected, messageBox[0], messageBox[1], messageBox[2], messageBox[3]))
            << c.Message;
    }
    // The comparison does tell one digit from another.
    EXPECT_FALSE(expectedFrame("01.23.4", "")
                     .SameRegion(expectedFrame("01.23.5", ""), timeBox[0], timeBox[1], timeBox[2],
                                 timeBox[3]));
}

TEST_F(RaceDrawTest, DamageBarShowsShadingForTheDamageTaken) {
    const auto shaded = [](const Rgb& c) { return c.R + c.G > 128; };
    const struct {
        std::int32_t Damage;
        int Units;
    } cases[] = {{0, 0}, {33, 17}, {50, 25}, {99, 50}, {100, 50}};
    for (const auto& c : cases) {
        // Magnified four times, so that one unit is four pixels.
        window.PrepareFrame();
        glScalef(4.0f, 4.0f, 1.0f);
        race.DrawDamageBar(10, 10, c.Damage);
        const Frame frame(window.Pixels());
        const int width = frame.Count(shaded, 40, 56, 241, 57);
        EXPECT_NEAR(width, 4 * c.Units, 2) << "damage " << c.Damage;
        if (c.Units > 0) {
            // Green at the left end, shading towards red.
            const Rgb first = frame.At(43, 56);
            EXPECT_GT(first.G, 200) << "damage " << c.Damage;
            EXPECT_LT(first.R, 40) << "damage " << c.Damage;
        }
        EXPECT_EQ(frame.At(40 + 4 * c.Units + 2, 56), Rgb{}) << "damage " << c.Damage;
    }

    // In the race frame the bar sits at HUD (337, 278): screen x 674 to 774.
    race.PlayerCar->Damage = 50;
    const Frame frame = Draw();
    EXPECT_NEAR(frame.Count(shaded, 670, 564, 780, 565), 50, 2);
}

TEST_F(RaceDrawTest, SpeedometerNeedleTurnsWithSpeed) {
    // From HUD (282, 274), screen (564, 548): at rest towards (-11, 6), at speed 3 towards
    // (12, 0).
    race.PlayerCar->Speed = 0.0f;
    Frame frame = Draw();
    EXPECT_TRUE(frame.AnyNear(553, 554, IsRed));
    EXPECT_TRUE(frame.AnyNear(543, 559, IsRed));
    EXPECT_FALSE(frame.AnyNear(580, 548, IsRed));

    race.PlayerCar->Speed = 3.0f;
    frame = Draw();
    EXPECT_TRUE(frame.AnyNear(576, 548, IsRed));
    EXPECT_TRUE(frame.AnyNear(586, 548, IsRed));
    EXPECT_FALSE(frame.AnyNear(553, 554, IsRed));
}

TEST_F(RaceDrawTest, MiniMapShowsTheRouteWithItsXAxisUp) {
    // The player on tile (5, 20); the route runs along x from tile 5 to tile 30.
    race.PlayerCar->X = 5 * 64 + 32;
    race.PlayerCar->Y = 20 * 64 + 32;
    race.WaypointCount = 2;
    race.Waypoints[0].X = 5 * 64 + 32;
    race.Waypoints[0].Y = 20 * 64 + 32;
    race.Waypoints[1].X = 30 * 64 + 32;
    race.Waypoints[1].Y = 20 * 64 + 32;
    race.PulsePhase = 0.0f;
    const Frame frame = Draw();
    // Map (x, y) lands on screen (2 (10 + y), 2 (74 - x)).
    EXPECT_TRUE(frame.AnyNear(60, 138, IsRed));
    EXPECT_FALSE(frame.AnyNear(30, 60, IsRed));
    const Rgb line = frame.At(60, 100);
    EXPECT_GT(line.R, 40);
    EXPECT_EQ(line.R, line.G);
    EXPECT_EQ(line.G, line.B);
    EXPECT_EQ(frame.At(100, 100), Rgb{});
}

TEST_F(RaceDrawTest, DebugColoursAppearOnlyWithTheOverlay) {
    race.RaceCarSprite = Solid({255, 255, 255}, 16, 28);
    race.TrafficSprites[0] = Solid({250, 250, 250}, 16, 28);
    race.GrassOnWaterSheet[0][0] = Solid({90, 140, 60});
    race.RoadsSheet[0][0] = Solid({100, 100, 100});
    for (int x = 10; x < 20; ++x) {
        race.Overlay[x][15] = {3, 0, 0};
    }
    race.PlayerCar->UpdateCircles();

    // A route turning right just above the player, its finish at world (1120, 928).
    race.WaypointCount = 3;
    const TPoint route[] = {{992, 1056}, {992, 928}, {1120, 928}};
    for (int i = 0; i < 3; ++i) {
        race.Waypoints[i].X = route[i].X;
        race.Waypoints[i].Y = route[i].Y;
        race.Waypoints[i].RightStart = race.Waypoints[i].RightEnd = route[i];
        race.Waypoints[i].LeftStart = race.Waypoints[i].LeftEnd = route[i];
    }
    race.AnalyseRoute();

    auto car = std::make_unique<TAutoCar>(16, 28);
    car->X = 1040.0f;
    car->Y = 1000.0f;
    car->Angle = 90.0f;
    car->State = AutoDriving;
    car->UpdateCircles();
    race.TrafficCars[0] = std::move(car);
    race.TrafficCount = 1;
    race.AddEffect(1010, 1010, 128, 128, 128, EffectDebris);
    race.AddEffect(990, 1010, 0, 0, 0, EffectSkidMark);

    const Frame plain = Draw();
    window.SaveShot("racedraw_debug_off");
    EXPECT_EQ(plain.Count(IsYellow), 0);
    EXPECT_EQ(plain.Count(IsGreen), 0);
    EXPECT_EQ(plain.Count(IsBlue), 0);

    DebugOverlay = true;
    const Frame debug = Draw();
    window.SaveShot("racedraw_debug_on");
    EXPECT_GT(debug.Count(IsYellow), 0);
    EXPECT_GT(debug.Count(IsGreen), 0);
    EXPECT_GT(debug.Count(IsBlue), 0);
    // The finish circle: radius 32 about the last waypoint, screen (640, 176).
    EXPECT_TRUE(debug.AnyNear(640 + 64, 176, IsYellow));
    EXPECT_TRUE(debug.AnyNear(640, 176 - 64, IsYellow));
    // The player's circles: radius 7 about (0, -7) and (0, 7) from its centre (400, 320).
    EXPECT_TRUE(debug.AnyNear(400 + 14, 320 - 14, IsYellow));
    EXPECT_TRUE(debug.AnyNear(400 + 14, 320 + 14, IsYellow));
    // The first segment runs up from (992, 1056): its left lane 11 pixels to the left.
    EXPECT_TRUE(debug.AnyNear(400 + 2 * (992 - 11 - 1000), 320 + 2 * (1000 - 1000), IsGreen));
    EXPECT_TRUE(debug.AnyNear(400 + 2 * (992 + 11 - 1000), 320 + 2 * (1000 - 1000), IsBlue));
}

// Pixels of two frames that differ in any channel.
int DifferingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        count += std::equal(a.begin() + i, a.begin() + i + 3, b.begin() + i) ? 0 : 1;
    }
    return count;
}

// Grouping the tile window by texture merges many quads into one draw, and the software
// renderer then rounds a few pixels of the textured tiles differently: on the five tracks
// at most about 60 pixels of a frame, most by one step of one channel, a few at the seam
// of two tiles taking the neighbour's colour. This many are allowed, 1 in 2000.
const int GroupedTileRounding = 240;

// Real races on every track, driven by the autopilot. Every frame drawn the fast way but
// for the grouping is the frame drawn step by step as designed, to the pixel; the fast
// frame is that one within the renderer's rounding; both leave the drawing state every
// sprite call expects.
TEST(RaceFrames, EveryTrackDrawsAsThePlainPathDoes) {
    TestWindow window;
    ScopedCurrentDir data(DataDir());
    constexpr int TicksBetweenFrames = 90;
    constexpr int Frames = 12;
    const auto draw = [&window](TGameScreen& race, RaceDrawing path) {
        window.PrepareFrame();
        race.DrawRace(path);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        GLint textureMode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &textureMode);
        EXPECT_EQ(textureMode, GL_MODULATE);
        GLfloat colour[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(std::vector<GLfloat>(colour, colour + 4),
                  (std::vector<GLfloat>{1.0f, 1.0f, 1.0f, 1.0f}));
        return window.Pixels();
    };
    int worstGrouped = 0;
    for (int track = 1; track <= DataSet::TrackCount; ++track) {
        SCOPED_TRACE("track " + std::to_string(track));
        SelectedTrack = static_cast<std::uint8_t>(track);
        TGameScreen& race = *GetRaceScreen();
        race.Load();
        ASSERT_TRUE(race.Loaded);
        TAutopilot pilot(race);
        for (int frame = 0; frame < Frames; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            for (int tick = 0; tick < TicksBetweenFrames; ++tick) {
                race.HandleKeys(pilot.Keys());
                race.Update();
            }
            // One frame with the overlay, whose lines and circles also go by.
            DebugOverlay = frame == Frames - 1;
            const std::vector<std::uint8_t> plain = draw(race, RaceDrawing::Plain);
            const std::vector<std::uint8_t> ungrouped = draw(race, RaceDrawing::Ungrouped);
            const std::vector<std::uint8_t> fast = draw(race, RaceDrawing::Fast);
            EXPECT_EQ(DifferingPixels(ungrouped, plain), 0);
            const int grouped = DifferingPixels(fast, plain);
            EXPECT_LE(grouped, GroupedTileRounding);
            worstGrouped = std::max(worstGrouped, grouped);
        }
        DebugOverlay = false;
        FreeRaceScreen();
    }
    std::printf("grouped tiles: at most %d pixels of a frame differ from the plain path\n",
                worstGrouped);
}

} // namespace
