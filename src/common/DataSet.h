// The game's data set: every file the game reads from its data directory, with its kind,
// the grids the sheets are cut into, and the number of tracks. The generator writes
// exactly these files and the check mode looks over exactly these; the screens load them
// by these names (each screen's Load keeps the order it loads them in), and the
// benchmark, the fuzzers' seeds and the tests take their files and tracks from here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace DataSet {

// The tracks: maps/N.map, compiled from content/tracks/N.track, and its preview
// maps/N.dat, for N = 1 to TrackCount. A new track is a new source and this number
// raised. The menu offers the first MenuTrackCount of them (menus/ScreenMenu.h).
constexpr int TrackCount = 5;

// A sheet's cells, each TileSize pixels square (common/TrackFormat.h): so many columns
// by so many rows.
struct TCellGrid {
    int Columns = 0;
    int Rows = 0;
};

// A terrain transition sheet is 4 x 4 cells, the road sheet 6 x 4; their masks have
// their grids.
constexpr TCellGrid TerrainGrid{4, 4};
constexpr TCellGrid RoadGrid{6, 4};

// What a file holds, and so how the game reads it. All but tracks are scrambled
// (common/DataKeys.h): images, sheets, masks and previews are BMPs, sounds and the tune
// WAVs.
enum class TFileKind : std::uint8_t {
    Image,   // a picture, loaded whole
    Sheet,   // a picture cut into its grid of cells
    Mask,    // a picture whose transparent pixels block the cars; a sheet's has its grid
    Sound,   // a sound effect
    Tune,    // the music
    Track,   // a track file, not scrambled (common/TrackFormat.h)
    Preview, // a track's picture in the menu
};

// A file of the data set. Grid is set for a sheet and a sheet's mask, whose size in
// pixels the game relies on; it is empty for everything else.
struct TDataFile {
    const char* Name;
    TFileKind Kind;
    TCellGrid Grid{};
};

// The loading image, which the shell shows while a screen loads.
constexpr TDataFile Loading{"loading.dat", TFileKind::Image};
// The installation file: the program entry checks its checksum (common/DataKeys.h), and
// the intro and the menu show it.
constexpr TDataFile Copyright{"sprites/copyright.dat", TFileKind::Image};

// The race's terrain and road sheets, and the masks of their cells.
constexpr TDataFile GrassOnWater{"sprites/grass_on_water.dat", TFileKind::Sheet, TerrainGrid};
constexpr TDataFile HillsOnGrass{"sprites/hills_on_grass.dat", TFileKind::Sheet, TerrainGrid};
constexpr TDataFile RocksOnHills{"sprites/rocks_on_hills.dat", TFileKind::Sheet, TerrainGrid};
constexpr TDataFile Roads{"sprites/roads.dat", TFileKind::Sheet, RoadGrid};
constexpr TDataFile GrassOnWaterMask{"sprites/grass_on_water_mask.dat", TFileKind::Mask,
                                     TerrainGrid};
constexpr TDataFile HillsOnGrassMask{"sprites/hills_on_grass_mask.dat", TFileKind::Mask,
                                     TerrainGrid};
constexpr TDataFile RoadsMask{"sprites/roads_mask.dat", TFileKind::Mask, RoadGrid};

// Whole-tile scenery, and the masks of the scenery that blocks.
constexpr TDataFile TreesOnGrass{"sprites/trees_on_grass.dat", TFileKind::Image};
constexpr TDataFile TreesOnHills{"sprites/trees_on_hills.dat", TFileKind::Image};
constexpr TDataFile Rocks{"sprites/rocks.dat", TFileKind::Image};
constexpr TDataFile Sheep{"sprites/sheep.dat", TFileKind::Image};
constexpr TDataFile House{"sprites/house.dat", TFileKind::Image};
constexpr TDataFile TreesOnGrassMask{"sprites/trees_on_grass_mask.dat", TFileKind::Mask};
constexpr TDataFile RocksMask{"sprites/rocks_mask.dat", TFileKind::Mask};
constexpr TDataFile HouseMask{"sprites/house_mask.dat", TFileKind::Mask};

// The cars: the player's, and the five kinds of traffic by kind number.
constexpr TDataFile RaceCar{"sprites/race_car.dat", TFileKind::Image};
constexpr std::array<TDataFile, 5> TrafficCars{{
    {"sprites/pims_car.dat", TFileKind::Image},
    {"sprites/blue_car.dat", TFileKind::Image},
    {"sprites/grey_car.dat", TFileKind::Image},
    {"sprites/van.dat", TFileKind::Image},
    {"sprites/red_car.dat", TFileKind::Image},
}};

// The race's instrument panel.
constexpr TDataFile Wheel{"sprites/wheel.dat", TFileKind::Image};
constexpr TDataFile Dashboard{"sprites/dashboard.dat", TFileKind::Image};
constexpr TDataFile Damage{"sprites/damage.dat", TFileKind::Image};

// The font every screen writes with, and the pictures of the intro, story and menu.
constexpr TDataFile Font{"sprites/font.dat", TFileKind::Image};
constexpr TDataFile Logo{"sprites/logo.dat", TFileKind::Image};
constexpr TDataFile Title{"sprites/title.dat", TFileKind::Image};
constexpr TDataFile Characters{"sprites/characters.dat", TFileKind::Image};
constexpr TDataFile Story{"sprites/story.dat", TFileKind::Image};
constexpr TDataFile MenuSelector{"sprites/menu_selector.dat", TFileKind::Image};

// The sounds and the music.
constexpr TDataFile Engine{"sounds/engine.dat", TFileKind::Sound};
constexpr TDataFile Crash{"sounds/crash.dat", TFileKind::Sound};
constexpr TDataFile Skid{"sounds/skid.dat", TFileKind::Sound};
constexpr TDataFile Horn{"sounds/horn.dat", TFileKind::Sound};
constexpr TDataFile Music{"music/Tuftytrot.dat", TFileKind::Tune};

// Every file above, the tracks' files aside.
constexpr std::array<TDataFile, 37> FixedFiles{Loading,
                                               Copyright,
                                               GrassOnWater,
                                               HillsOnGrass,
                                               RocksOnHills,
                                               Roads,
                                               GrassOnWaterMask,
                                               HillsOnGrassMask,
                                               RoadsMask,
                                               TreesOnGrass,
                                               TreesOnHills,
                                               Rocks,
                                               Sheep,
                                               House,
                                               TreesOnGrassMask,
                                               RocksMask,
                                               HouseMask,
                                               RaceCar,
                                               TrafficCars[0],
                                               TrafficCars[1],
                                               TrafficCars[2],
                                               TrafficCars[3],
                                               TrafficCars[4],
                                               Wheel,
                                               Dashboard,
                                               Damage,
                                               Font,
                                               Logo,
                                               Title,
                                               Characters,
                                               Story,
                                               MenuSelector,
                                               Engine,
                                               Crash,
                                               Skid,
                                               Horn,
                                               Music};

// The names of track n's files: "maps/n.map" and "maps/n.dat".
std::string TrackFile(int track);
std::string PreviewFile(int track);

// A file of the whole data set, the tracks' included.
struct TListedFile {
    std::string Name;
    TFileKind Kind = TFileKind::Image;
    TCellGrid Grid;
};
// The fixed files, then each track's file and preview, track by track.
std::vector<TListedFile> AllFiles();

} // namespace DataSet
