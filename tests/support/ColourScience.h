// Colour as a person sees it, for the tests of the art: CIELAB lightness and colour
// differences (CIEDE2000), and how the colours look to viewers with one of the three
// kinds of full colour blindness (the matrices of Machado, Oliveira and Fernandes, 2009,
// at full severity, applied in linear sRGB).
#pragma once

#include <cstdint>

struct TLab {
    double L = 0.0;
    double A = 0.0;
    double B = 0.0;
};

enum class TVision { Normal, Protanopia, Deuteranopia, Tritanopia };
constexpr TVision AllVisions[] = {TVision::Normal, TVision::Protanopia, TVision::Deuteranopia,
                                  TVision::Tritanopia};
const char* VisionName(TVision vision);

// An 0xRRGGBB sRGB colour as CIELAB (D65 white), as a viewer of that vision sees it.
TLab ToLab(std::uint32_t rgb, TVision vision = TVision::Normal);
// The CIEDE2000 difference of two colours (kL = kC = kH = 1).
double DeltaE2000(const TLab& a, const TLab& b);
double DeltaE2000(std::uint32_t a, std::uint32_t b, TVision vision = TVision::Normal);
