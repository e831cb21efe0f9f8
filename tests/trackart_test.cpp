// The shipped tracks as the race draws them, measured on the pixels of the whole map at
// one pixel per world pixel and on the race's own collision tests: what lies beside the
// road, how a bend shows itself and where a car that misses it ends up, the room to stop
// past the finish, woods a car cannot drive through, and the farms. Each test prints its
// figures per track.
#include "race/ScreenGame.h"

#include "art/Palette.h"
#include "common/DataSet.h"
#include "common/Governor.h"
#include "menus/ScreenMenu.h"
#include "support/ColourScience.h"
#include "support/TestSupport.h"
#include "support/WorldPicture.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace pal = content::palette;

constexpr int World = TWorldPicture::Size;

// A car at its top speed on a straight, in world pixels per tick (the governor holds it
// there), and the ticks in a second: one second of driving flat out.
constexpr double TopSpeed = GovernorSpeed;
constexpr double TicksPerSecond = 1000.0 / 16.0;
constexpr double OneSecondFlatOut = TopSpeed * TicksPerSecond;

std::size_t Index(int x, int y) {
    return static_cast<std::size_t>(y) * World + static_cast<std::size_t>(x);
}

// A bit per world pixel.
using TWorldMask = std::vector<bool>;

// One shipped track as drawn and as the race's collision tests see it.
struct TTrackView {
    int Number = 0;
    TWorldPicture Picture;
    TWorldMask Road;     // IsRoad
    TWorldMask Drivable; // IsDrivable
    std::vector<TWaypoint> Route;
    TGrid<std::uint8_t> Scenery{};
    TGrid<std::uint8_t> Ground{};
    TGrid<TTileRef> Terrain{};
    TGrid<TTileRef> Overlay{};
};

std::vector<std::unique_ptr<TTrackView>>& Views() {
    static std::vector<std::unique_ptr<TTrackView>> views;
    return views;
}

std::unique_ptr<TTrackView> ViewTrack(std::uint8_t number, TestWindow& window) {
    SelectedTrack = number;
    TGameScreen& race = *GetRaceScreen();
    race.Load();
    auto view = std::make_unique<TTrackView>();
    view->Number = number;
    view->Picture = DrawWholeTrack(race, window);
    view->Road.resize(static_cast<std::size_t>(World) * World);
    view->Drivable.resize(static_cast<std::size_t>(World) * World);
    for (int y = 0; y < World; ++y) {
        for (int x = 0; x < World; ++x) {
            view->Road[Index(x, y)] = race.IsRoad(static_cast<float>(x), static_cast<float>(y));
            view->Drivable[Index(x, y)] =
                race.IsDrivable(static_cast<float>(x), static_cast<float>(y));
        }
    }
    view->Route.assign(race.Waypoints.begin(), race.Waypoints.begin() + race.WaypointCount);
    view->Scenery = race.Scenery;
    view->Ground = race.Ground;
    view->Terrain = race.Terrain;
    view->Overlay = race.Overlay;
    FreeRaceScreen();
    return view;
}

class TrackArt : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!Views().empty()) {
            return;
        }
        TestWindow window;
        const ScopedCurrentDir data(DataDir());
        for (int n = 1; n <= DataSet::TrackCount; ++n) {
            Views().push_back(ViewTrack(static_cast<std::uint8_t>(n), window));
        }
    }
};

// --- Distances ---------------------------------------------------------------------

// The squared distance transform of one line (Felzenszwalb and Huttenlocher).
void SquaredDistances1D(const std::vector<double>& f, std::vector<double>& d) {
    const int n = static_cast<int>(f.size());
    std::vector<int> v(n);
    std::vector<double> z(n + 1);
    int k = 0;
    v[0] = 0;
    z[0] = -1e30;
    z[1] = 1e30;
    for (int q = 1; q < n; ++q) {
        double s = 0.0;
        while (true) {
            s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
            if (s > z[k] || k == 0) {
                break;
            }
            --k;
        }
        if (s <= z[k]) {
            // k is 0 here: q replaces the first parabola.
            v[0] = q;
            z[1] = 1e30;
            continue;
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = 1e30;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) {
            ++k;
        }
        d[q] = double(q - v[k]) * (q - v[k]) + f[v[k]];
    }
}

// The Euclidean distance of every world pixel to the nearest pixel of the mask.
std::vector<float> DistanceTo(const TWorldMask& mask) {
    std::vector<float> out(static_cast<std::size_t>(World) * World);
    std::vector<double> f(World);
    std::vector<double> d(World);
    std::vector<float> column(static_cast<std::size_t>(World) * World);
    for (int x = 0; x < World; ++x) {
        for (int y = 0; y < World; ++y) {
            f[y] = mask[Index(x, y)] ? 0.0 : 1e12;
        }
        SquaredDistances1D(f, d);
        for (int y = 0; y < World; ++y) {
            column[Index(x, y)] = static_cast<float>(d[y]);
        }
    }
    for (int y = 0; y < World; ++y) {
        for (int x = 0; x < World; ++x) {
            f[x] = column[Index(x, y)];
        }
        SquaredDistances1D(f, d);
        for (int x = 0; x < World; ++x) {
            out[Index(x, y)] = static_cast<float>(std::sqrt(d[x]));
        }
    }
    return out;
}

// --- Tiles --------------------------------------------------------------------------

// The first tile of plain open grass (no scenery, no road) found on the track.
bool FindPlainTile(const TTrackView& view, std::uint8_t sheet, int& tx, int& ty) {
    for (ty = 0; ty < MapTiles; ++ty) {
        for (tx = 0; tx < MapTiles; ++tx) {
            const TTileRef& t = view.Terrain[tx][ty];
            if (t.Sheet == sheet && t.Col == UpperLandColumn && t.Row == UpperLandRow &&
                view.Scenery[tx][ty] == SceneryNone && view.Overlay[tx][ty].Sheet != SheetRoads) {
                return true;
            }
        }
    }
    return false;
}

std::set<std::uint32_t> TileColours(const TWorldPicture& picture, int tx, int ty) {
    std::set<std::uint32_t> colours;
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            colours.insert(picture.At(tx * TileSize + x, ty * TileSize + y));
        }
    }
    return colours;
}

// The colours of plain open grass as the race draws it.
std::set<std::uint32_t> PlainGrassColours(const TTrackView& view) {
    int tx = 0;
    int ty = 0;
    if (!FindPlainTile(view, SheetGrassOnWater, tx, ty)) {
        ADD_FAILURE() << "track " << view.Number << " has no plain grass tile";
        return {};
    }
    return TileColours(view.Picture, tx, ty);
}

// --- The strip beside the road -------------------------------------------------------

TEST_F(TrackArt, PlainGrassIsAtMostSixtyPerCentOfTheStripBesideTheRoad) {
    // The first tile's width beyond the edge of the road surface, on either side.
    constexpr float Strip = 64.0f;
    constexpr double MostPlain = 0.60;
    for (const auto& view : Views()) {
        const std::vector<float> distance = DistanceTo(view->Road);
        const std::set<std::uint32_t> grass = PlainGrassColours(*view);
        long strip = 0;
        long plain = 0;
        for (int y = 0; y < World; ++y) {
            for (int x = 0; x < World; ++x) {
                const float d = distance[Index(x, y)];
                if (d > 0.0f && d <= Strip) {
                    ++strip;
                    plain += grass.count(view->Picture.At(x, y));
                }
            }
        }
        const double share = static_cast<double>(plain) / static_cast<double>(strip);
        std::printf("track %d: %.1f %% of the strip beside the road is plain grass (%ld px)\n",
                    view->Number, 100.0 * share, strip);
        EXPECT_LE(share, MostPlain) << "track " << view->Number;
    }
}

// --- Grass ------------------------------------------------------------------------

struct TTileLightness {
    std::vector<double> L = std::vector<double>(TileSize * TileSize);
    double At(int x, int y) const {
        return L[((y + TileSize) % TileSize) * TileSize + ((x + TileSize) % TileSize)];
    }
};

TTileLightness LightnessOf(const TWorldPicture& picture, int tx, int ty) {
    TTileLightness tile;
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            tile.L[y * TileSize + x] = ToLab(picture.At(tx * TileSize + x, ty * TileSize + y)).L;
        }
    }
    return tile;
}

double Spread(const TTileLightness& tile) {
    double sum = 0.0;
    double squares = 0.0;
    for (const double l : tile.L) {
        sum += l;
        squares += l * l;
    }
    const double n = static_cast<double>(tile.L.size());
    const double mean = sum / n;
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

// Dots: specks of one or two pixels that stand out from everything round them. On a tile
// drawn again every 64 pixels they print a regular pattern over every field.
int Dots(const TTileLightness& tile, double standOut) {
    int dots = 0;
    std::vector<bool> seen(TileSize * TileSize, false);
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            // A speck and its partner, if one neighbour is as far from the rest as it is.
            const double l = tile.At(x, y);
            std::vector<std::pair<int, int>> speck = {{x, y}};
            const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& s : steps) {
                if (std::fabs(tile.At(x + s[0], y + s[1]) - l) < standOut / 2.0) {
                    speck.push_back({x + s[0], y + s[1]});
                }
            }
            if (speck.size() > 2) {
                continue;
            }
            bool standsOut = true;
            for (const auto& [px, py] : speck) {
                for (int dy = -1; dy <= 1 && standsOut; ++dy) {
                    for (int dx = -1; dx <= 1 && standsOut; ++dx) {
                        const int nx = px + dx;
                        const int ny = py + dy;
                        bool inSpeck = false;
                        for (const auto& [sx, sy] : speck) {
                            inSpeck = inSpeck || (sx == nx && sy == ny);
                        }
                        if (!inSpeck && std::fabs(tile.At(nx, ny) - l) < standOut) {
                            standsOut = false;
                        }
                    }
                }
            }
            const std::size_t at = static_cast<std::size_t>(y) * TileSize + x;
            if (standsOut && !seen[at]) {
                ++dots;
                for (const auto& [px, py] : speck) {
                    seen[static_cast<std::size_t>(((py + TileSize) % TileSize) * TileSize +
                                                  ((px + TileSize) % TileSize))] = true;
                }
            }
        }
    }
    return dots;
}

TEST_F(TrackArt, GrassIsTexturedWithoutARepeatingDotPattern) {
    // The plain grass of the earlier art: flat, with a lightness spread of 1.20.
    constexpr double FlatGrassSpread = 1.20;
    const TTrackView& view = *Views().front();
    int tx = 0;
    int ty = 0;
    ASSERT_TRUE(FindPlainTile(view, SheetGrassOnWater, tx, ty));
    const TTileLightness grass = LightnessOf(view.Picture, tx, ty);
    const double spread = Spread(grass);
    const int dots = Dots(grass, 4.0);
    std::printf("plain grass: lightness spread %.2f, %d dots standing out by 4\n", spread, dots);
    EXPECT_GE(spread, 3.0 * FlatGrassSpread);
    EXPECT_EQ(dots, 0);
}

// --- Bends ------------------------------------------------------------------------

struct TBend {
    int Waypoint = 0;
    int InX = 0, InY = 0;   // unit step of the approach
    int OutX = 0, OutY = 0; // unit step of the way out
};

int StepOf(int from, int to) {
    return (to > from) - (to < from);
}

// The route's right-angle bends, the only bends of 60 degrees or more the tracks have
// (their 45-degree bends lie at least three tiles apart).
std::vector<TBend> RightAngleBends(const TTrackView& view) {
    std::vector<TBend> bends;
    const std::vector<TWaypoint>& route = view.Route;
    for (std::size_t i = 1; i + 1 < route.size(); ++i) {
        const int turn = ((route[i].Heading - route[i - 1].Heading + 540) % 360) - 180;
        if (std::abs(turn) >= 60) {
            bends.push_back({static_cast<int>(i), StepOf(route[i - 1].X, route[i].X),
                             StepOf(route[i - 1].Y, route[i].Y), StepOf(route[i].X, route[i + 1].X),
                             StepOf(route[i].Y, route[i + 1].Y)});
        }
    }
    return bends;
}

bool IsBoard(std::uint32_t c) {
    return c == pal::BoardYellow || c == pal::BoardBlack;
}

// A point given by how far it lies along a bend's approach past the bend's centre and how
// far along its way out.
struct TBendFrame {
    int X0, Y0, InX, InY, OutX, OutY;
    std::pair<int, int> At(int along, int out) const {
        return {X0 + along * InX + out * OutX, Y0 + along * InY + out * OutY};
    }
};

TBendFrame FrameOf(const TTrackView& view, const TBend& bend) {
    const TWaypoint& w = view.Route[bend.Waypoint];
    return {w.X, w.Y, bend.InX, bend.InY, bend.OutX, bend.OutY};
}

TEST_F(TrackArt, EveryRightAngleBendHasChevronBoardsOnItsOutside) {
    constexpr int LeastHeight = 16;
    constexpr int LeastStroke = 3;
    for (const auto& view : Views()) {
        for (const TBend& bend : RightAngleBends(*view)) {
            const TBendFrame frame = FrameOf(*view, bend);
            // Straight ahead of a car coming in: the board beside the way out, as deep as
            // the run of board pixels on the line of the approach.
            int height = 0;
            int best = 0;
            for (int along = 0; along < TileSize; ++along) {
                const auto [x, y] = frame.At(along, 0);
                height = IsBoard(view->Picture.At(x, y)) ? height + 1 : 0;
                best = std::max(best, height);
            }
            // Its chevrons, crossed along the way out on the board's middle rows.
            int thinnest = TileSize;
            int strokes = 0;
            for (int along = 20; along < 28; ++along) {
                int run = 0;
                for (int out = 1; out < 27; ++out) {
                    const auto [x, y] = frame.At(along, out);
                    if (view->Picture.At(x, y) == pal::BoardBlack) {
                        ++run;
                    } else {
                        if (run > 0 && out - run > 1) {
                            thinnest = std::min(thinnest, run);
                            ++strokes;
                        }
                        run = 0;
                    }
                }
            }
            std::printf("track %d bend at tile (%d, %d): board %d px deep, %d chevron crossings, "
                        "thinnest %d px\n",
                        view->Number, frame.X0 / TileSize, frame.Y0 / TileSize, best, strokes,
                        strokes > 0 ? thinnest : 0);
            EXPECT_GE(best, LeastHeight) << "track " << view->Number;
            EXPECT_GT(strokes, 0) << "track " << view->Number;
            EXPECT_GE(thinnest, LeastStroke) << "track " << view->Number;
        }
    }
}

// Seen from the approach, the board that warns of a bend must come into view a second at
// top speed before the bend itself: it stands that far before the bend's tile.
TEST_F(TrackArt, AWarningShowsASecondBeforeEveryRightAngleBend) {
    constexpr int Corridor = 96; // either side of the route: the road and a tile beyond
    for (const auto& view : Views()) {
        for (const TBend& bend : RightAngleBends(*view)) {
            const TBendFrame frame = FrameOf(*view, bend);
            // The bend's tile begins half a tile before its centre.
            int lead = -1;
            for (int back = TileSize / 2 + 1; back < 8 * TileSize && lead < 0; ++back) {
                for (int side = -Corridor; side <= Corridor; ++side) {
                    const int x = frame.X0 - back * frame.InX - side * frame.InY;
                    const int y = frame.Y0 - back * frame.InY + side * frame.InX;
                    if (view->Picture.Inside(x, y) && IsBoard(view->Picture.At(x, y))) {
                        lead = back - TileSize / 2;
                        break;
                    }
                }
            }
            std::printf("track %d bend at tile (%d, %d): warning %.2f s before the bend shows\n",
                        view->Number, frame.X0 / TileSize, frame.Y0 / TileSize,
                        lead < 0 ? 0.0 : lead / OneSecondFlatOut);
            EXPECT_GE(lead, OneSecondFlatOut) << "track " << view->Number;
        }
    }
}

// A car that misses a right-angle bend runs on into the three tiles round the bend's
// outer corner: straight on, to the outside, and between them.
TEST_F(TrackArt, AtMostHalfTheRunOffOfARightAngleBendStopsACar) {
    constexpr double MostBlocked = 0.5;
    for (const auto& view : Views()) {
        for (const TBend& bend : RightAngleBends(*view)) {
            const TBendFrame frame = FrameOf(*view, bend);
            int blocked = 0;
            int all = 0;
            constexpr int Half = TileSize / 2;
            for (int along = -Half; along < Half + TileSize; ++along) {
                for (int out = -Half - TileSize; out < Half; ++out) {
                    if (along < Half && out >= -Half) {
                        continue; // the bend's own tile
                    }
                    const auto [x, y] = frame.At(along, out);
                    ++all;
                    blocked += !view->Picture.Inside(x, y) || !view->Drivable[Index(x, y)];
                }
            }
            const double share = static_cast<double>(blocked) / all;
            std::printf("track %d bend at tile (%d, %d): %.0f %% of the run-off stops a car\n",
                        view->Number, frame.X0 / TileSize, frame.Y0 / TileSize, 100.0 * share);
            EXPECT_LE(share, MostBlocked) << "track " << view->Number;
        }
    }
}

TEST_F(TrackArt, OpenGroundPastTheFinish) {
    constexpr int LeastOpen = 200;
    constexpr int HalfWidth = 16; // a car's width either side of the line it stops on
    for (const auto& view : Views()) {
        const TWaypoint& last = view->Route.back();
        const TWaypoint& before = view->Route[view->Route.size() - 2];
        const int dx = StepOf(before.X, last.X);
        const int dy = StepOf(before.Y, last.Y);
        int open = 0;
        for (bool clear = true; clear && open < 2 * LeastOpen; ++open) {
            for (int across = -HalfWidth; across <= HalfWidth && clear; ++across) {
                const int x = last.X + open * dx - across * dy;
                const int y = last.Y + open * dy + across * dx;
                clear = view->Picture.Inside(x, y) && view->Drivable[Index(x, y)];
            }
        }
        std::printf("track %d: %d px of open ground past the last waypoint\n", view->Number,
                    open - 1);
        EXPECT_GE(open - 1, LeastOpen) << "track " << view->Number;
    }
}

// --- Woods ------------------------------------------------------------------------

// The ground of a scenery tile, as plain ground of its kind shows it: the same pixel of a
// plain tile, or that pixel in shade: darkened, by the shadow an object casts or the shade
// of a wood, towards black or towards the wood's darkest green. Whatever cannot be made
// so from the plain ground's own pixel is something standing on it.
bool IsGround(std::uint32_t pixel, std::uint32_t plain) {
    const double p[3] = {double(pixel >> 16 & 0xFF), double(pixel >> 8 & 0xFF),
                         double(pixel & 0xFF)};
    const double g[3] = {double(plain >> 16 & 0xFF), double(plain >> 8 & 0xFF),
                         double(plain & 0xFF)};
    const std::uint32_t dark = pal::CanopyDark;
    const double c[3] = {double(dark >> 16 & 0xFF), double(dark >> 8 & 0xFF), double(dark & 0xFF)};
    // The least-squares a, b of p = a g + b c.
    double gg = 0.0;
    double gc = 0.0;
    double cc = 0.0;
    double pg = 0.0;
    double pc = 0.0;
    for (int i = 0; i < 3; ++i) {
        gg += g[i] * g[i];
        gc += g[i] * c[i];
        cc += c[i] * c[i];
        pg += p[i] * g[i];
        pc += p[i] * c[i];
    }
    const double det = gg * cc - gc * gc;
    if (std::fabs(det) < 1e-9) {
        return pixel == plain;
    }
    const double a = (pg * cc - pc * gc) / det;
    const double b = (pc * gg - pg * gc) / det;
    double worst = 0.0;
    for (int i = 0; i < 3; ++i) {
        worst = std::max(worst, std::fabs(p[i] - a * g[i] - b * c[i]));
    }
    return worst <= 2.5 && a >= 0.45 && a <= 1.02 && b >= -0.02 && b <= 0.45;
}

// Every tile of one kind of scenery on a track, with the plain tile of its ground.
struct TSceneryTiles {
    std::vector<std::pair<int, int>> Tiles;
    int PlainX = 0;
    int PlainY = 0;
};

TSceneryTiles SceneryTiles(const TTrackView& view, std::uint8_t scenery, std::uint8_t ground) {
    TSceneryTiles found;
    for (int ty = 0; ty < MapTiles; ++ty) {
        for (int tx = 0; tx < MapTiles; ++tx) {
            if (view.Scenery[tx][ty] == scenery && view.Ground[tx][ty] == ground &&
                view.Overlay[tx][ty].Sheet != SheetRoads) {
                found.Tiles.push_back({tx, ty});
            }
        }
    }
    const std::uint8_t sheet = ground == GroundGrass ? SheetGrassOnWater : SheetHillsOnGrass;
    if (!found.Tiles.empty() && !FindPlainTile(view, sheet, found.PlainX, found.PlainY)) {
        ADD_FAILURE() << "track " << view.Number << " has no plain tile of the ground";
    }
    return found;
}

TEST_F(TrackArt, WoodsStopACarWhereTheyLookSolid) {
    constexpr double LeastBlocked = 0.5;
    constexpr double LeastOpenRides = 0.8;
    for (const auto& view : Views()) {
        long canopy = 0;
        long blocked = 0;
        long free = 0;
        long freeGround = 0;
        for (const std::uint8_t ground : {GroundGrass, GroundHills}) {
            const TSceneryTiles trees = SceneryTiles(*view, SceneryTrees, ground);
            for (const auto& [tx, ty] : trees.Tiles) {
                for (int y = 0; y < TileSize; ++y) {
                    for (int x = 0; x < TileSize; ++x) {
                        const int wx = tx * TileSize + x;
                        const int wy = ty * TileSize + y;
                        const bool isGround =
                            IsGround(view->Picture.At(wx, wy),
                                     view->Picture.At(trees.PlainX * TileSize + x,
                                                      trees.PlainY * TileSize + y));
                        const bool drivable = view->Drivable[Index(wx, wy)];
                        canopy += isGround ? 0 : 1;
                        blocked += !isGround && !drivable ? 1 : 0;
                        free += drivable ? 1 : 0;
                        freeGround += drivable && isGround ? 1 : 0;
                    }
                }
            }
        }
        const double blockedShare = static_cast<double>(blocked) / static_cast<double>(canopy);
        const double groundShare = static_cast<double>(freeGround) / static_cast<double>(free);
        std::printf("track %d: %.0f %% of the canopy stops a car, %.0f %% of the free ground "
                    "under tree tiles shows ground\n",
                    view->Number, 100.0 * blockedShare, 100.0 * groundShare);
        EXPECT_GE(blockedShare, LeastBlocked) << "track " << view->Number;
        EXPECT_GE(groundShare, LeastOpenRides) << "track " << view->Number;
    }
}

// --- Sheep ------------------------------------------------------------------------

struct TSheep {
    double X = 0.0;
    double Y = 0.0;
    double Length = 0.0; // the greatest distance across its pixels
};

// The sheep on a track: the pieces of sheep tiles that are not their hillside.
std::vector<TSheep> FindSheep(const TTrackView& view) {
    std::vector<TSheep> sheep;
    const TSceneryTiles tiles = SceneryTiles(view, ScenerySheep, GroundHills);
    for (const auto& [tx, ty] : tiles.Tiles) {
        std::vector<int> label(TileSize * TileSize, 0);
        const auto isSheep = [&](int x, int y) {
            return !IsGround(
                view.Picture.At(tx * TileSize + x, ty * TileSize + y),
                view.Picture.At(tiles.PlainX * TileSize + x, tiles.PlainY * TileSize + y));
        };
        for (int y = 0; y < TileSize; ++y) {
            for (int x = 0; x < TileSize; ++x) {
                if (label[y * TileSize + x] != 0 || !isSheep(x, y)) {
                    continue;
                }
                std::vector<std::pair<int, int>> pixels;
                std::vector<std::pair<int, int>> open = {{x, y}};
                label[y * TileSize + x] = 1;
                while (!open.empty()) {
                    const auto [px, py] = open.back();
                    open.pop_back();
                    pixels.push_back({px, py});
                    for (int dy = -1; dy <= 1; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int nx = px + dx;
                            const int ny = py + dy;
                            if (nx >= 0 && ny >= 0 && nx < TileSize && ny < TileSize &&
                                label[ny * TileSize + nx] == 0 && isSheep(nx, ny)) {
                                label[ny * TileSize + nx] = 1;
                                open.push_back({nx, ny});
                            }
                        }
                    }
                }
                TSheep one;
                for (const auto& [px, py] : pixels) {
                    one.X += px;
                    one.Y += py;
                    for (const auto& [qx, qy] : pixels) {
                        one.Length = std::max(one.Length, std::hypot(px - qx, py - qy) + 1.0);
                    }
                }
                one.X = tx * TileSize + one.X / pixels.size();
                one.Y = ty * TileSize + one.Y / pixels.size();
                sheep.push_back(one);
            }
        }
    }
    return sheep;
}

TEST_F(TrackArt, SheepGrazeInRaggedLittleFlocks) {
    constexpr double LeastLength = 18.0;
    // Sheep this close together, centre to centre, graze as one flock.
    constexpr double FlockReach = 36.0;
    constexpr std::size_t MostInAFlock = 4;
    // Three sheep near each other are in a line when one lies this close to the line
    // through the other two.
    constexpr double LineTolerance = 3.0;
    constexpr double Near = 70.0;
    for (const auto& view : Views()) {
        const std::vector<TSheep> sheep = FindSheep(*view);
        double shortest = 1e9;
        for (const TSheep& one : sheep) {
            shortest = std::min(shortest, one.Length);
        }
        // Flocks: sheep linked by chains of neighbours within FlockReach.
        std::vector<int> flock(sheep.size(), -1);
        std::size_t largest = 0;
        int flocks = 0;
        for (std::size_t i = 0; i < sheep.size(); ++i) {
            if (flock[i] >= 0) {
                continue;
            }
            std::vector<std::size_t> open = {i};
            flock[i] = flocks;
            std::size_t size = 0;
            while (!open.empty()) {
                const std::size_t a = open.back();
                open.pop_back();
                ++size;
                for (std::size_t b = 0; b < sheep.size(); ++b) {
                    if (flock[b] < 0 && std::hypot(sheep[a].X - sheep[b].X,
                                                   sheep[a].Y - sheep[b].Y) <= FlockReach) {
                        flock[b] = flocks;
                        open.push_back(b);
                    }
                }
            }
            largest = std::max(largest, size);
            ++flocks;
        }
        int lines = 0;
        const auto distance = [&](std::size_t a, std::size_t b) {
            return std::hypot(sheep[a].X - sheep[b].X, sheep[a].Y - sheep[b].Y);
        };
        for (std::size_t a = 0; a < sheep.size(); ++a) {
            for (std::size_t b = a + 1; b < sheep.size(); ++b) {
                for (std::size_t c = b + 1; c < sheep.size(); ++c) {
                    const double ab = distance(a, b);
                    const double ac = distance(a, c);
                    const double bc = distance(b, c);
                    if (ab > Near || ac > Near || bc > Near) {
                        continue;
                    }
                    const double area2 =
                        std::fabs((sheep[b].X - sheep[a].X) * (sheep[c].Y - sheep[a].Y) -
                                  (sheep[c].X - sheep[a].X) * (sheep[b].Y - sheep[a].Y));
                    const double height = area2 / std::max({ab, ac, bc});
                    lines += height < LineTolerance ? 1 : 0;
                }
            }
        }
        std::printf("track %d: %zu sheep, the shortest %.1f px long, %d flocks of at most %zu, "
                    "%d lines of three\n",
                    view->Number, sheep.size(), sheep.empty() ? 0.0 : shortest, flocks, largest,
                    lines);
        EXPECT_GE(shortest, LeastLength) << "track " << view->Number;
        EXPECT_LE(largest, MostInAFlock) << "track " << view->Number;
        EXPECT_EQ(lines, 0) << "track " << view->Number;
    }
}

// --- Farms ------------------------------------------------------------------------

// A farm: buildings (houses and barn yards) standing together, and the tiles round them.
struct TFarm {
    int Left = MapTiles, Top = MapTiles, Right = -1, Bottom = -1; // tiles, inclusive
    int Width() const { return Right - Left + 3; }
    int Height() const { return Bottom - Top + 3; }
};

bool IsBuilding(const TTrackView& view, int tx, int ty) {
    if (tx < 0 || ty < 0 || tx >= MapTiles || ty >= MapTiles) {
        return false;
    }
    const TTileRef& t = view.Terrain[tx][ty];
    const bool barn = t.Sheet == SheetRocksOnHills && t.Col == 0 && t.Row == 0;
    const bool house = view.Scenery[tx][ty] == SceneryHouse && view.Ground[tx][ty] == GroundGrass;
    return barn || house;
}

std::vector<TFarm> FindFarms(const TTrackView& view) {
    std::vector<TFarm> farms;
    std::vector<bool> seen(MapTiles * MapTiles, false);
    for (int ty = 0; ty < MapTiles; ++ty) {
        for (int tx = 0; tx < MapTiles; ++tx) {
            if (seen[ty * MapTiles + tx] || !IsBuilding(view, tx, ty)) {
                continue;
            }
            TFarm farm;
            std::vector<std::pair<int, int>> open = {{tx, ty}};
            seen[ty * MapTiles + tx] = true;
            while (!open.empty()) {
                const auto [x, y] = open.back();
                open.pop_back();
                farm.Left = std::min(farm.Left, x);
                farm.Right = std::max(farm.Right, x);
                farm.Top = std::min(farm.Top, y);
                farm.Bottom = std::max(farm.Bottom, y);
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (IsBuilding(view, x + dx, y + dy) &&
                            !seen[(y + dy) * MapTiles + x + dx]) {
                            seen[(y + dy) * MapTiles + x + dx] = true;
                            open.push_back({x + dx, y + dy});
                        }
                    }
                }
            }
            farms.push_back(farm);
        }
    }
    return farms;
}

// The share of pixels in which two farms of one size differ, each with the tiles round it.
double FarmDifference(const TWorldPicture& picture, const TFarm& a, const TFarm& b) {
    long differ = 0;
    long all = 0;
    for (int y = 0; y < a.Height() * TileSize; ++y) {
        for (int x = 0; x < a.Width() * TileSize; ++x) {
            const int ax = (a.Left - 1) * TileSize + x;
            const int ay = (a.Top - 1) * TileSize + y;
            const int bx = (b.Left - 1) * TileSize + x;
            const int by = (b.Top - 1) * TileSize + y;
            const std::uint32_t pa = picture.Inside(ax, ay) ? picture.At(ax, ay) : 0;
            const std::uint32_t pb = picture.Inside(bx, by) ? picture.At(bx, by) : 0;
            differ += pa != pb ? 1 : 0;
            ++all;
        }
    }
    return static_cast<double>(differ) / static_cast<double>(all);
}

TEST_F(TrackArt, NeighbouringFarmsDoNotLookCopied) {
    // Farms of one size this close, corner to corner in tiles, are neighbours, and look
    // copied when their pictures differ in fewer than LeastDifference of their pixels.
    constexpr int Neighbourhood = 8;
    constexpr double LeastDifference = 0.25;
    for (const auto& view : Views()) {
        const std::vector<TFarm> farms = FindFarms(*view);
        int pairs = 0;
        int copied = 0;
        double closest = 1.0;
        for (std::size_t i = 0; i < farms.size(); ++i) {
            for (std::size_t j = i + 1; j < farms.size(); ++j) {
                const TFarm& a = farms[i];
                const TFarm& b = farms[j];
                if (a.Width() != b.Width() || a.Height() != b.Height() ||
                    std::abs(a.Left - b.Left) > Neighbourhood ||
                    std::abs(a.Top - b.Top) > Neighbourhood) {
                    continue;
                }
                ++pairs;
                const double difference = FarmDifference(view->Picture, a, b);
                closest = std::min(closest, difference);
                if (difference < LeastDifference) {
                    ++copied;
                    ADD_FAILURE() << "track " << view->Number << ": the farms at tiles (" << a.Left
                                  << ", " << a.Top << ") and (" << b.Left << ", " << b.Top
                                  << ") differ in " << 100.0 * difference << " % of their pixels";
                }
            }
        }
        std::printf("track %d: %zu farms, %d neighbouring pairs alike in size, %d look copied "
                    "(the closest differ in %.0f %% of their pixels)\n",
                    view->Number, farms.size(), pairs, copied, 100.0 * closest);
    }
}

} // namespace
