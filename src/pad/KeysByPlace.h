// Whether the game reads its keys by their place on the keyboard, and where a place is.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

namespace pad {

// True when the game runs on the SDL 1.2 compatibility library (it has SDL 2 loaded) and
// was started with SDL12COMPAT_USE_KEYBOARD_LAYOUT=0 (the launcher's keys by position):
// it then takes a key for the letter a US keyboard has in its place. Read from the game's
// /proc entries, so it holds for the game whatever the companion's own environment says.
bool GameReadsKeysByPlace(pid_t gamePid);

// The key code at a place named by the X keyboard extension (such as "AC01"); 0 when the
// keyboard has no such place.
KeyCode KeyCodeAtPlace(Display* display, const char* place);

} // namespace pad
