// The story page (work in progress).
#include "screens/ScreenStory.h"

const std::array<const char*, StoryLineCount> StoryLines{};

TStoryScreen::TStoryScreen() = default;
TStoryScreen::~TStoryScreen() = default;
void TStoryScreen::Load() {
    TScreen::Load();
}
void TStoryScreen::Draw() {}
void TStoryScreen::Update() {
    ++Tick;
}
void TStoryScreen::KeyPressed(GameKey) {}
void TStoryScreen::HandOver() {}
