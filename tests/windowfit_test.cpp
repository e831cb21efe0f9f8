// The window's size: which monitor, which part of it, and the largest factor that fits.
#include "launcher/WindowFit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Openbox's frame on Xvfb: a title bar of 21 pixels, borders of one and a handle of 5.
constexpr FrameExtents Openbox{1, 1, 21, 5};
constexpr FrameExtents NoFrame{};

std::string FactorText(const Rect& usable, const FrameExtents& frame, const Scale& limit) {
    return LargestFitting(usable, frame, limit).Text();
}

TEST(WindowFit, TheLargestFactorWhoseFramedWindowFits) {
    const Scale any = Scale::Whole(Scale::MaxWhole);
    struct Case {
        Rect Usable;
        FrameExtents Frame;
        Scale Limit;
        const char* Factor;
    };
    const Case cases[] = {
        // Monitors less a 32-pixel panel.
        {{0, 32, 1920, 1048}, Openbox, any, "1.5"},
        {{0, 32, 2560, 1408}, Openbox, any, "2"},
        {{0, 32, 3840, 2128}, Openbox, any, "3"},
        {{0, 0, 2560, 1600}, NoFrame, any, "2"},
        // A handheld's 1280 x 800 and a small screen: the game's own size.
        {{0, 0, 1280, 800}, Openbox, any, "1"},
        {{0, 0, 1024, 768}, Openbox, any, "1"},
        // Smaller than the game's window: still 1, there is no smaller factor.
        {{0, 0, 640, 480}, Openbox, any, "1"},
        // The frame counts, to the pixel.
        {{0, 0, 1202, 926}, Openbox, any, "1.5"},
        {{0, 0, 1202, 925}, Openbox, any, "1"},
        {{0, 0, 1201, 926}, Openbox, any, "1"},
        {{0, 0, 1200, 900}, NoFrame, any, "1.5"},
        // An asked factor is the limit: 25 on a 1080p monitor, 2 on a 4K one.
        {{0, 32, 1920, 1048}, Openbox, Scale::Whole(25), "1.5"},
        {{0, 0, 3840, 2160}, Openbox, Scale::Whole(2), "2"},
        {{0, 0, 3840, 2160}, Openbox, Scale::OneAndAHalf(), "1.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FactorText(c.Usable, c.Frame, c.Limit), c.Factor)
            << c.Usable.Width << "x" << c.Usable.Height << " frame top " << c.Frame.Top << " limit "
            << c.Limit.Text();
    }
}

TEST(WindowFit, TheMonitorUnderThePointerOrElseThePrimaryOne) {
    // A 1080p monitor left of a 4K one, their tops level; the 4K one is primary.
    ScreenLayout layout;
    layout.Screen = {0, 0, 5760, 2160};
    layout.Monitors = {{0, 0, 1920, 1080}, {1920, 0, 3840, 2160}};
    layout.Primary = 1;
    struct Case {
        std::optional<std::pair<int, int>> Pointer;
        int Monitor;
    };
    const Case cases[] = {
        {std::make_pair(100, 100), 0},
        {std::make_pair(1919, 1079), 0},
        {std::make_pair(1920, 0), 1},
        // Below the small monitor is no monitor at all; nor without a pointer.
        {std::make_pair(100, 1500), 1},
        {std::nullopt, 1},
    };
    for (const Case& c : cases) {
        layout.Pointer = c.Pointer;
        const Rect chosen = ChosenMonitor(layout);
        EXPECT_EQ(chosen.X, layout.Monitors[static_cast<std::size_t>(c.Monitor)].X)
            << (c.Pointer ? c.Pointer->first : -1) << "," << (c.Pointer ? c.Pointer->second : -1);
    }
    // No primary: the first. No monitors (no RandR): the whole screen.
    layout.Primary = -1;
    layout.Pointer.reset();
    EXPECT_EQ(ChosenMonitor(layout).X, 0);
    EXPECT_EQ(ChosenMonitor(layout).Width, 1920);
    layout.Monitors.clear();
    EXPECT_EQ(ChosenMonitor(layout).Width, 5760);
}

TEST(WindowFit, TheUsableAreaIsTheMonitorLessThePanelsOnIt) {
    // Two 1080p monitors stacked, a panel of 40 pixels at the top of the upper one.
    ScreenLayout layout;
    layout.Screen = {0, 0, 1920, 2160};
    layout.Monitors = {{0, 0, 1920, 1080}, {0, 1080, 1920, 1080}};
    layout.WorkArea = Rect{0, 40, 1920, 2120};
    layout.Pointer = std::make_pair(10, 10);
    const Rect upper = UsableArea(layout);
    EXPECT_EQ(upper.Y, 40);
    EXPECT_EQ(upper.Height, 1040);
    layout.Pointer = std::make_pair(10, 2000);
    const Rect lower = UsableArea(layout);
    EXPECT_EQ(lower.Y, 1080);
    EXPECT_EQ(lower.Height, 1080);
    // Either way 1.5: the stack's height of 2160 must not give 2 or 3.
    EXPECT_EQ(LargestFitting(upper, Openbox).Text(), "1.5");
    EXPECT_EQ(LargestFitting(lower, Openbox).Text(), "1.5");
    // A work area that misses the monitor tells nothing about it.
    layout.WorkArea = Rect{0, 0, 1920, 1000};
    EXPECT_EQ(UsableArea(layout).Height, 1080);
}

TEST(WindowFit, FactorsAreOneAndAHalfOrWholeNumbers) {
    const std::pair<const char*, const char*> accepted[] = {
        {"1", "1"}, {"1.5", "1.5"}, {"2", "2"}, {"25", "25"}, {"99", "99"}};
    for (const auto& [text, factor] : accepted) {
        const std::optional<Scale> scale = Scale::FromText(text);
        ASSERT_TRUE(scale) << text;
        EXPECT_EQ(scale->Text(), factor);
    }
    for (const char* nonsense : {"", "0", "100", "2.5", "1.50", "02", "+2", "-1", "2x", " 2"}) {
        EXPECT_FALSE(Scale::FromText(nonsense)) << '"' << nonsense << '"';
    }
    EXPECT_EQ(Scale::OneAndAHalf().WindowWidth(), 1200);
    EXPECT_EQ(Scale::OneAndAHalf().WindowHeight(), 900);
    std::string ladder;
    for (Scale s = Scale::Whole(1); s < Scale::Whole(5); s = s.Next()) {
        ladder += s.Text() + " ";
    }
    EXPECT_EQ(ladder, "1 1.5 2 3 4 ");
}

} // namespace
