// Finding the game's window on the X display and following whether it has the keyboard.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>

namespace pad {

// The game's top-level window, found by the process id it carries (_NET_WM_PID, set by
// SDL 2 and so by the game on the SDL 1.2 compatibility library) or else by its title
// ("Woolrun", set by every SDL), and whether it has the keyboard focus.
//
// It watches the root window for new and changed top-level windows, so the game's window
// is found as soon as it appears or is named, and found again if the game makes a new
// one. The game has the keyboard while the focus is on its window or inside it and no
// other program has grabbed the keyboard; a focus that follows the pointer (no window
// manager) never counts.
class GameWindow {
  public:
    GameWindow(Display* display, pid_t gamePid);

    void HandleEvent(const XEvent& event);
    bool Found() const { return Window != None; }
    bool HasKeyboard() const { return Window != None && Focused && !GrabbedAway; }

  private:
    void Search();
    // Looks at a top-level window and the windows a window manager wraps in it.
    void Consider(::Window window, int depth);
    enum class Match : std::uint8_t { No, ByPid, ByTitle };
    Match Matches(::Window window) const;
    void Adopt(::Window window, bool byPid);
    void CheckFocus();
    bool IsInGameWindow(::Window window) const;

    Display* const Connection;
    const pid_t GamePid;
    const Atom NetWmPid;
    ::Window Window = None;
    bool WindowByPid = false;
    bool Focused = false;
    bool GrabbedAway = false;
};

} // namespace pad
