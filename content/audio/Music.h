// Rendering the tune to the game's music file with FluidSynth and a General MIDI
// soundfont, and cutting it into a seamless loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// The soundfont the music is rendered with (Debian package timgm6mb-soundfont).
extern const char* const MusicSoundFont;

// Interleaved samples in [-1, 1].
struct PcmAudio {
    int Channels = 0;
    int Rate = 0;
    std::vector<float> Samples;
};

// Decodes a RIFF WAVE of 16-bit integer or 32-bit float PCM (what FluidSynth writes);
// throws with what is wrong otherwise. name is only for messages.
PcmAudio DecodeWav(const std::vector<std::uint8_t>& bytes, const std::string& name);

// Folds everything after the first loopFrames frames back onto the start, so that the
// ringing of the last bar sounds over the first when the music loops; the result is
// exactly loopFrames long.
void FoldLoop(PcmAudio& audio, std::size_t loopFrames);

// The music as an unsigned 8-bit stereo WAV at 22050 Hz, one pass of the tune that loops
// without a seam. Needs the fluidsynth program and MusicSoundFont; throws a message that
// says which is missing.
std::vector<std::uint8_t> RenderMusic();

} // namespace content
