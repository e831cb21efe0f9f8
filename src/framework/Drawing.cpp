// Sprites on screen: one textured quad per call, in the current model-view space and
// tinted by the current colour. Positive angles turn clockwise on screen, since y grows
// downward.
#include "framework/Framework.h"

#include <GL/gl.h>

void TGame::DrawSprite(const Sprite& sprite, std::int32_t x, std::int32_t y) {
    glBindTexture(GL_TEXTURE_2D, sprite.Texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(x, y);
    glTexCoord2f(1, 0);
    glVertex2i(x + sprite.Width, y);
    glTexCoord2f(1, 1);
    glVertex2i(x + sprite.Width, y + sprite.Height);
    glTexCoord2f(0, 1);
    glVertex2i(x, y + sprite.Height);
    glEnd();
}

void TGame::DrawSpriteRegion(const Sprite& sprite, std::int32_t sx, std::int32_t sy,
                             std::int32_t sw, std::int32_t sh, std::int32_t dx, std::int32_t dy) {
    // Single precision, as the texture coordinates go to GL; a sprite of size 0 gives
    // infinite or NaN coordinates but its quad has no area either.
    const float width = static_cast<float>(sprite.Width);
    const float height = static_cast<float>(sprite.Height);
    const float s0 = static_cast<float>(sx) / width;
    const float t0 = static_cast<float>(sy) / height;
    const float ds = static_cast<float>(sw) / width;
    const float dt = static_cast<float>(sh) / height;
    glBindTexture(GL_TEXTURE_2D, sprite.Texture);
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex2i(dx, dy);
    glTexCoord2f(s0 + ds, t0);
    glVertex2i(dx + sw, dy);
    glTexCoord2f(s0 + ds, t0 + dt);
    glVertex2i(dx + sw, dy + sh);
    glTexCoord2f(s0, t0 + dt);
    glVertex2i(dx, dy + sh);
    glEnd();
}

void TGame::DrawSpriteRotated(const Sprite& sprite, std::int32_t cx, std::int32_t cy, float angle) {
    // An odd size gives a half pixel, so the image stays centred on the point.
    const float hw = static_cast<float>(sprite.Width) / 2.0f;
    const float hh = static_cast<float>(sprite.Height) / 2.0f;
    glBindTexture(GL_TEXTURE_2D, sprite.Texture);
    glPushMatrix();
    glTranslatef(static_cast<float>(cx), static_cast<float>(cy), 0);
    glRotatef(angle, 0, 0, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-hw, -hh);
    glTexCoord2f(1, 0);
    glVertex2f(hw, -hh);
    glTexCoord2f(1, 1);
    glVertex2f(hw, hh);
    glTexCoord2f(0, 1);
    glVertex2f(-hw, hh);
    glEnd();
    glPopMatrix();
}
