// Sprites on screen as textured quads.
#include "framework/Framework.h"

void TGame::DrawSprite(const Sprite&, std::int32_t, std::int32_t) {}
void TGame::DrawSpriteRegion(const Sprite&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                             std::int32_t, std::int32_t) {}
void TGame::DrawSpriteRotated(const Sprite&, std::int32_t, std::int32_t, float) {}
