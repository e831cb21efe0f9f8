// The generator's picture makers: each returns one image of the game's data directory.
// Images.cpp writes them to their files; the tests read the files back through the game.
#pragma once

#include "DataWriter.h"
#include "art/Raster.h"
#include "common/TrackFormat.h"

#include <string>

namespace content::art {

// Tiles are TileSize (64) pixels square. Neighbouring tiles share their edge pixels: the pictures
// are sampled so that pixel 0 and pixel 63 of a tile lie on the tile's two edges, and textures
// repeat every TilePeriod pixels, so the last column of one tile equals the first column of
// the tile to its right.
constexpr int TilePeriod = TileSize - 1;

// The three 4 x 4 terrain sheets, laid out as content/TileLayout.h says.
enum class Transition { GrassOnWater, HillsOnGrass, RocksOnHills };
Image DrawTransitionSheet(Transition transition);
// The collision mask of a sheet: MaskSolid where a car cannot drive, MaskFree elsewhere.
Image DrawTransitionMask(Transition transition);

// Plain ground textures, the same in every sheet and under every scenery tile.
Colour GrassAt(int x, int y);
Colour HillsAt(int x, int y);

// Whole-tile scenery with its ground, and the masks of the ones that block.
Image DrawTreesOnGrass();
Image DrawTreesOnHills();
Image DrawRocks();
Image DrawSheep();
Image DrawHouse();
Image DrawTreesMask();
Image DrawRocksMask();
Image DrawHouseMask();
// The whole-tile pictures of the terrain sheets' spare cells (content/TileLayout.h): the
// walled barn yard of a farm, and the board that warns of a right-angle bend ahead, with
// its mask.
Image DrawBarnYard();
Image DrawBendWarning();
Image DrawBendWarningMask();

// Cars seen from above, facing up.
enum class CarKind { Race, Pims, Blue, Grey, Van, Red };
Image DrawCar(CarKind kind);

// The instrument panel and its parts.
Image DrawWheel();
Image DrawDashboard();
Image DrawDamageLabel();

// The 12 x 14 glyph grid of the game's font, and text drawn with the same glyphs.
constexpr int GlyphCellWidth = 12;
constexpr int GlyphCellHeight = 14;
constexpr int GlyphAdvance = 10;
// A glyph's ink at scale 1: its strokes and their one-pixel outline across, and the height
// of its strokes (a comma's tail goes one row lower).
constexpr int GlyphInkWidth = 10;
constexpr int GlyphCapHeight = 11;
Image DrawFont();
// How a text is drawn: each glyph pixel a Scale x Scale block, filled with a vertical
// gradient from Top to Bottom and outlined with Outline; the pen moves Advance pixels per
// character (GlyphAdvance x Scale when 0).
struct TextStyle {
    int Scale = 1;
    Colour Top = 0xFFFDF4;
    Colour Bottom = 0xE4DCC8;
    Colour Outline = palette::NearBlack;
    int Advance = 0;
};
// Draws text with its first glyph cell at (x, y), as the game lays out its text.
void DrawString(Image& image, int x, int y, const std::string& text, const TextStyle& style);
// Width in pixels that DrawString advances over text.
int StringAdvance(const std::string& text, const TextStyle& style);
// Width in pixels of the ink that DrawString lays down for text (outlines included).
int InkWidth(const std::string& text, const TextStyle& style);
// Draws text with its ink centred across the image, glyph cells from row y.
void DrawCentred(Image& image, int y, const std::string& text, const TextStyle& style);

// Pictures of the intro, story and menu (the title and the notice in MenuPage.cpp).
Image DrawLogo();
Image DrawTitle();
Image DrawCharacters();
Image DrawStoryBanner();
Image DrawCopyright();
Image DrawMenuSelector();
Image DrawLoading();

// A square RGBA icon of the given size, rows from the top, 4 bytes per pixel.
std::vector<std::uint8_t> DrawIcon(int size);
// A PNG file of RGBA pixels, stored without compression.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

} // namespace content::art
