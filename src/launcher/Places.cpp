// The places the build gives the launcher (compile definitions of this file alone).
#include "launcher/Places.h"

namespace Places {

const char* const Version = WOOLRUN_VERSION;
const char* const LauncherToGame = WOOLRUN_LAUNCHER_TO_GAME;
const char* const LauncherToData = WOOLRUN_LAUNCHER_TO_DATA;
const char* const GamepadProgram = "woolrun-pad";
const char* const GamepadLibrary = WOOLRUN_GAMEPAD_LIBRARY;
const char* const CompatLibraryDir = WOOLRUN_SDL12_COMPAT_DIR;

} // namespace Places
