// The screen contract's base behaviour and the destruction that runs a screen's own Unload.
#include "framework/Framework.h"

void TScreen::Load() {
    Loaded = true;
}

void TScreen::Unload() {
    Loaded = false;
}

TScreenArea TScreen::ChangedArea(bool) {
    return TScreenArea::Whole();
}

void DestroyScreen(TScreen* screen) {
    if (screen == nullptr) {
        return;
    }
    // Called before delete, while the object is still its most derived type, so the
    // override runs: from ~TScreen only the base Unload would be reached.
    // Owners destroy screens from destructors, where an escaping error would end the
    // process without a report; a screen whose Unload fails is still deleted.
    try {
        if (screen->Loaded) {
            screen->Unload();
        }
    } catch (...) {
    }
    delete screen;
}
