// The floor's opaque full-window fill; see FloorFill.h.
#include "FloorFill.h"

#include "framework/Redraw.h"

#include <cstdint>
#include <vector>

namespace floorfill {

namespace {
constexpr int TextureSide = 512;
} // namespace

// Needs a current GL context, and leaves the new texture bound.
GLuint MakeOpaqueTexture() {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(TextureSide) * TextureSide * 4);
    std::uint32_t seed = 1;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // Unsigned overflow wraps modulo 2^32, so every run gets the same noise. The lowest byte,
        // the least random, goes unused: the first seed, 1015568748, gives the texel 60, 136, 89.
        seed = seed * 1664525u + 1013904223u;
        pixels[i] = static_cast<std::uint8_t>(seed >> 24);
        pixels[i + 1] = static_cast<std::uint8_t>(seed >> 16);
        pixels[i + 2] = static_cast<std::uint8_t>(seed >> 8);
        pixels[i + 3] = 255;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, TextureSide, TextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    return name;
}

// Sets neither GL_TEXTURE_2D nor blending, so the caller must have both as it wants them.
void DrawFill(GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(0, 0);
    glTexCoord2f(1, 0);
    glVertex2i(ScreenWidth, 0);
    glTexCoord2f(1, 1);
    glVertex2i(ScreenWidth, ScreenHeight);
    glTexCoord2f(0, 1);
    glVertex2i(0, ScreenHeight);
    glEnd();
}

} // namespace floorfill
