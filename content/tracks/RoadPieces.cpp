// Draws the road sheet and its mask from the piece table, so that the picture and the
// mask come from one shape and agree to the pixel.
#include "tracks/RoadPieces.h"

#include "art/Palette.h"
#include "art/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace content {

namespace {

namespace pal = palette;
using art::Mix;

constexpr std::uint8_t Arms(int a, int b) {
    return static_cast<std::uint8_t>(ArmBit(a) | ArmBit(b));
}
constexpr std::uint8_t Arm(int a) {
    return ArmBit(a);
}

// The sheet, row by row: straights, right-angle corners, the diagonal wedges, the
// turns between straight and diagonal runs, and the four ends.
constexpr RoadPiece Pieces[RoadSheetRows][RoadSheetColumns] = {
    {{Arms(DirEast, DirWest), 0},
     {Arms(DirNorth, DirSouth), 0},
     {Arms(DirNorthEast, DirSouthWest), 0},
     {Arms(DirNorthWest, DirSouthEast), 0},
     {0, 1},  // wedge in the top-left corner
     {0, 2}}, // top-right
    {{Arms(DirNorth, DirEast), 0},
     {Arms(DirEast, DirSouth), 0},
     {Arms(DirSouth, DirWest), 0},
     {Arms(DirWest, DirNorth), 0},
     {0, 4},  // bottom-left
     {0, 8}}, // bottom-right
    {{Arms(DirWest, DirNorthEast), 0},
     {Arms(DirWest, DirSouthEast), 0},
     {Arms(DirEast, DirNorthWest), 0},
     {Arms(DirEast, DirSouthWest), 0},
     {Arms(DirNorth, DirSouthEast), 0},
     {Arms(DirNorth, DirSouthWest), 0}},
    {{Arms(DirSouth, DirNorthEast), 0},
     {Arms(DirSouth, DirNorthWest), 0},
     {Arm(DirNorth), 0},
     {Arm(DirEast), 0},
     {Arm(DirSouth), 0},
     {Arm(DirWest), 0}},
};

// Shades of the asphalt that the palette does not name: grit lighter and darker than
// the surface.
constexpr pal::Colour GritLight = 0x7A7A80;
constexpr pal::Colour GritDark = 0x5E5E64;
// The kerb stones on the outside of the 45-degree bends.
constexpr pal::Colour KerbRed = 0xC8322A;
constexpr pal::Colour KerbWhite = 0xEEEAE0;
// Flowers in the long grass of the verge.
constexpr pal::Colour FlowerColours[] = {0xF4F0DC, 0xF2DC6A, 0xC8A0E0};

// Distances from the centre line, in pixels: the edge line lies just inside the
// border of the surface.
constexpr double EdgeLineFrom = 17.5;
constexpr double EdgeLineTo = 19.5;
constexpr double CentreLineHalf = 1.0;
// Dashes of the centre line repeat every half tile, so they run on from tile to tile.
constexpr double DashPeriod = 32.0;
constexpr double DashFrom = 8.0;
constexpr double DashTo = 24.0;
// An end piece's road stops this far past the centre (plus the rounded end).
constexpr double EndStub = 8.0;
constexpr double ChequerHalf = 6.0;
constexpr double ChequerSquare = 4.0;
// Beyond the surface: the gravel shoulder, then the verge's long grass out to the
// tile's edge beside a straight, so that the roadside is more than mown field.
constexpr double ShoulderTo = RoadHalfWidth + 2.5;
constexpr double VergeTo = 31.5;
// The chevron boards on the outside of a right-angle bend stand on the outer edge of the
// surface and fill the verge behind it: BoardFrom to BoardTo beyond the bend's centre, so
// a board is 16 pixels deep. The surface under a board is not road.
constexpr double BoardFrom = 16.0;
constexpr double BoardTo = 32.0;
// Each board runs along its arm from the corner to short of the tile's edge, its chevrons
// ChevronStroke wide every ChevronPeriod pixels, each wing falling back ChevronSweep pixels
// per pixel out from the board's middle.
constexpr double BoardReach = 27.0;
constexpr double ChevronPeriod = 10.0;
constexpr double ChevronStroke = 4.0;
constexpr double ChevronSweep = 0.7;

struct Vec {
    double X;
    double Y;
};

// A straight stretch of centre line; Dashed lines carry the dashes along Param.
struct Stroke {
    Vec From;
    Vec To;
    bool Dashed;
};

// What one point of a piece is nearest to.
struct Nearest {
    double Distance = 1e9;
    double Param = 0.0; // along the stroke, in pixels of x or y travel from its start
    bool Dashed = false;
};

std::vector<Stroke> StrokesOf(const RoadPiece& piece) {
    std::vector<Stroke> strokes;
    const Vec centre{32.0, 32.0};
    int armCount = 0;
    int lastArm = 0;
    for (int d = 0; d < 8; ++d) {
        if ((piece.Arms & ArmBit(d)) == 0) {
            continue;
        }
        // The arm runs on to the neighbour's centre, so that both tiles draw one line.
        strokes.push_back(
            {centre, {centre.X + 64.0 * DirectionDx(d), centre.Y + 64.0 * DirectionDy(d)}, true});
        ++armCount;
        lastArm = d;
    }
    if (armCount == 1) {
        strokes.push_back(
            {centre,
             {centre.X - EndStub * DirectionDx(lastArm), centre.Y - EndStub * DirectionDy(lastArm)},
             false});
    }
    // A wedge is the edge of a diagonal run from one neighbour's centre to another's,
    // passing through this tile's corner.
    const struct {
        int Bit;
        Vec Corner;
        Vec Along;
    } wedges[4] = {
        {1, {0, 0}, {1, -1}}, {2, {64, 0}, {1, 1}}, {4, {0, 64}, {1, 1}}, {8, {64, 64}, {1, -1}}};
    for (const auto& wedge : wedges) {
        if ((piece.Corners & wedge.Bit) != 0) {
            strokes.push_back(
                {{wedge.Corner.X - 32.0 * wedge.Along.X, wedge.Corner.Y - 32.0 * wedge.Along.Y},
                 {wedge.Corner.X + 32.0 * wedge.Along.X, wedge.Corner.Y + 32.0 * wedge.Along.Y},
                 false});
        }
    }
    return strokes;
}

Nearest NearestStroke(const std::vector<Stroke>& strokes, const Vec& p) {
    Nearest best;
    for (const Stroke& s : strokes) {
        const Vec d{s.To.X - s.From.X, s.To.Y - s.From.Y};
        const double lengthSquared = d.X * d.X + d.Y * d.Y;
        const double t =
            std::clamp(((p.X - s.From.X) * d.X + (p.Y - s.From.Y) * d.Y) / lengthSquared, 0.0, 1.0);
        const double dx = p.X - (s.From.X + t * d.X);
        const double dy = p.Y - (s.From.Y + t * d.Y);
        const double distance = std::sqrt(dx * dx + dy * dy);
        if (distance < best.Distance) {
            best.Distance = distance;
            best.Param = t * std::max(std::fabs(d.X), std::fabs(d.Y));
            best.Dashed = s.Dashed;
        }
    }
    return best;
}

bool OnRoad(const Nearest& nearest) {
    return nearest.Distance <= RoadHalfWidth;
}

// A small fixed hash, so the grit of the asphalt is the same on every run.
std::uint32_t Grit(int x, int y, int cell) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^
                      static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(cell) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h % 100u;
}

// The chequered line of an end piece, across the road at the tile's centre.
bool InChequer(const RoadPiece& piece, const Vec& p, pal::Colour& colour) {
    int arm = -1;
    int arms = 0;
    for (int d = 0; d < 8; ++d) {
        if ((piece.Arms & ArmBit(d)) != 0) {
            arm = d;
            ++arms;
        }
    }
    if (arms != 1) {
        return false;
    }
    const double along = (p.X - 32.0) * DirectionDx(arm) + (p.Y - 32.0) * DirectionDy(arm);
    const double across = (p.X - 32.0) * -DirectionDy(arm) + (p.Y - 32.0) * DirectionDx(arm);
    if (std::fabs(along) >= ChequerHalf || std::fabs(across) >= EdgeLineFrom) {
        return false;
    }
    const int a = static_cast<int>(std::floor((along + ChequerHalf) / ChequerSquare));
    const int b = static_cast<int>(std::floor((across + 32.0) / ChequerSquare));
    colour = ((a + b) % 2 == 0) ? pal::FinishLight : pal::FinishDark;
    return true;
}

// The two arms of a bend: a piece of two arms that do not run straight through. False for
// straights, wedges and ends.
bool BendArms(const RoadPiece& piece, int& first, int& second) {
    first = -1;
    second = -1;
    for (int d = 0; d < 8; ++d) {
        if ((piece.Arms & ArmBit(d)) == 0) {
            continue;
        }
        if (first < 0) {
            first = d;
        } else if (second < 0) {
            second = d;
        } else {
            return false;
        }
    }
    return second >= 0 && (second - first) != 4;
}

// The side of an arm a point lies on: positive to its right, seen from the tile's centre.
double SideOf(int arm, const Vec& p) {
    return (p.X - 32.0) * -DirectionDy(arm) + (p.Y - 32.0) * DirectionDx(arm);
}
double AlongOf(int arm, const Vec& p) {
    const double length = IsDiagonal(arm) ? std::sqrt(2.0) : 1.0;
    return ((p.X - 32.0) * DirectionDx(arm) + (p.Y - 32.0) * DirectionDy(arm)) / length;
}

// Whether a point of a bend lies on the outside of the turn: across its nearer arm from
// the other arm, or, round the joint at the centre, away from both arms.
bool OutsideOfBend(int first, int second, const Vec& p) {
    const double alongFirst = AlongOf(first, p);
    const double alongSecond = AlongOf(second, p);
    if (alongFirst <= 0.0 && alongSecond <= 0.0) {
        return true;
    }
    const int arm = alongFirst > alongSecond ? first : second;
    const int other = arm == first ? second : first;
    const Vec otherTip{32.0 + DirectionDx(other), 32.0 + DirectionDy(other)};
    return (SideOf(arm, p) > 0.0) != (SideOf(arm, otherTip) > 0.0);
}

// Red-and-white kerb stones on the outside edge of a bend, so that a corner shows as a
// corner from well before it: stripes across the edge band, about five pixels each.
bool IsRightAngle(int first, int second) {
    return !IsDiagonal(first) && !IsDiagonal(second) &&
           (second - first == 2 || second - first == 6);
}

// Red-and-white kerb stones on the outside edge of a 45-degree bend: stripes across the
// edge band, about five pixels each.
bool InKerb(const RoadPiece& piece, const Nearest& nearest, const Vec& p, pal::Colour& colour) {
    int first = 0;
    int second = 0;
    if (nearest.Distance < EdgeLineFrom - 1.5 || nearest.Distance > RoadHalfWidth ||
        !BendArms(piece, first, second) || IsRightAngle(first, second) ||
        !OutsideOfBend(first, second, p)) {
        return false;
    }
    const double stripe = std::floor((0.8 * p.X + 1.3 * p.Y) / 5.0);
    colour = static_cast<std::int64_t>(stripe) % 2 == 0 ? KerbRed : KerbWhite;
    return true;
}

// The chevron boards round the outside of a right-angle bend. Each of the two boards runs
// beside one arm, BoardFrom to BoardTo beyond the centre on the side away from the other
// arm, and faces the other arm: a car coming in along that arm sees it straight ahead,
// its chevrons pointing the way the road goes on. Where the boards meet at the corner the
// board is plain. A traffic lane runs LaneOffset (11) from the centre line, short of both.
bool InBoard(const RoadPiece& piece, const Vec& p, pal::Colour& colour) {
    int first = 0;
    int second = 0;
    if (!BendArms(piece, first, second) || !IsRightAngle(first, second)) {
        return false;
    }
    const double alongFirst = AlongOf(first, p);
    const double alongSecond = AlongOf(second, p);
    // How deep into the board beside each arm the point lies, from its inner edge.
    const double besideFirst = -alongSecond - BoardFrom;
    const double besideSecond = -alongFirst - BoardFrom;
    constexpr double Depth = BoardTo - BoardFrom;
    const bool inFirst = besideFirst >= 0.0 && besideFirst < Depth && alongFirst <= BoardReach;
    const bool inSecond = besideSecond >= 0.0 && besideSecond < Depth && alongSecond <= BoardReach;
    if (!inFirst && !inSecond) {
        return false;
    }
    const double depth = inFirst ? besideFirst : besideSecond;
    const double along = inFirst ? alongFirst : alongSecond;
    const bool rim =
        depth < 1.0 || depth >= Depth - 1.0 || along > BoardReach - 1.0 ||
        (inFirst && inSecond && (besideFirst >= Depth - 1.0 || besideSecond >= Depth - 1.0));
    if (rim || (inFirst && inSecond)) {
        colour = rim ? pal::BoardBlack : pal::BoardYellow;
        return true;
    }
    const double phase = along + ChevronSweep * std::fabs(depth - Depth / 2.0);
    colour = std::fmod(phase + ChevronPeriod * 4.0, ChevronPeriod) < ChevronStroke
                 ? pal::BoardBlack
                 : pal::BoardYellow;
    return true;
}

// The verge: a gravel shoulder along the surface, then long grass with dry stalks and a
// few flowers, all as small strokes and clusters rather than lone pixels.
pal::Colour VergeColour(const Nearest& nearest, int x, int y, int cell) {
    if (nearest.Distance <= ShoulderTo) {
        const std::uint32_t grit = Grit(x, y, cell);
        if (grit < 18) {
            return Mix(pal::RoadVerge, pal::RoadDark, 0.25f);
        }
        return grit < 30 ? Mix(pal::RoadVerge, pal::RoadEdge, 0.3f) : pal::RoadVerge;
    }
    // Flowers: a plus of five pixels in one 4 x 4 block in a few dozen.
    const std::uint32_t block = Grit(x / 4, y / 4, cell + 101);
    const int bx = x % 4;
    const int by = y % 4;
    if (block % 23 == 0 && ((bx == 1 && by >= 0 && by <= 2) || (by == 1 && bx <= 2))) {
        return FlowerColours[(block / 23) % 3];
    }
    // Stalks: upright strokes three pixels tall, staggered from column to column.
    const std::uint32_t stalk = Grit(x, (y + x % 3) / 3, cell + 202);
    if (stalk % 5 == 0) {
        return stalk % 2 == 0 ? pal::VergeGrassDry : Mix(pal::VergeGrass, pal::VergeGrassDry, 0.5f);
    }
    return pal::VergeGrass;
}

pal::Colour RoadColour(const RoadPiece& piece, const Nearest& nearest, const Vec& p, int x, int y,
                       int cell) {
    pal::Colour chequer = 0;
    if (InChequer(piece, p, chequer)) {
        return chequer;
    }
    pal::Colour kerb = 0;
    if (InKerb(piece, nearest, p, kerb)) {
        return kerb;
    }
    if (nearest.Distance >= EdgeLineTo) {
        return pal::RoadDark;
    }
    if (nearest.Distance >= EdgeLineFrom) {
        return pal::RoadEdge;
    }
    if (nearest.Dashed && nearest.Distance < CentreLineHalf) {
        const double phase = std::fmod(nearest.Param, DashPeriod);
        if (phase >= DashFrom && phase < DashTo) {
            return pal::RoadLine;
        }
    }
    const std::uint32_t grit = Grit(x, y, cell);
    if (grit < 9) {
        return GritDark;
    }
    if (grit < 13) {
        return GritLight;
    }
    return pal::Road;
}

// What a point of a piece shows, and whether a car there is on the road.
struct Paint {
    pal::Colour Colour = pal::Transparent;
    bool Road = false;
};

Paint PaintAt(const RoadPiece& piece, const Nearest& nearest, const Vec& p, int x, int y,
              int cell) {
    pal::Colour colour = 0;
    if (InBoard(piece, p, colour)) {
        return {colour, false};
    }
    if (OnRoad(nearest)) {
        return {RoadColour(piece, nearest, p, x, y, cell), true};
    }
    if (nearest.Distance <= VergeTo) {
        return {VergeColour(nearest, x, y, cell), false};
    }
    return {};
}

// Draws every cell; the mask gets white road and the picture the road's colours with its
// verges and boards.
Image DrawSheet(bool mask) {
    Image image(RoadSheetColumns * TileSize, RoadSheetRows * TileSize, pal::Transparent);
    for (int row = 0; row < RoadSheetRows; ++row) {
        for (int column = 0; column < RoadSheetColumns; ++column) {
            const RoadPiece& piece = Pieces[row][column];
            const std::vector<Stroke> strokes = StrokesOf(piece);
            const int cell = row * RoadSheetColumns + column;
            for (int y = 0; y < TileSize; ++y) {
                for (int x = 0; x < TileSize; ++x) {
                    const Vec p{x + 0.5, y + 0.5};
                    const Paint paint = PaintAt(piece, NearestStroke(strokes, p), p, x, y, cell);
                    pal::Colour& out = image.At(column * TileSize + x, row * TileSize + y);
                    if (mask) {
                        out = paint.Road ? pal::MaskFree : pal::MaskSolid;
                    } else {
                        out = paint.Colour;
                    }
                }
            }
        }
    }
    return image;
}

} // namespace

RoadPiece RoadPieceAt(int column, int row) {
    if (column < 0 || column >= RoadSheetColumns || row < 0 || row >= RoadSheetRows) {
        return {};
    }
    return Pieces[row][column];
}

bool FindRoadCell(const RoadPiece& piece, int& column, int& row) {
    for (int r = 0; r < RoadSheetRows; ++r) {
        for (int c = 0; c < RoadSheetColumns; ++c) {
            if (Pieces[r][c].Arms == piece.Arms && Pieces[r][c].Corners == piece.Corners) {
                column = c;
                row = r;
                return true;
            }
        }
    }
    return false;
}

Image DrawRoadSheet() {
    return DrawSheet(false);
}
Image DrawRoadMask() {
    return DrawSheet(true);
}

} // namespace content
