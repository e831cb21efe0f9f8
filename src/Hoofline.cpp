// Program entry: checks the installation, creates the game and its first screen, runs
// the game, and reports any error that ends it.
#include "common/DataKeys.h"
#include "common/DataSet.h"
#include "framework/Framework.h"
#include "menus/ScreenMenu.h"
#include "race/ScreenGame.h"
#include "screens/ScreenIntro.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

// The start-up failures RunGame reports, as messages; none for a game that ran.
const char* RunGameFailure(TRunResult result) {
    switch (result) {
    case RunOk:
        return nullptr;
    case RunNoSdl:
        return "Could not initialise SDL";
    case RunNoOpenGl:
        return "Could not initialise OpenGL";
    case RunNoVideoMode:
        return "Video mode not available";
    }
    return "Could not start the game";
}

void CheckInstallation() {
    if (DataFileChecksum(DataSet::Copyright.Name) != DataKeys::Expected) {
        throw EGameError("Installation invalid");
    }
}

// The one game, reachable through Game for exactly as long as it lives.
class GameInstance {
  public:
    GameInstance() { Game = &Instance; }
    ~GameInstance() { Game = nullptr; }
    GameInstance(const GameInstance&) = delete;
    GameInstance& operator=(const GameInstance&) = delete;
    TGame Instance;
};

int RunProgram() {
    // Nothing else is set up before the installation check.
    CheckInstallation();
    TRunResult result = RunOk;
    {
        GameInstance game;
        // Declared after the game, so the screens go first: they may still reach Game.
        const ScreenOwner<TIntroScreen> intro(new TIntroScreen());
        result = game.Instance.RunGame(intro.get());
        // A game that quits in a race or its pause menu (a quit signal, the window's
        // close) still has the race; it goes first, returning its share of the sounds it
        // borrows from the intro's. The menu belongs to its own unit, not to the intro; it
        // too goes before the game.
        FreeRaceScreen();
        FreeMenuScreen();
    }
    if (const char* const failure = RunGameFailure(result)) {
        throw EGameError(failure);
    }
    return 0;
}

// There is no message box on this platform: the report goes to standard error, ending
// with a full stop like a sentence.
void ReportError(std::string message) {
    if (!message.empty() && message.back() != '.') {
        message += '.';
    }
    std::fprintf(stderr, "Application Error: %s\n", message.c_str());
}

} // namespace

int main() {
    try {
        return RunProgram();
    } catch (const std::exception& error) {
        ReportError(error.what());
    } catch (...) {
        ReportError("Unknown error");
    }
    return 1;
}
