// The companion program's run: controllers in, the game's keys out.
#pragma once

#include "pad/Controllers.h"
#include "pad/FakeKeyboard.h"
#include "pad/GameWindow.h"
#include "pad/Waiter.h"
#include "pad/WantedKeys.h"

#include <X11/Xlib.h>
#include <signal.h>

#include <memory>

namespace pad {

// The X display connection, closed with its owner.
struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayOwner = std::unique_ptr<Display, DisplayCloser>;

// SDL's game-controller layer, started and ended with its owner.
class SdlControllers {
  public:
    SdlControllers();
    SdlControllers(const SdlControllers&) = delete;
    SdlControllers& operator=(const SdlControllers&) = delete;
    ~SdlControllers();
};

// Everything the companion holds, in the order it is made and the reverse order it goes:
// the display, SDL, the keys, the game's window, the controllers. Run turns the
// controllers' inputs into held keys while the game's window has the keyboard, until the
// game ends or a signal ends the companion; every key is let go on the way out.
class Companion {
  public:
    // Raises Unavailable when there is no display, no XTest or no SDL.
    Companion(pid_t gamePid, const sigset_t& endings);
    Companion(const Companion&) = delete;
    Companion& operator=(const Companion&) = delete;
    ~Companion() = default;

    void Run();

  private:
    void HandleDisplayEvents();
    void HandleControllerEvents();
    void UpdateKeys();

    const pid_t GamePid;
    Waiter Wait;
    DisplayOwner Connection;
    SdlControllers Sdl;
    WantedKeys Wanted;
    FakeKeyboard Keyboard;
    GameWindow Window;
    Controllers Pads;
    bool HadWindow = false;
    bool HadKeyboard = false;
};

} // namespace pad
