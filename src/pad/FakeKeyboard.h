// The game's keys typed through the X server's XTest extension.
#pragma once

#include "pad/WantedKeys.h"

#include <X11/Xlib.h>

#include <array>

namespace pad {

// Holds down, through XTest, the keys it is asked to hold, and lets them go again.
//
// A key XTest pressed stays down in the server after the client that pressed it has gone,
// and a return left down repeats into whatever program has the keyboard next; so every way
// out of the program lets go of the keys first (the destructor, LetGoAway when the game
// loses the keyboard, and LetGoThroughNewConnection when this connection is lost).
class FakeKeyboard {
  public:
    explicit FakeKeyboard(Display* display);
    FakeKeyboard(const FakeKeyboard&) = delete;
    FakeKeyboard& operator=(const FakeKeyboard&) = delete;
    ~FakeKeyboard();

    // Presses and lets go so that exactly the keys of the set are down.
    void Hold(const KeySet& keys);
    // Lets go of every key, to the window that has the keyboard.
    void LetGo();
    // Lets go of every key while the game no longer has the keyboard: the releases go to
    // a grab of this program's own, so that the window that now has the keyboard sees no
    // key it never saw pressed.
    void LetGoAway();
    // Whether the letters go by their place on the keyboard (see KeyPlaces) or by their
    // symbols in the layout.
    void SetByPlace(bool byPlace);
    // The key codes may have moved (a new keyboard layout): looked up again.
    void LookUpKeyCodes();
    // After this connection broke: lets go of the keys through a new one to the same
    // display. Safe to call from Xlib's handler of a lost connection.
    void LetGoThroughNewConnection() const;

  private:
    bool AnyDown() const;

    Display* const Connection;
    bool ByPlace = false;
    std::array<KeyCode, KeyCount> Codes{};
    // The code each key was pressed with (0: not down), so a key is let go with the code
    // that pressed it even when the layout has changed since.
    std::array<KeyCode, KeyCount> Down{};
};

} // namespace pad
