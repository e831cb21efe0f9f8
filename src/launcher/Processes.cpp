// fork and exec for the launcher's programs, and the watch over a game it waits for.
#include "launcher/Processes.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The quit requests a desktop sends, passed on to the game.
constexpr std::array<int, 4> QuitSignals{SIGTERM, SIGINT, SIGHUP, SIGQUIT};
// The lines of the game's output the dialog shows when no error report is among them.
constexpr std::size_t KeptLines = 3;
// An error report of the game starts its line with this.
const char* const ErrorReportMark = "Application Error";

// What a child must not inherit of the launcher's signal handling: its blocked quit
// requests and its ignored SIGPIPE and SIGXFSZ (ignored signals stay ignored across exec).
void ResetSignals() {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    std::signal(SIGPIPE, SIG_DFL);
    std::signal(SIGXFSZ, SIG_DFL);
}

// Writes a line on standard error from a child, where nothing else may be used.
void SayFromChild(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
}

void WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
}

// Keeps what the dialog may need of the game's output, however long it runs.
class OutputKeeper {
  public:
    void Take(const char* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] == '\n') {
                EndLine();
            } else if (Line.size() < MaxLine) {
                Line += data[i];
            }
        }
    }
    GameOutput Finish() {
        if (!Line.empty()) {
            EndLine();
        }
        GameOutput output;
        output.FirstError = FirstError;
        for (const std::string& line : Last) {
            output.LastLines += (output.LastLines.empty() ? "" : "\n") + line;
        }
        return output;
    }

  private:
    static constexpr std::size_t MaxLine = 4096;
    void EndLine() {
        if (FirstError.empty() && Line.find(ErrorReportMark) != std::string::npos) {
            FirstError = Line;
        }
        Last.push_back(Line);
        if (Last.size() > KeptLines) {
            Last.erase(Last.begin());
        }
        Line.clear();
    }
    std::string Line;
    std::string FirstError;
    std::vector<std::string> Last;
};

int ExitCodeOf(int status) {
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

} // namespace

std::string FindInPath(const std::string& name, const Environment& environment) {
    const std::string path = environment.Get("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::string directory = end > start ? path.substr(start, end - start) : ".";
        std::string candidate = directory;
        candidate += '/';
        candidate += name;
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return "";
}

void StartOnItsOwn(const std::vector<std::string>& argv, const Environment& environment) {
    std::vector<char*> arguments = ExecPointers(argv);
    std::vector<char*> variables = environment.ForExec();
    if (fork() == 0) {
        ResetSignals();
        const int nowhere = open("/dev/null", O_RDWR | O_CLOEXEC);
        dup2(nowhere, STDOUT_FILENO);
        dup2(nowhere, STDERR_FILENO);
        execve(arguments[0], arguments.data(), variables.data());
        _exit(127);
    }
}

void StartCompanion(const std::string& program, const std::string& library, pid_t gamePid,
                    const Environment& environment) {
    // Its own name alone, as a program started from PATH would have it.
    const std::string name = program.substr(program.rfind('/') + 1);
    const std::vector<std::string> argv{name, "--game-pid", std::to_string(gamePid)};
    std::vector<char*> arguments = ExecPointers(argv);
    std::vector<char*> variables = environment.ForExec();
    // Two forks, so that the companion's parent is gone at once: it is then nobody's
    // child, and no one has to wait for it (the game, exec'ed over the launcher, never
    // would).
    const pid_t between = fork();
    if (between == 0) {
        if (fork() == 0) {
            ResetSignals();
            // The dynamic loader would stop the companion before it could say why; this
            // child has the player's library path, as the companion will.
            if (dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL) == nullptr) {
                SayFromChild("Woolrun: no gamepad support: " + std::string(dlerror()) + ".");
                _exit(0);
            }
            execve(program.c_str(), arguments.data(), variables.data());
            SayFromChild("Woolrun: no gamepad support: cannot start " + program + ": " +
                         std::strerror(errno) + ".");
            _exit(0);
        }
        _exit(0);
    }
    if (between > 0) {
        waitpid(between, nullptr, 0);
    }
}

void ExecInPlace(const std::vector<std::string>& argv, const Environment& environment) {
    std::vector<char*> arguments = ExecPointers(argv);
    std::vector<char*> variables = environment.ForExec();
    ResetSignals();
    execve(arguments[0], arguments.data(), variables.data());
}

int RunWatched(const std::vector<std::string>& argv, const Environment& environment,
               GameOutput& output, const std::function<void(pid_t)>& started) {
    std::vector<char*> arguments = ExecPointers(argv);
    std::vector<char*> variables = environment.ForExec();
    std::array<int, 2> errors{};
    if (pipe2(errors.data(), O_CLOEXEC) != 0) {
        return -1;
    }
    // Blocked before the fork, so that no request or end of the game is missed: they
    // arrive through the signalfd below.
    sigset_t watched;
    sigemptyset(&watched);
    for (const int signal : QuitSignals) {
        sigaddset(&watched, signal);
    }
    sigaddset(&watched, SIGCHLD);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &watched, &before);

    const pid_t game = fork();
    if (game == 0) {
        dup2(errors[1], STDERR_FILENO);
        ResetSignals();
        execve(arguments[0], arguments.data(), variables.data());
        SayFromChild("Woolrun: cannot start " + argv[0] + ": " + std::strerror(errno) + ".");
        _exit(127);
    }
    close(errors[1]);
    if (game < 0) {
        const int error = errno;
        close(errors[0]);
        sigprocmask(SIG_SETMASK, &before, nullptr);
        errno = error;
        return -1;
    }
    const int signals = signalfd(-1, &watched, SFD_CLOEXEC);
    started(game);

    OutputKeeper kept;
    int status = 0;
    bool ended = false;
    int pipe = errors[0];
    // Until the game has ended and its output is all read (something it started may hold
    // the pipe open longer: then what is there so far is enough).
    while (!ended || pipe >= 0) {
        std::array<pollfd, 2> waits{pollfd{signals, POLLIN, 0}, pollfd{pipe, POLLIN, 0}};
        const int timeout = ended ? 0 : -1;
        const int ready = poll(waits.data(), pipe >= 0 ? 2 : 1, timeout);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0 && ended) {
            break;
        }
        if (pipe >= 0 && (waits[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            std::array<char, 4096> chunk{};
            const ssize_t got = read(pipe, chunk.data(), chunk.size());
            if (got > 0) {
                WriteAll(STDERR_FILENO, chunk.data(), static_cast<std::size_t>(got));
                kept.Take(chunk.data(), static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(pipe);
                pipe = -1;
            }
        }
        if ((waits[0].revents & POLLIN) != 0) {
            signalfd_siginfo info{};
            if (read(signals, &info, sizeof info) == sizeof info && info.ssi_signo != SIGCHLD) {
                kill(game, static_cast<int>(info.ssi_signo));
            }
        }
        if (!ended && waitpid(game, &status, WNOHANG) == game) {
            ended = true;
        }
    }
    if (pipe >= 0) {
        close(pipe);
    }
    close(signals);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    output = kept.Finish();
    return ExitCodeOf(status);
}
