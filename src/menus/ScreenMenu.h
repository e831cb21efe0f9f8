// The main menu: the game's menu tree (TGameMenus) and the screen that shows it.
#pragma once

#include "framework/Framework.h"
#include "menus/MenuSystem.h"

#include <cstdint>
#include <memory>

class TMenuScreen;

// The one menu screen, or none before the story hands over.
extern TMenuScreen* MenuScreen;
// Number (1 to 5) of the track last selected in the track list; 0 until the menu loads.
extern std::uint8_t SelectedTrack;

// MenuScreen, created first when there is none.
TMenuScreen* GetMenuScreen();

class TGameMenus : public TMenus {
  public:
    TGameMenus();

  protected:
    void BuildTree() override;
    void ItemChosen(TMenu* item) override;
    void DrawItem(TMenu* item) override;
};

class TMenuScreen : public TScreen {
  public:
    TMenuScreen(); // stores itself in MenuScreen
    ~TMenuScreen() override;

    void Load() override;
    void Draw() override;
    void Update() override;
    void FrameUpdate() override {}
    void HandleKeys(HeldKeys) override {}
    void KeyPressed(GameKey key) override;

    void LoadTrackPreview(std::uint8_t track);

    Sprite Font;
    SpriteGrid FontGrid;
    Sprite Selector;
    Sprite Logo;
    Sprite Title;
    Sprite Characters;
    Sprite Notice;
    std::uint8_t Tick = 0;
    Sprite Preview;
    std::unique_ptr<TGameMenus> Menus;

  private:
    AssetOwner Assets;
};
