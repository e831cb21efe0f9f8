// Rendering the tune with FluidSynth: the score goes to a MIDI file in a temporary
// directory, FluidSynth renders it to a float WAV there, and the WAV is read back, folded
// into a loop and written at 8 bits.
#include "audio/Music.h"

#include "DataWriter.h"
#include "audio/Tune.h"
#include "common/AudioLayout.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace content {

const char* const MusicSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

namespace {

// The mixer's own rate, so that it plays the music as it was rendered.
constexpr int MusicRate = audio::MixerRate;
// Long enough for the last notes and the reverb to die away before the fold.
constexpr double TailSeconds = 4.0;
// FluidSynth's master gain; the level is set afterwards, this only keeps the float
// render well inside its range.
constexpr const char* SynthGain = "0.4";
// The music plays at a quarter of full volume through an 8-bit mixer, so it is made as
// loud as it stands: the render is scaled until its peaks reach MusicDrive and the few
// samples above LimitKnee are rounded off smoothly below full scale.
constexpr double MusicDrive = 3.0;
constexpr double LimitKnee = 0.5;

// A fresh directory under the system's temporary directory, removed with everything in it.
class TemporaryDirectory {
  public:
    TemporaryDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "woolrun-music-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("music: cannot make a temporary directory: " +
                                     std::string(std::strerror(errno)));
        }
        Path = pattern;
    }
    ~TemporaryDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    std::string File(const char* name) const {
        return (std::filesystem::path(Path) / name).string();
    }

  private:
    std::string Path;
};

// What became of a program run.
struct RunResult {
    bool Started = false; // false: the program was not found or could not be executed
    int ExitCode = -1;    // -1 when it did not exit normally
};

// Exit code of a child whose exec failed.
constexpr int ExecFailed = 127;

// Runs a program found on PATH with the arguments (no shell), its output going to logPath.
RunResult RunProgram(std::vector<std::string> args, const std::string& logPath) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("music: cannot start " + args[0] + ": " + std::strerror(errno));
    }
    if (child == 0) {
        const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
            close(log);
        }
        execvp(argv[0], argv.data());
        _exit(ExecFailed);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("music: lost track of " + args[0]);
        }
    }
    RunResult result;
    result.Started = !(WIFEXITED(status) && WEXITSTATUS(status) == ExecFailed);
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

// The line of a log that reports an error, else its last line, for an error message.
std::string ErrorLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::string last;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            last = line;
            if (line.find("error") != std::string::npos ||
                line.find("Error") != std::string::npos) {
                return line;
            }
        }
    }
    return last;
}

std::uint32_t Read16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return Read16(b, at) | (Read16(b, at + 2) << 16);
}

// A soft limiter: unchanged below the knee, above it bent smoothly towards 1.
double Limit(double v) {
    const double size = std::fabs(v);
    if (size <= LimitKnee) {
        return v;
    }
    const double bent =
        LimitKnee + (1.0 - LimitKnee) * std::tanh((size - LimitKnee) / (1.0 - LimitKnee));
    return v < 0.0 ? -bent : bent;
}

// Unsigned 8-bit with triangular dither from a fixed seed, so quiet passages fade into
// noise instead of buzzing, and two builds agree.
std::vector<std::uint8_t> ToUnsigned8(const PcmAudio& audio) {
    float peak = 0.0f;
    for (const float s : audio.Samples) {
        peak = std::max(peak, std::fabs(s));
    }
    const double scale = peak > 0.0f ? MusicDrive / peak : 1.0;
    std::uint32_t seed = 0x600Du;
    auto uniform = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / 16777216.0;
    };
    std::vector<std::uint8_t> out(audio.Samples.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double dither = uniform() - uniform();
        const double v = 128.0 + 126.0 * Limit(scale * audio.Samples[i]) + dither;
        out[i] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    }
    return out;
}

} // namespace

PcmAudio DecodeWav(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    auto fail = [&name](const std::string& why) {
        return std::runtime_error("music: " + name + ": " + why);
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        throw fail("not a RIFF WAVE file");
    }
    PcmAudio audio;
    int format = 0;
    int bits = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataBytes = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::size_t size = Read32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (size > bytes.size() - body) {
            throw fail("a chunk runs past the end of the file");
        }
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            if (size < 16) {
                throw fail("format chunk too short");
            }
            format = static_cast<int>(Read16(bytes, body));
            audio.Channels = static_cast<int>(Read16(bytes, body + 2));
            audio.Rate = static_cast<int>(Read32(bytes, body + 4));
            bits = static_cast<int>(Read16(bytes, body + 14));
            if (format == 0xFFFE && size >= 26) {
                format = static_cast<int>(Read16(bytes, body + 24)); // the sub-format's tag
            }
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            data = bytes.data() + body;
            dataBytes = size;
        }
        at = body + size + (size % 2);
    }
    if (audio.Channels < 1 || audio.Channels > 2 || audio.Rate <= 0) {
        throw fail("missing or odd format chunk");
    }
    if (data == nullptr) {
        throw fail("no sample data");
    }
    if (format == 3 && bits == 32) {
        audio.Samples.resize(dataBytes / 4);
        for (std::size_t i = 0; i < audio.Samples.size(); ++i) {
            std::uint32_t word = 0;
            for (int b = 3; b >= 0; --b) {
                word = (word << 8) | data[4 * i + static_cast<std::size_t>(b)];
            }
            float value = 0.0f;
            std::memcpy(&value, &word, sizeof value);
            audio.Samples[i] = std::isfinite(value) ? value : 0.0f;
        }
    } else if (format == 1 && bits == 16) {
        audio.Samples.resize(dataBytes / 2);
        for (std::size_t i = 0; i < audio.Samples.size(); ++i) {
            const auto raw = static_cast<std::int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
            audio.Samples[i] = static_cast<float>(raw) / 32768.0f;
        }
    } else {
        throw fail("sample format " + std::to_string(format) + " at " + std::to_string(bits) +
                   " bits is neither 16-bit PCM nor 32-bit float");
    }
    audio.Samples.resize(audio.Samples.size() -
                         audio.Samples.size() % static_cast<std::size_t>(audio.Channels));
    return audio;
}

void FoldLoop(PcmAudio& audio, std::size_t loopFrames) {
    const auto channels = static_cast<std::size_t>(audio.Channels);
    const std::size_t loop = loopFrames * channels;
    if (audio.Samples.size() < loop) {
        throw std::runtime_error("music: the render is shorter than one pass of the tune");
    }
    for (std::size_t i = loop; i < audio.Samples.size(); ++i) {
        audio.Samples[(i - loop) % loop] += audio.Samples[i];
    }
    audio.Samples.resize(loop);
}

std::vector<std::uint8_t> RenderMusic() {
    if (!std::filesystem::exists(MusicSoundFont)) {
        throw std::runtime_error(std::string("music: the soundfont ") + MusicSoundFont +
                                 " is missing; install the Debian package timgm6mb-soundfont");
    }
    const TemporaryDirectory work;
    const std::string midi = work.File("tune.mid");
    const std::string wav = work.File("tune.wav");
    const std::string log = work.File("fluidsynth.log");
    WritePlainFile(midi, BuildTuneMidi(TailSeconds));
    // No MIDI input, no shell; reverb on for a little room, chorus off.
    const RunResult run = RunProgram(
        {"fluidsynth", "-n", "-i",           "-q", "-g", SynthGain, "-r", std::to_string(MusicRate),
         "-R",         "1",  "-C",           "0",  "-O", "float",   "-T", "wav",
         "-F",         wav,  MusicSoundFont, midi},
        log);
    if (!run.Started) {
        throw std::runtime_error(
            "music: cannot run fluidsynth; install the Debian package fluidsynth");
    }
    if (run.ExitCode != 0 || !std::filesystem::exists(wav)) {
        throw std::runtime_error("music: fluidsynth failed (exit " + std::to_string(run.ExitCode) +
                                 "): " + ErrorLine(log));
    }
    PcmAudio audio = DecodeWav(ReadWholeFile(wav), "fluidsynth's render");
    if (audio.Rate != MusicRate || audio.Channels != 2) {
        throw std::runtime_error("music: fluidsynth rendered " + std::to_string(audio.Channels) +
                                 " channels at " + std::to_string(audio.Rate) +
                                 " Hz instead of stereo at " + std::to_string(MusicRate) + " Hz");
    }
    FoldLoop(audio, static_cast<std::size_t>(TunePassFrames(MusicRate)));
    return EncodeWav8(ToUnsigned8(audio), 2, MusicRate);
}

} // namespace content
