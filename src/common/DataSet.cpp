// The names of the tracks' files, and the data set as one list.
#include "common/DataSet.h"

#include <cstdio>

namespace DataSet {

namespace {

std::string Numbered(const char* format, int track) {
    char name[32];
    // The longest name either caller can form, "maps/-2147483648.map", takes 20 characters, so the
    // 32-byte buffer never cuts one short.
    std::snprintf(name, sizeof name, format, track);
    return name;
}

} // namespace

std::string TrackFile(int track) {
    return Numbered("maps/%d.map", track);
}

std::string PreviewFile(int track) {
    return Numbered("maps/%d.dat", track);
}

std::vector<TListedFile> AllFiles() {
    std::vector<TListedFile> files;
    // Room for 37 fixed files and two for each of 5 tracks, 47 in all, so the pushes below never
    // reallocate.
    files.reserve(FixedFiles.size() + std::size_t{2} * TrackCount);
    for (const TDataFile& file : FixedFiles) {
        files.push_back({file.Name, file.Kind, file.Grid});
    }
    // Track numbers start at 1, matching the file names.
    for (int track = 1; track <= TrackCount; ++track) {
        files.push_back({TrackFile(track), TFileKind::Track, {}});
        files.push_back({PreviewFile(track), TFileKind::Preview, {}});
    }
    return files;
}

} // namespace DataSet
