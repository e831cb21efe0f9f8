// Sleeping until something the companion acts on happens.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <vector>

namespace pad {

// An open file descriptor, closed with its owner.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : Fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : Fd(other.Fd) { other.Fd = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    ~FileDescriptor();

    int Get() const { return Fd; }
    bool Valid() const { return Fd >= 0; }

  private:
    int Fd = -1;
};

// What woke the program.
struct Woken {
    bool Ending = false;     // a signal to end, or the game has ended
    std::vector<int> Failed; // device nodes that reported an error
};

// Everything the companion waits on, in one poll(): the signals that end it (taken as a
// signal fd, so they cannot arrive between a check and the sleep), the game's process (a
// process fd becomes readable when the process ends), the input device directories (an
// inotify watch: a controller plugged in or pulled out), the X connection and the
// controllers' device nodes.
//
// Two cases need a timed wake. A controller without a device node (see Controllers) is
// read every ControllerTickMs. And SDL learns of a new device in its own time (from udev,
// after the node's permissions are set, or from a scan every few seconds where it cannot
// watch), so a change of the device directories is followed by a few checks over the
// next seconds. A kernel without process fds has the game asked for every GameCheckMs.
class Waiter {
  public:
    // The signals must already be blocked (before any thread starts, so none takes them).
    Waiter(pid_t gamePid, const sigset_t& endings);

    bool GameRunning() const;
    Woken Wait(int display, const std::vector<int>& deviceNodes, bool controllerTicks);

  private:
    using Clock = std::chrono::steady_clock;
    void WatchDevices();
    void DevicesChanged();
    int Timeout(bool controllerTicks) const;

    const pid_t GamePid;
    FileDescriptor Signals;
    FileDescriptor Game;
    FileDescriptor Devices;
    bool WatchingInput = false;
    std::vector<Clock::time_point> DeviceChecks;
};

} // namespace pad
