// The launcher's questions to the X server, through Xlib and RandR.
#include "launcher/Display.h"

#include "common/ScreenSize.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <chrono>
#include <cstring>
#include <poll.h>
#include <vector>

namespace {

// A property of longs (CARDINAL or WINDOW), as Xlib hands it over; empty when missing.
std::vector<long> LongProperty(Display* display, Window window, const char* name, Atom type) {
    // With only-if-exists set, a name no client has ever interned gives None, so the property
    // cannot exist on any window and no new atom is made for it.
    const Atom property = XInternAtom(display, name, True);
    if (property == None) {
        return {};
    }
    constexpr long MaxLongs = 1024;
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, so at most 1024 values come back; what a longer
    // property holds beyond that is left out.
    const int got = XGetWindowProperty(display, window, property, 0, MaxLongs, False, type,
                                       &actualType, &actualFormat, &count, &after, &data);
    std::vector<long> values;
    // A property of another type still returns Success, only with no items, so the type and format
    // are checked too. Xlib hands format 32 over as an array of C longs, even where a long has 64
    // bits, hence the cast.
    if (got == Success && data != nullptr && actualType == type && actualFormat == 32) {
        const long* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return values;
}

// Fills primary with an index into the returned list. It keeps the caller's value when no monitor
// is marked primary or RandR is missing, and in the latter case the list is empty.
std::vector<Rect> Monitors(Display* display, Window root, int& primary) {
    std::vector<Rect> monitors;
    int eventBase = 0;
    int errorBase = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase)) {
        return monitors;
    }
    int count = 0;
    XRRMonitorInfo* const info = XRRGetMonitors(display, root, True, &count);
    for (int i = 0; i < count; ++i) {
        monitors.push_back({info[i].x, info[i].y, info[i].width, info[i].height});
        if (info[i].primary) {
            primary = i;
        }
    }
    if (info != nullptr) {
        XRRFreeMonitors(info);
    }
    return monitors;
}

// The current desktop's work area, if the window manager publishes one.
std::optional<Rect> WorkArea(Display* display, Window root) {
    const std::vector<long> areas = LongProperty(display, root, "_NET_WORKAREA", XA_CARDINAL);
    const std::vector<long> desktop =
        LongProperty(display, root, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
    // The property holds x, y, width and height for each desktop in turn, so desktop 2 starts at
    // value 8.
    std::size_t at = desktop.empty() ? 0 : static_cast<std::size_t>(desktop.front()) * 4;
    // A list too short for the current desktop falls back to its first area: desktop 2 with only
    // four values has 8 + 4 > 4 and reads from 0.
    if (at + 4 > areas.size()) {
        at = 0;
    }
    if (areas.size() < at + 4) {
        return std::nullopt;
    }
    return Rect{static_cast<int>(areas[at]), static_cast<int>(areas[at + 1]),
                static_cast<int>(areas[at + 2]), static_cast<int>(areas[at + 3])};
}

// The four values come in the order left, right, top, bottom.
std::optional<FrameExtents> FrameOf(Display* display, Window window) {
    const std::vector<long> extents =
        LongProperty(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (extents.size() < 4) {
        return std::nullopt;
    }
    return FrameExtents{static_cast<int>(extents[0]), static_cast<int>(extents[1]),
                        static_cast<int>(extents[2]), static_cast<int>(extents[3])};
}

} // namespace

DisplayConnection::DisplayConnection() : Connection(XOpenDisplay(nullptr)) {}

DisplayConnection::~DisplayConnection() {
    if (Connection != nullptr) {
        XCloseDisplay(Connection);
    }
}

// Needs an open connection, since the screen macros read through the pointer; the launcher checks
// IsOpen first.
ScreenLayout DisplayConnection::Layout() const {
    ScreenLayout layout;
    const int screen = DefaultScreen(Connection);
    const Window root = RootWindow(Connection, screen);
    layout.Screen = {0, 0, DisplayWidth(Connection, screen), DisplayHeight(Connection, screen)};
    layout.Monitors = Monitors(Connection, root, layout.Primary);
    Window rootReturn = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    // False means the pointer is on another X screen, and Pointer then stays unset.
    if (XQueryPointer(Connection, root, &rootReturn, &child, &x, &y, &windowX, &windowY,
                      &buttons)) {
        layout.Pointer = std::make_pair(x, y);
    }
    layout.WorkArea = WorkArea(Connection, root);
    return layout;
}

bool DisplayConnection::HasWindowManager() const {
    return !LongProperty(Connection, DefaultRootWindow(Connection), "_NET_SUPPORTING_WM_CHECK",
                         XA_WINDOW)
                .empty();
}

// Makes a window of the game's size that is never mapped, sends the request about it to the root
// window, and waits for the property to appear on it.
std::optional<FrameExtents> DisplayConnection::AskFrameExtents() const {
    // Long enough for a window manager that is not swapped out, short enough not to hold
    // up the start when it does not know the request.
    constexpr auto Patience = std::chrono::milliseconds(200);
    const Atom request = XInternAtom(Connection, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(Connection, "_NET_FRAME_EXTENTS", False);
    const Window root = DefaultRootWindow(Connection);
    const Window window =
        XCreateSimpleWindow(Connection, root, 0, 0, ScreenWidth, ScreenHeight, 0, 0, 0);
    // Selected before the request goes out, or a quick answer could set the property with no event
    // to tell of it.
    XSelectInput(Connection, window, PropertyChangeMask);
    XEvent message;
    std::memset(&message, 0, sizeof message);
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = request;
    message.xclient.format = 32;
    // A window manager holds SubstructureRedirect on the root window, so an event sent with this
    // mask reaches it.
    XSendEvent(Connection, root, False, SubstructureNotifyMask | SubstructureRedirectMask,
               &message);
    XFlush(Connection);

    std::optional<FrameExtents> frame;
    const auto giveUp = std::chrono::steady_clock::now() + Patience;
    while (!frame) {
        // The queue is emptied before polling: events Xlib has already read no longer make the
        // socket readable, and poll would sleep past an answer in hand.
        while (!frame && XPending(Connection) > 0) {
            XEvent event;
            XNextEvent(Connection, &event);
            if (event.type == PropertyNotify && event.xproperty.atom == extents) {
                frame = FrameOf(Connection, window);
            }
        }
        // The cast drops fractions, so 0.6 ms left counts as 0 and ends the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            giveUp - std::chrono::steady_clock::now());
        if (frame || left.count() <= 0) {
            break;
        }
        pollfd connection{ConnectionNumber(Connection), POLLIN, 0};
        // The result does not matter: data, a timeout or a signal all lead back to the queue and
        // the clock.
        poll(&connection, 1, static_cast<int>(left.count()));
    }
    XDestroyWindow(Connection, window);
    XFlush(Connection);
    return frame;
}
