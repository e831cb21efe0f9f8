// The music, "Tuftytrot": a cheerful country tune in G (two fiddles, banjo, guitar, bass and
// brushed drums), written as a score and turned into a Standard MIDI File.
#pragma once

#include <cstdint>
#include <vector>

namespace content {

// The tune is one pass of TuneBars bars of 4/4 at TuneMicrosPerQuarter; it is made to be
// played round and round, the last bar leading back into the first. A pass plays the
// tune's 32 bars three times over, each time arranged differently, so that a race hears
// two and a half minutes before anything repeats.
constexpr int TuneFormBars = 32;
constexpr int TuneRounds = 3;
constexpr int TuneBars = TuneFormBars * TuneRounds;
// About 152 beats a minute, a reel's pace; a multiple of 625 microseconds, so that a pass
// is a whole number of frames at 22050 Hz. The mixer keeps the decoded tune in memory for
// the whole run (44,100 bytes a second), so the pass is no longer than it needs to be.
constexpr std::int64_t TuneMicrosPerQuarter = 395625;
// One pass, in frames of the given rate (exact for 22050: 151.92 s).
constexpr std::int64_t TunePassFrames(std::int64_t rate) {
    return TuneBars * 4 * TuneMicrosPerQuarter * rate / 1000000;
}

// A format 0 MIDI file of one pass followed by tailSeconds of silence in which notes and
// reverb ring out (the renderer folds that tail back onto the start).
std::vector<std::uint8_t> BuildTuneMidi(double tailSeconds);

} // namespace content
