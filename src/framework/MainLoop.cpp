// The main loop: each pass handles the pending events, runs the screen's FrameUpdate and
// every logic tick that has fallen due, and draws a frame when any of that changed the
// picture.
#include "framework/FrameControl.h"
#include "framework/Framework.h"
#include "framework/SystemEvents.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <ctime>

namespace {

// 60 asked for gives 16 ms ticks (1000 div 60), so logic really runs 62.5 ticks a second.
constexpr std::int32_t TickRate = 60;

// Left Ctrl + left Alt + d toggles the race's debug overlay.
constexpr int DebugKey = SDLK_d;
constexpr int DebugCtrl = SDLK_LCTRL;
constexpr int DebugAlt = SDLK_LALT;

// Events that end a wait early: a key press must reach KeyPressed at once, and closing
// the window must not wait. Mouse motion and the like can wait for the next pass.
constexpr Uint32 WakeEvents = SDL_EVENTMASK(SDL_KEYDOWN) | SDL_EVENTMASK(SDL_QUIT);

bool WakeEventPending() {
    SDL_PumpEvents();
    SDL_Event event;
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, WakeEvents) > 0;
}

// The file descriptor of the X connection that SDL reads its events from, or -1 where
// the video driver has none to offer.
int EventConnection() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) == 1 && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display != nullptr) {
        return ConnectionNumber(info.info.x11.display);
    }
    return -1;
}

// The world changes only in ticks. When the frame on display already shows the latest
// tick, another frame before the next tick would be the same picture, so wait for the
// tick instead of drawing it again (without vertical sync the loop would otherwise burn a
// core). The wait sleeps on the X connection until the tick is due, so the process wakes
// about once a tick rather than every millisecond; anything arriving from the display
// wakes it, and a key press or quit event among that ends the wait, so input is never
// held back.
void WaitForNextTick(const TFrameController& frames, int connection) {
    const std::int32_t wait = frames.MillisecondsToNextTick();
    // Measured on the monotonic clock as well, so the wait ends even when a test's game
    // clock stands still.
    const std::uint32_t start = MonotonicClock();
    while (!WakeEventPending()) {
        const std::int32_t waited = static_cast<std::int32_t>(MonotonicClock() - start);
        const std::int32_t left = std::min(wait - waited, frames.MillisecondsToNextTick());
        if (left <= 0) {
            return;
        }
        if (connection < 0) {
            SDL_Delay(1);
            continue;
        }
        pollfd display{connection, POLLIN, 0};
        const timespec timeout = UntilMonotonicMillisecond(left);
        ppoll(&display, 1, &timeout, nullptr);
    }
}

} // namespace

void TGame::MainLoop() {
    QuitRequested = false;
    // SDL keeps this array, indexed by key code, current while events are polled.
    const Uint8* const keyState = SDL_GetKeyState(nullptr);
    TFrameController frames(TickRate);
    frames.SetRunning(true);
    const int connection = EventConnection();
    bool frameShowsLatestTick = false;
    while (!QuitRequested) {
        if (frameShowsLatestTick) {
            WaitForNextTick(frames, connection);
        }
        const bool pictureChanged = HandleEvents(keyState);
        const HeldKeys held = ReadHeldKeys(keyState);
        if (CurrentScreen != nullptr) {
            // Per-pass work (the engine sound) must not stop the game when it fails once.
            try {
                CurrentScreen->FrameUpdate();
            } catch (...) {
            }
        }
        const std::int32_t ticks = frames.TicksDue();
        RunTicks(ticks, held);
        // Only a tick or an event changes the picture. A pass woken by a key between two
        // ticks (a race's steering, or the extra presses of X's auto-repeat) draws nothing:
        // that frame would show what is on display already, and while it was drawn the
        // next tick, the one that reads the key, would wait behind it.
        if (!frameShowsLatestTick || ticks > 0 || pictureChanged) {
            DrawFrame();
            SDL_GL_SwapBuffers();
        }
        frameShowsLatestTick = true;
    }
}

bool TGame::HandleEvents(const std::uint8_t* keyState) {
    // A quit signal ends the game as the window's close button does.
    if (SystemEvents::QuitSignalled()) {
        QuitRequested = true;
    }
    const TScreen* const before = CurrentScreen;
    bool pictureChanged = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            // The pass in progress still runs to its end.
            QuitRequested = true;
        } else if (event.type == SDL_KEYDOWN) {
            const int code = event.key.keysym.sym;
            if (code == DebugKey && keyState[DebugCtrl] != 0 && keyState[DebugAlt] != 0) {
                DebugOverlay = !DebugOverlay;
                pictureChanged = true;
            }
            // Errors from KeyPressed are not caught: they end the game. The current
            // screen is looked up for every call, as a press may switch screens.
            for (int key = 0; key < GameKeyCount; ++key) {
                if (KeyCodes[static_cast<std::size_t>(key)] == code && CurrentScreen != nullptr) {
                    pictureChanged = pictureChanged || CurrentScreen->KeyPressShowsAtOnce();
                    CurrentScreen->KeyPressed(static_cast<GameKey>(key));
                }
            }
        }
    }
    return pictureChanged || CurrentScreen != before;
}

HeldKeys TGame::ReadHeldKeys(const std::uint8_t* keyState) const {
    HeldKeys held = 0;
    for (int key = 0; key < GameKeyCount; ++key) {
        if (keyState[KeyCodes[static_cast<std::size_t>(key)]] == 1) {
            held = static_cast<HeldKeys>(held | (1u << key));
        }
    }
    return held;
}

void TGame::RunTicks(std::int32_t ticks, HeldKeys keys) {
    // No cap: ticks that fell due while a screen loaded all run now, one after another.
    for (std::int32_t tick = 0; tick < ticks; ++tick) {
        if (CurrentScreen == nullptr) {
            return;
        }
        // HandleKeys is not protected: an error there ends the game.
        CurrentScreen->HandleKeys(keys);
        // Update's errors are dropped: one bad tick must not end a race.
        try {
            if (CurrentScreen != nullptr) {
                CurrentScreen->Update();
            }
        } catch (...) {
        }
    }
}

void TGame::DrawFrame() {
    TScreen* const screen = CurrentScreen;
    const bool kept = SwapKeepsFrame && screen != nullptr && FramedScreen == screen;
    FramedScreen = nullptr;
    // Asked every frame, so that the screen always knows what its last frame showed.
    const TScreenArea changed =
        screen != nullptr ? screen->ChangedArea(kept) : TScreenArea::Whole();
    LastFrameArea = kept ? ClipToScreen(changed) : TScreenArea::Whole();
    LimitDrawingTo(LastFrameArea);
    PrepareFrame();
    if (screen != nullptr) {
        // A frame that fails to draw is dropped; the next pass draws again, all of it.
        try {
            screen->Draw();
            FramedScreen = screen;
        } catch (...) {
        }
    }
    LimitDrawingTo(TScreenArea::Whole());
}
