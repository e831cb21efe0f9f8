// What the player's car touches: terrain masks, road surface, traffic; and the effect pool.
#include "race/ScreenGame.h"

bool TGameScreen::IsDrivable(float, float) const {
    return false;
}
bool TGameScreen::IsRoad(float, float) const {
    return false;
}
bool TGameScreen::CheckFront(TCar&) {
    return false;
}
bool TGameScreen::RearClear(const TCar&) const {
    return false;
}
bool TGameScreen::FrontOnRoad(const TCar&) const {
    return false;
}
void TGameScreen::AddEffect(std::int32_t, std::int32_t, std::uint8_t, std::uint8_t, std::uint8_t,
                            std::uint8_t) {}
void TGameScreen::UpdateEffect(TEffect&) {}
void TGameScreen::AddSkidMarks() {}
