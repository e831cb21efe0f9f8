// The cars seen from above, facing up: the player's open racer with its two sheep at the
// wheel, and five kinds of traffic that differ in colour and build.
//
// Every car's body is 16 pixels wide and 28 long, centred in a 32 x 32 canvas; the empty
// border keeps the body's edge off the texture's edge when the game draws it rotated with
// linear filtering.
#include "art/Art.h"

#include <algorithm>
#include <cmath>

namespace content::art {

namespace {

namespace pal = palette;

constexpr int Canvas = 32;
constexpr int BodyWidth = 16;
constexpr int BodyLength = 28;
constexpr int Left = (Canvas - BodyWidth) / 2;
constexpr int Top = (Canvas - BodyLength) / 2;
constexpr Colour Glass = 0x34425E;
constexpr Colour GlassShine = 0x8FA9CC;
constexpr Colour Tyre = 0x24222A;
constexpr Colour Headlight = 0xFFF6C8;
constexpr Colour TailLight = 0xD8262A;

// The build of a car: its paint, and the rows (from the front, 0..27) where its windows
// and roof lie.
struct CarStyle {
    Colour Paint;
    Colour Roof;
    int FrontRound;      // how many rows the nose takes to reach full width
    int RearRound;       // the same for the tail
    int WindscreenStart; // first row of the windscreen
    int RoofStart;       // first row of the roof
    int RearWindowStart; // first row of the rear window
    int RearWindowEnd;   // row after the rear window
    int Taper = 3;       // how far the nose and tail draw in at their tips
};

// Half the body's width in a row, rounded at nose and tail.
int HalfWidth(const CarStyle& style, int row) {
    const auto round = [&style](int reach, int depth) {
        if (reach <= 0 || depth >= reach) {
            return 0;
        }
        const float t = static_cast<float>(reach - depth) / static_cast<float>(reach);
        return static_cast<int>(std::lround(t * t * static_cast<float>(style.Taper)));
    };
    return BodyWidth / 2 -
           std::max(round(style.FrontRound, row), round(style.RearRound, BodyLength - 1 - row));
}

void DrawWheels(Image& car, int frontRow, int rearRow) {
    for (const int row : {frontRow, rearRow}) {
        FillRect(car, Left - 1, Top + row, 2, 5, Tyre);
        FillRect(car, Left + BodyWidth - 1, Top + row, 2, 5, Tyre);
    }
}

void DrawBody(Image& car, const CarStyle& style) {
    for (int row = 0; row < BodyLength; ++row) {
        const int half = HalfWidth(style, row);
        for (int x = Canvas / 2 - half; x < Canvas / 2 + half; ++x) {
            Colour c = style.Paint;
            if (x == Canvas / 2 - half) {
                c = Mix(style.Paint, 0xFFFFFF, 0.35f); // lit left flank
            } else if (x == Canvas / 2 + half - 1) {
                c = Scale(style.Paint, 0.7f); // shaded right flank
            }
            car.At(x, Top + row) = c;
        }
    }
}

// Windows and roof between the given rows, inset from the flanks.
void DrawCabin(Image& car, const CarStyle& style) {
    for (int row = style.WindscreenStart; row < style.RearWindowEnd; ++row) {
        const bool glass = row < style.RoofStart || row >= style.RearWindowStart;
        const int inset = glass && row == style.WindscreenStart ? 3 : 2;
        const int x0 = Left + inset;
        const int x1 = Left + BodyWidth - inset;
        for (int x = x0; x < x1; ++x) {
            Colour c = glass ? Glass : style.Roof;
            if (glass && x == x0 + 1 && row < style.RoofStart) {
                c = GlassShine;
            }
            if (!glass && (x == x0 || x == x1 - 1)) {
                c = Glass; // side windows seen edge-on
            }
            if (!glass && x == x0 + 1) {
                c = Mix(style.Roof, 0xFFFFFF, 0.3f);
            }
            car.At(x, Top + row) = c;
        }
    }
}

void DrawLights(Image& car, const CarStyle& style) {
    const int frontHalf = HalfWidth(style, 1);
    FillRect(car, Canvas / 2 - frontHalf + 1, Top + 1, 2, 1, Headlight);
    FillRect(car, Canvas / 2 + frontHalf - 3, Top + 1, 2, 1, Headlight);
    const int rearHalf = HalfWidth(style, BodyLength - 1);
    FillRect(car, Canvas / 2 - rearHalf + 1, Top + BodyLength - 1, 2, 1, TailLight);
    FillRect(car, Canvas / 2 + rearHalf - 3, Top + BodyLength - 1, 2, 1, TailLight);
}

// A sheep's head seen from above: a woolly crown with the dark face looking forward and
// its ears out to the sides, big enough to read at the race's scale.
void DrawSheepHead(Image& car, int cx, int cy) {
    FillRect(car, cx - 4, cy, 8, 2, pal::SheepFace); // ears sticking out sideways
    FillDisc(car, static_cast<float>(cx) + 0.5f, static_cast<float>(cy) + 1.0f, 3.2f, pal::Wool);
    FillRect(car, cx + 1, cy + 2, 2, 2, pal::WoolShade);
    FillRect(car, cx - 1, cy - 3, 3, 2, pal::SheepFace); // the face, looking ahead
    Plot(car, cx - 1, cy, 0xFFFFFF);
}

// The player's car: an open-wheeled racer with a wing at each end, wheels standing out of
// the body, a pointed nose and a racing stripe, and the two sheep side by side in its
// cockpit, the driver on the left and the passenger on the right.
Image DrawRacer() {
    Image car(Canvas, Canvas);
    const Colour paint = 0xF4C21C;
    const Colour accent = 0xD8362A;
    const Colour wing = 0x2E2C36;
    constexpr int cx = Canvas / 2;
    // Wheels outside the body, the rear ones broader.
    FillRect(car, Left - 2, Top + 4, 4, 7, Tyre);
    FillRect(car, Left + BodyWidth - 2, Top + 4, 4, 7, Tyre);
    FillRect(car, Left - 3, Top + 18, 5, 8, Tyre);
    FillRect(car, Left + BodyWidth - 2, Top + 18, 5, 8, Tyre);
    for (const int y : {Top + 5, Top + 7, Top + 9, Top + 19, Top + 21, Top + 23}) {
        FillRect(car, Left - 2, y, 1, 1, 0x4A4652); // tread catching the light
    }
    // Side pods between the wheels, and the body narrowing to a pointed nose.
    FillRect(car, Left + 1, Top + 12, BodyWidth - 2, 12, paint);
    FillRect(car, Left + 1, Top + 12, 1, 12, Mix(paint, 0xFFFFFF, 0.4f));
    FillRect(car, Left + BodyWidth - 2, Top + 12, 1, 12, Scale(paint, 0.72f));
    for (int row = 1; row < 13; ++row) {
        const int half = 2 + row / 3;
        FillRect(car, cx - half, Top + row, 2 * half, 1, paint);
        Plot(car, cx - half, Top + row, Mix(paint, 0xFFFFFF, 0.4f));
    }
    // Engine cover behind the cockpit.
    FillRect(car, Left + 4, Top + 23, BodyWidth - 8, 4, paint);
    // The stripe from nose to tail.
    FillRect(car, cx - 1, Top + 1, 2, 10, accent);
    FillRect(car, cx - 1, Top + 23, 2, 4, accent);
    // Wings: the front one across the nose, the rear one with red end plates.
    FillRect(car, Left - 3, Top, BodyWidth + 6, 2, accent);
    FillRect(car, Left - 3, Top, BodyWidth + 6, 1, Mix(accent, 0xFFFFFF, 0.3f));
    FillRect(car, Left - 2, Top + BodyLength - 2, BodyWidth + 4, 2, wing);
    FillRect(car, Left - 2, Top + BodyLength - 2, BodyWidth + 4, 1, 0x5A5866);
    FillRect(car, Left - 2, Top + BodyLength - 3, 1, 3, accent);
    FillRect(car, Left + BodyWidth + 1, Top + BodyLength - 3, 1, 3, accent);
    // The open cockpit with its two drivers and the roll hoop behind them.
    FillRect(car, Left + 2, Top + 12, BodyWidth - 4, 10, 0x3A2A26);
    FillRect(car, Left + 3, Top + 11, BodyWidth - 6, 1, GlassShine); // low windscreen
    FillRect(car, Left + 3, Top + 21, BodyWidth - 6, 2, 0x9A9AA4);   // roll hoop
    DrawSheepHead(car, Left + 4, Top + 15);
    DrawSheepHead(car, Left + 11, Top + 15);
    Outline(car, pal::NearBlack);
    return car;
}

Image DrawTraffic(CarKind kind) {
    CarStyle style{};
    switch (kind) {
    case CarKind::Pims: // a round little hatchback in orange with a cream roof
        style = {0xE8843A, 0xF4E6C4, 8, 6, 6, 11, 19, 22};
        break;
    case CarKind::Blue: // a saloon with a long boot
        style = {0x2F62C8, 0x4F82E2, 4, 3, 7, 11, 17, 20};
        break;
    case CarKind::Grey: // an estate with its roof running to the tail
        style = {0x9A9CA4, 0x7E8088, 4, 2, 6, 10, 23, 25};
        break;
    case CarKind::Red: // a coupe with a long bonnet
        style = {0xD0302C, 0x2A2830, 5, 4, 10, 13, 18, 21};
        break;
    case CarKind::Van: // a square farm van, all roof behind a short bonnet
        style = {0xF0ECE2, 0xFFFFFF, 2, 1, 4, 7, 27, 27};
        break;
    case CarKind::Race:
        break;
    }
    Image car(Canvas, Canvas);
    DrawWheels(car, 4, 20);
    DrawBody(car, style);
    DrawCabin(car, style);
    DrawLights(car, style);
    switch (kind) {
    case CarKind::Red:
        FillRect(car, Left + 6, Top, 1, BodyLength, 0xF4F0E8); // twin racing stripes
        FillRect(car, Left + 9, Top, 1, BodyLength, 0xF4F0E8);
        break;
    case CarKind::Van:
        FillRect(car, Left + 2, Top + 12, BodyWidth - 4, 2, 0x3C8A3E); // green band
        FillRect(car, Left + 3, Top + 18, BodyWidth - 6, 6, 0xDCD6C8); // roof hatch
        FillRect(car, Left + 4, Top + 19, BodyWidth - 8, 4, 0xC8C0B0);
        break;
    case CarKind::Grey:
        FillRect(car, Left + 3, Top + 12, 1, 10, 0x55575E); // roof rails
        FillRect(car, Left + 12, Top + 12, 1, 10, 0x55575E);
        break;
    case CarKind::Pims:
        FillRect(car, Left + 5, Top + 13, BodyWidth - 10, 4, 0x5A4E44); // sunroof
        FillRect(car, Left + 5, Top + 13, 1, 4, 0x8A7E70);
        break;
    case CarKind::Blue:
    case CarKind::Race:
        break;
    }
    Outline(car, pal::NearBlack);
    return car;
}

} // namespace

Image DrawCar(CarKind kind) {
    return kind == CarKind::Race ? DrawRacer() : DrawTraffic(kind);
}

} // namespace content::art
