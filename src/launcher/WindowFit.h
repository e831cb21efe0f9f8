// Choosing the window's size: the largest scale factor whose window, with the frame the
// window manager puts around it, fits the part of the monitor it opens on that panels
// leave free. Pure rules over what the display reported (see Display.h), so that they can
// be tried on any layout without one.
#pragma once

#include "launcher/Scale.h"

#include <optional>
#include <utility>
#include <vector>

struct Rect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;

    bool Contains(int x, int y) const {
        return x >= X && x < X + Width && y >= Y && y < Y + Height;
    }
    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
    Rect Intersection(const Rect& other) const;
};

// What the window manager adds around a window, in pixels.
struct FrameExtents {
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
};

// The screen as the launcher sees it before the window opens.
struct ScreenLayout {
    Rect Screen;                // the whole X screen
    std::vector<Rect> Monitors; // RandR's monitors; none without RandR
    int Primary = -1;           // the primary one among them, if any
    std::optional<std::pair<int, int>> Pointer;
    std::optional<Rect> WorkArea; // the desktop less its panels (_NET_WORKAREA)
};

// The monitor a new window opens on: the one under the pointer, else the primary one,
// else the first; the whole screen when there are no monitors.
Rect ChosenMonitor(const ScreenLayout& layout);
// The part of that monitor a window may take: the monitor less the panels on it.
Rect UsableArea(const ScreenLayout& layout);

bool Fits(const Scale& scale, const Rect& usable, const FrameExtents& frame);
// Where the framed window's top-left goes to stand in the middle of the usable area (as
// far as it fits: never left of or above it).
std::pair<int, int> CentredPosition(const Rect& usable, const Scale& scale,
                                    const FrameExtents& frame);
// The largest factor up to the limit whose framed window fits; 1 when none does.
Scale LargestFitting(const Rect& usable, const FrameExtents& frame,
                     const Scale& limit = Scale::Whole(Scale::MaxWhole));
