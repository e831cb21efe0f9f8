// The check mode: looks over a whole data directory, as made by the generator or changed
// by a player, and reports everything the game would trip over.
#include "Content.h"
#include "DataWriter.h"
#include "check/DataFiles.h"
#include "tracks/TrackCompiler.h"

#include "common/DataKeys.h"

#include <cstdio>
#include <string>
#include <vector>

namespace content {

namespace {

enum class Kind { Image, Sound, Track };

struct Expected {
    std::string Name;
    Kind Type;
    // Sheets must have the size the game cuts its 64-pixel cells from; 0 for any size.
    int Width = 0;
    int Height = 0;
};

std::vector<Expected> ExpectedFiles() {
    std::vector<Expected> files = {{"loading.dat", Kind::Image}};
    const char* const sprites[] = {"blue_car",
                                   "characters",
                                   "copyright",
                                   "damage",
                                   "dashboard",
                                   "font",
                                   "grey_car",
                                   "house",
                                   "house_mask",
                                   "logo",
                                   "menu_selector",
                                   "pims_car",
                                   "race_car",
                                   "red_car",
                                   "rocks",
                                   "rocks_mask",
                                   "sheep",
                                   "story",
                                   "title",
                                   "trees_on_grass",
                                   "trees_on_grass_mask",
                                   "trees_on_hills",
                                   "van",
                                   "wheel"};
    for (const char* name : sprites) {
        files.push_back({std::string("sprites/") + name + ".dat", Kind::Image});
    }
    const char* const sheets[] = {"grass_on_water", "grass_on_water_mask", "hills_on_grass",
                                  "hills_on_grass_mask", "rocks_on_hills"};
    for (const char* name : sheets) {
        files.push_back({std::string("sprites/") + name + ".dat", Kind::Image, 256, 256});
    }
    files.push_back({"sprites/roads.dat", Kind::Image, 384, 256});
    files.push_back({"sprites/roads_mask.dat", Kind::Image, 384, 256});
    for (const char* name : {"engine", "crash", "skid", "horn"}) {
        files.push_back({std::string("sounds/") + name + ".dat", Kind::Sound});
    }
    files.push_back({"music/Tuftytrot.dat", Kind::Sound});
    for (int n = 1; n <= 5; ++n) {
        files.push_back({"maps/" + std::to_string(n) + ".map", Kind::Track});
        files.push_back({"maps/" + std::to_string(n) + ".dat", Kind::Image});
    }
    return files;
}

class Checker {
  public:
    explicit Checker(const std::string& dir) : Dir(dir) {}

    int Run() {
        for (const Expected& file : ExpectedFiles()) {
            CheckFile(file);
        }
        CheckInstallation();
        if (Problems == 0) {
            std::printf("%s: all %zu data files are present and sound\n", Dir.c_str(),
                        ExpectedFiles().size());
            return 0;
        }
        std::printf("%s: %d problem%s found\n", Dir.c_str(), Problems, Problems == 1 ? "" : "s");
        return 1;
    }

  private:
    void Report(const std::string& name, const std::string& what) {
        std::printf("%s: %s\n", name.c_str(), what.c_str());
        ++Problems;
    }

    void CheckFile(const Expected& file) {
        std::vector<std::uint8_t> bytes;
        if (!files::ReadWholeFile(Dir + "/" + file.Name, bytes)) {
            Report(file.Name, "missing");
            return;
        }
        std::string why;
        switch (file.Type) {
        case Kind::Image: {
            files::BmpInfo info;
            if (!files::CheckBmp(files::Unscramble(bytes), info, why)) {
                Report(file.Name, "does not unscramble to a BMP the game can load: " + why);
            } else if (file.Width != 0 &&
                       (info.Width != file.Width || info.Height != file.Height)) {
                Report(file.Name, "is " + std::to_string(info.Width) + " x " +
                                      std::to_string(info.Height) + ", the game needs " +
                                      std::to_string(file.Width) + " x " +
                                      std::to_string(file.Height));
            }
            break;
        }
        case Kind::Sound: {
            files::WavInfo info;
            if (!files::CheckWav(files::Unscramble(bytes), info, why)) {
                Report(file.Name, "does not unscramble to a WAV the game can play: " + why);
            }
            break;
        }
        case Kind::Track:
            for (const std::string& problem : FindTrackProblems(bytes)) {
                Report(file.Name, "malformed track: " + problem);
            }
            break;
        }
    }

    void CheckInstallation() {
        const std::string name = "sprites/copyright.dat";
        std::vector<std::uint8_t> bytes;
        if (!files::ReadWholeFile(Dir + "/" + name, bytes)) {
            Report(name, "installation check fails: the file is missing");
            return;
        }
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

int CheckData(const std::string& dataDir) {
    return Checker(dataDir).Run();
}

} // namespace content
