// Start-up time through the launcher against the bare game: from the start of a process
// to the game's window being mapped, measured on the X server's own events. The bare game
// runs as the launcher runs it (the same directory, the same environment, so the same SDL
// library and scaling, taken from the game the launcher started first), and the two are
// started by turns, which of them first alternating, so that load on the machine falls on
// both alike. Prints the median and quartiles of each and the difference of the medians.
//
//   woolrun-launch-bench RUNS LAUNCHER [ARGUMENT]...
// with DISPLAY set; the launcher's options (say --no-gamepad) go after it.
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How a process is started: its program, arguments, environment and directory.
struct Start {
    std::vector<std::string> Argv;
    std::vector<std::string> Environment; // empty: this process's own
    std::string Directory;                // empty: this one
};

std::vector<char*> Pointers(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& s : strings) {
        pointers.push_back(const_cast<char*>(s.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

pid_t Launch(const Start& start) {
    std::vector<char*> argv = Pointers(start.Argv);
    std::vector<char*> environment = Pointers(start.Environment);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!start.Directory.empty() && chdir(start.Directory.c_str()) != 0) {
            _exit(126);
        }
        if (freopen("/dev/null", "w", stdout) == nullptr ||
            freopen("/dev/null", "w", stderr) == nullptr) {
            _exit(126);
        }
        if (start.Environment.empty()) {
            execv(argv[0], argv.data());
        } else {
            execve(argv[0], argv.data(), environment.data());
        }
        _exit(127);
    }
    return pid;
}

// Waits for the next top-level window to be mapped (a window manager's frame around the
// game's, or the game's own without one); the time it happened, or nothing after 30 s.
bool WaitForMappedWindow(Display* display, Clock::time_point& mapped) {
    const auto giveUp = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < giveUp) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) {
                mapped = Clock::now();
                return true;
            }
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 100);
    }
    return false;
}

// Asks the process to quit (the launcher passes it on), waits for it, then lets the
// server settle so that the next start meets a quiet machine.
void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// Milliseconds from the start to the mapped window; negative when none was mapped.
double TimeToWindow(Display* display, const Start& start, pid_t* keep = nullptr) {
    XSync(display, True); // no old events
    const Clock::time_point begin = Clock::now();
    const pid_t pid = Launch(start);
    Clock::time_point mapped;
    const bool ok = WaitForMappedWindow(display, mapped);
    if (keep != nullptr) {
        *keep = pid;
    } else {
        Stop(pid);
    }
    return ok ? std::chrono::duration<double, std::milli>(mapped - begin).count() : -1.0;
}

// The environment and directory of a running process, as the launcher gave them.
bool ReadProcess(pid_t pid, Start& start) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    const std::string environ((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
    std::size_t from = 0;
    for (std::size_t at = environ.find('\0'); at != std::string::npos;
         at = environ.find('\0', from)) {
        start.Environment.push_back(environ.substr(from, at - from));
        from = at + 1;
    }
    char buffer[4096] = {};
    const std::string proc = "/proc/" + std::to_string(pid);
    const ssize_t cwd = readlink((proc + "/cwd").c_str(), buffer, sizeof buffer - 1);
    start.Directory.assign(buffer, cwd > 0 ? static_cast<std::size_t>(cwd) : 0);
    char exe[4096] = {};
    const ssize_t length = readlink((proc + "/exe").c_str(), exe, sizeof exe - 1);
    start.Argv = {std::string(exe, length > 0 ? static_cast<std::size_t>(length) : 0)};
    return cwd > 0 && length > 0 && !start.Environment.empty();
}

// The game the launcher started: the launcher's own process when it exec'ed the game,
// else its child.
pid_t GameOf(pid_t launcher) {
    std::ifstream children("/proc/" + std::to_string(launcher) + "/task/" +
                           std::to_string(launcher) + "/children");
    pid_t child = 0;
    return children >> child ? child : launcher;
}

struct Figures {
    double Median;
    double Lower;
    double Upper;
};

Figures Summarise(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const auto at = [&times](double q) {
        return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1) + 0.5)];
    };
    return {at(0.5), at(0.25), at(0.75)};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: woolrun-launch-bench RUNS LAUNCHER [ARGUMENT]...\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr || runs < 1) {
        std::fprintf(stderr, "woolrun-launch-bench: no display, or no runs\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    Start launcher;
    launcher.Argv.assign(argv + 2, argv + argc);
    pid_t first = 0;
    if (TimeToWindow(display, launcher, &first) < 0) {
        std::fprintf(stderr, "woolrun-launch-bench: the launcher's game showed no window\n");
        return 1;
    }
    Start bare;
    const bool read = ReadProcess(GameOf(first), bare);
    Stop(first);
    if (!read) {
        std::fprintf(stderr, "woolrun-launch-bench: cannot read how the game was started\n");
        return 1;
    }

    std::vector<double> bareTimes;
    std::vector<double> launcherTimes;
    for (int run = 0; run < runs; ++run) {
        const bool bareFirst = run % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool isBare = (turn == 0) == bareFirst;
            const double ms = TimeToWindow(display, isBare ? bare : launcher);
            if (ms < 0) {
                std::fprintf(stderr, "woolrun-launch-bench: no window in run %d\n", run);
                return 1;
            }
            (isBare ? bareTimes : launcherTimes).push_back(ms);
        }
    }
    const Figures b = Summarise(bareTimes);
    const Figures l = Summarise(launcherTimes);
    std::printf("runs: %d each, interleaved\n", runs);
    std::printf("bare game to mapped window: %.1f ms (quartiles %.1f, %.1f)\n", b.Median, b.Lower,
                b.Upper);
    std::printf("launcher to mapped window: %.1f ms (quartiles %.1f, %.1f)\n", l.Median, l.Lower,
                l.Upper);
    std::printf("launcher cost: %.1f ms\n", l.Median - b.Median);
    XCloseDisplay(display);
    return 0;
}
