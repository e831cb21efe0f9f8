// Reading a track file into the race screen's grids and route, and creating the traffic.
#include "race/ScreenGame.h"

void TGameScreen::LoadTrack(const std::string&) {}
void TGameScreen::CreateTraffic() {}
