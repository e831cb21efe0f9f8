// Redrawing only what changed: the area a turned sprite covers, the probe of what the
// swap leaves in the back buffer, and the scissor that clips a frame to an area.
#include "framework/Redraw.h"

#include "common/MathConstants.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <array>
#include <cmath>
#include <cstring>

TScreenArea TurnedSpriteArea(float cx, float cy, std::int32_t w, std::int32_t h, float angle,
                             float scale) {
    const double radians = angle * Pi / 180.0;
    const double c = std::fabs(std::cos(radians));
    const double s = std::fabs(std::sin(radians));
    const double hw = std::fabs(scale) * w / 2.0;
    const double hh = std::fabs(scale) * h / 2.0;
    const double extentX = hw * c + hh * s;
    const double extentY = hw * s + hh * c;
    const auto left = static_cast<std::int32_t>(std::floor(cx - extentX)) - 1;
    const auto top = static_cast<std::int32_t>(std::floor(cy - extentY)) - 1;
    const auto right = static_cast<std::int32_t>(std::ceil(cx + extentX)) + 1;
    const auto bottom = static_cast<std::int32_t>(std::ceil(cy + extentY)) + 1;
    return {left, top, right - left, bottom - top};
}

namespace {

// Mesa's software rasterizers by the names they give; their back buffers are memory of
// the process (or of the X server), which a swap copies to the window and leaves as is.
bool SoftwareRenderer() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer == nullptr) {
        return false;
    }
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer"}) {
        if (std::strstr(renderer, name) != nullptr) {
            return true;
        }
    }
    return false;
}

using Pixel = std::array<GLubyte, 4>;

Pixel CornerPixel() {
    Pixel pixel{};
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

// A black frame with the bottom-left pixel in a dark shade of red; what the buffer holds
// there, as its format rounded the shade.
Pixel MarkedFrame(float shade) {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glClearColor(shade, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    return CornerPixel();
}

} // namespace

bool SwapKeepsBackBuffer() {
    if (!SoftwareRenderer()) {
        return false;
    }
    // Shades a 5-bit channel still tells apart, too dark to see for the two frames.
    const Pixel first = MarkedFrame(0.125f);
    SDL_GL_SwapBuffers();
    const Pixel second = MarkedFrame(0.25f);
    SDL_GL_SwapBuffers();
    const Pixel kept = CornerPixel();
    glClear(GL_COLOR_BUFFER_BIT);
    return first != second && kept == second;
}

void LimitDrawingTo(const TScreenArea& area) {
    if (area.IsWhole()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const TScreenArea clipped = ClipToScreen(area);
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom.
    glScissor(clipped.Left, ScreenHeight - clipped.Top - clipped.Height, clipped.Width,
              clipped.Height);
}
