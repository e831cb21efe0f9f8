// Drawing of the race: the world through the camera that follows the player's car, and
// the instruments over it.
#include "race/ScreenGame.h"

void TGameScreen::Draw() {}

void TGameScreen::DrawDebugCircle(std::int32_t, std::int32_t, std::int32_t) const {}

void TGameScreen::DrawEffect(std::int32_t, std::int32_t, TEffect) const {}

void TGameScreen::DrawDamageBar(std::int32_t, std::int32_t, std::int32_t) const {}

void TGameScreen::DrawMiniMap(std::int32_t, std::int32_t) const {}
