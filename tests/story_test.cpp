// The story page: its text, the scrolling of the column, and the hand-over to the menu
// after its time or at a key.
#include "menus/ScreenMenu.h"
#include "screens/ScreenStory.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A game, a window and the generated data, so the menu the story makes can load.
class StoryTest : public ::testing::Test {
  protected:
    void SetUp() override { Game = &GameObject; }
    void TearDown() override {
        Game->CurrentScreen = nullptr;
        FreeMenuScreen();
        Game = nullptr;
    }

    TGame GameObject;
    TestWindow Window;
    ScopedCurrentDir InData{DataDir()};
};

// How many pixels of the rectangle are not black.
int LitPixels(const std::vector<std::uint8_t>& rgba, int x0, int y0, int x1, int y1) {
    int lit = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = &rgba[static_cast<std::size_t>(y * 800 + x) * 4];
            lit += (p[0] | p[1] | p[2]) > 40 ? 1 : 0;
        }
    }
    return lit;
}

} // namespace

TEST(StoryText, LinesFitTheColumnAndEndOnTheQuestion) {
    for (int i = 0; i < StoryLineCount; ++i) {
        SCOPED_TRACE(i);
        const std::string line = StoryLines[i];
        ASSERT_FALSE(line.empty());
        EXPECT_LE(line.size(), 36u);
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
        for (std::size_t k = 0; k < line.size(); ++k) {
            const char c = line[k];
            const bool last = i == StoryLineCount - 1 && k == line.size() - 1;
            const bool allowed =
                std::isalpha(static_cast<unsigned char>(c)) || c == ' ' || c == '.' || c == ',';
            EXPECT_TRUE(last ? c == '?' : allowed) << "'" << c << "' in: " << line;
        }
        if (i < StoryLineCount - 1) {
            EXPECT_GT(line.size(), 17u) << "the last line must be the shortest";
        }
    }
    EXPECT_EQ(std::strlen(StoryLines[StoryLineCount - 1]), 17u);
}

TEST(StoryText, ColumnStandsStillThenRisesOneUnitEverySevenTicks) {
    const struct {
        std::int32_t Tick;
        std::int32_t Offset;
    } cases[] = {{0, 0},    {400, 0},  {401, 0},  {406, 0},
                 {407, -1}, {413, -1}, {414, -2}, {4620, -602}};
    for (const auto& c : cases) {
        EXPECT_EQ(StoryScroll(c.Tick), c.Offset) << "tick " << c.Tick;
    }
}

TEST_F(StoryTest, HandsOverOnTick4621NotBefore) {
    TStoryScreen story;
    Game->SetScreen(&story);
    ASSERT_TRUE(story.Loaded);
    for (int tick = 1; tick <= StoryLastTick; ++tick) {
        story.Update();
    }
    EXPECT_EQ(Game->CurrentScreen, &story);
    EXPECT_EQ(story.Tick, 4620);
    story.Update();
    ASSERT_NE(MenuScreen, nullptr);
    EXPECT_EQ(Game->CurrentScreen, MenuScreen);
    EXPECT_TRUE(MenuScreen->Loaded);
    EXPECT_EQ(MenuScreen->Menus->Current->Caption, "Start");
}

TEST_F(StoryTest, AnyGameKeyHandsOverAtOnceToTheOneMenu) {
    TMenuScreen* menu = nullptr;
    for (int index = 0; index < GameKeyCount; ++index) {
        const auto key = static_cast<GameKey>(index);
        SCOPED_TRACE(index);
        {
            TStoryScreen story;
            Game->SetScreen(&story);
            story.KeyPressed(key);
            ASSERT_NE(MenuScreen, nullptr);
            EXPECT_EQ(Game->CurrentScreen, MenuScreen);
            EXPECT_TRUE(MenuScreen->Loaded);
            if (menu == nullptr) {
                menu = MenuScreen;
            }
            EXPECT_EQ(MenuScreen, menu) << "a second menu was made";
        }
        // The story has gone; the menu it handed over to is still the one on show.
        EXPECT_EQ(MenuScreen, menu);
        EXPECT_TRUE(MenuScreen->Loaded);
    }
    FreeMenuScreen();
    EXPECT_EQ(MenuScreen, nullptr);
}

TEST_F(StoryTest, PictureStaysWhileTheColumnScrolls) {
    TStoryScreen story;
    Game->SetScreen(&story);
    ASSERT_GT(story.Story.Width, 0);
    const int pictureRight = 15 + 3 * story.Story.Width;
    const int pictureBottom = 12 + 3 * story.Story.Height;

    Window.PrepareFrame();
    story.Draw();
    const std::vector<std::uint8_t> first = Window.Pixels();
    Window.SaveShot("story_first");
    // Line 0 centred at screen y 90, 28 pixels high at twice the size.
    EXPECT_GT(LitPixels(first, 100, 77, 700, 103), 0);

    story.Tick = StoryLastTick;
    Window.PrepareFrame();
    story.Draw();
    const std::vector<std::uint8_t> last = Window.Pixels();
    Window.SaveShot("story_last");
    // The column passes over the picture as it scrolls, but never over its two ends: the
    // widest line, 36 characters, covers screen x 40 to 764 at twice the size.
    for (int y = 12; y < pictureBottom; ++y) {
        for (const int x0 : {15, 766}) {
            for (int x = x0; x < std::min(x0 + 17, pictureRight); ++x) {
                const std::size_t i = static_cast<std::size_t>(y * 800 + x) * 4;
                ASSERT_EQ(first[i] + first[i + 1] + first[i + 2],
                          last[i] + last[i + 1] + last[i + 2])
                    << "picture moved at " << x << ", " << y;
            }
        }
    }
    EXPECT_GT(LitPixels(first, 15, 12, 32, pictureBottom), 0) << "nothing to compare";
    // The characters' picture, centred at screen y 216 by now, has come into view.
    EXPECT_GT(LitPixels(last, 200, 200, 600, 232), 0);
}
