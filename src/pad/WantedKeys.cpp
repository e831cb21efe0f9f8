// The controllers' inputs turned into the set of keys to hold.
#include "pad/WantedKeys.h"

namespace pad {

namespace {

// The key an input gives, by its index (buttons first, then axes).
Key KeyOfInput(const int input) {
    const auto buttons = static_cast<int>(ButtonKeys.size());
    // With eleven buttons, input 12 is AxisKeys[1], which gives Right.
    return input < buttons ? ButtonKeys[input].Gives : AxisKeys[input - buttons].Gives;
}

} // namespace

void WantedKeys::Set(const ControllerId controller, const int input, const bool on) {
    Inputs& inputs = Controllers[controller];
    // Repeated reports of an unchanged state stop here. Otherwise a stick held through a focus
    // change would start to count at its next movement.
    if (inputs.On[input] == on) {
        return;
    }
    inputs.On[input] = on;
    inputs.Counts[input] = on && Focused;
}

void WantedKeys::SetButton(const ControllerId controller, const SDL_GameControllerButton button,
                           const bool down) {
    for (std::size_t i = 0; i < ButtonKeys.size(); ++i) {
        if (ButtonKeys[i].Button == button) {
            Set(controller, static_cast<int>(i), down);
        }
    }
}

void WantedKeys::SetAxis(const ControllerId controller, const SDL_GameControllerAxis axis,
                         const int value) {
    const auto buttons = static_cast<int>(ButtonKeys.size());
    for (std::size_t i = 0; i < AxisKeys.size(); ++i) {
        const AxisKey& key = AxisKeys[i];
        if (key.Axis != axis) {
            continue;
        }
        const int input = buttons + static_cast<int>(i);
        // Each axis report reaches both directions: a left stick x of -20000 is a push of 20000
        // for Left and -20000 for Right, so Left goes on and Right off.
        const int push = value * key.Direction;
        const bool wasOn = Controllers[controller].On[input];
        // For the stick, 16000 does not yet press, 8000 still holds and 7999 lets go.
        Set(controller, input, wasOn ? push >= key.Off : push > key.On);
    }
}

void WantedKeys::RemoveController(const ControllerId controller) {
    Controllers.erase(controller);
}

void WantedKeys::SetFocused(const bool focused) {
    if (!focused) {
        // On stays as it is, so a held input must go off before Set can count it again.
        for (auto& [id, inputs] : Controllers) {
            inputs.Counts.reset();
        }
    }
    Focused = focused;
}

KeySet WantedKeys::Keys() const {
    KeySet keys;
    for (const auto& [id, inputs] : Controllers) {
        for (int input = 0; input < InputCount; ++input) {
            if (inputs.Counts[input]) {
                // Inputs that share a key set the same bit: letting go of B keeps Brake while the
                // left shoulder counts.
                keys.set(static_cast<std::size_t>(KeyOfInput(input)));
            }
        }
    }
    return keys;
}

} // namespace pad
