// The rules for the window's size.
#include "launcher/WindowFit.h"

#include <algorithm>

// Rectangles that are apart or only touch give a size of 0, never a negative one: spans 0 to 1920
// and 1920 to 3840 give left 1920, right 1920, width 0.
Rect Rect::Intersection(const Rect& other) const {
    const int left = std::max(X, other.X);
    const int top = std::max(Y, other.Y);
    const int right = std::min(X + Width, other.X + other.Width);
    const int bottom = std::min(Y + Height, other.Y + other.Height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

Rect ChosenMonitor(const ScreenLayout& layout) {
    if (layout.Monitors.empty()) {
        return layout.Screen;
    }
    // With monitors of unequal size the pointer's position can lie in none of them; the primary
    // one then decides. Where monitors overlap, the first listed wins.
    if (layout.Pointer) {
        for (const Rect& monitor : layout.Monitors) {
            if (monitor.Contains(layout.Pointer->first, layout.Pointer->second)) {
                return monitor;
            }
        }
    }
    // Also turns away the default -1 before the cast to an unsigned index.
    if (layout.Primary >= 0 && layout.Primary < static_cast<int>(layout.Monitors.size())) {
        return layout.Monitors[static_cast<std::size_t>(layout.Primary)];
    }
    return layout.Monitors.front();
}

Rect UsableArea(const ScreenLayout& layout) {
    const Rect monitor = ChosenMonitor(layout);
    if (!layout.WorkArea) {
        return monitor;
    }
    // The work area spans all monitors; a panel shows as a strip it leaves out. One that
    // misses this monitor altogether says nothing about it.
    const Rect usable = monitor.Intersection(*layout.WorkArea);
    return usable.IsEmpty() ? monitor : usable;
}

bool Fits(const Scale& scale, const Rect& usable, const FrameExtents& frame) {
    return scale.WindowWidth() + frame.Left + frame.Right <= usable.Width &&
           scale.WindowHeight() + frame.Top + frame.Bottom <= usable.Height;
}

std::pair<int, int> CentredPosition(const Rect& usable, const Scale& scale,
                                    const FrameExtents& frame) {
    const int width = scale.WindowWidth() + frame.Left + frame.Right;
    const int height = scale.WindowHeight() + frame.Top + frame.Bottom;
    // A framed window wider than the area, say 1000 in 800, would start at -100; the clamp keeps
    // its left edge, and likewise its top, in the area.
    return {usable.X + std::max(0, (usable.Width - width) / 2),
            usable.Y + std::max(0, (usable.Height - height) / 2)};
}

// Factor 1 is taken untested. Sizes grow with the factor, so the first misfit ends the search. In
// 1920 x 1053 with a 30 pixel top frame, 1.5 needs 930 rows and fits, 2 needs 1230, so 1.5 is
// returned.
Scale LargestFitting(const Rect& usable, const FrameExtents& frame, const Scale& limit) {
    Scale best = Scale::Whole(1);
    for (Scale next = best.Next(); !(limit < next) && Fits(next, usable, frame);
         next = next.Next()) {
        best = next;
    }
    return best;
}
