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
//
// A test that starts the companion through the launcher loads the shim into the launcher
// and the game as well (the launcher hands the player's environment on). There it does
// nothing: it acts only in a process named woolrun-pad, and it links no library, taking
// SDL 2's functions from the companion, which links it, so that the game (SDL 1.2) gets
// no SDL 2 beside its own.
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

// The program the shim acts in.
constexpr const char* CompanionName = "woolrun-pad";

bool InCompanion() {
    std::string name;
    std::getline(std::ifstream("/proc/self/comm"), name);
    return name == CompanionName;
}

// SDL 2's function of that name, as the companion has it.
template <typename Function> Function* FromSdl(const char* const name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_DEFAULT, name));
}

// The SDL 2 functions the shim calls, found once the companion runs.
struct SdlFunctions {
    decltype(SDL_WasInit)* WasInit = FromSdl<decltype(SDL_WasInit)>("SDL_WasInit");
    decltype(SDL_NumJoysticks)* NumJoysticks =
        FromSdl<decltype(SDL_NumJoysticks)>("SDL_NumJoysticks");
    decltype(SDL_JoystickGetDeviceInstanceID)* DeviceInstanceId =
        FromSdl<decltype(SDL_JoystickGetDeviceInstanceID)>("SDL_JoystickGetDeviceInstanceID");
    decltype(SDL_JoystickAttachVirtualEx)* AttachVirtual =
        FromSdl<decltype(SDL_JoystickAttachVirtualEx)>("SDL_JoystickAttachVirtualEx");
    decltype(SDL_JoystickDetachVirtual)* DetachVirtual =
        FromSdl<decltype(SDL_JoystickDetachVirtual)>("SDL_JoystickDetachVirtual");
    decltype(SDL_JoystickOpen)* Open = FromSdl<decltype(SDL_JoystickOpen)>("SDL_JoystickOpen");
    decltype(SDL_JoystickClose)* Close = FromSdl<decltype(SDL_JoystickClose)>("SDL_JoystickClose");
    decltype(SDL_JoystickInstanceID)* InstanceId =
        FromSdl<decltype(SDL_JoystickInstanceID)>("SDL_JoystickInstanceID");
    decltype(SDL_JoystickSetVirtualButton)* SetButton =
        FromSdl<decltype(SDL_JoystickSetVirtualButton)>("SDL_JoystickSetVirtualButton");
    decltype(SDL_JoystickSetVirtualAxis)* SetAxis =
        FromSdl<decltype(SDL_JoystickSetVirtualAxis)>("SDL_JoystickSetVirtualAxis");
    decltype(SDL_GameControllerGetButtonFromString)* ButtonNamed =
        FromSdl<decltype(SDL_GameControllerGetButtonFromString)>(
            "SDL_GameControllerGetButtonFromString");
    decltype(SDL_GameControllerGetAxisFromString)* AxisNamed =
        FromSdl<decltype(SDL_GameControllerGetAxisFromString)>(
            "SDL_GameControllerGetAxisFromString");
};
const SdlFunctions& Sdl() {
    static const SdlFunctions functions;
    return functions;
}

void Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(WakeFd, &one, sizeof one);
}

int DeviceIndexOf(const SDL_JoystickID id) {
    for (int i = 0; i < Sdl().NumJoysticks(); ++i) {
        if (Sdl().DeviceInstanceId(i) == id) {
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
    const int index = Sdl().AttachVirtual(&desc);
    Joystick = index < 0 ? nullptr : Sdl().Open(index);
}

void Detach() {
    if (Joystick == nullptr) {
        return;
    }
    const int index = DeviceIndexOf(Sdl().InstanceId(Joystick));
    Sdl().Close(Joystick);
    Joystick = nullptr;
    if (index >= 0) {
        Sdl().DetachVirtual(index);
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
        Sdl().SetButton(Joystick, Sdl().ButtonNamed(name.c_str()), static_cast<Uint8>(value));
    } else if (command == "axis" && Joystick != nullptr) {
        const SDL_GameControllerAxis axis = Sdl().AxisNamed(name.c_str());
        // A trigger's 0 to 32767 comes from the whole range of the joystick axis under it.
        const bool trigger =
            axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        Sdl().SetAxis(Joystick, axis, static_cast<Sint16>(trigger ? value * 2 - 32768 : value));
    }
}

void Serve(const std::string fifo, const std::string log) {
    // SDL must be up in the program before a controller can be attached.
    for (int i = 0; i < 500 && Sdl().WasInit(SDL_INIT_GAMECONTROLLER) == 0; ++i) {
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
    if (fifo == nullptr || log == nullptr || !InCompanion()) {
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
