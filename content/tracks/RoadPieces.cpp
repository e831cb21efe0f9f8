// Draws the road sheet and its mask from the piece table, so that the picture and the
// mask come from one shape and agree to the pixel.
#include "tracks/RoadPieces.h"

#include "art/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace content {

namespace {

namespace pal = palette;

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
// The kerb stones on the outside of bends.
constexpr pal::Colour KerbRed = 0xC8322A;
constexpr pal::Colour KerbWhite = 0xEEEAE0;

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
bool InKerb(const RoadPiece& piece, const Nearest& nearest, const Vec& p, pal::Colour& colour) {
    int first = 0;
    int second = 0;
    if (nearest.Distance < EdgeLineFrom - 1.5 || !BendArms(piece, first, second) ||
        !OutsideOfBend(first, second, p)) {
        return false;
    }
    const double stripe = std::floor((0.8 * p.X + 1.3 * p.Y) / 5.0);
    colour = static_cast<std::int64_t>(stripe) % 2 == 0 ? KerbRed : KerbWhite;
    return true;
}

// Chevrons painted on the outside lane of a bend, pointing into the turn: two arrowheads
// on the line from the joint of the bend away from its inside.
bool InChevron(const RoadPiece& piece, const Vec& p) {
    int first = 0;
    int second = 0;
    if (!BendArms(piece, first, second)) {
        return false;
    }
    // The inside of the turn, halfway between the arms.
    double ix = DirectionDx(first) / (IsDiagonal(first) ? std::sqrt(2.0) : 1.0) +
                DirectionDx(second) / (IsDiagonal(second) ? std::sqrt(2.0) : 1.0);
    double iy = DirectionDy(first) / (IsDiagonal(first) ? std::sqrt(2.0) : 1.0) +
                DirectionDy(second) / (IsDiagonal(second) ? std::sqrt(2.0) : 1.0);
    const double size = std::hypot(ix, iy);
    ix /= size;
    iy /= size;
    // Coordinates along the inside direction (towards it) and across it, from the centre.
    const double along = (p.X - 32.0) * ix + (p.Y - 32.0) * iy;
    const double across = std::fabs((p.X - 32.0) * -iy + (p.Y - 32.0) * ix);
    if (across > 6.0) {
        return false;
    }
    for (const double tip : {-4.0, -10.0}) {
        const double behind = tip - along; // how far behind the tip, along the arrow
        if (behind >= 0.0 && std::fabs(behind - 0.8 * across) < 1.1) {
            return true;
        }
    }
    return false;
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
    if (InChevron(piece, p)) {
        return pal::RoadEdge;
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

// Draws every cell; the mask gets white road and the picture the road's colours.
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
                    const Nearest nearest = NearestStroke(strokes, p);
                    if (!OnRoad(nearest)) {
                        continue;
                    }
                    image.At(column * TileSize + x, row * TileSize + y) =
                        mask ? pal::MaskFree : RoadColour(piece, nearest, p, x, y, cell);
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
