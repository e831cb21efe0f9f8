// The palette as people see it: every colour of ground a car can drive on stands apart
// from every colour of what stops it, for normal vision and for the three kinds of full
// colour blindness, and so do trees from the hillside they stand on and the boards at the
// bends from the road. The colour science it uses is checked first against published
// figures.
#include "art/Palette.h"
#include "support/ColourScience.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

namespace pal = content::palette;

struct TNamed {
    const char* Name;
    std::uint32_t Colour;
};

// The base colours of what a car drives on, and of what stops it.
constexpr TNamed Drivable[] = {{"road", pal::Road},
                               {"road verge", pal::RoadVerge},
                               {"verge grass", pal::VergeGrass},
                               {"grass", pal::Grass},
                               {"shore", pal::GrassShore}};
constexpr TNamed Solid[] = {
    {"hills", pal::Hills}, {"water", pal::Water}, {"rocks", pal::Rocks}, {"canopy", pal::Canopy}};

// Pairs from the test data of Sharma, Wu and Dalal (2005) for CIEDE2000.
TEST(ColourScience, DeltaE2000MatchesPublishedPairs) {
    const struct {
        TLab A, B;
        double Expected;
    } pairs[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0011}, 7.2195},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
    };
    for (const auto& p : pairs) {
        EXPECT_NEAR(DeltaE2000(p.A, p.B), p.Expected, 5e-5);
        EXPECT_NEAR(DeltaE2000(p.B, p.A), p.Expected, 5e-5);
    }
    const TLab red = ToLab(0xFF0000);
    EXPECT_NEAR(red.L, 53.24, 0.01);
    EXPECT_NEAR(red.A, 80.09, 0.01);
    EXPECT_NEAR(red.B, 67.20, 0.01);
}

// The simulations keep greys grey and take the colours that each kind of colour
// blindness confuses to nearly one colour.
TEST(ColourScience, SimulatedVisionsKeepGreysAndConfuseWhatTheyShould) {
    for (const TVision vision : AllVisions) {
        for (const std::uint32_t grey : {0xFFFFFFu, 0x808080u, 0x202020u}) {
            EXPECT_LT(DeltaE2000(ToLab(grey), ToLab(grey, vision)), 0.05) << VisionName(vision);
        }
    }
    // An orange and a green far apart for normal vision, one to red-green colour-blind eyes.
    constexpr std::uint32_t Red = 0xB08040;
    constexpr std::uint32_t Green = 0x809040;
    EXPECT_GT(DeltaE2000(Red, Green), 15.0);
    EXPECT_LT(DeltaE2000(Red, Green, TVision::Protanopia), 4.0);
    EXPECT_LT(DeltaE2000(Red, Green, TVision::Deuteranopia), 4.0);
    EXPECT_GT(DeltaE2000(Red, Green, TVision::Tritanopia), 10.0);
}

TEST(Palette, WhatADriverCanCrossStandsApartFromWhatStopsThem) {
    constexpr double LeastApart = 10.0;
    for (const TVision vision : AllVisions) {
        double closest = 1e9;
        const char* closestPair[2] = {"", ""};
        for (const TNamed& a : Drivable) {
            for (const TNamed& b : Solid) {
                const double d = DeltaE2000(a.Colour, b.Colour, vision);
                EXPECT_GE(d, LeastApart)
                    << a.Name << " against " << b.Name << ", " << VisionName(vision);
                if (d < closest) {
                    closest = d;
                    closestPair[0] = a.Name;
                    closestPair[1] = b.Name;
                }
            }
        }
        std::printf("%-14s closest drivable against solid: %s against %s, %.1f\n",
                    VisionName(vision), closestPair[0], closestPair[1], closest);
    }
}

TEST(Palette, TreesStandOutFromTheHillsideAndBoardsFromTheRoad) {
    constexpr double TreesApart = 5.0;
    constexpr double BoardsApart = 20.0;
    for (const TVision vision : AllVisions) {
        const double trees = DeltaE2000(pal::Canopy, pal::Hills, vision);
        std::printf("%-14s trees against hills %.1f\n", VisionName(vision), trees);
        EXPECT_GE(trees, TreesApart) << VisionName(vision);
        for (const std::uint32_t road : {pal::Road, pal::RoadDark, pal::RoadEdge}) {
            EXPECT_GE(DeltaE2000(pal::BoardYellow, road, vision), BoardsApart)
                << VisionName(vision);
        }
    }
}

} // namespace
