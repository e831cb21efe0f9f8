// woolrun-pad: plays the game with a game controller, by typing the game's keys for it.
// The launcher starts it beside the game as "woolrun-pad --game-pid PID"; it ends by itself
// when the game does.
#include "pad/Companion.h"
#include "pad/Unavailable.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>

namespace {

constexpr const char* Usage = "Usage: woolrun-pad --game-pid PID\n";

std::optional<pid_t> GamePid(const int argc, char** const argv) {
    if (argc != 3 || std::strcmp(argv[1], "--game-pid") != 0) {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(argv[2], &end, 10);
    if (errno != 0 || end == argv[2] || *end != '\0' || pid <= 0 ||
        pid != static_cast<pid_t>(pid)) {
        return std::nullopt;
    }
    return static_cast<pid_t>(pid);
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<pid_t> gamePid = GamePid(argc, argv);
    if (!gamePid) {
        std::fputs(Usage, stderr);
        return 2;
    }
    // The signals that end the companion, blocked before SDL starts any thread, so that
    // only the companion's signal fd takes them and it lets go of its keys first (SIGQUIT
    // too: Ctrl+\ in the terminal reaches the companion with the game). A broken display
    // connection must reach Xlib's handler as an error, not end the program on SIGPIPE
    // with keys still down.
    sigset_t endings;
    sigemptyset(&endings);
    for (const int ending : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        sigaddset(&endings, ending);
    }
    sigprocmask(SIG_BLOCK, &endings, nullptr);
    signal(SIGPIPE, SIG_IGN);
    try {
        pad::Companion companion(*gamePid, endings);
        companion.Run();
    } catch (const pad::Unavailable& error) {
        std::fprintf(stderr, "Woolrun: no gamepad: %s\n", error.what());
        return 1;
    }
    return 0;
}
