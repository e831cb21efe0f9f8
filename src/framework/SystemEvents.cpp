// Quit signals and the loss of the display; see SystemEvents.h.
#include "framework/SystemEvents.h"

#include "framework/Framework.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <unistd.h>

namespace SystemEvents {

namespace {

// Set by the signal handler, read by the main loop once a pass.
volatile std::sig_atomic_t QuitSignal = 0;

// The game whose settings a lost display saves; set while its window is open.
const TGame* WatchedGame = nullptr;
// Xlib's handlers from before WatchDisplay, put back by ForgetDisplay.
XIOErrorHandler PreviousIoHandler = nullptr;
XErrorHandler PreviousErrorHandler = nullptr;

void OnQuitSignal(int) {
    QuitSignal = 1;
}

// Saves the settings, reports why the game ends in one line, and ends the process at
// once: after a lost display, destructors and exit handlers would only talk to the dead
// connection again.
[[noreturn]] void EndForLostDisplay(const char* why) {
    std::fprintf(stderr, "Application Error: %s\n", why);
    if (WatchedGame != nullptr) {
        try {
            WatchedGame->SaveSettings();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "Application Error: %s.\n", error.what());
        }
    }
    std::fflush(stderr);
    _exit(1);
}

int OnConnectionLost(Display*) {
    EndForLostDisplay("The connection to the display was lost.");
}

// Xlib's default would print the request and end the process; every X error the game can
// meet once its window is open means the window or the display is gone.
int OnXError(Display*, XErrorEvent* event) {
    if (event->error_code == BadWindow || event->error_code == BadDrawable) {
        EndForLostDisplay("The game window was destroyed.");
    }
    EndForLostDisplay("The display refused a request of the game.");
}

} // namespace

void InstallQuitSignals() {
    QuitSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls are restarted where they can be; the reads that still see
    // EINTR try again (FileAccess) and the main loop honours the request.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        sigaction(signal, &action, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN);
    // A display that goes away (its server killed, the session ended) may first show as a
    // write to its closed socket. Left at its default, that write's SIGPIPE would end the
    // game at once, without its message; ignored, the write fails and Xlib's handler for a
    // lost connection ends the game as every other loss of the display does.
    std::signal(SIGPIPE, SIG_IGN);
}

bool QuitSignalled() {
    return QuitSignal != 0;
}

void WatchDisplay(const TGame& game) {
    WatchedGame = &game;
    PreviousIoHandler = XSetIOErrorHandler(OnConnectionLost);
    PreviousErrorHandler = XSetErrorHandler(OnXError);
}

void ForgetDisplay() {
    if (WatchedGame == nullptr) {
        return;
    }
    WatchedGame = nullptr;
    XSetIOErrorHandler(PreviousIoHandler);
    XSetErrorHandler(PreviousErrorHandler);
}

} // namespace SystemEvents
