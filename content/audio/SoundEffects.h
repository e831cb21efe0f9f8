// The race's sound effects, synthesised from scratch: the engine sample that the race loops
// a window of, and the crash, tyre squeal and horn.
#pragma once

#include "common/AudioLayout.h"

#include <cstdint>
#include <vector>

namespace content {

// Every sound is made at the mixer's own rate, so the mixer never resamples them.
constexpr int SoundRate = audio::MixerRate;

// The mixer's copy of the engine is signed 8-bit stereo; the race slides a window of at
// most EngineWindowBytes through it, EngineBytesPerLevel further for each level of speed
// (common/AudioLayout.h).
constexpr int EngineWindowBytes = audio::EngineWindowBytes;
constexpr int EngineBytesPerLevel = audio::EngineBytesPerLevel;
// The highest level the engine sweep must cover, a little above the car's top speed; the
// sample holds top revs beyond it.
constexpr int EngineTopLevel = audio::EngineTopLevel;

// Unsigned 8-bit stereo frames, left and right equal. The waveform reaches 0 (the most
// negative value, 0x80 once the mixer makes it signed) exactly once per cycle, on both
// channels of the same frame, so any window cut from one minimum to another is a whole
// number of cycles and loops without a click. Pitch rises with position from idle (level
// 0) to high revs (EngineTopLevel), then holds and fades out.
std::vector<std::uint8_t> MakeEngine();
// The effects are signed 16-bit mono, under a second, loud from their first frame.
std::vector<std::int16_t> MakeCrash();
// The skid is restarted in every tick while the car skids, and the mixer then plays its
// first SkidLoopFrames (one mixing buffer) over and over: that stretch is periodic, so
// the repeats join without a seam.
std::vector<std::int16_t> MakeSkid();
constexpr int SkidLoopFrames = audio::MixerChunkFrames;
std::vector<std::int16_t> MakeHorn();

} // namespace content
