#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace orv {

// A font as the system names it. Either a point size at 96 dpi (8.25 pt = 11 px per
// em) or, when CellHeight > 0, a cell height in pixels (ascent + descent).
struct FontSpec {
    std::string Face = "Tahoma";
    double SizePoints = 8.25;
    int CellHeight = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikeout = false;
    bool operator==(const FontSpec&) const = default;
};

// Measured metrics of a font, in pixels.
struct FontMetrics {
    int Ascent = 0;
    int Descent = 0;
    int Height = 0; // Ascent + Descent: the height of one row of text
    int AverageWidth = 0;
};

class FontFace; // a loaded face at a size (defined by the text renderer)

// Loaded once per spec and shared; never null (falls back down to DejaVu).
std::shared_ptr<FontFace> GetFont(const FontSpec& spec);
FontMetrics MetricsOf(const FontFace& font);
// Width in pixels of single-byte text (advances rounded per glyph).
int MeasureText(const FontFace& font, std::string_view text);
// The font file that serves a face name (for reference images and diagnostics).
std::string FontFileFor(const FontSpec& spec);

} // namespace orv
