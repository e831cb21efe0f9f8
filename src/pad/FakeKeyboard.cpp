// Typing and letting go of the game's keys through XTest.
#include "pad/FakeKeyboard.h"

#include "pad/KeysByPlace.h"

#include <X11/extensions/XTest.h>

#include <string>

namespace pad {

FakeKeyboard::FakeKeyboard(Display* const display) : Connection(display) {
    LookUpKeyCodes();
}

FakeKeyboard::~FakeKeyboard() {
    LetGo();
}

void FakeKeyboard::SetByPlace(const bool byPlace) {
    ByPlace = byPlace;
    LookUpKeyCodes();
}

void FakeKeyboard::LookUpKeyCodes() {
    for (int key = 0; key < KeyCount; ++key) {
        const bool placed = ByPlace && *KeyPlaces[key] != '\0';
        Codes[key] = placed ? KeyCodeAtPlace(Connection, KeyPlaces[key])
                            : XKeysymToKeycode(Connection, KeySyms[key]);
    }
}

void FakeKeyboard::Hold(const KeySet& keys) {
    for (int key = 0; key < KeyCount; ++key) {
        if (!keys[key] && Down[key] != 0) {
            XTestFakeKeyEvent(Connection, Down[key], False, CurrentTime);
            Down[key] = 0;
        }
    }
    for (int key = 0; key < KeyCount; ++key) {
        // A layout without the key gives code 0: that key cannot be typed.
        if (keys[key] && Down[key] == 0 && Codes[key] != 0) {
            XTestFakeKeyEvent(Connection, Codes[key], True, CurrentTime);
            Down[key] = Codes[key];
        }
    }
    XFlush(Connection);
}

void FakeKeyboard::LetGo() {
    Hold(KeySet{});
}

bool FakeKeyboard::AnyDown() const {
    for (const KeyCode code : Down) {
        if (code != 0) {
            return true;
        }
    }
    return false;
}

void FakeKeyboard::LetGoAway() {
    if (!AnyDown()) {
        return;
    }
    // Key events under this grab go to the root window for this program alone, which
    // selects none of them. Another program's grab makes this one fail; the releases then
    // go where that grab sends them, which is still better than keys left down.
    const bool grabbed = XGrabKeyboard(Connection, DefaultRootWindow(Connection), False,
                                       GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    LetGo();
    // The server handles the fake releases before the next request; the round trip makes
    // sure they have gone through before the grab ends.
    XSync(Connection, False);
    if (grabbed) {
        XUngrabKeyboard(Connection, CurrentTime);
        XFlush(Connection);
    }
}

void FakeKeyboard::LetGoThroughNewConnection() const {
    if (!AnyDown()) {
        return;
    }
    const std::string name = DisplayString(Connection);
    Display* const fresh = XOpenDisplay(name.c_str());
    if (fresh == nullptr) {
        return; // the server itself has gone, and its keys with it
    }
    for (const KeyCode code : Down) {
        if (code != 0) {
            XTestFakeKeyEvent(fresh, code, False, CurrentTime);
        }
    }
    XSync(fresh, False);
    XCloseDisplay(fresh);
}

} // namespace pad
