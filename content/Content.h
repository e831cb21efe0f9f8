// The parts of the data generator: each writes its share of the data directory.
#pragma once

#include <string>

namespace content {

// loading.dat and every image under sprites/.
void WriteImages(const std::string& dataDir);
// sounds/*.dat and music/Tuftytrot.dat.
void WriteSounds(const std::string& dataDir);
// maps/N.map (compiled from content/tracks/N.track) and the previews maps/N.dat, for
// each track of the data set (common/DataSet.h).
// sprites/roads.dat and sprites/roads_mask.dat come with them, since the road pieces and
// the track compiler must agree on every cell.
void WriteTracks(const std::string& dataDir);
// Checks a data directory; prints every problem and returns 0 only when all is well.
int CheckData(const std::string& dataDir);
// The desktop icons, woolrun-<size>.png, into dir.
void WriteIcons(const std::string& dir);

} // namespace content
