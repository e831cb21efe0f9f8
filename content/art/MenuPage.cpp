// The menu page's two big pictures, in the race's own top-down countryside: the title (the
// word over a framed view of a winding road) and the notice (a strip of fields, a farm and
// the road along the foot of the page, with the notice line on a board in it).
//
// Where they go (screen pixels): the title from (230, 70) in the menu, with the sheep from
// (400, 50) standing in front of its right side, and twice its size centred on (400, 200)
// in the intro, where the version text stands right of its view and the sheep in front of
// its lower middle; the notice centred on (400, 550) in both, so that it fills the foot of
// the page between the menu's side bands and reaches up to just below the lowest caption.
#include "art/Art.h"

#include "common/MathConstants.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

namespace content::art {

namespace {

namespace pal = palette;

// The notice's size: its 130 top rows show above the bottom of the screen, from 4 pixels
// below the lowest caption's cells.
constexpr int NoticeWidth = 500;
constexpr int NoticeHeight = 160;
// The title's size and where its view lies below the word; the view keeps clear of the
// intro's version text, which falls on the title's columns 228 to 248.
constexpr int TitleWidth = 256;
constexpr int TitleHeight = 136;
constexpr int ViewLeft = 2;
constexpr int ViewTop = 38;
constexpr int ViewRight = 220;
constexpr int ViewBottom = 134;

// Grass as the race lays it, in the picture's own coordinates: a race tile blitted at a
// multiple of TilePeriod meets it without a seam.
void FillGrass(Image& image, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Plot(image, x, y, GrassAt(x, y));
        }
    }
}

// Darkens what is already drawn inside a disc: the shadow a tree or bush casts.
void Shade(Image& image, float cx, float cy, float r, float factor) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y) {
        for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            if (Inside(image, x, y) && dx * dx + dy * dy <= r * r &&
                image.At(x, y) != pal::Transparent) {
                image.At(x, y) = Scale(image.At(x, y), factor);
            }
        }
    }
}

// A round tree crown seen from above, lit from the top left, with its shadow.
void DrawCrown(Image& image, float cx, float cy, float r, std::uint32_t seed) {
    Shade(image, cx + r * 0.35f, cy + r * 0.35f, r, 0.62f);
    FillDisc(image, cx, cy, r, pal::CanopyDark);
    FillDisc(image, cx - r * 0.12f, cy - r * 0.12f, r * 0.82f, pal::Canopy);
    FillDisc(image, cx - r * 0.35f, cy - r * 0.35f, r * 0.4f, pal::CanopyLight);
    for (int i = 0; i < 6; ++i) {
        const float a = 2.0f * static_cast<float>(Pi) * Hash01(i, 0, seed);
        const float d = r * 0.75f * Hash01(i, 1, seed);
        Plot(image, static_cast<int>(cx + std::cos(a) * d), static_cast<int>(cy + std::sin(a) * d),
             i % 2 == 0 ? pal::CanopyLight : pal::CanopyDark);
    }
}

// A sheep grazing, seen from above: a woolly body with its dark head at one end.
void DrawSheepFromAbove(Image& image, float x, float y, bool facingLeft) {
    const float head = facingLeft ? -6.5f : 6.5f;
    Shade(image, x + 1.5f, y + 1.5f, 6.0f, 0.7f);
    FillEllipse(image, x + head, y, 2.5f, 2.2f, pal::SheepFace);
    FillEllipse(image, x, y, 6.5f, 5.0f, pal::WoolShade);
    FillEllipse(image, x - 0.8f, y - 0.8f, 5.2f, 3.8f, pal::Wool);
    Plot(image, static_cast<int>(x - 2.0f), static_cast<int>(y - 2.0f), 0xFFFFFF);
}

// A car picture turned a quarter to the right (the cars face up; these drive right).
Image TurnedRight(const Image& car) {
    Image turned(car.Height, car.Width);
    for (int y = 0; y < car.Height; ++y) {
        for (int x = 0; x < car.Width; ++x) {
            turned.At(car.Height - 1 - y, x) = car.At(x, y);
        }
    }
    return turned;
}

Image TurnedLeft(const Image& car) {
    Image turned(car.Height, car.Width);
    for (int y = 0; y < car.Height; ++y) {
        for (int x = 0; x < car.Width; ++x) {
            turned.At(y, car.Width - 1 - x) = car.At(x, y);
        }
    }
    return turned;
}

// A two-lane road across the picture from row top, as the race paints its roads: verges,
// light edge lines, asphalt with a little grain and a dashed centre line.
void DrawRoadAcross(Image& image, int top, int width) {
    FillRect(image, 0, top, image.Width, width, pal::RoadVerge);
    FillRect(image, 0, top + 3, image.Width, width - 6, pal::RoadEdge);
    for (int y = top + 5; y < top + width - 5; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            image.At(x, y) = Hash01(x, y, 77) < 0.18f ? pal::RoadDark : pal::Road;
        }
    }
    const int centre = top + width / 2 - 1;
    for (int x = 4; x < image.Width; x += 24) {
        FillRect(image, x, centre, 12, 2, pal::RoadLine);
    }
}

// Cuts a ragged edge into the picture's top, left and right sides, so that it ends like a
// piece torn out of a map rather than a box, and outlines what is left.
void TearEdges(Image& image, int reach, std::uint32_t seed) {
    for (int x = 0; x < image.Width; ++x) {
        const int cut =
            1 + static_cast<int>(reach * (0.5f + 0.5f * PeriodicNoise(x, 0, 512, 16, seed)));
        for (int y = 0; y < cut; ++y) {
            image.At(x, y) = pal::Transparent;
        }
    }
    for (int y = 0; y < image.Height; ++y) {
        const int cut =
            1 + static_cast<int>(reach * (0.5f + 0.5f * PeriodicNoise(0, y, 512, 16, seed + 1)));
        for (int x = 0; x < cut; ++x) {
            image.At(x, y) = pal::Transparent;
            image.At(image.Width - 1 - x, y) = pal::Transparent;
        }
    }
    Outline(image, pal::NearBlack);
}

// A dark wooden board with a light rim: light text on it stands out whatever lies around.
void DrawBoard(Image& image, int x, int y, int w, int h) {
    FillRect(image, x - 1, y - 1, w + 2, h + 2, pal::NearBlack);
    FillRect(image, x, y, w, h, 0x8A5A30);
    for (int j = y + 1; j < y + h - 1; ++j) {
        for (int i = x + 1; i < x + w - 1; ++i) {
            const bool grain = Hash01(i / 6, j, 41) < 0.3f;
            image.At(i, j) = grain ? 0x3A2414 : 0x2E1C10;
        }
    }
}

// The view inside the title's frame: a road winding through fields past a pond and trees.
void DrawTitleView(Image& title) {
    FillGrass(title, ViewLeft, ViewTop, ViewRight, ViewBottom);
    // The pond, with its sandy shore and a ripple.
    FillEllipse(title, 40.0f, 58.0f, 26.0f, 13.0f, pal::GrassShore);
    FillEllipse(title, 40.0f, 58.0f, 23.0f, 10.5f, pal::Water);
    FillEllipse(title, 37.0f, 61.0f, 16.0f, 6.0f, pal::WaterDeep);
    FillRect(title, 28, 53, 9, 1, pal::WaterRipple);
    FillRect(title, 44, 64, 7, 1, pal::WaterRipple);
    // The road: an S from the lower left to the upper right, as wide against the car as
    // the race's roads are: verge, edge line, asphalt and a dashed centre line.
    const auto along = [](int i, float& x, float& y) {
        const float t = static_cast<float>(i) / 240.0f;
        x = -10.0f + 240.0f * t;
        y = 112.0f - 52.0f * t + 12.0f * std::sin(t * 2.0f * static_cast<float>(Pi));
    };
    for (const auto& [radius, colour] :
         {std::pair{15.5f, pal::RoadVerge}, {14.0f, pal::RoadEdge}, {12.5f, pal::Road}}) {
        for (int i = 0; i <= 240; ++i) {
            float x = 0.0f;
            float y = 0.0f;
            along(i, x, y);
            FillDisc(title, x, y, radius, colour);
        }
    }
    for (int i = 0; i <= 240; ++i) {
        float x = 0.0f;
        float y = 0.0f;
        along(i, x, y);
        if (i % 14 < 6) {
            FillDisc(title, x, y, 0.8f, pal::RoadLine);
        }
    }
    // A car on its way, and trees and sheep in the fields.
    Blit(title, TurnedRight(DrawCar(CarKind::Race)), 112, 76);
    for (const auto& [x, y, r] : {std::tuple{84.0f, 50.0f, 8.0f},
                                  {100.0f, 58.0f, 6.0f},
                                  {176.0f, 50.0f, 7.0f},
                                  {30.0f, 126.0f, 6.0f},
                                  {150.0f, 118.0f, 9.0f},
                                  {172.0f, 124.0f, 7.0f},
                                  {200.0f, 108.0f, 8.0f},
                                  {120.0f, 126.0f, 5.5f}}) {
        DrawCrown(title, x, y, r, static_cast<std::uint32_t>(x * 7.0f + y));
    }
    DrawSheepFromAbove(title, 132.0f, 50.0f, false);
    DrawSheepFromAbove(title, 146.0f, 56.0f, true);
    DrawSheepFromAbove(title, 70.0f, 124.0f, true);
    // Only what lies inside the frame's rounded corners stays.
    constexpr int Corner = 12;
    for (int y = 0; y < title.Height; ++y) {
        for (int x = 0; x < title.Width; ++x) {
            const int cx = std::clamp(x, ViewLeft + Corner, ViewRight - 1 - Corner);
            const int cy = std::clamp(y, ViewTop + Corner, ViewBottom - 1 - Corner);
            const bool inside = x >= ViewLeft && x < ViewRight && y >= ViewTop && y < ViewBottom &&
                                (x - cx) * (x - cx) + (y - cy) * (y - cy) <= Corner * Corner;
            if (!inside) {
                title.At(x, y) = pal::Transparent;
            }
        }
    }
    // A wooden frame round it.
    const Image view = title;
    for (int y = 1; y + 1 < title.Height; ++y) {
        for (int x = 1; x + 1 < title.Width; ++x) {
            if (view.At(x, y) == pal::Transparent) {
                continue;
            }
            const bool rim =
                view.At(x - 1, y) == pal::Transparent || view.At(x + 1, y) == pal::Transparent ||
                view.At(x, y - 1) == pal::Transparent || view.At(x, y + 1) == pal::Transparent;
            if (rim) {
                title.At(x, y) = 0xB07A44;
            }
        }
    }
    Outline(title, 0x3A1E0C);
}

} // namespace

Image DrawTitle() {
    Image title(TitleWidth, TitleHeight);
    DrawTitleView(title);
    // The word over the view, its letters packed so that it reads as one block.
    Image word(TitleWidth, 40);
    TextStyle style;
    style.Scale = 2;
    style.Top = 0xFFFBEA;
    style.Bottom = 0xF4C21C;
    style.Outline = 0x5A2A10;
    style.Advance = 17;
    const int wordLeft = (ViewLeft + ViewRight) / 2 - (6 * style.Advance + 20) / 2;
    DrawString(word, wordLeft, 0, "woolrun", style);
    // A chequered strip under the word, like a finish line.
    constexpr int StripTop = 31;
    const int stripRight = wordLeft + 6 * style.Advance + 20;
    for (int x = wordLeft; x < stripRight; ++x) {
        for (int y = StripTop; y < StripTop + 5; ++y) {
            const bool light = ((x - wordLeft) / 3 + (y - StripTop) / 3) % 2 == 0;
            word.At(x, y) = light ? pal::FinishLight : pal::FinishDark;
        }
    }
    Outline(word, pal::NearBlack);
    Extrude(word, 3, 0xB0501C);
    Blit(title, word, 0, 0);
    return title;
}

Image DrawCopyright() {
    Image notice(NoticeWidth, NoticeHeight);
    FillGrass(notice, 0, 0, NoticeWidth, NoticeHeight);
    // Woods at both ends and a farm beside them, race tiles laid on the race's grid.
    for (const int row : {0, 1}) {
        Blit(notice, DrawTreesOnGrass(), 0, row * TilePeriod);
        Blit(notice, DrawTreesOnGrass(), 7 * TilePeriod, row * TilePeriod);
    }
    Blit(notice, DrawHouse(), TilePeriod, 0);
    Blit(notice, DrawRocks(), 6 * TilePeriod, TilePeriod);
    // A hedge along the field's top, trees and a few sheep in the field.
    for (int x = 2 * TilePeriod; x < 6 * TilePeriod + 40; x += 9) {
        DrawCrown(notice, static_cast<float>(x) + 4.0f * Hash01(x, 0, 5),
                  7.0f + 2.0f * Hash01(x, 1, 5), 6.0f + 1.5f * Hash01(x, 2, 5),
                  static_cast<std::uint32_t>(x));
    }
    DrawCrown(notice, 400.0f, 40.0f, 10.0f, 3);
    DrawCrown(notice, 140.0f, 86.0f, 8.0f, 4);
    DrawSheepFromAbove(notice, 150.0f, 40.0f, false);
    DrawSheepFromAbove(notice, 170.0f, 52.0f, true);
    DrawSheepFromAbove(notice, 345.0f, 46.0f, true);
    DrawSheepFromAbove(notice, 362.0f, 58.0f, false);
    // The road along the foot of the page, with cars going both ways.
    DrawRoadAcross(notice, 98, 34);
    Blit(notice, TurnedRight(DrawCar(CarKind::Race)), 300, 104);
    Blit(notice, TurnedLeft(DrawCar(CarKind::Van)), 92, 92);
    Blit(notice, TurnedLeft(DrawCar(CarKind::Blue)), 420, 92);
    // The notice line on a board, its text cells from row 73 as the game centres it.
    constexpr int TextRow = 73;
    const std::string text = "(c) 2026 woolrun team";
    TextStyle style;
    style.Top = 0xFFFBEA;
    style.Bottom = 0xE8DCC0;
    const int ink = InkWidth(text, style);
    DrawBoard(notice, (NoticeWidth - ink) / 2 - 6, TextRow - 2, ink + 12, GlyphCellHeight + 4);
    DrawCentred(notice, TextRow, text, style);
    TearEdges(notice, 4, 9);
    return notice;
}

} // namespace content::art
