// The data set's list against what exists: the generator writes exactly the listed files,
// and the track sources are exactly the tracks the list counts, so that a file or a track
// added in one place and not the other is found here.
#include "common/DataSet.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

std::set<std::string> FilesUnder(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            names.insert(fs::relative(entry.path(), dir).generic_string());
        }
    }
    return names;
}

TEST(DataSet, TheGeneratorWritesExactlyTheListedFiles) {
    std::set<std::string> listed;
    for (const DataSet::TListedFile& file : DataSet::AllFiles()) {
        EXPECT_TRUE(listed.insert(file.Name).second) << file.Name << " is listed twice";
    }
    std::set<std::string> written = FilesUnder(DataDir());
    // The game's own file, which a test that runs the game there may have left.
    written.erase("settings.cfg");
    for (const std::string& name : listed) {
        EXPECT_EQ(written.count(name), 1u) << name << " is listed but not generated";
    }
    for (const std::string& name : written) {
        EXPECT_EQ(listed.count(name), 1u) << name << " is generated but not listed";
    }
}

TEST(DataSet, TrackSourcesAreTheTracksItCounts) {
    std::set<std::string> sources;
    for (const auto& entry :
         fs::directory_iterator(fs::path(WOOLRUN_SOURCE_DIR) / "content" / "tracks")) {
        if (entry.path().extension() == ".track") {
            sources.insert(entry.path().filename().string());
        }
    }
    std::set<std::string> counted;
    for (int track = 1; track <= DataSet::TrackCount; ++track) {
        counted.insert(std::to_string(track) + ".track");
    }
    EXPECT_EQ(sources, counted) << "a track source is added by raising DataSet::TrackCount";
}

} // namespace
