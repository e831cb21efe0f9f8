// The story page: a picture and 29 lines of back-story that scroll up, then the menu.
#pragma once

#include "framework/Framework.h"

#include <array>
#include <cstdint>

constexpr int StoryLineCount = 29;
extern const std::array<const char*, StoryLineCount> StoryLines;

// Ticks the page stands still before the column starts to move, and the tick after which
// the page hands over to the menu.
constexpr std::int32_t StoryStillTicks = 400;
constexpr std::int32_t StoryLastTick = 4620;

// The column's vertical offset at a tick, in the page's doubled space: 0 while it stands
// still, then one unit up every 7 ticks.
std::int32_t StoryScroll(std::int32_t tick);

// The page between the intro and the menu. It shows the story picture at the top and the
// text column below it, which scrolls up to the characters' picture; after its time or
// at any game key it makes the menu screen current (GetMenuScreen, which owns it).
class TStoryScreen : public TScreen {
  public:
    TStoryScreen();
    ~TStoryScreen() override;

    void Load() override;
    void Unload() override;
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
