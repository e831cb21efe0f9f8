// Writes every image of the data directory (sprites/ and loading.dat) and the desktop icons.
#include "Content.h"
#include "art/Art.h"
#include "common/DataKeys.h"
#include "common/DataSet.h"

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
    // Checked at compile time, so a changed Step stops the build before this function could alter
    // a byte that decoders do read.
    static_assert(DataKeys::Step - 1 >= static_cast<int>(BmpReservedOffset) &&
                      DataKeys::Step - 1 < static_cast<int>(BmpReservedOffset) + 4,
                  "the checksum must count a byte of the reserved field");
    const std::size_t adjustable = DataKeys::Step - 1;
    // Cleared first so that the sum below covers just the other counted bytes and not an old value
    // here.
    bmp[adjustable] = 0;
    const std::uint8_t sum = DataKeys::Checksum(bmp);
    // The cast wraps the difference modulo 256. If the others summed to 250 and 10 were expected,
    // -240 would become 16, and 250 + 16 wraps round to 10.
    bmp[adjustable] = static_cast<std::uint8_t>(DataKeys::Expected - sum);
}

void WriteImage(const std::string& dataDir, const std::string& name, const Image& image) {
    WriteDataFile(dataDir + "/" + name, EncodeBmp(image));
}

} // namespace

void WriteImages(const std::string& dataDir) {
    using namespace art;
    // The table holds functions, not pictures, so nothing is drawn until the loop below gets
    // there. Drawing functions that need an argument are wrapped in a lambda to fit the common
    // signature. The position in TrafficCars decides which kind of car a file shows.
    const std::vector<std::pair<DataSet::TDataFile, std::function<Image()>>> images = {
        {DataSet::Loading, DrawLoading},
        {DataSet::GrassOnWater, [] { return DrawTransitionSheet(Transition::GrassOnWater); }},
        {DataSet::HillsOnGrass, [] { return DrawTransitionSheet(Transition::HillsOnGrass); }},
        {DataSet::RocksOnHills, [] { return DrawTransitionSheet(Transition::RocksOnHills); }},
        {DataSet::GrassOnWaterMask, [] { return DrawTransitionMask(Transition::GrassOnWater); }},
        {DataSet::HillsOnGrassMask, [] { return DrawTransitionMask(Transition::HillsOnGrass); }},
        {DataSet::TreesOnGrass, DrawTreesOnGrass},
        {DataSet::TreesOnHills, DrawTreesOnHills},
        {DataSet::Rocks, DrawRocks},
        {DataSet::Sheep, DrawSheep},
        {DataSet::House, DrawHouse},
        {DataSet::TreesOnGrassMask, DrawTreesMask},
        {DataSet::RocksMask, DrawRocksMask},
        {DataSet::HouseMask, DrawHouseMask},
        {DataSet::RaceCar, [] { return DrawCar(CarKind::Race); }},
        {DataSet::TrafficCars[0], [] { return DrawCar(CarKind::Pims); }},
        {DataSet::TrafficCars[1], [] { return DrawCar(CarKind::Blue); }},
        {DataSet::TrafficCars[2], [] { return DrawCar(CarKind::Grey); }},
        {DataSet::TrafficCars[3], [] { return DrawCar(CarKind::Van); }},
        {DataSet::TrafficCars[4], [] { return DrawCar(CarKind::Red); }},
        {DataSet::Wheel, DrawWheel},
        {DataSet::Dashboard, DrawDashboard},
        {DataSet::Damage, DrawDamageLabel},
        {DataSet::Font, DrawFont},
        {DataSet::Logo, DrawLogo},
        {DataSet::Title, DrawTitle},
        {DataSet::Characters, DrawCharacters},
        {DataSet::Story, DrawStoryBanner},
        {DataSet::MenuSelector, DrawMenuSelector},
    };
    for (const auto& [file, draw] : images) {
        // Each picture is encoded and written before the next one is drawn, so they are not all in
        // memory together.
        WriteImage(dataDir, file.Name, draw());
    }
    // Kept out of the table because its encoded bytes must be adjusted between encoding and
    // writing; a later change to a counted byte would spoil the sum.
    std::vector<std::uint8_t> copyright = EncodeBmp(DrawCopyright());
    GiveInstallationChecksum(copyright);
    WriteDataFile(dataDir + "/" + DataSet::Copyright.Name, copyright);
}

void WriteIcons(const std::string& dir) {
    // Creates missing parent directories too, accepts a directory that already exists, and throws
    // on failure.
    std::filesystem::create_directories(dir);
    // Each size is drawn afresh instead of being shrunk from the largest: the 16-pixel icon comes
    // from a 64-pixel drawing and is stored as woolrun-16.png.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        WritePlainFile(dir + "/woolrun-" + std::to_string(size) + ".png",
                       art::EncodePng(size, size, art::DrawIcon(size)));
    }
}

} // namespace content
