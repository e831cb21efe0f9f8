// Fuzzes the track loader and the race logic behind it: any bytes as maps/1.map go
// through LoadTrack (grids, route, traffic, route analysis), and a track that loads is
// raced for a few hundred ticks of HandleKeys and Update on a fake clock, without drawing.
//
// The collision masks are the shipped ones, decoded once without a window, so that the
// car really drives; the tile sheets and sprites are not loaded. The bytes after the last
// waypoint, which the game ignores, script the held keys, one byte per tick.
#include "FuzzSupport.h"

#include "common/TrackFormat.h"
#include "framework/FrameControl.h"
#include "framework/GameMath.h"
#include "framework/ImageDecode.h"
#include "race/ScreenGame.h"
#include "support/DecodeRgba.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

const char* const TrackFile = "maps/1.map";
constexpr int Ticks = 300;
constexpr std::uint32_t TickMs = 16;

// The fake clock the race reads.
std::uint32_t Now = 0;
std::uint32_t FakeClock() {
    return Now;
}

// The shipped masks, decoded once, shared read-only by every race of the run.
struct Masks {
    Sprite Roads, GrassOnWater, HillsOnGrass, TreesOnGrass, Rocks, House;
};
Masks Shipped;

Sprite DecodeMask(const std::string& name) {
    Sprite sprite;
    const std::vector<std::uint8_t> bytes =
        ReadDataFile(std::string(WOOLRUN_DATA_DIR) + "/sprites/" + name + ".dat");
    sprite.Surface = DecodeBmpRgba(bytes.data(), bytes.size());
    Require(sprite.Surface != nullptr, "a shipped mask does not decode");
    sprite.Width = sprite.Surface->w;
    sprite.Height = sprite.Surface->h;
    return sprite;
}

void GiveMasks(TGameScreen& race) {
    race.RoadsMask = Shipped.Roads;
    race.GrassOnWaterMask = Shipped.GrassOnWater;
    race.HillsOnGrassMask = Shipped.HillsOnGrass;
    race.TreesOnGrassMask = Shipped.TreesOnGrass;
    race.RocksMask = Shipped.Rocks;
    race.HouseMask = Shipped.House;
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
    Shipped.Roads = DecodeMask("roads_mask");
    Shipped.GrassOnWater = DecodeMask("grass_on_water_mask");
    Shipped.HillsOnGrass = DecodeMask("hills_on_grass_mask");
    Shipped.TreesOnGrass = DecodeMask("trees_on_grass_mask");
    Shipped.Rocks = DecodeMask("rocks_mask");
    Shipped.House = DecodeMask("house_mask");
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
    GiveMasks(*race);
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
    return 0;
}
