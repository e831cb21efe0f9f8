// Bitmap-font text: every character is one cell of the font grid, drawn with
// DrawSpriteRegion. The font has no capitals, so texts are lower-cased first; a space
// advances the pen without drawing, and any character without a glyph shows as "a".
#include "common/Ascii.h"
#include "framework/Framework.h"

#include <array>

namespace {

// The glyph cells, row by row, ten to a row; cell (0, 0) is also the stand-in glyph.
constexpr const char* GlyphRows[] = {"abcdefghij", "klmnopqrst", "uvwxyz0123", "456789!?.,",
                                     ":-@\"'()&*%"};
constexpr int GlyphColumns = 10;

struct GlyphCell {
    std::int32_t Column = 0;
    std::int32_t Row = 0;
};

constexpr std::array<GlyphCell, 256> MakeGlyphTable() {
    std::array<GlyphCell, 256> table{};
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < GlyphColumns; ++column) {
            const auto c = static_cast<unsigned char>(GlyphRows[row][column]);
            table[c] = GlyphCell{column, row};
        }
    }
    return table;
}
constexpr std::array<GlyphCell, 256> GlyphTable = MakeGlyphTable();

// Glyphs stand 2 pixels closer than their cells are wide, so neighbours overlap.
constexpr std::int32_t GlyphOverlap = 2;

} // namespace

void TGame::DrawText(const SpriteGrid& grid, std::int32_t x, std::int32_t y,
                     const std::string& text) {
    std::int32_t pen = x;
    for (const char raw : text) {
        const char c = LowerAscii(raw);
        if (c != ' ') {
            const GlyphCell cell = GlyphTable[static_cast<unsigned char>(c)];
            DrawSpriteRegion(grid.Image, grid.OriginX + cell.Column * grid.CellWidth,
                             grid.OriginY + cell.Row * grid.CellHeight, grid.CellWidth,
                             grid.CellHeight, pen, y);
        }
        pen += grid.CellWidth - GlyphOverlap;
    }
}

void TGame::DrawTextCentred(const SpriteGrid& grid, std::int32_t cx, std::int32_t cy,
                            const std::string& text) {
    const auto count = static_cast<std::int32_t>(text.size());
    const std::int32_t width = count * (grid.CellWidth - GlyphOverlap);
    // C++ division truncates toward zero, as the centring rule wants.
    DrawText(grid, cx - width / 2, cy - grid.CellHeight / 2, text);
}
