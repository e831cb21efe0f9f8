// The companion's main loop and the handling of a lost display.
#include "pad/Companion.h"

#include "pad/KeysByPlace.h"
#include "pad/Unavailable.h"

#include <SDL.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace pad {

namespace {

// Errors are windows that went between being listed and being asked about (the only
// requests that can fail here): harmless, and ignored.
int IgnoreError(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0;
}

// Xlib's report of a lost connection, said instead in the companion's own line below.
int QuietLostDisplay(Display* /*display*/) {
    return 0;
}

DisplayOwner OpenDisplay() {
    const char* const name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        throw Unavailable("no display (DISPLAY is not set)");
    }
    DisplayOwner display(XOpenDisplay(name));
    if (!display) {
        throw Unavailable(std::string("cannot open the display ") + name);
    }
    XSetErrorHandler(IgnoreError);
    XSetIOErrorHandler(QuietLostDisplay);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (XTestQueryExtension(display.get(), &event, &error, &major, &minor) == 0) {
        throw Unavailable(std::string("the display ") + name + " has no XTest extension");
    }
    return display;
}

// The connection broke (the server went, or cut this client off): keys this program
// pressed stay down in a server that lives on, so they are let go through a new
// connection before the program ends. Xlib cannot go on with the broken connection.
void LostDisplay(Display* /*display*/, void* keyboard) {
    static_cast<const FakeKeyboard*>(keyboard)->LetGoThroughNewConnection();
    std::fputs("Woolrun: no gamepad: the connection to the display was lost\n", stderr);
    _exit(1);
}

} // namespace

SdlControllers::SdlControllers() {
    // The signals are the companion's own (see Waiter); SDL would turn some into events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) {
        throw Unavailable(std::string("SDL: ") + SDL_GetError());
    }
}

SdlControllers::~SdlControllers() {
    SDL_Quit();
}

Companion::Companion(const pid_t gamePid, const sigset_t& endings)
    : GamePid(gamePid), Wait(gamePid, endings), Connection(OpenDisplay()),
      Keyboard(Connection.get()), Window(Connection.get(), gamePid), Pads(Wanted) {
    XSetIOErrorExitHandler(Connection.get(), LostDisplay, &Keyboard);
}

void Companion::HandleDisplayEvents() {
    while (XPending(Connection.get()) > 0) {
        XEvent event;
        XNextEvent(Connection.get(), &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            Keyboard.LookUpKeyCodes();
        } else {
            Window.HandleEvent(event);
        }
    }
}

void Companion::HandleControllerEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        Pads.HandleEvent(event);
    }
}

void Companion::UpdateKeys() {
    // Read when the window shows: by then the game has its libraries loaded.
    if (Window.Found() && !HadWindow) {
        Keyboard.SetByPlace(GameReadsKeysByPlace(GamePid));
    }
    HadWindow = Window.Found();
    const bool hasKeyboard = Window.HasKeyboard();
    if (HadKeyboard && !hasKeyboard) {
        Keyboard.LetGoAway();
    }
    HadKeyboard = hasKeyboard;
    Wanted.SetFocused(hasKeyboard);
    Keyboard.Hold(Wanted.Keys());
}

void Companion::Run() {
    for (;;) {
        HandleDisplayEvents();
        HandleControllerEvents();
        UpdateKeys();
        // Round trips made above may have brought events in; they are handled first.
        if (XEventsQueued(Connection.get(), QueuedAfterFlush) > 0) {
            continue;
        }
        const Woken woken =
            Wait.Wait(ConnectionNumber(Connection.get()), Pads.DeviceNodes(), Pads.NeedsTicks());
        for (const int node : woken.Failed) {
            Pads.DropNode(node);
        }
        if (woken.Ending) {
            return; // the keyboard lets go as it goes
        }
    }
}

} // namespace pad
