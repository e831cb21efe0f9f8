// The player's driving model and the traffic cars' segment following, one 16 ms tick at a time.
#include "race/Car.h"

TCar::TCar(std::int32_t width, std::int32_t length) : Width(width), Length(length) {}
void TCar::UpdateCircles() {}
void TCar::Move() {}
void TCar::Accelerate() {}
void TCar::Brake() {}
void TCar::Reverse() {}
bool TCar::SteerRight() {
    return false;
}
bool TCar::SteerLeft() {
    return false;
}

TAutoCar::TAutoCar(std::int32_t width, std::int32_t length) : TCar(width, length) {}
void TAutoCar::SetSegment(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void TAutoCar::Drive() {}
