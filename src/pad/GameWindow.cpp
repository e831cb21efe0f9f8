// Finding the game's window and following its keyboard focus.
#include "pad/GameWindow.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstring>

namespace pad {

namespace {

// The caption the game gives its window.
constexpr const char* GameTitle = "Woolrun";
// How deep under a top-level window a window manager may keep its client: frame, then
// client (some managers put one more window in between).
constexpr int ClientDepth = 2;

} // namespace

GameWindow::GameWindow(Display* const display, const pid_t gamePid)
    : Connection(display), GamePid(gamePid), NetWmPid(XInternAtom(display, "_NET_WM_PID", False)) {
    XSelectInput(Connection, DefaultRootWindow(Connection), SubstructureNotifyMask);
    Search();
}

void GameWindow::Search() {
    ::Window root = None;
    ::Window parent = None;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(Connection, DefaultRootWindow(Connection), &root, &parent, &children, &count) ==
        0) {
        return;
    }
    for (unsigned i = 0; i < count && !WindowByPid; ++i) {
        Consider(children[i], 0);
    }
    if (children != nullptr) {
        XFree(children);
    }
}

void GameWindow::Consider(const ::Window window, const int depth) {
    if (window == Window) {
        return;
    }
    // A window named later (SDL names its window after mapping it) tells of it by a
    // property change.
    XSelectInput(Connection, window, PropertyChangeMask);
    const Match match = Matches(window);
    if (match == Match::ByPid || (match == Match::ByTitle && Window == None)) {
        Adopt(window, match == Match::ByPid);
        return;
    }
    if (depth >= ClientDepth) {
        return;
    }
    ::Window root = None;
    ::Window parent = None;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(Connection, window, &root, &parent, &children, &count) == 0) {
        return;
    }
    for (unsigned i = 0; i < count && !WindowByPid; ++i) {
        Consider(children[i], depth + 1);
    }
    if (children != nullptr) {
        XFree(children);
    }
}

GameWindow::Match GameWindow::Matches(const ::Window window) const {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(Connection, window, NetWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data != nullptr) {
        // Xlib hands 32-bit properties over as longs.
        const bool byPid = format == 32 && items == 1 &&
                           static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == GamePid;
        XFree(data);
        if (byPid) {
            return Match::ByPid;
        }
    }
    char* name = nullptr;
    if (XFetchName(Connection, window, &name) == 0 || name == nullptr) {
        return Match::No;
    }
    const bool byTitle = std::strcmp(name, GameTitle) == 0;
    XFree(name);
    return byTitle ? Match::ByTitle : Match::No;
}

void GameWindow::Adopt(const ::Window window, const bool byPid) {
    Window = window;
    WindowByPid = byPid;
    GrabbedAway = false;
    // Selected before the focus is asked for, so no change between the two is missed.
    XSelectInput(Connection, window, FocusChangeMask | StructureNotifyMask | PropertyChangeMask);
    CheckFocus();
}

void GameWindow::CheckFocus() {
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(Connection, &focus, &revert);
    Focused = Window != None && IsInGameWindow(focus);
}

bool GameWindow::IsInGameWindow(::Window window) const {
    const ::Window rootWindow = DefaultRootWindow(Connection);
    // None and PointerRoot are no windows of the game.
    while (window != None && window != PointerRoot && window != rootWindow) {
        if (window == Window) {
            return true;
        }
        ::Window root = None;
        ::Window parent = None;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(Connection, window, &root, &parent, &children, &count) == 0) {
            return false;
        }
        if (children != nullptr) {
            XFree(children);
        }
        window = parent;
    }
    return false;
}

void GameWindow::HandleEvent(const XEvent& event) {
    // Until a window with the game's process id is found, every new or renamed top-level
    // window is looked at; a reparented one is the client a window manager just framed.
    const bool searching = !WindowByPid;
    switch (event.type) {
    case CreateNotify:
        if (searching && event.xcreatewindow.parent == DefaultRootWindow(Connection)) {
            Consider(event.xcreatewindow.window, 0);
        }
        break;
    case ReparentNotify:
        if (searching) {
            Consider(event.xreparent.window, ClientDepth);
        }
        break;
    case PropertyNotify:
        if (searching && (event.xproperty.atom == XA_WM_NAME || event.xproperty.atom == NetWmPid)) {
            Consider(event.xproperty.window, ClientDepth);
        }
        break;
    case DestroyNotify:
        if (event.xdestroywindow.window == Window) {
            Window = None;
            WindowByPid = false;
            Focused = false;
            Search();
        }
        break;
    case FocusOut:
        // Another program took the keyboard for itself (a window switcher, a screen
        // lock): keys go to it while the focus still shows the game.
        if (event.xfocus.window == Window && event.xfocus.mode == NotifyGrab) {
            GrabbedAway = true;
        }
        CheckFocus();
        break;
    case FocusIn:
        if (event.xfocus.window == Window) {
            GrabbedAway = false;
        }
        CheckFocus();
        break;
    default:
        break;
    }
}

} // namespace pad
