// Window scale factors: whole numbers, and 1.5, which brings a 1080p monitor from an
// 800 x 600 window (23 % of the screen) to 1200 x 900. Kept in halves, so that factors
// compare exactly.
#pragma once

#include "common/ScreenSize.h"

#include <optional>
#include <string>

class Scale {
  public:
    static Scale Whole(int factor) { return Scale(2 * factor); }
    static Scale OneAndAHalf() { return Scale(3); }
    // "1.5" or a whole number from 1 to MaxWhole; nothing for any other text.
    static std::optional<Scale> FromText(const std::string& text);

    // The largest whole factor --scale takes.
    static constexpr int MaxWhole = 99;

    int WindowWidth() const { return ScreenWidth * Halves / 2; }
    int WindowHeight() const { return ScreenHeight * Halves / 2; }
    bool IsOne() const { return Halves == 2; }
    bool IsWhole() const { return Halves % 2 == 0; }
    // As --scale and SDL12COMPAT_WINDOW_SCALING write it: "2", "1.5".
    std::string Text() const;
    // The next factor up: 1, 1.5, 2, 3, 4 ...
    Scale Next() const { return Scale(Halves < 4 ? Halves + 1 : Halves + 2); }

    bool operator==(const Scale& other) const { return Halves == other.Halves; }
    bool operator!=(const Scale& other) const { return Halves != other.Halves; }
    bool operator<(const Scale& other) const { return Halves < other.Halves; }

  private:
    explicit Scale(int halves) : Halves(halves) {}
    int Halves;
};
