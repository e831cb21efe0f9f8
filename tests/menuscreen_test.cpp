// The main menu: its tree and captions, what choosing items does, the keys, the animation
// clock, and (in a window, on the generated data) races started, paused and left, the help
// page and the caption above the line.
#include "common/DataSet.h"
#include "menus/ScreenMenu.h"
#include "race/ScreenGame.h"
#include "support/TestSupport.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A game with chosen options, the menu screen made as the story makes it, not loaded.
class MenuLogicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject.Fullscreen = true;
        GameObject.SoundOn = false;
        GameObject.MusicOn = true;
        Game = &GameObject;
        Screen = std::make_unique<TMenuScreen>();
    }
    void TearDown() override {
        Screen.reset();
        Game = nullptr;
    }

    TMenus& Menus() { return *Screen->Menus; }
    TMenu& Top(int slot) { return *Menus().Root->Item(slot); }
    std::string Shown() { return Menus().Current->Parent->Caption; }

    TGame GameObject;
    std::unique_ptr<TMenuScreen> Screen;
};

std::vector<std::string> Captions(const TMenu& menu) {
    std::vector<std::string> captions;
    for (int slot = 1; slot <= MenuSlots && menu.Item(slot) != nullptr; ++slot) {
        captions.push_back(menu.Item(slot)->Caption);
    }
    return captions;
}

} // namespace

TEST_F(MenuLogicTest, TreeAndCaptionsShowTheOptionsInForce) {
    EXPECT_EQ(MenuScreen, Screen.get());
    const TMenu& root = *Menus().Root;
    EXPECT_EQ(root.Caption, "Menu");
    EXPECT_EQ(Captions(root),
              (std::vector<std::string>{"Start", "Options", "Help", "Credits", "Exit"}));
    EXPECT_EQ(Menus().Current, &Top(1));
    const TMenu& start = Top(1);
    ASSERT_EQ(Captions(start).size(), static_cast<std::size_t>(MenuTrackCount));
    for (int track = 1; track <= MenuTrackCount; ++track) {
        const TMenu& item = *start.Item(track);
        EXPECT_EQ(item.Caption, "Track " + std::to_string(track));
        EXPECT_EQ(item.Locked, MenuLocked);
        EXPECT_EQ(Captions(item), (std::vector<std::string>{"Continue", "Exit"}));
    }
    EXPECT_EQ(Captions(Top(2)), (std::vector<std::string>{"Full screen", "No sound", "Music"}));
    EXPECT_EQ(Captions(Top(3)), std::vector<std::string>{""});
    EXPECT_EQ(Captions(Top(4)), std::vector<std::string>{""});
    EXPECT_TRUE(Captions(Top(5)).empty());
}

TEST_F(MenuLogicTest, OptionsFlipTheirFlagAndCaptionBothWays) {
    const struct {
        int Slot;
        bool TGame::*Flag;
        const char* Other;
        const char* Back;
    } cases[] = {
        {1, &TGame::Fullscreen, "Window", "Full screen"},
        {2, &TGame::SoundOn, "Sound", "No sound"},
        {3, &TGame::MusicOn, "No music", "Music"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Back);
        TMenu& item = *Top(2).Item(c.Slot);
        const bool before = GameObject.*c.Flag;
        Menus().Current = &item;
        Menus().Choose();
        EXPECT_EQ(item.Caption, c.Other);
        EXPECT_EQ(GameObject.*c.Flag, !before);
        Menus().Choose();
        EXPECT_EQ(item.Caption, c.Back);
        EXPECT_EQ(GameObject.*c.Flag, before);
        EXPECT_EQ(Menus().Current, &item);
    }
    // Only the option chosen changes: the others were restored above.
    EXPECT_TRUE(GameObject.Fullscreen);
    EXPECT_FALSE(GameObject.SoundOn);
    EXPECT_TRUE(GameObject.MusicOn);
}

TEST_F(MenuLogicTest, ExitAtTheTopQuitsAndOnlyThere) {
    for (int i = 0; i < 4; ++i) {
        Screen->KeyPressed(KeyDown);
    }
    ASSERT_EQ(Menus().Current, &Top(5));
    Screen->KeyPressed(KeyDown); // no wrap-around to "Start"
    EXPECT_EQ(Menus().Current, &Top(5));
    EXPECT_FALSE(GameObject.QuitRequested);
    Screen->KeyPressed(KeyReturn);
    EXPECT_TRUE(GameObject.QuitRequested);
    EXPECT_EQ(Menus().Current, &Top(5));

    // A track's "Exit" does not quit.
    GameObject.QuitRequested = false;
    Menus().Current = Top(1).Item(2)->Item(2);
    Menus().Choose();
    EXPECT_FALSE(GameObject.QuitRequested);
}

TEST_F(MenuLogicTest, KeysMoveChooseAndGoBack) {
    // Options, then its second item, then back with escape; a and z do nothing.
    Screen->KeyPressed(KeyRight);
    Screen->KeyPressed(KeyA);
    Screen->KeyPressed(KeyZ);
    EXPECT_EQ(Menus().Current, &Top(2));
    Screen->KeyPressed(KeySpace);
    EXPECT_EQ(Shown(), "Options");
    Screen->KeyPressed(KeyDown);
    Screen->KeyPressed(KeyUp);
    Screen->KeyPressed(KeyUp);
    Screen->KeyPressed(KeyLeft);
    EXPECT_EQ(Menus().Current, Top(2).Item(1));
    Screen->KeyPressed(KeyEscape);
    EXPECT_EQ(Menus().Current, &Top(2));

    // Help: choosing and browsing do nothing on the page, escape returns to "Help".
    Screen->KeyPressed(KeyDown);
    Screen->KeyPressed(KeyReturn);
    EXPECT_EQ(Shown(), "Help");
    Screen->KeyPressed(KeyReturn);
    Screen->KeyPressed(KeyDown);
    EXPECT_EQ(Shown(), "Help");
    Screen->KeyPressed(KeyEscape);
    EXPECT_EQ(Menus().Current, &Top(3));
}

TEST_F(MenuLogicTest, TrackExitWithoutARaceReturnsToStart) {
    ASSERT_EQ(RaceScreen, nullptr);
    Menus().Current = Top(1).Item(4)->Item(2);
    Screen->KeyPressed(KeyEscape); // locked: the pause menu cannot be left this way
    EXPECT_EQ(Shown(), "Track 4");
    Screen->KeyPressed(KeyReturn);
    EXPECT_EQ(RaceScreen, nullptr);
    EXPECT_EQ(Menus().Current, &Top(1));
    EXPECT_EQ(GameObject.CurrentScreen, nullptr);
}

TEST_F(MenuLogicTest, TickWrapsWithoutAJumpInTheAnimations) {
    for (int i = 0; i < 255; ++i) {
        Screen->Update();
    }
    EXPECT_EQ(Screen->Tick, 255);
    Screen->Update();
    EXPECT_EQ(Screen->Tick, 0);

    // The step from 255 to 0 must be no larger than any step within the cycle.
    const auto angleStep = [](float a, float b) {
        const float d = std::fmod(std::fabs(b - a), 360.0f);
        return std::fmin(d, 360.0f - d);
    };
    float scaleMax = 0, angleMax = 0, rockMax = 0;
    int swayMax = 0;
    for (int t = 0; t < 255; ++t) {
        const auto a = static_cast<std::uint8_t>(t), b = static_cast<std::uint8_t>(t + 1);
        scaleMax = std::fmax(scaleMax, std::fabs(PreviewScale(b) - PreviewScale(a)));
        angleMax = std::fmax(angleMax, angleStep(PreviewAngle(a), PreviewAngle(b)));
        rockMax = std::fmax(rockMax, std::fabs(SelectorRock(b) - SelectorRock(a)));
        swayMax = std::max(swayMax, std::abs(SelectorSway(b) - SelectorSway(a)));
        EXPECT_GE(PreviewScale(a), 1.1f - 1e-6f);
        EXPECT_LE(PreviewScale(a), 1.5f + 1e-6f);
        EXPECT_LE(std::abs(SelectorSway(a)), 4);
    }
    EXPECT_LE(std::fabs(PreviewScale(0) - PreviewScale(255)), scaleMax + 1e-6f);
    EXPECT_LE(angleStep(PreviewAngle(255), PreviewAngle(0)), angleMax + 1e-4f);
    EXPECT_LE(std::fabs(SelectorRock(0) - SelectorRock(255)), rockMax + 1e-6f);
    EXPECT_LE(std::abs(SelectorSway(0) - SelectorSway(255)), swayMax);
    EXPECT_FLOAT_EQ(PreviewScale(0), 1.5f);
    EXPECT_FLOAT_EQ(PreviewScale(64), 1.1f);
    EXPECT_EQ(SelectorSway(0), 4);
}

TEST(MenuPages, HelpAndCreditsLines) {
    const std::vector<int> keyLines = {4, 5, 6, 7, 8, 9};
    EXPECT_STREQ(HelpLines[0], "Drive your car to the finish line.");
    EXPECT_STREQ(HelpLines[3], "");
    EXPECT_STREQ(HelpLines[5], "Z .................. Break (reverse)");
    const char* const roles[] = {"Design", "Programming", "Graphics", "Music", "Maps", "Testing"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(std::strlen(HelpLines[keyLines[i]]), 36u) << HelpLines[keyLines[i]];
        const std::string line = CreditsLines[i];
        EXPECT_EQ(line.size(), 36u) << line;
        EXPECT_EQ(line.rfind(std::string(roles[i]) + " ..", 0), 0u) << line;
        const std::size_t name = line.find_first_not_of('.', std::strlen(roles[i]) + 1);
        EXPECT_EQ(line[name], ' ') << line;
        EXPECT_NE(line[name + 1], ' ') << line;
    }
    // The music is rendered with a soundfont of someone else's, which its licence asks us
    // to name.
    EXPECT_NE(std::string(CreditsLines[3]).find("timgm6mb (GPL-2)"), std::string::npos);
    EXPECT_STREQ(CreditsLines[6], "");
    EXPECT_STREQ(CreditsLines[7], "");
    EXPECT_STREQ(CreditsLines[8], "Contact email");
    EXPECT_NE(std::string(CreditsLines[9]).find("@example."), std::string::npos);
}

// ---------------------------------------------------------------------------------------
// In a window, on the generated data.

namespace {

class MenuWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Game = &GameObject;
        Screen = std::make_unique<TMenuScreen>();
        GameObject.SetScreen(Screen.get());
    }
    void TearDown() override {
        FreeRaceScreen();
        Screen.reset();
        Game = nullptr;
    }

    TMenus& Menus() { return *Screen->Menus; }
    std::string Shown() { return Menus().Current->Parent->Caption; }
    void Keys(std::initializer_list<GameKey> keys) {
        for (const GameKey key : keys) {
            Game->CurrentScreen->KeyPressed(key);
        }
    }
    // Draws one frame of the menu and reads it back.
    std::vector<std::uint8_t> Frame(const std::string& shot) {
        Window.PrepareFrame();
        Screen->Draw();
        Window.SaveShot(shot);
        return Window.Pixels();
    }

    TGame GameObject;
    TestWindow Window;
    ScopedCurrentDir InData{DataDir()};
    std::unique_ptr<TMenuScreen> Screen;
};

bool Lit(const std::vector<std::uint8_t>& rgba, int x, int y) {
    const std::uint8_t* p = &rgba[static_cast<std::size_t>(y * 800 + x) * 4];
    return p[0] + p[1] + p[2] > 120;
}

// The leftmost and rightmost lit columns within x0..x1 over the rows y0..y1; -1 if none.
std::pair<int, int> LitSpan(const std::vector<std::uint8_t>& rgba, int x0, int x1, int y0, int y1) {
    std::pair<int, int> span{-1, -1};
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (Lit(rgba, x, y)) {
                span.first = span.first < 0 ? x : std::min(span.first, x);
                span.second = std::max(span.second, x);
            }
        }
    }
    return span;
}

} // namespace

TEST_F(MenuWindowTest, RacesStartPauseContinueAndExit) {
    ASSERT_TRUE(Screen->Loaded);
    EXPECT_EQ(SelectedTrack, 1);
    // Start, then Track 3 chosen before any frame is drawn: the race is on track 3.
    Keys({KeyReturn, KeyRight, KeyRight, KeyReturn});
    EXPECT_EQ(SelectedTrack, 3);
    ASSERT_NE(RaceScreen, nullptr);
    EXPECT_EQ(GameObject.CurrentScreen, RaceScreen);
    EXPECT_TRUE(RaceScreen->Loaded);
    EXPECT_EQ(Menus().Current->Caption, "Continue");
    EXPECT_EQ(Shown(), "Track 3");

    // Paused: back in the menu, escape cannot leave the pause menu, "Continue" resumes the
    // same race.
    TGameScreen* const race = RaceScreen;
    GameObject.SetScreen(GetMenuScreen());
    EXPECT_EQ(GameObject.CurrentScreen, Screen.get());
    Keys({KeyEscape});
    EXPECT_EQ(Shown(), "Track 3");
    Keys({KeyReturn});
    EXPECT_EQ(GameObject.CurrentScreen, race);
    EXPECT_EQ(RaceScreen, race);

    // A race that has ended released itself: "Continue" starts a new one on the same track.
    GameObject.SetScreen(GetMenuScreen());
    FreeRaceScreen();
    Keys({KeyReturn});
    ASSERT_NE(RaceScreen, nullptr);
    EXPECT_EQ(GameObject.CurrentScreen, RaceScreen);
    EXPECT_EQ(SelectedTrack, 3);

    // "Exit" releases the race and returns to the top with "Start" selected.
    GameObject.SetScreen(GetMenuScreen());
    Keys({KeyDown, KeyReturn});
    EXPECT_EQ(RaceScreen, nullptr);
    EXPECT_EQ(GameObject.CurrentScreen, Screen.get());
    EXPECT_EQ(Menus().Current, Menus().Root->Item(1));
}

TEST_F(MenuWindowTest, BandsFilledAfterTheFirstFrameMatchTheBlendedOnes) {
    // The first frame blends the side bands; later ones fill them with the colour read
    // back. Both show the same pixels, and leave blending on and the colour white.
    const std::vector<std::uint8_t> blended = Frame("menu_bands_blended");
    const std::vector<std::uint8_t> filled = Frame("menu_bands_filled");
    EXPECT_TRUE(blended == filled);
    const std::uint8_t* band = &filled[static_cast<std::size_t>(300 * 800 + 50) * 4];
    EXPECT_GT(band[0], 0);
    EXPECT_LT(band[0], 60);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(std::vector<GLfloat>(colour, colour + 4),
              (std::vector<GLfloat>{1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST_F(MenuWindowTest, DrawingTheTrackListLoadsThePreviewOfTheSelection) {
    Keys({KeyReturn, KeyRight});
    EXPECT_EQ(SelectedTrack, 1); // browsing alone loads nothing
    Frame("menu_tracks");
    EXPECT_EQ(SelectedTrack, 2);
    EXPECT_GT(Screen->Preview.Width, 0);
    // Once loaded it stays: a reload would bring a new texture, as the old one is freed
    // only after the new one is made.
    const std::uint32_t texture = Screen->Preview.Texture;
    Screen->Tick = 40; // turned and shrunk a little, for the shot
    Frame("menu_tracks_again");
    EXPECT_EQ(Screen->Preview.Texture, texture);
    EXPECT_EQ(GameObject.CurrentScreen, Screen.get());
}

TEST_F(MenuWindowTest, AMissingOrEmptyPreviewShowsNoneAndTheFrameGoesOn) {
    ASSERT_NE(Screen->Preview.Texture, 0u);
    // Track 4's preview is an empty file, track 5's is missing.
    const std::string dir = MakeTempDir("woolrun-preview");
    WriteFileBytes(dir + "/" + DataSet::PreviewFile(4), {});
    Keys({KeyReturn});
    ASSERT_EQ(Shown(), "Start");
    for (const int track : {4, 5}) {
        SCOPED_TRACE(track);
        // The preview is loaded while the frame is drawn, from where the files are.
        Menus().Current = Menus().Root->Item(1)->Item(track);
        std::vector<std::uint8_t> frame;
        {
            ScopedCurrentDir inOther(dir);
            frame = Frame("menu_no_preview_" + std::to_string(track));
        }
        EXPECT_EQ(SelectedTrack, track);
        EXPECT_EQ(Screen->Preview.Texture, 0u);
        EXPECT_EQ(Screen->Preview.Width, 0);
        // Nothing where the preview turns, not the last track's map; the track's name
        // below it and the caption above the line, drawn after it, are there.
        EXPECT_EQ(LitSpan(frame, 330, 470, 290, 410).first, -1);
        EXPECT_NE(LitSpan(frame, 300, 500, 454, 467).first, -1);
        EXPECT_NE(LitSpan(frame, 300, 500, 214, 227).first, -1);
    }
}

TEST_F(MenuWindowTest, PageLinesStandWhereTheyBelong) {
    const struct {
        const char* Caption;
        int Downs;
        const std::array<const char*, PageLineCount>& Lines;
    } pages[] = {{"Help", 2, HelpLines}, {"Credits", 3, CreditsLines}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.Caption);
        Menus().Current = Menus().Root->Item(1 + page.Downs);
        Keys({KeyReturn});
        ASSERT_EQ(Shown(), page.Caption);
        const std::vector<std::uint8_t> frame = Frame(std::string("menu_") + page.Caption);
        for (int i = 0; i < PageLineCount; ++i) {
            SCOPED_TRACE(page.Lines[i]);
            const int y = 280 + 20 * i;
            const int width = 10 * static_cast<int>(std::strlen(page.Lines[i]));
            const std::pair<int, int> span = LitSpan(frame, 100, 700, y - 7, y + 7);
            if (width == 0) {
                EXPECT_EQ(span.first, -1) << "a blank line shows something";
                continue;
            }
            // The cells run from 400 - width / 2 to 2 pixels past the last advance. The
            // first glyph of each line is a wide one; the last may be as narrow as a full
            // stop, so only its cell is known.
            const int left = 400 - width / 2;
            EXPECT_NEAR(span.first, left, 3);
            EXPECT_GE(span.second, left + width - 10);
            EXPECT_LE(span.second, left + width + 2);
        }
        Keys({KeyEscape});
    }
}

TEST_F(MenuWindowTest, CaptionOfTheMenuOnShowStandsAboveTheLine) {
    const auto check = [&](const std::string& shot, const std::string& caption) {
        SCOPED_TRACE(caption);
        ASSERT_EQ(Shown(), caption);
        const std::vector<std::uint8_t> frame = Frame(shot);
        // One and a half times as wide, centred on x 399, its cells from y 213 to 227.
        const double half = 1.5 * 10 * caption.size() / 2;
        const std::pair<int, int> span = LitSpan(frame, 300, 500, 214, 227);
        EXPECT_NEAR(span.first, 399 - half, 4);
        EXPECT_NEAR(span.second, 399 + half, 6);
        // The line below it, in its own colour.
        for (const int x : {362, 400, 438}) {
            const std::array<std::uint8_t, 4> line = Window.Pixel(x, 235);
            EXPECT_EQ(line[0], 0);
            EXPECT_NEAR(line[1], 88, 8);
            EXPECT_NEAR(line[2], 88, 8);
        }
        EXPECT_FALSE(Lit(frame, 400, 232));
    };
    check("menu_top", "Menu");
    Menus().Current = Menus().Root->Item(1)->Item(2)->Item(1);
    check("menu_pause", "Track 2");
}

// ---------------------------------------------------------------------------------------
// Redrawing only what moved, as the game's own frames do where the swap keeps the last
// frame: every frame of a walk through the pages equals the same frame drawn whole.

namespace {

struct MenuStep {
    std::vector<GameKey> Keys;
    int Ticks = 1;
    bool OnlyTheSelectorMoves = false; // a key that must not cost a whole frame
};

// The walk: idle on the top page, the selector moved up and down the pages, the options
// flipped, the track list with its turning preview and a preview loaded while drawing,
// the help page, a tick-less frame and a jump of several ticks.
const std::vector<MenuStep>& MenuWalk() {
    static const std::vector<MenuStep> walk = [] {
        std::vector<MenuStep> steps;
        const auto idle = [&](int frames, int ticks = 1) {
            for (int i = 0; i < frames; ++i) {
                steps.push_back({{}, ticks});
            }
        };
        idle(12);
        steps.push_back({{KeyDown}, 1, true});
        idle(6);
        steps.push_back({{KeyDown, KeyDown}, 1, true}); // two rows in one frame
        idle(2);
        steps.push_back({{KeyUp}, 1, true});
        steps.push_back({{KeyUp}, 0, true}); // without a tick
        idle(2);
        steps.push_back({{KeyReturn}, 1}); // Options
        idle(4);
        steps.push_back({{KeyDown}, 1, true});
        idle(2);
        steps.push_back({{KeyUp}, 1, true});
        idle(2);
        steps.push_back({{KeyReturn}, 1}); // full screen flipped: the caption changes
        idle(4);
        steps.push_back({{KeyDown, KeyReturn}, 1}); // sound flipped
        idle(3, 0);
        steps.push_back({{KeyEscape, KeyUp}, 1});
        steps.push_back({{KeyReturn}, 1}); // the track list
        idle(10);
        steps.push_back({{KeyRight}, 1}); // the next preview loads while drawing
        idle(10, 3);
        steps.push_back({{KeyEscape, KeyDown, KeyDown}, 1});
        steps.push_back({{KeyReturn}, 1}); // help
        idle(4);
        steps.push_back({{KeyEscape}, 1});
        idle(30, 5);
        return steps;
    }();
    return walk;
}

struct WalkedFrame {
    std::vector<std::uint8_t> Pixels;
    TScreenArea Area;
};

// The walk in a fresh menu, each frame drawn by the game and read back before the swap.
std::vector<WalkedFrame> WalkTheMenu(TestWindow& window, bool swapKeepsFrame) {
    TGame game;
    game.Fullscreen = false;
    game.SoundOn = true;
    game.MusicOn = true;
    game.SwapKeepsFrame = swapKeepsFrame;
    Game = &game;
    std::vector<WalkedFrame> frames;
    {
        const ScopedCurrentDir inData(DataDir());
        auto screen = std::make_unique<TMenuScreen>();
        game.SetScreen(screen.get());
        for (const MenuStep& step : MenuWalk()) {
            for (const GameKey key : step.Keys) {
                screen->KeyPressed(key);
            }
            for (int tick = 0; tick < step.Ticks; ++tick) {
                screen->Update();
            }
            game.DrawFrame();
            frames.push_back({window.Pixels(), game.LastFrameArea});
            SDL_GL_SwapBuffers();
        }
        game.SetScreen(nullptr);
    }
    Game = nullptr;
    return frames;
}

std::int64_t PixelsApart(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::int64_t apart = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
        apart += std::memcmp(&a[i], &b[i], 3) != 0 ? 1 : 0;
    }
    return apart;
}

} // namespace

TEST(MenuRedraw, TheSwapOnThisRendererKeepsTheFrameAndTheProbeLeavesNoTrace) {
    TestWindow window;
    ASSERT_TRUE(SwapKeepsBackBuffer()) << "Mesa's software renderer copies at the swap";
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    GLfloat clear[4] = {1, 1, 1, 1};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(std::vector<GLfloat>(clear, clear + 4), (std::vector<GLfloat>{0, 0, 0, 1}));
    const std::vector<std::uint8_t> pixels = window.Pixels();
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), 800 * 600 * 3);
}

TEST(MenuRedraw, FramesRedrawnWhereTheyMovedEqualWholeFrames) {
    TestWindow window;
    const std::vector<WalkedFrame> whole = WalkTheMenu(window, false);
    const std::vector<WalkedFrame> kept = WalkTheMenu(window, true);
    ASSERT_EQ(whole.size(), kept.size());
    std::size_t partial = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_TRUE(whole[i].Area.IsWhole());
        EXPECT_EQ(PixelsApart(whole[i].Pixels, kept[i].Pixels), 0);
        if (!kept[i].Area.IsWhole()) {
            ++partial;
            // The selector and the preview are small beside the screen.
            EXPECT_LT(kept[i].Area.Pixels(), 800 * 600 / 5);
        }
    }
    // Only frames after a key that changes more than the selector's place, the first one
    // and a preview load are drawn whole.
    EXPECT_GT(partial, whole.size() * 3 / 4);
    for (std::size_t i = 0; i < MenuWalk().size(); ++i) {
        if (MenuWalk()[i].OnlyTheSelectorMoves) {
            EXPECT_FALSE(kept[i].Area.IsWhole()) << "frame " << i;
        }
    }
}

TEST(MenuRedraw, AreasOfTurnedSprites) {
    // Upright: the sprite's own box and a pixel around it.
    const TScreenArea upright = TurnedSpriteArea(400, 300, 256, 32, 0.0f, 1.0f);
    EXPECT_EQ(upright.Left, 271);
    EXPECT_EQ(upright.Top, 283);
    EXPECT_EQ(upright.Width, 258);
    EXPECT_EQ(upright.Height, 34);
    // A quarter turn swaps the sides; a scale grows them about the centre.
    const TScreenArea turned = TurnedSpriteArea(400, 300, 256, 32, 90.0f, 0.5f);
    EXPECT_EQ(turned.Width, 18);
    EXPECT_EQ(turned.Height, 130);
    // Clipping and joining.
    EXPECT_TRUE(ClipToScreen({-10, -10, 5, 5}).IsEmpty());
    const TScreenArea joined = Union({10, 10, 5, 5}, {20, 0, 5, 5});
    EXPECT_EQ(joined.Left, 10);
    EXPECT_EQ(joined.Top, 0);
    EXPECT_EQ(joined.Width, 15);
    EXPECT_EQ(joined.Height, 15);
    EXPECT_EQ(Union(TScreenArea::None(), joined).Width, 15);
}
