// The ways the desktop ends the game from outside, turned into the game's own endings.
//
// SIGTERM, SIGINT, SIGHUP and SIGQUIT are quit requests, like the window's close button:
// the main loop ends after its pass and the settings are saved. A lost display (the X
// server gone, the window destroyed) cannot go on; the settings are saved and the game
// ends with exit code 1 and one line saying so, instead of Xlib's own text.
#pragma once

class TGame;

namespace SystemEvents {

// Before SDL starts: SDL then leaves these signals to us. Also ignores SIGXFSZ, so a file
// size limit fails the settings save with an error instead of killing the game mid-write.
void InstallQuitSignals();
// A quit signal has arrived since InstallQuitSignals.
bool QuitSignalled();
// After the window is open: a fatal X error or a lost connection saves the game's
// settings and ends the process.
void WatchDisplay(const TGame& game);
// Before the display closes: Xlib's own handlers again, and no game to save.
void ForgetDisplay();

} // namespace SystemEvents
