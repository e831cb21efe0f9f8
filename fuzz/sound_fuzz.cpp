// Fuzzes the sound path: any bytes as an unscrambled sound file go through LoadSound on
// SDL's dummy audio driver, and a chunk that comes out is cut into engine windows at
// every speed, which must all stay inside the chunk's samples.
#include "FuzzSupport.h"

#include "common/AssetCheck.h"
#include "common/AudioLayout.h"
#include "framework/Framework.h"
#include "race/ScreenGame.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

namespace {

const char* const SoundFile = "sounds/fuzz.dat";

constexpr int EngineChannel = audio::EngineChannel;

void CheckEngineWindows(Mix_Chunk* chunk) {
    auto race = std::make_unique<TGameScreen>();
    race->EngineSound.Channel = EngineChannel;
    race->EngineSound.Chunk = chunk;
    race->InitEngineLoop();
    const std::int32_t levels[] = {
        std::numeric_limits<std::int32_t>::min(), -1, 0, 1, 2, audio::GovernorLevel, 5000,
        std::numeric_limits<std::int32_t>::max()};
    for (const std::int32_t level : levels) {
        race->SetEngineWindow(level);
        const Mix_Chunk& loop = race->EngineLoopChunk();
        Require(loop.abuf >= chunk->abuf && loop.abuf <= chunk->abuf + chunk->alen &&
                    loop.alen <= chunk->alen - static_cast<Uint32>(loop.abuf - chunk->abuf),
                "engine window outside the engine sample");
        Require(loop.alen <= static_cast<Uint32>(audio::EngineWindowBytes),
                "engine window longer than its most");
    }
    // The chunk belongs to the caller, not to the race.
    race->EngineSound.Chunk = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(audio::MixerRate, audio::MixerFormat, audio::MixerOutputChannels,
                      audio::MixerChunkFrames) != 0) {
        std::fprintf(stderr, "no dummy audio: %s\n", SDL_GetError());
        std::abort();
    }
    EnterScratchDir("woolrun-fuzz-sound");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteInput(SoundFile, data, size, true);
    SoundSample sample;
    TGame::LoadSound(SoundFile, EngineChannel, sample);
    Require(sample.Chunk == nullptr || WavLooksSafe(data, size), "a refused sound made a chunk");
    if (sample.Chunk != nullptr) {
        // The mixer's format: whole frames.
        Require(sample.Chunk->alen % audio::MixerBytesPerFrame == 0, "chunk holds a part frame");
        CheckEngineWindows(sample.Chunk);
    }
    TGame::ReleaseSound(sample);
    return 0;
}
