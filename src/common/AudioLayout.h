// The sound facts the game, the data generator and the tests share: the format the mixer
// is opened in, the window of the engine sample that the race loops, and the channel and
// volume at which each screen plays each of its sounds.
#pragma once

#include "common/Governor.h"

#include <cstdint>

namespace audio {

// The mixer: 22050 Hz, signed 8-bit samples (SDL's AUDIO_S8), stereo, chunks of 4096
// sample frames, and SDL_mixer's default of 8 mixing channels, 0 to 7. The sounds are
// made at its rate, so it never resamples them.
constexpr int MixerRate = 22050;
constexpr std::uint16_t MixerFormat = 0x8008;
constexpr int MixerOutputChannels = 2;
constexpr int MixerChunkFrames = 4096;
constexpr int MixingChannels = 8;
// One byte a sample, so a frame of the mixer's copy of a sound is two bytes.
constexpr int MixerBytesPerFrame = MixerOutputChannels;

// The engine loop: the race does not resample the engine; its channel loops a stretch of
// at most EngineWindowBytes of the mixer's copy of the sample, EngineBytesPerLevel further
// in for each level of speed (the car's speed times EngineLevelsPerSpeed, rounded). The
// stretch begins on a byte of EngineSeamByte and ends just before one, where the sample's
// waveform is at its lowest, so that the loop joins without a click.
constexpr int EngineWindowBytes = 2000;
constexpr int EngineBytesPerLevel = 550;
constexpr int EngineLevelsPerSpeed = 100;
constexpr std::uint8_t EngineSeamByte = 0x80;
// The looping chunk's own volume, on the mixer's 0 to 128 scale. The engine's hum is a full,
// round wave (it must reach the lowest value at every seam and swing nearly as far up), so it
// plays at this volume to sit under the music and leave the quiet skid and horn heard over it.
constexpr int EngineLoopVolume = 28;
// The engine level of the car's top speed, just below the governor; the engine sample is
// made to sweep a few levels further, EngineTopLevel, and holds its top revs beyond.
constexpr int GovernorLevel = static_cast<int>(GovernorSpeed * EngineLevelsPerSpeed + 0.5);
constexpr int EngineTopLevel = GovernorLevel + 5;

// A sound as a screen plays it: its mixer channel and its volume (0 to 128).
struct TSoundUse {
    int Channel;
    int Volume;
};

// Channels are fixed per sound within a screen: 0 the music, 1 the engine, then the
// effects, which the race and the intro number differently.
constexpr int MusicChannel = 0;
constexpr int EngineChannel = 1;

constexpr TSoundUse RaceMusic{MusicChannel, 32};
constexpr TSoundUse RaceEngine{EngineChannel, 64};
constexpr TSoundUse RaceCrash{2, 64};
constexpr TSoundUse RaceSkid{3, 8};
constexpr TSoundUse RaceHorn{4, 8};

constexpr TSoundUse IntroMusic{MusicChannel, 32};
constexpr TSoundUse IntroEngine{EngineChannel, 32};
constexpr TSoundUse IntroSkid{2, 8};
constexpr TSoundUse IntroCrash{3, 64};
constexpr TSoundUse IntroHorn{4, 8};

} // namespace audio
