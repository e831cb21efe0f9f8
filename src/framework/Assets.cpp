// Turning data files into textures, kept surfaces and sound chunks, and releasing them.
#include "framework/Framework.h"

void TGame::LoadSprite(const std::string&, bool, Sprite&) {}
void TGame::LoadSpriteCell(const std::string&, std::int32_t, std::int32_t, std::int32_t,
                           std::int32_t, Sprite&) {}
void TGame::LoadSpriteSheet(const std::string&, std::int32_t, std::int32_t, SpriteSheet&) {}
void TGame::MakeSpriteGrid(const Sprite& sprite, std::int32_t originX, std::int32_t originY,
                           std::int32_t cellWidth, std::int32_t cellHeight, SpriteGrid& grid) {
    grid.Image = sprite;
    grid.OriginX = originX;
    grid.OriginY = originY;
    grid.CellWidth = cellWidth;
    grid.CellHeight = cellHeight;
}
void TGame::LoadSound(const std::string&, std::int32_t channel, SoundSample& sample) {
    sample.Channel = channel;
    sample.Chunk = nullptr;
}
void TGame::ReleaseSprite(Sprite& sprite) {
    sprite = Sprite();
}
void TGame::ReleaseSound(SoundSample& sample) {
    sample.Chunk = nullptr;
}
void TGame::PlaySample(const SoundSample&, int) {}
void TGame::SetSampleVolume(const SoundSample&, int) {}

AssetOwner::~AssetOwner() {
    ReleaseAll();
}
const Sprite& AssetOwner::Keep(const Sprite& sprite) {
    return sprite;
}
const SpriteSheet& AssetOwner::Keep(const SpriteSheet& sheet) {
    return sheet;
}
const SoundSample& AssetOwner::Keep(const SoundSample& sample) {
    return sample;
}
void AssetOwner::ReleaseAll() {
    Sprites.clear();
    Chunks.clear();
}
