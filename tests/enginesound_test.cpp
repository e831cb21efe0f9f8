// The engine loop: which stretch of the engine sample the engine channel loops for a
// given speed, on synthetic samples, and that entering and leaving the race start and stop
// it on the mixer; and the race's crash, skid and horn sounds under the sound setting.
#include "race/ScreenGame.h"
#include "support/TestSupport.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// A sample of silence (0x00) with seam bytes (0x80) at the given places. The buffer has
// one byte more than the chunk says, itself a seam byte, so a search that runs past the
// end of the sample shows in the result instead of going unnoticed.
class SyntheticEngine {
  public:
    SyntheticEngine(std::uint32_t length, const std::vector<std::uint32_t>& seams)
        : Bytes(length + 1, 0x00) {
        for (const std::uint32_t seam : seams) {
            Bytes.at(seam) = 0x80;
        }
        Bytes[length] = 0x80;
        Chunk.allocated = 0;
        Chunk.abuf = Bytes.data();
        Chunk.alen = length;
        Chunk.volume = 128;
    }
    std::vector<Uint8> Bytes;
    Mix_Chunk Chunk{};
};

struct WindowCase {
    const char* Name;
    std::uint32_t Length;
    std::vector<std::uint32_t> Seams;
    std::int32_t Level;
    std::uint32_t Start;
    std::uint32_t Len;
};

std::ostream& operator<<(std::ostream& out, const WindowCase& c) {
    return out << c.Name;
}

class EngineWindowTest : public testing::TestWithParam<WindowCase> {};

TEST_P(EngineWindowTest, LoopsTheStretchBetweenSeamBytes) {
    const WindowCase& c = GetParam();
    SyntheticEngine engine(c.Length, c.Seams);
    TGameScreen race;
    race.EngineSound.Chunk = &engine.Chunk;
    race.InitEngineLoop();
    race.SetEngineWindow(c.Level);
    EXPECT_EQ(race.EngineLoopChunk().abuf - engine.Bytes.data(), c.Start);
    EXPECT_EQ(race.EngineLoopChunk().alen, c.Len);
    EXPECT_GT(race.EngineLoopChunk().alen, 0u);
    EXPECT_LE(race.EngineLoopChunk().abuf - engine.Bytes.data() + race.EngineLoopChunk().alen,
              c.Length);
    race.EngineSound.Chunk = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineWindowTest,
                         testing::Values(
                             // Standstill: the window starts at byte 0, moved on to the first seam;
                             // it ends just before the seam byte right after the window.
                             WindowCase{"standstill", 10000, {5, 1500, 2000}, 0, 5, 1995},
                             // Reversing gives a negative level: the same window as standstill.
                             WindowCase{"reversing", 10000, {5, 1500, 2000}, -7, 5, 1995},
                             // The end moves back to the last seam inside the window.
                             WindowCase{"end trimmed", 10000, {5, 1500}, 0, 5, 1495},
                             // Level 3 starts 1650 bytes in.
                             WindowCase{"level steps", 10000, {1650, 3000, 3650}, 3, 1650, 2000},
                             // Far past the end: pinned to the last 2000 bytes; the end search
                             // stays inside the sample although the byte after it is a seam.
                             WindowCase{"past the end", 10000, {8003, 9990}, 100, 8003, 1987},
                             WindowCase{"huge level", 10000, {8003, 9990}, 2147483647, 8003, 1987},
                             // A window without any seam byte is looped as it is.
                             WindowCase{"no seam", 10000, {}, 2, 1100, 2000},
                             // A seam only at the start: the end stays where the window ends,
                             // since trimming to it would leave an empty loop.
                             WindowCase{"one seam", 10000, {10}, 0, 10, 1990},
                             // Shorter than one window: the whole sample, seams or not.
                             WindowCase{"short sample", 1500, {7, 700}, 0, 0, 1500},
                             WindowCase{"exactly one window", 2000, {4, 1000}, 9, 4, 996}),
                         [](const testing::TestParamInfo<WindowCase>& info) {
                             std::string name = info.param.Name;
                             for (char& ch : name) {
                                 if (ch == ' ') {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

TEST(EngineLoopTest, InitStartsAtLevelOneWithItsOwnVolume) {
    SyntheticEngine engine(10000, {600, 2000, 2550});
    TGameScreen race;
    race.EngineSound.Chunk = &engine.Chunk;
    race.InitEngineLoop();
    EXPECT_EQ(race.EngineLoopChunk().allocated, 0);
    EXPECT_EQ(race.EngineLoopChunk().volume, 28);
    EXPECT_EQ(race.EngineLoopChunk().abuf - engine.Bytes.data(), 600);
    EXPECT_EQ(race.EngineLoopChunk().alen, 1950u);
    race.EngineSound.Chunk = nullptr;
}

TEST(EngineLoopTest, FrameUpdateFollowsTheSpeed) {
    SyntheticEngine engine(400000, {});
    TGameScreen race;
    race.EngineSound.Chunk = &engine.Chunk;
    race.InitEngineLoop();
    const struct {
        float Speed;
        std::int32_t Start;
    } cases[] = {{0.0f, 0}, {-0.2f, 0}, {0.02f, 1100}, {3.13f, 313 * 550}};
    for (const auto& c : cases) {
        race.PlayerCar->Speed = c.Speed;
        race.FrameUpdate();
        EXPECT_EQ(race.EngineLoopChunk().abuf - engine.Bytes.data(), c.Start)
            << "speed " << c.Speed;
        EXPECT_EQ(race.EngineLoopChunk().alen, 2000u) << "speed " << c.Speed;
    }
    race.EngineSound.Chunk = nullptr;
}

TEST(EngineLoopTest, WithoutASampleNothingHappens) {
    TGameScreen race;
    race.InitEngineLoop();
    race.PlayerCar->Speed = 2.0f;
    race.FrameUpdate();
    race.SetEngineWindow(5);
    EXPECT_EQ(race.EngineLoopChunk().abuf, nullptr);
    EXPECT_EQ(race.EngineLoopChunk().alen, 0u);

    Mix_Chunk empty{};
    race.EngineSound.Chunk = &empty;
    race.InitEngineLoop();
    race.SetEngineWindow(5);
    EXPECT_EQ(race.EngineLoopChunk().abuf, nullptr);
    race.EngineSound.Chunk = nullptr;
}

// The mixer opened on SDL's dummy audio driver, as the game opens it.
class MixerTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OpenDummyMixer()) << SDL_GetError(); }
    static void TearDownTestSuite() { CloseGameMixer(); }
    void SetUp() override {
        Game = &Shell;
        Shell.SoundOn = true;
        Shell.MusicOn = true;
    }
    void TearDown() override { Game = nullptr; }

    TGame Shell;
};

TEST_F(MixerTest, EnterLoopsTheEngineAndMusicAndLeaveStopsThem) {
    SyntheticEngine engine(20000, {100, 1900});
    SyntheticEngine tune(5000, {});
    TGameScreen race;
    race.EngineSound = {1, &engine.Chunk};
    race.Music = {0, &tune.Chunk};
    race.InitEngineLoop();

    race.Enter();
    EXPECT_EQ(Mix_Playing(0), 1);
    EXPECT_EQ(Mix_Playing(1), 1);
    EXPECT_EQ(Mix_GetChunk(1), &race.EngineLoopChunk());

    // The window moves while the channel loops, as it does every frame.
    for (int speed = 0; speed < 30; ++speed) {
        race.PlayerCar->Speed = static_cast<float>(speed) / 10.0f;
        race.FrameUpdate();
        SDL_Delay(1);
    }
    EXPECT_EQ(Mix_Playing(1), 1);

    race.Leave();
    EXPECT_EQ(Mix_Playing(0), 0);
    EXPECT_EQ(Mix_Playing(1), 0);
    race.EngineSound.Chunk = nullptr;
    race.Music.Chunk = nullptr;
}

TEST_F(MixerTest, SettingsOffOrNoSampleStartNothing) {
    SyntheticEngine engine(20000, {100, 1900});
    SyntheticEngine tune(5000, {});
    TGameScreen race;
    race.EngineSound = {1, &engine.Chunk};
    race.Music = {0, &tune.Chunk};
    race.InitEngineLoop();

    Shell.SoundOn = false;
    Shell.MusicOn = false;
    race.Enter();
    EXPECT_EQ(Mix_Playing(-1), 0);

    // With sound on but no engine sample, the empty loop is not started.
    Shell.SoundOn = true;
    TGameScreen silent;
    silent.Enter();
    EXPECT_EQ(Mix_Playing(1), 0);
    race.EngineSound.Chunk = nullptr;
    race.Music.Chunk = nullptr;
}

// Which of the effect channels (crash 2, skid 3, horn 4) a step started a sound on. Each
// is halted afterwards, so that the next step starts from silence; the samples are long
// enough to be still playing when they are looked at.
struct Started {
    bool Crash = false;
    bool Skid = false;
    bool Horn = false;
};
bool operator==(const Started& a, const Started& b) {
    return a.Crash == b.Crash && a.Skid == b.Skid && a.Horn == b.Horn;
}
std::ostream& operator<<(std::ostream& out, const Started& s) {
    return out << "crash " << s.Crash << " skid " << s.Skid << " horn " << s.Horn;
}
Started TakeStarted() {
    const Started started{Mix_Playing(2) == 1, Mix_Playing(3) == 1, Mix_Playing(4) == 1};
    for (int channel = 2; channel <= 4; ++channel) {
        Mix_HaltChannel(channel);
    }
    return started;
}

TEST_F(MixerTest, EffectSoundsFollowTheSoundSettingAndTheHornWorksInEveryState) {
    SyntheticEngine crash(100000, {});
    SyntheticEngine skid(100000, {});
    SyntheticEngine horn(100000, {});
    const auto newRace = [&] {
        auto race = std::make_unique<TGameScreen>();
        race->CrashSound = {2, &crash.Chunk};
        race->SkidSound = {3, &skid.Chunk};
        race->HornSound = {4, &horn.Chunk};
        return race;
    };
    struct Case {
        const char* Name;
        std::function<void(TGameScreen&)> Step;
        Started Expected; // with sound on; with it off nothing starts
    };
    const auto press = [](TRaceState state, GameKey key) {
        return [state, key](TGameScreen& race) {
            race.RaceState = state;
            race.KeyPressed(key);
        };
    };
    const std::vector<Case> cases = {
        {"horn getting ready", press(StateGetReady, KeySpace), {false, false, true}},
        {"horn racing", press(StateRacing, KeySpace), {false, false, true}},
        {"horn finished", press(StateFinished, KeySpace), {false, false, true}},
        {"horn game over", press(StateGameOver, KeySpace), {false, false, true}},
        {"return is no horn", press(StateRacing, KeyReturn), {}},
        {"up is no horn", press(StateRacing, KeyUp), {}},
        {"skid from hard steering",
         [](TGameScreen& race) {
             race.RaceState = StateRacing;
             race.PlayerCar->Speed = 3.0f;
             race.PlayerCar->Steer = 50;
             race.HandleKeys(1u << KeyRight);
         },
         {false, true, false}},
        // No masks loaded: the ground ahead is solid, so the front test is a crash.
        {"crash",
         [](TGameScreen& race) { race.CheckFront(*race.PlayerCar); },
         {true, false, false}},
    };
    for (const bool soundOn : {true, false}) {
        Shell.SoundOn = soundOn;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Name << (soundOn ? ", sound on" : ", sound off"));
            auto race = newRace();
            TakeStarted();
            c.Step(*race);
            EXPECT_EQ(TakeStarted(), soundOn ? c.Expected : Started{});
            race->CrashSound.Chunk = race->SkidSound.Chunk = race->HornSound.Chunk = nullptr;
        }
    }
}

TEST_F(MixerTest, WheelSpinSoundsEveryTenthCountAfterPullingAway) {
    SyntheticEngine skid(100000, {});
    for (const bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        Shell.SoundOn = soundOn;
        TGameScreen race;
        race.SkidSound = {3, &skid.Chunk};
        race.RaceState = StateGetReady;
        race.StateCountdown = 10000;
        // As the car pulls away from the spinning start: the count runs on from 99.
        race.SkidCountdown = 99;
        std::vector<int> soundedAt;
        for (int tick = 0; tick < 120; ++tick) {
            race.Update();
            if (TakeStarted().Skid) {
                soundedAt.push_back(tick);
            }
        }
        EXPECT_EQ(race.SkidCountdown, 0);
        // Counts 99, 89 .. 9.
        EXPECT_EQ(soundedAt, soundOn ? (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90})
                                     : std::vector<int>{});
        race.SkidSound.Chunk = nullptr;
    }
}

} // namespace
