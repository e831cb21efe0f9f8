// What the build fixes about an installed game: its version and where its parts lie. The
// game and its data are found relative to the launcher, so an installed tree can be moved
// as a whole.
#pragma once

namespace Places {

extern const char* const Version;
// The game program and the data directory, relative to the launcher's directory.
extern const char* const LauncherToGame;
extern const char* const LauncherToData;
// The companion that turns a gamepad into the game's keys, beside the game program.
extern const char* const GamepadProgram;
// The library the companion cannot start without.
extern const char* const GamepadLibrary;
// Where Debian keeps SDL 1.2 running on SDL 2 (libsdl1.2-compat), which can scale the
// window; apart from the classic library, so it is used only through the library path.
extern const char* const CompatLibraryDir;

} // namespace Places
