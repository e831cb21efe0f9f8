// The instrument panel of the race: the panel itself with its speedometer dial and the
// slot of the damage bar, the steering wheel, and the damage label.
//
// The race draws these at twice their size where common/HudLayout.h places them; every
// position below is that place in the panel's own pixels.
#include "art/Art.h"

#include "common/HudLayout.h"
#include "common/MathConstants.h"

#include <cmath>

namespace content::art {

namespace {

namespace pal = palette;

constexpr int PanelWidth = hud::Width - hud::PanelX; // to the right edge of the space
constexpr int PanelTop = 14;
constexpr int WheelCentreX = hud::WheelX - hud::PanelX;
constexpr int DialX = hud::NeedleX - hud::PanelX;
constexpr int DialY = hud::NeedleY - hud::PanelY;
constexpr int BarX = hud::DamageBarX - hud::PanelX;
constexpr int BarY = hud::DamageBarY - hud::PanelY;
constexpr int BarWidth = hud::DamageBarWidth;
constexpr int BarHeight = hud::DamageBarHeight;

constexpr Colour PanelBody = 0x343B4A;
constexpr Colour PanelLight = 0x5C6780;
constexpr Colour PanelDark = 0x232834;
constexpr Colour Chrome = 0xB4BAC6;
constexpr Colour DialFace = 0xF0ECDC;

void DrawPanelBody(Image& panel) {
    // One column more than shows. The race leaves the world out only where both texels
    // nearest a pixel along each axis are opaque, whether the panel is sampled nearest
    // or filtered; for the screen's last column these are the last one that shows and
    // this one.
    for (int x = 0; x <= PanelWidth; ++x) {
        // A bevelled left end; the right end runs off the screen.
        const int top = PanelTop + (x < 18 ? 18 - x : 0);
        for (int y = top; y < panel.Height; ++y) {
            Colour c = Mix(PanelBody, PanelDark, static_cast<float>(y - top) / 64.0f);
            if (y == top) {
                c = PanelLight;
            } else if (y == top + 1) {
                c = Mix(PanelBody, PanelLight, 0.5f);
            } else if (((x * 7 + y * 13) % 23) == 0) {
                c = Scale(c, 1.08f); // a faint grain in the plastic
            }
            panel.At(x, y) = c;
        }
    }
}

// The hollow the steering wheel turns in.
void DrawWheelWell(Image& panel) {
    for (int y = PanelTop; y < panel.Height; ++y) {
        for (int x = WheelCentreX - 40; x <= WheelCentreX + 40; ++x) {
            const float d = std::hypot(static_cast<float>(x - WheelCentreX),
                                       static_cast<float>(y - panel.Height));
            if (d < 35.0f) {
                panel.At(x, y) = PanelDark;
            } else if (d < 36.5f) {
                panel.At(x, y) = PanelLight;
            }
        }
    }
}

void DrawDial(Image& panel) {
    const float cx = static_cast<float>(DialX) + 0.5f;
    const float cy = static_cast<float>(DialY) + 0.5f;
    FillDisc(panel, cx, cy, 18.0f, PanelDark);
    FillDisc(panel, cx, cy, 17.0f, Chrome);
    FillDisc(panel, cx - 0.5f, cy - 0.5f, 15.5f, Scale(Chrome, 0.8f));
    FillDisc(panel, cx, cy, 15.0f, DialFace);
    // Ticks every half unit of speed from standstill to 3.5; the last two in red.
    for (int step = 0; step <= 7; ++step) {
        const float a = hud::NeedleAngle(static_cast<float>(step) * 0.5f);
        const Colour c = step >= 6 ? 0xD02828 : pal::NearBlack;
        const float inner = step % 2 == 0 ? 10.5f : 12.0f;
        for (float r = inner; r <= 14.0f; r += 0.5f) {
            Plot(panel, static_cast<int>(std::floor(cx + r * std::cos(a))),
                 static_cast<int>(std::floor(cy + r * std::sin(a))), c);
        }
    }
    FillDisc(panel, cx, cy, 2.5f, 0x4A4A52); // the hub under the needle
}

void DrawBarSlot(Image& panel) {
    FillRect(panel, BarX - 3, BarY - 3, BarWidth + 6, BarHeight + 6, PanelLight);
    FillRect(panel, BarX - 3, BarY - 3, BarWidth + 5, BarHeight + 5, PanelDark);
    FillRect(panel, BarX - 1, BarY - 1, BarWidth + 2, BarHeight + 2, 0x14161C);
}

void DrawScrewsAndLamps(Image& panel) {
    for (const int x : {24, 128, 200, 272}) {
        FillDisc(panel, static_cast<float>(x), 58.5f, 1.6f, Chrome);
        Plot(panel, x, 58, PanelDark);
    }
    // Indicator lamps between the wheel and the dial: oil, lights, fuel.
    const Colour lamps[] = {0x4ED04A, 0xF0B020, 0x3A8AE0};
    for (int i = 0; i < 3; ++i) {
        const float x = 126.0f + static_cast<float>(i) * 8.0f;
        FillDisc(panel, x, 30.5f, 3.0f, PanelDark);
        FillDisc(panel, x, 30.5f, 2.0f, lamps[i]);
        Plot(panel, static_cast<int>(x) - 1, 29, Mix(lamps[i], 0xFFFFFF, 0.6f));
    }
}

} // namespace

Image DrawDashboard() {
    // 512 wide to keep the texture a power of two; beyond the panel it is transparent.
    Image panel(512, 64);
    DrawPanelBody(panel);
    DrawWheelWell(panel);
    DrawDial(panel);
    DrawBarSlot(panel);
    DrawScrewsAndLamps(panel);
    return panel;
}

Image DrawWheel() {
    Image wheel(64, 64);
    const float c = 32.0f;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c;
            const float dy = static_cast<float>(y) + 0.5f - c;
            const float d = std::hypot(dx, dy);
            if (d > 30.0f || d < 24.0f) {
                continue;
            }
            // The rim, lit from the upper left, with a red band marking its top.
            const float lit = -(dx + dy) / (d * 1.4142f);
            Colour rim = Mix(0x2A2A32, 0x6A6A78, lit * 0.5f + 0.5f);
            if (d > 29.0f || d < 25.0f) {
                rim = Scale(rim, 0.75f);
            }
            if (std::fabs(dx) < 4.0f && dy < 0.0f) {
                rim = d > 29.0f || d < 25.0f ? 0xA82020 : 0xE03A30;
            }
            wheel.At(x, y) = rim;
        }
    }
    // Three spokes: up-left, up-right and down.
    for (const float degrees : {210.0f, 330.0f, 90.0f}) {
        const float a = degrees * static_cast<float>(Pi) / 180.0f;
        ThickLine(wheel, c + 6.0f * std::cos(a), c + 6.0f * std::sin(a), c + 24.5f * std::cos(a),
                  c + 24.5f * std::sin(a), 2.2f, 0x5A5E6A);
        ThickLine(wheel, c + 6.0f * std::cos(a), c + 6.0f * std::sin(a) - 1.0f,
                  c + 24.0f * std::cos(a), c + 24.0f * std::sin(a) - 1.0f, 0.8f, 0x8A8E9A);
    }
    FillDisc(wheel, c, c, 8.0f, 0x2E2E36);
    FillDisc(wheel, c - 0.5f, c - 0.5f, 6.5f, 0x44444E);
    FillDisc(wheel, c, c, 3.5f, 0xF4C21C); // a yellow horn button
    Plot(wheel, 31, 30, 0xFFF0A0);
    Outline(wheel, pal::NearBlack);
    return wheel;
}

Image DrawDamageLabel() {
    Image label(64, 16);
    TextStyle style;
    style.Top = 0xFFD860;
    style.Bottom = 0xF08A20;
    DrawString(label, 0, 1, "damage", style);
    return label;
}

} // namespace content::art
