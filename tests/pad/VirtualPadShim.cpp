// A controller for the tests of woolrun-pad, loaded into the real program with LD_PRELOAD.
// It attaches SDL virtual game controllers and moves their buttons and axes as lines
// written to a FIFO tell it (the FIFO's name in WOOLRUN_PAD_SHIM):
//
//   attach               a controller with every button and axis
//   button NAME 0|1      SDL's name of a button: a, b, x, dpup, start, rightshoulder, ...
//   axis NAME VALUE      SDL's name of an axis: leftx, lefty, righttrigger, ..., and
//                        its value as the controller layer reports it
//   detach               the controller goes
//
// After each line it appends "done LINE" to the file named in WOOLRUN_PAD_SHIM_LOG.
//
// A virtual controller has no device node to sleep on, and one that is plugged in makes
// no noise the program could hear, so the shim also wakes the program after each line: it
// adds a descriptor of its own to every poll() of more than one descriptor (only the
// program's own wait polls more than one; Xlib and SDL poll one at a time) and makes it
// readable. The program then finds nothing on its own descriptors and looks at SDL.
#include <SDL.h>
#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

int WakeFd = -1;
SDL_Joystick* Joystick = nullptr;

using PollFunction = int (*)(pollfd*, nfds_t, int);

void Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(WakeFd, &one, sizeof one);
}

int DeviceIndexOf(const SDL_JoystickID id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            return i;
        }
    }
    return -1;
}

void Attach() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = "Woolrun test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    Joystick = index < 0 ? nullptr : SDL_JoystickOpen(index);
}

void Detach() {
    if (Joystick == nullptr) {
        return;
    }
    const int index = DeviceIndexOf(SDL_JoystickInstanceID(Joystick));
    SDL_JoystickClose(Joystick);
    Joystick = nullptr;
    if (index >= 0) {
        SDL_JoystickDetachVirtual(index);
    }
}

void Perform(const std::string& line) {
    std::istringstream words(line);
    std::string command;
    std::string name;
    int value = 0;
    words >> command >> name >> value;
    if (command == "attach") {
        Attach();
    } else if (command == "detach") {
        Detach();
    } else if (command == "button" && Joystick != nullptr) {
        SDL_JoystickSetVirtualButton(Joystick, SDL_GameControllerGetButtonFromString(name.c_str()),
                                     static_cast<Uint8>(value));
    } else if (command == "axis" && Joystick != nullptr) {
        const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
        // A trigger's 0 to 32767 comes from the whole range of the joystick axis under it.
        const bool trigger =
            axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        SDL_JoystickSetVirtualAxis(Joystick, axis,
                                   static_cast<Sint16>(trigger ? value * 2 - 32768 : value));
    }
}

void Serve(const std::string fifo, const std::string log) {
    // SDL must be up in the program before a controller can be attached.
    for (int i = 0; i < 500 && SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream lines(fifo);
    std::string line;
    while (std::getline(lines, line)) {
        Perform(line);
        Wake();
        std::ofstream(log, std::ios::app) << "done " << line << std::endl;
    }
}

__attribute__((constructor)) void StartShim() {
    const char* const fifo = std::getenv("WOOLRUN_PAD_SHIM");
    const char* const log = std::getenv("WOOLRUN_PAD_SHIM_LOG");
    if (fifo == nullptr || log == nullptr) {
        return;
    }
    WakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // The thread takes no signal: those the program waits for stay pending for it.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    std::thread(Serve, std::string(fifo), std::string(log)).detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

} // namespace

extern "C" int poll(pollfd* fds, const nfds_t count, const int timeout) {
    static const auto realPoll = reinterpret_cast<PollFunction>(dlsym(RTLD_NEXT, "poll"));
    if (WakeFd < 0 || count < 2) {
        return realPoll(fds, count, timeout);
    }
    std::vector<pollfd> all(fds, fds + count);
    all.push_back({WakeFd, POLLIN, 0});
    const int ready = realPoll(all.data(), all.size(), timeout);
    if (ready < 0) {
        return ready;
    }
    int own = 0;
    for (nfds_t i = 0; i < count; ++i) {
        fds[i].revents = all[i].revents;
        own += all[i].revents != 0 ? 1 : 0;
    }
    if (all.back().revents != 0) {
        std::uint64_t wakes = 0;
        [[maybe_unused]] const ssize_t got = read(WakeFd, &wakes, sizeof wakes);
    }
    return own;
}
