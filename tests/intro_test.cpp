// The intro's timeline: stage lengths and the wrap, the sounds of stage 4, the car's path
// and spin, the title's drop, and which keys lead on to the story.
#include "menus/ScreenMenu.h"
#include "screens/ScreenIntro.h"
#include "screens/ScreenStory.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <vector>

namespace {

// Both ends count when the span divides evenly by the step: from 0 to 50 by 5 gives 11 values. The
// step must be positive, or the loop would not move towards its end; a start past the end gives an
// empty list.
std::vector<std::int32_t> Range(std::int32_t from, std::int32_t to, std::int32_t step) {
    std::vector<std::int32_t> ticks;
    for (std::int32_t t = from; t <= to; t += step) {
        ticks.push_back(t);
    }
    return ticks;
}

void RunTicks(TIntroScreen& intro, int ticks) {
    for (int i = 0; i < ticks; ++i) {
        intro.Update();
    }
}

} // namespace

// Each stage is stepped through by exactly its own length, so the check at the head of the next
// round sees the change happen on the last update, neither a tick early nor late. After stage 7
// the same step has to lead back to stage 0.
TEST(IntroTimeline, StagesFollowTheirLengthsAndWrapAfterAPass) {
    // The key test further down uses the same total as a literal to get through one pass, so a
    // changed stage length has to be carried over there too.
    ASSERT_EQ(std::accumulate(StageTicks.begin(), StageTicks.end(), 0), 21134);
    TIntroScreen intro; // never loaded: its samples are null chunks and play nothing
    std::int32_t elapsed = 0;
    for (std::int32_t stage = 0; stage < 8; ++stage) {
        EXPECT_EQ(intro.Stage, stage) << "after " << elapsed << " ticks";
        EXPECT_EQ(intro.StageTick, 0);
        for (std::int32_t t = 0; t < StageTicks[stage]; ++t) {
            ASSERT_LT(intro.StageTick, StageTicks[intro.Stage]);
            intro.Update();
        }
        elapsed += StageTicks[stage];
    }
    EXPECT_EQ(intro.Stage, 0);
    EXPECT_EQ(intro.StageTick, 0);
}

TEST(IntroTimeline, StageFourSoundsAtTheirTicks) {
    TIntroScreen intro;
    intro.Stage = 4;
    std::map<const SoundSample*, std::vector<std::int32_t>> played;
    // The tick is set by hand and the intro is never updated, so each answer depends on stage and
    // tick alone. A sample reported twice in one tick would be listed twice and fail the
    // comparison.
    for (std::int32_t tick = 0; tick < StageTicks[4]; ++tick) {
        intro.StageTick = tick;
        for (const SoundSample* sample : intro.SoundsDue()) {
            played[sample].push_back(tick);
        }
    }
    std::vector<std::int32_t> skids = Range(0, 50, 5);
    const std::vector<std::int32_t> late = Range(230, 405, 5);
    skids.insert(skids.end(), late.begin(), late.end());
    EXPECT_EQ(played[&intro.EngineSound], std::vector<std::int32_t>{0});
    EXPECT_EQ(played[&intro.HornSound], (std::vector<std::int32_t>{10, 20}));
    EXPECT_EQ(played[&intro.SkidSound], skids);
    EXPECT_EQ(played[&intro.CrashSound], std::vector<std::int32_t>{399});
    // Looked up with count, since the index operator would itself add an empty entry for the
    // music.
    EXPECT_EQ(played.count(&intro.Music), 0u);

    // No other stage starts an effect.
    for (std::int32_t stage : {0, 1, 2, 3, 5, 6, 7}) {
        intro.Stage = stage;
        intro.StageTick = 0;
        EXPECT_TRUE(intro.SoundsDue().empty()) << "stage " << stage;
    }
}

// The rows fit X = tick * tick / 200 - 100, cut to a whole number: tick 409 gives 836 - 100 = 736.
// From tick 230 on, Y grows by one every 8 ticks and the angle by 2 degrees a tick, from 260 on by
// 5: at 317 it is 150 + 57 * 5 = 435. The rows at 229, 230, 259 and 260 hold the edges between
// these parts.
TEST(IntroTimeline, CarPathAndSpin) {
    const struct {
        std::int32_t Tick, X, Y;
        float Angle;
    } cases[] = {
        {0, -100, 100, 90.0f},   {142, 0, 100, 90.0f},    {229, 162, 100, 90.0f},
        {230, 164, 100, 90.0f},  {238, 183, 101, 106.0f}, {259, 235, 103, 148.0f},
        {260, 238, 103, 150.0f}, {317, 402, 110, 435.0f}, {409, 736, 122, 895.0f},
    };
    for (const auto& c : cases) {
        const IntroCarPose pose = IntroCarAt(c.Tick);
        EXPECT_EQ(pose.X, c.X) << "tick " << c.Tick;
        EXPECT_EQ(pose.Y, c.Y) << "tick " << c.Tick;
        EXPECT_FLOAT_EQ(pose.Angle, c.Angle) << "tick " << c.Tick;
    }
}

TEST(IntroTimeline, TitleDropsFromTheBottomAndSettles) {
    EXPECT_EQ(IntroTitleY(0), 300);
    for (std::int32_t c = 0; c < StageTicks[5]; ++c) {
        // Whole-number division: the allowed distance from 100 is 201 at tick 0, 101 at tick 1 and
        // 3 at tick 99, where the check after the loop is one tighter.
        const std::int32_t bound = 200 / (c + 1) + 1;
        EXPECT_LE(std::abs(IntroTitleY(c) - 100), bound) << "tick " << c;
    }
    EXPECT_LE(std::abs(IntroTitleY(99) - 100), 2);
}

TEST(IntroKeys, IgnoredInTheFirstTwoStagesAlsoAfterTheWrap) {
    TGame game;
    Game = &game;
    TIntroScreen intro;
    const std::int32_t guarded = StageTicks[0] + StageTicks[1];
    // The second pass shows that the keys are ignored because of the stage, not just once after
    // the start.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(intro.Stage, 0);
        for (std::int32_t tick = 0; tick < guarded; ++tick) {
            intro.KeyPressed(tick % 2 == 0 ? KeyReturn : KeyEscape);
            intro.Update();
        }
        EXPECT_EQ(intro.Stage, 2);
        EXPECT_EQ(game.CurrentScreen, nullptr);
        // The rest of the pass, without keys, brings the intro back to stage 0, tick 0.
        RunTicks(intro, 21134 - guarded);
    }
    Game = nullptr;
}

TEST(IntroKeys, AKeyFromStageTwoOnShowsTheStory) {
    TGame game;
    Game = &game;
    {
        TestWindow window;
        ScopedCurrentDir inData(DataDir());
        TIntroScreen intro;
        game.SetScreen(&intro);
        ASSERT_TRUE(intro.Loaded);
        EXPECT_EQ(intro.Stage, 0);
        RunTicks(intro, StageTicks[0] + StageTicks[1]);
        ASSERT_EQ(intro.Stage, 2);
        intro.KeyPressed(KeySpace);
        // The cast gives null for a screen of another type, so the next check covers both the
        // change of screen and its kind.
        auto* story = dynamic_cast<TStoryScreen*>(game.CurrentScreen);
        ASSERT_NE(story, nullptr);
        EXPECT_TRUE(story->Loaded);
        EXPECT_EQ(story->Tick, 0);
    }
    Game = nullptr;
}

TEST(IntroKeys, ASecondKeyKeepsTheStoryAndTheMenuItHandedOverTo) {
    TGame game;
    Game = &game;
    {
        TestWindow window;
        ScopedCurrentDir inData(DataDir());
        TIntroScreen intro;
        game.SetScreen(&intro);
        RunTicks(intro, StageTicks[0] + StageTicks[1]);
        intro.KeyPressed(KeySpace);
        auto* const story = dynamic_cast<TStoryScreen*>(game.CurrentScreen);
        ASSERT_NE(story, nullptr);
        // One update moves the story's tick to 1, which later tells this story, carried on, from
        // one started anew at 0.
        story->Update();
        story->KeyPressed(KeySpace);
        TMenuScreen* const menu = MenuScreen;
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(game.CurrentScreen, menu);

        // A stray key for the intro after the hand-over: the story is shown again, the same
        // one with its own tick, and the menu stays as it was.
        intro.KeyPressed(KeyReturn);
        EXPECT_EQ(game.CurrentScreen, story);
        EXPECT_EQ(story->Tick, 1);
        EXPECT_EQ(MenuScreen, menu);
        EXPECT_TRUE(menu->Loaded);
        game.CurrentScreen = nullptr;
        // The menu is reached through a global and does not end with this block, so it is freed by
        // hand while the window and Game still exist.
        FreeMenuScreen();
    }
    Game = nullptr;
}

namespace {

// Bright pixels of a rectangle of the frame.
int LitPixels(const std::vector<std::uint8_t>& rgba, int x0, int y0, int x1, int y1) {
    int lit = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = &rgba[static_cast<std::size_t>(y * 800 + x) * 4];
            lit += p[0] + p[1] + p[2] > 120 ? 1 : 0;
        }
    }
    return lit;
}

} // namespace

TEST(IntroDrawing, StagesShowWhatTheyShouldWhere) {
    TGame game;
    Game = &game;
    {
        TestWindow window;
        ScopedCurrentDir inData(DataDir());
        TIntroScreen intro;
        game.SetScreen(&intro);
        // Stage and tick are set directly, so a frame can be drawn without running the ticks
        // before it, and in any order.
        const auto frame = [&](std::int32_t stage, std::int32_t tick, const char* shot) {
            intro.Stage = stage;
            intro.StageTick = tick;
            window.PrepareFrame();
            intro.Draw();
            window.SaveShot(shot);
            return window.Pixels();
        };

        const std::vector<std::uint8_t> black = frame(0, 0, "intro_stage0");
        EXPECT_EQ(LitPixels(black, 0, 0, 800, 600), 0);

        // "presents" at twice the size, centred on (400, 400): 160 by 28 pixels.
        const std::vector<std::uint8_t> presents = frame(2, 199, "intro_stage2");
        EXPECT_GT(LitPixels(presents, 320, 386, 480, 414), 0);
        // The strips beside the word stop 10 pixels short of it on either side.
        EXPECT_EQ(LitPixels(presents, 0, 386, 310, 414), 0);
        EXPECT_EQ(LitPixels(presents, 490, 386, 800, 414), 0);
        // The logo fading in is dimmer at its start than at its end.
        const int early = LitPixels(frame(1, 20, "intro_stage1_early"), 0, 0, 800, 600);
        const int late = LitPixels(frame(1, 199, "intro_stage1_late"), 0, 0, 800, 600);
        EXPECT_LT(early, late);

        // These three are only drawn and saved as shots; their pixels are not checked.
        frame(4, 200, "intro_stage4");
        frame(5, 3, "intro_stage5");
        frame(6, 50, "intro_stage6");
        // The version in screen pixels, its first cell at (600, 250).
        const std::vector<std::uint8_t> rest = frame(7, 0, "intro_stage7");
        EXPECT_GT(LitPixels(rest, 600, 250, 640, 264), 0);
    }
    Game = nullptr;
}
