// What the tests of woolrun-pad ask the X server:
//
//   woolrun_pad_xtool keys          the keys that are down, by name, on one line
//   woolrun_pad_xtool cut PID       cuts off every client of process PID (as a window
//                                   killer does, but found by process id through X-Resource)
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int PrintKeysDown(Display* display) {
    char keys[32];
    XQueryKeymap(display, keys);
    std::string line;
    for (int code = 8; code < 256; ++code) {
        if ((keys[code / 8] >> (code % 8) & 1) == 0) {
            continue;
        }
        const KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 0);
        const char* const name = XKeysymToString(sym);
        line += (line.empty() ? "" : " ") + std::string(name != nullptr ? name : "?");
    }
    std::printf("%s\n", line.c_str());
    return 0;
}

int CutClients(Display* display, const long pid) {
    XResClientIdSpec all{None, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    if (XResQueryClientIds(display, 1, &all, &count, &ids) != Success) {
        std::fprintf(stderr, "no X-Resource extension\n");
        return 1;
    }
    int cut = 0;
    for (long i = 0; i < count; ++i) {
        if (XResGetClientPid(&ids[i]) == pid) {
            // Each answer names its client first, then the length and bytes of the id.
            [[maybe_unused]] const auto& [owner, length, value] = ids[i];
            XKillClient(display, owner.client);
            ++cut;
        }
    }
    XResClientIdsDestroy(count, ids);
    XSync(display, False);
    if (cut == 0) {
        std::fprintf(stderr, "no client of process %ld\n", pid);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    int status = 2;
    if (argc == 2 && std::strcmp(argv[1], "keys") == 0) {
        status = PrintKeysDown(display);
    } else if (argc == 3 && std::strcmp(argv[1], "cut") == 0) {
        status = CutClients(display, std::strtol(argv[2], nullptr, 10));
    } else {
        std::fprintf(stderr, "usage: woolrun_pad_xtool keys | cut PID\n");
    }
    XCloseDisplay(display);
    return status;
}
