// The one game: construction, start-up, screen switching and shutdown.
#include "framework/Framework.h"

TGame* Game = nullptr;
bool DebugOverlay = false;

TGame::TGame() : KeyCodes{273, 274, 276, 275, 97, 122, 32, 13, 27} {}

TGame::~TGame() = default;

std::uint8_t TGame::RunGame(TScreen* firstScreen) {
    SetScreen(firstScreen);
    return 0;
}

void TGame::SetScreen(TScreen* screen) {
    if (CurrentScreen != nullptr) {
        CurrentScreen->Leave();
    }
    CurrentScreen = screen;
    if (!screen->Loaded) {
        screen->Load();
    }
    screen->Enter();
}
