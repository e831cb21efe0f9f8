// Fuzzes the track loader, the race logic behind it and the race's drawing: any bytes as
// maps/1.map go through LoadTrack (grids, route, traffic, route analysis), and a track
// that loads is raced for a few hundred ticks of HandleKeys and Update on a fake clock,
// then drawn as one frame, cell codes out of the sheets and cars off the map included.
//
// The race's images are the shipped ones, loaded once by a race screen's own Load into
// a window under the test X server (DISPLAY), and shared read-only by every race of the
// run, so that the car really drives against the masks and the frame draws real
// textures. The bytes after the last waypoint, which the game ignores, script the held
// keys, one byte per tick.
#include "FuzzSupport.h"

#include "common/DataSet.h"
#include "common/TrackFormat.h"
#include "framework/FrameControl.h"
#include "framework/GameMath.h"
#include "menus/ScreenMenu.h"
#include "race/ScreenGame.h"
#include "support/DecodeRgba.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace {

const std::string TrackFile = DataSet::TrackFile(1);
constexpr int Ticks = 300;
constexpr std::uint32_t TickMs = 16;

// The fake clock the race reads.
std::uint32_t Now = 0;
std::uint32_t FakeClock() {
    return Now;
}

// A race loaded once from the shipped data: its sheets, sprites and masks are copied
// into every fuzzed race (a copy shares, and the copies free nothing).
TGameScreen* Shipped = nullptr;

void OpenWindow() {
    Require(SDL_Init(SDL_INIT_VIDEO) == 0, "SDL_Init failed (is DISPLAY set?)");
    Require(SDL_SetVideoMode(800, 600, 16, SDL_OPENGL) != nullptr, "no OpenGL window");
    glViewport(0, 0, 800, 600);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void LoadShippedRace() {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(WOOLRUN_DATA_DIR);
    SelectedTrack = 1;
    Shipped = new TGameScreen(); // lives for the whole run
    Shipped->Load();
    std::filesystem::current_path(previous);
}

void GiveAssets(TGameScreen& race) {
    const TGameScreen& s = *Shipped;
    race.GrassOnWaterSheet = s.GrassOnWaterSheet;
    race.HillsOnGrassSheet = s.HillsOnGrassSheet;
    race.RocksOnHillsSheet = s.RocksOnHillsSheet;
    race.RoadsSheet = s.RoadsSheet;
    race.RoadsMask = s.RoadsMask;
    race.TreesOnGrassSprite = s.TreesOnGrassSprite;
    race.TreesOnHillsSprite = s.TreesOnHillsSprite;
    race.RocksSprite = s.RocksSprite;
    race.SheepSprite = s.SheepSprite;
    race.HouseSprite = s.HouseSprite;
    race.RaceCarSprite = s.RaceCarSprite;
    race.WheelSprite = s.WheelSprite;
    race.PanelSprite = s.PanelSprite;
    race.DamageSprite = s.DamageSprite;
    race.GrassOnWaterMask = s.GrassOnWaterMask;
    race.HillsOnGrassMask = s.HillsOnGrassMask;
    race.TreesOnGrassMask = s.TreesOnGrassMask;
    race.RocksMask = s.RocksMask;
    race.HouseMask = s.HouseMask;
    race.TrafficSprites = s.TrafficSprites;
    race.Font = s.Font;
    race.FontGrid = s.FontGrid;
}

// One frame as the main loop draws it, with the debug overlay every other input.
void DrawOneFrame(TGameScreen& race, bool overlay) {
    DebugOverlay = overlay;
    TGame::PrepareFrame();
    race.Draw();
    Require(glGetError() == GL_NO_ERROR, "the frame left an OpenGL error");
}

// Held keys of a tick from a script byte: the low bits pick accelerate, brake, left and
// right, never escape, which would leave for the menu.
HeldKeys KeysOf(std::uint8_t script) {
    HeldKeys keys = 0;
    if ((script & 1) != 0) {
        keys |= 1u << KeyA;
    }
    if ((script & 2) != 0) {
        keys |= 1u << KeyZ;
    }
    if ((script & 4) != 0) {
        keys |= 1u << KeyLeft;
    }
    if ((script & 8) != 0) {
        keys |= 1u << KeyRight;
    }
    return keys;
}

void Race(TGameScreen& race, const std::uint8_t* script, std::size_t scriptSize) {
    race.RaceState = StateRacing;
    race.StartTicks = GameClock();
    for (int tick = 0; tick < Ticks; ++tick) {
        // Without a script: full throttle, weaving every 40 ticks.
        const std::uint8_t step =
            scriptSize > 0 ? script[tick % scriptSize]
                           : static_cast<std::uint8_t>(1 | ((tick / 40) % 2 != 0 ? 4 : 8));
        race.HandleKeys(KeysOf(step));
        race.Update();
        race.FrameUpdate();
        Now += TickMs;
        Require(race.TrafficCount >= 0 && race.TrafficCount <= MaxTraffic, "traffic count");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    OpenWindow();
    LoadShippedRace();
    EnterScratchDir("woolrun-fuzz-track");
    SetGameClock(FakeClock);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteInput(TrackFile, data, size, false);
    // Every race after start-up draws from the generator where the last left it; each
    // input starts from the state of a fresh process so that a finding reproduces.
    SetRandomSeed(0);
    Now = 1000;

    auto race = std::make_unique<TGameScreen>();
    GiveAssets(*race);
    try {
        race->LoadTrack(TrackFile);
    } catch (const EGameError&) {
        // A short file or a route without a segment: refused with a message, as it should.
        return 0;
    }
    Require(size > TrackWaypointCountOffset, "a track loaded from a short file");
    const std::int32_t count = data[TrackWaypointCountOffset];
    const std::size_t end =
        TrackWaypointsOffset + TrackWaypointBytes * static_cast<std::size_t>(count);
    Require(size >= end, "a track loaded without all its waypoints");
    Require(race->WaypointCount == count, "waypoint count differs from the file");
    Require(race->TrafficCount == std::min(count, MaxTraffic), "traffic count differs");
    Race(*race, data + end, size - end);
    DrawOneFrame(*race, (size & 1) != 0);
    return 0;
}
