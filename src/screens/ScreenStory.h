// The story page: a picture and 29 lines of back-story that scroll up, then the menu.
#pragma once

#include "framework/Framework.h"

#include <array>
#include <cstdint>

constexpr int StoryLineCount = 29;
extern const std::array<const char*, StoryLineCount> StoryLines;

class TStoryScreen : public TScreen {
  public:
    TStoryScreen();
    ~TStoryScreen() override;

    void Load() override;
    void Draw() override;
    void Update() override;
    void FrameUpdate() override {}
    void HandleKeys(HeldKeys) override {}
    void KeyPressed(GameKey key) override;

    Sprite Font;
    Sprite Story;
    Sprite Characters;
    SpriteGrid FontGrid;
    std::int32_t Tick = 0;

  private:
    void HandOver();
    AssetOwner Assets;
};
