// The race screen's life cycle: creation and release, loading of its assets and track,
// entering and leaving, and the engine sound loop that follows the car's speed.
#include "race/ScreenGame.h"

#include "common/AudioLayout.h"
#include "common/DataSet.h"
#include "framework/FrameControl.h"
#include "framework/GameMath.h"
#include "menus/ScreenMenu.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <cmath>
#include <limits>

TGameScreen* RaceScreen = nullptr;

// A window into EngineSound's samples, which the mixer's audio thread loops while
// FrameUpdate moves it: the record owns no memory of its own (allocated stays 0).
struct TEngineLoop {
    Mix_Chunk Chunk{};
};

namespace {

// The player's car as the race begins, before the track moves it to the start.
constexpr float StartX = 32.0f;
constexpr float StartY = 32.0f;
constexpr float StartAngle = 135.0f;

// The engine channel loops a stretch of the engine sample rather than resampling it
// (common/AudioLayout.h).
constexpr std::int64_t EngineWindowBytes = audio::EngineWindowBytes;
constexpr std::int64_t EngineBytesPerLevel = audio::EngineBytesPerLevel;

// Ticks of "Get ready" before the race clock starts.
constexpr std::int32_t GetReadyTicks = 500;

// The speed as a level of the engine sound, pinned to the 32-bit range (a NaN speed counts
// as standstill).
std::int32_t EngineLevel(float speed) {
    const double level = static_cast<double>(speed) * audio::EngineLevelsPerSpeed;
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

TGameScreen::TGameScreen()
    : PlayerCar(std::make_unique<TCar>(16, 28)), EngineLoop(std::make_unique<TEngineLoop>()) {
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
    if (EngineLoop->Chunk.abuf != nullptr && MixerOpen()) {
        Mix_HaltChannel(EngineSound.Channel);
    }
}

void TGameScreen::Load() {
    Assets.LoadSpriteSheet(DataSet::GrassOnWater, GrassOnWaterSheet);
    Assets.LoadSpriteSheet(DataSet::HillsOnGrass, HillsOnGrassSheet);
    Assets.LoadSpriteSheet(DataSet::RocksOnHills, RocksOnHillsSheet);
    Assets.LoadSpriteSheet(DataSet::Roads, RoadsSheet);
    Assets.LoadSprite(DataSet::TreesOnGrass, false, TreesOnGrassSprite);
    Assets.LoadSprite(DataSet::TreesOnHills, false, TreesOnHillsSprite);
    Assets.LoadSprite(DataSet::Rocks, false, RocksSprite);
    Assets.LoadSprite(DataSet::Sheep, false, SheepSprite);
    Assets.LoadSprite(DataSet::House, false, HouseSprite);
    Assets.LoadSprite(DataSet::RaceCar, true, RaceCarSprite);
    Assets.LoadSprite(DataSet::Wheel, false, WheelSprite);
    Assets.LoadSprite(DataSet::Dashboard, false, PanelSprite);
    Assets.LoadSprite(DataSet::Damage, false, DamageSprite);
    Assets.LoadSprite(DataSet::RoadsMask, false, RoadsMask);
    Assets.LoadSprite(DataSet::GrassOnWaterMask, false, GrassOnWaterMask);
    Assets.LoadSprite(DataSet::HillsOnGrassMask, false, HillsOnGrassMask);
    Assets.LoadSprite(DataSet::TreesOnGrassMask, false, TreesOnGrassMask);
    Assets.LoadSprite(DataSet::RocksMask, false, RocksMask);
    Assets.LoadSprite(DataSet::HouseMask, false, HouseMask);
    // Filtered, since the cars are drawn turned.
    for (std::size_t kind = 0; kind < TrafficSprites.size(); ++kind) {
        Assets.LoadSprite(DataSet::TrafficCars[kind], true, TrafficSprites[kind]);
    }
    Assets.LoadFont(DataSet::Font, Font, FontGrid);

    LoadTrack(DataSet::TrackFile(SelectedTrack));

    for (TEffect& effect : Effects) {
        effect.Active = false;
    }

    Assets.LoadSound(DataSet::Music, audio::RaceMusic, Music);
    Assets.LoadSound(DataSet::Engine, audio::RaceEngine, EngineSound);
    Assets.LoadSound(DataSet::Crash, audio::RaceCrash, CrashSound);
    Assets.LoadSound(DataSet::Skid, audio::RaceSkid, SkidSound);
    Assets.LoadSound(DataSet::Horn, audio::RaceHorn, HornSound);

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
    Mix_Chunk& loop = EngineLoop->Chunk;
    if (Game->SoundOn && loop.abuf != nullptr && loop.alen > 0) {
        Mix_PlayChannelTimed(EngineSound.Channel, &loop, -1, -1);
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
    Mix_Chunk& loop = EngineLoop->Chunk;
    SDL_LockAudio();
    loop.allocated = 0;
    loop.alen = chunk->alen;
    loop.volume = audio::EngineLoopVolume;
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
            if (samples[i] == audio::EngineSeamByte) {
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
            if (samples[end] == audio::EngineSeamByte) {
                len = end - start;
                break;
            }
        }
    }

    // The mixer's thread reads abuf and alen when the loop wraps: change them as a pair.
    Mix_Chunk& loop = EngineLoop->Chunk;
    SDL_LockAudio();
    loop.abuf = const_cast<Uint8*>(samples) + start;
    loop.alen = static_cast<Uint32>(len);
    SDL_UnlockAudio();
}

const Mix_Chunk& TGameScreen::EngineLoopChunk() const {
    return EngineLoop->Chunk;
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
