// Writes every image of the data directory (sprites/ and loading.dat) and the desktop icons.
#include "Content.h"
#include "art/Art.h"
#include "common/DataKeys.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace content {

namespace {

// The installation check sums every Step-th byte of sprites/copyright.dat; the byte at
// position Step (counted from 1) lies in the BMP header's reserved field, which no decoder
// reads, so setting it gives the file the expected sum whatever the picture is.
void GiveInstallationChecksum(std::vector<std::uint8_t>& bmp) {
    static_assert(DataKeys::Step - 1 >= static_cast<int>(BmpReservedOffset) &&
                      DataKeys::Step - 1 < static_cast<int>(BmpReservedOffset) + 4,
                  "the checksum must count a byte of the reserved field");
    const std::size_t adjustable = DataKeys::Step - 1;
    bmp[adjustable] = 0;
    const std::uint8_t sum = DataKeys::Checksum(bmp);
    bmp[adjustable] = static_cast<std::uint8_t>(DataKeys::Expected - sum);
}

void WriteImage(const std::string& dataDir, const std::string& name, const Image& image) {
    WriteDataFile(dataDir + "/" + name, EncodeBmp(image));
}

} // namespace

void WriteImages(const std::string& dataDir) {
    using namespace art;
    const std::vector<std::pair<std::string, std::function<Image()>>> images = {
        {"loading.dat", DrawLoading},
        {"sprites/grass_on_water.dat",
         [] { return DrawTransitionSheet(Transition::GrassOnWater); }},
        {"sprites/hills_on_grass.dat",
         [] { return DrawTransitionSheet(Transition::HillsOnGrass); }},
        {"sprites/rocks_on_hills.dat",
         [] { return DrawTransitionSheet(Transition::RocksOnHills); }},
        {"sprites/grass_on_water_mask.dat",
         [] { return DrawTransitionMask(Transition::GrassOnWater); }},
        {"sprites/hills_on_grass_mask.dat",
         [] { return DrawTransitionMask(Transition::HillsOnGrass); }},
        {"sprites/trees_on_grass.dat", DrawTreesOnGrass},
        {"sprites/trees_on_hills.dat", DrawTreesOnHills},
        {"sprites/rocks.dat", DrawRocks},
        {"sprites/sheep.dat", DrawSheep},
        {"sprites/house.dat", DrawHouse},
        {"sprites/trees_on_grass_mask.dat", DrawTreesMask},
        {"sprites/rocks_mask.dat", DrawRocksMask},
        {"sprites/house_mask.dat", DrawHouseMask},
        {"sprites/race_car.dat", [] { return DrawCar(CarKind::Race); }},
        {"sprites/pims_car.dat", [] { return DrawCar(CarKind::Pims); }},
        {"sprites/blue_car.dat", [] { return DrawCar(CarKind::Blue); }},
        {"sprites/grey_car.dat", [] { return DrawCar(CarKind::Grey); }},
        {"sprites/van.dat", [] { return DrawCar(CarKind::Van); }},
        {"sprites/red_car.dat", [] { return DrawCar(CarKind::Red); }},
        {"sprites/wheel.dat", DrawWheel},
        {"sprites/dashboard.dat", DrawDashboard},
        {"sprites/damage.dat", DrawDamageLabel},
        {"sprites/font.dat", DrawFont},
        {"sprites/logo.dat", DrawLogo},
        {"sprites/title.dat", DrawTitle},
        {"sprites/characters.dat", DrawCharacters},
        {"sprites/story.dat", DrawStoryBanner},
        {"sprites/menu_selector.dat", DrawMenuSelector},
    };
    for (const auto& [name, draw] : images) {
        WriteImage(dataDir, name, draw());
    }
    std::vector<std::uint8_t> copyright = EncodeBmp(DrawCopyright());
    GiveInstallationChecksum(copyright);
    WriteDataFile(dataDir + "/sprites/copyright.dat", copyright);
}

void WriteIcons(const std::string& dir) {
    std::filesystem::create_directories(dir);
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        WritePlainFile(dir + "/woolrun-" + std::to_string(size) + ".png",
                       art::EncodePng(size, size, art::DrawIcon(size)));
    }
}

} // namespace content
