// Bitmap-font text.
#include "framework/Framework.h"

void TGame::DrawText(const SpriteGrid&, std::int32_t, std::int32_t, const std::string&) {}
void TGame::DrawTextCentred(const SpriteGrid&, std::int32_t, std::int32_t, const std::string&) {}
