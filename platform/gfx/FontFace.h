#pragma once
// The text renderer's own view of a loaded face; only the drawing code includes it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Font.h"

namespace orv {

// One rendered glyph: 8-bit coverage, placed relative to the pen on the baseline.
struct Glyph {
    int Advance = 0; // whole pixels
    int Left = 0;    // from the pen position to the first column
    int Top = 0;     // from the baseline up to the first row
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Coverage; // Width x Height, row by row
};

// A face at one size, with every glyph of the single-byte code page rendered at load.
// Immutable once built, so it can be shared freely.
class FontFace {
public:
    std::string File;
    int PixelsPerEm = 0;
    FontMetrics Metrics;
    // Offsets below the baseline (positive down) and thicknesses, in pixels.
    int UnderlineOffset = 0;
    int UnderlineThickness = 1;
    int StrikeoutOffset = 0;
    int StrikeoutThickness = 1;
    bool Underline = false;
    bool Strikeout = false;
    std::array<Glyph, 256> Glyphs;
};

} // namespace orv
