// The companion's one place of sleep.
#include "pad/Waiter.h"

#include "pad/Unavailable.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace pad {

namespace {

// A controller without a device node is asked this often: a button held for 150 ms is
// seen and let go within a seventh of its time, at about half a percent of a core.
constexpr int ControllerTickMs = 20;
// Without process fds the game is asked this often, so the companion still ends well
// within two seconds of it.
constexpr int GameCheckMs = 500;
// After a change in the device directories, SDL is asked again this long after it.
constexpr std::array<int, 4> DeviceCheckDelaysMs = {50, 250, 1000, 3500};

constexpr const char* DeviceDirectory = "/dev";
constexpr const char* InputDirectory = "/dev/input";
constexpr std::uint32_t DeviceEvents = IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO;

// Reads what is waiting on a descriptor and drops it. A controller's device node is read
// only to sleep on it: SDL reads its own copy of every event.
void Drain(const int fd) {
    std::array<char, 4096> buffer{};
    while (read(fd, buffer.data(), buffer.size()) > 0) {
    }
}

} // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (Fd >= 0) {
            close(Fd);
        }
        Fd = other.Fd;
        other.Fd = -1;
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    if (Fd >= 0) {
        close(Fd);
    }
}

Waiter::Waiter(const pid_t gamePid, const sigset_t& endings) : GamePid(gamePid) {
    Signals = FileDescriptor(signalfd(-1, &endings, SFD_CLOEXEC | SFD_NONBLOCK));
    if (!Signals.Valid()) {
        throw Unavailable(std::string("no signal fd: ") + std::strerror(errno));
    }
    Game = FileDescriptor(static_cast<int>(syscall(SYS_pidfd_open, gamePid, 0)));
    Devices = FileDescriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (Devices.Valid()) {
        inotify_add_watch(Devices.Get(), DeviceDirectory, DeviceEvents | IN_ONLYDIR);
        WatchDevices();
    }
}

void Waiter::WatchDevices() {
    if (!WatchingInput) {
        WatchingInput =
            inotify_add_watch(Devices.Get(), InputDirectory, DeviceEvents | IN_ONLYDIR) >= 0;
    }
}

bool Waiter::GameRunning() const {
    return kill(GamePid, 0) == 0 || errno == EPERM;
}

void Waiter::DevicesChanged() {
    Drain(Devices.Get());
    WatchDevices(); // the input directory may have just appeared
    const Clock::time_point now = Clock::now();
    DeviceChecks.clear();
    for (const int delay : DeviceCheckDelaysMs) {
        DeviceChecks.push_back(now + std::chrono::milliseconds(delay));
    }
}

int Waiter::Timeout(const bool controllerTicks) const {
    int timeout = -1;
    const auto sooner = [&timeout](const int ms) {
        timeout = timeout < 0 ? ms : std::min(timeout, ms);
    };
    if (controllerTicks) {
        sooner(ControllerTickMs);
    }
    if (!Game.Valid()) {
        sooner(GameCheckMs);
    }
    if (!DeviceChecks.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            DeviceChecks.front() - Clock::now());
        sooner(std::max(0, static_cast<int>(left.count()) + 1));
    }
    return timeout;
}

Woken Waiter::Wait(const int display, const std::vector<int>& deviceNodes,
                   const bool controllerTicks) {
    enum : std::size_t { SignalsAt, DisplayAt, GameAt, DevicesAt, NodesAt };
    std::vector<pollfd> waits(NodesAt + deviceNodes.size());
    waits[SignalsAt] = {Signals.Get(), POLLIN, 0};
    waits[DisplayAt] = {display, POLLIN, 0};
    waits[GameAt] = {Game.Get(), POLLIN, 0}; // poll skips a negative fd
    waits[DevicesAt] = {Devices.Get(), POLLIN, 0};
    for (std::size_t i = 0; i < deviceNodes.size(); ++i) {
        waits[NodesAt + i] = {deviceNodes[i], POLLIN, 0};
    }

    Woken woken;
    if (poll(waits.data(), waits.size(), Timeout(controllerTicks)) < 0) {
        return woken; // a signal of no interest; the caller looks around and comes back
    }
    while (!DeviceChecks.empty() && DeviceChecks.front() <= Clock::now()) {
        DeviceChecks.erase(DeviceChecks.begin());
    }
    woken.Ending = waits[SignalsAt].revents != 0 || waits[GameAt].revents != 0 ||
                   (!Game.Valid() && !GameRunning());
    if (waits[DevicesAt].revents != 0) {
        DevicesChanged();
    }
    for (std::size_t i = NodesAt; i < waits.size(); ++i) {
        if ((waits[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            woken.Failed.push_back(waits[i].fd);
        } else if (waits[i].revents != 0) {
            Drain(waits[i].fd);
        }
    }
    return woken;
}

} // namespace pad
