// Letter case for the game's 8-bit texts: the settings names and the font both fold
// A to Z alone, so the 8-bit characters above 127 keep their own glyphs and never match
// a name by accident.
#pragma once

constexpr char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
