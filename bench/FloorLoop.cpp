// The floor of the stack that the game runs on: a bare SDL 1.2 + OpenGL program that
// opens the game's window and, at the game's tick rate, clears it and swaps, and with
// --fill also draws one full-window quad of a linearly filtered opaque texture each frame,
// the least any 2-D game must do to show a screen of world. scripts/bench measures its
// CPU time and memory from outside, next to the game's, in the same X session.
//
//   woolrun-floor [--fill]       (runs until it is killed or its window is closed)
#include "FloorFill.h"
#include "framework/Framework.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <cstdint>
#include <cstring>

namespace {

// The game's tick: 1000 div 60 milliseconds, one frame per tick.
constexpr Uint32 TickMs = 1000 / 60;
constexpr int Width = ScreenWidth;
constexpr int Height = ScreenHeight;

bool QuitPending() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const bool fill = argc > 1 && std::strcmp(argv[1], "--fill") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) == -1) {
        return 1;
    }
    // The same buffer and renderer threads as the game asks for.
    TGame::RequestGlBuffer();
    TGame::LimitSoftwareRendererThreads();
    if (SDL_SetVideoMode(Width, Height, 16, SDL_OPENGL) == nullptr) {
        SDL_Quit();
        return 1;
    }
    SDL_WM_SetCaption(fill ? "Woolrun floor fill" : "Woolrun floor", nullptr);
    glViewport(0, 0, Width, Height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, Width, Height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    GLuint texture = 0;
    if (fill) {
        texture = floorfill::MakeOpaqueTexture();
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
    }

    Uint32 next = SDL_GetTicks();
    while (!QuitPending()) {
        glClear(GL_COLOR_BUFFER_BIT);
        if (fill) {
            floorfill::DrawFill(texture);
        }
        SDL_GL_SwapBuffers();
        // One sleep until the next tick.
        next += TickMs;
        const Uint32 now = SDL_GetTicks();
        if (static_cast<std::int32_t>(next - now) > 0) {
            SDL_Delay(next - now);
        } else {
            next = now;
        }
    }
    SDL_Quit();
    return 0;
}
