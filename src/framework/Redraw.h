// Redrawing only what changed. Mesa's software renderers spend their time on every pixel
// they touch, and a screen whose picture barely moves (the menu: a swaying selector on a
// still page) would otherwise repaint all 480,000 pixels sixty times a second. Where the
// swap is known to leave the frame just shown in the back buffer, a screen may name the
// part of the screen that changed since its own last frame, and only that part is
// cleared and drawn again: the whole draw list still runs, clipped by the scissor, so the
// pixels inside come out exactly as in a full frame and those outside are the last
// frame's, which were the same.
#pragma once

#include "common/ScreenSize.h"

#include <algorithm>
#include <cstdint>

// A rectangle of the screen in pixels, from the top-left, y downward.
struct TScreenArea {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = ScreenWidth;
    std::int32_t Height = ScreenHeight;

    static TScreenArea Whole() { return {}; }
    static TScreenArea None() { return {0, 0, 0, 0}; }
    bool IsWhole() const {
        return Left <= 0 && Top <= 0 && Left + Width >= ScreenWidth && Top + Height >= ScreenHeight;
    }
    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
    std::int64_t Pixels() const { return IsEmpty() ? 0 : std::int64_t{Width} * Height; }
};

// The smallest rectangle holding both; an empty one adds nothing.
inline TScreenArea Union(const TScreenArea& a, const TScreenArea& b) {
    if (a.IsEmpty()) {
        return b;
    }
    if (b.IsEmpty()) {
        return a;
    }
    const std::int32_t left = std::min(a.Left, b.Left);
    const std::int32_t top = std::min(a.Top, b.Top);
    const std::int32_t right = std::max(a.Left + a.Width, b.Left + b.Width);
    const std::int32_t bottom = std::max(a.Top + a.Height, b.Top + b.Height);
    return {left, top, right - left, bottom - top};
}

// The part of a rectangle that lies on the screen.
inline TScreenArea ClipToScreen(const TScreenArea& a) {
    const std::int32_t left = std::max(a.Left, 0);
    const std::int32_t top = std::max(a.Top, 0);
    const std::int32_t right = std::min(a.Left + a.Width, ScreenWidth);
    const std::int32_t bottom = std::min(a.Top + a.Height, ScreenHeight);
    if (right <= left || bottom <= top) {
        return TScreenArea::None();
    }
    return {left, top, right - left, bottom - top};
}

// Every pixel a sprite of w x h touches when drawn centred on (cx, cy), turned by angle
// degrees and scaled by scale, with a pixel to spare on each side for the rasterizer's
// rounding.
TScreenArea TurnedSpriteArea(float cx, float cy, std::int32_t w, std::int32_t h, float angle,
                             float scale);

// Whether the back buffer still holds the frame just shown after a swap, so that a frame
// may be drawn over the last one. Asked once the window is open: only Mesa's software
// renderers are considered, whose swap copies a back buffer that lives in the process,
// and a probe confirms it. The probe marks the bottom-left pixel of two black frames with
// two dark shades, swaps each, and reads which shade the back buffer holds: the second
// where the swap copies, the first where buffers flip. It leaves the back buffer black,
// the clear colour black and the scissor test off.
bool SwapKeepsBackBuffer();

// Clips the clear and all drawing to the area (the scissor), or lifts the clip for the
// whole screen.
void LimitDrawingTo(const TScreenArea& area);
