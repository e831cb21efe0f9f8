// Synthesis of the engine, crash, skid and horn sounds. Everything is computed from fixed
// seeds, so two data builds give the same bytes.
#include "audio/SoundEffects.h"

#include "common/MathConstants.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace content {

namespace {

constexpr double TwoPi = 2.0 * Pi;

// A small generator of our own for noise and jitter; the game's Random has its own state
// and is no business of the data build.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : State(seed) {}
    // Uniform in [-1, 1).
    double Next() {
        State = State * 1664525u + 1013904223u;
        return static_cast<double>(State >> 8) / 8388608.0 - 1.0;
    }

  private:
    std::uint32_t State;
};

double Seconds(std::size_t frame) {
    return static_cast<double>(frame) / SoundRate;
}

std::size_t Frames(double seconds) {
    return static_cast<std::size_t>(seconds * SoundRate);
}

// Scales the signal so that its largest magnitude is peak.
void Normalise(std::vector<double>& signal, double peak) {
    double largest = 0.0;
    for (const double v : signal) {
        largest = std::max(largest, std::fabs(v));
    }
    if (largest <= 0.0) {
        return;
    }
    for (double& v : signal) {
        v *= peak / largest;
    }
}

// A gentle saturation that makes a sound denser and louder without hard clipping.
void Saturate(std::vector<double>& signal, double drive) {
    for (double& v : signal) {
        v = std::tanh(drive * v);
    }
}

double CrestFactor(const std::vector<double>& signal) {
    double largest = 0.0;
    double energy = 0.0;
    for (const double v : signal) {
        largest = std::max(largest, std::fabs(v));
        energy += v * v;
    }
    return energy > 0.0 ? largest / std::sqrt(energy / static_cast<double>(signal.size())) : 0.0;
}

// Squeezes the signal with Saturate as hard as it can take while its peaks still stand
// `crest` times above its RMS, then scales its peaks to `peak`. A sound played quietly in
// the mix is made dense this way to be heard there; the crest keeps it a tone with a shape
// rather than a clipped square wave.
void SaturateToCrest(std::vector<double>& signal, double crest, double peak) {
    Normalise(signal, 1.0);
    if (CrestFactor(signal) > crest) {
        double gentle = 0.0;
        double hard = 64.0;
        for (int step = 0; step < 40; ++step) {
            const double drive = 0.5 * (gentle + hard);
            std::vector<double> trial = signal;
            Saturate(trial, drive);
            (CrestFactor(trial) >= crest ? gentle : hard) = drive;
        }
        if (gentle > 0.0) {
            Saturate(signal, gentle);
        }
    }
    Normalise(signal, peak);
}

std::vector<std::int16_t> ToPcm16(const std::vector<double>& signal) {
    std::vector<std::int16_t> out(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const double v = std::clamp(signal[i], -1.0, 1.0);
        out[i] = static_cast<std::int16_t>(std::lround(v * 32767.0));
    }
    return out;
}

// How far the quiet effects (skid, horn) are squeezed: peaks this many times their RMS,
// and as high as 16-bit samples go bar rounding.
constexpr double EffectCrest = 1.6;
constexpr double EffectPeak = 0.99;
constexpr double CrashPeak = 0.8;

// A one-pole low-pass, coefficient from a cut-off frequency.
class LowPass {
  public:
    explicit LowPass(double cutoffHz)
        : Coefficient(1.0 - std::exp(-TwoPi * cutoffHz / SoundRate)) {}
    double Filter(double in) {
        State += Coefficient * (in - State);
        return State;
    }

  private:
    double Coefficient;
    double State = 0.0;
};

// ---- Engine ----

constexpr double IdleHz = 68.0; // firing rate at standstill
constexpr double TopHz = 225.0; // firing rate at the top level
constexpr int FramesPerLevel = EngineBytesPerLevel / 2;
// The sweep ends where the window of the top level ends; top revs then hold for a while
// (the intro plays the sample once while its car crosses the screen) and fade out.
constexpr std::size_t SweepFrames =
    static_cast<std::size_t>(EngineTopLevel) * FramesPerLevel + EngineWindowBytes / 2;
constexpr std::size_t HoldFrames = SweepFrames + 26000;
constexpr std::size_t EngineFrames = HoldFrames + 16000;
// The harmonics reach up to about this frequency, whatever the revs; above it there is
// hardly anything left of them anyway.
constexpr double EngineBandHz = 3000.0;

double EngineFrequency(std::size_t frame) {
    const double x = std::min(1.0, static_cast<double>(frame) / SweepFrames);
    // Slightly faster at first, as an engine picks up revs.
    return IdleHz + (TopHz - IdleHz) * (0.8 * x + 0.2 * std::sqrt(x));
}

// The strength of harmonic k of a cycle at frequency f. The tone is mostly the firing
// rate and its odd harmonics, falling away steeply above EngineRollOffHz: a low, round
// hum that lies under the music instead of buzzing on top of it. The even harmonics are
// held to a small share, since each of them deepens the cycle's one trough (which has to
// reach the lowest value) without lifting its crest: their share sets how lopsided the
// wave is, (odd + even) / (odd - even) from trough to crest, about 1.25 here.
constexpr double EngineRollOffHz = 480.0;
constexpr double EngineEvenShare = 0.11;
double EngineHarmonic(int k, double f) {
    const double x = k * f / EngineRollOffHz;
    const double strength = 1.0 / (1.0 + x * x);
    return k % 2 == 1 ? strength : EngineEvenShare * strength;
}

// One cycle of N frames. Every harmonic is a negative cosine, so all of them are at their
// lowest together at frame 0 and nowhere else: the cycle's only minimum, which maps to
// byte 0, with the wave flat there, so cycles of different shapes still join smoothly.
// The rest is kept at 1 or above so the minimum stays unique after rounding.
void AppendEngineCycle(std::vector<std::uint8_t>& out, int n, double f, std::size_t cycle,
                       double roughness, double gain, Noise& noise, LowPass& rumble) {
    const int harmonics = std::max(1, std::min(n / 2 - 1, static_cast<int>(EngineBandHz / f)));
    std::vector<double> amplitude(static_cast<std::size_t>(harmonics) + 1, 0.0);
    // Cylinders never fire quite alike: a four-cycle pattern of the fundamental's strength
    // and a little per-cycle jitter give the low burble.
    static constexpr double CylinderPattern[4] = {1.0, 0.80, 0.93, 0.74};
    double total = 0.0;
    for (int k = 1; k <= harmonics; ++k) {
        double a = EngineHarmonic(k, f);
        if (k % 2 == 1) {
            a *= 1.0 - roughness * (1.0 - CylinderPattern[cycle % 4]);
        }
        a *= 1.0 + 0.2 * roughness * noise.Next();
        amplitude[static_cast<std::size_t>(k)] = a;
        total += a;
    }
    for (int j = 0; j < n; ++j) {
        const double phase = TwoPi * j / n;
        double w = 0.0;
        for (int k = 1; k <= harmonics; ++k) {
            w -= amplitude[static_cast<std::size_t>(k)] * std::cos(k * phase);
        }
        w /= total;
        // Exhaust rumble, shaped to vanish at the minimum.
        w += 0.12 * (1.0 - std::cos(phase)) * rumble.Filter(noise.Next());
        const double level = 128.0 + 128.0 * gain * w;
        if (j == 0 && gain >= 1.0) {
            out.push_back(0);
            out.push_back(0);
            continue;
        }
        const auto byte = static_cast<std::uint8_t>(std::clamp(std::lround(level), 1L, 255L));
        out.push_back(byte);
        out.push_back(byte);
    }
}

// ---- Crash ----

// A metal panel ringing: inharmonic partials, each dying away at its own rate.
double Clang(double t, double scale) {
    static constexpr double Partials[][3] = {
        // frequency, amplitude, decay time
        {297.0, 0.55, 0.30},  {734.0, 0.45, 0.22},  {1127.0, 0.35, 0.18},
        {1618.0, 0.30, 0.14}, {2391.0, 0.22, 0.10}, {3147.0, 0.15, 0.07},
    };
    double v = 0.0;
    for (const auto& p : Partials) {
        v += p[1] * std::exp(-t / p[2]) * std::sin(TwoPi * p[0] * scale * t);
    }
    return v;
}

} // namespace

std::vector<std::uint8_t> MakeEngine() {
    std::vector<std::uint8_t> out;
    out.reserve(EngineFrames * 2 + 4096);
    Noise noise(0x0E17u);
    LowPass rumble(250.0);
    std::size_t frame = 0;
    std::size_t cycle = 0;
    while (frame < EngineFrames) {
        const double x = std::min(1.0, static_cast<double>(frame) / SweepFrames);
        const double roughness = 1.0 - 0.65 * x;
        const double f = EngineFrequency(frame) * (1.0 + 0.006 * roughness * noise.Next());
        const int n = static_cast<int>(std::lround(SoundRate / f));
        double gain = 1.0;
        if (frame > HoldFrames) {
            gain = 1.0 - static_cast<double>(frame - HoldFrames) / (EngineFrames - HoldFrames);
        }
        AppendEngineCycle(out, n, f, cycle, roughness, gain, noise, rumble);
        frame += static_cast<std::size_t>(n);
        ++cycle;
    }
    return out;
}

std::vector<std::int16_t> MakeCrash() {
    const std::size_t frames = Frames(0.85);
    std::vector<double> signal(frames, 0.0);
    Noise noise(0xC0A5u);
    LowPass body(1800.0);
    LowPass rumble(300.0);
    double thumpPhase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = Seconds(i);
        // The thud of the impact, falling in pitch.
        thumpPhase += TwoPi * (42.0 + 70.0 * std::exp(-t / 0.05)) / SoundRate;
        double v = 0.9 * std::exp(-t / 0.09) * std::sin(thumpPhase);
        // Crunch: low-passed noise with a rumble under it.
        const double n = noise.Next();
        v += 0.9 * std::exp(-t / 0.16) * body.Filter(n) * 2.5;
        v += 0.6 * std::exp(-t / 0.3) * rumble.Filter(n) * 4.0;
        // Two blows on metal, the second a little higher as the panel bends.
        v += 1.0 * Clang(t, 1.0);
        if (t > 0.11) {
            v += 0.6 * Clang(t - 0.11, 1.13);
        }
        signal[i] = v * std::min(1.0, t / 0.002);
    }
    // Bits of glass and trim falling: short bright grains, fewer and softer over time.
    for (int grain = 0; grain < 16; ++grain) {
        const double start = 0.06 + 0.55 * (grain + 0.5 * (noise.Next() + 1.0)) / 16.0;
        const double pitch = 3200.0 + 1600.0 * noise.Next();
        const double length = 0.012 + 0.006 * noise.Next();
        const double loudness = 0.35 * (1.0 - start);
        const std::size_t first = Frames(start);
        for (std::size_t i = first; i < std::min(frames, first + Frames(length)); ++i) {
            const double t = Seconds(i - first);
            signal[i] += loudness * std::exp(-t / (length / 3.0)) * std::sin(TwoPi * pitch * t) *
                         (0.6 + 0.4 * noise.Next());
        }
    }
    // Fade the last stretch to silence.
    const std::size_t fade = Frames(0.15);
    for (std::size_t i = frames - fade; i < frames; ++i) {
        signal[i] *= static_cast<double>(frames - i) / fade;
    }
    // Driven hard into saturation: a crash has to cut through the engine at full revs. Its
    // peaks stay at CrashPeak, so that with the engine, the music and the other effects at
    // their loudest at once the mix still does not clip.
    Normalise(signal, 1.0);
    Saturate(signal, 4.0);
    Normalise(signal, CrashPeak);
    return ToPcm16(signal);
}

std::vector<std::int16_t> MakeSkid() {
    constexpr std::size_t Period = SkidLoopFrames;
    const std::size_t frames = Frames(0.32);
    // Everything below repeats every Period frames: whole numbers of cycles per period.
    constexpr double Carrier = 330.0; // cycles per period, about 1780 Hz
    static constexpr double Wobble[][3] = {
        // cycles per period, depth (radians), phase
        {5.0, 1.7, 0.3},
        {11.0, 1.2, 2.1},
        {23.0, 0.8, 4.0},
        {41.0, 0.45, 1.1},
    };
    // Road noise: one period of noise, band-passed around the squeal. The filter runs over
    // three periods so that the one kept is in its steady, periodic state.
    Noise noise(0x5C1Du);
    std::vector<double> white(Period);
    for (double& v : white) {
        v = noise.Next();
    }
    std::vector<double> hiss(Period);
    {
        const double centre = TwoPi * 2600.0 / SoundRate;
        const double radius = 0.93;
        double y1 = 0.0;
        double y2 = 0.0;
        for (std::size_t i = 0; i < 3 * Period; ++i) {
            const double y =
                white[i % Period] + 2.0 * radius * std::cos(centre) * y1 - radius * radius * y2;
            y2 = y1;
            y1 = y;
            if (i >= 2 * Period) {
                hiss[i % Period] = y * (1.0 - radius);
            }
        }
    }
    std::vector<double> signal(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double p = TwoPi * static_cast<double>(i % Period) / Period;
        double phase = Carrier * p;
        for (const auto& w : Wobble) {
            phase += w[1] * std::sin(w[0] * p + w[2]);
        }
        const double tone =
            std::sin(phase) + 0.35 * std::sin(2.0 * phase) + 0.12 * std::sin(3.0 * phase);
        const double swell =
            0.78 + 0.14 * std::sin(7.0 * p + 0.5) + 0.08 * std::sin(17.0 * p + 2.0);
        signal[i] = swell * tone + 2.2 * hiss[i % Period];
    }
    // No fade-in: a restart jumps back to frame 0, which must match frame Period. After the
    // loop stretch the squeal dies away.
    for (std::size_t i = Period; i < frames; ++i) {
        const double x = static_cast<double>(i - Period) / (frames - Period);
        signal[i] *= std::cos(0.5 * Pi * x) * std::cos(0.5 * Pi * x);
    }
    // The skid plays quietly in the mix, so it is squeezed to be heard there. The squeeze
    // acts on each sample alone, so the loop stretch stays periodic.
    SaturateToCrest(signal, EffectCrest, EffectPeak);
    return ToPcm16(signal);
}

std::vector<std::int16_t> MakeHorn() {
    const std::size_t frames = Frames(0.45);
    // Two horns a major third apart, as on most cars.
    static constexpr double Pitches[] = {415.0, 523.0};
    std::vector<double> signal(frames, 0.0);
    double phases[2] = {0.0, 0.9};
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = Seconds(i);
        double v = 0.0;
        for (int h = 0; h < 2; ++h) {
            // The diaphragm starts a little sharp and settles.
            const double f = Pitches[h] * (1.0 + 0.03 * std::exp(-t / 0.015));
            phases[h] += TwoPi * f / SoundRate;
            // A band-limited sawtooth: a bright, brassy buzz.
            for (int k = 1; k * f < 7000.0; ++k) {
                v += std::sin(k * phases[h]) / k;
            }
        }
        const double attack = std::min(1.0, t / 0.008);
        const double release = std::min(1.0, (Seconds(frames) - t) / 0.05);
        signal[i] = 0.5 * v * attack * release;
    }
    // Like the skid, the horn plays quietly in the mix and is squeezed to be heard there.
    SaturateToCrest(signal, EffectCrest, EffectPeak);
    return ToPcm16(signal);
}

} // namespace content
