// The race screen's life cycle: creation and release, loading of its assets and track,
// entering and leaving, and the engine sound loop that follows the car's speed.
#include "race/ScreenGame.h"

#include "framework/FrameControl.h"
#include "framework/GameMath.h"
#include "menus/ScreenMenu.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <cmath>
#include <cstdio>
#include <limits>

TGameScreen* RaceScreen = nullptr;

namespace {

// The player's car as the race begins, before the track moves it to the start.
constexpr float StartX = 32.0f;
constexpr float StartY = 32.0f;
constexpr float StartAngle = 135.0f;

// The engine channel loops a stretch of the engine sample rather than resampling it:
// EngineWindowBytes long at most, moved EngineBytesPerLevel further in per level of speed.
constexpr std::int64_t EngineWindowBytes = 2000;
constexpr std::int64_t EngineBytesPerLevel = 550;
// The loop starts and ends on this byte value, so that its seam clicks as little as it can.
constexpr std::uint8_t EngineSeamByte = 0x80;
// The engine's hum is a full, round wave (it must reach the lowest value at every seam and
// swing nearly as far up), so it plays at this volume to sit under the music and leave the
// quiet skid and horn heard over it.
constexpr int EngineLoopVolume = 28;

// Ticks of "Get ready" before the race clock starts.
constexpr std::int32_t GetReadyTicks = 500;

// Mixer volumes (0 to 128) of the race's sounds.
constexpr int MusicVolume = 32;
constexpr int EngineVolume = 64;
constexpr int CrashVolume = 64;
constexpr int SkidVolume = 8;
constexpr int HornVolume = 8;

// Speed x 100 as a level, pinned to the 32-bit range (a NaN speed counts as standstill).
std::int32_t EngineLevel(float speed) {
    const double level = static_cast<double>(speed) * 100.0;
    if (std::isnan(level)) {
        return 0;
    }
    if (level >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (level <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(Round(level));
}

} // namespace

TGameScreen::TGameScreen() : PlayerCar(std::make_unique<TCar>(16, 28)) {
    PlayerCar->X = StartX;
    PlayerCar->Y = StartY;
    PlayerCar->Angle = StartAngle;
    PlayerCar->Speed = 0.0f;
    // The view starts turned to the car's first angle, not to the track's start heading,
    // so it swings round onto the car during "Get ready".
    CameraAngle = StartAngle;
}

TGameScreen::~TGameScreen() {
    // The mixer may still be looping EngineLoop, a member about to go.
    if (EngineLoop.abuf != nullptr && MixerOpen()) {
        Mix_HaltChannel(EngineSound.Channel);
    }
}

void TGameScreen::Load() {
    Assets.LoadSpriteSheet("sprites/grass_on_water.dat", TerrainSheetColumns, TerrainSheetRows,
                           GrassOnWaterSheet);
    Assets.LoadSpriteSheet("sprites/hills_on_grass.dat", TerrainSheetColumns, TerrainSheetRows,
                           HillsOnGrassSheet);
    Assets.LoadSpriteSheet("sprites/rocks_on_hills.dat", TerrainSheetColumns, TerrainSheetRows,
                           RocksOnHillsSheet);
    Assets.LoadSpriteSheet("sprites/roads.dat", RoadSheetColumns, RoadSheetRows, RoadsSheet);
    Assets.LoadSprite("sprites/trees_on_grass.dat", false, TreesOnGrassSprite);
    Assets.LoadSprite("sprites/trees_on_hills.dat", false, TreesOnHillsSprite);
    Assets.LoadSprite("sprites/rocks.dat", false, RocksSprite);
    Assets.LoadSprite("sprites/sheep.dat", false, SheepSprite);
    Assets.LoadSprite("sprites/house.dat", false, HouseSprite);
    Assets.LoadSprite("sprites/race_car.dat", true, RaceCarSprite);
    Assets.LoadSprite("sprites/wheel.dat", false, WheelSprite);
    Assets.LoadSprite("sprites/dashboard.dat", false, PanelSprite);
    Assets.LoadSprite("sprites/damage.dat", false, DamageSprite);
    Assets.LoadSprite("sprites/roads_mask.dat", false, RoadsMask);
    Assets.LoadSprite("sprites/grass_on_water_mask.dat", false, GrassOnWaterMask);
    Assets.LoadSprite("sprites/hills_on_grass_mask.dat", false, HillsOnGrassMask);
    Assets.LoadSprite("sprites/trees_on_grass_mask.dat", false, TreesOnGrassMask);
    Assets.LoadSprite("sprites/rocks_mask.dat", false, RocksMask);
    Assets.LoadSprite("sprites/house_mask.dat", false, HouseMask);
    Assets.LoadSprite("sprites/pims_car.dat", true, TrafficSprites[0]);
    Assets.LoadSprite("sprites/blue_car.dat", true, TrafficSprites[1]);
    Assets.LoadSprite("sprites/grey_car.dat", true, TrafficSprites[2]);
    Assets.LoadSprite("sprites/van.dat", true, TrafficSprites[3]);
    Assets.LoadSprite("sprites/red_car.dat", true, TrafficSprites[4]);
    Assets.LoadFont("sprites/font.dat", Font, FontGrid);

    char trackFile[32];
    std::snprintf(trackFile, sizeof trackFile, "maps/%d.map", static_cast<int>(SelectedTrack));
    LoadTrack(trackFile);

    for (TEffect& effect : Effects) {
        effect.Active = false;
    }

    Assets.LoadSound("music/Tuftytrot.dat", 0, MusicVolume, Music);
    Assets.LoadSound("sounds/engine.dat", 1, EngineVolume, EngineSound);
    Assets.LoadSound("sounds/crash.dat", 2, CrashVolume, CrashSound);
    Assets.LoadSound("sounds/skid.dat", 3, SkidVolume, SkidSound);
    Assets.LoadSound("sounds/horn.dat", 4, HornVolume, HornSound);

    InitEngineLoop();

    SkidCountdown = 0;
    StartTicks = GameClock();
    TimeLeft = 0;
    RaceState = StateGetReady;
    StateCountdown = GetReadyTicks;
    PulsePhase = 0.0f;

    TScreen::Load();
}

void TGameScreen::Unload() {
    if (RaceScreen == this) {
        RaceScreen = nullptr;
    }
    TScreen::Unload();
}

void TGameScreen::Enter() {
    if (Game == nullptr) {
        return;
    }
    if (Game->MusicOn) {
        TGame::PlaySample(Music, -1);
    }
    // Without an engine sample EngineLoop stays empty; an empty looping chunk would spin
    // the mixer's thread, so it is never started.
    if (Game->SoundOn && EngineLoop.abuf != nullptr && EngineLoop.alen > 0) {
        Mix_PlayChannelTimed(EngineSound.Channel, &EngineLoop, -1, -1);
    }
}

void TGameScreen::Leave() {
    if (MixerOpen()) {
        Mix_HaltChannel(Music.Channel);
        Mix_HaltChannel(EngineSound.Channel);
    }
}

void TGameScreen::FrameUpdate() {
    SetEngineWindow(EngineLevel(PlayerCar->Speed));
}

void TGameScreen::InitEngineLoop() {
    const Mix_Chunk* const chunk = EngineSound.Chunk;
    if (chunk == nullptr || chunk->abuf == nullptr) {
        return;
    }
    SDL_LockAudio();
    EngineLoop.allocated = 0;
    EngineLoop.alen = chunk->alen;
    EngineLoop.volume = EngineLoopVolume;
    SDL_UnlockAudio();
    SetEngineWindow(1);
}

void TGameScreen::SetEngineWindow(std::int32_t level) {
    const Mix_Chunk* const chunk = EngineSound.Chunk;
    if (chunk == nullptr || chunk->abuf == nullptr || chunk->alen == 0) {
        return;
    }
    const Uint8* const samples = chunk->abuf;
    const std::int64_t length = chunk->alen;

    std::int64_t start = 0;
    std::int64_t len = length;
    // A sample shorter than one window is looped whole.
    if (length >= EngineWindowBytes) {
        std::int64_t offset = static_cast<std::int64_t>(level) * EngineBytesPerLevel;
        if (offset < 0) {
            offset = 0;
        }
        if (offset + EngineWindowBytes > length) {
            offset = length - EngineWindowBytes;
        }
        const std::int64_t windowEnd = offset + EngineWindowBytes;

        // Move the start forward onto the first seam byte; without one it stays put.
        start = offset;
        for (std::int64_t i = offset; i < windowEnd; ++i) {
            if (samples[i] == EngineSeamByte) {
                start = i;
                break;
            }
        }
        // Move the end back so that the loop stops just before a seam byte. The search
        // looks first at the byte just past the window, which may lie past the sample.
        // Where the only seam byte is the start itself, trimming would leave an empty
        // loop, and an empty looping chunk spins the mixer's thread without end: the end
        // stays untrimmed instead (a deliberate departure from trimming to nothing).
        len = windowEnd - start;
        for (std::int64_t end = windowEnd < length ? windowEnd : length - 1; end > start; --end) {
            if (samples[end] == EngineSeamByte) {
                len = end - start;
                break;
            }
        }
    }

    // The mixer's thread reads abuf and alen when the loop wraps: change them as a pair.
    SDL_LockAudio();
    EngineLoop.abuf = const_cast<Uint8*>(samples) + start;
    EngineLoop.alen = static_cast<Uint32>(len);
    SDL_UnlockAudio();
}

TGameScreen* GetRaceScreen() {
    if (RaceScreen == nullptr) {
        // RaceScreen owns the race until FreeRaceScreen destroys it.
        RaceScreen = new TGameScreen();
    }
    return RaceScreen;
}

void FreeRaceScreen() {
    TGameScreen* const screen = RaceScreen;
    RaceScreen = nullptr;
    if (screen != nullptr) {
        DestroyScreen(screen);
    }
}
