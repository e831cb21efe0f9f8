// Finding out how the game reads its keys, and the key codes of keyboard places.
#include "pad/KeysByPlace.h"

#include <X11/XKBlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace pad {

namespace {

std::string ReadProcFile(const pid_t pid, const char* name) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

bool GameReadsKeysByPlace(const pid_t gamePid) {
    // The environment is NUL-separated; a leading NUL makes every entry start with one.
    const std::string environment = '\0' + ReadProcFile(gamePid, "environ");
    const std::string byPlace("\0SDL12COMPAT_USE_KEYBOARD_LAYOUT=0\0", 35);
    return environment.find(byPlace) != std::string::npos &&
           ReadProcFile(gamePid, "maps").find("libSDL2-2.0.so") != std::string::npos;
}

KeyCode KeyCodeAtPlace(Display* const display, const char* const place) {
    XkbDescPtr keyboard = XkbGetMap(display, 0, XkbUseCoreKbd);
    if (keyboard == nullptr) {
        return 0;
    }
    KeyCode code = 0;
    if (XkbGetNames(display, XkbKeyNamesMask, keyboard) == Success && keyboard->names != nullptr &&
        keyboard->names->keys != nullptr) {
        for (int key = keyboard->min_key_code; key <= keyboard->max_key_code && code == 0; ++key) {
            if (std::strncmp(keyboard->names->keys[key].name, place, XkbKeyNameLength) == 0) {
                code = static_cast<KeyCode>(key);
            }
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
    return code;
}

} // namespace pad
