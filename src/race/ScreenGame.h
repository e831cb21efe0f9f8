// The race screen: one object holding everything a race needs (car, track, traffic,
// textures, sounds, effects, clock). Its members live in files by concern:
// RaceScreen.cpp (life cycle, engine loop), Track.cpp, Route.cpp, Traffic.cpp,
// Collisions.cpp, RaceRules.cpp and RaceDraw.cpp.
#pragma once

#include "framework/Framework.h"
#include "race/Car.h"
#include "race/RaceTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

// How the race is drawn. Fast in the game. Plain draws it step by step as designed: tile
// after tile with blending throughout, textures multiplied by the current colour, every
// traffic car and every tile of the window, and the world across the whole screen.
// Ungrouped is Fast but for the two steps that alone let the software renderer round a
// few pixels differently: grouping the tile window by texture, and drawing the world in
// two clipped parts around the instrument panel's opaque body. Tests and the benchmark
// compare them through DrawRace.
enum class RaceDrawing : std::uint8_t { Fast, Ungrouped, Plain };

// The engine channel's looping chunk; defined with the race's life cycle (RaceScreen.cpp),
// the one file of the race that plays sound itself.
struct TEngineLoop;

template <class T> using TGrid = std::array<std::array<T, MapTiles>, MapTiles>; // [x][y]

class TGameScreen : public TScreen {
  public:
    TGameScreen();
    ~TGameScreen() override;

    // Screen operations.
    void Load() override;
    void Unload() override;
    void Enter() override;
    void Leave() override;
    void Draw() override;
    void Update() override;
    void FrameUpdate() override;
    void HandleKeys(HeldKeys keys) override;
    void KeyPressed(GameKey key) override;
    // A press only sounds the horn: the steering and the pedals are read in the tick.
    bool KeyPressShowsAtOnce() const override { return false; }

    // Engine loop.
    void InitEngineLoop();
    void SetEngineWindow(std::int32_t level);
    // The chunk the engine channel loops: a window into EngineSound's samples.
    const Mix_Chunk& EngineLoopChunk() const;

    // Track file and route.
    void LoadTrack(const std::string& fileName);
    void CreateTraffic();
    void AnalyseRoute();
    void ComputeLanes();
    void TrimLaneCorners();

    // The race's frame drawn the given way; Draw draws it Fast.
    void DrawRace(RaceDrawing path);

    // Drawing helpers.
    void DrawDebugCircle(std::int32_t x, std::int32_t y, std::int32_t r) const;
    void DrawEffect(std::int32_t x, std::int32_t y, TEffect effect) const;
    void DrawDamageBar(std::int32_t x, std::int32_t y, std::int32_t damage) const;
    void DrawMiniMap(std::int32_t x, std::int32_t y) const;

    // Which textures of this race are wholly opaque (every alpha 255), found from their
    // kept surfaces the first time a tile shows them: those tiles are drawn without
    // blending. The race's textures never change while it lives.
    std::unordered_map<std::uint32_t, bool> OpaqueTextures;
    // Which parts of a road cell its texture can show (Reach) and wholly hides what is
    // under it (Hides), in texels from the cell's top-left corner, by texture, found the
    // first time a tile shows the cell: a road tile draws its terrain only where it is
    // not hidden and its road only where it reaches.
    struct TTexelRect {
        std::int32_t X0 = 0;
        std::int32_t Y0 = 0;
        std::int32_t X1 = 0;
        std::int32_t Y1 = 0;
    };
    struct TRoadCover {
        TTexelRect Reach;
        TTexelRect Hides;
    };
    std::unordered_map<std::uint32_t, TRoadCover> RoadCovers;
    // The screen under the instrument panel's opaque body, for the panel texture named,
    // found the first time the panel shows: the world is not drawn there.
    std::uint32_t PanelCoverTexture = 0;
    TScreenArea PanelCover = TScreenArea::None();
    // The panel's texels that are not wholly transparent in its two blended parts, the
    // strip above the cover and the end left of it, for the panel texture named: only
    // those are blended over the world.
    std::uint32_t PanelShownTexture = 0;
    TTexelRect PanelTopShown;
    TTexelRect PanelSideShown;

    // Traffic route handlers.
    std::pair<std::int32_t, bool> NextSegment(const TAutoCar& car) const;
    void StartNextSegment(TAutoCar& car);
    void PlanTurn(TAutoCar& car);

    // Collisions and effects.
    bool IsDrivable(float x, float y) const;
    bool IsRoad(float x, float y) const;
    bool CheckFront(TCar& car);
    bool RearClear(const TCar& car) const;
    bool FrontOnRoad(const TCar& car) const;
    void AddEffect(std::int32_t x, std::int32_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                   TEffectKind kind);
    void UpdateEffect(TEffect& effect);
    void AddSkidMarks();

    // Race rules.
    bool AtFinish() const;

    // Car.
    std::unique_ptr<TCar> PlayerCar;

    // Tile sheets.
    SpriteSheet GrassOnWaterSheet{};
    SpriteSheet HillsOnGrassSheet{};
    SpriteSheet RocksOnHillsSheet{};
    SpriteSheet RoadsSheet{};

    // Masks and scenery.
    Sprite RoadsMask;
    Sprite TreesOnGrassSprite;
    Sprite TreesOnHillsSprite;
    Sprite RocksSprite;
    Sprite SheepSprite;
    Sprite HouseSprite;
    Sprite RaceCarSprite;
    Sprite WheelSprite;
    Sprite PanelSprite;
    Sprite DamageSprite;
    Sprite GrassOnWaterMask;
    Sprite HillsOnGrassMask;
    Sprite TreesOnGrassMask;
    Sprite RocksMask;
    Sprite HouseMask;
    std::array<Sprite, DataSet::TrafficCars.size()> TrafficSprites{};

    // Text.
    Sprite Font;
    SpriteGrid FontGrid;

    // Track.
    TGrid<std::uint8_t> Ground{};
    TGrid<std::uint8_t> Scenery{};
    TGrid<TTileRef> Terrain{};
    TGrid<TTileRef> Overlay{};
    std::array<TWaypoint, MaxWaypoints> Waypoints{};

    // View.
    float CameraAngle = 0.0f;

    // Traffic.
    std::array<std::unique_ptr<TAutoCar>, MaxTraffic> TrafficCars;
    std::int32_t TrafficCount = 0;
    std::int32_t WaypointCount = 0;

    // Sounds. EngineLoop only borrows EngineSound's samples: it is never freed as a chunk.
    SoundSample EngineSound;
    std::unique_ptr<TEngineLoop> EngineLoop;
    SoundSample CrashSound;
    SoundSample SkidSound;
    SoundSample HornSound;
    SoundSample Music;

    // Effects.
    std::array<TEffect, MaxEffects> Effects{};

    // Race.
    std::int32_t SkidCountdown = 0;
    std::int32_t TimeLimit = 0;   // milliseconds
    std::uint32_t StartTicks = 0; // GameClock() when racing began
    std::int32_t TimeLeft = 0;    // milliseconds
    TRaceState RaceState = StateGetReady;
    std::int32_t StateCountdown = 0;
    float PulsePhase = 0.0f;

  private:
    // The steps of Update, in the order it calls them; EndRace frees this object.
    void UpdateAllCircles();
    void MovePlayerCar();
    void DriveTraffic();
    void SpinWheels();
    void UpdateEffects();
    void TurnView();
    void UpdateClockAndOutcome();
    bool StepState();
    void AdvancePulse();
    void EndRace();

    // Frees every texture, surface and chunk that Load made, when the race is destroyed.
    AssetOwner Assets;
};

// Whether the race's sounds play: there is a game and its player has sound on.
inline bool SoundOn() {
    return Game != nullptr && Game->SoundOn;
}

// The one race screen, or none.
extern TGameScreen* RaceScreen;
// The existing race screen, or a new one.
TGameScreen* GetRaceScreen();
// Destroys the race screen (running its Unload) and leaves none; nothing when there is none.
void FreeRaceScreen();
