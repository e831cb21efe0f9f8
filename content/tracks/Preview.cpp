// Draws a track preview from a compiled track.
#include "tracks/Preview.h"

#include "TileLayout.h"
#include "art/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace content {

namespace {

namespace pal = palette;

// Integer division gives 128 / 64 = 2 pixels a tile. DrawScenery fills exactly a 2 x 2 block for
// each tile, so another scale needs that function changed too.
constexpr int PixelsPerTile = PreviewSize / MapTiles;
constexpr double CardCornerRadius = 12.0;
constexpr double FrameWidth = 3.0;
// The road is drawn wider than to scale, so it reads at a glance.
constexpr double RoadHalfWidth = 1.3;
// Both road widths are distances from the centre line in preview pixels, so the dark rim is the
// one-pixel band from 1.3 to 2.3.
constexpr double RoadOutline = 2.3;

// A colour of the frame that the palette does not name: a warm wooden brown.
constexpr pal::Colour FrameColour = 0x8A5A2E;
constexpr pal::Colour FrameLight = 0xC08A4E;

// The corner levels blended across a tile, so coasts and slopes run smoothly.
double LevelAt(const CompiledTrack& track, double tx, double ty) {
    // Clamping to the last tile keeps x0 + 1 and y0 + 1 inside the corner grid, which has one more
    // corner than tiles each way. At two pixels a tile, pixel 5 samples 5.5 / 2 = 2.75, which
    // gives x0 = 2 and fx = 0.75.
    const int x0 = std::clamp(static_cast<int>(std::floor(tx)), 0, MapTiles - 1);
    const int y0 = std::clamp(static_cast<int>(std::floor(ty)), 0, MapTiles - 1);
    const double fx = std::clamp(tx - x0, 0.0, 1.0);
    const double fy = std::clamp(ty - y0, 0.0, 1.0);
    const auto& c = track.Corners;
    const double top = c[y0][x0] * (1 - fx) + c[y0][x0 + 1] * fx;
    const double bottom = c[y0 + 1][x0] * (1 - fx) + c[y0 + 1][x0 + 1] * fx;
    return top * (1 - fy) + bottom * fy;
}

// A sparse fixed sprinkle of highlight pixels: solid fields with a few specks keep
// their look when the menu turns the picture, where a fine dither would shimmer.
bool Speck(int px, int py) {
    // Unsigned arithmetic lets the products wrap without undefined behaviour. The result depends
    // on the pixel position alone, so the same track gives the same picture each time.
    std::uint32_t h =
        static_cast<std::uint32_t>(px) * 374761393u + static_cast<std::uint32_t>(py) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The top eight bits give 0 to 255, of which 26 values divide by ten, so about one pixel in
    // ten is a speck.
    return (h >> 24) % 10 == 0;
}

// The thresholds cut the blended level into bands, with whole levels at 0 water, 1 grass, 2 hills
// and 3 rocks. The narrow bands just above 0.5, 1.5 and 2.5 draw a rim where the land changes. A
// pixel beside the only grass corner of a water tile blends to 0.75 * 0.75 = 0.5625 and becomes
// shore.
pal::Colour LandColour(double level, int px, int py) {
    if (level < 0.25) {
        return pal::WaterDeep;
    }
    if (level < 0.5) {
        return Speck(px, py) ? pal::WaterRipple : pal::Water;
    }
    if (level < 0.62) {
        return pal::GrassShore;
    }
    if (level < 1.5) {
        return Speck(px, py) ? pal::GrassLight : pal::Grass;
    }
    if (level < 1.65) {
        return pal::HillsLight;
    }
    if (level < 2.5) {
        // The offset shifts the speck pattern, so that hills do not repeat the one used on grass.
        return Speck(px + 3, py) ? pal::HillsDark : pal::Hills;
    }
    if (level < 2.65) {
        return pal::RocksDark;
    }
    return Speck(px, py + 5) ? pal::RocksLight : pal::Rocks;
}

// Sets every pixel of the image, so it has to run before the other steps, which paint over only
// parts of it.
void DrawTerrain(const CompiledTrack& track, Image& image) {
    for (int py = 0; py < PreviewSize; ++py) {
        for (int px = 0; px < PreviewSize; ++px) {
            const double level =
                LevelAt(track, (px + 0.5) / PixelsPerTile, (py + 0.5) / PixelsPerTile);
            image.At(px, py) = LandColour(level, px, py);
        }
    }
}

void DrawScenery(const CompiledTrack& track, Image& image) {
    for (int ty = 0; ty < MapTiles; ++ty) {
        for (int tx = 0; tx < MapTiles; ++tx) {
            const TTrackCell& cell = track.Cell(tx, ty);
            pal::Colour main = 0;
            pal::Colour accent = 0;
            // A barn yard has no scenery code: Compiler::PlaceOne marks it only by pointing the
            // terrain cell at the spare cell. All three fields must match, and the tile is then
            // drawn through the house case in colours of its own.
            const bool barnYard = cell.TerrainSheet == BarnYardSheet &&
                                  cell.TerrainCol == CellColumn(SpareCellMask) &&
                                  cell.TerrainRow == CellRow(SpareCellMask);
            switch (barnYard ? static_cast<std::uint8_t>(SceneryHouse) : cell.Scenery) {
            case 1:
                main = pal::CanopyDark;
                accent = pal::CanopyLight;
                break;
            case 2:
                main = pal::RocksDark;
                accent = pal::RocksLight;
                break;
            case 3:
                main = pal::Wool;
                accent = pal::WoolShade;
                break;
            case 4:
                main = barnYard ? pal::RoofDark : pal::Roof;
                accent = barnYard ? pal::GrassShore : pal::Wall;
                break;
            default:
                // This continues the tile loop, so a tile without scenery keeps its terrain
                // pixels.
                continue;
            }
            const int x = tx * PixelsPerTile;
            const int y = ty * PixelsPerTile;
            image.At(x, y) = accent;
            image.At(x + 1, y) = main;
            image.At(x, y + 1) = main;
            image.At(x + 1, y + 1) = main;
        }
    }
}

// Projects the point onto the segment and clamps to its ends. From (1, 1) to (5, 1), the point (7,
// 4) gives t = 24 / 16, clamped to 1, so the distance is measured to (5, 1) and is about 3.6. A
// segment of no length would divide by zero, so t is then 0.
double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax;
    const double dy = by - ay;
    const double lengthSquared = dx * dx + dy * dy;
    const double t = lengthSquared == 0
                         ? 0
                         : std::clamp(((px - ax) * dx + (py - ay) * dy) / lengthSquared, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

void DrawRoad(const CompiledTrack& track, Image& image) {
    const auto centre = [](int tile) { return (tile + 0.5) * PixelsPerTile; };
    for (int py = 0; py < PreviewSize; ++py) {
        for (int px = 0; px < PreviewSize; ++px) {
            // Starts beyond any real distance, so a route of fewer than two tiles paints no road.
            // Taking the minimum over all legs joins them without gaps or seams at the bends.
            double nearest = 1e9;
            for (std::size_t i = 1; i < track.RouteTiles.size(); ++i) {
                const TrackPoint a = track.RouteTiles[i - 1];
                const TrackPoint b = track.RouteTiles[i];
                nearest =
                    std::min(nearest, DistanceToSegment(px + 0.5, py + 0.5, centre(a.X),
                                                        centre(a.Y), centre(b.X), centre(b.Y)));
            }
            // A tile's centre falls on the border between two pixels, so along a straight run the
            // pixel centres lie 0.5, 1.5 and 2.5 away: two light pixels with one dark pixel on
            // each side.
            if (nearest <= RoadHalfWidth) {
                image.At(px, py) = pal::RoadLine;
            } else if (nearest <= RoadOutline) {
                image.At(px, py) = pal::FinishDark;
            }
        }
    }
}

// The start as a bright square, the finish as a chequered one.
void DrawEnds(const CompiledTrack& track, Image& image) {
    // front() and back() need at least one tile.
    if (track.RouteTiles.empty()) {
        return;
    }
    const TrackPoint start = track.RouteTiles.front();
    const TrackPoint finish = track.RouteTiles.back();
    // Offsets -2 to 3 make a 6 x 6 square centred on the tile's own two pixels.
    for (int dy = -2; dy < 4; ++dy) {
        for (int dx = -2; dx < 4; ++dx) {
            const int sx = start.X * PixelsPerTile + dx;
            const int sy = start.Y * PixelsPerTile + dy;
            // A square on a tile at the map's edge reaches past the image, so each pixel is
            // tested, separately for start and finish.
            if (sx >= 0 && sy >= 0 && sx < PreviewSize && sy < PreviewSize) {
                const bool rim = dx == -2 || dy == -2 || dx == 3 || dy == 3;
                image.At(sx, sy) = rim ? pal::FinishDark : pal::FinishLight;
            }
            const int fx = finish.X * PixelsPerTile + dx;
            const int fy = finish.Y * PixelsPerTile + dy;
            if (fx >= 0 && fy >= 0 && fx < PreviewSize && fy < PreviewSize) {
                // Adding 2 before halving keeps the values from 0 to 5, giving three squares of
                // two pixels each way; at dx = 0, dy = -2 the sum is 1, which is dark.
                const bool light = (((dx + 2) / 2 + (dy + 2) / 2) & 1) == 0;
                image.At(fx, fy) = light ? pal::FinishLight : pal::FinishDark;
            }
        }
    }
}

// Distance inside the card's rounded outline; negative outside it.
double InsideCard(int px, int py) {
    const double x = px + 0.5;
    const double y = py + 0.5;
    const double r = CardCornerRadius;
    const double cx = std::clamp(x, r, PreviewSize - r);
    const double cy = std::clamp(y, r, PreviewSize - r);
    // Both coordinates move only in the four corner squares, where the distance to the arc counts;
    // elsewhere the nearest straight edge does. Pixel (0, 0) is about 16.3 from (12, 12), so it
    // yields -4.3 and lies outside.
    if (cx != x && cy != y) {
        return r - std::hypot(x - cx, y - cy);
    }
    return std::min({x, y, PreviewSize - x, PreviewSize - y});
}

// Midway along the left side, pixels 0, 1 and 2 lie 0.5, 1.5 and 2.5 inside and become near black,
// light wood and darker wood. From 3.0 inwards the picture is left as it is.
void DrawCard(Image& image) {
    for (int py = 0; py < PreviewSize; ++py) {
        for (int px = 0; px < PreviewSize; ++px) {
            const double inside = InsideCard(px, py);
            if (inside <= 0) {
                image.At(px, py) = pal::Transparent;
            } else if (inside < 1.0) {
                image.At(px, py) = pal::NearBlack;
            } else if (inside < FrameWidth - 1.0) {
                image.At(px, py) = FrameLight;
            } else if (inside < FrameWidth) {
                image.At(px, py) = FrameColour;
            }
        }
    }
}

} // namespace

// Each step overwrites pixels without blending, so the order decides what shows: the road covers
// scenery, the end squares cover the road, and the card comes last so that its frame and
// transparent corners cut off everything beneath.
Image DrawTrackPreview(const CompiledTrack& track) {
    Image image(PreviewSize, PreviewSize);
    DrawTerrain(track, image);
    DrawScenery(track, image);
    DrawRoad(track, image);
    DrawEnds(track, image);
    DrawCard(image);
    return image;
}

} // namespace content
