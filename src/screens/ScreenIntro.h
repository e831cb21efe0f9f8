// The intro: a fixed timeline of eight stages (logo, "presents", a car driving across,
// the title dropping in, the characters rising, a long rest).
#pragma once

#include "framework/Framework.h"

#include <array>
#include <cstdint>
#include <vector>

class TStoryScreen;

// Length of each stage in ticks.
constexpr std::array<std::int32_t, 8> StageTicks = {64, 200, 200, 50, 410, 100, 110, 20000};

// The race car of stage 4 at its tick: centre in the doubled space, angle in degrees.
struct IntroCarPose {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    float Angle = 0.0f;
};
IntroCarPose IntroCarAt(std::int32_t tick);
// The title's centre y in stage 5 at its tick: a drop from 300 that settles on 100.
std::int32_t IntroTitleY(std::int32_t tick);

// The game's first screen. It plays its timeline over and over until a game key, from
// stage 2 on, hands over to a story page that the intro owns. All drawing is in a space
// scaled by 2, positions naming sprite centres.
class TIntroScreen : public TScreen {
  public:
    TIntroScreen();
    ~TIntroScreen() override;

    void Load() override;
    void Unload() override;
    void Draw() override;
    void Update() override;
    void FrameUpdate() override {}
    void HandleKeys(HeldKeys) override {}
    void KeyPressed(GameKey key) override;

    // The samples to start once at the present Stage and StageTick, in the order they are
    // played (the music, which loops, is not among them).
    std::vector<const SoundSample*> SoundsDue() const;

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
    void DrawStage() const;
    AssetOwner Assets;
    ScreenOwner<TStoryScreen> Story; // the story page this intro handed over to
};
