// The intro: a fixed timeline of eight stages (logo, "presents", a car driving across,
// the title dropping in, the characters rising, a long rest).
#pragma once

#include "framework/Framework.h"

#include <array>
#include <cstdint>

class TStoryScreen;

// Length of each stage in ticks.
constexpr std::array<std::int32_t, 8> StageTicks = {64, 200, 200, 50, 410, 100, 110, 20000};

class TIntroScreen : public TScreen {
  public:
    TIntroScreen();
    ~TIntroScreen() override;

    void Load() override;
    void Draw() override;
    void Update() override;
    void FrameUpdate() override {}
    void HandleKeys(HeldKeys) override {}
    void KeyPressed(GameKey key) override;

    Sprite Logo;
    Sprite Font;
    SpriteGrid FontGrid;
    Sprite RaceCar;
    SoundSample EngineSound;
    Sprite Title;
    Sprite Characters;
    Sprite Notice;
    SoundSample SkidSound;
    SoundSample CrashSound;
    SoundSample HornSound;
    SoundSample Music;
    std::int32_t Stage = 0;
    std::int32_t StageTick = 0;

  private:
    AssetOwner Assets;
    ScreenOwner<TStoryScreen> Story; // the story page this intro handed over to
};
