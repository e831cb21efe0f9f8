// Pictures of every shipped track as the player sees it: the car on the approach to three
// of the route's bends (the first, one in the middle and the last), at cruising speed, so
// that the zoom and the view ahead are the race's own, and on the approach to its sharpest
// bend (the first right-angle one, where it has one) with the board that warns of it
// beside the car. The frames go to the artefacts directory for a look by eye, and
// scripts/screenshots takes the sharpest bends from there; the test checks only that each
// frame shows more than one kind of land, which a track made of plain grass would not.
#include "race/ScreenGame.h"

#include "common/DataSet.h"
#include "menus/ScreenMenu.h"
#include "support/TestSupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// Waypoints at which the route turns: the heading leaving them differs from the one
// arriving.
std::vector<std::int32_t> Bends(const TGameScreen& race) {
    std::vector<std::int32_t> bends;
    for (std::int32_t i = 1; i + 1 < race.WaypointCount; ++i) {
        if (race.Waypoints[i].Heading != race.Waypoints[i - 1].Heading) {
            bends.push_back(i);
        }
    }
    return bends;
}

// The first of the route's sharpest bends.
std::int32_t SharpestBend(const TGameScreen& race) {
    std::int32_t sharpest = 0;
    int sharpestTurn = 0;
    for (std::int32_t i = 1; i + 1 < race.WaypointCount; ++i) {
        const int turn = std::abs(
            ((race.Waypoints[i].Heading - race.Waypoints[i - 1].Heading + 540) % 360) - 180);
        if (turn > sharpestTurn) {
            sharpest = i;
            sharpestTurn = turn;
        }
    }
    return sharpest;
}

// Puts the player `back` pixels before the bend on its approach leg (or at the leg's start,
// if it is shorter), facing along it.
void PlaceBeforeBend(TGameScreen& race, std::int32_t bend, double back = 160.0) {
    const TWaypoint& from = race.Waypoints[bend - 1];
    const TWaypoint& at = race.Waypoints[bend];
    const double dx = at.X - from.X;
    const double dy = at.Y - from.Y;
    const double length = std::hypot(dx, dy);
    // The leg may be split into several segments: go back along the whole straight.
    std::int32_t legStart = bend - 1;
    while (legStart > 0 &&
           race.Waypoints[legStart - 1].Heading == race.Waypoints[legStart].Heading) {
        --legStart;
    }
    const TWaypoint& start = race.Waypoints[legStart];
    const double straight = std::hypot(at.X - start.X, at.Y - start.Y);
    const double distance = std::min(straight, back);
    TCar& car = *race.PlayerCar;
    car.X = static_cast<float>(at.X - dx / length * distance);
    car.Y = static_cast<float>(at.Y - dy / length * distance);
    car.Angle = static_cast<float>(from.Heading + 90);
    car.Speed = 3.0f;
    race.CameraAngle = car.Angle;
}

// Distinct colours of the world view, coarsely binned: a frame of one flat field has few.
std::size_t ColourBins(const std::vector<std::uint8_t>& rgba) {
    std::set<int> bins;
    for (std::size_t i = 0; i < 800 * 470 * 4; i += 4 * 7) {
        bins.insert((rgba[i] >> 4) << 8 | (rgba[i + 1] >> 4) << 4 | (rgba[i + 2] >> 4));
    }
    return bins.size();
}

class TrackShotsTest : public testing::Test {
  protected:
    void TearDown() override { FreeRaceScreen(); }

    TestWindow window;
    ScopedCurrentDir data{DataDir()};
};

TEST_F(TrackShotsTest, ShowsEveryTrackAtThreeBends) {
    for (int track = 1; track <= DataSet::TrackCount; ++track) {
        SelectedTrack = static_cast<std::uint8_t>(track);
        TGameScreen& race = *GetRaceScreen();
        race.Load();
        race.RaceState = StateRacing;
        const std::vector<std::int32_t> bends = Bends(race);
        ASSERT_GE(bends.size(), 3u) << "track " << track;
        const std::int32_t picks[3] = {bends.front(), bends[bends.size() / 2], bends.back()};
        for (int shot = 0; shot < 3; ++shot) {
            PlaceBeforeBend(race, picks[shot]);
            // As the main loop does before every frame: the HUD leaves the transform moved.
            glLoadIdentity();
            glClear(GL_COLOR_BUFFER_BIT);
            race.Draw();
            window.SaveShot("track" + std::to_string(track) + "_" + std::to_string(shot + 1));
            EXPECT_GT(ColourBins(window.Pixels()), 12u)
                << "track " << track << " shot " << shot + 1;
        }
        // Far enough back that the warning board stands beside the car, with the bend
        // ahead.
        PlaceBeforeBend(race, SharpestBend(race), 210.0);
        race.TimeLeft = race.TimeLimit;
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT);
        race.Draw();
        window.SaveShot("track" + std::to_string(track) + "_bend");
        FreeRaceScreen();
    }
}

} // namespace
