// The main menu screen and the game's menu tree (work in progress).
#include "menus/ScreenMenu.h"

TMenuScreen* MenuScreen = nullptr;
std::uint8_t SelectedTrack = 0;

TMenuScreen* GetMenuScreen() {
    return MenuScreen;
}

TGameMenus::TGameMenus() {
    Initialise();
}
void TGameMenus::BuildTree() {}
void TGameMenus::ItemChosen(TMenu*) {}
void TGameMenus::DrawItem(TMenu*) {}

TMenuScreen::TMenuScreen() {
    MenuScreen = this;
}
TMenuScreen::~TMenuScreen() = default;
void TMenuScreen::Load() {
    TScreen::Load();
}
void TMenuScreen::Draw() {}
void TMenuScreen::Update() {
    ++Tick;
}
void TMenuScreen::KeyPressed(GameKey) {}
void TMenuScreen::LoadTrackPreview(std::uint8_t track) {
    SelectedTrack = track;
}
