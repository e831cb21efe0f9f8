// The race screen's life cycle on the generated data: a real race loaded as the menu
// loads it, what Load leaves behind, that releasing the race frees every texture and stops
// its sounds, race after race, and that a failed load frees what it had loaded.
#include "race/ScreenGame.h"

#include "autopilot/Autopilot.h"
#include "common/DataSet.h"
#include "framework/FrameControl.h"
#include "menus/ScreenMenu.h"
#include "support/TestSupport.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// SetUp puts this back to 40000 before each test, which is why the load test can expect StartTicks
// to be exactly 40000.
std::uint32_t FakeNow = 0;
std::uint32_t FakeClock() {
    return FakeNow;
}

// Every texture name and surface the race holds, to check them live and then freed.
std::vector<const Sprite*> RaceSprites(const TGameScreen& race) {
    // The pointers lead into the race itself, so they are good only until FreeRaceScreen. A caller
    // that checks textures after the release must copy their names first.
    std::vector<const Sprite*> sprites = {&race.RoadsMask,          &race.TreesOnGrassSprite,
                                          &race.TreesOnHillsSprite, &race.RocksSprite,
                                          &race.SheepSprite,        &race.HouseSprite,
                                          &race.RaceCarSprite,      &race.WheelSprite,
                                          &race.PanelSprite,        &race.DamageSprite,
                                          &race.GrassOnWaterMask,   &race.HillsOnGrassMask,
                                          &race.TreesOnGrassMask,   &race.RocksMask,
                                          &race.HouseMask,          &race.Font};
    for (const Sprite& sprite : race.TrafficSprites) {
        sprites.push_back(&sprite);
    }
    for (const SpriteSheet* sheet : {&race.GrassOnWaterSheet, &race.HillsOnGrassSheet,
                                     &race.RocksOnHillsSheet, &race.RoadsSheet}) {
        // The sheets have room for more columns than are loaded. The roads fill 6 columns of 4
        // rows, 24 cells, and the other three sheets 4 columns, 16 cells each, so the sheets add
        // 72 sprites in all.
        const int columns = sheet == &race.RoadsSheet ? 6 : 4;
        for (int c = 0; c < columns; ++c) {
            for (int r = 0; r < 4; ++r) {
                sprites.push_back(&(*sheet)[c][r]);
            }
        }
    }
    return sprites;
}

// Finds textures by asking GL about every name from 1 to 19999, since GL has no call that counts
// them. It needs a current context, and a name of 20000 or more would go uncounted. Callers
// compare two results instead of expecting zero, so textures made outside the race do not matter.
int LiveTextures() {
    int live = 0;
    for (GLuint name = 1; name < 20000; ++name) {
        live += glIsTexture(name) == GL_TRUE ? 1 : 0;
    }
    return live;
}

class RaceScreenTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OpenDummyMixer()) << SDL_GetError(); }
    static void TearDownTestSuite() { CloseGameMixer(); }
    void SetUp() override {
        FakeNow = 40000;
        SetGameClock(FakeClock);
        // A global that other tests here change, so each test starts again from track 1.
        SelectedTrack = 1;
    }
    void TearDown() override {
        // Runs even after a failed assertion has ended the test body early, so no race is carried
        // into the next test.
        FreeRaceScreen();
        SetGameClock(nullptr);
        Game = nullptr;
    }

    // As fixture members, the window and the directory outlive TearDown, so the race's textures
    // are still freed with the window there.
    TestWindow window;
    ScopedCurrentDir data{DataDir()};
};

TEST_F(RaceScreenTest, LoadsARaceReadyToStart) {
    TGameScreen* const race = GetRaceScreen();
    // The first call makes the race and later calls give the same object, which RaceScreen also
    // points to until FreeRaceScreen.
    EXPECT_EQ(GetRaceScreen(), race);
    EXPECT_EQ(RaceScreen, race);
    race->Load();

    EXPECT_TRUE(race->Loaded);
    // Stops the test here if the route is too short, before the first waypoint is read. A heading
    // needs a second waypoint to point to.
    ASSERT_GE(race->WaypointCount, 2);
    EXPECT_EQ(race->PlayerCar->X, race->Waypoints[0].X);
    EXPECT_EQ(race->PlayerCar->Y, race->Waypoints[0].Y);
    // A heading of 0 runs along positive X, while a car facing that way has angle 90, so a first
    // segment with heading 0 must give a car angle of 90.
    EXPECT_EQ(race->PlayerCar->Angle, race->Waypoints[0].Heading + 90.0f);
    EXPECT_EQ(race->PlayerCar->Damage, 0);
    EXPECT_EQ(race->CameraAngle, 135.0f);
    // One car for each waypoint, up to 100: 40 waypoints give 40 cars, 250 give 100.
    EXPECT_EQ(race->TrafficCount, std::min(100, race->WaypointCount));
    EXPECT_GT(race->TimeLimit, 0);
    EXPECT_EQ(race->RaceState, StateGetReady);
    EXPECT_EQ(race->StateCountdown, 500);
    EXPECT_EQ(race->StartTicks, 40000u);
    EXPECT_EQ(race->TimeLeft, 0);
    EXPECT_EQ(race->SkidCountdown, 0);
    EXPECT_EQ(race->PulsePhase, 0.0f);
    for (const TEffect& effect : race->Effects) {
        EXPECT_FALSE(effect.Active);
    }

    for (const Sprite* sprite : RaceSprites(*race)) {
        EXPECT_EQ(glIsTexture(sprite->Texture), GL_TRUE);
        EXPECT_NE(sprite->Surface, nullptr);
    }
    // Cells beyond the sheet's loaded columns stay empty.
    EXPECT_EQ(race->RoadsSheet[6][0].Texture, 0u);
    EXPECT_EQ(race->GrassOnWaterSheet[4][0].Texture, 0u);
    // The grid borrows the font's texture and has no name of its own, so RaceSprites lists only
    // Font. Listing both would count one texture twice.
    EXPECT_EQ(race->FontGrid.Image.Texture, race->Font.Texture);
    EXPECT_EQ(race->FontGrid.CellWidth, 12);
    EXPECT_EQ(race->FontGrid.CellHeight, 14);

    // The sounds, on their fixed channels; the engine loop a window into the engine sample.
    const SoundSample* samples[] = {&race->Music, &race->EngineSound, &race->CrashSound,
                                    &race->SkidSound, &race->HornSound};
    // The place in the list is the expected channel number. The null check ends the test, because
    // the volumes are read through these chunks next.
    for (int channel = 0; channel < 5; ++channel) {
        EXPECT_EQ(samples[channel]->Channel, channel);
        ASSERT_NE(samples[channel]->Chunk, nullptr) << channel;
    }
    EXPECT_EQ(race->Music.Chunk->volume, 32);
    EXPECT_EQ(race->EngineSound.Chunk->volume, 64);
    EXPECT_EQ(race->CrashSound.Chunk->volume, 64);
    EXPECT_EQ(race->SkidSound.Chunk->volume, 8);
    EXPECT_EQ(race->HornSound.Chunk->volume, 8);
    const Mix_Chunk& engine = *race->EngineSound.Chunk;
    // With allocated at 0, SDL_mixer does not free the sample data along with the chunk. That
    // matters here because the data belongs to the engine sound.
    EXPECT_EQ(race->EngineLoopChunk().allocated, 0);
    EXPECT_EQ(race->EngineLoopChunk().volume, 28);
    EXPECT_GE(race->EngineLoopChunk().abuf, engine.abuf);
    EXPECT_GT(race->EngineLoopChunk().alen, 0u);
    EXPECT_LE(race->EngineLoopChunk().abuf + race->EngineLoopChunk().alen,
              engine.abuf + engine.alen);
}

TEST_F(RaceScreenTest, ReleasingTheRaceFreesItsTexturesAndStopsItsSounds) {
    TGame shell;
    shell.SoundOn = true;
    shell.MusicOn = true;
    Game = &shell;
    const int before = LiveTextures();

    // All rounds are measured against the same starting count, so even one texture left behind per
    // race shows.
    for (int round = 0; round < 3; ++round) {
        TGameScreen* const race = GetRaceScreen();
        race->Load();
        std::vector<std::uint32_t> names;
        for (const Sprite* sprite : RaceSprites(*race)) {
            names.push_back(sprite->Texture);
        }
        // An exact count also catches a texture that Load makes but RaceSprites does not list, so
        // a new sprite in the race must be added there too.
        EXPECT_EQ(LiveTextures(), before + static_cast<int>(names.size()));
        race->Enter();
        EXPECT_EQ(Mix_Playing(0), 1);
        EXPECT_EQ(Mix_Playing(1), 1);
        // A mark that the fresh race at the end must not show: its damage has to be 0 again.
        race->PlayerCar->Damage = 60;

        FreeRaceScreen();
        EXPECT_EQ(RaceScreen, nullptr);
        // Channel -1 asks SDL_mixer for the number of channels playing, over all of them.
        EXPECT_EQ(Mix_Playing(-1), 0);
        for (const std::uint32_t name : names) {
            EXPECT_EQ(glIsTexture(name), GL_FALSE);
        }
        EXPECT_EQ(LiveTextures(), before) << "round " << round;
    }

    // The next race is a fresh one.
    TGameScreen* const race = GetRaceScreen();
    race->Load();
    EXPECT_EQ(race->PlayerCar->Damage, 0);
    EXPECT_EQ(race->PlayerCar->X, race->Waypoints[0].X);
}

TEST_F(RaceScreenTest, AFailedLoadLeavesTheRaceUnloadedAndItsTexturesAreFreed) {
    const int before = LiveTextures();
    SelectedTrack = 9;
    TGameScreen* const race = GetRaceScreen();
    try {
        race->Load();
        FAIL() << "a missing track must fail the load";
    } catch (const EGameError& error) {
        EXPECT_STREQ(error.what(), "File not found");
    }
    EXPECT_FALSE(race->Loaded);
    // What was loaded before the error still belongs to the race, so FreeRaceScreen has to free it
    // even though Loaded is false.
    EXPECT_GT(LiveTextures(), before);
    FreeRaceScreen();
    EXPECT_EQ(LiveTextures(), before);
    FreeRaceScreen(); // with none, nothing
    EXPECT_EQ(RaceScreen, nullptr);
}

TEST_F(RaceScreenTest, EveryShippedTrackLoadsAndDraws) {
    for (int track = 1; track <= DataSet::TrackCount; ++track) {
        SelectedTrack = static_cast<std::uint8_t>(track);
        TGameScreen* const race = GetRaceScreen();
        race->Load();
        // Through "Get ready" and some way into the race, then a frame with and without
        // the overlay: the camera turned and zoomed out, traffic about.
        TAutopilot pilot(*race);
        // The 500 ticks use up the countdown that Load sets, and the other 900 are driven in the
        // race.
        pilot.Run(500 + 900);
        // The frames below are drawn under this test's clock, whichever one the run used.
        SetGameClock(FakeClock);
        EXPECT_EQ(race->RaceState, StateRacing);
        window.PrepareFrame();
        race->FrameUpdate();
        race->Draw();
        window.SaveShot("race_track_" + std::to_string(track));
        // FrameUpdate is not called again, so both shots show the same moment, with the overlay as
        // the difference.
        DebugOverlay = true;
        window.PrepareFrame();
        race->Draw();
        window.SaveShot("race_track_" + std::to_string(track) + "_debug");
        // The flag is global: left on, it would put the overlay into the next track's plain shot.
        DebugOverlay = false;
        FreeRaceScreen();
    }
}

} // namespace
