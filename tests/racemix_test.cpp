// The race's sound as the player hears it: every sound's loudness in the mixer, with the
// volume the race gives it, against the engine that plays under all of them, and the
// mixed output of everything at once, captured with SDL's disk audio driver, free of
// clipping, also with every sound at its peak at once.
#include "race/ScreenGame.h"

#include "common/AudioLayout.h"
#include "menus/ScreenMenu.h"
#include "support/TestSupport.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Loudness of signed 8-bit samples in dB below full scale, at a mixer volume of 0 to 128.
double RmsDb(const Uint8* bytes, std::size_t length, int volume) {
    double sum = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        const double v = static_cast<double>(static_cast<Sint8>(bytes[i])) / 128.0;
        sum += v * v;
    }
    const double rms = std::sqrt(sum / static_cast<double>(length));
    return 20.0 * std::log10(rms) + 20.0 * std::log10(volume / 128.0);
}

double ChunkDb(const SoundSample& sample) {
    return RmsDb(sample.Chunk->abuf, sample.Chunk->alen, sample.Chunk->volume);
}

// The engine as it sounds at top speed: the loop's window at that level.
constexpr std::int32_t TopSpeedLevel = audio::GovernorLevel;

class RaceMixTest : public testing::Test {
  protected:
    void SetUp() override {
        // The disk driver writes the mixed output to a file, buffer by buffer in real time.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", Capture.c_str(), 1);
        if (!OpenGameMixer()) {
            GTEST_SKIP() << "no disk audio driver";
        }
        SelectedTrack = 1;
        race = GetRaceScreen();
        race->Load();
        for (const SoundSample* s : {&race->Music, &race->EngineSound, &race->CrashSound,
                                     &race->SkidSound, &race->HornSound}) {
            ASSERT_NE(s->Chunk, nullptr);
        }
    }
    void TearDown() override {
        FreeRaceScreen();
        CloseGameMixer();
        std::filesystem::remove_all(CaptureDir);
    }

    TestWindow window;
    ScopedCurrentDir data{DataDir()};
    std::string CaptureDir = MakeTempDir("woolrun-mix");
    std::string Capture = CaptureDir + "/mix.raw";
    TGameScreen* race = nullptr;
};

TEST_F(RaceMixTest, EverySoundIsHeardOverTheEngine) {
    race->InitEngineLoop();
    race->SetEngineWindow(TopSpeedLevel);
    const double engine = RmsDb(race->EngineLoopChunk().abuf, race->EngineLoopChunk().alen,
                                race->EngineLoopChunk().volume);
    const double engineFile = ChunkDb(race->EngineSound);
    const double music = ChunkDb(race->Music);
    const double crash = ChunkDb(race->CrashSound);
    const double skid = ChunkDb(race->SkidSound);
    const double horn = ChunkDb(race->HornSound);
    std::printf("%-22s %8s %10s\n", "sound", "dBFS", "vs engine");
    const auto row = [engine](const char* name, double db) {
        std::printf("%-22s %8.1f %+10.1f\n", name, db, db - engine);
    };
    row("engine at top speed", engine);
    row("engine, whole file", engineFile);
    row("music", music);
    row("crash", crash);
    row("skid", skid);
    row("horn", horn);

    EXPECT_LE(std::fabs(music - engine), 3.0) << "music and engine apart";
    EXPECT_GE(crash - engine, 3.0) << "a crash must stand out from the engine";
    EXPECT_GE(skid - engine, -8.0) << "the skid is lost under the engine";
    EXPECT_GE(horn - engine, -8.0) << "the horn is lost under the engine";
}

// The mixer adds each channel's samples, scaled by its volume, and clips the sum: with
// every sound of the race at its most negative and at its most positive at once, the sum
// must still stay off full scale. So no crash, however it falls among the other sounds,
// can clip the mix.
TEST_F(RaceMixTest, TheLoudestOfEverySoundAtOnceStaysOffFullScale) {
    race->InitEngineLoop();
    int lowest = 0;
    int highest = 0;
    std::printf("%-8s %7s %7s %7s\n", "sound", "volume", "lowest", "highest");
    const auto add = [&](const char* name, const Mix_Chunk& chunk, int volume) {
        int low = 0;
        int high = 0;
        for (Uint32 i = 0; i < chunk.alen; ++i) {
            const int v = static_cast<Sint8>(chunk.abuf[i]);
            low = std::min(low, v * volume / MIX_MAX_VOLUME);
            high = std::max(high, v * volume / MIX_MAX_VOLUME);
        }
        std::printf("%-8s %7d %7d %7d\n", name, volume, low, high);
        lowest += low;
        highest += high;
    };
    add("music", *race->Music.Chunk, race->Music.Chunk->volume);
    // The engine channel plays a window of the engine sample at the loop's own volume.
    add("engine", *race->EngineSound.Chunk, race->EngineLoopChunk().volume);
    add("crash", *race->CrashSound.Chunk, race->CrashSound.Chunk->volume);
    add("skid", *race->SkidSound.Chunk, race->SkidSound.Chunk->volume);
    add("horn", *race->HornSound.Chunk, race->HornSound.Chunk->volume);
    std::printf("%-8s %7s %7d %7d\n", "all", "", lowest, highest);
    EXPECT_GT(lowest, -128);
    EXPECT_LT(highest, 127);
}

TEST_F(RaceMixTest, EverythingAtOnceDoesNotClip) {
    race->Enter(); // music and the engine loop
    race->SetEngineWindow(TopSpeedLevel);
    for (const SoundSample* s : {&race->CrashSound, &race->SkidSound, &race->HornSound}) {
        Mix_PlayChannelTimed(s->Channel, s->Chunk, -1, -1);
    }
    SDL_Delay(2500);
    race->Leave();
    CloseGameMixer();

    std::ifstream in(Capture, std::ios::binary);
    const std::vector<char> mixed{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(mixed.size(), static_cast<std::size_t>(audio::MixerRate * audio::MixerBytesPerFrame))
        << "less than a second was captured";
    std::size_t clipped = 0;
    for (const char c : mixed) {
        const auto v = static_cast<Sint8>(c);
        clipped += v == 127 || v == -128 ? 1 : 0;
    }
    std::printf("mixed %zu samples, %zu at full scale\n", mixed.size(), clipped);
    EXPECT_EQ(clipped, 0u);
}

} // namespace
