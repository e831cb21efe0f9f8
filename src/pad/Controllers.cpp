// Opening, reading and closing game controllers through SDL.
#include "pad/Controllers.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace pad {

// Keeps one entry per attached controller, keyed by SDL's instance id, from its added event to its
// removed event. Button and axis events go straight to WantedKeys, while the entries supply the
// descriptors that the main loop waits on between polls. WantedKeys and SDL must both outlive this
// object, since closing an entry calls into each.
Controllers::Controllers(WantedKeys& wanted) : Wanted(wanted) {}

Controllers::~Controllers() {
    while (!Opened.empty()) {
        // Close erases the entry it finds, so the loop ends; ids are unique in the list.
        Close(Opened.back().Id);
    }
}

void Controllers::Open(const int deviceIndex) {
    SDL_GameController* const handle = SDL_GameControllerOpen(deviceIndex);
    if (handle == nullptr) {
        return;
    }
    SDL_Joystick* const joystick = SDL_GameControllerGetJoystick(handle);
    const ControllerId id = SDL_JoystickInstanceID(joystick);
    const bool known = std::any_of(Opened.begin(), Opened.end(),
                                   [id](const Controller& open) { return open.Id == id; });
    if (known) {
        SDL_GameControllerClose(handle); // SDL counts opens; this one is not needed
        return;
    }
    const char* const path = SDL_JoystickPath(joystick);
    // A failed open returns -1, which equals NoNode, so such a controller is polled by ticks
    // instead.
    const int node = path == nullptr ? NoNode : open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    Opened.push_back({handle, id, node});
}

void Controllers::Close(const ControllerId id) {
    const auto found = std::find_if(Opened.begin(), Opened.end(),
                                    [id](const Controller& open) { return open.Id == id; });
    if (found == Opened.end()) {
        return;
    }
    // Both NoNode (-1) and NodeDropped (-2) are negative and have no descriptor to close.
    if (found->Node >= 0) {
        close(found->Node);
    }
    SDL_GameControllerClose(found->Handle);
    Opened.erase(found);
    Wanted.RemoveController(id);
}

bool Controllers::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        Open(event.cdevice.which); // a device index here
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        Close(event.cdevice.which); // an instance id here
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        Wanted.SetButton(event.cbutton.which,
                         static_cast<SDL_GameControllerButton>(event.cbutton.button),
                         event.cbutton.state == SDL_PRESSED);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        Wanted.SetAxis(event.caxis.which, static_cast<SDL_GameControllerAxis>(event.caxis.axis),
                       event.caxis.value);
        return true;
    default:
        return false;
    }
}

std::vector<int> Controllers::DeviceNodes() const {
    std::vector<int> nodes;
    for (const Controller& open : Opened) {
        if (open.Node >= 0) {
            nodes.push_back(open.Node);
        }
    }
    return nodes;
}

bool Controllers::NeedsTicks() const {
    // NodeDropped does not count: a pulled-out controller awaiting its removed event needs no
    // polling.
    return std::any_of(Opened.begin(), Opened.end(),
                       [](const Controller& open) { return open.Node == NoNode; });
}

void Controllers::DropNode(const int node) {
    for (Controller& open : Opened) {
        if (open.Node == node) {
            close(node);
            // Marked so that Close does not close the descriptor again; by then its number could
            // belong to another open file.
            open.Node = NodeDropped;
        }
    }
}

} // namespace pad
