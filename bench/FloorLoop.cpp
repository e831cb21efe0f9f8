// The floor of the stack that the game runs on: a bare SDL 1.2 + OpenGL program that
// opens the game's window and, at the game's tick rate, clears it and swaps, and with
// --fill also draws one full-window quad of a linearly filtered opaque texture each frame,
// the least any 2-D game must do to show a screen of world. scripts/bench measures its
// CPU time and memory from outside, next to the game's, in the same X session.
//
//   woolrun-floor [--fill]       (runs until it is killed or its window is closed)
#include "framework/Framework.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The game's tick: 1000 div 60 milliseconds, one frame per tick.
constexpr Uint32 TickMs = 1000 / 60;
constexpr int Width = 800;
constexpr int Height = 600;
constexpr int TextureSide = 512;

// A texture of opaque noise, so that the filtering has something to do.
GLuint MakeOpaqueTexture() {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(TextureSide) * TextureSide * 4);
    std::uint32_t seed = 1;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        seed = seed * 1664525u + 1013904223u;
        pixels[i] = static_cast<std::uint8_t>(seed >> 24);
        pixels[i + 1] = static_cast<std::uint8_t>(seed >> 16);
        pixels[i + 2] = static_cast<std::uint8_t>(seed >> 8);
        pixels[i + 3] = 255;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, TextureSide, TextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    return name;
}

void DrawFill(GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(0, 0);
    glTexCoord2f(1, 0);
    glVertex2i(Width, 0);
    glTexCoord2f(1, 1);
    glVertex2i(Width, Height);
    glTexCoord2f(0, 1);
    glVertex2i(0, Height);
    glEnd();
}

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
        texture = MakeOpaqueTexture();
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
    }

    Uint32 next = SDL_GetTicks();
    while (!QuitPending()) {
        glClear(GL_COLOR_BUFFER_BIT);
        if (fill) {
            DrawFill(texture);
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
