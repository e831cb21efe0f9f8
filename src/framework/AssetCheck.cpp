// Checks of image and sound files before SDL decodes them.
#include "framework/AssetCheck.h"

bool BmpLooksSafe(const std::uint8_t* data, std::size_t size) {
    return data != nullptr && size >= 2 && data[0] == 'B' && data[1] == 'M';
}

bool WavLooksSafe(const std::uint8_t* data, std::size_t size) {
    return data != nullptr && size >= 12;
}
