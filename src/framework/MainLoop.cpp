// The main loop: events, frame update, fixed ticks, drawing.
#include "framework/Framework.h"

void TGame::MainLoop() {
    QuitRequested = false;
}
