// CIELAB, CIEDE2000 and simulated colour blindness.
#include "support/ColourScience.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns 0xRRGGBB colours into CIELAB and measures how different two of them look. ToLab undoes the
// sRGB curve, applies the matrix picked by the vision and goes on through XYZ to Lab. The
// DeltaE2000 that takes packed colours sends both through ToLab with the same vision, then hands
// the results to the one that takes Lab values. Hues are held in degrees and turned into radians
// only for the sines and cosines.
constexpr double Pi = 3.14159265358979323846;

double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Rows of the matrices that take a linear RGB colour to the one the viewer perceives.
constexpr double Simulation[4][3][3] = {
    {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}},
    {{0.152286, 1.052583, -0.204868},
     {0.114503, 0.786281, 0.099216},
     {-0.003882, -0.048116, 1.051998}},
    {{0.367322, 0.860646, -0.227968},
     {0.280085, 0.672501, 0.047413},
     {-0.011820, 0.042940, 0.968881}},
    {{1.255528, -0.076749, -0.178779},
     {-0.078411, 0.930809, 0.147602},
     {0.004733, 0.691367, 0.303900}},
};

// At or below Epsilon a straight line replaces the cube root; both give 6/29 there, so the curve
// has no jump. Black gives 16/116, which ToLab turns into lightness 0.
double LabF(double t) {
    constexpr double Epsilon = 216.0 / 24389.0;
    constexpr double Kappa = 24389.0 / 27.0;
    return t > Epsilon ? std::cbrt(t) : (Kappa * t + 16.0) / 116.0;
}

double Degrees(double radians) {
    return radians * 180.0 / Pi;
}
double Radians(double degrees) {
    return degrees * Pi / 180.0;
}

// Takes b before a, as atan2 does, and returns 0 to 360 degrees: b = -1 with a = 0 gives -90,
// returned as 270.
double Hue(double b, double a) {
    if (a == 0.0 && b == 0.0) {
        return 0.0;
    }
    const double h = Degrees(std::atan2(b, a));
    return h < 0.0 ? h + 360.0 : h;
}

double Pow7Ratio(double c) {
    const double c7 = std::pow(c, 7.0);
    return std::sqrt(c7 / (c7 + std::pow(25.0, 7.0)));
}

} // namespace

const char* VisionName(TVision vision) {
    switch (vision) {
    case TVision::Normal:
        return "normal vision";
    case TVision::Protanopia:
        return "protanopia";
    case TVision::Deuteranopia:
        return "deuteranopia";
    case TVision::Tritanopia:
        return "tritanopia";
    }
    return "?";
}

TLab ToLab(std::uint32_t rgb, TVision vision) {
    const double in[3] = {Linear(((rgb >> 16) & 0xFF) / 255.0), Linear(((rgb >> 8) & 0xFF) / 255.0),
                          Linear((rgb & 0xFF) / 255.0)};
    // The enum value is the index, so the matrices must stay in the order of TVision.
    const auto& m = Simulation[static_cast<int>(vision)];
    double c[3];
    for (int i = 0; i < 3; ++i) {
        // The matrices can leave the displayable range: pure red under protanopia gives blue
        // -0.003882, which becomes 0.
        c[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
    }
    const double x = 0.4124564 * c[0] + 0.3575761 * c[1] + 0.1804375 * c[2];
    const double y = 0.2126729 * c[0] + 0.7151522 * c[1] + 0.0721750 * c[2];
    const double z = 0.0193339 * c[0] + 0.1191920 * c[1] + 0.9503041 * c[2];
    const double fx = LabF(x / 0.95047);
    const double fy = LabF(y);
    const double fz = LabF(z / 1.08883);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double DeltaE2000(const TLab& p, const TLab& q) {
    const double c1 = std::hypot(p.A, p.B);
    const double c2 = std::hypot(q.A, q.B);
    // Close to 0.5 for dull colours and to 0 for vivid ones, so A is stretched most near grey.
    const double g = 0.5 * (1.0 - Pow7Ratio((c1 + c2) / 2.0));
    const double a1 = (1.0 + g) * p.A;
    const double a2 = (1.0 + g) * q.A;
    const double c1p = std::hypot(a1, p.B);
    const double c2p = std::hypot(a2, q.B);
    const double h1 = Hue(p.B, a1);
    const double h2 = Hue(q.B, a2);
    // A grey has no hue, so dh stays 0 and hMean stays the plain sum, which is the other colour's
    // hue because Hue returns 0 for grey.
    const bool grey = c1p * c2p == 0.0;
    double dh = 0.0;
    if (!grey) {
        // Goes the short way round the circle: from 350 to 10 degrees is -340, corrected to 20;
        // the mean below then comes out as 0, not 180.
        dh = h2 - h1;
        if (dh > 180.0) {
            dh -= 360.0;
        } else if (dh < -180.0) {
            dh += 360.0;
        }
    }
    const double dL = q.L - p.L;
    const double dC = c2p - c1p;
    const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2.0));
    const double lMean = (p.L + q.L) / 2.0;
    const double cMean = (c1p + c2p) / 2.0;
    double hMean = h1 + h2;
    if (!grey) {
        if (std::fabs(h1 - h2) <= 180.0) {
            hMean = (h1 + h2) / 2.0;
        } else {
            hMean = h1 + h2 < 360.0 ? (h1 + h2 + 360.0) / 2.0 : (h1 + h2 - 360.0) / 2.0;
        }
    }
    const double t =
        1.0 - 0.17 * std::cos(Radians(hMean - 30.0)) + 0.24 * std::cos(Radians(2.0 * hMean)) +
        0.32 * std::cos(Radians(3.0 * hMean + 6.0)) - 0.20 * std::cos(Radians(4.0 * hMean - 63.0));
    // Largest at hue 275, among the blues, where rt makes chroma and hue differences interact.
    const double rotation = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
    const double rc = 2.0 * Pow7Ratio(cMean);
    const double lShift = std::pow(lMean - 50.0, 2.0);
    const double sl = 1.0 + 0.015 * lShift / std::sqrt(20.0 + lShift);
    const double sc = 1.0 + 0.045 * cMean;
    const double sh = 1.0 + 0.015 * cMean * t;
    const double rt = -std::sin(Radians(2.0 * rotation)) * rc;
    const double l = dL / sl;
    const double c = dC / sc;
    const double h = dH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

double DeltaE2000(std::uint32_t a, std::uint32_t b, TVision vision) {
    return DeltaE2000(ToLab(a, vision), ToLab(b, vision));
}
