// The music, "Tuftytrot": a cheerful country tune in G (two fiddles, banjo, guitar, bass and
// brushed drums), written as a score and turned into a Standard MIDI File.
#pragma once

#include <cstdint>
#include <vector>

namespace content {

// The tune is one pass of TuneBars bars of 4/4 at TuneMicrosPerQuarter; it is made to be
// played round and round, the last bar leading back into the first. A pass plays the
// tune's 32 bars three times over, each time arranged differently, so that a race hears
// three minutes before anything repeats.
constexpr int TuneFormBars = 32;
constexpr int TuneRounds = 3;
constexpr int TuneBars = TuneFormBars * TuneRounds;
constexpr std::int64_t TuneMicrosPerQuarter = 468750; // 128 beats a minute
// One pass, in frames of the given rate (exact for 22050: 180 s).
constexpr std::int64_t TunePassFrames(std::int64_t rate) {
    return TuneBars * 4 * TuneMicrosPerQuarter * rate / 1000000;
}

// A format 0 MIDI file of one pass followed by tailSeconds of silence in which notes and
// reverb ring out (the renderer folds that tail back onto the start).
std::vector<std::uint8_t> BuildTuneMidi(double tailSeconds);

} // namespace content
