// The generated sounds and music as the game's mixer gets them: every file unscrambles to
// a WAV the mixer decodes, the engine sample suits the race's sliding loop at every level,
// the looping sounds join without a jump, the engine hums low and round at speed, the quiet
// effects keep the shape of a tone; and the pieces of the music render.
#include "audio/Music.h"
#include "audio/SoundEffects.h"
#include "audio/Tune.h"
#include "common/AudioLayout.h"
#include "common/DataSet.h"
#include "common/Governor.h"
#include "common/MathConstants.h"
#include "framework/Framework.h"
#include "framework/GameMath.h"
#include "race/ScreenGame.h"
#include "support/TestSupport.h"

#include "DataWriter.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int MixerRate = audio::MixerRate;
constexpr int BytesPerFrame = audio::MixerBytesPerFrame;
constexpr Uint8 SeamByte = audio::EngineSeamByte;
constexpr std::int64_t WindowBytes = audio::EngineWindowBytes;
constexpr std::int64_t BytesPerLevel = audio::EngineBytesPerLevel;
// The bytes the race's window sweeps from idle to the level the sample is made for.
constexpr std::int64_t SweptBytes = audio::EngineTopLevel * BytesPerLevel + WindowBytes;

using ChunkOwner = std::unique_ptr<Mix_Chunk, decltype(&Mix_FreeChunk)>;

// The mixer opened as the game opens it, on SDL's dummy driver; tests skip without it.
class MixerTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!OpenDummyMixer()) {
            return;
        }
        int rate = 0;
        Uint16 format = 0;
        int channels = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        Open = rate == MixerRate && format == audio::MixerFormat &&
               channels == audio::MixerOutputChannels;
    }
    static void TearDownTestSuite() { CloseGameMixer(); }
    void SetUp() override {
        if (!Open) {
            GTEST_SKIP() << "no mixer in the game's format";
        }
    }

    // A data file through the game's unscrambling and the mixer's decoder.
    static ChunkOwner Load(const std::string& name) {
        std::vector<std::uint8_t> bytes = ReadDataFile(DataDir() + "/" + name);
        SDL_RWops* const stream = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
        return ChunkOwner(Mix_LoadWAV_RW(stream, 1), &Mix_FreeChunk);
    }

    static bool Open;
};

bool MixerTest::Open = false;

// A race screen that loops the generated engine sample as the race does, and lets go of
// the chunk before it is freed.
struct LoopedEngine {
    explicit LoopedEngine(ChunkOwner chunk) : Chunk(std::move(chunk)) {
        Race.EngineSound.Chunk = Chunk.get();
        Race.InitEngineLoop();
    }
    ~LoopedEngine() { Race.EngineSound.Chunk = nullptr; }
    LoopedEngine(const LoopedEngine&) = delete;
    LoopedEngine& operator=(const LoopedEngine&) = delete;

    ChunkOwner Chunk;
    TGameScreen Race;
};

std::uint32_t Get16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b.at(at) | (b.at(at + 1) << 8));
}

std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return Get16(b, at) | (Get16(b, at + 2) << 16);
}

struct WavFormat {
    std::uint32_t Tag = 0;
    std::uint32_t Channels = 0;
    std::uint32_t Rate = 0;
    std::uint32_t Bits = 0;
};

// The format chunk of a RIFF WAVE, found by walking its chunks.
WavFormat FormatOf(const std::vector<std::uint8_t>& wav) {
    WavFormat format;
    if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) != 0 ||
        std::memcmp(wav.data() + 8, "WAVE", 4) != 0) {
        return format;
    }
    for (std::size_t at = 12; at + 8 <= wav.size();) {
        const std::uint32_t size = Get32(wav, at + 4);
        if (std::memcmp(wav.data() + at, "fmt ", 4) == 0 && size >= 16) {
            format.Tag = Get16(wav, at + 8);
            format.Channels = Get16(wav, at + 10);
            format.Rate = Get32(wav, at + 12);
            format.Bits = Get16(wav, at + 22);
            break;
        }
        at += 8 + size + (size % 2);
    }
    return format;
}

// One channel of a signed 8-bit stereo chunk.
std::vector<int> ChannelOf(const Mix_Chunk& chunk, int channel) {
    const auto* const bytes = reinterpret_cast<const Sint8*>(chunk.abuf);
    std::vector<int> out;
    for (Uint32 i = static_cast<Uint32>(channel); i < chunk.alen; i += BytesPerFrame) {
        out.push_back(bytes[i]);
    }
    return out;
}

struct SoundCase {
    const char* File;
    double MinSeconds;
    double MaxSeconds;
};

std::ostream& operator<<(std::ostream& out, const SoundCase& c) {
    return out << c.File;
}

class SoundFileTest : public MixerTest, public testing::WithParamInterface<SoundCase> {};

TEST_P(SoundFileTest, IsPcmAtTheMixersRateThatTheMixerDecodes) {
    const SoundCase& c = GetParam();
    const WavFormat format = FormatOf(ReadDataFile(DataDir() + "/" + c.File));
    EXPECT_EQ(format.Tag, 1u) << "PCM";
    EXPECT_TRUE(format.Channels == 1 || format.Channels == 2) << format.Channels;
    EXPECT_TRUE(format.Bits == 8 || format.Bits == 16) << format.Bits;
    EXPECT_EQ(format.Rate, static_cast<std::uint32_t>(MixerRate));

    const ChunkOwner chunk = Load(c.File);
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    const double seconds = static_cast<double>(chunk->alen) / BytesPerFrame / MixerRate;
    EXPECT_GE(seconds, c.MinSeconds);
    EXPECT_LE(seconds, c.MaxSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    AllSounds, SoundFileTest,
    testing::Values(
        // The race slides its window up to the top level plus a window.
        SoundCase{DataSet::Engine.Name, static_cast<double>(SweptBytes) / BytesPerFrame / MixerRate,
                  8.0},
        SoundCase{DataSet::Crash.Name, 0.2, 1.0},
        // Restarted every tick, so it must outlast one mixing buffer.
        SoundCase{DataSet::Skid.Name, static_cast<double>(audio::MixerChunkFrames) / MixerRate,
                  0.5},
        SoundCase{DataSet::Horn.Name, 0.2, 1.0},
        // A race hears at least two and a half minutes of music before it repeats.
        SoundCase{DataSet::Music.Name, 150.0, 200.0}),
    [](const testing::TestParamInfo<SoundCase>& info) {
        std::string name = info.param.File;
        name = name.substr(name.find('/') + 1);
        return name.substr(0, name.find('.'));
    });

// Through the race's own window rule: at every level the loop starts and ends on a seam
// byte close to where the window was asked for, and holds at least a cycle.
TEST_F(MixerTest, EngineWindowLandsOnSeamBytesAtEveryLevel) {
    LoopedEngine engine(Load(DataSet::Engine.Name));
    ASSERT_NE(engine.Chunk, nullptr);
    const ChunkOwner& chunk = engine.Chunk;
    TGameScreen& race = engine.Race;
    for (int level = 0; level <= audio::EngineTopLevel; ++level) {
        race.SetEngineWindow(level);
        const std::int64_t wanted =
            std::min<std::int64_t>(level * BytesPerLevel, chunk->alen - WindowBytes);
        const std::int64_t start = race.EngineLoopChunk().abuf - chunk->abuf;
        const std::int64_t end = start + race.EngineLoopChunk().alen;
        ASSERT_LT(end, static_cast<std::int64_t>(chunk->alen));
        EXPECT_EQ(chunk->abuf[start], SeamByte) << "level " << level;
        EXPECT_EQ(chunk->abuf[end], SeamByte) << "level " << level;
        // Idle cycles are the longest, about 650 bytes.
        EXPECT_LT(start - wanted, 700) << "level " << level;
        EXPECT_LT(wanted + WindowBytes - end, 700) << "level " << level;
        EXPECT_GE(race.EngineLoopChunk().alen, 1000u) << "level " << level;
    }
}

// The most negative value comes once a cycle, on both channels of one frame, and the
// cycles shorten (the pitch rises) from idle to the top level.
TEST_F(MixerTest, EngineMinimaMarkCyclesThatShortenWithLevel) {
    const ChunkOwner chunk = Load(DataSet::Engine.Name);
    ASSERT_NE(chunk, nullptr);
    const auto swept = static_cast<Uint32>(SweptBytes);
    ASSERT_GE(chunk->alen, swept);
    std::vector<Uint32> minima; // frames
    for (Uint32 i = 0; i < swept; i += BytesPerFrame) {
        const bool left = chunk->abuf[i] == SeamByte;
        const bool right = chunk->abuf[i + 1] == SeamByte;
        ASSERT_EQ(left, right) << "frame " << i / BytesPerFrame;
        if (left) {
            minima.push_back(i / BytesPerFrame);
        }
    }
    ASSERT_GT(minima.size(), 100u);
    // Top revs are about 225 Hz, 98 frames a cycle: anything much closer is a second
    // minimum inside one cycle.
    std::vector<Uint32> periods;
    for (std::size_t i = 1; i < minima.size(); ++i) {
        periods.push_back(minima[i] - minima[i - 1]);
        EXPECT_GT(periods.back(), 80u) << "minimum at frame " << minima[i];
    }
    // Average cycle over stretches of the sweep: never longer than the one before by more
    // than jitter.
    const std::size_t stretch = periods.size() / 8;
    double previous = 1e9;
    std::vector<double> means;
    for (std::size_t s = 0; s < 8; ++s) {
        double sum = 0.0;
        for (std::size_t i = s * stretch; i < (s + 1) * stretch; ++i) {
            sum += periods[i];
        }
        means.push_back(sum / stretch);
        EXPECT_LT(means.back(), previous * 1.02) << "stretch " << s;
        previous = means.back();
    }
    // Idle against top: the first cycles against the last.
    const auto meanOf = [](auto first, auto last) {
        double sum = 0.0;
        for (auto i = first; i != last; ++i) {
            sum += *i;
        }
        return sum / static_cast<double>(last - first);
    };
    EXPECT_GT(meanOf(periods.begin(), periods.begin() + 4),
              2.5 * meanOf(periods.end() - 4, periods.end()));
}

// The mean cycle, in frames, of the window the engine channel loops: the distance between
// its first and last seam bytes over the cycles between them.
double MeanCycle(const Mix_Chunk& loop) {
    std::vector<Uint32> seams;
    for (Uint32 i = 0; i < loop.alen; i += BytesPerFrame) {
        if (loop.abuf[i] == SeamByte) {
            seams.push_back(i / BytesPerFrame);
        }
    }
    if (seams.size() < 2) {
        return 0.0;
    }
    return static_cast<double>(seams.back() - seams.front()) / (seams.size() - 1);
}

// The engine sound follows the car all the way to its top speed: driven flat out, the car
// is held by its governor, and the window FrameUpdate picks at the fastest speed it
// reaches lies where it was asked for, not pinned to the sample's end, and sounds higher
// than the window twenty levels slower. A governor raised beyond the sample's sweep would
// leave the top speeds on its flat hold or past its end.
TEST_F(MixerTest, EngineSampleCoversTheCarsTopSpeed) {
    TCar car(16, 28);
    float top = 0.0f;
    for (int tick = 0; tick < 3000; ++tick) {
        car.Accelerate();
        car.Move();
        top = std::max(top, car.Speed);
    }
    ASSERT_LT(top, GovernorSpeed);

    LoopedEngine engine(Load(DataSet::Engine.Name));
    ASSERT_NE(engine.Chunk, nullptr);
    const ChunkOwner& chunk = engine.Chunk;
    TGameScreen& race = engine.Race;
    const auto topLevel = static_cast<std::int64_t>(Round(top * audio::EngineLevelsPerSpeed));
    EXPECT_LE(topLevel * BytesPerLevel + WindowBytes, static_cast<std::int64_t>(chunk->alen))
        << "top speed " << top;

    const auto cycleAt = [&race](float speed) {
        race.PlayerCar->Speed = speed;
        race.FrameUpdate();
        return MeanCycle(race.EngineLoopChunk());
    };
    const double slower = cycleAt(top - 20.0f / audio::EngineLevelsPerSpeed);
    const double fastest = cycleAt(top);
    EXPECT_GT(fastest, 0.0);
    EXPECT_LT(fastest, slower * 0.99) << "top speed " << top << ": cycles of " << fastest
                                      << " frames against " << slower << " twenty levels slower";
}

// Power-weighted centre of a periodic signal's spectrum and the share of its power above
// a frequency, from a plain DFT over exactly one period.
struct Tone {
    double CentreHz = 0.0;
    double ShareAbove = 0.0;
};

Tone ToneOf(const std::vector<int>& samples, double aboveHz) {
    const std::size_t n = samples.size();
    double mean = 0.0;
    for (const int v : samples) {
        mean += v;
    }
    mean /= static_cast<double>(n);
    double power = 0.0;
    double weighted = 0.0;
    double above = 0.0;
    for (std::size_t k = 1; k <= n / 2; ++k) {
        std::complex<double> sum = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            sum += (samples[i] - mean) *
                   std::polar(1.0, -2.0 * Pi * static_cast<double>(k * i) / static_cast<double>(n));
        }
        const double hz = static_cast<double>(k) * MixerRate / static_cast<double>(n);
        const double p = std::norm(sum);
        power += p;
        weighted += p * hz;
        above += hz > aboveHz ? p : 0.0;
    }
    return {weighted / power, above / power};
}

// The engine as the race loops it from half to full speed: a round wave, whose trough
// (which reaches the lowest value at every seam) is at most 1.5 times as deep as its crest
// is high, and a low tone, its power centred at 450 Hz or below with at most a tenth of it
// above 1 kHz, so that it lies under the music rather than buzzing over it.
TEST_F(MixerTest, EngineHumsLowAndRoundFromHalfToFullSpeed) {
    LoopedEngine engine(Load(DataSet::Engine.Name));
    ASSERT_NE(engine.Chunk, nullptr);
    TGameScreen& race = engine.Race;
    std::printf("%6s %10s %10s %8s\n", "level", "|min|/max", "centre Hz", ">1 kHz");
    for (int level = 160; level <= 320; level += 16) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        race.SetEngineWindow(level);
        const Mix_Chunk loop = race.EngineLoopChunk();
        const std::vector<int> left = ChannelOf(loop, 0);
        const int lowest = *std::min_element(left.begin(), left.end());
        const int highest = *std::max_element(left.begin(), left.end());
        const double lopsided = -lowest / static_cast<double>(std::max(highest, 1));
        const Tone tone = ToneOf(left, 1000.0);
        std::printf("%6d %10.2f %10.0f %7.1f%%\n", level, lopsided, tone.CentreHz,
                    100.0 * tone.ShareAbove);
        EXPECT_LE(lopsided, 1.5);
        EXPECT_LE(tone.CentreHz, 450.0);
        EXPECT_LE(tone.ShareAbove, 0.10);
    }
}

// The skid and the horn play quietly and are squeezed to be heard, but not into square
// waves: their peaks stand at least 1.5 times above their RMS.
TEST_F(MixerTest, QuietEffectsKeepTheShapeOfATone) {
    for (const char* file : {DataSet::Skid.Name, DataSet::Horn.Name}) {
        SCOPED_TRACE(file);
        const ChunkOwner chunk = Load(file);
        ASSERT_NE(chunk, nullptr);
        double peak = 0.0;
        double energy = 0.0;
        for (const int v : ChannelOf(*chunk, 0)) {
            peak = std::max(peak, std::fabs(v));
            energy += static_cast<double>(v) * v;
        }
        const double rms = std::sqrt(energy / (chunk->alen / BytesPerFrame));
        std::printf("%s: crest factor %.2f\n", file, peak / rms);
        EXPECT_GE(peak / rms, 1.5);
    }
}

// Where the music wraps round, from its last frame to its first, the step is no bigger
// than the music's own ordinary steps.
TEST_F(MixerTest, MusicJoinsItsStartWithoutAJump) {
    const ChunkOwner chunk = Load(DataSet::Music.Name);
    ASSERT_NE(chunk, nullptr);
    for (int channel = 0; channel < 2; ++channel) {
        const std::vector<int> samples = ChannelOf(*chunk, channel);
        std::vector<int> steps;
        for (std::size_t i = 1; i < samples.size(); ++i) {
            steps.push_back(std::abs(samples[i] - samples[i - 1]));
        }
        std::sort(steps.begin(), steps.end());
        const int ordinary = steps[steps.size() * 95 / 100];
        EXPECT_LE(std::abs(samples.front() - samples.back()), ordinary)
            << "channel " << channel << ": " << samples.back() << " then " << samples.front();
    }
}

// While the car skids the sound restarts before each mixing buffer, so its first
// SkidLoopFrames play over and over: the frame after that stretch must be where the
// restart lands, frame 0 (to 8-bit rounding).
TEST_F(MixerTest, SkidRestartsWhereItsLoopStretchWouldGoOn) {
    const ChunkOwner chunk = Load(DataSet::Skid.Name);
    ASSERT_NE(chunk, nullptr);
    for (int channel = 0; channel < 2; ++channel) {
        const std::vector<int> samples = ChannelOf(*chunk, channel);
        ASSERT_GT(samples.size(), static_cast<std::size_t>(content::SkidLoopFrames) + 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(samples[static_cast<std::size_t>(content::SkidLoopFrames + i)],
                        samples[static_cast<std::size_t>(i)], 2)
                << "frame " << i;
        }
    }
}

// ---- The pieces of the music render ----

std::vector<std::uint8_t> Bytes(const char* text) {
    return std::vector<std::uint8_t>(text, text + std::strlen(text));
}

void Append32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// A 16-bit stereo WAV with its fmt chunk's format and bits changed, or its data chunk
// renamed, or cut short.
std::vector<std::uint8_t> AlteredWav(int tag, int bits, const char* dataTag, std::size_t cut) {
    std::vector<std::uint8_t> wav = content::EncodeWav16({100, -100, 200, -200}, 2, 22050);
    wav[20] = static_cast<std::uint8_t>(tag);
    wav[34] = static_cast<std::uint8_t>(bits);
    std::memcpy(wav.data() + 36, dataTag, 4);
    wav.resize(wav.size() - cut);
    return wav;
}

TEST(MusicRenderTest, DecodesSixteenBitAndFloatWavs) {
    const content::PcmAudio pcm =
        content::DecodeWav(content::EncodeWav16({16384, -32768, 0, 32767}, 2, 22050), "pcm");
    EXPECT_EQ(pcm.Channels, 2);
    EXPECT_EQ(pcm.Rate, 22050);
    EXPECT_EQ(pcm.Samples, (std::vector<float>{0.5f, -1.0f, 0.0f, 32767.0f / 32768.0f}));

    // What FluidSynth writes: 32-bit float, here in the extensible header form.
    std::vector<std::uint8_t> wav = Bytes("RIFF");
    Append32(wav, 4 + 8 + 40 + 8 + 8);
    const std::vector<std::uint8_t> head = Bytes("WAVEfmt ");
    wav.insert(wav.end(), head.begin(), head.end());
    Append32(wav, 40);
    const std::uint8_t format[40] = {0xFE, 0xFF, 1,  0, 0x22, 0x56, 0, 0, 0x88, 0x58, 1, 0, 4, 0,
                                     32,   0,    22, 0, 32,   0,    4, 0, 0,    0,    3, 0, 0, 0};
    wav.insert(wav.end(), format, format + 40);
    const std::vector<std::uint8_t> data = Bytes("data");
    wav.insert(wav.end(), data.begin(), data.end());
    Append32(wav, 8);
    for (const float v : {0.25f, -0.75f}) {
        std::uint32_t word = 0;
        std::memcpy(&word, &v, 4);
        Append32(wav, word);
    }
    const content::PcmAudio floats = content::DecodeWav(wav, "float");
    EXPECT_EQ(floats.Channels, 1);
    EXPECT_EQ(floats.Samples, (std::vector<float>{0.25f, -0.75f}));
}

TEST(MusicRenderTest, RefusesWavsItCannotRead) {
    struct BadCase {
        const char* Name;
        std::vector<std::uint8_t> Wav;
        const char* Message;
    };
    const BadCase cases[] = {
        {"not RIFF", Bytes("RIFX0000WAVEfmt "), "not a RIFF WAVE"},
        {"24-bit", AlteredWav(1, 24, "data", 0), "neither 16-bit PCM nor 32-bit float"},
        {"A-law", AlteredWav(6, 8, "data", 0), "neither 16-bit PCM nor 32-bit float"},
        {"no data", AlteredWav(1, 16, "junk", 0), "no sample data"},
        {"cut short", AlteredWav(1, 16, "data", 3), "past the end"},
        {"no format", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "format chunk"},
    };
    for (const BadCase& c : cases) {
        try {
            content::DecodeWav(c.Wav, "render");
            ADD_FAILURE() << c.Name << ": accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos)
                << c.Name << ": " << error.what();
        }
    }
}

TEST(MusicRenderTest, FoldAddsTheTailOntoTheStart) {
    content::PcmAudio audio;
    audio.Channels = 2;
    audio.Rate = 22050;
    // Three frames of loop, then two frames of tail.
    audio.Samples = {1, 2, 3, 4, 5, 6, 10, 20, 30, 40};
    content::FoldLoop(audio, 3);
    EXPECT_EQ(audio.Samples, (std::vector<float>{11, 22, 33, 44, 5, 6}));

    content::PcmAudio shorter = audio;
    EXPECT_THROW(content::FoldLoop(shorter, 4), std::runtime_error);
}

// Without fluidsynth on the path the data build stops with a message naming it.
TEST(MusicRenderTest, MissingSynthesiserIsNamed) {
    const char* const path = std::getenv("PATH");
    const std::string saved = path != nullptr ? path : "";
    const std::string empty = MakeTempDir("woolrun-nopath");
    setenv("PATH", empty.c_str(), 1);
    std::string message;
    try {
        content::RenderMusic();
    } catch (const std::runtime_error& error) {
        message = error.what();
    }
    setenv("PATH", saved.c_str(), 1);
    std::filesystem::remove_all(empty);
    EXPECT_NE(message.find("fluidsynth"), std::string::npos) << message;
}

// One pass of the tune exactly, and the same bytes from two renders.
TEST(MusicRenderTest, RendersOnePassTheSameEveryTime) {
    const std::vector<std::uint8_t> first = content::RenderMusic();
    const WavFormat format = FormatOf(first);
    EXPECT_EQ(format.Channels, 2u);
    EXPECT_EQ(format.Bits, 8u);
    EXPECT_EQ(format.Rate, static_cast<std::uint32_t>(MixerRate));
    EXPECT_EQ(static_cast<std::int64_t>(Get32(first, 40)), content::TunePassFrames(MixerRate) * 2);
    EXPECT_EQ(first, content::RenderMusic());
}

} // namespace
