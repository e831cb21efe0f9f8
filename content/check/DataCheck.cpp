// The check mode: looks over a whole data directory, as made by the generator or changed
// by a player, and reports everything the game would trip over.
#include "Content.h"
#include "DataWriter.h"
#include "check/DataFiles.h"
#include "tracks/TrackCompiler.h"

#include "common/DataKeys.h"
#include "common/DataSet.h"
#include "common/TrackFormat.h"

#include <cstdio>
#include <string>
#include <vector>

namespace content {

namespace {

// One pass over the directory: Run takes the listed files in turn, the Check methods look at one
// file each, and Report both prints a finding and counts it. Problems is never reset, so an object
// is good for a single Run.
class Checker {
  public:
    explicit Checker(const std::string& dir) : Dir(dir) {}

    int Run() {
        // The list comes from DataSet and not from the directory, so stray files lying there are
        // not looked at.
        const std::vector<DataSet::TListedFile> listed = DataSet::AllFiles();
        for (const DataSet::TListedFile& file : listed) {
            CheckFile(file);
        }
        CheckInstallation();
        if (Problems == 0) {
            std::printf("%s: all %zu data files are present and sound\n", Dir.c_str(),
                        listed.size());
            return 0;
        }
        std::printf("%s: %d problem%s found\n", Dir.c_str(), Problems, Problems == 1 ? "" : "s");
        return 1;
    }

  private:
    // Failures must go through here, because the count alone decides the closing line and the
    // result of Run. One file can add several.
    void Report(const std::string& name, const std::string& what) {
        std::printf("%s: %s\n", name.c_str(), what.c_str());
        ++Problems;
    }

    // A file that cannot be read counts once as missing and gets no content check.
    void CheckFile(const DataSet::TListedFile& file) {
        std::vector<std::uint8_t> bytes;
        if (!files::ReadWholeFile(Dir + "/" + file.Name, bytes)) {
            Report(file.Name, "missing");
            return;
        }
        // A new kind needs a case here; without one, only its presence would be checked.
        switch (file.Kind) {
        case DataSet::TFileKind::Image:
        case DataSet::TFileKind::Sheet:
        case DataSet::TFileKind::Mask:
        case DataSet::TFileKind::Preview:
            CheckImage(file, bytes);
            break;
        case DataSet::TFileKind::Sound:
        case DataSet::TFileKind::Tune: {
            files::WavInfo info;
            std::string why;
            if (!files::CheckWav(files::Unscramble(bytes), info, why)) {
                Report(file.Name, "does not unscramble to a WAV the game can play: " + why);
            }
            break;
        }
        case DataSet::TFileKind::Track:
            // Track bytes are checked as read, with no unscrambling, unlike pictures and sounds.
            // Each problem found is counted on its own.
            for (const std::string& problem : FindTrackProblems(bytes)) {
                Report(file.Name, "malformed track: " + problem);
            }
            break;
        }
    }

    // A sheet, or a sheet's mask, must have the size the game cuts its cells from.
    void CheckImage(const DataSet::TListedFile& file, const std::vector<std::uint8_t>& bytes) {
        files::BmpInfo info;
        std::string why;
        if (!files::CheckBmp(files::Unscramble(bytes), info, why)) {
            Report(file.Name, "does not unscramble to a BMP the game can load: " + why);
            return;
        }
        // A grid of zero columns gives width 0, which turns the size comparison off, so that
        // picture may have any size the BMP check accepts. A grid of 4 columns and 2 rows needs
        // exactly 4 * TileSize by 2 * TileSize pixels.
        const int width = file.Grid.Columns * TileSize;
        const int height = file.Grid.Rows * TileSize;
        if (width != 0 && (info.Width != width || info.Height != height)) {
            Report(file.Name, "is " + std::to_string(info.Width) + " x " +
                                  std::to_string(info.Height) + ", the game needs " +
                                  std::to_string(width) + " x " + std::to_string(height));
        }
    }

    void CheckInstallation() {
        const std::string name = DataSet::Copyright.Name;
        std::vector<std::uint8_t> bytes;
        if (!files::ReadWholeFile(Dir + "/" + name, bytes)) {
            Report(name, "installation check fails: the file is missing");
            return;
        }
        // The sum is taken over the unscrambled bytes, so the expected value must be worked out
        // from the plain content.
        const unsigned sum = DataKeys::Checksum(files::Unscramble(bytes));
        if (sum != DataKeys::Expected) {
            char what[96];
            std::snprintf(what, sizeof what,
                          "installation check fails: the checksum is 0x%02X, the game wants 0x%02X",
                          sum, static_cast<unsigned>(DataKeys::Expected));
            Report(name, what);
            return;
        }
        std::printf("%s: installation check passes\n", name.c_str());
    }

    std::string Dir;
    int Problems = 0;
};

} // namespace

// Returns 0 when nothing was found and 1 otherwise, however many problems there were.
int CheckData(const std::string& dataDir) {
    return Checker(dataDir).Run();
}

} // namespace content
