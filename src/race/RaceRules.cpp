// The rules of a race: the player's keys, the order of one tick, the states and the finish.
#include "race/ScreenGame.h"

void TGameScreen::HandleKeys(HeldKeys) {}
void TGameScreen::Update() {}
void TGameScreen::KeyPressed(GameKey) {}
bool TGameScreen::AtFinish() const {
    return false;
}
