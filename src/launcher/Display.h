// What the launcher asks the X server before the game's window opens: whether it can be
// reached, the monitors and panels, whether a window manager runs, and the frame it puts
// around a window.
#pragma once

#include "launcher/WindowFit.h"

#include <optional>

struct _XDisplay;

// One connection to the display named by DISPLAY, closed when it goes.
class DisplayConnection {
  public:
    // Not connected when the server cannot be reached.
    DisplayConnection();
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    bool IsOpen() const { return Connection != nullptr; }
    ScreenLayout Layout() const;
    // Whether a window manager says it runs (_NET_SUPPORTING_WM_CHECK).
    bool HasWindowManager() const;
    // The frame the window manager would put around a new window, asked of it through
    // _NET_REQUEST_FRAME_EXTENTS; nothing when it does not answer in time.
    std::optional<FrameExtents> AskFrameExtents() const;

  private:
    _XDisplay* Connection = nullptr;
};
