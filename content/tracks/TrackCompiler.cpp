// The track compiler: runs its steps in order over a source. The steps are members of
// Compiler (TrackCompilerSteps.h), in files named for them.
#include "tracks/TrackCompilerSteps.h"

namespace content {

std::string Describe(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

CompiledTrack Compiler::Run() {
    Parse();
    Track.Name = Parsed.Name.empty() ? TrackName : Parsed.Name;
    Track.Minutes = Parsed.Minutes;
    Track.Seconds = Parsed.Seconds;
    ReadCorners();
    TileTerrain();
    PlaceScenery();
    LayRoute();
    ApplyOverrides();
    CheckRoadGround();
    PlaceBendWarnings();
    CheckFinishRunOut();
    return Track;
}

CompiledTrack CompileTrack(const std::string& source, const std::string& trackName) {
    return Compiler(source, trackName).Run();
}

} // namespace content
