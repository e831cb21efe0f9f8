// Which of the game's keys the controllers want held, from the inputs they report.
#pragma once

#include "pad/PadMapping.h"

#include <bitset>
#include <cstdint>
#include <map>

namespace pad {

using KeySet = std::bitset<KeyCount>;
// SDL's instance id of a controller; unique for the run, never reused.
using ControllerId = std::int32_t;

// The inputs of every controller that are on, and from them the keys to hold: a key is
// wanted while any input that gives it is on, on any controller.
//
// An input counts only when it went on while the game had the keyboard: one that was on
// when the focus went, or went on while another window had it, gives nothing until it has
// been let go and pressed again. So a button held while the player switches windows never
// types into the window they come back to, nor into the game when they return.
class WantedKeys {
  public:
    void SetButton(ControllerId controller, SDL_GameControllerButton button, bool down);
    void SetAxis(ControllerId controller, SDL_GameControllerAxis axis, int value);
    void RemoveController(ControllerId controller);
    void SetFocused(bool focused);

    KeySet Keys() const;

  private:
    struct Inputs {
        std::bitset<InputCount> On;
        std::bitset<InputCount> Counts; // on, and went on while the game had the keyboard
    };
    void Set(ControllerId controller, int input, bool on);

    std::map<ControllerId, Inputs> Controllers;
    bool Focused = false;
};

} // namespace pad
