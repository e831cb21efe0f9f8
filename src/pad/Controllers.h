// The game controllers SDL reports, opened as they come and closed as they go.
#pragma once

#include "pad/WantedKeys.h"

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <vector>

namespace pad {

// Every controller SDL reports through its game-controller layer (so its database and a
// player's SDL_GAMECONTROLLERCONFIG apply), with what they do passed on to WantedKeys.
//
// SDL reads controllers only when asked to, so the program has to wake when one has
// news: each controller's device node is opened a second time for that, and waited on
// (every reader of an input device gets every event; this copy is read and dropped). A
// controller without a node that can be opened (a virtual one, or a node the player may
// not read again) can only be asked at intervals: NeedsTicks.
class Controllers {
  public:
    explicit Controllers(WantedKeys& wanted);
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;
    ~Controllers();

    // Returns false when the event is none of the controllers'.
    bool HandleEvent(const SDL_Event& event);

    // The device nodes to wait on, and whether some controller has none.
    std::vector<int> DeviceNodes() const;
    bool NeedsTicks() const;
    // A node that reports an error (its device was pulled out) is no longer waited on;
    // SDL tells of the controller's going when the device list changes.
    void DropNode(int node);

  private:
    static constexpr int NoNode = -1;
    static constexpr int NodeDropped = -2;
    struct Controller {
        SDL_GameController* Handle = nullptr;
        ControllerId Id = -1;
        int Node = NoNode;
    };
    void Open(int deviceIndex);
    void Close(ControllerId id);

    WantedKeys& Wanted;
    std::vector<Controller> Opened;
};

} // namespace pad
