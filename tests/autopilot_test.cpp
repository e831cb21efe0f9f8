// The autopilot races every shipped track through the player's keys under the real
// rules, and must finish each within its time limit with the car still in one piece. It
// prints the table of finish times from which the tracks' time limits are set.
#include "autopilot/Autopilot.h"
#include "common/DataSet.h"

#include "framework/GameMath.h"
#include "menus/ScreenMenu.h"
#include "support/TestSupport.h"
#include "tracks/TrackCompiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Ticks of a whole race at most: "Get ready", the time limit, and a little over.
std::int32_t RaceTicks(std::int32_t timeLimit) {
    return 500 + timeLimit / 16 + 100;
}

// How much longer the limit is than the drive took, in per cent of the drive.
double Slack(const TAutopilotResult& result) {
    return 100.0 * (result.TimeLimit - result.RaceTime) / result.RaceTime;
}

void PrintRow(const std::string& track, const TAutopilotResult& result) {
    std::printf("%-10s %8.2f s %8.2f s %6.1f %% %7d %8d %s\n", track.c_str(),
                result.RaceTime / 1000.0, result.TimeLimit / 1000.0, Slack(result), result.Damage,
                result.Crashes, result.State == StateFinished ? "finished" : "NOT FINISHED");
}

void PrintHeader() {
    std::printf("%-10s %10s %10s %8s %7s %8s\n", "track", "finish", "limit", "slack", "damage",
                "crashes");
}

// A player a little worse than the autopilot at its best: more cautious in the bends and
// about a human's reaction time (96 ms) slow on the keys. The time limits leave such a
// driver room to finish, at least HandicapMargin of the limit; they leave the autopilot
// about 40 % more than it needs on the first track, falling to about 20 % on the last.
constexpr THandicap Newcomer{1.15, 6};
constexpr double HandicapMargin = 0.05;

// Every test starts the generator from 0, its state at process start, so the traffic of
// each drive, and with it every table, is the same whichever tests ran before it. The
// races of a test share one sequence, as they would in one session of the game.
class AutopilotTest : public testing::Test {
  protected:
    void SetUp() override { savedSeed = SetRandomSeed(0); }
    void TearDown() override {
        FreeRaceScreen();
        SetRandomSeed(savedSeed);
    }

    std::uint32_t savedSeed = 0;

    TestWindow window;
    ScopedCurrentDir data{DataDir()};
};

// Holds the brake until the car stands, as a player does who brakes as soon as "Finished"
// shows; stops short of the tick in which the race hands back to the menu and releases
// itself. Prints how far past the last waypoint the car stood.
void BrakeToAStop(TGameScreen& race, std::uint8_t track) {
    constexpr HeldKeys Brake = 1u << KeyZ;
    const TCar& car = *race.PlayerCar;
    const float speed = car.Speed;
    std::int32_t ticks = 0;
    while (car.Speed > 0.0f && race.StateCountdown > 1) {
        race.HandleKeys(Brake);
        race.Update();
        ++ticks;
    }
    const TWaypoint& last = race.Waypoints[race.WaypointCount - 1];
    std::printf("%-10d finished at %.2f px a tick, braked to a stop in %d ticks, %.0f px from "
                "the finish\n",
                int(track), speed, ticks, std::hypot(car.X - last.X, car.Y - last.Y));
}

// The autopilot finishes, and then brakes: on every track there is open ground past the
// finish to stop on, so braking at "Finished" costs no damage.
TEST_F(AutopilotTest, FinishesEveryShippedTrackInTimeAndStopsPastIt) {
    PrintHeader();
    for (int track = 1; track <= DataSet::TrackCount; ++track) {
        SelectedTrack = static_cast<std::uint8_t>(track);
        TGameScreen& race = *GetRaceScreen();
        race.Load();
        TAutopilot pilot(race);
        const TAutopilotResult result = pilot.Run(RaceTicks(race.TimeLimit));
        PrintRow(std::to_string(track), result);
        EXPECT_EQ(result.State, StateFinished) << "track " << track;
        EXPECT_LE(result.RaceTime, result.TimeLimit) << "track " << track;
        EXPECT_LT(result.Damage, 100) << "track " << track;
        if (result.State == StateFinished) {
            BrakeToAStop(race, SelectedTrack);
            EXPECT_EQ(race.PlayerCar->Speed, 0.0f) << "track " << track;
            EXPECT_EQ(race.PlayerCar->Damage, result.Damage) << "track " << track;
        }
        FreeRaceScreen();
    }
}

TEST_F(AutopilotTest, AHandicappedDriverFinishesEveryShippedTrack) {
    PrintHeader();
    for (int track = 1; track <= DataSet::TrackCount; ++track) {
        SelectedTrack = static_cast<std::uint8_t>(track);
        TGameScreen& race = *GetRaceScreen();
        race.Load();
        TAutopilot pilot(race, Newcomer);
        const TAutopilotResult result = pilot.Run(RaceTicks(race.TimeLimit));
        PrintRow(std::to_string(track) + " slow", result);
        EXPECT_EQ(result.State, StateFinished) << "track " << track;
        EXPECT_LE(result.RaceTime, result.TimeLimit * (1.0 - HandicapMargin)) << "track " << track;
        EXPECT_LT(result.Damage, 100) << "track " << track;
        FreeRaceScreen();
    }
}

// A twisting course of right-angle and 45-degree bends with a car on every waypoint:
// the autopilot, and the handicapped driver that has to see the traffic coming a
// reaction time early, have to slow for the bends and get past the traffic, whatever the
// shipped tracks happen to ask of them.
TEST_F(AutopilotTest, MakesTheBendsOfATwistingCourse) {
    std::string source = "name Twists\ntime 5:00\nspacing 2\nterrain\n";
    for (int row = 0; row < 65; ++row) {
        source += std::string(65, '.') + "\n";
    }
    source += "end\nscenery\n";
    for (int row = 0; row < 64; ++row) {
        source += std::string(64, '.') + "\n";
    }
    source += "end\nroute\n"
              "4 6\n24 6\n24 16\n34 26\n50 26\n50 40\n30 40\n30 56\n8 56\n8 30\n"
              "end\n";
    const content::CompiledTrack compiled = content::CompileTrack(source, "twists");
    const std::string dir = MakeTempDir("woolrun-autopilot");
    const std::string file = dir + "/twists.map";
    WriteFileBytes(file, content::EncodeTrack(compiled));

    PrintHeader();
    for (const bool handicapped : {false, true}) {
        SelectedTrack = 1;
        TGameScreen& race = *GetRaceScreen();
        race.Load();
        race.LoadTrack(file);
        ASSERT_GT(race.TrafficCount, 50);
        TAutopilot pilot(race, handicapped ? Newcomer : THandicap{});
        const TAutopilotResult result = pilot.Run(RaceTicks(race.TimeLimit));
        PrintRow(handicapped ? "twists slow" : "twists", result);
        EXPECT_EQ(result.State, StateFinished) << (handicapped ? "handicapped" : "plain");
        EXPECT_LT(result.Damage, 100) << (handicapped ? "handicapped" : "plain");
        FreeRaceScreen();
    }
}

} // namespace
