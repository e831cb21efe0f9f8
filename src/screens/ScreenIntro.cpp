// The intro's timeline (work in progress).
#include "screens/ScreenIntro.h"

#include "screens/ScreenStory.h"

TIntroScreen::TIntroScreen() = default;
TIntroScreen::~TIntroScreen() = default;
void TIntroScreen::Load() {
    TScreen::Load();
}
void TIntroScreen::Draw() {}
void TIntroScreen::Update() {}
void TIntroScreen::KeyPressed(GameKey) {}
