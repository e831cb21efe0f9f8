// Writes the tracks, their previews and the road sheet into the data directory. The
// track sources are read from content/tracks in the source tree.
#include "Content.h"
#include "DataWriter.h"
#include "common/DataSet.h"
#include "tracks/Preview.h"
#include "tracks/RoadPieces.h"
#include "tracks/TrackCompiler.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace content {

namespace {

namespace fs = std::filesystem;

constexpr const char* SourceDir = "content/tracks";
// How far up from the current directory to look for the sources, so the generator also
// runs from a build directory inside the source tree.
constexpr int SearchDepth = 4;

fs::path FindTrackSources() {
    fs::path dir = fs::current_path();
    for (int up = 0; up <= SearchDepth; ++up) {
        fs::path candidate = dir / SourceDir;
        if (fs::exists(candidate / "1.track")) {
            return candidate;
        }
        if (!dir.has_parent_path() || dir.parent_path() == dir) {
            break;
        }
        dir = dir.parent_path();
    }
    throw std::runtime_error(std::string("cannot find the track sources ") + SourceDir +
                             "/1.track; run woolrun-data from the repository root");
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

void WriteTracks(const std::string& dataDir) {
    // Every source is compiled before anything is written, so a track with a fault
    // leaves no half-made set of maps behind.
    const fs::path sources = FindTrackSources();
    std::vector<CompiledTrack> tracks;
    for (int n = 1; n <= DataSet::TrackCount; ++n) {
        const std::string name = std::to_string(n) + ".track";
        tracks.push_back(
            CompileTrack(ReadText(sources / name), std::string(SourceDir) + "/" + name));
    }
    WriteDataFile(dataDir + "/" + DataSet::Roads.Name, EncodeBmp(DrawRoadSheet()));
    WriteDataFile(dataDir + "/" + DataSet::RoadsMask.Name, EncodeBmp(DrawRoadMask()));
    for (int n = 1; n <= DataSet::TrackCount; ++n) {
        const CompiledTrack& track = tracks[n - 1];
        WritePlainFile(dataDir + "/" + DataSet::TrackFile(n), EncodeTrack(track));
        WriteDataFile(dataDir + "/" + DataSet::PreviewFile(n), EncodeBmp(DrawTrackPreview(track)));
    }
}

} // namespace content
