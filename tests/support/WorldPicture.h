// The whole map of a loaded race as the race itself draws it, at one screen pixel per
// world pixel with the view unturned, read back from GL: the pictures that the tests of
// the race's art (roadsides, bends, woods, farms) measure, and a look at a whole track.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TGameScreen;
class TestWindow;

// 4096 x 4096 world pixels, 0xRRGGBB each, rows from the top.
struct TWorldPicture {
    static constexpr int Size = 4096;
    std::vector<std::uint32_t> Pixels;

    std::uint32_t At(int x, int y) const {
        return Pixels[static_cast<std::size_t>(y) * Size + static_cast<std::size_t>(x)];
    }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Size && y < Size; }
    // The picture, or the part from (x, y) of the given size, as a binary PPM file.
    void Save(const std::string& path) const;
    void Save(const std::string& path, int x, int y, int width, int height) const;
};

// Draws the loaded race window by window with its own Draw, its traffic and effects left
// out, and stitches the parts of each frame that the instruments and the player's car do
// not cover. Everything the race held is as it was afterwards.
TWorldPicture DrawWholeTrack(TGameScreen& race, TestWindow& window);
