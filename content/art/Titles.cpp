// The smaller pictures of the intro, the story page and the menu: the studio logo, the two
// sheep of the story, the story banner, the menu's selector and the loading image (the
// title and the notice are the menu page's, in MenuPage.cpp).
//
// Where they go (screen pixels): the logo twice its size centred on (400, 200) in the
// intro and at half size from (20, 517) in the menu; the sheep from (400, 50) in the menu
// and twice their size in the intro and at the end of the story; the banner three times
// its size from (15, 12) above the story; the loading image centred in the window.
#include "art/Art.h"

#include "common/MathConstants.h"

#include <cmath>

namespace content::art {

namespace {

namespace pal = palette;

void DrawClover(Image& image, float cx, float cy, float leaf) {
    const Colour dark = 0x1E6A2A;
    ThickLine(image, cx, cy, cx + leaf * 0.9f, cy + leaf * 2.0f, leaf * 0.16f, 0x3C8A34);
    for (int i = 0; i < 4; ++i) {
        const float a = (45.0f + 90.0f * static_cast<float>(i)) * static_cast<float>(Pi) / 180.0f;
        const float lx = cx + std::cos(a) * leaf * 0.62f;
        const float ly = cy + std::sin(a) * leaf * 0.62f;
        // A heart-shaped leaf: two lobes and a point towards the middle.
        const float px = -std::sin(a) * leaf * 0.3f;
        const float py = std::cos(a) * leaf * 0.3f;
        FillDisc(image, lx + px, ly + py, leaf * 0.42f, pal::CanopyLight);
        FillDisc(image, lx - px, ly - py, leaf * 0.42f, pal::CanopyLight);
        FillDisc(image, lx + (cx - lx) * 0.45f, ly + (cy - ly) * 0.45f, leaf * 0.3f,
                 pal::CanopyLight);
        ThickLine(image, cx, cy, lx + std::cos(a) * leaf * 0.15f, ly + std::sin(a) * leaf * 0.15f,
                  0.6f, pal::Canopy);
        FillDisc(image, lx - px * 0.9f - std::cos(a) * 1.5f, ly - py * 0.9f - std::sin(a) * 1.5f,
                 leaf * 0.13f, 0xA8E07A);
    }
    FillDisc(image, cx, cy, leaf * 0.12f, dark);
}

// A fluffy cloud of wool: a body and a ring of bumps round it, shaded to the lower right.
void DrawWool(Image& image, float cx, float cy, float rx, float ry, std::uint32_t seed) {
    const int bumps = 10;
    for (int pass = 0; pass < 2; ++pass) {
        const Colour c = pass == 0 ? pal::WoolShade : pal::Wool;
        const float shift = pass == 0 ? 0.0f : -1.5f;
        const float shrink = pass == 0 ? 0.0f : 1.5f;
        FillEllipse(image, cx + shift, cy + shift, rx - shrink, ry - shrink, c);
        for (int i = 0; i < bumps; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / bumps + Hash01(i, 0, seed);
            const float r = rx * (0.3f + 0.08f * Hash01(i, 1, seed));
            FillDisc(image, cx + std::cos(a) * rx * 0.85f + shift,
                     cy + std::sin(a) * ry * 0.85f + shift, r - shrink, c);
        }
    }
    // Curls in the wool.
    for (int i = 0; i < 14; ++i) {
        const float x = cx + (Hash01(i, 2, seed) - 0.5f) * rx * 1.4f;
        const float y = cy + (Hash01(i, 3, seed) - 0.5f) * ry * 1.4f;
        if (Inside(image, static_cast<int>(x), static_cast<int>(y)) &&
            image.At(static_cast<int>(x), static_cast<int>(y)) == pal::Wool) {
            Plot(image, static_cast<int>(x), static_cast<int>(y), pal::WoolShade);
            Plot(image, static_cast<int>(x) + 1, static_cast<int>(y), pal::WoolShade);
            Plot(image, static_cast<int>(x), static_cast<int>(y) - 1, 0xFFFFFF);
        }
    }
}

// One of the two heroes, standing and facing the viewer. Scarf or goggles tell them apart.
void DrawHero(Image& image, float cx, float bottom, bool driver, std::uint32_t seed) {
    const Colour face = pal::SheepFace;
    const Colour hoof = 0x1C1820;
    // Legs and hooves.
    for (const float side : {-9.0f, 5.0f}) {
        FillRect(image, static_cast<int>(cx + side), static_cast<int>(bottom) - 22, 5, 20, face);
        FillRect(image, static_cast<int>(cx + side) - 1, static_cast<int>(bottom) - 4, 7, 4, hoof);
    }
    DrawWool(image, cx, bottom - 40.0f, 23.0f, 19.0f, seed);
    // Ears, head and the woolly cap on top of it.
    const float hy = bottom - 70.0f;
    FillEllipse(image, cx - 16.0f, hy - 2.0f, 7.0f, 3.5f, face);
    FillEllipse(image, cx + 16.0f, hy - 2.0f, 7.0f, 3.5f, face);
    FillEllipse(image, cx - 17.0f, hy - 2.5f, 4.0f, 1.5f, 0x6E5A66); // inner ear
    FillEllipse(image, cx + 17.0f, hy - 2.5f, 4.0f, 1.5f, 0x6E5A66);
    FillEllipse(image, cx, hy, 11.0f, 14.0f, face);
    FillEllipse(image, cx - 2.0f, hy - 3.0f, 7.0f, 8.0f, 0x3C3442);
    DrawWool(image, cx, hy - 13.0f, 10.0f, 6.0f, seed + 7);
    // Eyes with a glint, and a small smile.
    for (const float side : {-5.0f, 5.0f}) {
        FillDisc(image, cx + side, hy + 1.0f, 3.2f, 0xFFFFFF);
        FillDisc(image, cx + side + 0.8f, hy + 1.6f, 1.7f, 0x1A1420);
        Plot(image, static_cast<int>(cx + side), static_cast<int>(hy), 0xFFFFFF);
    }
    FillRect(image, static_cast<int>(cx) - 3, static_cast<int>(hy) + 8, 6, 1, 0x8A6A78);
    FillRect(image, static_cast<int>(cx) - 4, static_cast<int>(hy) + 7, 1, 1, 0x8A6A78);
    FillRect(image, static_cast<int>(cx) + 3, static_cast<int>(hy) + 7, 1, 1, 0x8A6A78);
    if (driver) {
        // A red scarf with one end blowing out to the side.
        FillEllipse(image, cx, hy + 15.0f, 13.0f, 3.5f, 0xD8362A);
        FillEllipse(image, cx, hy + 14.0f, 12.0f, 1.5f, 0xF05A44);
        ThickLine(image, cx + 8.0f, hy + 16.0f, cx + 20.0f, hy + 24.0f, 2.5f, 0xD8362A);
        ThickLine(image, cx + 8.0f, hy + 15.0f, cx + 19.0f, hy + 22.0f, 0.8f, 0xF05A44);
    } else {
        // Driving goggles pushed up on the wool.
        FillRect(image, static_cast<int>(cx) - 11, static_cast<int>(hy) - 13, 22, 2, 0x6A4A2E);
        for (const float side : {-5.5f, 5.5f}) {
            FillDisc(image, cx + side, hy - 12.0f, 4.2f, 0xE0901C);
            FillDisc(image, cx + side, hy - 12.0f, 2.8f, 0x7AC8F0);
            Plot(image, static_cast<int>(cx + side) - 1, static_cast<int>(hy) - 14, 0xFFFFFF);
        }
    }
}

} // namespace

Image DrawLogo() {
    Image logo(256, 128);
    DrawClover(logo, 128.0f, 40.0f, 26.0f);
    Outline(logo, 0x16401E);
    TextStyle style;
    style.Scale = 2;
    style.Top = 0xFFFFFF;
    style.Bottom = 0xB8E89A;
    style.Outline = 0x16401E;
    DrawCentred(logo, 78, "woolrun team", style);
    Extrude(logo, 2, 0x0E2A14);
    return logo;
}

Image DrawCharacters() {
    Image picture(128, 128);
    DrawHero(picture, 38.0f, 126.0f, true, 11);
    DrawHero(picture, 91.0f, 124.0f, false, 23);
    Outline(picture, pal::NearBlack);
    return picture;
}

Image DrawStoryBanner() {
    Image banner(256, 16);
    const Colour post = 0x8A5A30;
    const Colour rail = 0xB07A44;
    const std::string text = "the story";
    TextStyle style;
    style.Top = 0xFFFBEA;
    style.Bottom = 0xF4C21C;
    style.Outline = 0x3A1E0C;
    const int textWidth = InkWidth(text, style);
    const int gapLeft = (256 - textWidth) / 2 - 6;
    const int gapRight = 256 - gapLeft;
    // A wooden fence on either side of the words.
    for (int x = 1; x < 255; ++x) {
        if (x >= gapLeft && x < gapRight) {
            continue;
        }
        banner.At(x, 5) = rail;
        banner.At(x, 10) = rail;
        banner.At(x, 6) = Scale(rail, 0.7f);
        banner.At(x, 11) = Scale(rail, 0.7f);
    }
    for (int x = 3; x < 254; x += 14) {
        if (x + 3 > gapLeft && x < gapRight) {
            continue;
        }
        FillRect(banner, x, 2, 3, 13, post);
        FillRect(banner, x, 2, 1, 13, Mix(post, 0xFFFFFF, 0.3f));
        banner.At(x + 1, 1) = post;
    }
    Outline(banner, 0x2A1608);
    DrawString(banner, (256 - textWidth) / 2, 0, text, style);
    return banner;
}

Image DrawMenuSelector() {
    // Two arrows pointing in at a caption up to 200 pixels wide.
    Image selector(256, 32);
    const Colour fill = 0xF4C21C;
    const Colour shade = 0xC8901A;
    for (int row = 0; row < 17; ++row) {
        const int reach = row < 8 ? row : 16 - row;
        for (int i = 0; i <= reach; ++i) {
            const Colour c = row > 8 ? shade : (i == 0 ? 0xFFE890 : fill);
            selector.At(12 + i, 8 + row) = c;
            selector.At(243 - i, 8 + row) = c;
        }
    }
    // Small wool puffs behind the arrows.
    FillDisc(selector, 7.0f, 16.5f, 5.0f, pal::Wool);
    FillDisc(selector, 249.0f, 16.5f, 5.0f, pal::Wool);
    Outline(selector, pal::NearBlack);
    return selector;
}

Image DrawLoading() {
    Image loading(256, 64);
    TextStyle style;
    style.Scale = 2;
    style.Top = 0xFFFFFF;
    style.Bottom = 0xE4DCC8;
    DrawCentred(loading, 4, "loading...", style);
    // A road with its centre line under the word.
    FillRect(loading, 16, 44, 224, 10, pal::Road);
    FillRect(loading, 16, 44, 224, 1, pal::RoadEdge);
    FillRect(loading, 16, 53, 224, 1, pal::RoadEdge);
    for (int x = 20; x < 236; x += 12) {
        FillRect(loading, x, 48, 6, 2, pal::RoadLine);
    }
    Outline(loading, pal::NearBlack);
    return loading;
}

} // namespace content::art
