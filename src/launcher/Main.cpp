// The launcher, installed as woolrun: prepares the player's data directory and settings,
// chooses the window's size and the SDL library, and starts the game in that directory,
// with the gamepad companion beside it.
#include "common/DataSet.h"
#include "launcher/Display.h"
#include "launcher/Environment.h"
#include "launcher/Options.h"
#include "launcher/Places.h"
#include "launcher/PlayerFiles.h"
#include "launcher/Processes.h"
#include "launcher/Report.h"
#include "launcher/WindowFit.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What a window manager that does not say puts around a window, a little more than most.
constexpr FrameExtents GuessedFrame{8, 8, 40, 8};

const char* const CompatHint = "(sudo apt-get install libsdl1.2-compat)";

struct Installation {
    std::string Root; // the installation prefix, for messages
    std::string Game;
    std::string Data;
    std::string Gamepad;
};

Installation FindInstallation(const Reporter& reporter) {
    std::error_code error;
    const fs::path here = fs::read_symlink("/proc/self/exe", error).parent_path();
    Installation installation;
    installation.Root = here.parent_path().string();
    installation.Game = (here / Places::LauncherToGame).lexically_normal().string();
    installation.Data = (here / Places::LauncherToData).lexically_normal().string();
    installation.Gamepad =
        (fs::path(installation.Game).parent_path() / Places::GamepadProgram).string();
    struct stat info {};
    const std::string check = installation.Data + "/" + DataSet::Copyright.Name;
    if (error || stat(check.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        access(installation.Game.c_str(), X_OK) != 0) {
        reporter.Fail("the installed game or its data is missing under " + installation.Root +
                      "; please reinstall.");
    }
    return installation;
}

PlayerDirectories PreparePlayerFiles(const Installation& installation, const Environment& player,
                                     const Reporter& reporter) {
    std::string error;
    const std::optional<PlayerDirectories> directories = FindPlayerDirectories(player, error);
    if (!directories || !MakeDirectories(directories->Data, error) ||
        !MakeDirectories(directories->Config, error) ||
        !RenewDataLinks(installation.Data, directories->Data, error)) {
        reporter.Fail(error);
    }
    std::string warning;
    if (!LinkSettings(*directories, warning, error)) {
        reporter.Fail(error);
    }
    if (!warning.empty()) {
        reporter.Report(warning);
    }
    return *directories;
}

std::string Size(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// The window's size and place.
struct WindowChoice {
    Scale Factor = Scale::Whole(1);
    std::optional<std::pair<int, int>> Position;
};

// The window's scale: the one asked for, brought down to one that fits when it does not
// (and saying so), or the largest that fits the monitor. The window is placed in the middle
// of that monitor's usable area, as window managers do not all open it on the monitor
// under the pointer.
WindowChoice ChooseWindow(const DisplayConnection& display, const LaunchOptions& options,
                          bool windowManager, const Reporter& reporter) {
    const Rect usable = UsableArea(display.Layout());
    const FrameExtents frame =
        windowManager ? display.AskFrameExtents().value_or(GuessedFrame) : FrameExtents();
    const Scale limit = options.AskedScale.value_or(Scale::Whole(Scale::MaxWhole));
    WindowChoice choice;
    choice.Factor = LargestFitting(usable, frame, limit);
    choice.Position = CentredPosition(usable, choice.Factor, frame);
    if (options.AskedScale && choice.Factor != limit) {
        reporter.Note(std::string(ScaleOption) + " " + limit.Text() + " makes a window of " +
                      Size(limit.WindowWidth(), limit.WindowHeight()) + ", more than the " +
                      Size(usable.Width, usable.Height) + " free on this monitor; it opens at " +
                      ScaleOption + " " + choice.Factor.Text() + " (" +
                      Size(choice.Factor.WindowWidth(), choice.Factor.WindowHeight()) + ").");
    }
    return choice;
}

// Whole factors keep the pixels sharp. At 1.5 nearest sampling makes every other source
// pixel two screen pixels wide and the rest one, so equal letters differ and a moving
// picture shimmers; linear sampling keeps every shape even, a little soft.
const char* ScaleMethod(const Scale& scale) {
    return scale.IsWhole() ? "nearest" : "linear";
}

bool CompatLibraryInstalled() {
    const std::string library = std::string(Places::CompatLibraryDir) + "/libSDL-1.2.so.0";
    return access(library.c_str(), R_OK) == 0;
}

// The game's environment: the player's, with the video driver SDL 1.2 needs (without it
// SDL 1.2 falls back to drawing in the terminal when the X server refuses) and, for the
// compatibility library, the library path and its settings.
Environment GameEnvironment(const Environment& player, const LaunchOptions& options,
                            bool fullscreen, bool windowManager, const WindowChoice& window,
                            const Reporter& reporter) {
    Environment game = player;
    if (!game.GetNonEmpty("SDL_VIDEODRIVER")) {
        game.Set("SDL_VIDEODRIVER", "x11");
    }
    // Both libraries take the place; a player's own choice of it stands.
    if (window.Position && !player.Get("SDL_VIDEO_WINDOW_POS") &&
        !player.Get("SDL_VIDEO_CENTERED")) {
        game.Set("SDL_VIDEO_WINDOW_POS", std::to_string(window.Position->first) + "," +
                                             std::to_string(window.Position->second));
    }
    const Scale& scale = window.Factor;
    // Full screen is worth the compatibility library too: it fills the screen's height
    // instead of showing 800 x 600 in the middle of it. Without a window manager, though,
    // its full screen shows a wrong part of the picture, and the classic library does
    // better. Only --scale 1 asks for the classic library in a window. Keys by position
    // exist only in the compatibility library.
    const bool scaled = fullscreen
                            ? !(options.AskedScale && options.AskedScale->IsOne()) && windowManager
                            : !scale.IsOne();
    if (!scaled && !options.KeysByPosition) {
        return game;
    }
    if (!CompatLibraryInstalled()) {
        if (scaled) {
            reporter.Note(std::string("the window is not scaled; to scale it, install "
                                      "libsdl1.2-compat ") +
                          CompatHint + ".");
        }
        if (options.KeysByPosition) {
            reporter.Note(std::string("keys by position need libsdl1.2-compat ") + CompatHint +
                          "; until it is installed, A and Z are the keys with those labels.");
        }
        return game;
    }
    const std::optional<std::string> libraryPath = player.GetNonEmpty("LD_LIBRARY_PATH");
    game.Set("LD_LIBRARY_PATH",
             std::string(Places::CompatLibraryDir) + (libraryPath ? ":" + *libraryPath : ""));
    game.Set("SDL12COMPAT_WINDOW_SCALING", scaled ? scale.Text() : "1");
    game.Set("SDL12COMPAT_SCALE_METHOD", ScaleMethod(scale));
    if (options.KeysByPosition) {
        game.Set("SDL12COMPAT_USE_KEYBOARD_LAYOUT", "0");
    }
    return game;
}

void StartGamepad(const Installation& installation, const LaunchOptions& options,
                  const Environment& player, pid_t game, const Reporter& reporter) {
    if (!options.Gamepad) {
        return;
    }
    if (access(installation.Gamepad.c_str(), X_OK) != 0) {
        reporter.Note("no gamepad support: " + installation.Gamepad + " is not installed.");
        return;
    }
    StartCompanion(installation.Gamepad, Places::GamepadLibrary, game, player);
}

int Play(const LaunchOptions& options, const Environment& player, const Reporter& reporter) {
    const Installation installation = FindInstallation(reporter);
    const PlayerDirectories directories = PreparePlayerFiles(installation, player, reporter);
    const std::string settings = SettingsLink(directories);
    if (options.Fullscreen) {
        std::string reason;
        if (!ChangeWindowMode(settings, *options.Fullscreen, reason)) {
            reporter.Report("cannot change the window mode in " + settings + ": " + reason +
                            ". The game keeps the mode it had.");
        }
    }

    const std::optional<std::string> display = player.GetNonEmpty("DISPLAY");
    if (!display) {
        reporter.Fail("there is no graphical display to open the game's window on (DISPLAY is "
                      "not set). Start the game from a desktop session.");
    }
    Environment game;
    {
        const DisplayConnection connection;
        if (!connection.IsOpen()) {
            reporter.Fail("cannot reach the display " + *display +
                          ". Start the game from a desktop session.");
        }
        const bool fullscreen = WantsFullscreen(settings);
        const bool windowManager = connection.HasWindowManager();
        WindowChoice window;
        if (fullscreen) {
            window.Factor = options.AskedScale.value_or(Scale::Whole(1));
        } else {
            window = ChooseWindow(connection, options, windowManager, reporter);
        }
        game = GameEnvironment(player, options, fullscreen, windowManager, window, reporter);
    }

    if (chdir(directories.Data.c_str()) != 0) {
        reporter.Fail("cannot enter " + directories.Data + ": " + std::strerror(errno) + ".");
    }
    const std::vector<std::string> argv{installation.Game};
    if (Reporter::HasTerminal()) {
        // The game takes the launcher's place, and its process id.
        StartGamepad(installation, options, player, getpid(), reporter);
        ExecInPlace(argv, game);
        reporter.Fail("cannot start the game " + installation.Game + ": " + std::strerror(errno) +
                      ".");
    }
    // No terminal: the launcher stays, to show the game's message when it fails.
    GameOutput output;
    const int status = RunWatched(argv, game, output, [&](pid_t started) {
        StartGamepad(installation, options, player, started, reporter);
    });
    if (status < 0) {
        reporter.Fail("cannot start the game " + installation.Game + ": " + std::strerror(errno) +
                      ".");
    }
    if (status != 0) {
        std::string message = !output.FirstError.empty() ? output.FirstError : output.LastLines;
        if (message.empty()) {
            message = "The game ended with exit code " + std::to_string(status) + ".";
        }
        reporter.ShowDialog(message);
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // A write the disk or a file size limit refuses must come back as an error the
    // launcher reports, not end it; a closed standard error must not end it either.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    const Environment player = Environment::OfThisProcess();
    const Reporter reporter(player);
    const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.Error.empty()) {
        reporter.Fail(parsed.Error);
    }
    switch (parsed.Options.What) {
    case LaunchOptions::Action::ShowHelp:
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    case LaunchOptions::Action::ShowVersion:
        std::printf("Woolrun %s\n", Places::Version);
        return 0;
    case LaunchOptions::Action::Play:
        break;
    }
    return Play(parsed.Options, player, reporter);
}
