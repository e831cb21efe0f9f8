// The menu's picture of a track: the whole 64 x 64 tile map at two pixels a tile, with
// its land, water, hills, scenery and the road from the start to the chequered finish,
// on a framed card with rounded corners (transparent outside), since the menu turns it.
#pragma once

#include "DataWriter.h"
#include "tracks/TrackCompiler.h"

namespace content {

constexpr int PreviewSize = 128;

Image DrawTrackPreview(const CompiledTrack& track);

} // namespace content
