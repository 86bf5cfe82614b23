#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/base/Colour.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Surface.h"

namespace orv {

enum class BkMode { Transparent, Opaque };
enum class BrushStyle { Solid, Hollow };
enum class TextAlign { Left, Centre };

// A drawing context: the surface drawn into and the drawing state. Every operation
// clips to the selected surface; with no surface selected, nothing is drawn.
class Dc {
public:
    Dc() = default;
    explicit Dc(Surface* surface) : surface_(surface) {}

    // Returns the surface that was selected before.
    Surface* SelectSurface(Surface* surface);
    Surface* SelectedSurface() const { return surface_; }

    void SetPen(Colour colour, int width = 1);
    Colour PenColour() const { return penColour_; }
    int PenWidth() const { return penWidth_; }
    void SetSolidBrush(Colour colour);
    void SetHollowBrush();
    BrushStyle Brush() const { return brushStyle_; }
    Colour BrushColour() const { return brushColour_; }

    void SetFont(const FontSpec& spec);
    const FontSpec& Font() const { return fontSpec_; }
    void SetTextColour(Colour c) { textColour_ = c; }
    Colour TextColour() const { return textColour_; }
    void SetBkColour(Colour c) { bkColour_ = c; }
    Colour BkColour() const { return bkColour_; }
    void SetBkMode(BkMode m) { bkMode_ = m; }
    BkMode GetBkMode() const { return bkMode_; }

    void MoveTo(int x, int y) { pos_ = {x, y}; }
    // Draws with the pen from the current position to (x, y), the end point excluded.
    void LineTo(int x, int y);
    Point CurrentPosition() const { return pos_; }

    Colour GetPixel(int x, int y) const;
    // Returns false when the point is outside the surface, or the colour is
    // kInvalidColour (what GetPixel answers past the edge), so a pixel-by-pixel copy
    // that reads beyond its source draws nothing there.
    bool SetPixel(int x, int y, Colour c);

    // Fills with a colour, Right and Bottom excluded.
    void FillRect(const Rect& r, Colour c);
    // Outline with the pen (its width inside the edges, the last column and row
    // included), inside filled with the brush unless it is hollow. An inverted
    // rectangle is put the right way round first.
    void Rectangle(const Rect& r);
    // One-pixel outline in a colour, inside the rectangle.
    void FrameRect(const Rect& r, Colour c);

    // One line of text in a rectangle: left or centred, vertically centred, clipped.
    void DrawText(std::string_view text, const Rect& r, TextAlign align = TextAlign::Left);
    // Text at a point (its top-left), in the text colour; opaque mode fills behind.
    void TextOut(int x, int y, std::string_view text);
    // Printing at the current position; CR LF starts a new row at the left edge (x 0).
    void Print(std::string_view text);
    int TextWidth(std::string_view text) const;
    int TextHeight(std::string_view text) const;
    FontMetrics Metrics() const;
    // The loaded face of the current font (loaded on first use).
    const FontFace& Face() const;

private:
    void DrawRun(long long x, long long y, std::string_view text, const Rect& clip);

    Surface* surface_ = nullptr;
    Colour penColour_ = 0;
    int penWidth_ = 1;
    BrushStyle brushStyle_ = BrushStyle::Solid;
    Colour brushColour_ = 0xFFFFFF;
    FontSpec fontSpec_{};
    mutable std::shared_ptr<FontFace> font_;
    Colour textColour_ = 0;
    Colour bkColour_ = 0xFFFFFF;
    BkMode bkMode_ = BkMode::Opaque;
    Point pos_{};
};

// Copies w x h pixels (overlapping copies within one surface are safe); false when
// either context has no surface. Pixels outside either surface are left alone.
bool BitBlt(Dc& dst, int x, int y, int w, int h, const Dc& src, int sx, int sy);
// Stretches with nearest pixels ("drop colours" mode): each destination pixel takes
// the source pixel under its centre. Non-positive sizes draw nothing.
bool StretchBlt(Dc& dst, int x, int y, int w, int h, const Dc& src, int sx, int sy, int sw, int sh);
// Source over with one constant alpha. `blend` packs the blend description:
// operation in the low byte, then flags, the constant source alpha, the alpha format.
// Only source over (0), no flags and no per-pixel alpha (format 0) are supported;
// anything else gives false. Sizes may differ (nearest pixel, as StretchBlt).
bool AlphaBlend(Dc& dst, int x, int y, int w, int h, const Dc& src, int sx, int sy, int sw, int sh,
                uint32_t blend);
constexpr uint32_t PackBlend(uint8_t constantAlpha) { return static_cast<uint32_t>(constantAlpha) << 16; }

} // namespace orv
