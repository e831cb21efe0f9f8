// The race screen's life cycle: creation and release, loading of its assets and track,
// entering and leaving, and the engine sound loop that follows the car's speed.
#include "race/ScreenGame.h"

TGameScreen* RaceScreen = nullptr;

TGameScreen::TGameScreen() : PlayerCar(std::make_unique<TCar>(16, 28)) {}

TGameScreen::~TGameScreen() = default;

void TGameScreen::Load() {
    TScreen::Load();
}

void TGameScreen::Unload() {
    RaceScreen = nullptr;
    TScreen::Unload();
}

void TGameScreen::Enter() {}

void TGameScreen::Leave() {}

void TGameScreen::FrameUpdate() {}

void TGameScreen::InitEngineLoop() {}

void TGameScreen::SetEngineWindow(std::int32_t) {}

TGameScreen* GetRaceScreen() {
    if (RaceScreen == nullptr) {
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
