// Sprite and text drawing, checked by reading the pixels back from a real OpenGL window.
#include "DataWriter.h"
#include "framework/Framework.h"
#include "support/TestSupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using content::Image;
using Rgba = std::array<std::uint8_t, 4>;

// The window may hold fewer than 8 bits a channel, so colours compare within a step.
bool Near(const Rgba& pixel, std::uint32_t rgb) {
    // Splits 0xRRGGBB into channels in the order of the pixel's bytes: 0xFF8000 becomes 255, 128,
    // 0.
    const int expected[3] = {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                             static_cast<int>(rgb & 0xFF)};
    // Only the first three bytes are compared, so alpha never decides a match. A difference of
    // exactly 8 still passes.
    for (int i = 0; i < 3; ++i) {
        if (std::abs(pixel[i] - expected[i]) > 8) {
            return false;
        }
    }
    return true;
}

std::string Show(const Rgba& p) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", p[0], p[1], p[2]);
    return text;
}

// Member order matters here. Window comes first so that the OpenGL context exists before a sprite
// is loaded, and it is destroyed last, after Assets. InDir is built from Dir and so must follow
// it.
class Drawing : public testing::Test {
  protected:
    Drawing() : Dir(MakeTempDir("woolrun-drawing")), InDir(Dir) {}

    // Sends the image through the real file encoding and loader instead of building a texture
    // directly. Every call writes the same file name, and the sprite is handed to Assets to keep.
    Sprite Load(const Image& image, bool filter = false) {
        content::WriteDataFile("image.dat", content::EncodeBmp(image));
        Sprite sprite;
        TGame::LoadSprite("image.dat", filter, sprite);
        return Assets.Keep(sprite);
    }

    TestWindow Window;
    AssetOwner Assets;
    std::string Dir;
    ScopedCurrentDir InDir;
};

// Every pixel its own colour, none black.
std::uint32_t PatternColour(int x, int y) {
    // Red is 32 + 6x and green 30 + 12y, so (31, 15) gives 218 and 210. Images wider than 38 or
    // taller than 19 would overflow a channel into its neighbour.
    return static_cast<std::uint32_t>(0x20 + x * 6) << 16 |
           static_cast<std::uint32_t>(30 + y * 12) << 8 | 0x80u;
}

Image Pattern(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.At(x, y) = PatternColour(x, y);
        }
    }
    return image;
}

// The colours of the whole window, without alpha (the window may have none).
std::vector<std::uint8_t> Colours(const TestWindow& window) {
    std::vector<std::uint8_t> rgba = window.Pixels();
    // Alpha is every fourth byte, starting at index 3. Clearing it lets a black frame compare
    // equal to a buffer of zeros.
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 0;
    }
    return rgba;
}

TEST_F(Drawing, RotatedAtZeroAndRegionOfTheWholeImageMatchAPlainDraw) {
    const Sprite sprite = Load(Pattern(32, 16));
    Window.PrepareFrame();
    TGame::DrawSprite(sprite, 100, 120);
    const std::vector<std::uint8_t> plain = Colours(Window);
    EXPECT_TRUE(Near(Window.Pixel(100, 120), PatternColour(0, 0)));
    EXPECT_TRUE(Near(Window.Pixel(131, 135), PatternColour(31, 15)));

    Window.PrepareFrame();
    // The rotated draw takes the centre, not the top left corner: 100 + 32 / 2 is 116 and 120 + 16
    // / 2 is 128.
    TGame::DrawSpriteRotated(sprite, 116, 128, 0);
    EXPECT_EQ(Colours(Window), plain) << "rotated at angle 0";

    Window.PrepareFrame();
    TGame::DrawSpriteRegion(sprite, 0, 0, 32, 16, 100, 120);
    EXPECT_EQ(Colours(Window), plain) << "region of the whole image";

    // Only the pixels under the quad changed.
    const std::vector<std::uint8_t> black(plain.size(), 0);
    // Blanks the sprite's own rectangle in a copy of the frame; whatever is left must be black.
    // The index assumes rows of 800 pixels, 4 bytes each, counted from the top, so it depends on
    // the window's width.
    std::vector<std::uint8_t> outside = plain;
    for (int y = 120; y < 136; ++y) {
        for (int x = 100; x < 132; ++x) {
            for (int i = 0; i < 4; ++i) {
                outside[(y * 800 + x) * 4 + i] = 0;
            }
        }
    }
    EXPECT_EQ(outside, black);
}

TEST_F(Drawing, PositiveAnglesTurnClockwise) {
    // 16 x 8, the top two rows red and the rest blue.
    Image image(16, 8, 0x0000FF);
    for (int x = 0; x < 16; ++x) {
        image.At(x, 0) = image.At(x, 1) = 0xFF0000;
    }
    const Sprite sprite = Load(image);
    // A clockwise quarter turn carries the top edge to the right, so the two red rows become
    // columns 202 and 203. At -90 they become 196 and 197. The angle 450 is a full turn plus 90
    // and must look the same as 90.
    struct Case {
        float Angle;
        int RedX; // a pixel the top edge ends on, at y 200
        int BlueX;
    };
    // Turned a quarter, the 16 x 8 image covers x 196 to 203 and y 192 to 207.
    for (const Case& c : {Case{90, 203, 196}, Case{-90, 196, 203}, Case{450, 203, 196}}) {
        Window.PrepareFrame();
        TGame::DrawSpriteRotated(sprite, 200, 200, c.Angle);
        EXPECT_TRUE(Near(Window.Pixel(c.RedX, 200), 0xFF0000))
            << c.Angle << ": " << Show(Window.Pixel(c.RedX, 200));
        EXPECT_TRUE(Near(Window.Pixel(c.BlueX, 200), 0x0000FF))
            << c.Angle << ": " << Show(Window.Pixel(c.BlueX, 200));
        // Column 200 is blue for either direction, as red takes only the two outermost columns on
        // one side. Row 192 is the first row of the turned image.
        EXPECT_TRUE(Near(Window.Pixel(200, 192), 0x0000FF)) << c.Angle;
        EXPECT_TRUE(Near(Window.Pixel(200, 191), 0x000000)) << c.Angle << ": beyond the image";
        EXPECT_TRUE(Near(Window.Pixel(204, 200), 0x000000)) << c.Angle << ": beyond the image";
    }
}

TEST_F(Drawing, RotationLeavesTheCallersMatrixAndBlackIsTransparent) {
    Image image(4, 4, 0x00FF00);
    image.At(1, 1) = 0x000000;
    const Sprite sprite = Load(image);
    Window.PrepareFrame();
    // Moves the matrix away from identity, so that a draw which reset it instead of restoring it
    // would be noticed.
    glTranslatef(50, 60, 0);
    GLfloat before[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    glColor3f(1, 1, 1);
    TGame::DrawSprite(Sprite(), 10, 10); // never loaded: size 0, draws nothing
    TGame::DrawSpriteRotated(sprite, 0, 0, 33);
    GLfloat after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) {
        // The comparison is exact on purpose: undoing a turn of 33 degrees by turning back could
        // leave rounding errors, while a saved and restored matrix has none.
        EXPECT_EQ(before[i], after[i]) << i;
    }
    // Drawn on top of red, the transparent pixel shows the red beneath.
    Window.PrepareFrame();
    // The rectangle has no texture coordinates, so with texturing on it could take its colour from
    // the bound texture instead of being plain red.
    glDisable(GL_TEXTURE_2D);
    glColor3f(1, 0, 0);
    glRecti(0, 0, 50, 50);
    glEnable(GL_TEXTURE_2D);
    // The current colour stays set between draws, and red would tint the sprite where the texture
    // is multiplied by it.
    glColor3f(1, 1, 1);
    TGame::DrawSprite(sprite, 10, 10);
    // The sprite starts at (10, 10), so its black pixel (1, 1) lands on (11, 11).
    EXPECT_TRUE(Near(Window.Pixel(11, 11), 0xFF0000)) << Show(Window.Pixel(11, 11));
    EXPECT_TRUE(Near(Window.Pixel(12, 11), 0x00FF00)) << Show(Window.Pixel(12, 11));
    EXPECT_TRUE(Near(Window.Pixel(10, 10), 0x00FF00));
    EXPECT_TRUE(Near(Window.Pixel(14, 10), 0xFF0000)) << "beyond the 4 pixels";
}

// A font of 10 x 5 cells of 12 x 14, each cell filled with its own colour.
constexpr int CellW = 12;
constexpr int CellH = 14;
// Columns differ by 20 in red and rows by 40 in green. Both are more than twice the tolerance of
// Near, so a pixel can match only one cell.
std::uint32_t CellColour(int column, int row) {
    return static_cast<std::uint32_t>(40 + column * 20) << 16 |
           static_cast<std::uint32_t>(50 + row * 40) << 8 | 0xC8u;
}

// The base fixture has already opened the window when this constructor runs, so the font can be
// loaded here. Each test starts with the grid built and a fresh frame.
class Text : public Drawing {
  protected:
    Text() {
        Image font(10 * CellW, 5 * CellH);
        for (int y = 0; y < font.Height; ++y) {
            for (int x = 0; x < font.Width; ++x) {
                font.At(x, y) = CellColour(x / CellW, y / CellH);
            }
        }
        TGame::MakeSpriteGrid(Load(font), 0, 0, CellW, CellH, Grid);
        Window.PrepareFrame();
    }
    // The cell of the glyph that covers screen (x, y), or (-1, -1) for background.
    std::pair<int, int> CellAt(int x, int y) const {
        const Rgba pixel = Window.Pixel(x, y);
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 10; ++column) {
                if (Near(pixel, CellColour(column, row))) {
                    return {column, row};
                }
            }
        }
        return {-1, -1};
    }
    SpriteGrid Grid;
};

// Equals what CellAt returns when no cell colour matches; black is never near one, as red starts
// at 40.
const std::pair<int, int> Background{-1, -1};

TEST_F(Text, TwoGlyphsSitTenPixelsApartAndOverlapByTwo) {
    // Glyphs are 12 wide but advance by 10: a covers x 100 to 111, and b covers 110 to 121. Both
    // cover y 50 to 63.
    TGame::DrawText(Grid, 100, 50, "ab");
    const std::pair<int, int> a{0, 0};
    const std::pair<int, int> b{1, 0};
    EXPECT_EQ(CellAt(100, 50), a);
    EXPECT_EQ(CellAt(109, 63), a);
    EXPECT_EQ(CellAt(110, 50), b) << "b drawn over the last two columns of a";
    EXPECT_EQ(CellAt(121, 63), b);
    EXPECT_EQ(CellAt(122, 50), Background);
    EXPECT_EQ(CellAt(99, 50), Background);
    EXPECT_EQ(CellAt(105, 49), Background);
    EXPECT_EQ(CellAt(105, 64), Background);
    const std::vector<std::uint8_t> lower = Window.Pixels();

    Window.PrepareFrame();
    TGame::DrawText(Grid, 100, 50, "AB");
    EXPECT_EQ(Window.Pixels(), lower) << "capitals draw the same glyphs";
}

TEST_F(Text, EveryCharacterDrawsItsCell) {
    // The string is in the font's cell order, ten to a row. The digit 0 has index 26 and so sits
    // at column 6, row 2. All 50 glyphs take about 500 pixels and fit on one line.
    const std::string glyphs = "abcdefghijklmnopqrstuvwxyz0123456789!?.,:-@\"'()&*%";
    TGame::DrawText(Grid, 0, 100, glyphs);
    Window.SaveShot("text_glyphs");
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const std::pair<int, int> cell{static_cast<int>(i % 10), static_cast<int>(i / 10)};
        // Five pixels into the advance is clear of the overlap on both sides: the previous glyph
        // ends at offset 1 and the next begins at offset 10.
        EXPECT_EQ(CellAt(static_cast<int>(i) * 10 + 5, 107), cell) << glyphs[i];
    }
    // Characters without a glyph show as "a"; a space advances without drawing.
    Window.PrepareFrame();
    // The byte 0xE9 is negative where char is signed, so it also checks that the lookup copes with
    // values outside ASCII. The space after it ends the hex escape as well as being a character of
    // the text.
    TGame::DrawText(Grid, 0, 200, "#/\xE9 x");
    const std::pair<int, int> a{0, 0};
    const std::pair<int, int> x{3, 2};
    EXPECT_EQ(CellAt(5, 207), a);
    EXPECT_EQ(CellAt(15, 207), a);
    EXPECT_EQ(CellAt(25, 207), a);
    EXPECT_EQ(CellAt(35, 207), Background);
    EXPECT_EQ(CellAt(45, 207), x);
}

TEST_F(Text, CentringCountsTheFullAdvanceOfEveryCharacter) {
    // Five characters count as 50 wide, so the text starts at 400 - 25 = 375, and half of 14 puts
    // its top at 293. The last glyph starts at 415 and is drawn to 426, past the counted width.
    TGame::DrawTextCentred(Grid, 400, 300, "hello");
    const std::pair<int, int> h{7, 0};
    const std::pair<int, int> o{4, 1};
    EXPECT_EQ(CellAt(375, 293), h);
    EXPECT_EQ(CellAt(374, 293), Background);
    EXPECT_EQ(CellAt(375, 292), Background);
    EXPECT_EQ(CellAt(426, 306), o);
    EXPECT_EQ(CellAt(427, 306), Background);
    EXPECT_EQ(CellAt(426, 307), Background);

    // Trailing spaces draw nothing but still count: 3 characters are 30 wide.
    Window.PrepareFrame();
    // The width of 30 puts the start at 400 - 15 = 385. Without the trailing spaces it would be
    // 395.
    TGame::DrawTextCentred(Grid, 400, 300, "a  ");
    EXPECT_EQ(CellAt(385, 293), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(CellAt(384, 293), Background);

    Window.PrepareFrame();
    // Blank and empty strings must leave the frame wholly black, so both are drawn before the one
    // check.
    TGame::DrawTextCentred(Grid, 400, 300, "   ");
    TGame::DrawText(Grid, 400, 300, "");
    EXPECT_EQ(Colours(Window), std::vector<std::uint8_t>(800 * 600 * 4, 0));
}

} // namespace
